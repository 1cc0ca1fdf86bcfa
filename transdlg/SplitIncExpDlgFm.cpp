/*
 * Enters one transaction divided over several categories, in a grid with an income and an expense
 * column. A line's category id sits in the CategoryRole data of its cell and its amounts are plain
 * cell text, which RowAmount turns into one signed value, income positive. User edits reach
 * AmountEdited through itemChanged, and m_filling mutes that path while code writes the cells. For
 * a save, ValidateInput has to pass before FillTransaction copies the lines that have a category;
 * AfterSave then counts those categories as used.
 */
#include "SplitIncExpDlgFm.h"

#include "CashTrans.h"
#include "Category.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "PersonTypes.h"
#include "ThemeManagerFm.h"
#include "sdUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace TransDlg {

using namespace DialogFields;

namespace {
constexpr int CategoryRole = Qt::UserRole;
constexpr int MaxAmountChars = 12;
constexpr char BadAmountText[] = "请输入正确的收支金额!";
constexpr char BadRowText[] = "请正确填写收支项目和收支金额!";
constexpr char NoRowText[] = "请填写收支项目和收支金额!";
constexpr char NoCategoryText[] = "第%1行有收支金额，但没有收支项目：请选择收支项目，或清除这一行的金额!";

// The line with the focus is drawn on white, every other line on cream.
class TSplitLineDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  // Compares rows and not cells, so the whole line of the current cell turns white.
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
  {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(option->widget);
    const bool focused = view && view->currentIndex().row() == index.row();
    option->backgroundBrush = focused ? QColor(Qt::white) : QColor(255, 251, 240);
  }
};
}  // namespace

QString TSplitIncExpDlgFm::CategoryText(int category) const
{
  // The list's text carries the type as a second column; the cell shows the name.
  return SelCate->TextOfKey(category).section(QStringLiteral(" | "), 0, 0).trimmed();
}

TSplitIncExpDlgFm::TSplitIncExpDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
  , m_category(std::make_unique<TCategory>())
{
  setWindowTitle(QStringLiteral("分拆收支"));
  SelAcct = KeyDropDown(RzPanel1, "SelAcct");
  SelPerson = KeyDropDown(RzPanel1, "SelPerson");
  SelPerson->AllowNone = true;
  AddInputRow(QStringLiteral("收支账户"), SelAcct);
  AddInputRow(QStringLiteral("人员"), SelPerson);
  AddDescriptionRow();

  // Starts without rows; ResetGrid makes them together with their cells.
  dxTreeList = new QTableWidget(0, 5, RzPanel1);
  dxTreeList->setObjectName(QStringLiteral("dxTreeList"));
  dxTreeList->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("收支项目"), QStringLiteral("收 入"), QStringLiteral("支 出"), QStringLiteral("说明")});
  dxTreeList->verticalHeader()->hide();
  dxTreeList->setShowGrid(true);
  dxTreeList->setSelectionMode(QAbstractItemView::SingleSelection);
  dxTreeList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
  dxTreeList->setColumnWidth(ColSequ, 32);
  dxTreeList->setColumnWidth(ColCateId, 150);
  dxTreeList->setColumnWidth(ColInc, 95);
  dxTreeList->setColumnWidth(ColExp, 95);
  dxTreeList->horizontalHeader()->setStretchLastSection(true);
  dxTreeList->setMinimumSize(560, 260);
  // The view does not take ownership of a delegate, so the table is made its parent to have it
  // deleted.
  dxTreeList->setItemDelegate(new TSplitLineDelegate(dxTreeList));
  // The white line follows the focus.
  connect(dxTreeList->selectionModel(), &QItemSelectionModel::currentRowChanged, dxTreeList->viewport(),
          qOverload<>(&QWidget::update));
  InputLayout()->addWidget(dxTreeList, InputLayout()->rowCount(), 0, 1, 2);

  auto *totalRow = new QHBoxLayout;
  BtnClear = Button(QStringLiteral("清除"), "BtnClear", RzPanel1);
  Label1 = new QLabel(QStringLiteral("总计:"), RzPanel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  EditTotal = new QLineEdit(RzPanel1);
  EditTotal->setObjectName(QStringLiteral("EditTotal"));
  EditTotal->setReadOnly(true);
  EditTotal->setEnabled(false);
  EditTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  EditTotal->setMaximumWidth(140);
  totalRow->addWidget(BtnClear);
  totalRow->addStretch(1);
  totalRow->addWidget(Label1);
  totalRow->addWidget(EditTotal);
  InputLayout()->addLayout(totalRow, InputLayout()->rowCount(), 0, 1, 2);

  // One drop-down serves every line: PickCategory opens it over the clicked cell. Its list is also
  // where CategoryText looks up names.
  SelCate = new TKVTreeCloumDropDownList(this);
  SelCate->AllowNone = true;
  SelCate->OnAddNew = AddNewOfKind(QStringLiteral("CATEGORY"), SelCate->Items());
  SelPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), SelPerson->Items());
  SelAcct->OnAddNew = NewAccountInto(SelAcct->Items(), CashAndBankGroup);
  SelAcct->OnCloseUp = [this] { ShowTotalCaption(); };

  connect(BtnClear, &QPushButton::clicked, this, [this] {
    ResetGrid();
    dxTreeList->setFocus();
  });
  connect(dxTreeList, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == ColCateId)
      PickCategory(row);
  });
  // Only the two amount columns matter here, as category and description changes need no balancing
  // of amounts.
  connect(dxTreeList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!m_filling && (item->column() == ColInc || item->column() == ColExp))
      AmountEdited(item->row(), item->column());
  });
  setMinimumWidth(740);
  // Comes last because ResetGrid ends in ShowTotal, which writes to EditTotal.
  ResetGrid();
}

TSplitIncExpDlgFm::~TSplitIncExpDlgFm() = default;

// Rebuilds the grid with at least GridLines rows, more when a stored split needs them. Each cell
// gets an item, so code that writes to a row can rely on finding one there.
void TSplitIncExpDlgFm::ResetGrid(int rows)
{
  // While this is set, change signals from the cells being built do not reach AmountEdited.
  m_filling = true;
  dxTreeList->clearContents();
  dxTreeList->setRowCount(qMax(rows, int(GridLines)));
  for (int r = 0; r < dxTreeList->rowCount(); ++r) {
    auto *sequ = new QTableWidgetItem(QString::number(r + 1));
    sequ->setFlags(Qt::ItemIsEnabled);
    sequ->setTextAlignment(Qt::AlignCenter);
    dxTreeList->setItem(r, ColSequ, sequ);
    auto *cate = new QTableWidgetItem;
    // Not editable: a category is picked from the list and never typed, so that the id and the
    // text stay together.
    cate->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cate->setData(CategoryRole, 0);
    dxTreeList->setItem(r, ColCateId, cate);
    for (int c : {int(ColInc), int(ColExp)}) {
      auto *amount = new QTableWidgetItem;
      amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      dxTreeList->setItem(r, c, amount);
    }
    dxTreeList->setItem(r, ColDesp, new QTableWidgetItem);
  }
  m_filling = false;
  ShowTotal();
}

void TSplitIncExpDlgFm::SetRowCategory(int row, int category)
{
  QTableWidgetItem *cell = dxTreeList->item(row, ColCateId);
  if (!cell)
    return;
  // None is stored as 0, whatever negative key came in.
  cell->setData(CategoryRole, qMax(0, category));
  cell->setText(category > 0 ? CategoryText(category) : QString());
  // Giving a line a category or taking it away changes the total, because lines without one are
  // not counted.
  ShowTotal();
}

int TSplitIncExpDlgFm::RowCategory(int row) const
{
  const QTableWidgetItem *cell = dxTreeList->item(row, ColCateId);
  return cell ? cell->data(CategoryRole).toInt() : 0;
}

void TSplitIncExpDlgFm::PickCategory(int row)
{
  // Goes in as the line's present category and comes back as the picked one, so an unchanged pick
  // leaves the cell alone.
  int key = RowCategory(row);
  // Every category but the hidden ones; the line's own stays listed even when hidden.
  LoadCategoryColDropDown(SelCate->Items(), true);
  RemoveHiddenCategories(SelCate->Items(), key);
  SelCate->InsertNoneEntry();
  QString text;
  const QRect cell = dxTreeList->visualRect(dxTreeList->model()->index(row, ColCateId));
  if (SelCate->DropDownAt(dxTreeList->viewport(), cell, key, text) && key != RowCategory(row))
    SetRowCategory(row, key);
}

void TSplitIncExpDlgFm::SetAmountText(int row, int column, const QString &text)
{
  if (QTableWidgetItem *cell = dxTreeList->item(row, column))
    cell->setText(text);  // AmountEdited follows through itemChanged
}

// An empty cell is valid and counts as zero; false means the text is too long or no number. The
// limit is 12 + 2, so 14 characters pass and 15 do not.
bool TSplitIncExpDlgFm::CellAmount(int row, int column, Money &amount) const
{
  const QTableWidgetItem *cell = dxTreeList->item(row, column);
  const QString text = cell ? cell->text().trimmed() : QString();
  amount = Money();
  if (text.isEmpty())
    return true;
  return text.size() <= MaxAmountChars + 2 && Money::TryParse(text, amount);
}

// Brings a line into its normal form after an edit: -50 typed as income becomes income 0.00 and
// expense 50.00. Emptying one cell empties both. Text that is no amount is removed with a message.
void TSplitIncExpDlgFm::AmountEdited(int row, int column)
{
  Money typed;
  if (!CellAmount(row, column, typed)) {
    // Without the flag, clearing the cell would call this method again from within itself.
    m_filling = true;
    dxTreeList->item(row, column)->setText(QString());
    m_filling = false;
    Refuse(QString::fromUtf8(BadAmountText), dxTreeList);
    dxTreeList->setCurrentCell(row, column);
    ShowTotal();
    return;
  }
  // Tells a cleared cell from a typed 0, which both give a zero amount: the first leaves both
  // columns blank, the second shows 0.00 in both. It is read before the cells are overwritten.
  const bool empty = dxTreeList->item(row, column)->text().trimmed().isEmpty();
  // Typing in one column empties the other; a negative amount goes to the other side.
  Money income, expense;
  if (column == ColInc)
    income = typed;
  else
    expense = typed;
  if (income < Money()) {
    expense = -income;
    income = Money();
  } else if (expense < Money()) {
    income = -expense;
    expense = Money();
  }
  m_filling = true;
  dxTreeList->item(row, ColInc)->setText(empty ? QString() : income.Format(2));
  dxTreeList->item(row, ColExp)->setText(empty ? QString() : expense.Format(2));
  m_filling = false;
  ShowTotal();
}

// An expense of 30 gives -30, an income of 30 gives 30. This relies on at most one column being
// non-zero, which AmountEdited brings about and ValidateInput checks.
Money TSplitIncExpDlgFm::RowAmount(int row) const
{
  Money income, expense;
  CellAmount(row, ColInc, income);
  CellAmount(row, ColExp, expense);
  return income.IsZero() ? -expense : income;
}

// Leaves out the lines without a category, as FillTransaction does, so the total shown is that of
// the lines to be saved.
Money TSplitIncExpDlgFm::Total() const
{
  Money total;
  for (int r = 0; r < dxTreeList->rowCount(); ++r)
    if (RowCategory(r) > 0)
      total += RowAmount(r);
  return total;
}

void TSplitIncExpDlgFm::ShowTotal()
{
  const Money total = Total();
  EditTotal->setText(total.Format(2, true));
  QPalette p = EditTotal->palette();
  // EditTotal is disabled, so the colour has to go into the Disabled group to be seen.
  p.setColor(QPalette::Disabled, QPalette::Text, total < Money() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
  EditTotal->setPalette(p);
}

// The currency is named only once an account is chosen; until then the plain caption stands.
void TSplitIncExpDlgFm::ShowTotalCaption()
{
  const QString currency = SelAcct->Key() > 0 ? CurrencyName(AcctCurrencyText(SelAcct->Key()).toInt()) : QString();
  Label1->setText(currency.isEmpty() ? QStringLiteral("总计:") : QStringLiteral("总计(%1):").arg(currency));
}

void TSplitIncExpDlgFm::LoadLists(const TStdTransaction *trans)
{
  LoadPersonDropDown(PersonTypes::Family | PersonTypes::Contacts, SelPerson->Items());
  SelPerson->InsertNoneEntry();
  const auto *split = dynamic_cast<const TSplit *>(trans);
  // Has to be loaded before ShowTransaction, which gets the names of the stored categories from
  // this list. Hidden categories are taken out only in PickCategory, so a stored line can still
  // show one.
  LoadCategoryColDropDown(SelCate->Items(), true);
  if (split)
    LoadAcctDropDown(IncExpAcctKinds, SelAcct->Items(), 3, {}, split->AcctID);
  else
    LoadAcctDropDown(IncExpAcctKinds, SelAcct->Items());
}

bool TSplitIncExpDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *split = dynamic_cast<TSplit *>(&trans);
  if (!split)
    return false;
  SelAcct->SetKey(split->AcctID);
  SelPerson->SetKey(split->PersonID);
  edDescription->setText(split->Description);
  AcctID = split->AcctID;
  // A split opened from a register is read for its account without the lines'
  // descriptions: read its lines whole, so that a save keeps them.
  if (split->ID > 0) {
    // The lines are replaced only when the reloaded split has the same account and the same number
    // of lines; otherwise the ones passed in stay.
    TSplit whole(Mode);
    if (whole.Load(split->ID) && whole.AcctID == split->AcctID && whole.Items.size() == split->Items.size())
      split->Items = whole.Items;
  }
  // Sizes the grid first, so that the loop below finds a cell for each stored line.
  ResetGrid(int(split->Items.size()));
  // Both amount columns are written here directly. With the handler active, writing one would make
  // it rewrite the other.
  m_filling = true;
  for (int r = 0; r < split->Items.size(); ++r) {
    const TIncExpItem &item = split->Items[r];
    QTableWidgetItem *cate = dxTreeList->item(r, ColCateId);
    cate->setData(CategoryRole, item.CategoryID);
    cate->setText(CategoryText(item.CategoryID));
    // Zero counts as income: -30 shows as 0.00 and 30.00, while 0 shows as 0.00 in both columns.
    const bool income = !(item.Amount < Money());
    dxTreeList->item(r, ColInc)->setText((income ? item.Amount : Money()).Format(2));
    dxTreeList->item(r, ColExp)->setText((income ? Money() : -item.Amount).Format(2));
    dxTreeList->item(r, ColDesp)->setText(item.Description);
  }
  m_filling = false;
  ShowTotalCaption();
  ShowTotal();
  return true;
}

std::unique_ptr<TStdTransaction> TSplitIncExpDlgFm::MakeTransaction() { return std::make_unique<TSplit>(Mode); }

void TSplitIncExpDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  SelPerson->SetKey(0);
  // A new entry keeps the account in AcctID, and takes the first one listed when there is none.
  if (AcctID <= 0 && SelAcct->Items().Count() > 0)
    AcctID = SelAcct->Items().KeyAt(0);
  SelAcct->SetKey(AcctID);
  ResetGrid();
  ShowTotalCaption();
}

// Walks the lines from the top and stops at the first one refused, with the cursor put on the cell
// concerned. A line without a category passes only when its amounts are empty or zero, and at
// least one line must have a category.
bool TSplitIncExpDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (SelAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择收支账户"), SelAcct);
  bool anyValid = false;
  for (int r = 0; r < dxTreeList->rowCount(); ++r) {
    Money income, expense;
    // When the income cannot be read the expense is not read at all, so the amounts mean something
    // only if this is true.
    const bool numbers = CellAmount(r, ColInc, income) && CellAmount(r, ColExp, expense);
    const auto pointAt = [this, r](const QString &message, int column) {
      // The message comes first and the cell is made current afterwards, so the cursor ends on the
      // faulty line and not just in the grid.
      Refuse(message, dxTreeList);
      dxTreeList->setCurrentCell(r, column);
      return false;
    };
    if (RowCategory(r) <= 0) {
      if (!numbers || !income.IsZero() || !expense.IsZero())
        return pointAt(QString::fromUtf8(NoCategoryText).arg(r + 1), ColCateId);
      continue;
    }
    // A line may carry income or expense but not both, since RowAmount would drop the expense.
    if (!numbers || (!income.IsZero() && !expense.IsZero()))
      return pointAt(QString::fromUtf8(BadRowText), ColInc);
    // The limit holds for each line on its own, not for the total. Abs makes it apply to income
    // and expense alike.
    if ((income - expense).Abs() > MaxEntryAmount)
      return pointAt(QString::fromUtf8(AmountTooLargeText), income.IsZero() ? ColExp : ColInc);
    anyValid = true;
  }
  if (!anyValid) {
    Refuse(QString::fromUtf8(NoRowText), dxTreeList);
    dxTreeList->setCurrentCell(0, ColCateId);
    return false;
  }
  return true;
}

bool TSplitIncExpDlgFm::FillTransaction()
{
  // The cast to a reference throws if the open transaction is of another type; MakeTransaction
  // makes a TSplit.
  auto &split = dynamic_cast<TSplit &>(*Transaction);
  split.SetAccount(SelAcct->Key());
  split.PersonID = qMax(0, SelPerson->Key());
  // Emptied before the loop appends, so that a second save does not add the lines twice.
  split.ClearItems();
  m_used.clear();
  for (int r = 0; r < dxTreeList->rowCount(); ++r) {
    const int category = RowCategory(r);
    if (category <= 0)
      continue;
    split.Items.append({category, RowAmount(r), dxTreeList->item(r, ColDesp)->text()});
    // Noted once per line: a category used on two lines is counted twice after the save.
    m_used << category;
  }
  return true;
}

void TSplitIncExpDlgFm::AfterSave(bool saved)
{
  // The use counters order the category lists; they count saved lines only.
  if (saved)
    for (int category : std::as_const(m_used))
      m_category->IncFreq(category, true);
}

void TSplitIncExpDlgFm::ApplyTheme()
{
  // The base goes first, so that the panel colour read below is the one the new theme has set.
  TTransDlgFm::ApplyTheme();
  EditTotal->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }")
                               .arg(RzPanel1->palette().color(QPalette::Window).name()));
}

}  // namespace TransDlg

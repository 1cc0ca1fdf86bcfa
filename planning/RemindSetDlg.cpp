/*
 * Edits the reminder limits, one grid for each of four kinds and a separate page for the budget
 * percentage. Each grid loads its settings from the reminder object, marks the rows the user
 * touches and writes back just those when it is posted. The dialog posts a grid before another
 * kind is selected, before a row is added and on saving, and a refused row stops that step. The
 * grid's rows, m_rows and m_edited run in parallel, so whatever inserts or removes a row must do
 * so in all three.
 */
#include "RemindSetDlg.h"

#include "BusinessUT.h"
#include "Calculator.h"
#include "DialogFields.h"
#include "DicList.h"
#include "Refusal.h"
#include "SettingUT.h"
#include "StdAcct.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {
// The budget kind has a page but no grid, so Grid() gives nullptr for it.
constexpr int kBudgetKind = 5;
const char *const kKindItems[] = {"账户余额", "信用卡透支限额", "证券市价", "开放式基金价格", "预算限额"};

// The shown name of a list row whose name joins code and name with character 4.
QString ChoiceName(const QString &text) { return QString(text).replace(QChar(4), QLatin1Char(' ')); }

// Security and fund prices are shown with four decimals, account amounts with two.
int Decimals(int kind) { return kind >= rcSecurity ? 4 : 2; }

QTableWidgetItem *ReadOnlyItem(const QString &text)
{
  auto *item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}
}  // namespace

// ---- the grid of one kind -------------------------------------------------------------------------
TRemindSetGrid::TRemindSetGrid(int kind, QWidget *parent) : QTableWidget(parent), m_kind(kind)
{
  // The column layout set here must agree with MinColumn and MaxColumn, which name the limit
  // columns by number.
  QStringList captions;
  switch (kind) {
  case rcBalance: captions = {"账户名称", "本币", "最小值", "最大值"}; break;
  case rcCreditCard: captions = {"账户名称", "本币", "透支限额", "提醒点"}; break;
  case rcSecurity: captions = {"证券名称", "低价", "高价"}; break;
  default: captions = {"开放式基金名称", "低价", "高价"}; break;
  }
  setColumnCount(int(captions.size()));
  setHorizontalHeaderLabels(captions);
  setObjectName(QStringList{"AcctSetGrid", "CreditSetGrid", "StockSetGrid", "FundSetGrid"}.value(kind - 1));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < columnCount(); ++c)
    setColumnWidth(c, 96);
  // The signal also fires when the code itself writes a cell; m_filling keeps such writes from
  // counting as user edits.
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!m_filling)
      MarkEdited(item->row());
  });
}

// Credit cards have no editable minimum, which -1 tells the callers; their column 2 shows the
// card's own limit instead.
int TRemindSetGrid::MinColumn() const { return m_kind == rcBalance ? 2 : m_kind == rcCreditCard ? -1 : 1; }
int TRemindSetGrid::MaxColumn() const { return m_kind <= rcCreditCard ? 3 : 2; }

bool TRemindSetGrid::InEdit() const { return std::find(m_edited.begin(), m_edited.end(), true) != m_edited.end(); }

void TRemindSetGrid::Load()
{
  // The choices must be complete before the first AddRow, because each row copies them into its
  // own combo box.
  m_choices.clear();
  // Stays empty except for credit cards, so for other accounts the lookup below yields an empty
  // limit text.
  QHash<int, QString> limits;
  TReminder *reminder = Reminder();
  if (m_kind == rcCreditCard && reminder) {
    const QHash<int, Money> cards = reminder->CreditCardLimits();
    for (auto it = cards.begin(); it != cards.end(); ++it)
      limits.insert(it.key(), it.value().Format(2, true));
  }
  if (m_kind <= rcCreditCard) {
    const quint16 kinds = m_kind == rcCreditCard ? AcctKindBit(akCreditCard) : quint16(0);
    for (const TAcctRow &acct : TDicList::Accts({.Kinds = kinds, .Hidden = true}))
      m_choices.push_back({acct.ID, ChoiceName(acct.Name), acct.CurrName, limits.value(acct.ID)});
  } else {
    for (const TTransObjRow &object : TDicList::TransObjects(m_kind))
      m_choices.push_back({object.ID, ChoiceName(object.Name), QString(), QString()});
  }
  m_filling = true;
  setRowCount(0);
  m_rows.clear();
  m_edited.clear();
  m_filling = false;
  if (reminder)
    for (const TRemindSetting &s : reminder->Settings(m_kind))
      AddRow(s);
}

void TRemindSetGrid::AddRow(const TRemindSetting &setting)
{
  m_filling = true;
  const int row = rowCount();
  insertRow(row);
  m_rows.push_back(setting);
  m_edited.push_back(false);
  auto *combo = new QComboBox(this);
  // The blank entry carries object 0, which stands for nothing chosen.
  combo->addItem(QString(), 0);
  for (const Choice &c : m_choices)
    combo->addItem(c.Name, c.ID);
  // findData gives -1 for an object that is not among the choices; the row then shows the blank
  // entry at index 0.
  combo->setCurrentIndex(std::max(0, combo->findData(setting.ObjectID)));
  setCellWidget(row, 0, combo);
  // Every column first gets a read-only cell; the limit columns are then replaced by editable
  // ones, and the table deletes the cells they displace.
  for (int c = 1; c < columnCount(); ++c)
    setItem(row, c, ReadOnlyItem(QString()));
  const int decimals = Decimals(m_kind);
  for (int c : {MinColumn(), MaxColumn()}) {
    if (c < 0)
      continue;
    auto *item = new QTableWidgetItem((c == MinColumn() ? setting.MinValue : setting.MaxValue).Format(decimals, true));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setItem(row, c, item);
  }
  ShowChoice(row);
  m_filling = false;
  // Connected only after the initial choice is set, so loading does not mark the row. The row is
  // looked up by its combo box at signal time, because a row number captured here would be wrong
  // once an earlier row is removed.
  connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
    for (int r = 0; r < rowCount(); ++r)
      if (cellWidget(r, 0) == combo) {
        ShowChoice(r);
        MarkEdited(r);
      }
  });
}

void TRemindSetGrid::ShowChoice(int row)
{
  if (m_kind > rcCreditCard)
    return;
  const auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 0));
  const int id = combo ? combo->currentData().toInt() : 0;
  // Stays blank when no choice matches, which clears the currency and limit of the previously
  // chosen account.
  Choice shown;
  for (const Choice &c : m_choices)
    if (c.ID == id)
      shown = c;
  // AddRow calls this while it is still filling, so the earlier state is restored instead of being
  // set to false.
  const bool filling = m_filling;
  m_filling = true;
  item(row, 1)->setText(shown.Currency);
  if (m_kind == rcCreditCard) {
    item(row, 2)->setText(shown.Limit);
    item(row, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  m_filling = filling;
}

void TRemindSetGrid::MarkEdited(int row)
{
  if (row >= 0 && row < int(m_edited.size()))
    m_edited[size_t(row)] = true;
}

void TRemindSetGrid::SetObject(int row, int objectID)
{
  if (auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 0)))
    combo->setCurrentIndex(std::max(0, combo->findData(objectID)));
  // Marks the row even if the combo box already showed this object, in which case no change signal
  // arrives.
  MarkEdited(row);
}

void TRemindSetGrid::SetLimits(int row, const QString &minimum, const QString &maximum)
{
  // For credit cards the given minimum is ignored, as there is no cell to put it in.
  if (MinColumn() >= 0)
    item(row, MinColumn())->setText(minimum);
  item(row, MaxColumn())->setText(maximum);
  MarkEdited(row);
}

TRemindSetting TRemindSetGrid::Typed(int row, bool &numbers) const
{
  // Starts from the stored setting, so the ID and kind that have no cell are carried over.
  TRemindSetting s = m_rows[size_t(row)];
  const auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 0));
  s.ObjectID = combo ? combo->currentData().toInt() : 0;
  numbers = true;
  auto read = [&](int column, Money &value) {
    if (column < 0)
      return;
    // Grouping commas are dropped before parsing: "1,234.50" is read as "1234.50". An empty cell
    // counts as zero and not as a wrong number.
    const QString text = item(row, column)->text().remove(QLatin1Char(',')).trimmed();
    bool ok = true;
    value = text.isEmpty() ? Money() : Money::Parse(text, &ok);
    numbers = numbers && ok;
  };
  read(MinColumn(), s.MinValue);
  read(MaxColumn(), s.MaxValue);
  return s;
}

bool TRemindSetGrid::Post(QString &why)
{
  for (int row = 0; row < rowCount(); ++row) {
    if (!m_edited[size_t(row)])
      continue;
    bool numbers = true;
    TRemindSetting typed = Typed(row, numbers);
    // Only a row that was never saved can be blank; clearing all cells of a saved one still sends
    // it to SaveSetting.
    const bool blank = typed.ID == 0 && typed.ObjectID == 0 && typed.MinValue == Money() && typed.MaxValue == Money();
    if (blank && numbers) {
      m_filling = true;
      removeRow(row);
      m_rows.erase(m_rows.begin() + row);
      m_edited.erase(m_edited.begin() + row);
      m_filling = false;
      // The next row has moved into this place. After removing row 2 the index falls to 1 and the
      // loop's increment brings it back to 2.
      --row;
      continue;
    }
    // Moves the focus first, so that a refusal leaves the user on the row that caused it.
    setCurrentCell(row, 0);
    if (!numbers) {
      why = QStringLiteral("请输入数值！");
      return false;
    }
    TReminder *reminder = Reminder();
    Refusal::Clear();
    if (!reminder || !reminder->SaveSetting(typed)) {
      why = reminder ? Refusal::Why() : QStringLiteral("没有打开的账本");
      return false;
    }
    m_rows[size_t(row)] = typed;
    // Rows accepted before a later refusal are no longer marked, so the next attempt continues
    // with the rest.
    m_edited[size_t(row)] = false;
  }
  return true;
}

void TRemindSetGrid::AppendBlank()
{
  TRemindSetting blank;
  blank.Kind = m_kind;
  AddRow(blank);
  // Marked although nothing is typed yet, so that Post looks at the row and removes it if it stays
  // blank.
  MarkEdited(rowCount() - 1);
  setCurrentCell(rowCount() - 1, 0);
}

bool TRemindSetGrid::DeleteCurrent()
{
  const int row = currentRow();
  if (row < 0 || row >= rowCount())
    return false;
  const int id = m_rows[size_t(row)].ID;
  TReminder *reminder = Reminder();
  // A saved row goes from the book first, and if that fails it stays in the grid. A row without an
  // ID exists only here and is simply dropped.
  if (id > 0 && (!reminder || !reminder->DeleteSetting(m_kind, id)))
    return false;
  m_filling = true;
  removeRow(row);
  m_rows.erase(m_rows.begin() + row);
  m_edited.erase(m_edited.begin() + row);
  m_filling = false;
  return true;
}

// ---- the dialog ---------------------------------------------------------------------------------------
TRemindSetDlgFm::TRemindSetDlgFm(QWidget *parent) : TDialogForm(parent)
{
  setObjectName(QStringLiteral("RemindSetDlgFm"));
  setWindowTitle(QStringLiteral("提醒设置"));
  auto *body = new QVBoxLayout;
  body->setContentsMargins(10, 10, 10, 10);
  auto *row = new QHBoxLayout;
  RemindSetList = new QListWidget(pnlDlgClient);
  RemindSetList->setObjectName(QStringLiteral("RemindSetList"));
  RemindSetList->setFixedWidth(130);
  for (const char *caption : kKindItems) {
    auto *item = new QListWidgetItem(QString::fromUtf8(caption), RemindSetList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  row->addWidget(RemindSetList);
  auto *right = new QVBoxLayout;
  pcPages = new QStackedWidget(pnlDlgClient);
  pcPages->setObjectName(QStringLiteral("pcPages"));
  // Pages are added in the order of the kinds, with the budget page last, so the page index is the
  // kind less one. SelectKind relies on this.
  for (int kind = rcBalance; kind <= rcFund; ++kind) {
    m_grids[kind - 1] = new TRemindSetGrid(kind, pcPages);
    pcPages->addWidget(m_grids[kind - 1]);
  }
  pcPages->addWidget(BuildBudgetPage());
  right->addWidget(pcPages, 1);
  auto *gridButtons = new QHBoxLayout;
  btnAdd = DialogFields::Button(QStringLiteral("添加"), "btnAdd", pnlDlgClient);
  btndel = DialogFields::Button(QStringLiteral("删除"), "btndel", pnlDlgClient);
  SetButtonKind(btnAdd, TDlgButton::None);
  SetButtonKind(btndel, TDlgButton::None);
  gridButtons->addStretch(1);
  gridButtons->addWidget(btnAdd);
  gridButtons->addWidget(btndel);
  right->addLayout(gridButtons);
  row->addLayout(right, 1);
  body->addLayout(row, 1);
  auto *buttons = new QHBoxLayout;
  btnHelp = DialogFields::Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
  btnSave = DialogFields::Button(QStringLiteral("保存"), "btnSave", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  SetButtonKind(btnHelp, TDlgButton::Help);
  SetButtonKind(btnSave, TDlgButton::Ok);
  SetButtonKind(btnCancel, TDlgButton::Cancel);
  buttons->addWidget(btnHelp);
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnCancel);
  body->addLayout(buttons);
  ClientLayout()->addLayout(body);

  for (TRemindSetGrid *grid : m_grids)
    grid->Load();
  LoadBudgets();
  if (TReminder *reminder = Reminder())
    for (int i = 0; i < RemindSetList->count(); ++i)
      RemindSetList->item(i)->setCheckState(reminder->IsKindEnabled(i + 1) ? Qt::Checked : Qt::Unchecked);
  // Selected before the handler below is connected, so opening the dialog does not post a grid.
  RemindSetList->setCurrentRow(0);

  // When the grid being left refuses its rows, the list goes back to the old kind; the blocker
  // keeps that from starting another switch.
  connect(RemindSetList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row + 1 != m_kind && !SelectKind(row + 1)) {
      const QSignalBlocker block(RemindSetList);
      RemindSetList->setCurrentRow(m_kind - 1);
    }
  });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(btndel, &QPushButton::clicked, this, [this] { DeleteRow(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(edtPercent, &QLineEdit::editingFinished, this, [this] { PercentLeft(); });
  // activated comes only from the user's choice, so filling the box does not write the setting.
  // The chosen budget is stored at once, not on saving.
  connect(RzComBudget, &QComboBox::activated, this,
          [this](int index) { TBusiSetting().SetCurBudgetID(RzComBudget->itemData(index).toInt()); });
  SetResizable(true);
  resize(620, 400);
}

TRemindSetDlgFm::~TRemindSetDlgFm() = default;

QWidget *TRemindSetDlgFm::BuildBudgetPage()
{
  auto *page = new QWidget(pcPages);
  page->setObjectName(QStringLiteral("tsBudget"));
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("预算设置说明"), page));
  auto *budgetRow = new QHBoxLayout;
  budgetRow->addWidget(new QLabel(QStringLiteral("请选择预算表"), page));
  RzComBudget = new QComboBox(page);
  RzComBudget->setObjectName(QStringLiteral("RzComBudget"));
  RzComBudget->setMinimumWidth(200);
  budgetRow->addWidget(RzComBudget);
  budgetRow->addStretch(1);
  layout->addLayout(budgetRow);
  auto *hint =
      new QLabel(QStringLiteral("请设置预算提醒百分比（当实际收支与预算收支差额低于或超过该百分比时进行提醒）"), page);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto *percentRow = new QHBoxLayout;
  edtPercent = new TKVCalcuEdit(page);
  edtPercent->setObjectName(QStringLiteral("edtPercent"));
  edtPercent->setFixedWidth(120);
  percentRow->addWidget(edtPercent);
  percentRow->addWidget(new QLabel(QStringLiteral("%"), page));
  percentRow->addStretch(1);
  layout->addLayout(percentRow);
  layout->addStretch(1);
  return page;
}

void TRemindSetDlgFm::LoadBudgets()
{
  RzComBudget->clear();
  for (const auto &[id, name] : TDicList::Budgets())
    RzComBudget->addItem(name, id);
  const int current = RzComBudget->findData(TBusiSetting().GetCurBudgetID());
  // Without a match for the current budget the last one is shown; an empty list gives -1, which
  // selects nothing.
  RzComBudget->setCurrentIndex(current >= 0 ? current : RzComBudget->count() - 1);
  TReminder *reminder = Reminder();
  // The threshold is kept as a fraction and shown as a percentage, so 0.1 appears as 10.
  edtPercent->SetValue(reminder ? reminder->GetBudgetThreshold() * 100 : 10);
}

TRemindSetGrid *TRemindSetDlgFm::Grid(int kind) const
{
  return kind >= rcBalance && kind <= rcFund ? m_grids[kind - 1] : nullptr;
}

bool TRemindSetDlgFm::PostGrid(TRemindSetGrid *grid)
{
  QString why;
  // A missing grid counts as posted, which lets the user leave the budget page freely.
  if (!grid || grid->Post(why))
    return true;
  m_kind = grid->Kind();
  {
    const QSignalBlocker block(RemindSetList);
    RemindSetList->setCurrentRow(m_kind - 1);
  }
  btnAdd->setVisible(true);
  btndel->setVisible(true);
  return Refuse(why, grid);
}

bool TRemindSetDlgFm::SelectKind(int kind)
{
  // An unknown kind falls back to the account balances.
  if (kind < rcBalance || kind > kBudgetKind)
    kind = rcBalance;
  // Must run before m_kind changes, since m_kind still names the grid being left.
  if (kind != m_kind && !PostGrid(Grid(m_kind)))
    return false;
  m_kind = kind;
  {
    const QSignalBlocker block(RemindSetList);
    RemindSetList->setCurrentRow(kind - 1);
  }
  pcPages->setCurrentIndex(kind - 1);
  btnAdd->setVisible(kind != kBudgetKind);
  btndel->setVisible(kind != kBudgetKind);
  return true;
}

bool TRemindSetDlgFm::AddRow()
{
  TRemindSetGrid *grid = Grid(m_kind);
  // Posting also removes a row left blank, so pressing the button twice in a row still leaves just
  // one new line.
  if (!grid || !PostGrid(grid))
    return false;
  grid->AppendBlank();
  return true;
}

bool TRemindSetDlgFm::DeleteRow()
{
  TRemindSetGrid *grid = Grid(m_kind);
  return grid && grid->rowCount() > 0 && grid->DeleteCurrent();
}

bool TRemindSetDlgFm::PercentLeft()
{
  // The sign is dropped: -15 becomes 15 in the field and is stored as 0.15.
  const double percent = std::fabs(edtPercent->Value());
  edtPercent->SetValue(percent);
  TReminder *reminder = Reminder();
  Refusal::Clear();
  if (reminder && !reminder->SetBudgetThreshold(percent / 100))
    return Refuse(Refusal::Last(), edtPercent);
  return true;
}

bool TRemindSetDlgFm::Save()
{
  // The kind switches are written only after every grid has been accepted, and the dialog closes
  // last, so a failure on the way keeps it open.
  for (TRemindSetGrid *grid : m_grids)
    if (!PostGrid(grid))
      return false;
  TReminder *reminder = Reminder();
  if (!reminder)
    return false;
  // List rows count from 0 and kinds from 1.
  for (int i = 0; i < RemindSetList->count(); ++i)
    if (!reminder->SetKindEnabled(i + 1, RemindSetList->item(i)->checkState() == Qt::Checked))
      return Refuse(QStringLiteral("提醒设置保存失败！"), RemindSetList);
  accept();
  return true;
}

bool TRemindSetDlgFm::ShowRemindSetDialog(int item)
{
  TRemindSetDlgFm dlg;
  // Items 1 to 4 open kinds 2 to 5, so 4 leads to the budget page. Any other value, such as 0,
  // leaves the first kind selected.
  if (item >= 1 && item <= 4)
    dlg.SelectKind(item + 1);
  return dlg.exec() == QDialog::Accepted;
}

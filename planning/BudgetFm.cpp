/*
 * Shows one budget as a tree of categories with month, quarter and year amounts, and writes typed
 * amounts to the book at once. LoadBudget loads m_budget, builds the tree, applies the view and
 * remembers the budget as the current one. The cell texts are the working data: totals, edits and
 * copies read amounts back from them, while a parent row keeps its own line in StoredRole. An edit
 * goes from the cell delegate to CellEdited, which saves first and updates the cells after.
 * m_budget.BudgetWay chooses the view (3 quarters, 12 year, otherwise months), and m_firstMonth is
 * the first month shown.
 */
#include "BudgetFm.h"

#include "AddBudgetFm.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "DebtBudgetGuidFm.h"
#include "DicList.h"
#include "Prompt.h"
#include "Refusal.h"
#include "sdUtils.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>

namespace Planning {

namespace {
// The four roles are kept on column 0 of a row. A parent and its remainder row carry the same
// category id, so the id alone does not identify a row; the kind is needed too.
constexpr int KindRole = Qt::UserRole;
constexpr int IdRole = Qt::UserRole + 1;     // the category id (a group row: the group number)
constexpr int GroupRole = Qt::UserRole + 2;  // the group (category kind 1..4) of the row
constexpr int StoredRole = Qt::UserRole + 3; // a parent row: the months of its stored line

using Months = std::array<qint64, 12>;

const char *const GroupCaptions[] = {"收入类", "支出类", "证券类", "其它资产与债务类"};

// The division drops the fraction towards zero: 12.75 becomes 12 and -12.75 becomes -12. The
// window works in whole amounts from here on.
qint64 Whole(Money m) { return m.Raw() / Money::Scale; }

// Amounts are read back from the cell text, so cells must hold plain digits with an optional
// minus; a thousands separator would make the text read as 0. The blank cells of an expanded
// parent read as 0 too.
qint64 Cell(const QTreeWidgetItem *item, int column) { return item->text(column).toLongLong(); }

Months MonthsOf(const QTreeWidgetItem *item)
{
  Months months{};
  for (int m = 0; m < 12; ++m)
    months[size_t(m)] = Cell(item, TBudgetFM::FirstMonthColumn + m);
  return months;
}

// A row without stored months gives an empty list, and so twelve zeros.
Months StoredOf(const QTreeWidgetItem *parent)
{
  Months months{};
  const QVariantList stored = parent->data(0, StoredRole).toList();
  for (int m = 0; m < 12 && m < stored.size(); ++m)
    months[size_t(m)] = stored[m].toLongLong();
  return months;
}

void SetStored(QTreeWidgetItem *parent, const Months &months)
{
  QVariantList stored;
  for (qint64 v : months)
    stored << v;
  parent->setData(0, StoredRole, stored);
}

// An amount cell: red when negative, blue otherwise.
void SetCell(QTreeWidgetItem *item, int column, qint64 value)
{
  item->setText(column, QString::number(value));
  item->setForeground(column, value < 0 ? QColor(Qt::red) : QColor(Qt::blue));
}

// Sets the month cells only. The quarter and year cells are stale until Recompute has run on the
// row.
void SetMonths(QTreeWidgetItem *item, const Months &months)
{
  for (int m = 0; m < 12; ++m)
    SetCell(item, TBudgetFM::FirstMonthColumn + m, months[size_t(m)]);
}

int KindOf(const QTreeWidgetItem *item) { return item ? item->data(0, KindRole).toInt() : 0; }

// A non-income line shows outflows negative and is typed with them positive.
int SignOf(const QTreeWidgetItem *item) { return item->data(0, GroupRole).toInt() == 1 ? 1 : -1; }

// A line carries all twelve months, so saving one changed cell means passing the other months of
// the row along with it.
TBudgetLine LineOf(int categoryID, const Months &months)
{
  TBudgetLine line;
  line.CategoryID = categoryID;
  for (int m = 0; m < 12; ++m)
    line.Sums[size_t(m)] = Money::FromInt(months[size_t(m)]);
  return line;
}

// The cells' editor: whole amounts, at most 10 characters of digits, "-" and ".".
class TBudgetCellDelegate : public QStyledItemDelegate {
public:
  explicit TBudgetCellDelegate(TBudgetFM *form) : QStyledItemDelegate(form), m_form(form) {}

  // Returning no editor is what keeps a cell read-only. An expanded parent shows blank cells, and
  // its own line is edited in the remainder row below it; once collapsed it shows the whole sum
  // and can be typed into.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
  {
    QTreeWidgetItem *item = Item(index);
    if (!item || index.column() == TBudgetFM::CategoryColumn || KindOf(item) == TBudgetFM::GroupRow
        || (KindOf(item) == TBudgetFM::ParentRow && item->isExpanded()))
      return nullptr;
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(10);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The pattern also lets through an empty text, a lone "-" or a lone ".", since these occur
    // while typing. The finished text is judged by ReadWhole in CellEdited.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edit));
    edit->installEventFilter(m_form);  // the month keys
    return edit;
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    auto *edit = static_cast<QLineEdit *>(editor);
    edit->setText(m_form->EditText(Item(index), index.column()));
    // The starting text is kept on the editor for the comparison in setModelData. Editors open
    // whenever the current cell changes, so without it merely moving through the tree would save
    // lines, and leaving a year cell would spread its amount over the months anew.
    edit->setProperty("kvStart", edit->text());
    edit->selectAll();
  }
  // The model argument is left alone: CellEdited sets the cells itself once the book has taken the
  // change, so after a refusal the row still shows its old amounts.
  void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
  {
    auto *edit = static_cast<QLineEdit *>(editor);
    if (edit->text() != edit->property("kvStart").toString())  // nothing typed: nothing done
      m_form->CellEdited(Item(index), index.column(), edit->text());
  }

private:
  QTreeWidgetItem *Item(const QModelIndex &index) const
  {
    // The cast relies on QTreeWidget's model, which keeps the item pointer in its indexes. The
    // delegate cannot be used on a view with another model.
    return index.isValid() ? static_cast<QTreeWidgetItem *>(index.internalPointer()) : nullptr;
  }
  TBudgetFM *m_form;
};

// Makes both the budget tree and the totals tree, so that one column index means the same amount
// in both. The headings must stay in the order of the column constants: caption, twelve months,
// four quarters, year.
QTreeWidget *MakeAmountTree(QWidget *parent, const char *name)
{
  auto *tree = new QTreeWidget(parent);
  tree->setObjectName(QLatin1String(name));
  tree->setColumnCount(TBudgetFM::ColumnCount);
  QStringList heads{QStringLiteral("收支项目")};
  const char *months[] = {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"};
  for (const char *m : months)
    heads << QString::fromUtf8(m);
  for (const char *q : {"一季度", "二季度", "三季度", "四季度"})
    heads << QString::fromUtf8(q);
  heads << QStringLiteral("全年");
  tree->setHeaderLabels(heads);
  for (int c = 1; c < TBudgetFM::ColumnCount; ++c)
    tree->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  tree->header()->setStretchLastSection(false);
  // Widths are fixed because ArrangeColumns sets them for both trees; a column dragged by hand in
  // one would no longer line up with the other.
  tree->header()->setSectionResizeMode(QHeaderView::Fixed);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setUniformRowHeights(true);
  return tree;
}
}  // namespace

TBudgetFM::TBudgetFM(QWidget *parent) : TChildForm(parent)
{
  DeferredRefresh = false;
  sbAppend = AddToolButton("sbAppend", QStringLiteral("新建"));
  sbDelete = AddToolButton("sbDelete", QStringLiteral("删除"));
  SBModify = AddToolButton("SBModify", QStringLiteral("属性"));
  sbGuid = AddToolButton("sbGuid", QStringLiteral("预算向导"));
  SBrefurbish = AddToolButton("SBrefurbish", QStringLiteral("刷新"));
  SpPre = AddToolButton("SpPre", QStringLiteral("<< 上月"));
  SpNext = AddToolButton("SpNext", QStringLiteral("下月 >>"));
  sbOption = AddToolButton("sbOption", QStringLiteral("选项"));
  sbHowTo = AddToolButton("sbHowTo", QStringLiteral("如何做"));
  auto *views = new QMenu(sbOption);
  N1 = views->addAction(QStringLiteral("按月份"));
  N2 = views->addAction(QStringLiteral("按季度"));
  N3 = views->addAction(QStringLiteral("全年"));
  int tag = 0;
  for (QAction *a : {N1, N2, N3}) {
    a->setCheckable(true);
    // The action's data is the BudgetWay value that SetView takes: 1, 3 or 12, the number of
    // months one column covers.
    a->setData(tag == 0 ? 1 : tag == 1 ? 3 : 12);
    connect(a, &QAction::triggered, this, [this, a] { SetView(a->data().toInt()); });
    ++tag;
  }
  sbOption->setMenu(views);
  sbOption->setPopupMode(QToolButton::InstantPopup);

  auto *nameRow = new QHBoxLayout;
  nameRow->setContentsMargins(6, 4, 6, 4);
  lblName = new QLabel(pnlChildClientArea);
  lblName->setObjectName(QStringLiteral("lblName"));
  QFont bold = lblName->font();
  bold.setBold(true);
  lblName->setFont(bold);
  imgAccount = new QToolButton(pnlChildClientArea);
  imgAccount->setObjectName(QStringLiteral("imgAccount"));
  imgAccount->setText(QStringLiteral("选择预算表"));
  imgAccount->setAutoRaise(true);
  PopupBuegetlist = new QMenu(imgAccount);
  imgAccount->setMenu(PopupBuegetlist);
  imgAccount->setPopupMode(QToolButton::InstantPopup);
  nameRow->addWidget(lblName);
  nameRow->addSpacing(5);
  nameRow->addWidget(imgAccount);
  nameRow->addStretch(1);
  ClientLayout()->addLayout(nameRow);

  BudgetTreeList = MakeAmountTree(pnlChildClientArea, "BudgetTreeList");
  BudgetTreeList->setItemDelegate(new TBudgetCellDelegate(this));
  BudgetTreeList->setSelectionBehavior(QAbstractItemView::SelectItems);
  // CurrentChanged opens the editor as soon as a cell becomes current, so amounts can be typed
  // cell after cell. The arrow keys then reach the editor, which is why createEditor installs this
  // form's event filter on it.
  BudgetTreeList->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                                  | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  BudgetTreeList->setAlternatingRowColors(true);
  BudgetTreeList->installEventFilter(this);
  ClientLayout()->addWidget(BudgetTreeList, 1);
  TolTreeList = MakeAmountTree(pnlChildClientArea, "TolTreeList");
  TolTreeList->setHeaderHidden(true);
  TolTreeList->setRootIsDecorated(false);
  TolTreeList->setFocusPolicy(Qt::NoFocus);
  TolTreeList->setSelectionMode(QAbstractItemView::NoSelection);
  TolTreeList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The order of these three rows is fixed: ComputeTotals fills them by index as income, expense
  // and difference.
  for (const char *caption : {"收入项目总计", "支出项目总计", "差额"})
    new QTreeWidgetItem(TolTreeList, {QString::fromUtf8(caption)});
  TolTreeList->setFixedHeight(3 * 22 + 6);
  ClientLayout()->addWidget(TolTreeList);

  connect(sbAppend, &QToolButton::clicked, this, [this] { NewBudget(); });
  connect(sbDelete, &QToolButton::clicked, this, [this] { DeleteBudget(); });
  connect(SBModify, &QToolButton::clicked, this, [this] { EditProperties(); });
  connect(sbGuid, &QToolButton::clicked, this, [this] { DebtWizard(); });
  connect(SBrefurbish, &QToolButton::clicked, this, [this] {
    // A budget deleted elsewhere meanwhile: another one, as a refresh of the window finds.
    if (TBudget::Exists(m_budget.ID))
      LoadBudget(m_budget.ID);
    else
      RefreshData();
  });
  connect(sbHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  // The step starts from the month of the current cell, not from the first month shown: with May
  // current, this button shows the months from April and the next one those from June.
  connect(SpPre, &QToolButton::clicked, this, [this] {
    const int m = BudgetTreeList->currentColumn() - FirstMonthColumn + 1;
    if (m > 1 && m <= 12)
      ShowMonthsFrom(m - 1);
  });
  connect(SpNext, &QToolButton::clicked, this, [this] {
    const int m = BudgetTreeList->currentColumn() - FirstMonthColumn + 1;
    if (m >= 1 && m < 12)
      ShowMonthsFrom(m + 1);
  });
  connect(PopupBuegetlist, &QMenu::aboutToShow, this, [this] { RebuildBudgetMenu(); });
  // A parent's cells depend on whether it is open, so both signals must refill them.
  connect(BudgetTreeList, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) { ShowParentRow(item); });
  connect(BudgetTreeList, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { ShowParentRow(item); });
  connect(BudgetTreeList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
    // The caption column is not typed into: the focus moves to the first amount shown.
    if (item && BudgetTreeList->currentColumn() == CategoryColumn && KindOf(item) != GroupRow)
      BudgetTreeList->setCurrentItem(item, ApplyViewFirstColumn());
  });
}

TBudgetFM::~TBudgetFM() = default;

// Gives the column where the focus belongs in the present view. In the month view it follows
// m_firstMonth: with 4 it is the April column.
int TBudgetFM::ApplyViewFirstColumn() const
{
  switch (m_budget.BudgetWay) {
  case 3: return FirstQuarterColumn;
  case 12: return YearColumn;
  default: return FirstMonthColumn + m_firstMonth - 1;
  }
}

// Opens the budget the book remembers as current. If that one no longer exists, the last budget of
// the list is taken, and LoadBudget then stores it as the current one.
void TBudgetFM::RefreshData()
{
  TBusiSetting setting;
  int id = setting.GetCurBudgetID();
  if (!TBudget::Exists(id)) {
    const QList<QPair<int, QString>> budgets = TDicList::Budgets();
    if (!budgets.isEmpty())
      id = budgets.last().first;
  }
  LoadBudget(id);
  TChildForm::RefreshData();
}

// The order matters. BuildTree needs the loaded budget; ApplyView makes all month columns visible
// again in the month view, so ShowMonthsFrom must come after it to hide the earlier ones.
void TBudgetFM::LoadBudget(int budgetID)
{
  m_budget.Clear();
  m_budget.Load(budgetID);
  lblName->setText(QStringLiteral("收支预算-") + m_budget.Name);
  sbDelete->setEnabled(TBudget::BudgetCount() > 1);
  BuildTree();
  ApplyView();
  if (m_budget.BudgetWay != 3 && m_budget.BudgetWay != 12)
    ShowMonthsFrom(Clock::Today().month());
  // Without a loaded budget the remembered id is left as it is.
  if (m_budget.ID != 0) {
    TBusiSetting setting;
    setting.SetCurBudgetID(m_budget.ID);
  }
}

// Rebuilds the tree from the book in two levels below the four group rows: categories, then
// sub-categories. A category with sub-categories becomes a ParentRow and gets an extra "_其它" row
// for its own line.
void TBudgetFM::BuildTree()
{
  BudgetTreeList->clear();
  QTreeWidgetItem *groups[4];
  for (int g = 0; g < 4; ++g) {
    groups[g] = new QTreeWidgetItem(BudgetTreeList, {QString::fromUtf8(GroupCaptions[g])});
    groups[g]->setData(0, KindRole, GroupRow);
    groups[g]->setData(0, IdRole, g + 1);
    groups[g]->setData(0, GroupRole, g + 1);
    QFont bold = groups[g]->font(0);
    bold.setBold(true);
    groups[g]->setFont(0, bold);
  }
  struct Row {
    int ID, ID1, CType;
    QString Name;
    Months Sums;
  };
  QList<Row> rows;
  if (m_budget.ID != 0)
    for (const TBudgetItemRow &line : TDicList::BudgetItems(m_budget.ID)) {
      Row r{line.ID, line.ParentID, line.CType, line.CName, {}};
      for (size_t m = 0; m < r.Sums.size(); ++m)
        r.Sums[m] = Whole(line.Sums[m]);
      // CType indexes groups[] below, so a line of a kind outside 1..4 must be dropped here.
      if (r.CType >= 1 && r.CType <= 4)
        rows.append(r);
    }
  QHash<int, QTreeWidgetItem *> tops;
  const auto add = [](QTreeWidgetItem *under, const Row &r) {
    auto *item = new QTreeWidgetItem(under, {r.Name});
    item->setData(0, KindRole, LineRow);
    item->setData(0, IdRole, r.ID);
    item->setData(0, GroupRole, r.CType);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    SetMonths(item, r.Sums);
    for (int c = 1; c < ColumnCount; ++c)
      item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return item;
  };
  // Two passes, because a child may come before its parent in the list. Only rows without a parent
  // enter tops, so the tree never gets deeper than category and sub-category.
  for (const Row &r : rows)
    if (r.ID1 == 0)
      tops.insert(r.ID, add(groups[r.CType - 1], r));
  for (const Row &r : rows)
    if (r.ID1 != 0 && tops.contains(r.ID1))  // a child whose parent is not shown is skipped
      add(tops[r.ID1], r);
  for (QTreeWidgetItem *top : std::as_const(tops)) {
    Recompute(top);
    if (top->childCount() == 0)
      continue;
    top->setData(0, KindRole, ParentRow);
    // The parent's own months must be put aside now, while its cells still hold them:
    // ShowParentRow below blanks the cells, and a later collapse fills them with a sum.
    SetStored(top, MonthsOf(top));
    for (int i = 0; i < top->childCount(); ++i)
      Recompute(top->child(i));
    auto *rest = new QTreeWidgetItem(top, {top->text(0) + QStringLiteral("_其它")});
    rest->setData(0, KindRole, RemainderRow);
    // The remainder row takes its parent's category id, so an amount typed into it is saved as the
    // parent's own line.
    rest->setData(0, IdRole, top->data(0, IdRole));
    rest->setData(0, GroupRole, top->data(0, GroupRole));
    rest->setFlags(rest->flags() | Qt::ItemIsEditable);
    for (int c = 1; c < ColumnCount; ++c)
      rest->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    FillRemainder(top);
  }
  BudgetTreeList->expandAll();
  // Runs after expandAll, so the parents count as open and their cells are blanked; their amounts
  // then stand in the rows below them.
  for (QTreeWidgetItem *top : std::as_const(tops))
    ShowParentRow(top);
  if (groups[0]->childCount() > 0)
    BudgetTreeList->setCurrentItem(groups[0]->child(0), ApplyViewFirstColumn());
  ComputeTotals();
}

// Leaves out the remainder row, which repeats the parent's own line. Counting it would make
// ShowParentRow add that line twice and CellEdited subtract it from itself.
TBudgetFM::Months TBudgetFM::SubCategoryMonths(QTreeWidgetItem *parent) const
{
  Months total{};
  for (int i = 0; i < parent->childCount(); ++i)
    if (KindOf(parent->child(i)) != RemainderRow) {
      const Months months = MonthsOf(parent->child(i));
      for (size_t m = 0; m < 12; ++m)
        total[m] += months[m];
    }
  return total;
}

void TBudgetFM::FillRemainder(QTreeWidgetItem *parent)
{
  if (!parent || KindOf(parent) != ParentRow)
    return;
  // The parent's own line is what its sub-categories leave.
  for (int i = 0; i < parent->childCount(); ++i)
    if (KindOf(parent->child(i)) == RemainderRow) {
      SetMonths(parent->child(i), StoredOf(parent));
      Recompute(parent->child(i));
    }
}

// Open, a parent shows nothing, as its rows carry the amounts. Collapsed, it shows everything:
// sub-categories of 100 and 200 with an own line of 50 give 350. StoredRole stays untouched in
// both cases.
void TBudgetFM::ShowParentRow(QTreeWidgetItem *parent)
{
  if (KindOf(parent) != ParentRow)
    return;
  if (parent->isExpanded()) {
    for (int c = 1; c < ColumnCount; ++c)
      parent->setText(c, QString());
  } else {
    // Collapsed: the parent's whole budget, its own line and its sub-categories'.
    Months total = SubCategoryMonths(parent);
    const Months own = StoredOf(parent);
    for (size_t m = 0; m < 12; ++m)
      total[m] += own[m];
    SetMonths(parent, total);
    Recompute(parent);
  }
}

// Quarters and year are always derived from the month cells, never the other way round. Quarter
// index 1 adds month indexes 3 to 5, April to June.
void TBudgetFM::Recompute(QTreeWidgetItem *item)
{
  qint64 year = 0;
  for (int q = 0; q < 4; ++q) {
    qint64 quarter = 0;
    for (int m = 3 * q; m < 3 * q + 3; ++m)
      quarter += Cell(item, FirstMonthColumn + m);
    SetCell(item, FirstQuarterColumn + q, quarter);
    year += quarter;
  }
  SetCell(item, YearColumn, year);
}

void TBudgetFM::ComputeTotals()
{
  std::array<qint64, ColumnCount> income{}, expense{};
  // Only rows without children are added up. A parent is skipped for its children and remainder
  // row, so the totals are the same whether it is open or collapsed.
  std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
    if (item->childCount() > 0) {
      for (int i = 0; i < item->childCount(); ++i)
        walk(item->child(i));
      return;
    }
    if (KindOf(item) == GroupRow)
      return;
    const int group = item->data(0, GroupRole).toInt();
    for (int c = 1; c < ColumnCount; ++c) {
      const qint64 v = Cell(item, c);
      // Group 1 counts as income and group 2 as expense whatever the sign; groups 3 and 4 go by
      // the sign in each column by itself. A line with 100 in January and -30 in February adds to
      // income in January and to expense in February, but its first quarter of 70 counts as
      // income.
      if (group == 1 || (group > 2 && v > 0))
        income[size_t(c)] += v;
      else
        expense[size_t(c)] += v;
    }
  };
  for (int i = 0; i < BudgetTreeList->topLevelItemCount(); ++i)
    walk(BudgetTreeList->topLevelItem(i));
  for (int c = 1; c < ColumnCount; ++c) {
    // Expenses are held as negative amounts, so the difference is a sum: 500 and -300 give 200.
    const qint64 values[3] = {income[size_t(c)], expense[size_t(c)], income[size_t(c)] + expense[size_t(c)]};
    for (int r = 0; r < 3; ++r) {
      QTreeWidgetItem *row = TolTreeList->topLevelItem(r);
      row->setText(c, QString::number(values[r]));
      row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
      // A negative amount, and any amount of the expense row, in red.
      row->setForeground(c, values[r] < 0 || (r == 1 && values[r] != 0) ? QColor(Qt::red) : QColor(Qt::blue));
    }
  }
}

// The remainder flag chooses between a parent row and its remainder row, which share one category
// id. Returns null when the tree has no such row.
QTreeWidgetItem *TBudgetFM::ItemOf(int categoryID, bool remainder) const
{
  for (QTreeWidgetItemIterator it(BudgetTreeList); *it; ++it) {
    const int kind = KindOf(*it);
    if (kind != GroupRow && (*it)->data(0, IdRole).toInt() == categoryID && (kind == RemainderRow) == remainder)
      return *it;
  }
  return nullptr;
}

// Turns the shown sign into the typed one: an expense shown as -500 is edited as 500, and
// CellEdited turns it back. Groups 3 and 4 are turned as well, so 300 there is edited as -300.
QString TBudgetFM::EditText(QTreeWidgetItem *item, int column) const
{
  if (!item)
    return QString();
  return QString::number(SignOf(item) * Cell(item, column));
}

// Takes one typed amount, saves the whole line it belongs to, and only then changes the tree. A
// false return leaves both the cells and StoredRole as they were.
bool TBudgetFM::CellEdited(QTreeWidgetItem *item, int column, const QString &text)
{
  if (!item || column <= CategoryColumn || column >= ColumnCount || KindOf(item) == GroupRow)
    return false;
  qint64 typed = 0;
  if (!BudgetCells::ReadWhole(text, typed)) {
    ShowMsg(QStringLiteral("“%1”不是数字，预算没有改变。").arg(text), QStringLiteral("提示"), MB::ICONWARNING);
    return false;
  }
  const qint64 amount = SignOf(item) * typed;
  Months months = MonthsOf(item);
  // A year amount replaces all twelve months and a quarter amount its three months; the rest of
  // the line stays. For the second quarter q is 1 and month indexes 3 to 5 are set.
  if (column == YearColumn) {
    months = BudgetCells::SpreadYear(amount);
  } else if (column >= FirstQuarterColumn) {
    const int q = column - FirstQuarterColumn;
    const auto spread = BudgetCells::SpreadQuarter(amount);
    for (int i = 0; i < 3; ++i)
      months[size_t(3 * q + i)] = spread[size_t(i)];
  } else {
    months[size_t(column - FirstMonthColumn)] = amount;
  }
  // What is written: a remainder line is its parent's own line; a collapsed parent's
  // whole budget leaves its own line what the sub-categories do not take.
  QTreeWidgetItem *parent = KindOf(item) == ParentRow ? item : item->parent();
  Months line = months;
  // With sub-categories at -300 in a month, typing 400 into the collapsed expense parent gives
  // -400 for the whole, so -100 is saved as its own line. The sign may also flip: typing 200 saves
  // 100.
  if (KindOf(item) == ParentRow) {
    const Months children = SubCategoryMonths(item);
    for (size_t m = 0; m < 12; ++m)
      line[m] -= children[m];
  }
  const bool ownLine = KindOf(item) == ParentRow || KindOf(item) == RemainderRow;
  Refusal::Clear();
  // The id sent is that of the row's category, which for a remainder row is its parent's.
  if (m_budget.ID == 0 || !SaveBudgetLines(m_budget.ID, {LineOf(item->data(0, IdRole).toInt(), line)})) {
    const QString why = Refusal::Why();
    ShowMsg(why.isEmpty() ? QStringLiteral("预算没有保存：账本拒绝了这次修改（原因已记入错误日志）。")
                          : QStringLiteral("预算没有保存：%1。").arg(why),
            QStringLiteral("提示"), MB::ICONWARNING);
    return false;
  }
  SetMonths(item, months);
  Recompute(item);
  // The stored months must be set before the two calls that read them. A change in a sub-category
  // leaves the parent's own line alone, hence the test of ownLine; a category directly under a
  // group row has no parent row to update.
  if (KindOf(parent) == ParentRow) {
    if (ownLine)
      SetStored(parent, line);
    FillRemainder(parent);
    ShowParentRow(parent);
  }
  ComputeTotals();
  return true;
}

// BudgetWay is set first because ApplyView and the column functions read the view from it. An
// unknown value falls back to the month view.
void TBudgetFM::SetView(int way)
{
  if (way != 1 && way != 3 && way != 12)
    way = 1;
  m_budget.BudgetWay = quint8(way);
  m_budget.Save();
  ApplyView();
  if (way == 1)
    ShowMonthsFrom(Clock::Today().month());
}

// Treats a BudgetWay other than 3 or 12 as the month view. Both trees must get the same hidden
// columns, or the totals would stand under the wrong amounts.
void TBudgetFM::ApplyView()
{
  const int way = m_budget.BudgetWay == 3 || m_budget.BudgetWay == 12 ? m_budget.BudgetWay : 1;
  N1->setChecked(way == 1);
  N2->setChecked(way == 3);
  N3->setChecked(way == 12);
  for (QTreeWidget *tree : {BudgetTreeList, TolTreeList}) {
    for (int c = FirstMonthColumn; c < FirstQuarterColumn; ++c)
      tree->setColumnHidden(c, way != 1);
    for (int c = FirstQuarterColumn; c < YearColumn; ++c)
      tree->setColumnHidden(c, way != 3);
    tree->setColumnHidden(YearColumn, way != 12);
  }
  SpPre->setVisible(way == 1);
  SpNext->setVisible(way == 1);
  ArrangeColumns();
}

void TBudgetFM::ShowMonthsFrom(int month)
{
  if (m_budget.BudgetWay == 3 || m_budget.BudgetWay == 12)
    return;
  // Six months fit the width, so the first one shown is at most July: October gives 7 and shows
  // July to December. Later months are not hidden, they lie beyond the right edge.
  const int first = qBound(1, month, 7);
  m_firstMonth = first;
  for (QTreeWidget *tree : {BudgetTreeList, TolTreeList})
    for (int m = 1; m <= 12; ++m)
      tree->setColumnHidden(FirstMonthColumn + m - 1, m < first);
  ArrangeColumns();
  QTreeWidgetItem *item = BudgetTreeList->currentItem();
  // The current cell moves to the first month shown, since its old column may now be hidden. A
  // caller that wants another column must set it after this call.
  if (item)
    BudgetTreeList->setCurrentItem(item, FirstMonthColumn + first - 1);
}

void TBudgetFM::ArrangeColumns()
{
  const int way = m_budget.BudgetWay == 3 || m_budget.BudgetWay == 12 ? m_budget.BudgetWay : 1;
  const int shown = way == 1 ? 6 : way == 3 ? 4 : 1;
  // The width beside the vertical scroll bar, whether it shows yet or not.
  const int width = BudgetTreeList->maximumViewportSize().width()
                    - BudgetTreeList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, BudgetTreeList);
  // At a width of 1000 in the month view an amount column gets (1000 - 220) / 6 = 130 and the
  // caption the remaining 220. At 500 the minimum of 60 applies and the caption gets 140.
  const int amount = qMax(60, (width - 220) / shown);
  const int caption = qMax(120, width - shown * amount);
  for (QTreeWidget *tree : {BudgetTreeList, TolTreeList}) {
    tree->setColumnWidth(CategoryColumn, caption);
    for (int c = 1; c < ColumnCount; ++c)
      tree->setColumnWidth(c, amount);
  }
  // The totals block lines up with the tree, whose rows are indented.
  TolTreeList->setColumnWidth(CategoryColumn, caption);
}

void TBudgetFM::resizeEvent(QResizeEvent *event)
{
  TChildForm::resizeEvent(event);
  // The tree's viewport takes its new width with the layout: arranged after it.
  QTimer::singleShot(0, this, [this] { ArrangeColumns(); });
}

// Returns true when the key is used up, false to let the tree or the editor handle it. Home and
// End are used up in the quarter and year views too, where they do nothing.
bool TBudgetFM::MonthKey(int key)
{
  const bool monthView = m_budget.BudgetWay != 3 && m_budget.BudgetWay != 12;
  const int column = BudgetTreeList->currentColumn();
  const int month = column - FirstMonthColumn + 1;
  switch (key) {
  case Qt::Key_Home:
    if (monthView)
      ShowMonthsFrom(1);
    return true;
  case Qt::Key_End:
    if (monthView)
      ShowMonthsFrom(12);
    return true;
  case Qt::Key_Left:
    // Left matters only in the first column shown. There it brings in the month before, and at
    // January it is swallowed so that the focus does not reach the caption.
    if (column != ApplyViewFirstColumn())
      return false;
    if (monthView && month > 1)
      ShowMonthsFrom(month - 1);
    return true;
  case Qt::Key_Right:
    if (!monthView || month != m_firstMonth + 5)
      return false;
    if (month < 12) {
      // With March to August shown and the focus on August, this shows the months from April.
      // ShowMonthsFrom puts the focus on April, so it is then set to September, column + 1. At
      // December the key is swallowed.
      ShowMonthsFrom(month + 1 - 5);
      if (BudgetTreeList->currentItem())
        BudgetTreeList->setCurrentItem(BudgetTreeList->currentItem(), column + 1);
    }
    return true;
  default: return false;
  }
}

bool TBudgetFM::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() != QEvent::KeyPress)
    return TChildForm::eventFilter(watched, event);
  auto *key = static_cast<QKeyEvent *>(event);
  if (watched == BudgetTreeList) {
    const int column = BudgetTreeList->currentColumn();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter moves on to the next amount cell; on the caption column it does nothing.
      const bool monthView = m_budget.BudgetWay != 3 && m_budget.BudgetWay != 12;
      const int month = column - FirstMonthColumn + 1;
      if (column != CategoryColumn && BudgetTreeList->currentItem()) {
        // The next column is found before the months move, because ShowMonthsFrom changes the
        // current column. In the last visible column of a view next reaches ColumnCount and the
        // focus stays.
        int next = column + 1;
        while (next < ColumnCount && BudgetTreeList->isColumnHidden(next))
          ++next;
        if (monthView && month == m_firstMonth + 5 && month < 12)
          ShowMonthsFrom(m_firstMonth + 1);
        if (next < ColumnCount)
          BudgetTreeList->setCurrentItem(BudgetTreeList->currentItem(), next);
      }
      return true;
    }
    if (MonthKey(key->key()))
      return true;
  } else if (watched->parent() == BudgetTreeList->viewport() && MonthKey(key->key())) {
    // A cell's editor is open (it opens as the focus reaches a cell): the month keys
    // keep their meaning in it.
    return true;
  }
  return TChildForm::eventFilter(watched, event);
}

// Filled anew whenever the menu opens, so budgets created, renamed or deleted meanwhile are listed
// correctly.
void TBudgetFM::RebuildBudgetMenu()
{
  PopupBuegetlist->clear();
  for (const auto &budget : TDicList::Budgets()) {
    const int id = budget.first;
    QAction *a = PopupBuegetlist->addAction(budget.second);
    a->setCheckable(true);
    a->setChecked(id == m_budget.ID);
    connect(a, &QAction::triggered, this, [this, id] {
      if (id != m_budget.ID)
        LoadBudget(id);
    });
  }
}

void TBudgetFM::NewBudget()
{
  // The dialog works on a separate object, so m_budget and the tree still belong to the old budget
  // while it is open. CopyLinesTo needs that tree as its source.
  TBudget fresh;
  fresh.Load(m_budget.ID);
  bool copy = false;
  if (!TAddBudgetFm::Execute(fresh, true, &copy))
    return;
  if (!copy) {
    LoadBudget(fresh.ID);
    return;
  }
  CopyLinesTo(fresh.ID);
}

void TBudgetFM::CopyLinesTo(int budgetID)
{
  // Every line of the tree into the new budget: each category and sub-category, a
  // parent with its total.
  QList<TBudgetLine> lines;
  std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
    const int kind = KindOf(item);
    if (kind == LineRow)
      lines << LineOf(item->data(0, IdRole).toInt(), MonthsOf(item));
    else if (kind == ParentRow)
      lines << LineOf(item->data(0, IdRole).toInt(), StoredOf(item));
    for (int i = 0; i < item->childCount(); ++i)
      walk(item->child(i));
  };
  for (int i = 0; i < BudgetTreeList->topLevelItemCount(); ++i)
    walk(BudgetTreeList->topLevelItem(i));
  Refusal::Clear();
  if (!SaveBudgetLines(budgetID, lines)) {
    const QString why = Refusal::Why();
    ShowMsg(QStringLiteral("预算表已建立，但没有复制预算表项：%1。")
                .arg(why.isEmpty() ? QStringLiteral("账本拒绝了这次修改（原因已记入错误日志）") : why),
            QStringLiteral("提示"), MB::ICONWARNING);
    // The new budget exists even though its lines were refused, so the window shows it as the book
    // has it.
    LoadBudget(budgetID);
    return;
  }
  // The tree keeps its amounts, now of the new budget. The window shows the book's
  // current budget at every refresh: the copy becomes it, or the next refresh would
  // show the old budget again and take typed amounts into it.
  m_budget.Load(budgetID);
  TBusiSetting setting;
  setting.SetCurBudgetID(budgetID);
  lblName->setText(QStringLiteral("收支预算-") + m_budget.Name);
  sbDelete->setEnabled(TBudget::BudgetCount() > 1);
}

void TBudgetFM::EditProperties()
{
  if (m_budget.ID == 0)
    return;
  // The dialog writes to m_budget itself, and SaveBudget sets BudgetWay to 1 there. The old value
  // is needed afterwards because the column functions read it while the columns on screen are
  // unchanged.
  const quint8 way = m_budget.BudgetWay;
  if (TAddBudgetFm::Execute(m_budget, false)) {
    lblName->setText(QStringLiteral("收支预算-") + m_budget.Name);
    m_budget.BudgetWay = way;  // the view shown stays until the budget is loaded again
  }
}

void TBudgetFM::DeleteBudget()
{
  // The count is asked again because the button's state dates from the last load; the last
  // remaining budget is not deleted.
  if (m_budget.ID == 0 || TBudget::BudgetCount() <= 1)
    return;
  if (!AskOkCancel(QStringLiteral("你确定删除预算“%1”吗？").arg(m_budget.Name), QStringLiteral("询问")))
    return;
  Refusal::Clear();
  if (!m_budget.Delete()) {
    const QString why = Refusal::Why();
    ShowMsg(QStringLiteral("预算表没有删除：%1。")
                .arg(why.isEmpty() ? QStringLiteral("账本拒绝了这次修改（原因已记入错误日志）") : why),
            QStringLiteral("提示"), MB::ICONWARNING);
    return;
  }
  const QList<QPair<int, QString>> budgets = TDicList::Budgets();
  LoadBudget(budgets.isEmpty() ? 0 : budgets.first().first);
}

void TBudgetFM::DebtWizard()
{
  // The wizard gets only the id, not this window's tree, so a result of 1 is followed by a reload
  // from the book.
  if (m_budget.ID != 0 && TDebtBudgetGuidfm::Execute(m_budget.ID) == 1)
    LoadBudget(m_budget.ID);
}

}  // namespace Planning

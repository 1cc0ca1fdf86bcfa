/*
 * Edits financial goals, one kind at a time, in a grid with a tick list of the accounts a goal
 * covers. m_goals holds the rows of the shown kind in grid order and m_current the row being
 * edited, -1 for none. User changes set m_edited; Post reads the widgets, writes the goal and
 * updates m_goals, while Discard redraws from m_goals. Changing the row or adding a goal posts at
 * once, whereas changing the kind or closing asks first through LeaveEdit. m_filling is on while
 * code fills the widgets, so that this does not count as editing.
 */
#include "GoalSetDlg.h"

#include "Clock.h"
#include "DialogFields.h"
#include "DicList.h"
#include "Prompt.h"
#include "Refusal.h"
#include "sdUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QString GoalCaption() { return QStringLiteral("理财目标"); }
QString GoalDateText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// The account kinds a goal of a type offers: cash, current and fixed deposits and
// credit cards for savings, stocks for securities.
quint16 OfferedKinds(int goalType)
{
  if (goalType == gtSecuValue)
    return quint16(1u << 8);
  // The result is a mask in which bit n stands for account kind n: 2 + 4 + 8 + 32 = 46 for
  // savings, and 256 for securities above.
  return quint16((1u << 1) | (1u << 2) | (1u << 3) | (1u << 5));
}

// The name column's editor takes no more characters than a goal's name keeps.
class TGoalNameDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The default editor for text is a line edit; another kind of editor gives null here and is
    // left without a limit.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
      edit->setMaxLength(TGoal::NameLimit);
    return editor;
  }
};
}  // namespace

TGoalSetDlgFm::TGoalSetDlgFm(QWidget *parent) : TDialogForm(parent)
{
  setObjectName(QStringLiteral("GoalSetDlgFm"));
  setWindowTitle(GoalCaption());
  auto *body = new QVBoxLayout;
  body->setContentsMargins(10, 10, 10, 10);
  auto *kinds = new QHBoxLayout;
  RzRBSaving = new QRadioButton(QStringLiteral("储蓄目标"), pnlDlgClient);
  RzRBAsset = new QRadioButton(QStringLiteral("资产值目标"), pnlDlgClient);
  RzRBSecurity = new QRadioButton(QStringLiteral("证券市值目标"), pnlDlgClient);
  // The group makes the three buttons exclusive and reports their clicks through one signal.
  auto *group = new QButtonGroup(this);
  for (QRadioButton *button : {RzRBSaving, RzRBAsset, RzRBSecurity}) {
    group->addButton(button);
    kinds->addWidget(button);
  }
  RzRBSaving->setObjectName(QStringLiteral("RzRBSaving"));
  RzRBAsset->setObjectName(QStringLiteral("RzRBAsset"));
  RzRBSecurity->setObjectName(QStringLiteral("RzRBSecurity"));
  kinds->addStretch(1);
  kinds->addWidget(new QLabel(QStringLiteral("提示：目标值以系统本币计。"), pnlDlgClient));
  body->addLayout(kinds);

  auto *middle = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  GoalSetGrid = new QTableWidget(0, colCount, pnlDlgClient);
  GoalSetGrid->setObjectName(QStringLiteral("GoalSetGrid"));
  // The labels go by position, so their order has to match the column constants.
  GoalSetGrid->setHorizontalHeaderLabels(
      {QStringLiteral("目标名称"), QStringLiteral("目标金额"), QStringLiteral("起始日期"), QStringLiteral("终止日期")});
  GoalSetGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  GoalSetGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  GoalSetGrid->verticalHeader()->hide();
  GoalSetGrid->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
  GoalSetGrid->setItemDelegateForColumn(colName, new TGoalNameDelegate(GoalSetGrid));
  GoalSetGrid->setColumnWidth(colValue, 110);
  GoalSetGrid->setColumnWidth(colBegin, 90);
  GoalSetGrid->setColumnWidth(colEnd, 90);
  left->addWidget(GoalSetGrid, 1);
  auto *gridButtons = new QHBoxLayout;
  btnAdd = DialogFields::Button(QStringLiteral("添加"), "btnAdd", pnlDlgClient);
  btndel = DialogFields::Button(QStringLiteral("删除"), "btndel", pnlDlgClient);
  btnSaveGoal = DialogFields::Button(QStringLiteral("保存"), "RzBitBtn3", pnlDlgClient);
  for (QPushButton *b : {btnAdd, btndel, btnSaveGoal}) {
    SetButtonKind(b, TDlgButton::None);
    gridButtons->addWidget(b);
  }
  gridButtons->addStretch(1);
  left->addLayout(gridButtons);
  middle->addLayout(left, 1);

  RzPanelRight = new QWidget(pnlDlgClient);
  RzPanelRight->setObjectName(QStringLiteral("RzPanelRight"));
  RzPanelRight->setFixedWidth(200);
  auto *right = new QVBoxLayout(RzPanelRight);
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(new QLabel(QStringLiteral("包含账户(选中打钩)："), RzPanelRight));
  RzCBAll = new QCheckBox(QStringLiteral("全部账户"), RzPanelRight);
  RzCBAll->setObjectName(QStringLiteral("RzCBAll"));
  right->addWidget(RzCBAll);
  GoalAcctList = new QListWidget(RzPanelRight);
  GoalAcctList->setObjectName(QStringLiteral("GoalAcctList"));
  right->addWidget(GoalAcctList, 1);
  auto *tickButtons = new QHBoxLayout;
  auto *btnAll = DialogFields::Button(QStringLiteral("全选"), "BitBtn3", RzPanelRight);
  auto *btnNone = DialogFields::Button(QStringLiteral("全部清除"), "BitBtn4", RzPanelRight);
  SetButtonKind(btnAll, TDlgButton::None);
  SetButtonKind(btnNone, TDlgButton::None);
  tickButtons->addWidget(btnAll);
  tickButtons->addWidget(btnNone);
  right->addLayout(tickButtons);
  middle->addWidget(RzPanelRight);
  body->addLayout(middle, 1);

  auto *buttons = new QHBoxLayout;
  btnHelp = DialogFields::Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
  btnClose = DialogFields::Button(QStringLiteral("关闭"), "btnSave", pnlDlgClient);
  SetButtonKind(btnHelp, TDlgButton::Help);
  SetButtonKind(btnClose, TDlgButton::Cancel);
  buttons->addWidget(btnHelp);
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  body->addLayout(buttons);
  ClientLayout()->addLayout(body);

  RzRBSaving->setChecked(true);
  // The first load comes before the connections below, so filling the widgets cannot reach the
  // handlers.
  LoadKind(gtSaving);

  connect(group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *button) {
    // The clicked button is already checked at this point. When SelectKind refuses, the button of
    // the kind still shown is checked again; setChecked emits no click, so this handler is not run
    // a second time.
    const int kind = button == RzRBAsset ? gtAssetValue : button == RzRBSecurity ? gtSecuValue : gtSaving;
    if (kind != m_kind && !SelectKind(kind))
      KindButton(m_kind)->setChecked(true);
  });
  connect(GoalSetGrid, &QTableWidget::itemChanged, this, [this] {
    if (!m_filling)
      MarkEdited();
  });
  connect(GoalSetGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
    // A move within the row or back to m_current needs no saving. The second also covers moves
    // made by code after m_current was set.
    if (m_filling || row == previous || row == m_current)
      return;
    // When the goal cannot be posted, the grid has already moved, so the cursor is put back on the
    // row still being edited, with signals blocked to keep this handler out.
    if (!SelectGoal(row)) {
      const QSignalBlocker block(GoalSetGrid);
      GoalSetGrid->setCurrentCell(m_current, colName);
    }
  });
  connect(GoalAcctList, &QListWidget::itemChanged, this, [this] {
    if (!m_filling)
      MarkEdited();
  });
  // clicked comes from the user alone, so the setChecked calls in ShowAccounts and AddGoal do not
  // pass through SetAllAccounts.
  connect(RzCBAll, &QCheckBox::clicked, this, [this](bool on) { SetAllAccounts(on); });
  connect(btnAll, &QPushButton::clicked, this, [this] { TickAll(true); });
  connect(btnNone, &QPushButton::clicked, this, [this] { TickAll(false); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddGoal(); });
  connect(btndel, &QPushButton::clicked, this, [this] { DeleteGoal(); });
  connect(btnSaveGoal, &QPushButton::clicked, this, [this] { SaveGoal(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
  SetResizable(true);
  resize(680, 420);
}

TGoalSetDlgFm::~TGoalSetDlgFm() = default;

QRadioButton *TGoalSetDlgFm::KindButton(int goalType) const
{
  return goalType == gtAssetValue ? RzRBAsset : goalType == gtSecuValue ? RzRBSecurity : RzRBSaving;
}

bool TGoalSetDlgFm::InEdit() const { return m_edited && m_current >= 0; }

// Drops whatever was being edited, so callers settle that first, as SelectKind does with
// LeaveEdit. The order counts: m_kind decides which accounts are listed, and the list must be
// there before ShowAccounts ticks it.
void TGoalSetDlgFm::LoadKind(int goalType)
{
  m_kind = goalType;
  TGoal::ReadGoals(goalType, m_goals);
  RzPanelRight->setVisible(goalType != gtAssetValue);
  LoadAccountChoices();
  m_current = m_goals.empty() ? -1 : 0;
  m_edited = false;
  FillGrid();
  ShowAccounts();
}

void TGoalSetDlgFm::LoadAccountChoices()
{
  // The flag is simply put back to false at the end, so this must not be called from within
  // another fill.
  m_filling = true;
  GoalAcctList->clear();
  if (m_kind != gtAssetValue)
    for (const TAcctRow &acct : TDicList::Accts({.Kinds = OfferedKinds(m_kind), .Finished = true, .Hidden = true})) {
      auto *item = new QListWidgetItem(acct.Name, GoalAcctList);
      item->setData(Qt::UserRole, acct.ID);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // A list item shows its box once it has a check state, so one is set even for an unticked
      // account.
      item->setCheckState(Qt::Unchecked);
    }
  m_filling = false;
}

void TGoalSetDlgFm::SetGridRow(int row, const TGoalRow &goal)
{
  // The old value is restored rather than cleared because FillGrid calls this for each row while
  // its own fill is still running.
  const bool filling = m_filling;
  m_filling = true;
  // setItem hands the item to the table, which deletes the one that was in the cell.
  GoalSetGrid->setItem(row, colName, new QTableWidgetItem(goal.Name));
  auto *value = new QTableWidgetItem(goal.GoalValue.Format(2, true));
  value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  GoalSetGrid->setItem(row, colValue, value);
  GoalSetGrid->setItem(row, colBegin, new QTableWidgetItem(GoalDateText(goal.BeginDate)));
  GoalSetGrid->setItem(row, colEnd, new QTableWidgetItem(GoalDateText(goal.EndDate)));
  m_filling = filling;
}

void TGoalSetDlgFm::FillGrid()
{
  m_filling = true;
  GoalSetGrid->setRowCount(int(m_goals.size()));
  for (int r = 0; r < int(m_goals.size()); ++r)
    SetGridRow(r, m_goals[size_t(r)]);
  if (m_current >= 0)
    GoalSetGrid->setCurrentCell(m_current, colName);
  m_filling = false;
}

void TGoalSetDlgFm::ShowAccounts()
{
  m_filling = true;
  const QList<int> accts = m_current >= 0 ? TGoal::GoalAccounts(m_goals[size_t(m_current)].ID) : QList<int>{};
  // Id 0 in a goal's accounts means all accounts. The boxes are then ticked for show and the list
  // is disabled; TickedAccounts turns this state back into the single 0.
  const bool all = accts.contains(0);
  RzCBAll->setChecked(all);
  GoalAcctList->setEnabled(!all);
  for (int i = 0; i < GoalAcctList->count(); ++i) {
    QListWidgetItem *item = GoalAcctList->item(i);
    item->setCheckState(all || accts.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
  }
  m_filling = false;
}

QList<int> TGoalSetDlgFm::TickedAccounts() const
{
  // The single 0 is returned rather than the ids in the list, so the goal is not tied to the
  // accounts listed today.
  if (RzCBAll->isChecked())
    return {0};
  QList<int> accts;
  for (int i = 0; i < GoalAcctList->count(); ++i)
    if (GoalAcctList->item(i)->checkState() == Qt::Checked)
      accts.append(GoalAcctList->item(i)->data(Qt::UserRole).toInt());
  return accts;
}

void TGoalSetDlgFm::MarkEdited()
{
  if (m_current >= 0)
    m_edited = true;
}

// The tick is set outside m_filling, so a real change reaches the itemChanged handler and marks
// the goal edited, just as a click does.
void TGoalSetDlgFm::TickAccount(int acctID, bool on)
{
  for (int i = 0; i < GoalAcctList->count(); ++i)
    if (GoalAcctList->item(i)->data(Qt::UserRole).toInt() == acctID)
      GoalAcctList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TGoalSetDlgFm::SetAllAccounts(bool on)
{
  RzCBAll->setChecked(on);
  // The items are changed under m_filling and marked once at the end, instead of once for each
  // account. Turning "all" off leaves no account ticked.
  m_filling = true;
  for (int i = 0; i < GoalAcctList->count(); ++i)
    GoalAcctList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  m_filling = false;
  GoalAcctList->setEnabled(!on);
  MarkEdited();
}

void TGoalSetDlgFm::TickAll(bool on)
{
  // While "all" is on, the single 0 stands for the accounts and the list is disabled, so ticks
  // would have no effect on what is saved.
  if (RzCBAll->isChecked())
    return;
  m_filling = true;
  for (int i = 0; i < GoalAcctList->count(); ++i)
    GoalAcctList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  m_filling = false;
  MarkEdited();
}

// Writes the current goal from the grid and the ticks. True also when there is nothing to write;
// false leaves m_edited on and the typed text in the grid, so the user can correct it.
bool TGoalSetDlgFm::Post()
{
  if (!InEdit())
    return true;
  const int row = m_current;
  // Works on a copy, so that m_goals keeps the last stored values until the book has taken the
  // goal; Discard depends on them.
  TGoalRow goal = m_goals[size_t(row)];
  goal.Name = GoalSetGrid->item(row, colName)->text();
  bool ok = true;
  // The grid shows amounts in formatted form, so commas are removed before parsing: "12,000.00" is
  // read as 12000.00. An empty cell becomes a zero amount, which is passed on to SaveGoal.
  const QString valueText = RemoveCommas(GoalSetGrid->item(row, colValue)->text()).trimmed();
  goal.GoalValue = valueText.isEmpty() ? Money() : Money::Parse(valueText, &ok);
  if (!ok)
    return Refuse(QStringLiteral("目标金额不能小于或等于0，请重新进行输入！"), GoalSetGrid);
  for (int column : {colBegin, colEnd}) {
    const QDate date =
        QDate::fromString(GoalSetGrid->item(row, column)->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
      // Brings the user to the date that could not be read. The row is m_current, so the grid's
      // handler takes this for no change of row.
      GoalSetGrid->setCurrentCell(row, column);
      return Refuse(QStringLiteral("请重新输入日期！"), GoalSetGrid);
    }
    (column == colBegin ? goal.BeginDate : goal.EndDate) = date;
  }
  goal.GoalType = m_kind;
  TGoal goals;
  TKvQuery q;
  // Cleared first so that the reason shown below belongs to this save and not to an earlier one.
  Refusal::Clear();
  if (!goals.SaveGoal(q, goal, TickedAccounts()))
    return Refuse(Refusal::Last(), GoalSetGrid);
  m_goals[size_t(row)] = goal;
  m_edited = false;
  // Redraws the row from the stored goal, so an amount typed without commas or decimals appears in
  // the usual form.
  SetGridRow(row, goal);
  return true;
}

void TGoalSetDlgFm::Discard()
{
  // ID 0 marks a goal not yet in the book. It has no earlier values to go back to, so its row is
  // removed and the first remaining goal becomes current; a stored goal keeps its row and is
  // redrawn.
  if (m_current >= 0 && m_goals[size_t(m_current)].ID == 0) {
    m_goals.erase(m_goals.begin() + m_current);
    m_current = m_goals.empty() ? -1 : 0;
  }
  m_edited = false;
  FillGrid();
  ShowAccounts();
}

// False in one case: the user chose to save and Post refused. Answering no discards the changes
// and lets the caller go on.
bool TGoalSetDlgFm::LeaveEdit()
{
  if (!InEdit())
    return true;
  const bool isNew = m_goals[size_t(m_current)].ID == 0;
  const QString question = isNew ? QStringLiteral("您是否要保存此目标？") : QStringLiteral("您是否真的要修改此目标？");
  if (AskYesNo(question, GoalCaption()))
    return Post();
  Discard();
  return true;
}

bool TGoalSetDlgFm::SelectKind(int goalType)
{
  if (!LeaveEdit())
    return false;
  // Needed when the kind is chosen by code; after a click the button is already checked.
  KindButton(goalType)->setChecked(true);
  LoadKind(goalType);
  return true;
}

bool TGoalSetDlgFm::SelectGoal(int row)
{
  if (row < 0 || row >= int(m_goals.size()))
    return false;
  // Posts without asking. Post removes no row, so the index tested above still fits afterwards,
  // which would not be sure after a Discard.
  if (!Post())
    return false;
  m_current = row;
  m_edited = false;
  {
    const QSignalBlocker block(GoalSetGrid);
    GoalSetGrid->setCurrentCell(row, colName);
  }
  ShowAccounts();
  return true;
}

bool TGoalSetDlgFm::AddGoal()
{
  if (!Post())
    return false;
  // The new goal lives in m_goals alone until Post writes it.
  m_goals.push_back(TGoal::NewGoal(m_kind, Clock::Today()));
  m_current = int(m_goals.size()) - 1;
  FillGrid();
  m_filling = true;
  // The ticks are cleared by hand instead of through ShowAccounts, which would look up the
  // accounts stored for a goal that is not in the book yet.
  RzCBAll->setChecked(false);
  GoalAcctList->setEnabled(true);
  for (int i = 0; i < GoalAcctList->count(); ++i)
    GoalAcctList->item(i)->setCheckState(Qt::Unchecked);
  m_filling = false;
  // Counts as edited from the start, so that even an untouched new goal is posted or asked about
  // when the user moves on.
  m_edited = true;
  GoalSetGrid->setFocus();
  return true;
}

bool TGoalSetDlgFm::SaveGoal() { return Post(); }

bool TGoalSetDlgFm::DeleteGoal()
{
  if (m_current < 0)
    return false;
  const int id = m_goals[size_t(m_current)].ID;
  // A goal that was never saved is dropped without a question, as the book holds nothing to
  // delete.
  if (id == 0) {
    Discard();
    return true;
  }
  if (!AskYesNo(QStringLiteral("您是否真的要删除此目标？"), GoalCaption()))
    return false;
  TGoal goal;
  TKvQuery q;
  if (!goal.DeleteGoal(q, id))
    return Refuse(QStringLiteral("删除失败！"), GoalSetGrid);
  m_goals.erase(m_goals.begin() + m_current);
  // The row that moves up becomes current, or the new last one: of three goals, deleting index 0
  // stays at 0, and deleting index 2 gives min(2, 1) = 1.
  m_current = m_goals.empty() ? -1 : std::min(m_current, int(m_goals.size()) - 1);
  m_edited = false;
  FillGrid();
  ShowAccounts();
  return true;
}

// Closing by button, Escape or the title bar ends up here. Returning without calling the base
// keeps the dialog open when the edited goal could not be saved.
void TGoalSetDlgFm::done(int result)
{
  if (!LeaveEdit())
    return;
  TDialogForm::done(result);
}

void TGoalSetDlgFm::ShowGoalSetDialog()
{
  TGoalSetDlgFm dlg;
  dlg.setWindowTitle(GoalCaption());
  dlg.exec();
}

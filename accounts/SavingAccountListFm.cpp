/*
 * Shows the fixed deposits of the chosen account group in a table, with their total in the book's
 * base currency, and offers commands on the selected one. The group panel and the three check
 * boxes decide which deposits are listed, and LoadDeposits rebuilds table and total from them.
 * Commands on a row take its id from CurrentDeposit and load the account afresh; those that change
 * it reload the list afterwards. The tool bar and the row menu share their QAction objects, which
 * UpdateActions keeps in step with the selection.
 */
#include "SavingAccountListFm.h"

#include "AcctGroupPanel.h"
#include "AcctObjBalance.h"
#include "AcctServices.h"
#include "BusinessUT.h"
#include "Commands.h"
#include "DicList.h"
#include "MainCtrl.h"
#include "PriceMemory.h"
#include "PrintGrid.h"
#include "SettingUT.h"
#include "StdAcct.h"
#include "WindowClasses.h"
#include "sdUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("TSavingAccountListFm");
constexpr int FixedDepositKind = 5;
// The order must match the header labels set in the constructor. ColumnCount stays last, as its
// value, 12, is the number of columns.
enum Column { ColHide, ColWriteOff, ColID, ColBegin, ColName, ColType, ColTerm, ColEnd, ColCurrency, ColBalance,
              ColEndAmount, ColFinished, ColumnCount };

QTableWidgetItem *Item(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
  auto *item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setTextAlignment(align);
  return item;
}

// A date cell sorts by its date, an amount cell by its amount.
QTableWidgetItem *SortedItem(const QString &text, const QVariant &sortValue, Qt::Alignment align)
{
  QTableWidgetItem *item = Item(text, align);
  item->setData(Qt::UserRole, sortValue);
  return item;
}

constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace

// Returns a reference to the one pointer shared by all windows of this class, so that it can be
// assigned through the call. It is null until then, which is why the methods here test it before
// use.
TMainCtrl *&TSavingAccountListFm::Controller()
{
  static TMainCtrl *ctrl = nullptr;
  return ctrl;
}

TSavingAccountListFm::TSavingAccountListFm(QWidget *parent) : TChildForm(parent)
{
  setObjectName(QStringLiteral("SavingAccountListFm"));
  QVBoxLayout *outer = ClientLayout();
  QHBoxLayout *tools = ToolBarRow();
  // Each tool button shows its action, which the row menu shares.
  auto tool = [this, tools](const QString &caption, const char *name, QAction *&action,
                            void (TSavingAccountListFm::*slot)()) {
    // action refers to the member passed in, so these calls are what create actNew and the others;
    // they have to run before AccountMenu is filled from those members.
    action = new QAction(caption, this);
    connect(action, &QAction::triggered, this, slot);
    auto *b = new QToolButton(pnlChildToolBar);
    b->setObjectName(QLatin1String(name));
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addWidget(b);
    return b;
  };
  btnNew = tool(QStringLiteral("新建存单"), "btnNew", actNew, &TSavingAccountListFm::NewDeposit);
  btnHelp = new QToolButton(pnlChildToolBar);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setText(QStringLiteral("如何做"));
  btnHelp->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tools->addWidget(btnHelp);
  connect(btnHelp, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  btnHide = tool(QStringLiteral("隐藏存单"), "btnHide", actHide, &TSavingAccountListFm::HideDeposit);
  btnEdit = tool(QStringLiteral("修改存单"), "btnEdit", actEdit, &TSavingAccountListFm::EditDeposit);
  btnWriteOff = tool(QStringLiteral("注销存单"), "btnWriteOff", actWriteOff, &TSavingAccountListFm::WriteOffDeposit);
  btnDelete = tool(QStringLiteral("删除存单"), "btnDelete", actDelete, &TSavingAccountListFm::DeleteDeposit);

  auto *split = new QSplitter(Qt::Horizontal, this);
  auto *left = new QTabWidget(split);
  Groups = new TAcctGroupPanel;
  KVBGAccountGroup = Groups->KVBGAccountGroup;
  left->addTab(Groups, QStringLiteral("账户组"));
  KVBGAccount = new QTableWidget(0, ColumnCount, split);
  KVBGAccount->setObjectName(QStringLiteral("KVBGAccount"));
  KVBGAccount->setHorizontalHeaderLabels({QStringLiteral("隐藏"), QStringLiteral("注销"), QStringLiteral("ID"),
                                          QStringLiteral("存入日期"), QStringLiteral("存单名称"), QStringLiteral("存单类型"),
                                          QStringLiteral("存期"), QStringLiteral("到期日期"), QStringLiteral("币种"),
                                          QStringLiteral("余额"), QStringLiteral("到期本息"), QStringLiteral("是否到期")});
  // Hidden but needed: the id in this column is the only link from a row back to its account, and
  // CurrentDeposit and LoadDeposits read it.
  KVBGAccount->setColumnHidden(ColID, true);
  KVBGAccount->setSelectionBehavior(QAbstractItemView::SelectRows);
  KVBGAccount->setSelectionMode(QAbstractItemView::SingleSelection);
  KVBGAccount->setEditTriggers(QAbstractItemView::NoEditTriggers);
  KVBGAccount->verticalHeader()->hide();
  KVBGAccount->setContextMenuPolicy(Qt::CustomContextMenu);
  KVBGAccount->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  KVBGAccount->horizontalHeader()->setStretchLastSection(true);
  split->addWidget(left);
  split->addWidget(KVBGAccount);
  split->setStretchFactor(1, 1);
  split->setSizes({170, 700});
  outer->addWidget(split, 1);

  auto *bottom = new QHBoxLayout;
  RzlblSumDesc = new QLabel(this);
  RzlblSumDesc->setObjectName(QStringLiteral("RzlblSumDesc"));
  RzlblSum = new QLabel(this);
  RzlblSum->setObjectName(QStringLiteral("RzlblSum"));
  RzlblSum->setAlignment(Right);
  cbShowComplete = new QCheckBox(QStringLiteral("显示到期存单"), this);
  cbShowHide = new QCheckBox(QStringLiteral("显示隐藏存单"), this);
  cbShowWriteOff = new QCheckBox(QStringLiteral("显示注销存单"), this);
  bottom->addWidget(RzlblSumDesc);
  bottom->addWidget(RzlblSum);
  bottom->addStretch(1);
  for (QCheckBox *cb : {cbShowComplete, cbShowHide, cbShowWriteOff}) {
    bottom->addWidget(cb);
    // clicked, unlike toggled, is not emitted by setChecked, so restoring the boxes from the
    // settings below does not reload the list.
    connect(cb, &QCheckBox::clicked, this, [this] { OptionClicked(); });
  }
  outer->addLayout(bottom);

  if (Settings()) {
    TKVIniFile &ini = Settings()->IniFile();
    cbShowComplete->setChecked(ini.ReadBool(Section, QStringLiteral("ShowCompleteAccount"), false));
    cbShowHide->setChecked(ini.ReadBool(Section, QStringLiteral("ShowHideAccount"), false));
    cbShowWriteOff->setChecked(ini.ReadBool(Section, QStringLiteral("ShowWriteOffAccount"), false));
  }
  // Restoring the boxes does not run OptionClicked, so its column rule is applied here once.
  KVBGAccount->setColumnHidden(ColWriteOff, !cbShowWriteOff->isChecked());

  AccountMenu = new QMenu(this);
  AccountMenu->addActions({actNew, actEdit, actDelete, actWriteOff, actHide});
  AccountMenu->addSeparator();
  // Kept so that UpdateActions can show or hide the whole submenu.
  m_groupMenuAction = AccountMenu->addMenu(Groups->GroupSubMenu());
  // The ticks are worked out when the submenu opens, so they belong to the deposit selected at
  // that moment.
  connect(Groups->GroupSubMenu(), &QMenu::aboutToShow, this, [this] { Groups->TickGroupsOf(CurrentDeposit()); });
  connect(KVBGAccount, &QWidget::customContextMenuRequested, this, &TSavingAccountListFm::AccountMenuAt);
  // A menu opened away from a row disabled the shared actions; the tool bar gets them back.
  connect(AccountMenu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { UpdateActions(); }); });
  // Another group starts with no row selected (-1), while a change to the groups themselves keeps
  // the current deposit (0).
  connect(Groups, &TAcctGroupPanel::CurrentGroupChanged, this, [this] { LoadDeposits(-1); });
  connect(Groups, &TAcctGroupPanel::GroupsChanged, this, [this] { LoadDeposits(0); });
  connect(Groups, &TAcctGroupPanel::MoveChosen, this, [this](int group) { MoveToGroup(group); });
  connect(KVBGAccount, &QTableWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(KVBGAccount, &QTableWidget::cellDoubleClicked, this, [this] { EditDeposit(); });
  KVBGAccount->horizontalHeader()->setSectionsClickable(true);
  connect(KVBGAccount->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // Icon columns and the computed balance are not sorted.
    if (column == ColHide || column == ColWriteOff || column == ColBalance)
      return;
    // Being static, the direction is shared by all columns and windows. It is flipped before use,
    // so the first click sorts descending and the next ascending, even on another column.
    static Qt::SortOrder order = Qt::AscendingOrder;
    order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    KVBGAccount->sortItems(column, order);
  });
  // Comes last, because LoadGroups ends in UpdateActions, which needs the table, the actions and
  // the submenu entry.
  LoadGroups();
}

// Writes the three boxes under the keys the constructor reads, so the next window opens with the
// same choice.
TSavingAccountListFm::~TSavingAccountListFm()
{
  if (!Settings())
    return;
  TKVIniFile &ini = Settings()->IniFile();
  ini.WriteBool(Section, QStringLiteral("ShowCompleteAccount"), cbShowComplete->isChecked());
  ini.WriteBool(Section, QStringLiteral("ShowHideAccount"), cbShowHide->isChecked());
  ini.WriteBool(Section, QStringLiteral("ShowWriteOffAccount"), cbShowWriteOff->isChecked());
}

void TSavingAccountListFm::LoadGroups()
{
  Groups->Load();
  UpdateActions();
}

int TSavingAccountListFm::CurrentDeposit() const
{
  const int row = KVBGAccount->currentRow();
  const QTableWidgetItem *id = row >= 0 ? KVBGAccount->item(row, ColID) : nullptr;
  // A row must be selected as well as current: in Qt clearSelection leaves the current cell in
  // place, so the current row alone could name a deposit that is no longer highlighted. 0 means
  // none.
  return id && !KVBGAccount->selectedItems().isEmpty() ? id->text().toInt() : 0;
}

// Rebuilds the table and the total. A positive selectID is selected afterwards, 0 keeps the
// current deposit and -1 selects none. If the group or the check boxes leave that id out, nothing
// is selected.
void TSavingAccountListFm::LoadDeposits(int selectID)
{
  // Has to be read before the rows are removed below.
  if (selectID == 0)
    selectID = CurrentDeposit();
  const int group = Groups->CurrentGroupID();
  // The group is passed on as text: a negative id gives an empty string, 0 gives "-" and 12 gives
  // "12".
  const QString groups = group < 0 ? QString() : group == 0 ? QStringLiteral("-") : QString::number(group);
  // Rows are filled cell by cell; with sorting on, setting a cell in the sorted column could move
  // the row, and the cells after it would land in another one.
  KVBGAccount->setSortingEnabled(false);
  KVBGAccount->setRowCount(0);
  m_total = Money();
  const int base = BookBaseCurrency();
  TAcctObjBalance *cache = AcctObjBalance();
  for (const TDepositRow &deposit : TDicList::DepositAccts(groups, cbShowComplete->isChecked(), cbShowHide->isChecked(),
                                                           cbShowWriteOff->isChecked())) {
    const int row = KVBGAccount->rowCount();
    KVBGAccount->insertRow(row);
    // Without a balance cache the deposit counts as zero. Four decimals are kept for the total and
    // two are shown: three balances of 10.004 each read 10.00, but add up to 30.012.
    const Money balance = (cache ? cache->GetAcctBalance(deposit.ID, true) : Money()).Rounded(4);
    KVBGAccount->setItem(row, ColHide, Item(deposit.Hidden ? QStringLiteral("隐") : QString()));
    KVBGAccount->setItem(row, ColWriteOff, Item(deposit.WrittenOff ? QStringLiteral("注") : QString()));
    KVBGAccount->setItem(row, ColID, Item(QString::number(deposit.ID)));
    KVBGAccount->setItem(row, ColBegin,
                         SortedItem(deposit.BeginDate.toString(QStringLiteral("yyyy-MM-dd")), deposit.BeginDate,
                                    Qt::AlignLeft | Qt::AlignVCenter));
    KVBGAccount->setItem(row, ColName, Item(deposit.Name));
    KVBGAccount->setItem(row, ColType, Item(deposit.TypeName));
    KVBGAccount->setItem(row, ColTerm, Item(deposit.TermText, Right));
    KVBGAccount->setItem(row, ColEnd,
                         SortedItem(deposit.EndDate.toString(QStringLiteral("yyyy-MM-dd")), deposit.EndDate,
                                    Qt::AlignLeft | Qt::AlignVCenter));
    KVBGAccount->setItem(row, ColCurrency, Item(deposit.CurrName));
    KVBGAccount->setItem(row, ColBalance, Item(balance.Format(2, true), Right));
    KVBGAccount->setItem(row, ColEndAmount, Item(deposit.EndAmount.Format(2, true), Right));
    KVBGAccount->setItem(row, ColFinished, Item(deposit.Finished ? QStringLiteral("已到期") : QString()));
    // The overflow is caught row by row, so one balance that cannot be converted costs only its
    // own share of the total; its cells are already set.
    try {
      // A deposit in the base currency needs no rate. Otherwise 100 at a rate of 7.1 adds 710.
      const Money converted =
          deposit.CurrType == base ? balance : balance.MulDouble(GetRate(deposit.CurrType, base)).Rounded(4);
      // Asked before adding, so a sum that would not fit leaves the total as it was.
      if (Money::CanAdd(m_total, converted))
        m_total += converted;
    } catch (const EMoneyOverflow &) {
      // A balance beyond what an amount holds is left out of the total.
    }
  }
  RzlblSumDesc->setText(QStringLiteral("折合%1为：").arg(BookBaseCurrencyName()));
  RzlblSum->setText(m_total.Format(2, true));
  QPalette p = RzlblSum->palette();
  // The normal colour comes from the window's palette, not the label's, which may still be red
  // from the load before.
  p.setColor(QPalette::WindowText, m_total < Money() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
  RzlblSum->setPalette(p);
  KVBGAccount->clearSelection();
  for (int row = 0; row < KVBGAccount->rowCount(); ++row)
    if (selectID > 0 && KVBGAccount->item(row, ColID)->text().toInt() == selectID)
      KVBGAccount->selectRow(row);
  // Called outright, since the selection signal need not come when nothing is selected before or
  // after the reload.
  UpdateActions();
}

// Sets the shared actions for the selected deposit, reading its flags from the account and not
// from the table. A written-off deposit can be neither hidden nor moved to a group. Its edit
// action stays enabled, and EditDeposit then tells the user why it refuses.
void TSavingAccountListFm::UpdateActions()
{
  const int id = CurrentDeposit();
  std::unique_ptr<TStdAcct> acct = id > 0 ? TStdAcct::CreateByID(id) : nullptr;
  const bool writtenOff = acct && acct->IsWrittenOff();
  actEdit->setEnabled(acct != nullptr);
  actDelete->setEnabled(acct != nullptr);
  actWriteOff->setEnabled(acct != nullptr);
  // One action serves both directions; its text says which one a click will take, and
  // WriteOffDeposit decides by the same flag.
  actWriteOff->setText(writtenOff ? QStringLiteral("取消注销") : QStringLiteral("注销账户"));
  actHide->setEnabled(acct && !writtenOff);
  actHide->setText(acct && acct->HideFlag ? QStringLiteral("取消隐藏") : QStringLiteral("隐藏存单"));
  if (m_groupMenuAction)
    m_groupMenuAction->setVisible(acct && !writtenOff && !Groups->GroupSubMenu()->isEmpty());
}

void TSavingAccountListFm::AccountMenuAt(const QPoint &pos)
{
  const QModelIndex index = KVBGAccount->indexAt(pos);
  // The row under the mouse is selected first, because the menu's commands act on the selected
  // deposit.
  if (index.isValid())
    KVBGAccount->selectRow(index.row());
  UpdateActions();
  // Away from the rows an earlier selection may still stand, so the row commands are switched off
  // lest they act on a deposit the user did not point at.
  if (!index.isValid()) {
    for (QAction *a : {actEdit, actDelete, actWriteOff, actHide})
      a->setEnabled(false);
    m_groupMenuAction->setVisible(false);
  }
  // popup returns at once, so the actions must be set before it and can only be restored when the
  // menu hides, not after this call.
  AccountMenu->popup(KVBGAccount->viewport()->mapToGlobal(pos));
}

bool TSavingAccountListFm::MoveToGroup(int groupID)
{
  const int id = CurrentDeposit();
  if (id <= 0)
    return false;
  const bool done = TAcctGroupPanel::MoveAccount(id, groupID);
  // Reloaded whether or not the move worked; the deposit stays selected if the shown group still
  // contains it.
  LoadDeposits(id);
  return done;
}

void TSavingAccountListFm::OptionClicked()
{
  KVBGAccount->setColumnHidden(ColWriteOff, !cbShowWriteOff->isChecked());
  if (isVisible())
    LoadDeposits(0);
}

bool TSavingAccountListFm::GetCanPrint() { return KVBGAccount->rowCount() > 0; }

void TSavingAccountListFm::RefreshData()
{
  TChildForm::RefreshData();
  // The groups come first, because LoadDeposits reads the current group from the panel.
  LoadGroups();
  LoadDeposits(0);
}

void TSavingAccountListFm::PrintView() { PrintTreeList(KVBGAccount, GetTitle(), {PrintDateNote()}, {}); }

void TSavingAccountListFm::NewDeposit()
{
  // NewAccountOfType is a hook that may be unset; the id is then 0 and the list stays untouched.
  const int id = CommandServices().NewAccountOfType ? CommandServices().NewAccountOfType(FixedDepositKind, 0, false) : 0;
  if (id > 0)
    LoadDeposits(id);
}

void TSavingAccountListFm::EditDeposit()
{
  const int id = CurrentDeposit();
  // A double click arrives here without passing through the action, so its enabled state is no
  // guarantee and the account is checked again.
  std::unique_ptr<TStdAcct> acct = id > 0 ? TStdAcct::CreateByID(id) : nullptr;
  if (!acct)
    return;
  if (acct->IsWrittenOff()) {
    ShowMsg(QStringLiteral("已注销账户不能修改！"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  if (Controller())
    Controller()->ShowChild(QString::fromLatin1(WindowClass::FixedAcctRegister), id, false, 1);
}

void TSavingAccountListFm::DeleteDeposit()
{
  const int id = CurrentDeposit();
  std::unique_ptr<TStdAcct> acct = id > 0 ? TStdAcct::CreateByID(id) : nullptr;
  if (!acct)
    return;
  const QString question = QStringLiteral("账户\"") + acct->Name + QStringLiteral("\"将被永久删除！\r")
                           + QStringLiteral("删除账户将会影响与此账户相关的资料，\r")
                           + QStringLiteral("比如：相关的收支，转账记录、财务计划等。\r")
                           + QStringLiteral("您是否真的要删除此账户？");
  if (ShowMsg(question, QString(), MB::YESNO | MB::ICONQUESTION) != ID::YES)
    return;
  // Done only after the user's yes and before the delete, so that No leaves the account's window
  // open and no window stays on a deleted account.
  if (Controller())
    Controller()->CloseAccountWindow(id, FixedDepositKind);
  if (!acct->Delete())
    ShowMsg(QStringLiteral("存单没有删除：账本拒绝了这次删除（原因已记入错误日志）。"), QString(), MB::OK | MB::ICONWARNING);
  // Reached after a refused delete too, so the table shows what the book really holds; no row is
  // selected.
  LoadDeposits(-1);
}

// Works in both directions: a written-off deposit is reactivated without a question, while writing
// off needs a zero balance and the user's yes.
void TSavingAccountListFm::WriteOffDeposit()
{
  const int id = CurrentDeposit();
  std::unique_ptr<TStdAcct> acct = id > 0 ? TStdAcct::CreateByID(id) : nullptr;
  if (!acct)
    return;
  if (acct->IsWrittenOff()) {
    if (!acct->Reactivate())
      ShowMsg(QStringLiteral("存单没有取消注销：写入账本失败。"), QString(), MB::OK | MB::ICONWARNING);
    LoadDeposits(-1);
    return;
  }
  // The account itself is asked, not the table's cell, which is rounded for display.
  if (!acct->Balance().IsZero()) {
    ShowMsg(QStringLiteral("账户的余额不为0，您不能注销此账户！"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  const QString question = QStringLiteral("账户\"") + acct->Name + QStringLiteral("\"将被注销！\r\r")
                           + QStringLiteral("注销账户仍将保留其与其它账户的相关历史交易记录！\r")
                           + QStringLiteral("是否真的要注销此账户？");
  if (ShowMsg(question, QString(), MB::YESNO | MB::ICONQUESTION) != ID::YES)
    return;
  if (Controller())
    Controller()->CloseAccountWindow(id, FixedDepositKind);
  if (!acct->WriteOff())
    ShowMsg(QStringLiteral("存单没有注销：写入账本失败。"), QString(), MB::OK | MB::ICONWARNING);
  LoadDeposits(-1);
}

void TSavingAccountListFm::HideDeposit()
{
  const int id = CurrentDeposit();
  std::unique_ptr<TStdAcct> acct = id > 0 ? TStdAcct::CreateByID(id) : nullptr;
  if (!acct || acct->IsWrittenOff())
    return;
  // Flipped in memory first. If the save fails, the method returns without a reload and the row
  // keeps showing the old state.
  acct->HideFlag = !acct->HideFlag;
  if (!acct->Save()) {
    ShowMsg(QStringLiteral("存单没有保存：写入账本失败。"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  // A deposit just hidden drops out of the list unless "显示隐藏存单" is ticked, which is why the
  // message below tells how to get it back.
  LoadDeposits(0);
  if (acct->HideFlag)
    ShowMsg(QStringLiteral("账户\"") + acct->Name + QStringLiteral("\"已被隐藏！\r\r")
                + QStringLiteral("如果您想要取消隐藏账户，可以选中\"显示隐藏存单\"后对其取消隐藏即可正常使用。"),
            QString(), MB::OK | MB::ICONWARNING);
}

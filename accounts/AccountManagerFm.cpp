/*
 * Shows the accounts in a grid beside a tab of kinds and a tab of groups, and runs the actions on
 * the selected account. LoadAccountList is the centre: tab changes, options and finished actions
 * lead to it, and it turns the current tab and options into a filter, fetches the rows, adds up
 * the total and hands the rows to the model. The grid's rows are a snapshot, so the account
 * actions find their row by ID, work on a freshly loaded account object and then reload.
 * UpdateActions follows each reload and each change of the current row, to match the buttons and
 * captions to the selected account.
 */
#include "AccountManagerFm.h"

#include "AcctGroupPanel.h"
#include "AcctObjBalance.h"
#include "BusinessUT.h"
#include "DicList.h"
#include "EditAccountGroupFm.h"
#include "ErrProcess.h"
#include "KVIniFile.h"
#include "ListItemId.h"
#include "MainCtrl.h"
#include "NewItems.h"
#include "PrintGrid.h"
#include "Refusal.h"
#include "SettingUT.h"
#include "StdAcct.h"
#include "sdUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <exception>

namespace {
const QString kSection = QStringLiteral("TAccountManagerFm");
constexpr int TabKind = 0;
constexpr int TabGroup = 1;

// A small round mark for the icon columns.
QPixmap Mark(const QColor &color, const QString &letter)
{
  // The circle is inset by one pixel on each side, so its smoothed edge is not cut off by the 16
  // by 16 pixmap.
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(color);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(1, 1, 14, 14));
  QFont f = p.font();
  f.setPixelSize(10);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(pm.rect(), Qt::AlignCenter, letter);
  return pm;
}

QString Quoted(const QString &name) { return u'"' + name + u'"'; }
}

// ---- the grid's rows -------------------------------------------------------------------

void TAcctListModel::SetRows(QList<TAcctListRow> rows)
{
  // A full reset makes the view drop its current row and selection without a signal.
  // LoadAccountList therefore selects the account again by ID and calls UpdateActions itself.
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

// Linear search for the row that now holds the account; -1 when the filter left it out or id is
// -1. Row numbers change with each sort and reload, so callers hold on to IDs.
int TAcctListModel::RowOfID(int id) const
{
  for (int i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].ID == id)
      return i;
  return -1;
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TAcctListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int TAcctListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColCount; }

QVariant TAcctListModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= m_rows.size())
    return {};
  const TAcctListRow &r = m_rows[index.row()];
  switch (role) {
  case Qt::DisplayRole:
    switch (index.column()) {
    case ColID: return r.ID;
    case ColName: return r.Name;
    case ColType: return r.TypeName;
    case ColCurrency: return r.CurrName;
    // The star marks a balance that is incomplete, because a holding has no price or no exchange
    // rate was found for the total.
    case ColBalance: return r.Balance.Format(2, true) + (r.ValueMissing ? QStringLiteral(" *") : QString());
    case ColFinished: return r.Finished ? QStringLiteral("已到期") : QString();
    default: return {};
    }
  case Qt::DecorationRole: {
    // Built on first use and then shared by all rows. They cannot be namespace constants, since a
    // QPixmap needs the running application object.
    static const QPixmap hidden = Mark(QColor(120, 120, 120), QStringLiteral("隐"));
    static const QPixmap writtenOff = Mark(QColor(190, 40, 40), QStringLiteral("注"));
    if (index.column() == ColHidden && r.Hidden)
      return hidden;
    if (index.column() == ColWriteOff && r.WrittenOff)
      return writtenOff;
    return {};
  }
  case Qt::ToolTipRole:
    if (index.column() == ColHidden && r.Hidden)
      return QStringLiteral("隐藏账户");
    if (index.column() == ColWriteOff && r.WrittenOff)
      return QStringLiteral("注销账户");
    return {};
  case Qt::TextAlignmentRole:
    return QVariant::fromValue(Qt::AlignVCenter | (index.column() == ColBalance ? Qt::AlignRight : Qt::AlignLeft));
  case Qt::ForegroundRole:
    // Money() is zero, so only a balance below zero turns red; zero keeps the normal colour.
    if (index.column() == ColBalance && r.Balance < Money())
      return QColor(Qt::red);
    return {};
  default:
    return {};
  }
}

QVariant TAcctListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  // The order must follow the Column enum, because the section number is the index. An entry left
  // out at the end would be a null pointer and show as an empty caption.
  static const char *captions[ColCount] = {"隐藏", "注销", "ID", "账户名称", "账户类型", "币种", "余额", "是否到期"};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColCount)
    return QString::fromUtf8(captions[section]);
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section == ColBalance)
    return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
  return {};
}

void TAcctListModel::sort(int column, Qt::SortOrder order)
{
  // Each sortable column is reduced to a text key, so one locale-aware comparison serves them all.
  // Numbers are padded with zeros to sort by value: kind 5 becomes "005" and kind 12 "012", where
  // plain "12" would come before "5".
  auto key = [column](const TAcctListRow &r) -> QString {
    switch (column) {
    case ColName: return r.Name;
    case ColType: return QStringLiteral("%1").arg(r.Kind, 3, 10, QLatin1Char('0'));
    case ColCurrency: return r.CurrName;
    case ColFinished: return r.Finished ? QStringLiteral("1") : QStringLiteral("0");
    case ColID: return QStringLiteral("%1").arg(r.ID, 10, 10, QLatin1Char('0'));
    default: return QString();
    }
  };
  if (column == ColHidden || column == ColWriteOff || column == ColBalance)
    return;
  emit layoutAboutToBeChanged();
  // Stable, so accounts with equal keys keep their order from the previous sort. Sorting by name
  // and then by type lists the names in order within each type. The descending test is c > 0 and
  // not a negated c < 0, which would call equal rows smaller than each other and break the sort's
  // ordering rule.
  std::stable_sort(m_rows.begin(), m_rows.end(), [&](const TAcctListRow &a, const TAcctListRow &b) {
    const int c = QString::localeAwareCompare(key(a), key(b));
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  // Persistent indexes are not moved along with the rows, so the current index stays on its row
  // number. The header handler in the constructor selects the account again by ID for this reason.
  emit layoutChanged();
}

// ---- the window ----------------------------------------------------------------------

TMainCtrl *&TAccountManagerFm::Controller()
{
  static TMainCtrl *ctrl = nullptr;
  return ctrl;
}

// Builds the widgets, then the menus, then the connections, and reads the stored options last. No
// account is loaded here; the grid stays empty until RefreshData or another load.
TAccountManagerFm::TAccountManagerFm(QWidget *parent) : TChildForm(parent)
{
  setObjectName(QStringLiteral("AccountManagerFm"));
  RememberPage = false;

  auto action = [this](const QString &caption, auto slot) {
    auto *a = new QAction(caption, this);
    // UpdateActions changes the captions of some actions later, while the object name keeps the
    // first caption and so stays a fixed key for finding the action.
    a->setObjectName(caption);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  actNew = action(QStringLiteral("新建账户"), [this] { NewAccount(); });
  actDelete = action(QStringLiteral("删除账户"), [this] { DeleteAccount(); });
  actWriteOff = action(QStringLiteral("注销账户"), [this] { WriteOffAccount(); });
  // Page 1 is passed on to the window that opens; a double click on the grid passes page 0
  // instead.
  actEdit = action(QStringLiteral("修改账户"), [this] { EditAccount(1); });
  actHide = action(QStringLiteral("隐藏账户"), [this] { HideAccount(); });
  auto option = [this](const QString &caption, int which) {
    auto *a = new QAction(caption, this);
    a->setCheckable(true);
    // Uses toggled and not triggered, so a box changed from code takes the same path through
    // SetOption as a click by the user.
    connect(a, &QAction::toggled, this, [this, which](bool on) { SetOption(which, on); });
    return a;
  };
  optFinished = option(QStringLiteral("显示到期账户"), 0);
  optHidden = option(QStringLiteral("显示隐藏账户"), 1);
  optWriteOff = option(QStringLiteral("显示注销账户"), 2);

  // Tool bar.
  for (QAction *a : {actNew, actDelete, actWriteOff, actEdit, actHide}) {
    auto *b = new QToolButton(pnlChildToolBar);
    // Button and menu share one QAction, so enabling or renaming it in UpdateActions changes both
    // places at once.
    b->setDefaultAction(a);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBarRow()->addWidget(b);
  }
  auto *help = new QToolButton(pnlChildToolBar);
  help->setText(QStringLiteral("如何做"));
  help->setAutoRaise(true);
  connect(help, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  ToolBarRow()->addWidget(help);
  auto *options = new QToolButton(pnlChildToolBar);
  options->setText(QStringLiteral("显示选项"));
  options->setObjectName(QStringLiteral("btnOptions"));
  options->setAutoRaise(true);
  options->setPopupMode(QToolButton::InstantPopup);
  auto *optionsMenu = new QMenu(options);
  optionsMenu->addActions({optFinished, optHidden, optWriteOff});
  options->setMenu(optionsMenu);
  ToolBarRow()->addWidget(options);
  ToolBarRow()->addStretch(1);

  // Left: kinds and groups.
  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  KVBGAccountType = new QListWidget;
  KVBGAccountType->setObjectName(QStringLiteral("KVBGAccountType"));
  PageControl->addTab(KVBGAccountType, QStringLiteral("账户类型"));
  m_groups = new TAcctGroupPanel;
  // The group list and its three actions belong to the panel; the form only keeps pointers to them
  // for its callers.
  KVBGAccountGroup = m_groups->KVBGAccountGroup;
  actAddGroup = m_groups->actAddGroup;
  actEditGroup = m_groups->actEditGroup;
  actDeleteGroup = m_groups->actDeleteGroup;
  PageControl->addTab(m_groups, QStringLiteral("账户组"));
  PageControl->setMaximumWidth(200);

  // Right: the accounts and their total.
  AccountModel = new TAcctListModel(this);
  KVBGAccount = new QTableView;
  KVBGAccount->setObjectName(QStringLiteral("KVBGAccount"));
  // The model is set before columns are hidden or sized, because the header has no sections to act
  // on until then.
  KVBGAccount->setModel(AccountModel);
  KVBGAccount->setSelectionBehavior(QAbstractItemView::SelectRows);
  KVBGAccount->setSelectionMode(QAbstractItemView::SingleSelection);
  KVBGAccount->setEditTriggers(QAbstractItemView::NoEditTriggers);
  KVBGAccount->setContextMenuPolicy(Qt::CustomContextMenu);
  // Built-in sorting stays off so that the header handler below can refuse columns and keep the
  // selected account across the sort.
  KVBGAccount->setSortingEnabled(false);
  KVBGAccount->verticalHeader()->hide();
  KVBGAccount->setColumnHidden(TAcctListModel::ColID, true);
  KVBGAccount->setColumnWidth(TAcctListModel::ColHidden, 36);
  KVBGAccount->setColumnWidth(TAcctListModel::ColWriteOff, 36);
  KVBGAccount->setColumnWidth(TAcctListModel::ColName, 180);
  KVBGAccount->setColumnWidth(TAcctListModel::ColType, 110);
  KVBGAccount->setColumnWidth(TAcctListModel::ColBalance, 120);
  // The name takes the room left; the balance keeps its width beside it.
  KVBGAccount->horizontalHeader()->setSectionResizeMode(TAcctListModel::ColName, QHeaderView::Stretch);
  KVBGAccount->horizontalHeader()->setSectionsClickable(true);
  connect(KVBGAccount->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    QHeaderView *h = KVBGAccount->horizontalHeader();
    const Qt::SortOrder order = h->sortIndicatorSection() == column && h->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    if (column == TAcctListModel::ColHidden || column == TAcctListModel::ColWriteOff
        || column == TAcctListModel::ColBalance)
      return;
    // Taken before the sort, as afterwards the current row number may belong to another account.
    const int id = CurrentAcctID();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(column, order);
    AccountModel->sort(column, order);
    SelectAccount(id);
  });

  auto *sumRow = new QHBoxLayout;
  sumRow->addStretch(1);
  RzlblSumDesc = new QLabel;
  RzlblSumDesc->setObjectName(QStringLiteral("RzlblSumDesc"));
  RzlblSum = new QLabel;
  RzlblSum->setObjectName(QStringLiteral("RzlblSum"));
  RzlblSum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  RzlblSum->setMinimumWidth(120);
  sumRow->addWidget(RzlblSumDesc);
  sumRow->addWidget(RzlblSum);

  auto *right = new QVBoxLayout;
  right->addWidget(KVBGAccount, 1);
  right->addLayout(sumRow);
  lblMissing = new QLabel;
  lblMissing->setObjectName(QStringLiteral("lblMissing"));
  lblMissing->setWordWrap(true);
  lblMissing->setStyleSheet(QStringLiteral("color: red;"));
  // Hidden until LoadAccountList finds an account with a missing value.
  lblMissing->hide();
  right->addWidget(lblMissing);
  auto *body = new QHBoxLayout;
  body->addWidget(PageControl);
  body->addLayout(right, 1);
  ClientLayout()->addLayout(body, 1);

  // Menus.
  m_groupMenu = m_groups->GroupSubMenu();
  m_accountMenu = new QMenu(this);
  m_accountMenu->addActions({actNew, actEdit, actDelete, actWriteOff, actHide});
  m_accountMenu->addSeparator();
  // The returned action stands for the submenu's entry; UpdateActions hides the entry through it.
  m_groupMenuAction = m_accountMenu->addMenu(m_groupMenu);
  // The tick is set each time the submenu opens, since the current account may have changed since
  // the last time.
  connect(m_groupMenu, &QMenu::aboutToShow, this, [this] { TickGroupsOfAccount(); });

  connect(KVBGAccountType, &QListWidget::currentRowChanged, this, [this] {
    // The column for finished accounts is shown only for kind 5. It is set before the load, and
    // the tab handler below applies the same test.
    KVBGAccount->setColumnHidden(TAcctListModel::ColFinished, IdOfItem(KVBGAccountType->currentItem()) != 5);
    LoadAccountList(0);
  });
  connect(m_groups, &TAcctGroupPanel::CurrentGroupChanged, this, [this] {
    // Groups are not tied to one kind, so the column for finished accounts stays hidden on this
    // tab.
    KVBGAccount->setColumnHidden(TAcctListModel::ColFinished, true);
    LoadAccountList(0);
  });
  connect(m_groups, &TAcctGroupPanel::GroupsChanged, this, [this] {
    UpdateActions();
    LoadAccountList(0);
  });
  connect(m_groups, &TAcctGroupPanel::MoveChosen, this, [this](int group) { MoveToGroup(group); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int tab) {
    // Coming back to the kinds tab does not change the row of its list and sends no signal from
    // it, so the column has to be worked out again here.
    KVBGAccount->setColumnHidden(TAcctListModel::ColFinished,
                                 tab != TabKind || IdOfItem(KVBGAccountType->currentItem()) != 5);
    KVBGAccount->scrollToTop();
    LoadAccountList(0);
  });
  connect(KVBGAccount, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.isValid())
      EditAccount(0);
  });
  // Must come after setModel, which gives the view a new selection model; a connection to the
  // earlier one would miss the changes.
  connect(KVBGAccount->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateActions(); });
  connect(KVBGAccount, &QWidget::customContextMenuRequested, this, &TAccountManagerFm::AccountMenuAt);

  // ReadOptions blocks the toggled signals, so SetOption does not run and the write-off column has
  // to be matched to its option by hand.
  ReadOptions();
  KVBGAccount->setColumnHidden(TAcctListModel::ColWriteOff, !optWriteOff->isChecked());
  KVBGAccount->setColumnHidden(TAcctListModel::ColFinished, true);
}

// The option actions are children of the form and are deleted only in the base class destructor,
// so they can still be read here.
TAccountManagerFm::~TAccountManagerFm() { WriteOptions(); }

void TAccountManagerFm::ReadOptions()
{
  TSettings *settings = Settings();
  if (!settings)
    return;
  // Without the blockers each stored option that is on would start a reload of the list while the
  // window is still being built.
  const QSignalBlocker a(optFinished), b(optHidden), c(optWriteOff);
  optFinished->setChecked(settings->IniFile().ReadBool(kSection, QStringLiteral("ShowCompleteAccount"), false));
  optHidden->setChecked(settings->IniFile().ReadBool(kSection, QStringLiteral("ShowHideAccount"), false));
  optWriteOff->setChecked(settings->IniFile().ReadBool(kSection, QStringLiteral("ShowWriteOffAccount"), false));
}

void TAccountManagerFm::WriteOptions()
{
  TSettings *settings = Settings();
  if (!settings)
    return;
  settings->IniFile().WriteBool(kSection, QStringLiteral("ShowCompleteAccount"), optFinished->isChecked());
  settings->IniFile().WriteBool(kSection, QStringLiteral("ShowHideAccount"), optHidden->isChecked());
  settings->IniFile().WriteBool(kSection, QStringLiteral("ShowWriteOffAccount"), optWriteOff->isChecked());
}

// Has two kinds of caller. From code, with the box still different, it only flips the box and
// returns; the toggled signal then calls it again with box and value equal, and that pass does the
// work. This gives one reload instead of two. A call with the value already set reloads the list
// as well.
void TAccountManagerFm::SetOption(int which, bool on)
{
  QAction *a = which == 0 ? optFinished : which == 1 ? optHidden : optWriteOff;
  if (a->isChecked() != on) {
    a->setChecked(on);  // toggled comes back here
    return;
  }
  if (which == 2)
    KVBGAccount->setColumnHidden(TAcctListModel::ColWriteOff, !on);
  LoadAccountList(0);
}

bool TAccountManagerFm::GetCanPrint() { return AccountModel->rowCount() > 0; }

void TAccountManagerFm::PrintView()
{
  PrintTreeList(KVBGAccount, GetTitle(), {PrintDateNote()}, {});
}

// Fills the kinds list once, on the first call, and reloads groups and accounts on each call.
// Groups come first because the account filter may need the current group.
void TAccountManagerFm::RefreshData()
{
  if (KVBGAccountType->count() == 0) {
    // Choosing the first row would otherwise load the accounts from the signal, and the call below
    // would load them again.
    const QSignalBlocker block(KVBGAccountType);
    for (const auto &[id, name] : TDicList::AcctTypes()) {
      auto *item = new QListWidgetItem(name, KVBGAccountType);
      item->setData(Qt::UserRole, id);
    }
    KVBGAccountType->setCurrentRow(0);
  }
  LoadGroupList();
  LoadAccountList(0);
  TChildForm::RefreshData();
}

void TAccountManagerFm::LoadGroupList()
{
  m_groups->Load();
  UpdateActions();
}

// Rebuilds rows, total and the note on missing values from the book. The account is remembered
// before the rows are replaced, as the reset clears the current index. If the account to select is
// no longer listed, nothing is selected.
void TAccountManagerFm::LoadAccountList(int select)
{
  const int keep = select == 0 ? CurrentAcctID() : select;
  quint16 kinds = 0;
  QString groups;
  if (PageControl->currentIndex() == TabGroup) {
    const int group = CurrentGroupID();
    // Group -1 gives an empty text, group 0 gives "-", and a real group such as 7 gives "7".
    groups = group == -1 ? QString() : group == 0 ? QStringLiteral("-") : QString::number(group);
  } else {
    const int kind = IdOfItem(KVBGAccountType->currentItem());
    // The kind becomes one bit of a 16-bit mask: kind 5 gives 1 << 5 = 32. Ids outside 1 to 15
    // have no bit here and give 0, the same value the groups tab uses.
    kinds = kind > 0 && kind < 16 ? quint16(1u << kind) : 0;
  }
  QList<TAcctListRow> rows;
  m_total = Money();
  QStringList missing;
  TAcctObjBalance *cache = AcctObjBalance();
  const int base = BookBaseCurrency();
  const TAcctFilter filter{.Kinds = kinds,
                           .Groups = groups,
                           .Finished = optFinished->isChecked(),
                           .Hidden = optHidden->isChecked(),
                           .WrittenOff = optWriteOff->isChecked()};
  for (const TAcctRow &acct : TDicList::Accts(filter)) {
    TAcctListRow r{acct, Money(), false};
    // Without a balance cache the accounts are still listed, with zero balances and a zero total.
    if (cache) {
      int unpriced = 0;
      bool rated = true;
      // The row keeps the balance in the account's own currency; only the total is converted. Both
      // start from the amount rounded to 4 places, while the grid shows 2.
      r.Balance = cache->GetAcctBalance(r.ID, true, &unpriced).Rounded(4);
      m_total = m_total + TAcctObjBalance::ConvertCurrency(r.CurrType, base, r.Balance, &rated);
      // Either gap marks the row: holdings without a price, or a conversion without a rate. The
      // names collected here fill the note under the total.
      r.ValueMissing = unpriced > 0 || !rated;
      if (r.ValueMissing)
        missing << r.Name;
    }
    rows.append(r);
  }
  AccountModel->SetRows(std::move(rows));
  RzlblSumDesc->setText(QStringLiteral("余额合计折合%1为：").arg(BookBaseCurrencyName()));
  RzlblSum->setText(m_total.Format(2, true));
  RzlblSum->setStyleSheet(m_total < Money() ? QStringLiteral("color: red;") : QString());
  lblMissing->setText(MissingValueNote(missing));
  lblMissing->setVisible(!missing.isEmpty());
  if (keep > 0)
    SelectAccount(keep);
  UpdateActions();
  // Whether there is something to print depends on the row count, which has just changed.
  if (Controller())
    Controller()->UpdateCanPrint();
}

// Does not load by itself: the tab and list signals do so when the tab or row really changes. An
// id that is not in the list leaves the current kind as it was.
void TAccountManagerFm::ShowKind(int kind)
{
  PageControl->setCurrentIndex(TabKind);
  for (int i = 0; i < KVBGAccountType->count(); ++i)
    if (IdOfItem(KVBGAccountType->item(i)) == kind)
      KVBGAccountType->setCurrentRow(i);
}

void TAccountManagerFm::ShowGroup(int group)
{
  PageControl->setCurrentIndex(TabGroup);
  m_groups->SelectGroup(group);
  // Loads explicitly, because the tab sends no signal when it is already the current one.
  LoadAccountList(0);
}

bool TAccountManagerFm::SelectAccount(int id)
{
  const int row = AccountModel->RowOfID(id);
  if (row < 0) {
    // An account that is not listed clears the selection, so no action can fall on whichever row
    // was current before.
    KVBGAccount->selectionModel()->clearSelection();
    KVBGAccount->setCurrentIndex(QModelIndex());
    return false;
  }
  KVBGAccount->setCurrentIndex(AccountModel->index(row, TAcctListModel::ColName));
  KVBGAccount->selectRow(row);
  return true;
}

int TAccountManagerFm::CurrentAcctID() const
{
  const QModelIndex index = KVBGAccount->currentIndex();
  return index.isValid() && index.row() < AccountModel->Rows().size() ? AccountModel->Rows()[index.row()].ID : -1;
}

int TAccountManagerFm::CurrentGroupID() const { return m_groups->CurrentGroupID(); }

// A written-off account can only be reactivated, hidden or shown again; editing, deleting and
// moving to a group are off. Two captions depend on the account's state, since the same action
// works in both directions.
void TAccountManagerFm::UpdateActions()
{
  const int row = AccountModel->RowOfID(CurrentAcctID());
  const bool selected = row >= 0;
  const bool writtenOff = selected && AccountModel->Rows()[row].WrittenOff;
  const bool hidden = selected && AccountModel->Rows()[row].Hidden;
  actEdit->setEnabled(selected && !writtenOff);
  actDelete->setEnabled(selected && !writtenOff);
  actWriteOff->setEnabled(selected);
  actWriteOff->setText(writtenOff ? QStringLiteral("取消注销") : QStringLiteral("注销账户"));
  actHide->setEnabled(selected);
  actHide->setText(hidden ? QStringLiteral("取消隐藏") : QStringLiteral("隐藏账户"));
  m_groups->UpdateActions(PageControl->currentIndex() == TabGroup);
  m_groupMenuAction->setVisible(selected && !m_groupMenu->isEmpty() && !writtenOff);
}

void TAccountManagerFm::AccountMenuAt(const QPoint &pos)
{
  const QModelIndex index = KVBGAccount->indexAt(pos);
  // A right click does not have to move the current row, so it is set here; the menu's actions
  // work on the current account, not on the mouse position.
  if (index.isValid())
    KVBGAccount->setCurrentIndex(index);
  UpdateActions();
  if (!index.isValid()) {
    // On empty space the menu has no account to act on, even if a row is still current, so only
    // creating an account is left.
    for (QAction *a : {actEdit, actDelete, actWriteOff, actHide})
      a->setEnabled(false);
    m_groupMenuAction->setVisible(false);
  }
  m_accountMenu->popup(KVBGAccount->viewport()->mapToGlobal(pos));
}

void TAccountManagerFm::TickGroupsOfAccount() { m_groups->TickGroupsOf(CurrentAcctID()); }

int TAccountManagerFm::NewAccount()
{
  const int id = TNewItems(Controller()).NewAccountOfKind(0, false);
  if (id > 0) {
    // An account wizard's opening page can add a group along the way, so the groups are reloaded
    // along with the accounts.
    LoadGroupList();
    LoadAccountList(id);
  }
  return id;
}

// Opens the account's register window, with the form chosen by the account's kind. Returns false
// without a selected account, for a written-off one, or when there is no controller.
bool TAccountManagerFm::EditAccount(int page)
{
  const int row = AccountModel->RowOfID(CurrentAcctID());
  if (row < 0)
    return false;
  const TAcctListRow &r = AccountModel->Rows()[row];
  if (r.WrittenOff) {
    ShowMsg(QStringLiteral("已注销账户不能修改！"), QString(), MB::ICONWARNING);
    return false;
  }
  if (!Controller())
    return false;
  return Controller()->ShowChild(TMainCtrl::RegisterFormOfAcctType(r.Kind), r.ID, false, page);
}

bool TAccountManagerFm::DeleteAccount()
{
  const int row = AccountModel->RowOfID(CurrentAcctID());
  if (row < 0)
    return false;
  // A copy and not a reference: LoadAccountList below replaces the rows, and the ID is still
  // needed after that.
  const TAcctListRow r = AccountModel->Rows()[row];
  if (!AskYesNo(QStringLiteral("账户") + Quoted(r.Name) + QStringLiteral("将被永久删除！\n")
                + QStringLiteral("删除账户将会根除与此账户相关的所有资料，\n")
                + QStringLiteral("比如：相关的收支，与其它账户的转账记录、财务计划等。\n")
                + QStringLiteral("您是否真的要删除此账户？")))
    return false;
  // Loaded only after the question is answered, because the account may have gone since the list
  // was filled.
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(r.ID);
  if (!acct)
    return TellBookRefused(QStringLiteral("账户已不存在。"));
  if (Controller())
    Controller()->CloseAccountWindow(r.ID, r.Kind);
  Refusal::Clear();
  bool done = false;
  try {
    done = acct->Delete();
  } catch (const std::exception &e) {
    // An exception is logged and leaves done false, so it ends in the same message to the user as
    // a plain refusal.
    TErrProcess::LogException(e, QStringLiteral("TAccountManagerFm.DeleteAccount"));
  }
  // After success nothing is selected; after a failure the account stays selected so the user can
  // try again.
  LoadAccountList(done ? -1 : r.ID);
  return done || TellBookRefused(QStringLiteral("账户未能删除，账本没有改变。"));
}

// Works in both directions. Reactivating needs no question and no balance test; writing off needs
// a zero balance and the user's consent. The early returns change nothing, so they skip the
// reload.
bool TAccountManagerFm::WriteOffAccount()
{
  const int row = AccountModel->RowOfID(CurrentAcctID());
  if (row < 0)
    return false;
  const TAcctListRow r = AccountModel->Rows()[row];
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(r.ID);
  if (!acct)
    return TellBookRefused(QStringLiteral("账户已不存在。"));
  Refusal::Clear();
  bool done = false;
  try {
    if (r.WrittenOff) {
      done = acct->Reactivate();
    } else {
      TAcctObjBalance *cache = AcctObjBalance();
      int unpriced = 0;
      // Asked anew instead of taken from the row, which may be older than the last posting.
      // Rounding is the same as in the list, so 0.0001 still blocks the write-off although the
      // grid shows 0.00.
      const Money balance = cache ? cache->GetAcctBalance(r.ID, true, &unpriced).Rounded(4) : Money();
      // A zero that leaves out unpriced holdings is not proof of an empty account, so it is
      // refused too.
      if (!balance.IsZero() || unpriced > 0) {
        ShowMsg(QStringLiteral("账户的余额不为0，您不能注销此账户！"), QString(), MB::ICONWARNING);
        return false;
      }
      if (!AskYesNo(QStringLiteral("账户") + Quoted(r.Name) + QStringLiteral("将被注销！\n\n")
                    + QStringLiteral("注销账户仍将保留其与其它账户的相关历史交易记录！\n")
                    + QStringLiteral("是否真的要注销此账户？")))
        return false;
      if (Controller())
        Controller()->CloseAccountWindow(r.ID, r.Kind);
      done = acct->WriteOff();
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TAccountManagerFm.WriteOffAccount"));
  }
  LoadAccountList(done ? -1 : r.ID);
  if (!done)
    return TellBookRefused(r.WrittenOff ? QStringLiteral("账户未能取消注销，账本没有改变。")
                                    : QStringLiteral("账户未能注销，账本没有改变。"));
  return true;
}

bool TAccountManagerFm::HideAccount()
{
  const int row = AccountModel->RowOfID(CurrentAcctID());
  if (row < 0)
    return false;
  const TAcctListRow r = AccountModel->Rows()[row];
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(r.ID);
  if (!acct)
    return TellBookRefused(QStringLiteral("账户已不存在。"));
  // Changes only the object in memory; the book changes in Save. If that fails, the reload below
  // shows the old state.
  acct->HideFlag = !acct->HideFlag;
  Refusal::Clear();
  bool done = false;
  try {
    done = acct->Save();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TAccountManagerFm.HideAccount"));
  }
  LoadAccountList(r.ID);
  if (!done)
    return TellBookRefused(QStringLiteral("账户未能保存，账本没有改变。"));
  // Only hiding is announced, because the account may have just left the list, and the text tells
  // the user how to get it back.
  if (acct->HideFlag)
    ShowMsg(QStringLiteral("账户") + Quoted(r.Name) + QStringLiteral("已被隐藏！\n\n")
                + QStringLiteral("如果您想要取消隐藏账户，可以选中\"显示隐藏账户\"后对其取消隐藏即可正常使用。"),
            QString(), MB::ICONWARNING);
  return true;
}

bool TAccountManagerFm::MoveToGroup(int groupID)
{
  const int id = CurrentAcctID();
  if (id <= 0)
    return false;
  const bool done = TAcctGroupPanel::MoveAccount(id, groupID);
  // On the kinds tab a successful move changes nothing that is shown. On the groups tab the
  // account may leave the listed group, and after a failure the list is read again in either case.
  if (PageControl->currentIndex() == TabGroup || !done)
    LoadAccountList(id);
  return done;
}

// The three group calls only pass on to the panel; the grid follows through the panel's
// GroupsChanged signal.
int TAccountManagerFm::AddGroup() { return m_groups->AddGroup(); }
int TAccountManagerFm::EditGroup() { return m_groups->EditGroup(); }
bool TAccountManagerFm::DeleteGroup() { return m_groups->DeleteGroup(); }

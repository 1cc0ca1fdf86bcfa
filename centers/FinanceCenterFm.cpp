/*
 * Shows the finance home page: the accounts, as trees or as a generated summary page, above
 * reminders, asset and debt figures and the month's income and expense. The constructor builds the
 * widgets before it runs the shared form setup. RefreshData reads the accounts once, refills the
 * account area and the panels on show, then fits the heights and picks the visible tree. In the
 * two chart panels, clicks on tabs and tables meet in one setter each, which stores the choice,
 * moves the tab without its signal and redraws.
 */
#include "FinanceCenterFm.h"

#include "Browser.h"
#include "BusinessUT.h"
#include "CenterChart.h"
#include "ChartFill.h"
#include "CompositionChart.h"
#include "HeaderPanel.h"
#include "LinkCmd.h"
#include "MainCtrl.h"
#include "Paths.h"
#include "SettingUT.h"
#include "Themes.h"
#include "sdUtils.h"

#include "AcctObjBalance.h"
#include "Clock.h"
#include "Commands.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "WindowClasses.h"

using namespace FinanceSummary;

namespace {
// The page's own settings are read and written under this one section.
const QString IniSection = QString::fromLatin1(WindowClass::FinanceCenter);

// A borderless table of caption, text and amount for a few fixed rows. It cannot scroll, so its
// height must hold them all.
QTableWidget *FigureTable(QWidget *parent, int rows)
{
  auto *t = new QTableWidget(rows, 3, parent);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::NoSelection);
  t->setFocusPolicy(Qt::NoFocus);
  t->setShowGrid(false);
  t->setStyleSheet(QStringLiteral("QTableWidget::item { border-bottom: 1px solid rgb(198,195,198); }"));
  t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  t->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
  t->setColumnWidth(2, 140);
  t->verticalHeader()->setDefaultSectionSize(24);
  // Uses the same 24 as the row height above, plus 2 spare pixels: 4 rows give 98, 3 rows give 74.
  // Change both numbers together.
  t->setFixedHeight(24 * rows + 2);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setFrameShape(QFrame::NoFrame);
  return t;
}

// Safe to repeat on each refresh: setItem deletes the item it replaces. The row must exist in the
// table, which is made with a fixed number of rows.
void SetFigureRow(QTableWidget *t, int row, const QString &caption, const QString &text, Money amount)
{
  auto *c = new QTableWidgetItem(caption);
  c->setForeground(QColor(0x1a, 0x4f, 0x9c));
  t->setItem(row, 0, c);
  t->setItem(row, 1, new QTableWidgetItem(text));
  auto *a = new QTableWidgetItem(FormatMoney(amount));
  a->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (amount < Money())
    a->setForeground(Qt::red);
  t->setItem(row, 2, a);
}

// Sets the column layout the trees share: 0 id, 1 name, 2 currency, 3 amount, 4 kind. The ids and
// kinds are stored as numbers, so they can be read back with toInt.
QTreeWidgetItem *AmountRow(QTreeWidgetItem *parent, int id, const QString &name, const QString &currency, Money amount,
                           int kind)
{
  auto *item = new QTreeWidgetItem(parent);
  item->setData(0, Qt::DisplayRole, id);
  item->setText(1, name);
  item->setText(2, currency);
  item->setText(3, FormatMoney(amount));
  // The unformatted amount travels with the cell, beside the text made for display.
  item->setData(3, Qt::UserRole, QVariant::fromValue(amount.Raw()));
  item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  if (amount < Money())
    item->setForeground(3, Qt::red);
  item->setData(4, Qt::DisplayRole, kind);
  return item;
}

// An account's row; a balance lacking a value is marked, with the note as its tip.
QTreeWidgetItem *AcctRow(QTreeWidgetItem *parent, const TCenterAcct &a, const QString &indent)
{
  QTreeWidgetItem *item = AmountRow(parent, a.ID, indent + a.Name, a.CurrName, a.Bala, a.Kind);
  if (a.ValueMissing) {
    item->setText(3, AmountText(a));
    item->setToolTip(3, MissingValueNote({a}));
  }
  return item;
}

// Writes the sum into a category or group row once its accounts are added up. The fill methods
// create these rows first and call this last, when the sums are complete.
void SetRowFigure(QTreeWidgetItem *item, Money amount)
{
  item->setText(3, FormatMoney(amount));
  item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  // An empty brush returns the cell to its default colour.
  item->setForeground(3, amount < Money() ? QBrush(Qt::red) : QBrush());
  QFont f = item->font(1);
  f.setBold(true);
  for (int c = 1; c <= 3; ++c)
    item->setFont(c, f);
}

QLabel *RightLabel(const QString &text, QWidget *parent)
{
  auto *l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

void SetTotalLabel(QLabel *label, Money amount)
{
  label->setText(FormatMoney(amount));
  label->setStyleSheet(amount < Money() ? QStringLiteral("color: red; font-weight: bold;")
                                        : QStringLiteral("font-weight: bold;"));
}
}

// Starts out empty, in which case the reminder panel gets no list. It must be set before the page
// is constructed, since BuildRemindPanel asks for it only then.
std::function<TChildForm *()> &TFinanceCenterFm::RemindListFactory()
{
  static std::function<TChildForm *()> factory;
  return factory;
}

// Written by BuildHomeList into the user's folder, while the template it comes from is read from
// the data folder.
QString TFinanceCenterFm::HomeListPage()
{
  return Paths::UserPath(QStringLiteral("html/NavPanel/HomeList.htm"));
}

QString TFinanceCenterFm::HomeListTemplate()
{
  return Paths::DataPath(QStringLiteral("html/NavPanel/HomeList.dat"));
}

TFinanceCenterFm::TFinanceCenterFm(QWidget *parent) : TCenterFm(parent)
{
  ClassName = QString::fromLatin1(ClassNameText);
  // The widgets come first: overrides such as LoadPanelSettings use them without null checks. Both
  // calls stand in this constructor rather than the base's, where virtual calls would not yet
  // reach this class.
  BuildPanels();
  FormCreate();
}

TFinanceCenterFm::~TFinanceCenterFm()
{
  // The generated page lives as long as the home page.
  QFile::remove(HomeListPage());
  // Runs while this class's members and overrides are still in place; the reminder list is deleted
  // only afterwards. That deletion also takes the list out of its parent widget, so Qt does not
  // delete it a second time.
  FormDestroy();
  delete m_remindList;
}

// The order of the calls is the order down the page. The property and month builders add their tab
// bars to the column themselves, so each bar lands just above the panel added after it. BuildMenus
// goes last because it copies the panel pointers.
void TFinanceCenterFm::BuildPanels()
{
  BuildStyleTabs();
  BuildAssetTrees();
  BuildAccountMenu();
  BuildHomePage();
  PanelColumn()->addWidget(Web);
  BuildRemindPanel();
  PanelColumn()->addWidget(mpRemind);
  BuildPropertyPanel();
  PanelColumn()->addWidget(mpProperty);
  BuildMonthPanel();
  PanelColumn()->addWidget(PnlChart);
  // Takes up the spare height, so the panels stay packed at the top.
  PanelColumn()->addStretch(1);
  BuildMenus();
}

void TFinanceCenterFm::BuildStyleTabs()
{
  // The account area: its style tabs above the account panel.
  TabAcct = new QTabBar(ScrollContent);
  TabAcct->addTab(QStringLiteral("经典"));
  TabAcct->addTab(QStringLiteral("时尚"));
  TabAcct->setDrawBase(false);
  PanelColumn()->insertWidget(0, TabAcct, 0, Qt::AlignLeft);
  // Connected after the tabs are added, because the first addTab already makes a tab current and
  // emits this signal, when the web page and the trees do not exist yet.
  connect(TabAcct, &QTabBar::currentChanged, this, [this](int index) {
    Guarded([this, index] { RefreshAccountArea(index); });
    ArrangePanels();
  });
  mpAccounts->SetTitle(QStringLiteral("账户"));  // a header bar without a caption reads as broken
}

void TFinanceCenterFm::BuildAssetTrees()
{
  // The asset view of the account panel: "总资产" and "负债", each a strip over a tree.
  PnlAcctByAsset = new QWidget(mpAccounts);
  auto *byAsset = new QVBoxLayout(PnlAcctByAsset);
  byAsset->setContentsMargins(0, 0, 0, 0);
  byAsset->setSpacing(0);
  // The labels are passed as references to pointers, so each call stores the widgets it makes in
  // the members named by the caller.
  auto strip = [this, byAsset](const QString &caption, QLabel *&label, QLabel *&total) {
    auto *top = new QWidget(PnlAcctByAsset);
    top->setFixedHeight(28);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(6, 0, 2, 0);
    auto *title = new QLabel(caption, top);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    row->addWidget(title);
    row->addStretch();
    label = new QLabel(QStringLiteral("按%s总计："), top);
    total = RightLabel(QStringLiteral("0.00"), top);
    row->addWidget(label);
    row->addWidget(total);
    byAsset->addWidget(top);
  };
  strip(QStringLiteral("总资产"), LblAsset, LblAssetTotal);
  AssetTree = new QTreeWidget(PnlAcctByAsset);
  SetupTree(AssetTree);
  byAsset->addWidget(AssetTree);
  strip(QStringLiteral("负债"), LblDebt, LblDebtTotal);
  DebtTree = new QTreeWidget(PnlAcctByAsset);
  SetupTree(DebtTree);
  byAsset->addWidget(DebtTree);
  for (QTreeWidget *tree : {AssetTree, DebtTree}) {
    const bool debt = tree == DebtTree;
    connect(tree, &QTreeWidget::itemClicked, this, [this, debt](QTreeWidgetItem *item) { AssetTreeClicked(item, debt); });
    // Opening or closing a row changes the height of the tree, which is fixed, so it has to be
    // measured again.
    connect(tree, &QTreeWidget::itemExpanded, this, [this] { ArrangePanels(); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this] { ArrangePanels(); });
  }
  PanelBody(mpAccounts)->insertWidget(1, PnlAcctByAsset);
  LblAssetDebt = new QLabel(QStringLiteral("净资产=总资产-负债"), RzPanelFooter);
  // The cast is unchecked: the footer must have a QHBoxLayout.
  static_cast<QHBoxLayout *>(RzPanelFooter->layout())->insertWidget(0, LblAssetDebt);
  QFont bold = RzPanelFooter->font();
  bold.setBold(true);
  RzPanelFooter->setFont(bold);
}

void TFinanceCenterFm::BuildAccountMenu()
{
  // The account menu: the base's first five items give way to the view switch.
  const QList<QAction *> baseItems = PopupMenu->actions();
  // Chosen by position, so a change in the order of the base menu changes which items disappear.
  // They are hidden, not removed.
  for (int i = 0; i < baseItems.size() && i < 5; ++i)
    baseItems[i]->setVisible(false);
  PopupMenu->addAction(QStringLiteral("创建账户组"), this, [] {
    if (TCenterFm::CommandContext())
      Commands::Run(QStringLiteral("_NewAccountGroup"), *TCenterFm::CommandContext());
  });
  // Made without a text, as the caption depends on the view at the time the menu opens. It names
  // the view a click leads to, not the current one.
  QAction *viewMode = PopupMenu->addAction(QString(), this, &TFinanceCenterFm::SwitchViewMode);
  connect(PopupMenu, &QMenu::aboutToShow, this, [this, viewMode] {
    viewMode->setText(m_acctView == 2 ? QStringLiteral("切换到账户组视图") : QStringLiteral("切换到资产视图"));
  });
}

void TFinanceCenterFm::BuildHomePage()
{
  // The summary page of the "时尚" style.
  Web = new TWebBrowserEx(ScrollContent);
  Web->setObjectName(QStringLiteral("Web"));
  Web->setFrameShape(QFrame::NoFrame);
  Web->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Web->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Web->OnShowContextMenu = [this](const QPoint &p) { CustomMenu->popup(p); };
  // Without a command context a click on a link does nothing.
  connect(Web, &TWebBrowserEx::LinkClicked, this, [this](const QString &href) {
    if (TCommandContext *context = CommandContext())
      LinkCmd::FollowOnPage(*context, Web, href);
  });
}

void TFinanceCenterFm::BuildRemindPanel()
{
  // "近期提醒": the planning layer's reminder list, when there is one.
  mpRemind = MakePanel(QStringLiteral("mpRemind"), QStringLiteral("近期提醒"), 0,
                       [this] { SetPanelShown(ERemind, false); });
  if (RemindListFactory()) {
    // The factory may also answer null; the panel then stays without a list, and the other methods
    // test the pointer before using it.
    m_remindList = RemindListFactory()();
    if (m_remindList) {
      m_remindList->HideFrame(true);
      PanelBody(mpRemind)->addWidget(m_remindList);
    }
  }
}

void TFinanceCenterFm::BuildPropertyPanel()
{
  // "资产与负债": the totals and the pie of one side, chosen by the tabs above it.
  TabProperty = new QTabBar(ScrollContent);
  // The tab index is the side of the pie: 0 assets, 1 claims, 2 debts. The table's first three
  // rows and SetPropertyPie count the same way, so the orders must stay in step.
  for (const char *t : {"资产", "债权", "债务"})
    TabProperty->addTab(QString::fromUtf8(t));
  // As with the style tabs, connecting after addTab keeps the first tab from calling
  // SetPropertyPie before the chart exists.
  connect(TabProperty, &QTabBar::currentChanged, this, [this](int i) { Guarded([this, i] { SetPropertyPie(i); }); });
  PanelColumn()->addWidget(TabProperty, 0, Qt::AlignLeft);
  mpProperty = MakePanel<TTableChartPanel>(QStringLiteral("mpProperty"), QStringLiteral("资产与负债"), PanelMenu,
                                           [this] { SetPanelShown(EProperty, false); });
  dxTreeList = FigureTable(mpProperty, 4);
  mpProperty->SetTable(dxTreeList);
  ChartProperty = new TCenterChart(mpProperty);
  ChartProperty->setMinimumHeight(300);
  mpProperty->SetChart(ChartProperty);
  connect(dxTreeList, &QTableWidget::cellClicked, this, [this](int row, int col) {
    // Only the caption column acts as a link. Row 3, the net worth, has no pie of its own.
    if (col == 0 && row < 3) {
      ChartProperty->show();
      SetPropertyPie(row);
    }
  });
  // Hiding both parts closes the panel, with the hint.
  connect(mpProperty, &TTableChartPanel::PartToggled, this, [this] {
    if (mpProperty->NoPartShown())
      ClosePanel(mpProperty);
  });
  pmProperty = mpProperty->Menu();
  pmProperty->addSeparator();
  pmProperty->addAction(QStringLiteral("资产饼图"), this, [this] { SetPropertyPie(0); });
  pmProperty->addAction(QStringLiteral("债权饼图"), this, [this] { SetPropertyPie(1); });
  pmProperty->addAction(QStringLiteral("债务饼图"), this, [this] { SetPropertyPie(2); });
  pmProperty->addAction(QStringLiteral("查看资产负债表"), this, [] { OpenWindow(WindowClass::RptTotalAsset); });
}

void TFinanceCenterFm::BuildMonthPanel()
{
  // "本月收入支出": the month's totals and a comparison bar chart or a composition pie.
  TabChart = new QTabBar(ScrollContent);
  // The tab index is the month mode: 0 comparison bars, 1 income pie, 2 expense pie. The same
  // number is saved as a setting.
  for (const char *t : {"收支对比图", "收入构成图", "支出构成图"})
    TabChart->addTab(QString::fromUtf8(t));
  connect(TabChart, &QTabBar::currentChanged, this, [this](int i) { Guarded([this, i] { SetMonthMode(i); }); });
  PanelColumn()->addWidget(TabChart, 0, Qt::AlignLeft);
  PnlChart = MakePanel<TTableChartPanel>(QStringLiteral("PnlChart"), QStringLiteral("本月收入支出"), PanelMenu,
                                         [this] { SetPanelShown(EChart, false); });
  dxTreeList2 = FigureTable(PnlChart, 3);
  PnlChart->SetTable(dxTreeList2);
  RzPanelChart = new QWidget(PnlChart);
  auto *charts = new QVBoxLayout(RzPanelChart);
  charts->setContentsMargins(0, 0, 0, 0);
  // Two charts share the space: Chart1 for the bars and Chart2 for the pies. RefreshMonthPanel
  // shows one at a time.
  Chart1 = new TCenterChart(RzPanelChart);
  Chart2 = new TCenterChart(RzPanelChart);
  Chart1->setMinimumHeight(280);
  Chart2->setMinimumHeight(300);
  charts->addWidget(Chart1);
  charts->addWidget(Chart2);
  PnlChart->SetChart(RzPanelChart);
  connect(dxTreeList2, &QTableWidget::cellClicked, this, [this](int row, int col) {
    // The rows run income, expense, balance, while the modes start with the comparison: row 0
    // gives mode 1, row 1 gives mode 2 and row 2 gives mode 0.
    if (col == 0)
      SetMonthMode(row == 0 ? 1 : row == 1 ? 2 : 0);
  });
  // Hiding both parts closes the panel without the hint.
  connect(PnlChart, &TTableChartPanel::PartToggled, this, [this] {
    if (PnlChart->NoPartShown())
      SetPanelShown(EChart, false);
  });
  PopupChart = PnlChart->Menu();
  // The yearly statistics on their chart page, as the cash register's overview opens them.
  PopupChart->addAction(QStringLiteral("查看图表详情"), this, [] { OpenWindow(WindowClass::RptYearIncExp, 0, 1); });
}

void TFinanceCenterFm::BuildMenus()
{
  // The panels, and their items in the right-click menu of the scroll box. The three
  // panels of the book's figures keep the user's choice while the book has no account.
  const auto remind = [this] { return m_remindList != nullptr; };
  // A panel of a table and a chart: its tabs follow it; shown, it has a part and is filled.
  const auto tableChart = [this](QTabBar *tabs, TTableChartPanel *panel, void (TFinanceCenterFm::*fill)()) {
    // Captures copies of the pointers, since the returned function outlives this call; the panels
    // and tab bars must therefore be built already.
    return [this, tabs, panel, fill](bool shown) {
      tabs->setVisible(shown);
      if (shown) {
        panel->ShowPartsIfNone();
        (this->*fill)();
      }
    };
  };
  DeclarePanels(10, true,
                {{EDesc, mpDesc},
                 {EAccounts, mpAccounts},
                 {ERemind, mpRemind, QStringLiteral("近期提醒"), remind,
                  [this](bool shown) {
                    // The pointer is not tested here, so this must run only when the condition
                    // above holds.
                    if (shown)
                      m_remindList->RefreshData();
                  },
                  true},
                 {EProperty, mpProperty, QStringLiteral("资产与负债"), {},
                  tableChart(TabProperty, mpProperty, &TFinanceCenterFm::RefreshPropertyPanel), true},
                 {EChart, PnlChart, QStringLiteral("本月收入与支出"), {},
                  tableChart(TabChart, PnlChart, &TFinanceCenterFm::RefreshMonthPanel), true},
                 {EPropertyTable, dxTreeList},
                 {EPropertyPie, ChartProperty},
                 {EMonthTable, dxTreeList2},
                 {EMonthChart, RzPanelChart}});
  miRemind_ = PanelItem(ERemind);
  miProperty_ = PanelItem(EProperty);
  miIncExp_ = PanelItem(EChart);

  // How-to topics, after the feedback page.
  PopupHelp->addAction(QStringLiteral("如何反馈使用意见给澜衡？"), this, [] {
    if (CommandServices().OpenUrl)
      CommandServices().OpenUrl(Commands::FeedbackUrl());
  });
  const QList<QPair<const char *, const char *>> topics = {
      {"如何定制首页和各中心界面？", "Web\\z30.htm"},
      {"如何使用账簿？", "web\\z02.htm"},
      {"在软件中如何记录不同性质的财务活动？", "web\\z03.htm"},
      {"如何建立一卡通、定期一本通之类的账户？", "web\\z04.htm"},
      {"我在国外，如何将系统本币设置为其它货币？", "web\\z05.htm"},
      {"如何使用软件右侧的快捷标签？", "web\\z06.htm"},
      {"如何删除无用的账户？", "web\\z07.htm"},
      {"如何在记账页面调整记录的显示方式？", "web\\z08.htm"},
      {"如何恢复备份账簿或是结算账簿？", "web\\z47.htm"}};
  AddHelpTopics(topics);
}

void TFinanceCenterFm::InitPanelLists()
{
  TCenterFm::InitPanelLists();
  // One flag per category row: 0 to 5 belong to the asset tree, 6 and 7 to the debt tree.
  m_assetRows = QList<bool>(8, true);
}

void TFinanceCenterFm::LoadPanelSettings()
{
  TCenterFm::LoadPanelSettings();
  // Set after the base has loaded its settings, so these two override whatever it restored for the
  // description and account panels.
  mpDesc->hide();
  mpAccounts->show();
  TKVIniFile *ini = Ini();
  m_monthMode = ini ? ini->ReadInteger(IniSection, QStringLiteral("MonthReport"), 0) : 0;
  // The mode selects a tab and a chart, so a stored value outside 0 to 2 falls back to the
  // comparison.
  if (m_monthMode < 0 || m_monthMode > 2)
    m_monthMode = 0;
  const int style = ini ? ini->ReadInteger(IniSection, QStringLiteral("AcctDispStyle"), 1) : 1;
  {
    // Without the block, restoring the tab would start a refresh of the account area in the middle
    // of loading.
    const QSignalBlocker block(TabAcct);
    TabAcct->setCurrentIndex(style == 0 ? 0 : 1);
  }
  {
    const QSignalBlocker block(TabChart);
    TabChart->setCurrentIndex(m_monthMode);
  }
  // The tab bars are separate widgets in the column, so they do not vanish with their panels.
  // isHidden tells the panel's own state, even while the window around it is not on screen yet.
  TabChart->setVisible(!PnlChart->isHidden());
  TabProperty->setVisible(!mpProperty->isHidden());
  const int view = ini ? ini->ReadInteger(IniSection, QStringLiteral("AcctGroupWay"), 2) : 2;
  // 3 is the view by account group and 2 the view by assets and debts; a stored value other than 3
  // counts as 2.
  m_acctView = view == 3 ? 3 : 2;
  // The spelling of this key must match the one in SavePanelSettings, or the saved choice is no
  // longer found.
  m_expand = ini && ini->ReadBool(IniSection, QStringLiteral("DefalutIsExpand"), false);
}

void TFinanceCenterFm::SavePanelSettings()
{
  if (TKVIniFile *ini = Ini()) {
    ini->WriteInteger(IniSection, QStringLiteral("MonthReport"), m_monthMode);
    ini->WriteInteger(IniSection, QStringLiteral("AcctDispStyle"), TabAcct->currentIndex());
    ini->WriteInteger(IniSection, QStringLiteral("AcctGroupWay"), m_acctView);
    ini->WriteBool(IniSection, QStringLiteral("DefalutIsExpand"), m_expand);
  }
  TCenterFm::SavePanelSettings();
}

void TFinanceCenterFm::FillMoreMenu()
{
  TCenterFm::FillMoreMenu();
  // The base call above must come first: the page is attached to whichever action is last in the
  // help menu after it. An empty menu is left alone.
  if (QAction *more = PopupHelp->actions().isEmpty() ? nullptr : PopupHelp->actions().last())
    more->setData(QStringLiteral("web\\k03.htm"));
}

int TFinanceCenterFm::AcctStyle() const { return TabAcct->currentIndex(); }
// Goes through the tab, whose change signal refills and rearranges the account area. Setting the
// style already shown emits no signal and so refreshes nothing.
void TFinanceCenterFm::SetAcctStyle(int style) { TabAcct->setCurrentIndex(style == 0 ? 0 : 1); }

void TFinanceCenterFm::SwitchViewMode()
{
  m_acctView = m_acctView == 2 ? 3 : 2;
  // Fill before arranging: ArrangePanels takes the tree heights from the rows they hold.
  RefreshAccountTree();
  ArrangePanels();
  ShowTreeMode();
}

void TFinanceCenterFm::RefreshCenterData()
{
  // Decided on all accounts, hidden ones included: a book whose accounts are all hidden still
  // counts as having some. The tab bars then follow their panels.
  ShowDataPanels(!AllAccounts().isEmpty(), {ERemind, EProperty, EChart});
  TabChart->setVisible(!PnlChart->isHidden());
  TabProperty->setVisible(!mpProperty->isHidden());
}

QList<TCenterAcct> TFinanceCenterFm::AllAccounts() const
{
  // During RefreshData this answers the shared reading; at other times, such as after a click on a
  // tab, it reads afresh.
  return m_refreshAccts ? *m_refreshAccts : ReadAccounts(true);
}

QList<TCenterAcct> TFinanceCenterFm::VisibleAccounts() const
{
  QList<TCenterAcct> out = AllAccounts();
  // Filters a copy, so the shared reading keeps its hidden accounts for the property totals. Those
  // totals can thus differ from the sums in the trees.
  out.removeIf([](const TCenterAcct &a) { return a.Hidden; });
  return out;
}

void TFinanceCenterFm::RefreshData()
{
  // The panels of one refresh share one reading of the accounts and their balances.
  if (AcctObjBalance())
    m_refreshAccts = ReadAccounts(true);
  // Drops the shared reading on every way out, the early return and exceptions included, so later
  // calls cannot show old balances.
  struct TForget {
    std::optional<QList<TCenterAcct>> &accts;
    ~TForget() { accts.reset(); }
  } forget{m_refreshAccts};
  // Comes after the reading is stored, so that overrides which ask for the accounts during the
  // base refresh can use it.
  TCenterFm::RefreshData();
  if (!AcctObjBalance())
    return;
  Guarded([this] {
    RefreshAccountArea(TabAcct->currentIndex());
    RefreshPropertyPanel();
    // Panels that are hidden are skipped here; their shown handlers in BuildMenus fill them when
    // they come back.
    if (!mpRemind->isHidden() && m_remindList)
      m_remindList->RefreshData();
    if (!PnlChart->isHidden())
      RefreshMonthPanel();
  });
  // Heights and visibility come last, once the rows and the page have their new content.
  ArrangePanels();
  ShowTreeMode();
}

void TFinanceCenterFm::ApplyTheme(int kind)
{
  TCenterFm::ApplyTheme(kind);
  if (m_remindList)
    m_remindList->ApplyTheme(kind);
  const TChildFormTheme &t = Themes::Scheme().ChildForm;
  const QString sheet = QStringLiteral("QTabBar::tab:selected { background: %1; } QTabBar::tab { background: %2; padding: 3px 12px; }")
                            .arg(Themes::ToQColor(t.TabSelectedColor).name(), Themes::ToQColor(t.TabUnSelectedColor).name());
  // The tab bars stand outside the panels, so they get their colours here.
  for (QTabBar *tab : {TabAcct, TabProperty, TabChart})
    tab->setStyleSheet(sheet);
}

void TFinanceCenterFm::RefreshAccountArea(int style)
{
  if (style == 1)
    BuildHomeList(VisibleAccounts());
  else
    RefreshAccountTree();
}

void TFinanceCenterFm::RefreshAccountTree()
{
  const QList<TCenterAcct> accts = VisibleAccounts();
  if (m_acctView == 3)
    FillGroupTree(accts);
  else
    FillAssetDebtTrees(accts);
}

// Rebuilds both trees in passes: find the categories in use, create their rows, add the accounts
// while summing, move group members under their group, then write the sums. Sums use the converted
// amounts, as the accounts may be in different currencies.
void TFinanceCenterFm::FillAssetDebtTrees(const QList<TCenterAcct> &accts)
{
  AssetTree->clear();
  DebtTree->clear();
  const QMap<int, TAcctGroupOf> groups = AccountGroups();
  // A row per category in use (kinds of the book's accounts).
  QList<bool> used(6, false);
  bool loans = false;
  for (const TCenterAcct &a : accts) {
    // Counts accounts of either sign, so a category whose accounts are all overdrawn still gets a
    // row in the asset tree, without children.
    if (const int row = AssetRow(a.Kind); row >= 0)
      used[row] = true;
    loans = loans || a.Kind == 6;
  }
  // Flag 7 is not recomputed here, so the second debt row does not depend on the accounts found.
  for (int row = 0; row < 6; ++row)
    m_assetRows[row] = used[row];
  m_assetRows[6] = loans;
  // Stays null for a category that is not shown; the code below tests for that before it adds
  // accounts or writes sums.
  QTreeWidgetItem *rows[6] = {};
  Money rowSum[6];
  for (int row = 0; row < 6; ++row)
    if (m_assetRows[row]) {
      rows[row] = new QTreeWidgetItem(AssetTree);
      rows[row]->setText(1, u' ' + AssetRowName(row));
      // AssetTreeClicked reads this index back to learn which category was clicked.
      rows[row]->setData(4, Qt::DisplayRole, row);
    }
  QTreeWidgetItem *debtRows[2] = {};
  Money debtSum[2];
  for (int row = 0; row < 2; ++row)
    if (m_assetRows[6 + row]) {
      debtRows[row] = new QTreeWidgetItem(DebtTree);
      debtRows[row]->setText(1, u' ' + DebtRowName(row));
      debtRows[row]->setData(4, Qt::DisplayRole, row);
    }
  // Bank accounts of a group go under the group's row.
  QMap<int, QTreeWidgetItem *> groupRows;
  QMap<int, Money> groupSums;
  Money assets, debts;
  for (const TCenterAcct &a : accts) {
    // The sign of the balance picks the tree, not the kind alone: an account at 0 or 500 is listed
    // under assets, the same account at -500 under debts. An account whose kind has no row on its
    // side is left out of the sums too.
    if (a.Bala >= Money()) {
      const int row = AssetRow(a.Kind);
      if (row < 0 || !rows[row])
        continue;
      assets += a.Converted;
      rowSum[row] += a.Converted;
      if (row == 1 && groups.contains(a.ID)) {
        const TAcctGroupOf g = groups.value(a.ID);
        // A reference into the map: a new group starts as a null pointer, and the row created
        // below is stored through it.
        QTreeWidgetItem *&groupRow = groupRows[g.GroupID];
        if (!groupRow) {
          groupRow = AmountRow(rows[row], g.GroupID, QStringLiteral("  ") + g.GroupName, QString(), Money(), 0);
          groupRow->setData(0, Qt::DisplayRole, g.GroupID);
        }
        groupSums[g.GroupID] += a.Converted;
        // The member becomes a sibling of the group row, not its child. The deeper indent shows
        // the membership and lets the pass below find it.
        AcctRow(rows[row], a, QStringLiteral("      "));
        continue;
      }
      AcctRow(rows[row], a, QStringLiteral("  "));
    } else {
      const int row = DebtRow(a.Kind);
      if (row < 0 || !debtRows[row])
        continue;
      debts += a.Converted;
      debtSum[row] += a.Converted;
      AcctRow(debtRows[row], a, QStringLiteral("  "));
    }
  }
  // Members follow their group's row.
  for (auto it = groupRows.begin(); it != groupRows.end(); ++it) {
    QTreeWidgetItem *groupRow = it.value();
    QTreeWidgetItem *parent = groupRow->parent();
    SetRowFigure(groupRow, groupSums.value(it.key()));
    QList<QTreeWidgetItem *> members;
    for (int i = 0; i < parent->childCount(); ++i) {
      QTreeWidgetItem *child = parent->child(i);
      if (child != groupRow && child->text(1).startsWith(QStringLiteral("      "))
          && groups.value(child->data(0, Qt::DisplayRole).toInt()).GroupID == it.key())
        members << child;
    }
    // Items must leave their parent first, as insertChildren passes over those that still have
    // one. The insert position is looked up after the removal: from G1, a, G2, b with both
    // accounts in G1, removal leaves G1, G2, and inserting at 1 gives G1, a, b, G2.
    for (QTreeWidgetItem *m : members)
      parent->removeChild(m);
    parent->insertChildren(parent->indexOfChild(groupRow) + 1, members);
  }
  for (int row = 0; row < 6; ++row)
    if (rows[row])
      SetRowFigure(rows[row], rowSum[row]);
  for (int row = 0; row < 2; ++row)
    if (debtRows[row])
      SetRowFigure(debtRows[row], debtSum[row]);
  const QString base = BookBaseCurrencyName();
  LblAsset->setText(QStringLiteral("按%1合计：").arg(base));
  LblDebt->setText(QStringLiteral("按%1合计：").arg(base));
  SetTotalLabel(LblAssetTotal, assets);
  SetTotalLabel(LblDebtTotal, debts);
  RzLabelAll->setText(QStringLiteral("按%1合计：").arg(base));
  // Debts are sums of negative balances, so adding them gives the net: assets of 1000 and debts of
  // -300 show 700.
  SetTotalLabel(RzLabelAllSum, assets + debts);
  ShowMissingNote(accts);
  // The accounts show at once, not only their categories.
  AssetTree->expandAll();
  DebtTree->expandAll();
}

// Accounts that belong to no group get no row and are not in the total, so it can differ from the
// total of the asset view.
void TFinanceCenterFm::FillGroupTree(const QList<TCenterAcct> &accts)
{
  TreeAcct->clear();
  const QMap<int, TAcctGroupOf> groups = AccountGroups();
  QMap<int, QTreeWidgetItem *> rows;
  QMap<int, Money> sums;
  Money total;
  for (const TCenterAcct &a : accts) {
    if (!groups.contains(a.ID))
      continue;
    const TAcctGroupOf g = groups.value(a.ID);
    // The reference stores a newly made row in the map, so the next account of the group finds it.
    QTreeWidgetItem *&row = rows[g.GroupID];
    if (!row) {
      row = new QTreeWidgetItem(TreeAcct);
      row->setData(0, Qt::DisplayRole, g.GroupID);
      row->setText(1, u' ' + g.GroupName);
      row->setData(4, Qt::DisplayRole, 0);
    }
    AcctRow(row, a, QStringLiteral("  "));
    sums[g.GroupID] += a.Converted;
    total += a.Converted;
  }
  for (auto it = rows.begin(); it != rows.end(); ++it)
    SetRowFigure(it.value(), sums.value(it.key()));
  RzLabelAll->setText(QStringLiteral("按%1合计：").arg(BookBaseCurrencyName()));
  SetTotalLabel(RzLabelAllSum, total);
  ShowMissingNote(accts);
  TreeAcct->expandAll();
}

void TFinanceCenterFm::ShowMissingNote(const QList<TCenterAcct> &accts)
{
  const QString note = MissingValueNote(accts);
  // The note about missing values takes the place of the formula, in red; once there is nothing to
  // note, the formula and the plain style return.
  LblAssetDebt->setText(note.isEmpty() ? QStringLiteral("净资产=总资产-负债") : note);
  LblAssetDebt->setStyleSheet(note.isEmpty() ? QString() : QStringLiteral("color: red;"));
}

// Fills the template with the accounts, greys dead links, sets the colour, saves the result and
// shows it. The helper that fills it has the same name as this method, so its namespace must be
// spelled out or the method would be found instead.
void TFinanceCenterFm::BuildHomeList(const QList<TCenterAcct> &accts)
{
  QFile file(HomeListTemplate());
  if (!file.open(QIODevice::ReadOnly))
    return;  // the page keeps what it shows
  // A link that cannot do anything now (its window or wizard not registered) shows as grey text.
  m_homeList = LinkCmd::GreyUnavailableLinks(
      FinanceSummary::BuildHomeList(QString::fromUtf8(file.readAll()), accts, BookBaseCurrencyName()));
  // The section rows in the theme's panel colour.
  m_homeList.replace(QStringLiteral("$PanelColor"), Themes::CssColor(Themes::Scheme().ChildForm.PanelColor));
  // The page is also kept as a file beside the other generated navigation pages.
  Paths::WriteWholeFile(HomeListPage(), m_homeList);
  // Hands over the template's folder with the text, not the folder of the saved copy.
  Web->ShowHtml(m_homeList, QFileInfo(file.fileName()).absolutePath());
  FitWeb();
}

void TFinanceCenterFm::FitWeb()
{
  // The width must be set first, because the text wraps to it and the height follows. A viewport
  // of 300 is laid out at 478, one of 800 at 800. The page has no scroll bars, so the widget takes
  // the full height plus 8.
  Web->document()->setTextWidth(qMax(Web->viewport()->width(), 478));
  Web->setFixedHeight(int(Web->document()->size().height()) + 8);
}

void TFinanceCenterFm::RefreshPropertyPanel()
{
  if (mpProperty->isHidden())
    return;
  // Includes hidden accounts, unlike the trees.
  const QList<TCenterAcct> accts = AllAccounts();
  const TPropertyTotals t = PropertyTotals(accts);
  mpProperty->SetTitle(QStringLiteral("资产与负债 - %1 按%2折算")
                           .arg(DateTimeToCnStr(Clock::Today()), BookBaseCurrencyName()));
  SetFigureRow(dxTreeList, 0, QStringLiteral("资产："), QStringLiteral("所有资金、投资资产、重大资产、家居物品估值、保险现金价值。"),
               t.Assets);
  SetFigureRow(dxTreeList, 1, QStringLiteral("债权："), QStringLiteral("借贷账户中你出借给别人的本金余款总额。"), t.Claims);
  SetFigureRow(dxTreeList, 2, QStringLiteral("债务："),
               QStringLiteral("借贷账户中向外部借入的本金余款总额、信用卡欠款，以及余额为负的资金账户。"), t.Debts);
  SetFigureRow(dxTreeList, 3, QStringLiteral("净资产"), MissingValueNote(accts), t.Net());
  // Redraws the pie for the side chosen before, so a refresh keeps the user's choice.
  SetPropertyPie(m_pieSide);
}

void TFinanceCenterFm::SetPropertyPie(int side)
{
  // A side outside 0 to 2 becomes 0, for example 3 or -1.
  m_pieSide = side < 0 || side > 2 ? 0 : side;
  {
    // The tab's signal calls this method, so it is blocked to avoid a second run for the same
    // choice.
    const QSignalBlocker block(TabProperty);
    TabProperty->setCurrentIndex(m_pieSide);
  }
  // The choice is already stored, so the next refresh with balances at hand draws the right side.
  if (!AcctObjBalance())
    return;
  TChartData data;
  FillCompositionPie(data, m_pieSide, m_pieSide == 0);
  ChartProperty->Show(data, TCenterChart::Pie);
}

void TFinanceCenterFm::SetMonthMode(int mode)
{
  m_monthMode = mode < 0 || mode > 2 ? 0 : mode;
  {
    const QSignalBlocker block(TabChart);
    TabChart->setCurrentIndex(m_monthMode);
  }
  // Choosing a mode brings a hidden chart back, since otherwise the click would show no effect.
  if (RzPanelChart->isHidden()) {
    RzPanelChart->show();
    ArrangePanels();
  }
  RefreshMonthPanel();
}

void TFinanceCenterFm::RefreshMonthPanel()
{
  if (!AcctObjBalance())
    return;
  const TMonthIncExpChart month = FillMonthIncExpChart(m_monthMode);
  // One chart is visible at a time, and only that one receives the new data.
  Chart1->setVisible(m_monthMode == 0);
  Chart2->setVisible(m_monthMode != 0);
  (m_monthMode == 0 ? Chart1 : Chart2)->Show(month.Chart, m_monthMode == 0 ? TCenterChart::Bars : TCenterChart::Pie);
  // The balance is subtracted as Money, not as floating point: an income of 5000 and an expense of
  // 6200 give -1200, which SetFigureRow paints red.
  const Money income = Money::FromDouble(month.Income), expense = Money::FromDouble(month.Expense);
  SetFigureRow(dxTreeList2, 0, QStringLiteral("本月收入"), QString(), income);
  SetFigureRow(dxTreeList2, 1, QStringLiteral("本月支出"), QString(), expense);
  SetFigureRow(dxTreeList2, 2, QStringLiteral("本月收支结余"), QString(), income - expense);
}

// Switches between the trees inside the account panel; ArrangePanels decides whether that panel or
// the web page is shown.
void TFinanceCenterFm::ShowTreeMode()
{
  const bool groups = m_acctView == 3;
  PnlAcctByAsset->setVisible(!groups);
  LblAssetDebt->setVisible(!groups);
  TreeAcct->setVisible(groups);
}

// Gives each tree the height of its rows, so the page scrolls as a whole and not tree by tree.
// Call it after whatever changes the rows, the style tab or the view.
void TFinanceCenterFm::ArrangePanels()
{
  const bool html = TabAcct->currentIndex() == 1;
  Web->setVisible(html);
  mpAccounts->setVisible(!html);
  if (!html) {
    if (m_acctView == 3)
      TreeAcct->setFixedHeight(TreeRowsHeight(TreeAcct));
    AssetTree->setFixedHeight(TreeRowsHeight(AssetTree));
    DebtTree->setFixedHeight(TreeRowsHeight(DebtTree));
  } else {
    FitWeb();
  }
}

void TFinanceCenterFm::AssetTreeClicked(QTreeWidgetItem *item, bool debt)
{
  if (!item)
    return;
  // Accounts, group rows and categories with children take the base's route. Only a top-level row
  // without children goes on to create an account.
  if (item->childCount() > 0 || item->parent()) {
    TreeClicked(item);
    return;
  }
  // An empty category row: a new account of the category.
  const int row = item->data(4, Qt::DisplayRole).toInt();
  TCommandServices &s = CommandServices();
  if (debt) {
    // The service may not be set, and the click then does nothing. The first debt row asks for
    // type 6, the other for type 3.
    if (s.NewAccountOfType)
      s.NewAccountOfType(row == 0 ? 6 : 3, 1, true);
    return;
  }
  // Each category has a value in just one table, and 0 means the other applies: row 0 asks for
  // type 1, row 2 for kind 3, row 5 for type 13.
  static const int typeOf[6] = {1, 0, 0, 0, 6, 13};
  static const int kindOf[6] = {0, 2, 3, 4, 0, 0};
  // Guards the table lookups against an index outside 0 to 5.
  if (row < 0 || row > 5)
    return;
  if (typeOf[row] && s.NewAccountOfType)
    s.NewAccountOfType(typeOf[row], 1, true);
  else if (kindOf[row] && s.NewAccountOfKind)
    s.NewAccountOfKind(kindOf[row], true);
}

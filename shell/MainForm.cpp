#include "MainForm.h"

#include "AboutForm.h"
#include "Book.h"
#include "ChildFormTheme.h"
#include "ThemeManager.h"
#include "Themes.h"
#include "BookPassword.h"
#include "KvMessages.h"
#include "ProgressForm.h"
#include "NavPane.h"
#include "ErrProcess.h"
#include "Help.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "sdUtils.h"
#include "StatusStrip.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace {

constexpr int kToolBarHeight = 52;

bool SamePath(const QString &a, const QString &b)
{
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// The recent book's text: only the file name when it lies in the data folder.
QString RecentCaption(const QString &path)
{
  const QFileInfo info(path);
  const TSettings *s = Settings();
  const QString dataDir = s ? s->DataDir() : TBook::DataDir();
  const QString text = SamePath(info.absolutePath(), dataDir) ? info.fileName() : path;
  return QDir::toNativeSeparators(ShortenPath(text, 50));
}

TExitAnswer AskExitByPrompter(bool canBackUp)
{
  if (!canBackUp)
    return Prompt::Ask({QStringLiteral("确实要退出吗？"), DefaultCaption(), MB::OKCANCEL | MB::ICONQUESTION}) == ID::OK
               ? TExitAnswer::Exit
               : TExitAnswer::Cancel;
  switch (Prompt::Ask({QStringLiteral("退出前备份账簿吗？\n是：备份后退出\n否：直接退出\n取消：不退出"), DefaultCaption(),
                       MB::YESNOCANCEL | MB::ICONQUESTION})) {
  case ID::YES:
    return TExitAnswer::BackupAndExit;
  case ID::NO:
    return TExitAnswer::Exit;
  default:
    return TExitAnswer::Cancel;
  }
}

} // namespace

TMainForm::TMainForm(TBook &book, TMainFormHooks hooks, QWidget *parent)
    : QMainWindow(parent), m_book(book), m_hooks(std::move(hooks))
{
  setObjectName(QStringLiteral("TKorvane4"));
  if (!m_hooks.FirstSetup)
    m_hooks.FirstSetup = [] { return 0; };
  if (!m_hooks.AskExit)
    m_hooks.AskExit = AskExitByPrompter;
  BuildPanels();
  BuildBookMenu();
  BuildNoBookMenu();
  BuildToolBar();
  // The controller reports its history to the tool bar at once.
  m_ctrl = std::make_unique<TMainCtrl>(this, m_navPane->ViewBar(), m_clientPanel, this);
  m_ctrl->Book = &m_book;
  m_navPane->Ctrl = m_ctrl.get();
  m_help = std::make_unique<THelpCtr>(THelpCtr::DefaultHelpDir(), QString::fromLatin1(metaObject()->className()));
  m_ctrl->Help = [this](const QString &topic) {
    if (topic.isEmpty())
      m_help->ShowHelp();
    else
      m_help->ShowHelpTopic(topic);
  };
  m_shellBook = std::make_unique<TShellBook>(m_book);
  ConnectShellBook();
  // Colours, menus and the open child windows follow the current theme.
  Themes::FollowTheme(this, [this] {
    Themes::ApplyMainWindowTheme(this);
    ReapplyChildThemes(m_ctrl->ClassRegistry);
  });
  ShowBusyPanel(QString());
  LoadWindowState();
  m_sdTimer.setSingleShot(true);
  m_sdTimer.setInterval(StartDelayMs);
  connect(&m_sdTimer, &QTimer::timeout, this, &TMainForm::StartUpTimerFired);
}

TMainForm::~TMainForm()
{
  m_sdTimer.stop();
  SaveWindowState();
  // The controller closes a book still open and frees the windows.
  try {
    if (m_book.IsOpen())
      m_shellBook->CloseBook();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, m_book.FileName);
  }
  m_ctrl.reset();
}

// ---- the panels ----

void TMainForm::BuildPanels()
{
  m_stack = new QStackedWidget(this);
  auto *noBook = new QWidget(m_stack);
  auto *noBookLayout = new QVBoxLayout(noBook);
  m_openClose = new QLabel(noBook);
  m_openClose->setObjectName(QStringLiteral("pnlOpenClose"));
  m_openClose->setAlignment(Qt::AlignCenter);
  noBookLayout->addWidget(m_openClose);
  m_stack->addWidget(noBook);

  m_rzPanel = new QWidget(m_stack);
  m_rzPanel->setObjectName(QStringLiteral("RzPanel"));
  auto *main = new QVBoxLayout(m_rzPanel);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  m_toolBar = new QToolBar(m_rzPanel);
  m_toolBar->setObjectName(QStringLiteral("RzToolbar"));
  m_toolBar->setFixedHeight(kToolBarHeight);
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  m_toolBar->setMovable(false);
  main->addWidget(m_toolBar);
  // The navigation pane beside the client panel.
  auto *body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  m_navPane = new TNavPane(m_rzPanel);
  body->addWidget(m_navPane);
  if (!m_hooks.RebuildAcctNav)
    m_hooks.RebuildAcctNav = [this] { m_navPane->AcctNavChanged(); };
  m_clientPanel = new QWidget(m_rzPanel);
  m_clientPanel->setObjectName(QStringLiteral("ClientPanel"));
  body->addWidget(m_clientPanel, 1);
  main->addLayout(body, 1);
  main->addWidget(BuildStatusStrip());
  m_stack->addWidget(m_rzPanel);
  setCentralWidget(m_stack);
}

// The status strip and the idle reminder check; the check reaches the controller only
// once it exists.
TStatusStrip *TMainForm::BuildStatusStrip()
{
  TStatusStripHooks h;
  h.BookOpen = [this] { return m_book.IsOpen() && Valid(); };
  h.CurrentClass = [this] { return m_ctrl && m_ctrl->Current ? m_ctrl->Current->ClassName : QString(); };
  h.ShowChild = [this](const QString &className) {
    if (m_ctrl)
      m_ctrl->ShowChild(className, 0, false, 0);
  };
  h.PlayEventSound = [this](int event) {
    if (m_hooks.PlayEventSound)
      m_hooks.PlayEventSound(event);
  };
  h.Idle = [this] {
    if (m_stack->currentIndex() == 1)
      m_openClose->hide();
  };
  m_statusStrip = new TStatusStrip(std::move(h), m_rzPanel);
  return m_statusStrip;
}

QMenu *TMainForm::AddMenu(QList<QMenu *> &bar, const QString &caption)
{
  auto *menu = new QMenu(caption, this);
  bar << menu;
  return menu;
}

// An item whose command is not built yet stays disabled until its command is given.
QAction *TMainForm::AddItem(QMenu *menu, const QString &name, const QString &caption)
{
  QAction *a = menu->addAction(caption);
  if (!name.isEmpty()) {
    a->setObjectName(name);
    m_actions.insert(name, a);
  }
  a->setEnabled(false);
  return a;
}

QAction *TMainForm::AddOpenItem(QMenu *menu, const QString &name, const QString &caption, const QString &className,
                                int objectID, int page)
{
  QAction *a = AddItem(menu, name, caption);
  m_openClasses.insert(a, className);
  connect(a, &QAction::triggered, this, [this, className, objectID, page] {
    m_ctrl->ShowChild(className, objectID, false, page);
  });
  return a;
}

void TMainForm::AddRecentItems(QMenu *menu, const QString &prefix)
{
  for (int n = 1; n <= MaxRecentBooks; ++n) {
    QAction *a = AddItem(menu, prefix + QString::number(n), QString());
    a->setVisible(false);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, a] { OpenBook(a->toolTip()); });
  }
  connect(menu, &QMenu::aboutToShow, this, &TMainForm::EnableRecentItems);
}

void TMainForm::AddHelpItems(QMenu *menu, const QString &offlineCaption)
{
  QAction *help = menu->addAction(QStringLiteral("帮助目录(&H)"));
  connect(help, &QAction::triggered, this, [this] {
    m_ctrl->ShowHelp(m_ctrl->Current ? m_ctrl->Current->metaObject()->className() : QString());
  });
  AddItem(menu, QString(), QStringLiteral("用户调查(&Q)"));
  AddItem(menu, QString(), QStringLiteral("意见反馈(&F)"));
  menu->addSeparator();
  AddItem(menu, QString(), QStringLiteral("在线升级(&U)"));
  AddItem(menu, QString(), offlineCaption);
  AddItem(menu, QString(), QStringLiteral("联网更新插件(&P)"));
  menu->addSeparator();
  connect(AddItem(menu, QString(), QStringLiteral("关于(&A)")), &QAction::triggered, this,
          [this] { ShowAbout(this); });
}

void TMainForm::BuildBookMenu()
{
  QMenu *file = AddMenu(m_bookMenu, QStringLiteral("账簿文件(&B)"));
  QAction *open = AddItem(file, QStringLiteral("mmiOpenBook"), QStringLiteral("新建/打开账簿(&O)"));
  connect(open, &QAction::triggered, this, [this] { if (m_hooks.OpenBookDialog) m_hooks.OpenBookDialog(); });
  file->addSeparator();
  for (const char *caption : {"账薄整理(&C)", "账薄结算(&S)", "账薄备份(&B)", "账薄恢复(&R)", "设置账薄密码(&P)"})
    AddItem(file, QString(), QString::fromUtf8(caption));
  file->addSeparator();
  AddItem(file, QString(), QStringLiteral("数据导入(&I)"));
  AddItem(file, QString(), QStringLiteral("数据导出(&E)"));
  file->addSeparator();
  AddRecentItems(file, QStringLiteral("mmiBookMRU"));
  file->addSeparator();
  QAction *quit = file->addAction(QStringLiteral("退出(&X)"));
  quit->setObjectName(QStringLiteral("mmiExit"));
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu *trans = AddMenu(m_bookMenu, QStringLiteral("记账(&T)"));
  AddOpenItem(trans, QString(), QStringLiteral("收支流水账(&Q)"), QStringLiteral("TWasteBookFm"));
  trans->addSeparator();
  for (const char *kind : {"现金", "银行存款", "投资", "重大资产", "家居物品", "借款与贷款", "保险"}) {
    QMenu *sub = trans->addMenu(QString::fromUtf8(kind));
    if (QString::fromUtf8(kind) == u"银行存款")
      AddOpenItem(sub, QString(), QStringLiteral("定期存单"), QStringLiteral("TSavingAccountListFm"));
    AddItem(sub, QString(), QStringLiteral("新建账户(&N)"));
  }
  trans->addSeparator();
  AddOpenItem(trans, QString(), QStringLiteral("财务首页"), QStringLiteral("TFinanceCenterFm"));
  AddOpenItem(trans, QStringLiteral("mmiInvestingCenter"), QStringLiteral("投资中心"),
              QStringLiteral("TInvestingCenterFm"));
  AddOpenItem(trans, QString(), QStringLiteral("理财筹划"), QStringLiteral("TPlanningCenterFm"));
  AddOpenItem(trans, QString(), QStringLiteral("统计分析"), QStringLiteral("TReportsCenterFm"));
  AddOpenItem(trans, QString(), QStringLiteral("联网数据"), QStringLiteral("TOnlineCenterFm"));

  QMenu *data = AddMenu(m_bookMenu, QStringLiteral("资料与设置(&D)"));
  AddOpenItem(data, QString(), QStringLiteral("账户列表(&A)"), QStringLiteral("TAccountManagerFm"));
  AddOpenItem(data, QString(), QStringLiteral("收支项目(&T)"), QStringLiteral("TCategoryListFm"));
  AddItem(data, QString(), QStringLiteral("备选收支说明(&B)"));
  data->addSeparator();
  AddOpenItem(data, QString(), QStringLiteral("证券代码(&C)"), QStringLiteral("TSecurityCodeFm"));
  AddOpenItem(data, QString(), QStringLiteral("证券市价(&P)"), QStringLiteral("TSecurityPriceFm"));
  AddItem(data, QString(), QStringLiteral("证券交易费率(&F)"));
  AddOpenItem(data, QString(), QStringLiteral("货币与汇率(&U)"), QStringLiteral("TCurrListFm"));
  AddItem(data, QString(), QStringLiteral("存款利率(&R)"));
  AddItem(data, QString(), QStringLiteral("获取相关利率/汇率/费率(&G)"));
  data->addSeparator();
  AddOpenItem(data, QString(), QStringLiteral("人员与机构(&S)"), QStringLiteral("TPersonListFm"));
  AddOpenItem(data, QString(), QStringLiteral("家居物品现价(&E)"), QStringLiteral("TPracListFm"));
  data->addSeparator();
  connect(AddItem(data, QString(), QStringLiteral("主题管理器")), &QAction::triggered, this,
          [this] { ShowThemeManager(this); });
  AddItem(data, QString(), QStringLiteral("系统设置(&T)"));

  QMenu *plan = AddMenu(m_bookMenu, QStringLiteral("计划(&P)"));
  AddOpenItem(plan, QString(), QStringLiteral("收支预算(&B)"), QStringLiteral("TBudGetFm"));
  AddOpenItem(plan, QString(), QStringLiteral("财务计划(&F)"), QStringLiteral("TPlanListFm"));
  AddOpenItem(plan, QString(), QStringLiteral("财务日历(&L)"), QStringLiteral("TFinancialCalendarFm"));
  AddOpenItem(plan, QString(), QStringLiteral("财务提醒(&R)"), QStringLiteral("TRecentRemindsFm"));
  AddItem(plan, QString(), QStringLiteral("理财目标(&G)"));

  struct TReportItem {
    const char *caption;
    const char *className;
  };
  const auto addReports = [this](QMenu *menu, std::initializer_list<TReportItem> items) {
    for (const TReportItem &r : items)
      AddOpenItem(menu, QString(), QString::fromUtf8(r.caption), QString::fromUtf8(r.className));
  };
  QMenu *reports = AddMenu(m_bookMenu, QStringLiteral("报表(&R)"));
  addReports(reports->addMenu(QStringLiteral("收入支出")),
             {{"年度收支统计表", "TRptYearIncExpFm"}, {"日常收支表", "TRptIncExpFm"},
              {"资金流量表", "TRptAcctCapitalDetailFm"}, {"预算收支对比表", "TRptBudgetFm"},
              {"两段时间收支对比报表和图", "TRptCompareIncExpFm"}, {"月平均收支报表图", "TRptMonthIncExpfm"}});
  addReports(reports->addMenu(QStringLiteral("证券投资")),
             {{"股票投资一览表", "TRptBondInvestFM"}, {"股票交易明细表", "TRptBondInvestDetailFm"},
              {"股票持仓及盈亏表", "TRptHoldSecuInvestFM"}, {"市值大势分析图", "TRptStockTrendFM"},
              {"成本与市值比较图", "TRptSecuritcontrastfm"}, {"开放式基金一览表", "TRptOpenFundFM"},
              {"开放式基金交易明细表", "TRptOpenFundDetailFm"}, {"国债投资一览表", "TRPTNMarketBondFM"},
              {"国债交易明细表", "TRPTNMarketBondDetailFm"}});
  addReports(reports->addMenu(QStringLiteral("外汇交易")),
             {{"外汇交易一览表", "TRptExchangeFm"}, {"外汇交易明细表", "TRptExchangeDetailFm"}});
  addReports(reports->addMenu(QStringLiteral("资产与债务")),
             {{"资产与负债表", "TRptTotalAssetFm"}, {"可用资金表", "TRptFundUseFM"},
              {"债务债权表", "TRptDebtRightsFm"}, {"重大资产统计表", "TRptBignessAssetFm"},
              {"家居物品清单表", "TRptCheckPracFm"}});
  reports->addSeparator();
  addReports(reports, {{"投资组合图", "TRptinvestChartFM"}, {"月收支走势图", "TRptIncExpTideFm"},
                       {"月资产变化走势图", "TRptAssetTideFm"}});

  QMenu *tools = AddMenu(m_bookMenu, QStringLiteral("理财百宝箱(&A)"));
  AddItem(tools, QString(), QStringLiteral("计算器(&C)"));
  QMenu *calc = tools->addMenu(QStringLiteral("金融计算器"));
  for (const char *caption : {"个人所得税计算器(&T)", "整存整取计算器(&Z)", "零存整取计算器(&L)", "贷款计算器(&P)",
                              "证券目标收益和价格计算器(&J)"})
    AddItem(calc, QString(), QString::fromUtf8(caption));
  tools->addSeparator();
  AddOpenItem(tools, QString(), QStringLiteral("理财宝典(&B)"), QStringLiteral("TNavigateFm"), 0, 1);
  AddOpenItem(tools, QString(), QStringLiteral("软件知识库(&K)"), QStringLiteral("TKnowLedgeBaseFm"));
  AddOpenItem(tools, QString(), QStringLiteral("快乐理财游"), QStringLiteral("TNavigateFm"), 5, 0);

  AddHelpItems(AddMenu(m_bookMenu, QStringLiteral("帮助(&H)")), QStringLiteral("离线升级(&L)"));
}

void TMainForm::BuildNoBookMenu()
{
  QMenu *file = AddMenu(m_noBookMenu, QStringLiteral("账簿设置(&B)"));
  QAction *open = AddItem(file, QStringLiteral("mmiDisableOpenBook"), QStringLiteral("新建/打开账簿(&O)"));
  connect(open, &QAction::triggered, this, [this] { if (m_hooks.OpenBookDialog) m_hooks.OpenBookDialog(); });
  AddItem(file, QString(), QStringLiteral("系统设置(&T)"));
  file->addSeparator();
  AddRecentItems(file, QStringLiteral("mmiDisableBookMRU"));
  file->addSeparator();
  QAction *quit = file->addAction(QStringLiteral("退出(&X)"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  AddHelpItems(AddMenu(m_noBookMenu, QStringLiteral("帮助(&H)")), QStringLiteral("离线升级(O)"));
  const bool dialog = bool(m_hooks.OpenBookDialog);
  m_actions.value(QStringLiteral("mmiOpenBook"))->setEnabled(dialog);
  open->setEnabled(dialog);
}

void TMainForm::BuildToolBar()
{
  struct TButton {
    const char *name, *caption, *hint;
    bool shown;
    const char *className;  // the class it opens, or none
    int objectID;
  };
  static const TButton buttons[] = {
      {"RzTBBack", "后退", "后退", true, nullptr, 0},
      {"RzTBForward", "前进", "前进", true, nullptr, 0},
      {"RzTbFinance", "财务首页", "", true, "TFinanceCenterFm", 0},
      {"RzTbPlanCenter", "理财筹划", "", true, "TPlanningCenterFm", 0},
      {"RzTBOnline", "联网数据", "切换到联网数据中心", true, "TOnlineCenterFm", 0},
      {"RzToolButton2", "统计分析", "各类分析统计报表", true, "TReportsCenterFm", 0},
      {"RzToolButton1", "快乐理财游", "打开功能导航地图", true, "TNavigateFm", 5},
      {"RzTBPrint", "打印", "打印当前页面", true, nullptr, 0},
      {"RzTBCustomize", "自定义", "自定义工具栏", true, nullptr, 0},
      {"RzTBLSZ", "流水账", "收支流水账", false, "TWasteBookFm", 0},
      {"RzTBAccountList", "账户列表", "进入账户列表", false, "TAccountManagerFm", 0},
      {"RzTBNewAccount", "新建账户", "新建账户", false, nullptr, 0},
      {"RzTBCategoryList", "收支项目", "进入收支项目列表", false, "TCategoryListFm", 0},
      {"RzTBPlan", "日历计划", "进入日历计划", false, "TFinancialCalendarFm", 0},
      {"RzTBWeb", "澜衡网", "访问我们的主页", false, nullptr, 0},
      {"RzTBCalculator", "计算器", "Windows计算器", false, nullptr, 0},
      {"RzTBDefult", "设为默认页", "将当前页面设置为首页，下次进入软件时将直接进入该页面", false, nullptr, 0},
      {"RzTBRemind", "理财提醒", "进入理财提醒", false, nullptr, 0},
      {"RzTBGoal", "理财目标", "进入理财目标", false, nullptr, 0},
      {"RzTBKnowledgeBase", "知识库", "浏览澜衡公司产品知识库", false, "TKnowLedgeBaseFm", 0},
      {"RzTBBudgetList", "收支预算", "制订收支预算", false, "TBudGetFm", 0},
      {"RzTBWriteDiary", "写日记", "写日记", false, nullptr, 0},
      {"RzTBSecurityCode", "证券代码", "进入证券代码表", false, "TSecurityCodeFm", 0},
      {"RzTBSecurityPrice", "证券价格", "进入证券价格表", false, "TSecurityPriceFm", 0},
      {"RzTBCurrencyList", "货币汇率", "维护货币与汇率", false, "TCurrListFm", 0},
      {"RzTBPersonList", "人员机构", "进入人员与机构列表", false, "TPersonListFm", 0},
      {"RzTBOptionSet", "系统设置", "系统设置", false, nullptr, 0},
      {"RzTBMore", "其他按钮", "显示其他的按钮", true, nullptr, 0},
  };
  for (const TButton &b : buttons) {
    const QString name = QString::fromLatin1(b.name);
    if (name == u"RzTbFinance") {
      auto *spacer = new QWidget(m_toolBar);
      spacer->setFixedWidth(12);
      m_toolBar->addWidget(spacer);
    }
    QAction *a = m_toolBar->addAction(QString::fromUtf8(b.caption));
    a->setObjectName(name);
    a->setToolTip(QString::fromUtf8(b.hint));
    a->setVisible(b.shown);
    a->setEnabled(false);
    m_actions.insert(name, a);
    if (b.className) {
      const QString className = QString::fromLatin1(b.className);
      const int objectID = b.objectID;
      m_openClasses.insert(a, className);
      connect(a, &QAction::triggered, this, [this, className, objectID] {
        m_ctrl->ShowChild(className, objectID, false, 0);
      });
    }
  }
  connect(Action(QStringLiteral("RzTBBack")), &QAction::triggered, this, [this] { m_ctrl->GoBack(); });
  connect(Action(QStringLiteral("RzTBForward")), &QAction::triggered, this, [this] { m_ctrl->GoForward(); });
  connect(Action(QStringLiteral("RzTBPrint")), &QAction::triggered, this, [this] {
    if (m_ctrl->Current)
      m_ctrl->Current->PrintView();
  });
}

void TMainForm::UseMenu(const QList<QMenu *> &menus)
{
  QMenuBar *bar = menuBar();
  bar->clear();
  for (QMenu *menu : menus)
    bar->addAction(menu->menuAction());
}

// An item that opens a window is enabled exactly when that window's class exists.
void TMainForm::UpdateOpenCommands()
{
  for (auto it = m_openClasses.cbegin(); it != m_openClasses.cend(); ++it)
    it.key()->setEnabled(bool(ChildForms::Find(it.value())));
}

// ---- the two states ----

void TMainForm::ShowBusyPanel(const QString &text)
{
  UseMenu(m_noBookMenu);
  m_stack->setCurrentIndex(0);
  setWindowTitle(DefaultCaption());
  m_openClose->setText(text);
  m_openClose->setVisible(!text.isEmpty());
  if (!text.isEmpty() && isVisible())
    m_openClose->repaint();
}

void TMainForm::EnableBookUI()
{
  UpdateOpenCommands();
  m_stack->setCurrentIndex(1);
  UseMenu(m_bookMenu);
  setWindowTitle(Title());
  m_openClose->hide();
}

bool TMainForm::Valid() const { return m_stack->currentIndex() == 1; }

QString TMainForm::Title() const
{
  const QString title = QGuiApplication::applicationDisplayName();
  return title.isEmpty() ? DefaultCaption() : title;
}

void TMainForm::SetTitle(const QString &title)
{
  QGuiApplication::setApplicationDisplayName(title);
  if (Valid())
    setWindowTitle(title);
}

void TMainForm::SetCanPrint(bool on)
{
  Action(QStringLiteral("RzTBPrint"))->setEnabled(on);
}

void TMainForm::SetMainTitle(const QString &title) { SetTitle(title); }

void TMainForm::SetHistoryButtons(bool back, bool forward)
{
  Action(QStringLiteral("RzTBBack"))->setEnabled(back);
  Action(QStringLiteral("RzTBForward"))->setEnabled(forward);
}

// ---- the book ----

void TMainForm::ConnectShellBook()
{
  TShellBookHooks &h = m_shellBook->Hooks();
  h.UpgradePending = [this] { return m_ctrl->UpgradePending; };
  h.GetCanClose = [this] { return !m_ctrl->Current || m_ctrl->Current->GetCanClose(); };
  h.ShowBusyPanel = [this](const QString &text) { ShowBusyPanel(text); };
  h.SetBusyCursor = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  h.UncheckRecentBooks = [this] { UncheckRecentBooks(); };
  h.AddRecentBook = [this](const QString &path) { AddRecentBook(path); };
  h.ShowBookUI = [this] {
    EnableBookUI();
    m_navPane->ApplyNavigationStyle();
  };
  h.LockViewBar = [this](bool locked) { m_navPane->ViewBarList()->Lock = locked; };
  h.ReleaseViewBarEntries = [this] { m_navPane->ViewBar()->FreeBarNodes(); };
  h.AddCenterEntries = [this] { m_ctrl->AddCenterEntries(); };
  h.ReopenWindows = [this] { m_ctrl->Cache()->ReopenWindows(m_book); };
  h.SaveWindows = [this] { m_ctrl->Cache()->SaveWindows(m_book); };
  h.ShowChild = [this](const QString &className, int objectID, bool silent, int page) {
    return m_ctrl->ShowChild(className, objectID, silent, page);
  };
  h.UpdateMainTitle = [this] { m_ctrl->UpdateMainTitle(); };
  h.SetMainEnabled = [this](bool on) { setEnabled(on); };
}

bool TMainForm::OpenBook(const QString &path)
{
  if (path.trimmed().isEmpty())
    return false;
  return m_shellBook->OpenBook(path);
}

void TMainForm::CloseBook() { m_shellBook->CloseBook(); }

QString TMainForm::OpenBookPath() const { return m_book.IsOpen() ? m_book.FileName : QString(); }

bool TMainForm::OpenDefaultBookAndShow(const QString &className, int objectID)
{
  const TSettings *s = Settings();
  QString path = s ? s->GetDefaultDB() : QString();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    path = (s ? s->DataDir() : TBook::DataDir()) + QStringLiteral("我的家.kv4");
    if (!QFileInfo(path).isFile() && !m_book.CreateBook(path))
      return false;
  }
  if (!OpenBook(path))
    return false;
  m_ctrl->ShowChild(className, objectID, false, 0);
  return true;
}

void TMainForm::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  if (!m_shown) {
    m_shown = true;
    m_sdTimer.start();
  }
}

void TMainForm::StartUpTimerFired()
{
  m_sdTimer.stop();
  const TSettings *s = Settings();
  const auto openDialog = [this] { if (m_hooks.OpenBookDialog) m_hooks.OpenBookDialog(); };
  try {
    if (s && !s->IsFirstUse()) {
      if (!OpenBook(s->GetDefaultDB()))
        openDialog();
      return;
    }
    switch (m_hooks.FirstSetup()) {
    case 0:
      if (!OpenDefaultBookAndShow(QStringLiteral("TWasteBookFm"), 0))
        openDialog();
      break;
    case 2:
      if (!OpenDefaultBookAndShow(QStringLiteral("TNavigateFm"), 5))
        openDialog();
      break;
    default:
      openDialog();
      break;
    }
  } catch (const std::exception &e) {
    ShowMsg(QString::fromUtf8(e.what()), QString(), MB::ICONWARNING);
  }
}

// ---- the recent books ----

void TMainForm::AddRecentBook(const QString &path)
{
  for (int i = 0; i < qMin(int(m_recent.size()), MaxRecentBooks); ++i)
    if (SamePath(m_recent.at(i), path)) {
      m_recent.removeAt(i);
      break;
    }
  m_recent.prepend(path);
  const QString open = OpenBookPath();
  for (const QString &prefix : {QStringLiteral("mmiBookMRU"), QStringLiteral("mmiDisableBookMRU")})
    for (int n = 1; n <= MaxRecentBooks; ++n) {
      QAction *a = Action(prefix + QString::number(n));
      if (n > m_recent.size()) {
        a->setVisible(false);
        continue;
      }
      const QString &entry = m_recent.at(n - 1);
      a->setText(QStringLiteral("&%1 %2").arg(n).arg(RecentCaption(entry)));
      a->setToolTip(entry);
      a->setStatusTip(entry);
      a->setChecked(!open.isEmpty() && SamePath(entry, open));
      a->setVisible(true);
    }
}

void TMainForm::UncheckRecentBooks()
{
  for (const QString &prefix : {QStringLiteral("mmiBookMRU"), QStringLiteral("mmiDisableBookMRU")})
    for (int n = 1; n <= MaxRecentBooks; ++n)
      Action(prefix + QString::number(n))->setChecked(false);
}

void TMainForm::EnableRecentItems()
{
  for (const QString &prefix : {QStringLiteral("mmiBookMRU"), QStringLiteral("mmiDisableBookMRU")})
    for (int n = 1; n <= MaxRecentBooks; ++n) {
      QAction *a = Action(prefix + QString::number(n));
      if (a->isVisible())
        a->setEnabled(QFileInfo(a->toolTip()).isFile());
    }
}

// ---- the window's placement ----

void TMainForm::LoadWindowState()
{
  TSettings *s = Settings();
  if (!s)
    return;
  TKVIniFile &ini = s->IniFile();
  const int width = ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Width"), 0);
  const int height = ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Height"), 0);
  if (width <= 0 || height <= 0) {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    setGeometry(ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), 0),
                ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Top"), 0), width, height);
  }
  const QString recent = QStringLiteral("Recent File List");
  const int n = 2 * ini.ReadSection(recent);
  for (int i = n; i >= 1; --i) {
    const QString file = ini.ReadString(recent, QStringLiteral("File%1").arg(i), QString());
    if (!file.isEmpty())
      AddRecentBook(file);
  }
}

void TMainForm::SaveWindowState()
{
  TSettings *s = Settings();
  if (!s)
    return;
  TKVIniFile &ini = s->IniFile();
  const bool maximized = isMaximized();
  const QRect g = geometry();
  const QString section = QStringLiteral("MainForm");
  ini.WriteInteger(section, QStringLiteral("Width"), maximized ? 0 : g.width());
  ini.WriteInteger(section, QStringLiteral("Height"), maximized ? 0 : g.height());
  ini.WriteInteger(section, QStringLiteral("Left"), maximized ? 0 : g.x());
  ini.WriteInteger(section, QStringLiteral("Top"), maximized ? 0 : g.y());
  const QString recent = QStringLiteral("Recent File List");
  ini.EraseSection(recent);
  for (int i = 0; i < qMin(int(m_recent.size()), MaxRecentBooks); ++i)
    ini.WriteString(recent, QStringLiteral("File%1").arg(i + 1), m_recent.at(i));
}

// ---- the tool bar's layout ----

bool TMainForm::ToolbarShowLabel() const
{
  TSettings *s = Settings();
  return s ? s->IniFile().ReadBool(QStringLiteral("Toolbar"), QStringLiteral("ShowLabel"), true) : true;
}

void TMainForm::SetToolbarShowLabel(bool on)
{
  if (TSettings *s = Settings())
    s->IniFile().WriteBool(QStringLiteral("Toolbar"), QStringLiteral("ShowLabel"), on);
}

QString TMainForm::ToolbarSettings() const
{
  TSettings *s = Settings();
  const QString stored = s ? s->IniFile().ReadString(QStringLiteral("Toolbar"), QStringLiteral("Settings"), QString())
                           : QString();
  const QString layout = QString::fromUtf8(Base64Decode(stored));
  return layout.isEmpty() ? QStringLiteral("DEFAULT") : layout;
}

void TMainForm::SetToolbarSettings(const QString &layout)
{
  if (TSettings *s = Settings())
    s->IniFile().WriteString(QStringLiteral("Toolbar"), QStringLiteral("Settings"), Base64Encode(layout.toUtf8(), false));
}

// ---- messages and keys ----

bool TMainForm::event(QEvent *event)
{
  TKvMessage *m = AsKvMessage(event);
  if (!m)
    return QMainWindow::event(event);
  switch (m->Msg()) {
  case KvMsg::Restore:
    if (isMinimized())
      showNormal();
    raise();
    activateWindow();
    return true;
  case KvMsg::OpenBook:
    // Another instance hands its book over through the instance channel; the message
    // itself asks for the new/open book dialog.
    if (m->WParam == 0 && m->LParam == 0 && m_hooks.OpenBookDialog)
      m_hooks.OpenBookDialog();
    return true;
  case KvMsg::ChildClosed:
    m_ctrl->CloseChild(int(m->WParam), int(m->LParam), true);
    return true;
  case KvMsg::RebuildAcctNav:
    if (m_hooks.RebuildAcctNav)
      m_hooks.RebuildAcctNav();
    return true;
  case KvMsg::ImportStep:
  case KvMsg::ImportTotal:
    ForwardProgressMessage(m->Msg(), m->WParam);
    return true;
  case KvMsg::NewsArrived:
    if (m_hooks.NewsArrived)
      m_hooks.NewsArrived(int(m->LParam));
    return true;
  default:
    return QMainWindow::event(event);
  }
}

void TMainForm::keyPressEvent(QKeyEvent *event)
{
  // Keys no focused control took go to the current window of the open book; Enter goes
  // no further unless the window is a register.
  if (m_book.IsOpen() && m_ctrl->Current && !event->text().isEmpty()) {
    TChildForm *current = m_ctrl->Current;
    SendKvMessage(current, KvMsg::HotKey, 0, event->text().at(0).unicode());
    if (!current->RememberPage && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      event->accept();
      return;
    }
  }
  if (event->key() == Qt::Key_Escape && m_ctrl->Current) {
    TChildForm *current = m_ctrl->Current;
    if (current->Pinned)
      m_ctrl->GoBack();
    else
      m_ctrl->CloseChild(current->ClassIndex, current->ObjectID, true);
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// ---- the lock on minimise ----

bool TMainForm::BookIsLocked() const
{
  const TSettings *s = Settings();
  return s && s->PasswordProtect && m_book.IsOpen() && !m_book.GetPasswordHash().isEmpty();
}

void TMainForm::changeEvent(QEvent *event)
{
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange)
    return;
  const bool wasMinimized = static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized;
  if (isMinimized() && !wasMinimized)
    AppMinimize();
  else if (!isMinimized() && wasMinimized)
    AppRestore();
}

void TMainForm::AppMinimize()
{
  if (BookIsLocked())
    ShowBusyPanel(QString());
}

void TMainForm::AppRestore()
{
  if (!BookIsLocked())
    return;
  ShowBusyPanel(QString());
  // Three tries; the third wrong one is told by the check itself.
  if (CheckBookPassword(m_book.GetPasswordHash(), m_book.FileName) == 0)
    EnableBookUI();
  else
    CloseBook();
}

// ---- the exit ----

void TMainForm::closeEvent(QCloseEvent *event)
{
  if (m_closing) {
    event->accept();
    return;
  }
  bool canClose = false;
  try {
    canClose = ExitProcedure();
  } catch (const std::exception &e) {
    ShowMsg(QString::fromUtf8(e.what()), QString(), MB::ICONWARNING);
    canClose = false;
  }
  if (canClose) {
    m_closing = true;
    event->accept();
  } else {
    event->ignore();
  }
}

bool TMainForm::BackUpClosedBook(const QString &path)
{
  const TSettings *s = Settings();
  const int keep = s ? s->ReserveBakFileNum : TSettings::DefaultReserveBakFileNum;
  bool ok = false;
  QString why;
  try {
    ok = m_book.BackupBook(path);
  } catch (const std::exception &e) {
    why = QString::fromUtf8(e.what());
  }
  if (!ok) {
    // The surplus backups stay: the book has no new one.
    ShowMsg(QStringLiteral("账簿 %1 没有备份成功。%2").arg(QDir::toNativeSeparators(path), why), QString(),
            MB::ICONWARNING);
    return false;
  }
  // The older backups beyond the setting go; the new one is kept besides them.
  m_book.DeleteTooMuchBackupFiles(keep + 1, path);
  return true;
}

bool TMainForm::ExitProcedure()
{
  if (m_ctrl->Busy)
    return true;
  if (m_ctrl->Current && !m_ctrl->Current->GetCanClose())
    return false;
  bool compact = false;
  const QString path = OpenBookPath();
  if (!path.isEmpty()) {
    const int kind = Settings() ? Settings()->ExitKind : 2;
    if (kind == 0) {
      CloseBook();
      BackUpClosedBook(path);
    } else if (kind == 2) {
      switch (m_hooks.AskExit(Valid())) {
      case TExitAnswer::Cancel:
        return false;
      case TExitAnswer::BackupAndExit:
        CloseBook();
        BackUpClosedBook(path);
        break;
      case TExitAnswer::Exit:
        compact = true;
        break;
      }
    } else {
      compact = true;
    }
  }
  CloseBook();
  if (compact && !m_book.IsOpen() && !m_book.CompactBook(path))
    TErrProcess::LogText(QStringLiteral("账簿 %1 退出时没有压缩。").arg(path));
  return true;
}

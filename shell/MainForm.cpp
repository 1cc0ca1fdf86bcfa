/*
 * Builds the program's main window around one book and shows it in one of two states, kept as the
 * page of a stacked widget: page 0 with a short menu when no book is usable, page 1 with the tool
 * bar, navigation pane and child windows. Menu items and tool buttons are bound to a command table
 * and run through m_context. Opening and closing go through m_shellBook, whose hooks call back
 * here to switch the page, while m_ctrl keeps the child windows. The first show starts a one-shot
 * timer that opens the first book. On exit, closeEvent runs ExitProcedure, which asks its
 * questions first, then hides the window and closes, backs up or compacts the book behind it.
 */
#include "MainForm.h"

#include "ScreenPoint.h"
#include "AboutForm.h"
#include "Book.h"
#include "Browser.h"
#include "ChildFormTheme.h"
#include "ThemeManagerFm.h"
#include "Themes.h"
#include "SplashForm.h"
#include "BookPassword.h"
#include "KvMessages.h"
#include "LinkCmd.h"
#include "FileWork.h"
#include "ProgressForm.h"
#include "NavPane.h"
#include "News.h"
#include "ErrProcess.h"
#include "Help.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "sdUtils.h"
#include "Sound.h"
#include "StatusStrip.h"
#include "CustomizeToolbarFm.h"
#include "WindowClasses.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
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
#include <utility>

namespace {

constexpr int kToolBarHeight = 52;
// A tool button's state, shared with the tool bar's customisation: 0 shown, hidden by
// the user's layout, hidden because it does not fit, never shown by the overflow.
constexpr const char *kButtonState = ToolbarState::Property;
constexpr int kHiddenByLayout = ToolbarState::HiddenByUser;
constexpr int kOverflowed = ToolbarState::Overflowed;
constexpr int kNeverShown = ToolbarState::Fixed;

// Compares the text of the paths without touching the disk: separators, "." and ".." are
// normalised and case is ignored, so "C:/Data/../Books" equals "c:/books". Links are not resolved,
// and a relative path does not match its absolute form.
bool SameCleanPath(const QString &a, const QString &b)
{
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// The recent book's text: only the file name when it lies in the data folder.
QString RecentCaption(const QString &path)
{
  const QFileInfo info(path);
  const TSettings *s = Settings();
  const QString dataDir = s ? s->DataDir() : TBook::DataDir();
  // absolutePath is the folder without the file name, so with a data folder D:/Books the book
  // D:/Books/home.kv4 shows as home.kv4, while E:/home.kv4 keeps its path. The result is then
  // shortened with a limit of 50.
  const QString text = SameCleanPath(info.absolutePath(), dataDir) ? info.fileName() : path;
  return QDir::toNativeSeparators(ShortenPath(text, 50));
}

// A write that waits for the check of the book's pages: the windows keep painting,
// and a wait that lasts shows the progress window.
void WaitForBookCheck(const std::function<bool(int ms)> &waitFor)
{
  // A check that ends within 150 ms passes without a progress window, so short waits do not
  // flicker.
  if (waitFor(150))
    return;
  ShowProgress(1, 0, QStringLiteral("正在检查账簿，请稍候..."));
  // Between waits of 20 ms the event loop turns for painting and timers. User input stays queued,
  // so no click can start another command in the middle of the write that is waiting here.
  while (!waitFor(20))
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  CloseProgress();
}

// Used when the caller sets no AskExit hook. Without canBackUp the question has no backup choice;
// ExitProcedure passes Valid() for it, which is false while the book is locked behind page 0.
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
  // Any answer but yes or no, such as a dismissed box, keeps the program running.
  default:
    return TExitAnswer::Cancel;
  }
}

} // namespace

// The order of the steps matters: the panels create the tool bar, navigation pane and status strip
// that the later steps use, and the menus and tool bar must have registered their actions by name
// before the controller reports its history or UpdateCommandStates looks actions up.
TMainForm::TMainForm(TBook &book, TMainFormHooks hooks, QWidget *parent)
    : QMainWindow(parent), m_book(book), m_hooks(std::move(hooks))
{
  setObjectName(QStringLiteral("TKorvane4"));
  // The result 0 makes StartUpTimerFired open the default book, so a window without this hook
  // starts without questions.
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
  m_ctrl->HasHelp = [this](const QString &topic) { return m_help->NamesTopic(topic); };
  // The actions were bound before m_context is filled. That works because their handlers read
  // m_context when triggered, not when connected.
  m_context.Ctrl = m_ctrl.get();
  m_context.MainWindow = this;
  m_context.ToolBar = m_toolBar;
  // Exit from a menu takes the same way as the window's close button: close() leads to closeEvent
  // and its questions.
  m_context.Exit = [this] { close(); };
  m_context.CloseBook = [this] { return CloseBookForUpgrade(); };
  m_context.ShowMore = [this] {
    QMenu *menu = MoreButtonsMenu();
    QWidget *button = m_toolBar->widgetForAction(Action(QStringLiteral("RzTBMore")));
    menu->popup(button ? ScreenPoint(button, QPoint(0, button->height())) : QCursor::pos());
  };
  UpdateCommandStates();
  // The navigation pages' links run the program's commands.
  connect(m_navPane, &TNavPane::LinkClicked, this,
          [this](const QString &link) { LinkCmd::FollowOnPage(m_context, m_navPane->Web(), link); });
  m_shellBook = std::make_unique<TShellBook>(m_book);
  // These two waiters are static settings and not part of this object, so the destructor sets them
  // back to null before the window is gone.
  TBook::SetCheckWait(WaitForBookCheck);
  FileWork::SetWaiter(WaitInProgressForm);
  ConnectShellBook();
  // Colours, menus and the open child windows follow the current theme.
  Themes::FollowTheme(this, [this] {
    Themes::ApplyMainWindowTheme(this);
    // The window's style sheet, set again, puts back the colours its children had when
    // it was first set: the navigation pane, which follows the theme before this, anew.
    m_navPane->ApplyThemeColors();
    ApplyToolBarPictures();
    ReapplyChildThemes(m_ctrl->ClassRegistry);
  });
  // The window begins in the state without a book; page 1 comes with the ShowBookUI hook of the
  // shell book.
  ShowBusyPanel(QString());
  LoadWindowState();
  m_sdTimer.setSingleShot(true);
  // The timer is only prepared here; the first showEvent starts it, so the book opens behind a
  // window already on the screen.
  m_sdTimer.setInterval(StartDelayMs);
  connect(&m_sdTimer, &QTimer::timeout, this, &TMainForm::StartUpTimerFired);
}

// The order is fixed: the placement is written first, then the book is closed while m_ctrl still
// lives, because the shell book's hooks save the windows through it. Only then are the waiters
// cleared and the controller destroyed.
TMainForm::~TMainForm()
{
  m_sdTimer.stop();
  SaveWindowState();
  // The controller closes a book still open and frees the windows.
  try {
    // Closing may throw, and an exception must not leave a destructor, or the program would
    // terminate. It is logged instead.
    if (m_book.IsOpen())
      m_shellBook->CloseBook();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, m_book.FileName);
  }
  TBook::SetCheckWait(nullptr);
  FileWork::SetWaiter(nullptr);
  m_ctrl.reset();
  // Set only when ExitProcedure went as far as leaving the screen. The file is reformatted while
  // that object still exists, and the object is released afterwards.
  if (m_exitSettings) {
    if (TSettings *s = Settings())
      s->IniFile().Reformat();  // as the settings object leaves it: nothing to write then
    m_exitSettings.reset();
  }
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
  // Added first, so this is page 0. Valid, ShowBusyPanel and EnableBookUI rely on the numbers 0
  // and 1, which come from the order of the two addWidget calls.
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
  // The hooks that need the navigation pane or the news strip get their defaults here, once those
  // exist; a hook set by the caller is kept.
  if (!m_hooks.RebuildAcctNav)
    m_hooks.RebuildAcctNav = [this] { m_navPane->AcctNavChanged(); };
  m_clientPanel = new QWidget(m_rzPanel);
  m_clientPanel->setObjectName(QStringLiteral("ClientPanel"));
  m_navPane->Dock(body, m_clientPanel);
  // The journal menu offers the account kinds in use.
  connect(m_navPane, &TNavPane::StyleApplied, this, [this](quint16 kinds) {
    // The index is the one BuildBookMenu also hands to FillAccountMenu, so the order of the
    // submenus there must agree with the numbers KindMenuShown takes. Before that menu is built
    // the list is empty and nothing happens.
    for (int which = 0; which < m_accountMenus.size(); ++which)
      m_accountMenus[which]->menuAction()->setVisible(TNavPane::KindMenuShown(which, kinds));
    // Looked up at each signal, since this connection is made before BuildBookMenu creates the
    // item.
    if (QAction *invest = Action(QStringLiteral("mmiInvestingCenter")))
      invest->setVisible(TNavPane::InvestInUse(kinds));
  });
  main->addLayout(body, 1);
  m_news = new TNewsStrip(this, m_navPane->NewsPanel(), m_rzPanel);
  main->addWidget(m_news->Panel());
  if (!m_hooks.NewsArrived)
    m_hooks.NewsArrived = [this](int minutes) { m_news->NewsArrived(minutes); };
  main->addWidget(BuildStatusStrip());
  m_stack->addWidget(m_rzPanel);
  setCentralWidget(m_stack);
}

// The status strip and the idle reminder check; the check reaches the controller only
// once it exists.
TStatusStrip *TMainForm::BuildStatusStrip()
{
  TStatusStripHooks h;
  // Both conditions are needed: a book locked by minimising is still open but not on view, and it
  // counts as closed for the strip.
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

// The window owns the menu, not the menu bar. The menus of both states therefore exist all the
// time, and UseMenu only swaps which of them the bar shows.
QMenu *TMainForm::AddMenu(QList<QMenu *> &bar, const QString &caption)
{
  auto *menu = new QMenu(caption, this);
  bar << menu;
  return menu;
}

// A menu item of a command of the table; its name is "mmi" (or another prefix) and the
// command's name without its leading "_". caption replaces the command's own.
QAction *TMainForm::AddCommand(QMenu *menu, const char *command, const QString &prefix, const char *caption)
{
  const TCommand *c = Commands::Find(QString::fromLatin1(command));
  // A name missing from the command table is a programming error and ends the program at start-up,
  // when the menus are built, rather than leaving a dead item.
  if (!c)
    qFatal("menu item of an unknown command %s", command);
  QAction *a = menu->addAction(caption ? QString::fromUtf8(caption) : c->Caption);
  // The prefix keeps the items of the two menus apart: "_OpenBook" becomes mmiOpenBook in one and
  // mmiDisableOpenBook in the other. A second action under the same name would replace the first
  // in m_actions.
  QString name = c->Name;
  if (name.startsWith(QLatin1Char('_')))
    name.remove(0, 1);
  a->setObjectName(prefix + name);
  m_actions.insert(a->objectName(), a);
  BindCommand(a, *c);
  return a;
}

// Menu items and tool buttons alike are tied to their command here. The map keeps a pointer and
// the handler a reference, so the command must outlive the action; the callers pass entries of the
// command table. The action stays disabled until UpdateCommandStates, or the setter of its own
// state, turns it on.
void TMainForm::BindCommand(QAction *action, const TCommand &command)
{
  action->setShortcut(command.Shortcut);
  action->setEnabled(false);
  m_commands.insert(action, &command);
  connect(action, &QAction::triggered, this, [this, &command] { Commands::Run(command, m_context); });
}

// A menu of commands; "-" is a separator.
void TMainForm::AddCommands(QMenu *menu, std::initializer_list<const char *> commands)
{
  for (const char *command : commands)
    if (qstrcmp(command, "-") == 0)
      menu->addSeparator();
    else
      AddCommand(menu, command);
}

// Creates a fixed number of empty, hidden items once; AddRecentBook later fills and shows them.
// The full path lives in the tool tip, because the item's text is shortened and cannot be opened.
void TMainForm::AddRecentItems(QMenu *menu, const QString &prefix)
{
  for (int n = 1; n <= MaxRecentBooks; ++n) {
    QAction *a = menu->addAction(QString());
    a->setObjectName(prefix + QString::number(n));
    m_actions.insert(a->objectName(), a);
    a->setEnabled(false);
    a->setVisible(false);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, a] { OpenBook(a->toolTip()); });
  }
  // Whether the files still exist is looked up each time the menu opens, so a book deleted or on a
  // removed drive shows greyed.
  connect(menu, &QMenu::aboutToShow, this, &TMainForm::EnableRecentItems);
}

// Both menu sets get the same help items. A null offlineCaption leaves the command's own caption
// in place.
void TMainForm::AddHelpItems(QMenu *menu, const QString &prefix, const char *offlineCaption)
{
  for (const char *command : {"HelpContents", "Survey", "Feedback", "-", "_AutoUpgrade", "OfflineUpgrade",
                              "PluginUpdate", "-", "About"})
    if (qstrcmp(command, "-") == 0)
      menu->addSeparator();
    else
      AddCommand(menu, command, prefix, qstrcmp(command, "OfflineUpgrade") == 0 ? offlineCaption : nullptr);
}

void TMainForm::BuildBookMenu()
{
  QMenu *file = AddMenu(m_bookMenu, QStringLiteral("账簿文件(&B)"));
  AddCommands(file, {"_OpenBook", "-", "_CompactBook", "_CheckBook", "_BackupBook", "_RestoreBook",
                     "_SetBookPassword", "-", "_ImportData", "_ExportData", "-"});
  AddRecentItems(file, QStringLiteral("mmiBookMRU"));
  file->addSeparator();
  AddCommand(file, "Exit");

  QMenu *trans = AddMenu(m_bookMenu, QStringLiteral("记账(&T)"));
  AddCommands(trans, {"WasteBook", "-"});
  struct TAcctMenu {
    const char *caption, *newCommand;
  };
  // The order of this table numbers the submenus, so an entry inserted or moved changes what
  // StyleApplied and FillAccountMenu act on.
  for (const TAcctMenu &m : {TAcctMenu{"现金", "NewCashFromMenu"}, TAcctMenu{"银行存款", "NewBankFromMenu"},
                             TAcctMenu{"投资", "NewInvestFromMenu"}, TAcctMenu{"重大资产", "NewAssetFromMenu"},
                             TAcctMenu{"家居物品", "NewPracFromMenu"}, TAcctMenu{"借款与贷款", "NewDebtFromMenu"},
                             TAcctMenu{"保险", "NewInsureFromMenu"}}) {
    QMenu *sub = trans->addMenu(QString::fromUtf8(m.caption));
    if (qstrcmp(m.newCommand, "NewBankFromMenu") == 0)
      AddCommand(sub, "SavingAccountList");
    AddCommand(sub, m.newCommand);
    // The size before the append is this submenu's index: 现金 gets 0, 银行存款 1 and so on to 保险 with
    // 6.
    const int which = int(m_accountMenus.size());
    m_accountMenus << sub;
    // The accounts are filled in at each opening, so the submenu follows accounts added or closed
    // meanwhile. The index is captured by value, as the loop variable is gone by then.
    connect(sub, &QMenu::aboutToShow, this, [this, sub, which] { Commands::FillAccountMenu(sub, which, m_context); });
  }
  AddCommands(trans, {"-", "FinanceCenter", "InvestingCenter", "PlanningCenter", "ReportsCenter", "OnlineCenter"});

  AddCommands(AddMenu(m_bookMenu, QStringLiteral("资料与设置(&D)")),
              {"AccountManager", "CategoryList", "_IncExpCapionEdit", "-", "SecurityCode", "SecurityPrice", "_FeeSet",
               "CurrList", "_SavingRate", "_UpdateData", "-", "PersonList", "PracList", "-", "ThemeManager",
               "_SysSetting"});
  AddCommands(AddMenu(m_bookMenu, QStringLiteral("计划(&P)")),
              {"Budget", "PlanList", "FinancialCalendar", "RecentReminds", "_Goal"});

  QMenu *reports = AddMenu(m_bookMenu, QStringLiteral("报表(&R)"));
  // The report windows, from the class table: the submenus in order of appearance, the
  // reports of the menu itself after a separator.
  QHash<QString, QMenu *> reportMenus;
  bool separated = false;
  for (const TWindowClass &w : WindowClasses::All()) {
    // A null ReportMenu marks a window that is no report. An empty one puts the report straight
    // into the menu, and any other text names its submenu.
    if (!w.ReportMenu)
      continue;
    const QString caption = QString::fromUtf8(w.ReportMenu);
    QMenu *menu = reports;
    if (!caption.isEmpty()) {
      // The first report with a caption creates the submenu and later ones find it again, so
      // reports of one submenu need not stand together in the class table.
      menu = reportMenus.value(caption);
      if (!menu)
        menu = reportMenus[caption] = reports->addMenu(caption);
    } else if (!std::exchange(separated, true)) {
      // Reached once: exchange returns false for the first report without a submenu and true for
      // those after it.
      reports->addSeparator();
    }
    AddCommand(menu, w.Command);
  }

  QMenu *tools = AddMenu(m_bookMenu, QStringLiteral("理财百宝箱(&A)"));
  AddCommand(tools, "_Calculator");
  AddCommands(tools->addMenu(QStringLiteral("金融计算器")),
              {"_TaxCalc", "_SavingCalc", "_MonthSavingCalc", "_LoanCalc", "_SecuPriceCalc"});
  AddCommands(tools, {"-", "Handbook", "KnowledgeBase", "FinanceTour"});

  AddHelpItems(AddMenu(m_bookMenu, QStringLiteral("帮助(&H)")), QStringLiteral("mmi"), nullptr);
}

// These are separate actions with their own names, bound to the same commands, so each state's
// menu can be kept whole while the other one is shown.
void TMainForm::BuildNoBookMenu()
{
  const QString prefix = QStringLiteral("mmiDisable");
  QMenu *file = AddMenu(m_noBookMenu, QStringLiteral("账簿设置(&B)"));
  AddCommand(file, "_OpenBook", prefix);
  AddCommand(file, "_SysSetting", prefix);
  file->addSeparator();
  AddRecentItems(file, QStringLiteral("mmiDisableBookMRU"));
  file->addSeparator();
  AddCommand(file, "Exit", prefix);
  AddHelpItems(AddMenu(m_noBookMenu, QStringLiteral("帮助(&H)")), prefix, "离线升级(O)");
}

void TMainForm::BuildToolBar()
{
  struct TButton {
    const char *name, *command, *caption, *hint;
    // Whether the button belongs to the default bar. A button with false is created all the same,
    // marked as hidden by the layout, so that the user's arrangement can show it later.
    bool shown;
  };
  static const TButton buttons[] = {
      {"RzTBBack", "GoBack", "后退", "后退", true},
      {"RzTBForward", "GoForward", "前进", "前进", true},
      {"RzTbFinance", "FinanceCenter", "财务首页", "", true},
      {"RzTbPlanCenter", "PlanningCenter", "理财筹划", "", true},
      {"RzTBOnline", "OnlineCenter", "联网数据", "切换到联网数据中心", true},
      {"RzToolButton2", "ReportsCenter", "统计分析", "各类分析统计报表", true},
      {"RzToolButton1", "FinanceTour", "快乐理财游", "打开功能导航地图", true},
      {"RzTBPrint", "PrintView", "打印", "打印当前页面", true},
      {"RzTBLSZ", "WasteBook", "流水账", "收支流水账", false},
      {"RzTBAccountList", "AccountManager", "账户列表", "进入账户列表", false},
      {"RzTBNewAccount", "_NewAccount", "新建账户", "新建账户", false},
      {"RzTBCategoryList", "CategoryList", "收支项目", "进入收支项目列表", false},
      {"RzTBPlan", "FinancialCalendar", "日历计划", "进入日历计划", false},
      {"RzTBWeb", "HomeSite", "澜衡网", "访问我们的主页", false},
      {"RzTBCalculator", "_Calculator", "计算器", "Windows计算器", false},
      {"RzTBDefult", "StartPage", "设为默认页", "将当前页面设置为首页，下次进入软件时将直接进入该页面", false},
      {"RzTBRemind", "_RemindSet", "理财提醒", "进入理财提醒", false},
      {"RzTBGoal", "_Goal", "理财目标", "进入理财目标", false},
      {"RzTBKnowledgeBase", "KnowledgeBase", "知识库", "浏览澜衡公司产品知识库", false},
      {"RzTBBudgetList", "Budget", "收支预算", "制订收支预算", false},
      {"RzTBWriteDiary", "_WriteNote", "写日记", "写日记", false},
      {"RzTBSecurityCode", "SecurityCode", "证券代码", "进入证券代码表", false},
      {"RzTBSecurityPrice", "SecurityPrice", "证券价格", "进入证券价格表", false},
      {"RzTBCurrencyList", "CurrList", "货币汇率", "维护货币与汇率", false},
      {"RzTBPersonList", "PersonList", "人员机构", "进入人员与机构列表", false},
      {"RzTBOptionSet", "_SysSetting", "系统设置", "系统设置", false},
      // 自定义 stays after every button, also after those the user shows later.
      {"RzTBCustomize", "CustomizeToolbar", "自定义", "自定义工具栏", true},
      {"RzTBMore", "MoreButtons", "其他按钮", "显示其他的按钮", true},
  };
  for (const TButton &b : buttons) {
    const QString name = QString::fromLatin1(b.name);
    // The gap goes in just before this button, after back and forward. It has no command, so code
    // that walks the tool bar must expect an action missing from m_commands.
    if (name == u"RzTbFinance") {
      auto *spacer = new QWidget(m_toolBar);
      spacer->setFixedWidth(12);
      // Named, so that the arrangement of the buttons keeps its place.
      QAction *gap = m_toolBar->addWidget(spacer);
      gap->setObjectName(QStringLiteral("RzTBSpacer"));
      m_actions.insert(gap->objectName(), gap);
    }
    QAction *a = m_toolBar->addAction(QString::fromUtf8(b.caption));
    a->setObjectName(name);
    a->setToolTip(QString::fromUtf8(b.hint));
    a->setVisible(b.shown);
    a->setProperty(kButtonState, b.shown ? 0 : kHiddenByLayout);
    m_actions.insert(name, a);
    const TCommand *c = Commands::Find(QString::fromLatin1(b.command));
    if (!c)
      qFatal("tool button of an unknown command %s", b.command);
    BindCommand(a, *c);
  }
  // ArrangeToolBar has to run when the bar changes its width, and the filter sees those resize
  // events.
  m_toolBar->installEventFilter(this);
  // The back and forward buttons drop down the windows they go to.
  for (const bool back : {true, false}) {
    QAction *button = Action(back ? QStringLiteral("RzTBBack") : QStringLiteral("RzTBForward"));
    auto *menu = new QMenu(this);
    menu->setObjectName(back ? QStringLiteral("pmHistoryBack") : QStringLiteral("pmHistoryForward"));
    // The list is rebuilt at each opening, since the history changes with every window visited.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, back] {
      menu->clear();
      for (const auto &[title, position] : back ? m_ctrl->GetBackList() : m_ctrl->GetForwardList()) {
        // Each item needs its own copy of the position, and a structured binding could not be
        // captured directly before C++20.
        const int to = position;
        connect(menu->addAction(title), &QAction::triggered, this, [this, to] { m_ctrl->GoToHistory(to); });
      }
    });
    button->setMenu(menu);
    // With this mode a click on the button still runs its command, and only the arrow beside it
    // opens the history.
    if (auto *tool = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(button)))
      tool->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // The user's arrangement of the buttons.
  ApplyToolbarLayout(m_toolBar);
}

// Each tool button shows its command's picture of the current theme.
void TMainForm::ApplyToolBarPictures()
{
  m_toolBar->setIconSize(QSize(24, 24));
  // m_commands holds the menu items too. The test for the tool bar leaves those without a picture.
  for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it)
    if (m_toolBar->actions().contains(it.key()))
      it.key()->setIcon(Themes::ToolBarPicture(it.value()->Name));
}

// The buttons that do not fit go to the overflow: walking the tool bar in its order,
// the first button past the right edge and every later one are hidden (state 1235);
// to make room for "其他按钮" the last fitting one goes too, unless it is the last
// before it.
void TMainForm::ArrangeToolBar()
{
  const QList<QAction *> list = m_toolBar->actions();
  QAction *more = Action(QStringLiteral("RzTBMore"));
  // Without 其他按钮 at the end there is no place for an overflow, and nothing is rearranged. The
  // empty list is tested first because last() needs an element.
  if (list.isEmpty() || list.last() != more)
    return;
  const int limit = m_toolBar->contentsRect().width();
  int width = 0;
  bool overflow = false;
  QAction *lastFit = nullptr;
  for (QAction *a : list) {
    if (a == more)
      break;
    const int state = a->property(kButtonState).toInt();
    // A button the user hid takes no width and keeps its state, so the overflow never brings it
    // back.
    if (state == kHiddenByLayout)
      continue;
    // After the first button that does not fit, later ones go too even if they are narrow enough,
    // so the visible buttons remain an unbroken run in tool bar order.
    if (overflow) {
      a->setProperty(kButtonState, kOverflowed);
      a->setVisible(false);
      continue;
    }
    // Buttons hidden by an earlier, narrower arrangement are shown again before they are measured;
    // without this a widened window would not get them back.
    if (state != kNeverShown) {
      a->setProperty(kButtonState, 0);
      a->setVisible(true);
    }
    if (!a->isVisible())
      continue;
    const QWidget *w = m_toolBar->widgetForAction(a);
    width += w ? qMax(w->sizeHint().width(), w->minimumWidth()) + m_toolBar->layout()->spacing() : 0;
    // With a limit of 200 and buttons A, B and C of 70 each, spacing included, the sums are 70,
    // 140 and 210. C overflows with B as the last fit, so B is given up as well and 其他按钮 stands
    // after A.
    if (width > limit) {
      a->setProperty(kButtonState, kOverflowed);
      a->setVisible(false);
      overflow = true;
    } else {
      lastFit = a;
    }
  }
  const bool showMore = overflow && lastFit && lastFit != list.at(list.size() - 2);
  if (showMore) {
    lastFit->setProperty(kButtonState, kOverflowed);
    lastFit->setVisible(false);
  }
  // When everything fits, the button is marked as hidden by the layout, so it is not taken for an
  // overflowed one.
  more->setProperty(kButtonState, showMore ? 0 : kHiddenByLayout);
  more->setVisible(showMore);
}

// The pop-up of "其他按钮": the overflowed buttons, in tool bar order, each running its
// command.
QMenu *TMainForm::MoreButtonsMenu()
{
  // One menu is kept and refilled at each call; clear() deletes the items it owns, so they do not
  // pile up.
  if (!m_pmMore) {
    m_pmMore = new QMenu(this);
    m_pmMore->setObjectName(QStringLiteral("pmMore"));
  }
  m_pmMore->clear();
  for (QAction *a : m_toolBar->actions()) {
    if (a->property(kButtonState).toInt() != kOverflowed)
      continue;
    // The spacer can overflow like a button but has no command, so it gets no item.
    const TCommand *c = m_commands.value(a);
    if (!c)
      continue;
    QAction *item = m_pmMore->addAction(a->text());
    // For a command with its own state the item uses kvEnabled, the value SetButtonEnabled
    // remembered, instead of the hidden button's enabled flag. If it was never set, the property
    // reads as false and the item is disabled.
    item->setEnabled(c->OwnState ? a->property("kvEnabled").toBool() : Commands::Available(*c));
    connect(item, &QAction::triggered, this, [this, c] { Commands::Run(*c, m_context); });
  }
  return m_pmMore;
}

// The event is passed on after the arrangement, so the tool bar still handles its own resize.
bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == m_toolBar && event->type() == QEvent::Resize)
    ArrangeToolBar();
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::UseMenu(const QList<QMenu *> &menus)
{
  QMenuBar *bar = menuBar();
  // Clearing removes the actions from the bar without deleting the menus, which belong to the
  // window and are needed again at the next change of state.
  bar->clear();
  for (QMenu *menu : menus)
    bar->addAction(menu->menuAction());
}

// A command is enabled when it can run: the window it opens or the dialog of its
// transaction type exists; the new/open book items when the window has that dialog.
void TMainForm::UpdateCommandStates()
{
  for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it)
    if (!it.value()->OwnState)
      it.key()->setEnabled(Commands::Available(*it.value()));
  m_statusStrip->UpdatePanelStates();
  // Done after the loop on purpose: for these two items the presence of the dialog hook has the
  // last word.
  const bool dialog = bool(m_hooks.OpenBookDialog);
  Action(QStringLiteral("mmiOpenBook"))->setEnabled(dialog);
  Action(QStringLiteral("mmiDisableOpenBook"))->setEnabled(dialog);
}

// ---- the two states ----

void TMainForm::ShowBusyPanel(const QString &text)
{
  // Serves three cases: no book, a book being opened or closed with a text to show, and a locked
  // book that must be out of sight. An empty text leaves the page blank.
  UseMenu(m_noBookMenu);
  m_stack->setCurrentIndex(0);
  setWindowTitle(DefaultCaption());
  m_openClose->setText(text);
  m_openClose->setVisible(!text.isEmpty());
  // Painted at once, because the caller may start long work before the event loop turns again, and
  // the text would appear too late.
  if (!text.isEmpty() && isVisible())
    m_openClose->repaint();
}

void TMainForm::EnableBookUI()
{
  UpdateCommandStates();
  // From here on Valid() is true, so a title set later goes straight to the window. The title
  // stored while page 0 was shown is put up just below.
  m_stack->setCurrentIndex(1);
  UseMenu(m_bookMenu);
  setWindowTitle(Title());
  m_openClose->hide();
}

// The page shown is the only record of the state. It differs from m_book.IsOpen(): a locked book
// is open, yet this is false.
bool TMainForm::Valid() const { return m_stack->currentIndex() == 1; }

QString TMainForm::Title() const
{
  const QString title = ApplicationTitle();
  return title.isEmpty() ? DefaultCaption() : title;
}

void TMainForm::SetTitle(const QString &title)
{
  // The title is stored even when no book is on view; the window keeps the default caption until
  // EnableBookUI shows the stored one.
  SetApplicationTitle(title);
  if (Valid())
    setWindowTitle(title);
}

void TMainForm::SetCanPrint(bool on)
{
  SetButtonEnabled(Action(QStringLiteral("RzTBPrint")), on);
}

// A button whose state the window sets keeps it while the overflow hides the button.
void TMainForm::SetButtonEnabled(QAction *button, bool on)
{
  button->setProperty("kvEnabled", on);
  button->setEnabled(on);
}

void TMainForm::SetMainTitle(const QString &title) { SetTitle(title); }

void TMainForm::SetHistoryButtons(bool back, bool forward)
{
  SetButtonEnabled(Action(QStringLiteral("RzTBBack")), back);
  SetButtonEnabled(Action(QStringLiteral("RzTBForward")), forward);
}

// ---- the book ----

void TMainForm::ConnectShellBook()
{
  // The hooks capture this window and reach for m_ctrl when called, so no book may be opened or
  // closed through the shell book once the controller is reset.
  TShellBookHooks &h = m_shellBook->Hooks();
  h.UpgradePending = [this] { return m_ctrl->UpgradePending; };
  h.GetCanClose = [this] { return !m_ctrl->Current || m_ctrl->Current->GetCanClose(); };
  h.ShowBusyPanel = [this](const QString &text) { ShowBusyPanel(text); };
  // Override cursors form a stack in Qt, so each call with true needs exactly one with false, or
  // the wait cursor stays.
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
  h.SaveWindows = [this] { return m_ctrl->Cache()->SaveWindows(m_book); };
  h.ShowChild = [this](const QString &className, int objectID, bool silent, int page) {
    return m_ctrl->ShowChild(className, objectID, silent, page);
  };
  h.UpdateMainTitle = [this] { m_ctrl->UpdateMainTitle(); };
  h.SetMainEnabled = [this](bool on) { setEnabled(on); };
  h.RefreshShownPage = [this] { m_ctrl->RefreshCurrentIfStale(); };
}

bool TMainForm::OpenBook(const QString &path)
{
  // A blank path counts as a plain failure, without a message. At start-up an empty default path
  // therefore leads on to the book dialog.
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
  // A configured book that no longer exists is treated like none: the book in the data folder
  // takes its place.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    path = (s ? s->DataDir() : TBook::DataDir()) + QStringLiteral("我的家.kv4");
    // CreateBook is tried only when no such file exists, so an existing book is opened and not
    // created anew.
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
  // Only the first show starts the timer. Later ones, for example after the window was hidden,
  // must not open the first book again.
  if (!m_shown) {
    m_shown = true;
    m_sdTimer.start();
  }
}

void TMainForm::StartUpTimerFired()
{
  m_sdTimer.stop();
  // The splash goes once the first book is open, or before the book dialog asks for one.
  struct TSplashCloser {
    // A destructor covers the early return and the exception path as well. openDialog closes the
    // splash itself beforehand, so CloseSplash can run twice on that way.
    ~TSplashCloser() { Themes::CloseSplash(); }
  } splashCloser;
  const TSettings *s = Settings();
  const auto openDialog = [this] {
    Themes::CloseSplash();
    if (m_hooks.OpenBookDialog)
      m_hooks.OpenBookDialog();
  };
  try {
    // Missing settings are treated like a first use. Otherwise the default book is opened, and the
    // dialog comes up when that fails.
    if (s && !s->IsFirstUse()) {
      if (!OpenBook(s->GetDefaultDB()))
        openDialog();
      return;
    }
    // The answer picks the first page: 0 shows the WasteBook window, 2 the Navigate window with
    // object 5, and any other value goes to the dialog. The first two also fall back to the dialog
    // when no default book can be opened.
    switch (m_hooks.FirstSetup()) {
    case 0:
      if (!OpenDefaultBookAndShow(QString::fromLatin1(WindowClass::WasteBook), 0))
        openDialog();
      break;
    case 2:
      if (!OpenDefaultBookAndShow(QString::fromLatin1(WindowClass::Navigate), 5))
        openDialog();
      break;
    default:
      openDialog();
      break;
    }
  } catch (const std::exception &e) {
    // This is a slot, and Qt does not support exceptions passing through its event loop, so a
    // failed opening ends as a message.
    ShowMsg(QString::fromUtf8(e.what()), QString(), MB::ICONWARNING);
  }
}

// ---- the recent books ----

void TMainForm::AddRecentBook(const QString &path)
{
  // Moves a known book to the front instead of listing it twice. Since each path comes in this
  // way, removing one match is enough. Entries beyond MaxRecentBooks are neither compared, shown
  // nor saved.
  for (int i = 0; i < qMin(int(m_recent.size()), MaxRecentBooks); ++i)
    if (SameCleanPath(m_recent.at(i), path)) {
      m_recent.removeAt(i);
      break;
    }
  m_recent.prepend(path);
  const QString open = OpenBookPath();
  for (const QString &prefix : {QStringLiteral("mmiBookMRU"), QStringLiteral("mmiDisableBookMRU")})
    for (int n = 1; n <= MaxRecentBooks; ++n) {
      QAction *a = Action(prefix + QString::number(n));
      // With two recent books, items 3 and up are hidden in both menus; they are not deleted,
      // because their names must stay valid.
      if (n > m_recent.size()) {
        a->setVisible(false);
        continue;
      }
      const QString &entry = m_recent.at(n - 1);
      // The "&" before the number makes it the item's access key, as in "&1 home.kv4". The caption
      // is inserted last, so a percent sign in a file name is not taken for a placeholder.
      a->setText(QStringLiteral("&%1 %2").arg(n).arg(RecentCaption(entry)));
      a->setToolTip(entry);
      a->setStatusTip(entry);
      // The list is also filled with no book open, when loading the settings; the test for an
      // empty path keeps every item unchecked then.
      a->setChecked(!open.isEmpty() && SameCleanPath(entry, open));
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
  // A size of 0 stands for a maximised window, which is what SaveWindowState writes in that case;
  // missing values read as 0 and have the same effect on a first start.
  if (width <= 0 || height <= 0) {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    setGeometry(ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), 0),
                ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Top"), 0), width, height);
  }
  const QString recent = QStringLiteral("Recent File List");
  // Twice the count is tried, so gaps in the numbering do not lose a book: a result of 3 looks for
  // File6 down to File1 and skips the empty ones.
  const int n = 2 * ini.ReadSection(recent);
  // Read from the highest number down, because AddRecentBook puts each path in front: File1 comes
  // last and ends at the top.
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
  // Zeros tell LoadWindowState to maximise again. The geometry of the maximised window is not
  // kept, as it would come back as an ordinary window of full size.
  ini.WriteInteger(section, QStringLiteral("Width"), maximized ? 0 : g.width());
  ini.WriteInteger(section, QStringLiteral("Height"), maximized ? 0 : g.height());
  ini.WriteInteger(section, QStringLiteral("Left"), maximized ? 0 : g.x());
  ini.WriteInteger(section, QStringLiteral("Top"), maximized ? 0 : g.y());
  const QString recent = QStringLiteral("Recent File List");
  // Erased first, or entries from a longer earlier list would remain behind the new ones and be
  // read again.
  ini.EraseSection(recent);
  for (int i = 0; i < qMin(int(m_recent.size()), MaxRecentBooks); ++i)
    ini.WriteString(recent, QStringLiteral("File%1").arg(i + 1), m_recent.at(i));
}

// ---- the tool bar's layout ----

bool TMainForm::ToolbarShowLabel()
{
  TSettings *s = Settings();
  return s ? s->IniFile().ReadBool(QStringLiteral("Toolbar"), QStringLiteral("ShowLabel"), true) : true;
}

void TMainForm::SetToolbarShowLabel(bool on)
{
  if (TSettings *s = Settings())
    s->IniFile().WriteBool(QStringLiteral("Toolbar"), QStringLiteral("ShowLabel"), on);
}

QString TMainForm::ToolbarSettings()
{
  TSettings *s = Settings();
  const QString stored = s ? s->IniFile().ReadString(QStringLiteral("Toolbar"), QStringLiteral("Settings"), QString())
                           : QString();
  // The layout is stored as Base64 of its UTF-8 text, the reverse of SetToolbarSettings; the two
  // must change together. A missing or empty value gives "DEFAULT".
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
    // Only a minimised window is set to normal, so one that is maximised and merely covered keeps
    // its size when brought forward.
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
    // The sender packs the window's class index and its object ID into the two parameters, the
    // same pair that Escape passes to CloseChild in keyPressEvent.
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
    // Only the first UTF-16 unit of the key's text is sent; keys without text, such as the arrows,
    // never get here.
    SendKvMessage(current, KvMsg::HotKey, 0, event->text().at(0).unicode());
    if (!current->RememberPage && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      event->accept();
      return;
    }
  }
  // Escape has a text too, so with an open book the window has already received it as a hot key.
  // Current is read anew below, since handling that key may have changed it.
  if (event->key() == Qt::Key_Escape && m_ctrl->Current) {
    TChildForm *current = m_ctrl->Current;
    // A pinned window is not closed by Escape; the view goes back in the history instead.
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
  // The lock needs all of these: the setting, an open book and a password on it. Without a
  // password there would be nothing to ask for on return.
  return s && s->PasswordProtect && m_book.IsOpen() && !m_book.GetPasswordHash().isEmpty();
}

void TMainForm::changeEvent(QEvent *event)
{
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange)
    return;
  // The old state is compared with the new one so that only entering and leaving the minimised
  // state count; maximising also sends this event and must not ask for the password.
  const bool wasMinimized = static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized;
  if (isMinimized() && !wasMinimized)
    AppMinimize();
  else if (!isMinimized() && wasMinimized)
    AppRestore();
}

void TMainForm::AppMinimize()
{
  // The page is switched while the window is minimised, so the book's contents are not on view
  // when it comes back.
  if (BookIsLocked())
    ShowBusyPanel(QString());
}

void TMainForm::AppRestore()
{
  if (!BookIsLocked())
    return;
  // Set again before the question, because BookIsLocked is judged afresh and may have been false
  // when the window was minimised. A right password brings back page 1; otherwise the book is
  // closed.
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
  // The exit has already been granted, so a further close request passes without repeating the
  // questions or the sound.
  if (m_closing) {
    event->accept();
    return;
  }
  if (m_leaving) {  // a close request while the exit's work runs: that exit ends the program
    event->ignore();
    return;
  }
  bool canClose = false;
  try {
    // False here means the user or the current window refused, and the program goes on. An
    // exception counts as a refusal only while the window is still on the screen.
    canClose = ExitProcedure();
  } catch (const std::exception &e) {
    ShowMsg(QString::fromUtf8(e.what()), QString(), MB::ICONWARNING);
    canClose = false;
  }
  if (canClose || m_leaving) {  // once off the screen, the program ends whatever failed
    m_closing = true;
    if (m_hooks.PlayEventSound)
      m_hooks.PlayEventSound(EventSound::Exit);
    event->accept();
  } else {
    event->ignore();
  }
}

bool TMainForm::BackUpClosedBook(const QString &path)
{
  const TSettings *s = Settings();
  // The number of older backups to keep. The call below passes one more to allow for the new file:
  // a setting of 5 leaves six.
  const int keep = s ? s->ReserveBakFileNum : TSettings::DefaultReserveBakFileNum;
  bool ok = false;
  QString why;
  try {
    // Today's backup of the book, made earlier, is replaced without a question: the
    // user asked for a backup on the way out.
    ok = m_book.BackupBook(path, QString(), true);
  } catch (const std::exception &e) {
    why = QString::fromUtf8(e.what());
  }
  // A plain false and an exception both end here; only the exception supplies a reason, otherwise
  // the message ends after its first sentence.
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
  // Nothing is asked or closed while the controller is busy. A book still open then is closed by
  // the destructor.
  if (m_ctrl->Busy)
    return true;
  // Asked before anything is changed, as from LeaveScreen on the exit can no longer be called off.
  if (m_ctrl->Current && !m_ctrl->Current->GetCanClose())
    return false;
  bool compact = false;
  bool backUp = false;
  // Taken now, because OpenBookPath is empty once the book is closed, and the backup and the
  // compaction need it afterwards. An empty path skips both.
  const QString path = OpenBookPath();
  if (!path.isEmpty()) {
    // ExitKind 0 backs up without asking, 2 asks, and any other value exits with a compaction.
    // Without settings the user is asked. At most one of the two flags is set.
    const int kind = Settings() ? Settings()->ExitKind : 2;
    if (kind == 0) {
      backUp = true;
    } else if (kind == 2) {
      switch (m_hooks.AskExit(Valid())) {
      case TExitAnswer::Cancel:
        return false;
      case TExitAnswer::BackupAndExit:
        backUp = true;
        break;
      case TExitAnswer::Exit:
        compact = true;
        break;
      }
    } else {
      compact = true;
    }
  }
  // The program ends: the window leaves the screen at once, and the book is closed,
  // backed up or compacted behind it (their messages still show).
  m_exitSettings = std::make_unique<TKVIniFile::TBatch>();
  LeaveScreen();
  // The check of a book opened moments ago is not waited for: it would hold the saving
  // of the open windows, off the screen, for as long as it takes.
  m_book.StopBackgroundWork();
  CloseBook();
  // The result is not used: a failed backup has already been reported, and the exit goes on.
  if (backUp)
    BackUpClosedBook(path);
  // The tests run from left to right, so the file is touched only when the book is really closed
  // and compacting is worth it. A failure is logged and does not hold the exit.
  if (compact && !m_book.IsOpen() && TBook::CompactingPays(path) && !m_book.CompactBook(path))
    TErrProcess::LogText(QStringLiteral("账簿 %1 退出时没有压缩。").arg(path));
  return true;
}

void TMainForm::LeaveScreen()
{
  // Set before the window is hidden: from now on closeEvent ignores further requests while the
  // work runs, and an exception no longer cancels the exit.
  m_leaving = true;
  // The start-up work never begins behind an exit (the exit's backup or compaction
  // lets the event loop turn while it runs).
  m_sdTimer.stop();
  hide();
  // Lets the window system take in the hiding before the long work begins; otherwise the window
  // could stay visible until the work is done.
  QGuiApplication::sync();
  if (m_hooks.Leaving)
    m_hooks.Leaving();
}

// Unlike the exit, this keeps the window on the screen and tells the caller whether the upgrade
// may go on; with no open book it may at once.
bool TMainForm::CloseBookForUpgrade()
{
  if (!m_book.IsOpen())
    return true;
  if (m_ctrl->Current && !m_ctrl->Current->GetCanClose())
    return false;
  // Copied first, as the log entry and the message still name the book after the attempt to close
  // it.
  const QString path = m_book.FileName;
  bool closed = false;
  try {
    closed = m_shellBook->CloseBook();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, path);
  }
  // Both the result and the book's own state must agree. After a refusal or an exception the user
  // is told and the upgrade does not run.
  if (closed && !m_book.IsOpen())
    return true;
  ShowMsg(QStringLiteral("账簿 %1 没有正常关闭，程序没有升级。").arg(QDir::toNativeSeparators(path)), QString(),
          MB::ICONWARNING);
  return false;
}

bool TMainForm::CheckUpgrade(bool silent, const QString &patchFile)
{
  return Commands::CheckUpgrade(m_context, silent, patchFile);
}

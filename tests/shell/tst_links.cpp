// The commands of the main window and of the program's pages: the link interpreter,
// real clicks on a page, the menus and tool bar, and the transaction-dialog registry.
#include "AcctServices.h"
#include "Book.h"
#include "BookExchange.h"
#include "BookFixture.h"
#include "BookServices.h"
#include "Browser.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "Commands.h"
#include "DicTableUT.h"
#include "KvTest.h"
#include "LinkCmd.h"
#include "MainForm.h"
#include "NavPane.h"
#include "Paths.h"
#include "PlanningServices.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "TransDlgRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QtTest>

using namespace KvTest;

// Test data columns travel in a QVariant, so addColumn<TLinkAction> and QFETCH need the enum known
// to the meta-type system. The macro has to stand at global scope, ahead of its first use.
Q_DECLARE_METATYPE(TLinkAction)

namespace {

// Origin() knows no special meaning for this text and parses it as an address, so a row with it
// plays a page that came from the web.
const QString kForeignWeb = QStringLiteral("https://pages.example.net/offer.htm");
const QString kOwn = QStringLiteral("own");          // a page file in an own folder
const QString kOutside = QStringLiteral("outside");  // a page file outside the own folders
const QString kEscaping = QStringLiteral("escaping");  // an own folder, left by ".."
// A null string becomes an empty QUrl in Origin(), and the rows with it expect page links to work
// just as on an own page.
const QString kNone = QString();                        // a page the program made (no address)

} // namespace

// A case usually runs as NewForm(), Mark(), one action, then Did() against the text of its row.
// The fixture base supplies the connection and the book. QObject must stay the first base class,
// as moc requires.
class TestLinks : public QObject, public BookFixture {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();

  void linkCommands_data();
  void linkCommands();
  void commandsWithoutBook_data();
  void commandsWithoutBook();
  void onlyShippedAndGeneratedPagesRunCommands_data();
  void onlyShippedAndGeneratedPagesRunCommands();
  void clicksOnPage_data();
  void clicksOnPage();
  void onlyWebSchemesLeaveTheProgram_data();
  void onlyWebSchemesLeaveTheProgram();
  void pageClosedByItsOwnCommand();
  void menuAndToolBarCommands_data();
  void menuAndToolBarCommands();
  void everyCommandReachableAndEnabledAsItCanRun();
  void historyDropDowns();
  void toolBarOverflow_data();
  void toolBarOverflow();
  void accountMenus_data();
  void accountMenus();
  void startPageCommand_data();
  void startPageCommand();
  void transactionDialogRegistry_data();
  void transactionDialogRegistry();
  void unavailableCommandsSayWhy_data();
  void unavailableCommandsSayWhy();
  void unavailableLinksGreyed();

private:
  bool InNavPane(const QObject *object) const;
  // Every service a command reaches records what it was asked in m_log.
  void RecordServices();
  // What the last step did: the service calls, then the window it opened ("open class
  // id page"), if the current window changed.
  QString Did();
  void Mark();
  QUrl Origin(const QString &kind) const;
  std::unique_ptr<TMainForm> NewForm(bool withBook);

  // These objects are made anew for each data row by init(), and cleanup() drops them by hand in a
  // fixed order, so don't rely on the order of declaration here.
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<TFakeClasses> m_classes;
  // Null until a case calls NewForm(); Did() and Mark() therefore check it before asking for the
  // current window.
  std::unique_ptr<TMainForm> m_form;
  std::unique_ptr<QTemporaryDir> m_pages;
  // Written by the fakes of RecordServices() and by the open-book hook of NewForm(), one entry per
  // call in the order of the calls. Did() and Mark() empty it.
  QStringList m_log;
  // The current window as Mark() saw it, in the same wording Did() uses, so that comparing two
  // strings tells whether another window, id or page came up.
  QString m_before;
};

// The diary rows name a day in their expected text, and that day is the one set here. A change of
// the clock needs a change of those rows.
void TestLinks::initTestCase()
{
  Clock::SetFixed(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
}

// Runs before every data row. The order counts: the fixture's book is let go, the settings are
// made from an ini file that is no longer there, and only then a new book is put on the fixture's
// connection. The recorders go in near the end, replacing what was registered before.
void TestLinks::init()
{
  StartBook();
  RegisterBookServices();  // the fixture clears them after each case
  m_book.reset();
  // Deleting the file before TSettings is made keeps values stored by an earlier case, such as a
  // start page or a tool bar layout, out of this one.
  QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")));
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<TBook>(m_connect.get());
  m_classes = std::make_unique<TFakeClasses>();
  // Only registered classes can open. A row expecting "open X ..." needs X in this list or added
  // by its own case, while TNoSuchFm stays out on purpose.
  for (const char *name : {"TCashRegisterFm", "TWasteBookFm", "TFinanceCenterFm", "TNavigateFm", "TRptIncExpFm",
                           "TAccountManagerFm", "TRptAssetTideFm", "TSavingAccountListFm"})
    m_classes->Add(QString::fromLatin1(name));
  // Two sibling folders, of which only "own" is declared a root for pages that may run commands.
  // The link table writes no files into them: there the address alone decides.
  m_pages = std::make_unique<QTemporaryDir>();
  QDir(m_pages->path()).mkpath(QStringLiteral("own/Html"));
  QDir(m_pages->path()).mkpath(QStringLiteral("elsewhere"));
  LinkCmd::SetOwnPageRoots({m_pages->filePath(QStringLiteral("own"))});
  RecordServices();
  // One TestLinks object serves all rows, so entries of an earlier row would still be here.
  m_log.clear();
}

// The form goes first because it was built on a reference to the book, and the settings outlive
// both. The service tables are global and some cases put in lambdas that hold references to their
// own local lists, such as toolBarOverflow and transactionDialogRegistry; these must be gone
// before the next case calls a service.
void TestLinks::cleanup()
{
  m_form.reset();
  m_classes.reset();
  m_book.reset();
  m_settings.reset();
  FinishBook();
  ResetCommandServices();
  AcctServices() = TAcctServiceTable();
  PlanningServices::Clear();
  ResetBookExchange();
  TransDlgs::Clear();
  LinkCmd::SetOwnPageRoots({});
}

// Replaces the services behind the commands with fakes that write one line to m_log and return a
// plain result. No dialog, browser or calculator starts, and a row can state the exact arguments a
// command passes on.
void TestLinks::RecordServices()
{
  // Each fake copies this small lambda, which holds only the pointer to the test object, so the
  // copies in the global tables remain usable after this method returns.
  const auto note = [this](const QString &what) { m_log << what; };
  TCommandServices &c = CommandServices();
  // The flag is printed as 0 or 1. A call with kind 0 and open set reads "kind 0 1", which is what
  // the new-account rows expect.
  c.NewAccountOfKind = [note](int kind, bool open) { note(QStringLiteral("kind %1 %2").arg(kind).arg(open)); return 0; };
  c.NewAccountOfType = [note](int kind, int option, bool open) {
    note(QStringLiteral("type %1 %2 %3").arg(kind).arg(option).arg(open));
    return 0;
  };
  // Only the first argument is noted, so a row for this service reads "needs 288" and says nothing
  // about the flag.
  c.NewAccountForNeeds = [note](int needs, bool) { note(QStringLiteral("needs %1").arg(needs)); return 0; };
  c.OpenFirstAccountOfMask = [note](int mask) { note(QStringLiteral("first %1").arg(mask)); };
  c.ShowSettings = [note](int page) { note(QStringLiteral("settings %1").arg(page)); };
  c.ShowAbout = [note] { note(QStringLiteral("about")); };
  c.OpenUrl = [note](const QUrl &url) { note(QStringLiteral("url ") + url.toString()); return true; };
  c.StartCalculator = [note] { note(QStringLiteral("calculator")); return true; };
  c.ChooseUpgradeFile = [note](QWidget *) { note(QStringLiteral("choose")); return QStringLiteral("/tmp/patch.zip"); };
  // The wizards of every kind and the kind picker are there.
  AcctServices().HasAcctGuide = [](int) { return true; };
  // Notes nothing, so if the kind picker were ever opened it would leave no trace in a row's text.
  // It is there because items of dialogs not installed are disabled.
  AcctServices().ShowNewAcctTypeDlg = [](int) { return 0; };
  AcctServices().ExecuteCategoryDlg = [note](int id) { note(QStringLiteral("category %1").arg(id)); return 0; };
  AcctServices().NewPerson = [note](int type) { note(QStringLiteral("person %1").arg(type)); return 0; };
  // The owner can't be compared as text, so its absence gets a wording of its own. The row "fees"
  // thereby proves that the menu command passed a window.
  AcctServices().ShowFeeRatesDialog = [note](QWidget *owner) { note(owner ? QStringLiteral("fees") : QStringLiteral("fees without owner")); };
  TPlanningServices p;
  p.EditDiaryOfDate = [note](const QDate &d) { note(QStringLiteral("diary ") + d.toString(Qt::ISODate)); return false; };
  p.ShowLoanCalculator = [note](QWidget *) { note(QStringLiteral("loan calculator")); };
  p.ShowGoalSetDialog = [note] { note(QStringLiteral("goals")); };
  PlanningServices::Register(p);
  BookExchange().ShowCompactDialog = [note] { note(QStringLiteral("compact")); };
  BookExchange().ShowOnlineUpdate = [note](int page, bool hide) {
    note(QStringLiteral("update %1 %2").arg(page).arg(hide));
    return 0;
  };
  // Answering true stands for an accepted file, and menuAndToolBarCommands then expects
  // UpgradePending to be set. The second parameter is ignored, so no preparation step runs.
  BookExchange().CheckPatchFile = [note](const QString &file, const TBookExchangeServices::TUpgradePrepare &) {
    note(QStringLiteral("patch ") + file);
    return true;
  };
  // Every type from 0 up to TransTypeCount - 1 gets the same recorder. Its text gives type,
  // account, extra and mode in this order: "trans 14 0 0 0" is type 14 with the other three at 0.
  for (int type = 0; type < TransTypeCount; ++type)
    TransDlgs::Register(type, [note](int t, int acct, int extra, int mode) {
      note(QStringLiteral("trans %1 %2 %3 %4").arg(t).arg(acct).arg(extra).arg(mode));
      return 2;
    });
}

// Gives the whole effect of one step as text and empties the log. Events are processed first
// because some commands act through a posted message, as the open-book one does. Service calls
// come before the window, joined by ';', for example "choose;patch /tmp/patch.zip". m_before is
// left alone, so call Mark() before the next step.
QString TestLinks::Did()
{
  QApplication::processEvents();
  QStringList did = m_log;
  m_log.clear();
  TChildForm *w = m_form ? m_form->Ctrl().Current.data() : nullptr;
  // Class, object id and page, so "open TNavigateFm 0 1" is object 0 on page 1. With no form or no
  // current window the text is null.
  const QString now = w ? QStringLiteral("open %1 %2 %3").arg(w->ClassName).arg(w->ObjectID).arg(w->Page()) : QString();
  if (now != m_before)
    did << now;
  return did.join(QLatin1Char(';'));
}

// Sets the starting point for Did(). Call it after the form and the windows of the setup are up
// and right before the action, or the setup's own calls and windows would count as the action's.
void TestLinks::Mark()
{
  m_log.clear();
  TChildForm *w = m_form ? m_form->Ctrl().Current.data() : nullptr;
  m_before = w ? QStringLiteral("open %1 %2 %3").arg(w->ClassName).arg(w->ObjectID).arg(w->Page()) : QString();
}

// Turns a row's origin into the address of the page that holds the link. The three local kinds lie
// in the case's temporary folder; an unknown text is taken as an address as it stands.
QUrl TestLinks::Origin(const QString &kind) const
{
  if (kind == kOwn)
    return QUrl::fromLocalFile(m_pages->filePath(QStringLiteral("own/Html/nav.htm")));
  if (kind == kOutside)
    return QUrl::fromLocalFile(m_pages->filePath(QStringLiteral("elsewhere/nav.htm")));
  // The path is joined as plain text and keeps its "..". It begins inside the own root, yet
  // own/Html/../../elsewhere leads to the sibling folder, so a check that merely compares the
  // beginning of the path would accept it.
  if (kind == kEscaping)
    return QUrl::fromLocalFile(m_pages->filePath(QStringLiteral("own/Html/../../elsewhere/nav.htm")));
  return kind.isEmpty() ? QUrl() : QUrl(kind);
}

// Builds the main window on the book of this case, with the open-book dialog replaced by a log
// entry. Without a book it leaves the window in the state before any file is open. The caller
// keeps the result in m_form, since Did() and Mark() look there.
std::unique_ptr<TMainForm> TestLinks::NewForm(bool withBook)
{
  TMainFormHooks hooks;
  hooks.OpenBookDialog = [this] { m_log << QStringLiteral("open-book dialog"); };
  auto form = std::make_unique<TMainForm>(*m_book, hooks);
  if (withBook) {
    // QVERIFY leaves the function with a bare return, which doesn't fit one that returns a form.
    // The lambda gives it a void function to leave; on failure the case is marked failed and the
    // code below still runs.
    [&] { QVERIFY(form->OpenBook(NewBook(QStringLiteral("链接.kv4")))); }();
    // Account 12 is a cash account of the book's account dictionary.
    TAcctDicEntry cash;
    // Rows with "$Acct|12" depend on this entry: the id is looked up in the dictionary and its
    // kind leads to TCashRegisterFm. Id 99 is not entered, and the row with it expects no window.
    cash.Name = QStringLiteral("钱包");
    cash.ID = 12;
    cash.CurrencyText = QStringLiteral("1");
    cash.KindText = QStringLiteral("1");
    DicTableList()->AcctTable().AddAcct(cash);
  }
  return form;
}

// ---- the link interpreter ----

void TestLinks::linkCommands_data()
{
  // The values of each row must follow the order of these columns: page with the link, link text,
  // result of FollowLink, and the effect as Did() words it.
  QTest::addColumn<QString>("origin");
  QTest::addColumn<QString>("link");
  QTest::addColumn<TLinkAction>("action");
  QTest::addColumn<QString>("did");
  // Handled means the link was taken as a command, not that something happened: several rows pair
  // it with an empty effect. Refused is the answer to a page that may not run it.
  const auto H = TLinkAction::Handled;
  const auto R = TLinkAction::Refused;
  // Page links.
  QTest::newRow("account register from a file link") << kOwn << "file:///C:/App/Html/NavPanel/x.htm#$Acct|12" << H
                                                     << "open TCashRegisterFm 12 0";
  QTest::newRow("Acct|0 is the journal") << kNone << "$Acct|0" << H << "open TWasteBookFm 0 0";
  QTest::newRow("Acct alone is the journal") << kNone << "$Acct" << H << "open TWasteBookFm 0 0";
  QTest::newRow("account not in the dictionary") << kNone << "$Acct|99" << H << "";
  QTest::newRow("class name") << kOwn << "$TFinanceCenterFm" << H << "open TFinanceCenterFm 0 0";
  QTest::newRow("comma reads as bar") << kOwn << "$TFinanceCenterFm,0" << H << "open TFinanceCenterFm 0 0";
  // Without a number this class opens with object 0 on page 1, while the next row gives a number
  // and gets object 3 on page 0.
  QTest::newRow("planning pages on page 1") << kOwn << "$TNavigateFm" << H << "open TNavigateFm 0 1";
  QTest::newRow("planning model 3 on page 0") << kOwn << "$TNavigateFm|3" << H << "open TNavigateFm 3 0";
  // The sign chooses the meaning of the number: a positive one is an object id, a negative one a
  // page. So -2 gives object 0 and page 2.
  QTest::newRow("negative number is a page") << kOwn << "$TRptIncExpFm|-2" << H << "open TRptIncExpFm 0 2";
  QTest::newRow("malformed number counts as 0") << kOwn << "$TRptIncExpFm|2x" << H << "open TRptIncExpFm 0 0";
  // This number has no positive counterpart in a 32-bit int, where the largest value is
  // 2147483647, so it can't be turned into a page by negating it. The row expects that no window
  // opens.
  QTest::newRow("lowest integer opens nothing") << kOwn << "$TRptIncExpFm|-2147483648" << H << "";
  // 99999999999 doesn't fit an int and is treated like the malformed "2x": the window opens with
  // object 0 and page 0 rather than with a cut-off number.
  QTest::newRow("number beyond int counts as 0") << kOwn << "$TRptIncExpFm|99999999999" << H
                                                << "open TRptIncExpFm 0 0";
  QTest::newRow("unregistered class") << kOwn << "$TNoSuchFm|4" << H << "";
  QTest::newRow("nothing after the sign") << kOwn << "page.htm#$" << H << "";
  // Commands.
  QTest::newRow("only what follows the last sign") << kOwn << "$TFinanceCenterFm$_newaccount" << H << "kind 0 1";
  // The name after the sign is looked up among the transaction types, not in the command table.
  // The next row shows that letter case makes no difference.
  QTest::newRow("type name opens its dialog") << kOwn << "$_TTT_Inc" << H << "trans 1 0 0 0";
  QTest::newRow("stock sale by type name") << kOwn << "$_ttt_stocksell" << H << "trans 14 0 0 0";
  QTest::newRow("no such type") << kOwn << "$_TTT_Nothing" << H << "";
  QTest::newRow("command not in the table") << kOwn << "$_NoSuchCommand" << H << "";
  // The journal command exists, as the menu item mmiWasteBook shows, but it isn't open to links.
  // From a page it is swallowed like an unknown name.
  QTest::newRow("menu-only command is no link") << kOwn << "$_WasteBook" << H << "";
  QTest::newRow("income and expense") << kOwn << "$_IncExp" << H << "trans 1 0 0 0";
  QTest::newRow("transfer row") << kOwn << "$_CashXfer" << H << "trans 4 0 0 0";
  QTest::newRow("lending wizard") << kOwn << "$_NewDebtLendAcct" << H << "type 6 -2 1";
  QTest::newRow("credit and debt needs") << kOwn << "$_NewCreditDebtAcct" << H << "needs 288";
  QTest::newRow("bank guide") << kOwn << "$_GuideBankAcct" << H << "first 44";
  QTest::newRow("rates update without one-step page") << kOwn << "$_UpdateData" << H << "update 3 1";
  QTest::newRow("settings on the exit page") << kOwn << "$_SysSetting" << H << "settings 1";
  QTest::newRow("new category") << kOwn << "$_AddCategory" << H << "category -1";
  QTest::newRow("new family member") << kOwn << "$_AddPerson" << H << "person 0";
  QTest::newRow("diary of today") << kOwn << "$_WriteNote" << H << "diary 2026-03-09";
  QTest::newRow("open-book dialog through the message") << kOwn << "$_OpenBook" << H << "open-book dialog";
  QTest::newRow("calculator") << kOwn << "$_Calculator" << H << "calculator";
  // Not a command.
  QTest::newRow("web address to the browser") << kOwn << "http://example.com/a?b=1" << TLinkAction::OpenedExternally
                                              << "url http://example.com/a?b=1";
  // Navigate tells the caller to load the page itself, so no service is called and no window
  // changes.
  QTest::newRow("local page loads") << kOwn << "second.htm" << TLinkAction::Navigate << "";
  // Pages that are not the program's run no command.
  QTest::newRow("remote page") << kForeignWeb << "$_CompactBook" << R << "";
  QTest::newRow("remote page, page link") << kForeignWeb << "$Acct|12" << R << "";
  QTest::newRow("remote page, type name") << kForeignWeb << "$_TTT_Inc" << R << "";
  QTest::newRow("local file elsewhere") << kOutside << "$_NewAccount" << R << "";
  QTest::newRow("own folder left by ..") << kEscaping << "$_NewAccount" << R << "";
  // A page from the web can't lead to a file of this machine even without a command in the link.
  // The next row shows that its ordinary web links still go to the system browser.
  QTest::newRow("local page from a remote page") << kForeignWeb << "file:///etc/passwd" << R << "";
  QTest::newRow("remote page's web link") << kForeignWeb << "https://example.com/" << TLinkAction::OpenedExternally
                                          << "url https://example.com/";
}

// Runs one link through the interpreter with the origin of its row, then compares both the
// returned action and the recorded effect.
void TestLinks::linkCommands()
{
  QFETCH(QString, origin);
  QFETCH(QString, link);
  QFETCH(TLinkAction, action);
  QFETCH(QString, did);
  m_form = NewForm(true);
  // A known window that none of the rows opens is made current first. A link that opens a window
  // then always changes the current one, and Did() can see it.
  QVERIFY(m_form->Ctrl().ShowChild(QStringLiteral("TAccountManagerFm"), 0));
  Mark();
  QCOMPARE(LinkCmd::FollowLink(m_form->CommandContext(), Origin(origin), link), action);
  QCOMPARE(Did(), did);
  // HandleLink() takes no origin, so rows refused because of their page are left out when the link
  // holds a command. For the others it must return true exactly when the link has a '$'. It runs
  // the command a second time, which is why it comes after Did().
  if (action == TLinkAction::Handled || !link.contains(QLatin1Char('$'))) {
    THTMLNavigate navigate(m_form->CommandContext());
    QCOMPARE(navigate.HandleLink(link), link.contains(QLatin1Char('$')));
  }
}

void TestLinks::commandsWithoutBook_data()
{
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("did");
  QTest::newRow("account wizard needs a book") << "$_NewAccount" << "";
  QTest::newRow("transaction needs a book") << "$_IncExp" << "";
  QTest::newRow("type name needs a book") << "$_TTT_Exp" << "";
  QTest::newRow("book compaction needs a book") << "$_CompactBook" << "";
  QTest::newRow("settings do not") << "$_SysSetting" << "settings 1";
  QTest::newRow("open-book dialog does not") << "$_OpenBook" << "open-book dialog";
  QTest::newRow("calculators do not") << "$_LoanCalc" << "loan calculator";
}

// The empty address stands for a page made by the program, so nothing is refused on account of its
// origin. A command that needs a book still counts as handled; only its effect stays away.
void TestLinks::commandsWithoutBook()
{
  QFETCH(QString, link);
  QFETCH(QString, did);
  m_form = NewForm(false);
  Mark();
  QCOMPARE(LinkCmd::FollowLink(m_form->CommandContext(), QUrl(), link), TLinkAction::Handled);
  QCOMPARE(Did(), did);
}

// The program's own folders as it sets them up: a page of the user folder that the
// program did not write (an installed theme, the books' folder) runs nothing.
void TestLinks::onlyShippedAndGeneratedPagesRunCommands_data()
{
  QTest::addColumn<QString>("page");  // "data:" shipped, "user:" in the user folder
  QTest::addColumn<TLinkAction>("action");
  QTest::newRow("shipped page") << "data:html/NavPanel/Plan.htm" << TLinkAction::Handled;
  QTest::newRow("generated navigation page") << "user:html/NavPanel/AccountMain.htm" << TLinkAction::Handled;
  QTest::newRow("page of an installed theme") << "user:Theme/外来/index.htm" << TLinkAction::Refused;
  QTest::newRow("page in the books' folder") << "user:Data/page.htm" << TLinkAction::Refused;
  QTest::newRow("page in the program folder") << "user:Program/page.htm" << TLinkAction::Refused;
  QTest::newRow("page at the user root") << "user:page.htm" << TLinkAction::Refused;
  QTest::newRow("generated folder left by ..") << "user:html/NavPanel/../../Theme/x.htm" << TLinkAction::Refused;
}

// Checks the default roots with real paths. The link is handed to FollowLink directly and the page
// is never loaded, so the place of the file decides the result.
void TestLinks::onlyShippedAndGeneratedPagesRunCommands()
{
  QFETCH(QString, page);
  QFETCH(TLinkAction, action);
  LinkCmd::SetOwnPageRoots({});  // the program's own
  m_form = NewForm(true);
  // Takes everything after the first colon: "user:Data/page.htm" becomes "Data/page.htm", which is
  // then looked for below the user folder, while "data:" pages are looked for among the shipped
  // ones.
  const QString relative = page.section(u':', 1);
  const QString path = page.startsWith(QLatin1String("data:")) ? Paths::DataPath(relative)
                                                               : QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(relative);
  // Only pages of the user folder are written here. A shipped page has to exist already, and the
  // check below reports its absence by path instead of as a wrong action.
  if (page.startsWith(QLatin1String("user:"))) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<a href=\"$_SysSetting\">x</a>");
  }
  QVERIFY2(QFileInfo::exists(path), qPrintable(path));
  Mark();
  QCOMPARE(LinkCmd::FollowLink(m_form->CommandContext(), QUrl::fromLocalFile(path), QStringLiteral("$_SysSetting")), action);
  QCOMPARE(Did(), action == TLinkAction::Handled ? QStringLiteral("settings 1") : QString());
}

// ---- clicks on a page shown in a text browser ----

void TestLinks::clicksOnPage_data()
{
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("keyboard");
  QTest::addColumn<QString>("did");
  QTest::addColumn<QString>("shown");  // the page shown afterwards
  // The link in the page is written with a comma, "nav.htm#$Acct,12", and is read like "$Acct|12".
  // It names nav.htm itself, and the browser is expected to stay on that page.
  QTest::newRow("register") << "own/Html" << "钱包账户" << false << "open TCashRegisterFm 12 0" << "nav.htm";
  QTest::newRow("command") << "own/Html" << "记一笔收支" << false << "trans 1 0 0 0" << "nav.htm";
  QTest::newRow("command by keyboard") << "own/Html" << "记一笔收支" << true << "trans 1 0 0 0" << "nav.htm";
  QTest::newRow("web page") << "own/Html" << "网站" << false << "url https://example.com/x" << "nav.htm";
  QTest::newRow("local page") << "own/Html" << "下一页" << false << "" << "second.htm";
  QTest::newRow("foreign page command") << "elsewhere" << "记一笔收支" << false << "" << "nav.htm";
  QTest::newRow("foreign page register") << "elsewhere" << "钱包账户" << false << "" << "nav.htm";
  QTest::newRow("foreign page to a local page") << "elsewhere" << "下一页" << false << "" << "nav.htm";
}

// Sends real mouse and key events to a text browser, so the way from the browser through
// TLinkFollower to the interpreter is covered as well. The same two pages are written to an own or
// a foreign folder, and only that folder makes the difference.
void TestLinks::clicksOnPage()
{
  QFETCH(QString, folder);
  QFETCH(QString, text);
  QFETCH(bool, keyboard);
  QFETCH(QString, did);
  QFETCH(QString, shown);
  m_form = NewForm(true);
  const QDir dir(m_pages->filePath(folder));
  WriteFile(dir.filePath(QStringLiteral("nav.htm")),
            QStringLiteral("<html><body><p><a href=\"$_IncExp\">记一笔收支</a></p>"
                           "<p><a href=\"nav.htm#$Acct,12\">钱包账户</a></p>"
                           "<p><a href=\"https://example.com/x\">网站</a></p>"
                           "<p><a href=\"second.htm\">下一页</a></p></body></html>")
                .toUtf8());
  WriteFile(dir.filePath(QStringLiteral("second.htm")), QByteArray("<html><body>second</body></html>"));
  QTextBrowser browser;
  // The follower is attached before the page is loaded and works with the context of the main
  // window, which is where a register opened by a click appears.
  TLinkFollower follower(&browser, m_form->CommandContext());
  browser.resize(400, 300);
  browser.setSource(QUrl::fromLocalFile(dir.filePath(QStringLiteral("nav.htm"))));
  browser.show();
  // The click position is computed from the laid-out text, so the window has to be on screen
  // first.
  QVERIFY(QTest::qWaitForWindowExposed(&browser));
  Mark();
  const QTextCursor at = browser.document()->find(text);
  QVERIFY(!at.isNull());
  if (keyboard) {
    // Tab moves through the links in order from the top; the command is the first.
    browser.setFocus();
    QTest::keyClick(&browser, Qt::Key_Tab);
    QTest::keyClick(&browser, Qt::Key_Return);
  } else {
    QTextCursor middle(at);
    // The middle of the found text lies well inside the link. For the first link, five characters
    // at positions 0 to 5, this gives position 2, whose cursor rectangle is then clicked.
    middle.setPosition((at.selectionStart() + at.selectionEnd()) / 2);
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(middle).center());
  }
  QCOMPARE(Did(), did);
  // fileName() drops folder and fragment, so the rows can name the page alone, whichever folder it
  // was written to.
  QCOMPARE(browser.source().fileName(), shown);
}

// A link leaves the program for the system browser by its scheme, http or https with
// a host, never because its text holds "http://" somewhere (a news item or a page can
// carry any address).
void TestLinks::onlyWebSchemesLeaveTheProgram_data()
{
  QTest::addColumn<QString>("link");
  QTest::addColumn<bool>("leaves");
  QTest::newRow("https") << "https://example.com/x" << true;
  QTest::newRow("http") << "http://example.com/x?a=1#b" << true;
  QTest::newRow("scheme in capitals") << "HTTPS://Example.com/x" << true;
  QTest::newRow("spaces around") << "  https://example.com/x " << true;
  // The web scheme stands only in the fragment here. The following rows put it in the path, a
  // comment, the data or the query of other schemes, and none of them may count as a web address.
  QTest::newRow("desktop file") << "file:///usr/share/applications/x.desktop#http://" << false;
  QTest::newRow("file share") << "smb://host/share/http://x" << false;
  QTest::newRow("script") << "javascript:alert(1)//http://x" << false;
  QTest::newRow("data") << "data:text/html,https://x" << false;
  QTest::newRow("ftp") << "ftp://example.com/http://x" << false;
  QTest::newRow("mail") << "mailto:a@example.com?body=https://x" << false;
  // The scheme is right but the host between the slashes is empty, so there is no site to open.
  QTest::newRow("no host") << "http:///etc/passwd" << false;
  QTest::newRow("relative") << "pages/http://x.htm" << false;
  QTest::newRow("command") << "$_IncExp#https://x" << false;
  QTest::newRow("space in the host") << "https://exa mple.com/" << false;
}

// Checks the predicate and the interpreter against the same column, so the two can't come to
// disagree. For links that stay inside, the row only demands that nothing went to the browser,
// whatever else the interpreter did with them.
void TestLinks::onlyWebSchemesLeaveTheProgram()
{
  QFETCH(QString, link);
  QFETCH(bool, leaves);
  QCOMPARE(KvHtml::IsWebAddress(link), leaves);
  m_form = NewForm(true);
  Mark();
  const TLinkAction action = LinkCmd::FollowLink(m_form->CommandContext(), Origin(kOwn), link);
  QCOMPARE(action == TLinkAction::OpenedExternally, leaves);
  QCOMPARE(Did().startsWith(QLatin1String("url ")), leaves);
}

// A command may destroy the browser whose click is still on the stack. The follower and the code
// after it must not touch the browser once the command has run, or this case crashes instead of
// reaching its last check.
void TestLinks::pageClosedByItsOwnCommand()
{
  m_form = NewForm(true);
  // QPointer turns null when the browser is deleted, which is how the end of the case sees it. The
  // object is on the heap because the Help handler deletes it.
  QPointer<QTextBrowser> browser = new QTextBrowser;
  new TLinkFollower(browser, m_form->CommandContext());
  // Text set this way has no address, so the page counts as made by the program and its command is
  // allowed.
  browser->setHtml(QStringLiteral("<p><a href=\"$_Help\">帮助</a></p>"));
  browser->show();
  QVERIFY(QTest::qWaitForWindowExposed(browser));
  // The help closes the page that asked for it, while the click is still being handled.
  m_form->Ctrl().Help = [&browser](const QString &) { delete browser.data(); };
  const QTextCursor at = browser->document()->find(QStringLiteral("帮助"));
  QTextCursor middle(at);
  middle.setPosition((at.selectionStart() + at.selectionEnd()) / 2);
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(middle).center());
  QVERIFY(!browser);
}

// ---- the menus and the tool bar ----

void TestLinks::menuAndToolBarCommands_data()
{
  QTest::addColumn<bool>("withBook");
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("did");
  QTest::newRow("journal") << true << "mmiWasteBook" << "open TWasteBookFm 0 0";
  QTest::newRow("fixed-deposit slips") << true << "mmiSavingAccountList" << "open TSavingAccountListFm 0 0";
  QTest::newRow("report window") << true << "mmiTRptAssetTideFm" << "open TRptAssetTideFm 0 0";
  QTest::newRow("finance handbook") << true << "mmiHandbook" << "open TNavigateFm 0 1";
  QTest::newRow("finance tour button") << true << "RzToolButton1" << "open TNavigateFm 5 0";
  QTest::newRow("journal button") << true << "RzTBLSZ" << "open TWasteBookFm 0 0";
  QTest::newRow("compaction") << true << "mmiCompactBook" << "compact";
  QTest::newRow("fee rates owned by the window") << true << "mmiFeeSet" << "fees";
  QTest::newRow("rates update") << true << "mmiUpdateData" << "update 3 1";
  QTest::newRow("goals button") << true << "RzTBGoal" << "goals";
  // "type" rows go straight to the wizard of one kind and list kind, option and open flag; "kind"
  // rows such as the bank one ask for a choice within a kind and list only kind and flag.
  QTest::newRow("new cash account: its wizard") << true << "mmiNewCashFromMenu" << "type 1 1 1";
  QTest::newRow("new bank account: the bank kinds") << true << "mmiNewBankFromMenu" << "kind 2 1";
  QTest::newRow("new investment account") << true << "mmiNewInvestFromMenu" << "kind 3 1";
  QTest::newRow("new insurance account") << true << "mmiNewInsureFromMenu" << "type 13 1 1";
  QTest::newRow("new account button") << true << "RzTBNewAccount" << "kind 0 1";
  QTest::newRow("diary button") << true << "RzTBWriteDiary" << "diary 2026-03-09";
  QTest::newRow("home page") << true << "RzTBWeb" << "url https://service.korvane.org/";
  QTest::newRow("feedback") << true << "mmiFeedback"
                            << "url https://service.korvane.org/infoweb/activity/FeedBack.aspx?PROID=1&VER=5.15";
  // Two entries joined by ';' prove the order: the file is chosen first, and the very path the
  // fake chooser returned is then handed to the check.
  QTest::newRow("offline upgrade") << true << "mmiOfflineUpgrade" << "choose;patch /tmp/patch.zip";
  // The menu shown without a book has items of its own, named mmiDisable..., so these rows must
  // run on a form made without one.
  QTest::newRow("settings without a book") << false << "mmiDisableSysSetting" << "settings 1";
  QTest::newRow("about without a book") << false << "mmiDisableAbout" << "about";
  QTest::newRow("open book without a book") << false << "mmiDisableOpenBook" << "open-book dialog";
}

void TestLinks::menuAndToolBarCommands()
{
  QFETCH(bool, withBook);
  QFETCH(QString, action);
  QFETCH(QString, did);
  m_form = NewForm(withBook);
  QAction *a = m_form->Action(action);
  QVERIFY2(a, qPrintable(action));
  // In Qt an invisible action is disabled too, so without this line the check below would fail for
  // a hidden button and trigger() would do nothing.
  a->setVisible(true);  // a tool button the user's layout shows
  QVERIFY(a->isEnabled());
  Mark();
  a->trigger();
  QCOMPARE(Did(), did);
  if (action == u"mmiOfflineUpgrade")
    QVERIFY(m_form->Ctrl().UpgradePending);
}

// The navigation pane's own right-click menu is not a command of the main menus.
bool TestLinks::InNavPane(const QObject *object) const
{
  for (; object; object = object->parent())
    if (object == static_cast<const QObject *>(m_form->NavPane()))
      return true;
  return false;
}

// Holds the menus and the command table against each other in both directions: each named menu
// item must belong to a command and be enabled as that command allows, and each command must be
// offered somewhere. A new command or menu item usually has to satisfy both.
void TestLinks::everyCommandReachableAndEnabledAsItCanRun()
{
  m_form = NewForm(true);
  QSet<QString> used;
  for (QAction *a : m_form->findChildren<QAction *>()) {
    const QString name = a->objectName();
    if (name.isEmpty() || name.contains(QLatin1String("BookMRU")) || InNavPane(a))
      continue;
    // Looking the name up must give back this very action. A second action with the same name
    // would fail here.
    QVERIFY2(m_form->Action(name) == a, qPrintable(name));
    // The longer prefix is tried first because "mmi" matches both. mmiDisableAbout loses 10
    // characters and gives About; with the order turned round it would give DisableAbout, which is
    // no command. mmiWasteBook loses 3.
    QString command = name.startsWith(QLatin1String("mmiDisable")) ? name.mid(10)
                      : name.startsWith(QLatin1String("mmi"))       ? name.mid(3)
                                                                    : QString();
    if (command.isEmpty())
      continue;  // a tool button: its command is one of a menu item's or checked below
    // Some commands carry a leading underscore in the table while the action name doesn't, hence a
    // second lookup before the item is reported.
    const TCommand *c = Commands::Find(command);
    if (!c)
      c = Commands::Find(QLatin1Char('_') + command);
    QVERIFY2(c, qPrintable(name));
    // Gathered for the check further down, which accepts a command without a link if one of the
    // menu items leads to it.
    used << c->Name;
    // Open items of unregistered windows and items of dialogs not installed are
    // disabled; every other command is enabled.
    const bool expected = (c->OpensClass.isEmpty() || ChildForms::Find(c->OpensClass)) && (!c->Built || c->Built());
    QVERIFY2(a->isEnabled() == expected, qPrintable(name));
  }
  // The fixture installs no dialog for these: they are disabled, and drawn so.
  for (const char *name : {"mmiCheckBook", "mmiBackupBook", "mmiRestoreBook", "mmiSetBookPassword", "mmiImportData",
                           "mmiExportData", "mmiSavingRate", "mmiTaxCalc", "mmiAutoUpgrade", "mmiSecuPriceCalc"})
    QVERIFY2(!m_form->Action(QString::fromLatin1(name))->isEnabled(), name);
  QVERIFY(!m_form->Action(QStringLiteral("mmiOnlineCenter"))->isEnabled());
  QVERIFY(!m_form->Action(QStringLiteral("RzTBOnline"))->isEnabled());
  // Made visible first, since a hidden action would be reported as disabled whatever its command
  // allows.
  m_form->Action(QStringLiteral("RzTBAccountList"))->setVisible(true);
  QVERIFY(m_form->Action(QStringLiteral("RzTBAccountList"))->isEnabled());
  // Every command of the table is offered by a menu, a tool button or as a link.
  for (const TCommand &c : Commands::Table())
    QVERIFY2(c.Link || used.contains(c.Name) || c.OwnState || c.Name == u"CustomizeToolbar" ||
                 c.Name == u"HomeSite" || c.Name == u"StartPage" || c.Name == u"MoreButtons",
             qPrintable(c.Name));
  // A link name is unique and found in any letter case.
  for (const TCommand &c : Commands::Table())
    QCOMPARE(Commands::Find(c.Name.toLower()), &c);
  // The no-book menu offers books, settings, help and exit only.
  m_form->CloseBook();
  // Collected after the book is closed, when the menu bar shows the other set of menus. The
  // comparison covers the order too, so moving an item is noticed.
  QStringList offered;
  for (QAction *menu : m_form->menuBar()->actions())
    for (QAction *item : menu->menu()->actions())
      if (!item->isSeparator() && !item->objectName().contains(QLatin1String("BookMRU")))
        offered << item->objectName();
  QCOMPARE(offered, (QStringList{"mmiDisableOpenBook", "mmiDisableSysSetting", "mmiDisableExit",
                                 "mmiDisableHelpContents", "mmiDisableSurvey", "mmiDisableFeedback",
                                 "mmiDisableAutoUpgrade", "mmiDisableOfflineUpgrade", "mmiDisablePluginUpdate",
                                 "mmiDisableAbout"}));
  // The same command has two captions. In this one the letter has no '&' and is plain text, while
  // the one below has a Qt mnemonic.
  QCOMPARE(m_form->Action(QStringLiteral("mmiDisableOfflineUpgrade"))->text(), QStringLiteral("离线升级(O)"));
  QCOMPARE(m_form->Action(QStringLiteral("mmiOfflineUpgrade"))->text(), QStringLiteral("离线升级(&L)"));
}

void TestLinks::accountMenus_data()
{
  QTest::addColumn<int>("which");
  QTest::addColumn<QStringList>("items");  // the automatic items, "-" for a separator
  QTest::addColumn<QString>("choose");
  QTest::addColumn<QString>("did");
  // The data below gives this list: 21, 22 and 23 are of different types and get a section each;
  // 24 shares the type of 21 but stands indented under its group; 25 is hidden and 26 finished, so
  // both are left out. Account 27 belongs to the other menu.
  QTest::newRow("bank: kinds in sections, the group apart, hidden and finished left out")
      << 1 << QStringList{"-", "工行活期", "-", "招行信用卡", "-", "定期一", "-", "工资卡", "    建行活期"}
      << "定期一" << "open TFixedAcctRegisterFm 23 0";
  // An empty list skips the comparison of captions. The caption to choose includes the four blanks
  // of the indent, because it is compared exactly.
  QTest::newRow("bank: a group member opens its register") << 1 << QStringList() << "    建行活期"
                                                          << "open TCashRegisterFm 24 0";
  QTest::newRow("investment: only the fund accounts") << 2 << QStringList{"-", "基金户"} << "基金户"
                                                      << "open TOpenFundsRegisterFm 27 0";
}

// Accounts are put into the book file by SQL, and the menus must build their items from what they
// find there when they open.
void TestLinks::accountMenus()
{
  QFETCH(int, which);
  QFETCH(QStringList, items);
  QFETCH(QString, choose);
  QFETCH(QString, did);
  for (const char *name : {"TFixedAcctRegisterFm", "TOpenFundsRegisterFm"})
    m_classes->Add(QString::fromLatin1(name));
  // The accounts are written before the form opens the file. NewForm(false) is used below because
  // NewForm(true) would open a book of its own.
  const QString book = NewBook(QStringLiteral("菜单.kv4"));
  ExecOnBook(book, QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType, HideFlag, Finished) values "
                                  "(21,'工行活期',2,0,1,0,0), (22,'招行信用卡',3,0,1,0,0), (23,'定期一',5,0,1,0,0), "
                                  "(24,'建行活期',2,0,1,0,0), (25,'隐藏户',2,0,1,1,0), (26,'销户',3,0,1,0,1), "
                                  "(27,'基金户',10,0,1,0,0)"));
  ExecOnBook(book, QStringLiteral("insert into TBAcctGroup (ID, Name) values (1, '工资卡')"));
  ExecOnBook(book, QStringLiteral("insert into TBAcctRelation (AcctID, GroupID) values (24, 1)"));
  m_form = NewForm(false);
  QVERIFY(m_form->OpenBook(book));
  QMenu *menu = m_form->AccountMenu(which);
  QVERIFY(menu);
  // Picks out the items the menu made for accounts by their "hint" property, so the constant
  // entries of the same menu don't disturb the comparison.
  const auto automatic = [menu] {
    QStringList captions;
    for (QAction *a : menu->actions())
      if (a->property("hint").toString() == u"_automenu_")
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
  };
  // The items are built on this signal. Emitting it does the work without a popup that would wait
  // for input.
  emit menu->aboutToShow();
  const QStringList first = automatic();
  emit menu->aboutToShow();  // a second opening lists each account once
  QCOMPARE(automatic(), first);
  if (!items.isEmpty())
    QCOMPARE(first, items);
  Mark();
  // If no caption fits, nothing is triggered and the comparison after the loop fails on an empty
  // effect.
  for (QAction *a : menu->actions())
    if (a->text() == choose)
      a->trigger();
  QCOMPARE(Did(), did);
}

// Opens three windows, goes back two steps by the list of one button and forward two by the list
// of the other. Both menus are filled when they are about to show.
void TestLinks::historyDropDowns()
{
  m_form = NewForm(true);
  TMainCtrl &ctrl = m_form->Ctrl();
  QVERIFY(ctrl.ShowChild(QStringLiteral("TCashRegisterFm"), 12));
  QVERIFY(ctrl.ShowChild(QStringLiteral("TAccountManagerFm"), 0));
  QVERIFY(ctrl.ShowChild(QStringLiteral("TRptIncExpFm"), 0));
  QMenu *back = m_form->Action(QStringLiteral("RzTBBack"))->menu();
  QVERIFY(back);
  emit back->aboutToShow();
  QStringList titles;
  // The controller's own list is the measure: the menu must show the same titles in the same
  // order, the nearest page first.
  for (const auto &entry : ctrl.GetBackList())
    titles << entry.first;
  QStringList items;
  for (QAction *a : back->actions())
    items << a->text();
  QCOMPARE(items, titles);
  QVERIFY(items.size() >= 2);
  // The second entry back is the cash register.
  back->actions().at(1)->trigger();
  QCOMPARE(ctrl.Current->ClassName, QStringLiteral("TCashRegisterFm"));
  QMenu *forward = m_form->Action(QStringLiteral("RzTBForward"))->menu();
  emit forward->aboutToShow();
  // Two steps back leave two pages ahead, the account manager and the report. The last entry is
  // the farthest, so triggering it jumps over the account manager.
  QCOMPARE(forward->actions().size(), 2);
  forward->actions().last()->trigger();
  QCOMPARE(ctrl.Current->ClassName, QStringLiteral("TRptIncExpFm"));
}

void TestLinks::toolBarOverflow_data()
{
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("overflows");
  QTest::newRow("narrow window") << 320 << true;
  QTest::newRow("wide window") << 1600 << false;
}

void TestLinks::toolBarOverflow()
{
  QFETCH(int, width);
  QFETCH(bool, overflows);
  m_form = NewForm(true);
  // A maximized window wouldn't take the width set below, so any stored state is cleared before it
  // is shown.
  m_form->setWindowState(Qt::WindowNoState);
  m_form->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
  m_form->resize(width, 500);
  QApplication::processEvents();
  // Called directly after the resize so that the layout being checked belongs to the new width and
  // not to an earlier one.
  m_form->ArrangeToolBar();
  const QStringList shownByDefault{"后退", "前进", "财务首页", "理财筹划", "联网数据", "统计分析", "快乐理财游", "打印", "自定义"};
  QStringList visible;
  // Separators have no text and are left out, which lets the captions be compared with the plain
  // list above.
  for (QAction *a : m_form->findChild<QToolBar *>(QStringLiteral("RzToolbar"))->actions())
    if (a->isVisible() && !a->text().isEmpty())
      visible << a->text();
  QCOMPARE(m_form->Action(QStringLiteral("RzTBMore"))->isVisible(), overflows);
  QStringList listed;
  for (QAction *item : m_form->MoreButtonsMenu()->actions())
    listed << item->text();
  if (!overflows) {
    QCOMPARE(visible, shownByDefault);
    QVERIFY(listed.isEmpty());
    return;
  }
  // The shown buttons and the listed ones are the default ones, in order, each once.
  QVERIFY(!listed.isEmpty());
  // The last visible button is the one that opens the list, so it is cut off before joining. If
  // four buttons fit, visible holds five captions, the list the other five, and 4 + 5 gives the
  // nine default ones.
  QCOMPARE(visible.mid(0, visible.size() - 1) + listed, shownByDefault);
  QCOMPARE(visible.last(), QStringLiteral("其他按钮"));
  // A listed button runs its command: 自定义 is the last one.
  QStringList runs;
  // Set after the form is made, so the command must look the service up when it runs. The lambda
  // refers to a local list and is dropped by cleanup().
  CommandServices().CustomizeToolbar = [&runs](QToolBar *bar, QWidget *owner) {
    runs << QStringLiteral("customize %1 %2").arg(bar->objectName()).arg(owner->objectName());
  };
  m_form->MoreButtonsMenu()->actions().last()->trigger();
  QCOMPARE(runs, QStringList{"customize RzToolbar TKorvane4"});
}

// ---- the start page ----

void TestLinks::startPageCommand_data()
{
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("stored");
  QTest::newRow("agreed") << int(ID::YES) << true;
  QTest::newRow("declined") << int(ID::NO) << false;
}

// Asks for the current page as start page, answers by script and reads the stored choice back from
// the book's settings.
void TestLinks::startPageCommand()
{
  QFETCH(int, answer);
  QFETCH(bool, stored);
  ScriptedPrompter p;
  m_form = NewForm(true);
  // The title is given before the window is shown, because the question and the confirmation both
  // quote it.
  m_classes->Add(QStringLiteral("TCashRegisterFm")).title = QStringLiteral("钱包");
  QVERIFY(m_form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 12));
  m_form->Ctrl().Current->RememberPage = true;
  // The question is asked and answered inside trigger(), so the answer has to be queued
  // beforehand.
  p.Queue(answer);
  QAction *a = m_form->Action(QStringLiteral("RzTBDefult"));
  a->setVisible(true);
  a->trigger();
  QCOMPARE(p.requests.first().text, QStringLiteral("您是否真的希望将当前页面\u201C钱包\u201D设置为首页？"));
  QCOMPARE(p.requests.first().caption, QStringLiteral("操作确认"));
  TBusiSetting local;
  // The starting values differ from the expected page in every part, so a declined question leaves
  // the comparison false even if nothing is written to them.
  QString cls;
  int number = 0;
  bool isAccount = false;
  BookSetting(local).GetHomePage(cls, number, isAccount);
  QCOMPARE(cls == u"TCashRegisterFm" && number == 12 && isAccount, stored);
  // Agreeing brings a second message that confirms the choice, declining ends with the question.
  QCOMPARE(p.requests.size(), stored ? 2 : 1);
  if (stored)
    QCOMPARE(p.requests.last().text, QStringLiteral("您已将 \u201C钱包\u201D 设置为首页，下次进入软件时将直接进入该页面。"));
}

// ---- the transaction dialogs ----

void TestLinks::transactionDialogRegistry_data()
{
  QTest::addColumn<int>("registered");  // -1: none
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("result");
  QTest::newRow("registered type") << 13 << 13 << 1;
  QTest::newRow("type without a dialog") << 13 << 14 << -1;
  QTest::newRow("last type") << 52 << 52 << 1;
  // Type 52 is the last one accepted. Registering 53 or -1 must leave no dialog behind, so the
  // call answers -1, the sign for no dialog.
  QTest::newRow("beyond the last type") << 53 << 53 << -1;
  QTest::newRow("negative type") << -1 << -1 << -1;
}

// Registers one dialog and asks for a type that may be another one. The arguments 7, 3 and 2 all
// differ, so a swapped pair would show in the list.
void TestLinks::transactionDialogRegistry()
{
  QFETCH(int, registered);
  QFETCH(int, type);
  QFETCH(int, result);
  // init() has already put a recorder on every type. Without clearing them, type 14 would answer 2
  // instead of -1.
  TransDlgs::Clear();
  QList<int> seen;
  TransDlgs::Register(registered, [&seen](int t, int acct, int extra, int mode) {
    seen << t << acct << extra << mode;
    return 1;
  });
  QCOMPARE(TransDlgs::NewTransaction(type, 7, 3, 2), result);
  // A call that finds no dialog must not reach the registered one either, so the list has to stay
  // empty.
  QCOMPARE(seen, result == 1 ? (QList<int>{type, 7, 3, 2}) : QList<int>{});
  QCOMPARE(TransDlgs::Has(type), result == 1);
}

// A command that cannot do anything says why instead of doing nothing: a page's link
// to a dialog that is not installed, a desktop without calculator or browser.
void TestLinks::unavailableCommandsSayWhy_data()
{
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("message");
  QTest::newRow("book check not installed") << "$_CheckBook" << "本版本还没有提供这项功能。";
  QTest::newRow("saving rates not installed") << "$_SavingRate" << "本版本还没有提供这项功能。";
  QTest::newRow("no desktop calculator") << "$_Calculator" << "没有找到桌面计算器程序";
  QTest::newRow("no browser") << "http://example.com/" << "无法启动浏览器";
}

// The command must end in one message and no effect. The two replaced services report failure and
// note nothing, which leaves Did() empty for all rows.
void TestLinks::unavailableCommandsSayWhy()
{
  QFETCH(QString, link);
  QFETCH(QString, message);
  m_form = NewForm(true);
  CommandServices().StartCalculator = [] { return false; };
  CommandServices().OpenUrl = [](const QUrl &) { return false; };
  ScriptedPrompter prompter;
  Mark();
  LinkCmd::FollowLink(m_form->CommandContext(), Origin(kOwn), link);
  QCOMPARE(Did(), QString());
  QCOMPARE(prompter.requests.size(), 1);
  // Compares only the beginning, as the message may go on with further text such as the address
  // that couldn't be opened.
  QVERIFY2(prompter.requests.first().text.startsWith(message), qPrintable(prompter.requests.first().text));
}


// A page never offers a link that cannot do anything now: such links become grey text
// (their pictures dropped); the others stay links.
void TestLinks::unavailableLinksGreyed()
{
  m_form = NewForm(true);
  // Covers each kind of link: a window that is registered and one that isn't, a command whose
  // dialog is installed and one whose dialog isn't, an account, an ordinary page and a transaction
  // type.
  const QString page = QStringLiteral(
      "<a href=\"$TFinanceCenterFm\">center</a>|<a href=\"$TNoSuchFm|1\"><img src=\"x.png\"> <b>none</b></a>|"
      "<a href=\"$_CompactBook\">compact</a>|<a href=\"$_CheckBook\" title=\"t\">check</a>|"
      "<a href=\"$Acct|3\">acct</a>|<a href=\"second.htm\">page</a>|<a href=\"$_TTT_Inc\">income</a>");
  // The whole text is compared, so the parts around the links must come back unchanged. Of a
  // greyed link the anchor goes with all its attributes, title included, and the picture goes too,
  // while the bold tag stays. The account link stays although account 3 isn't in the dictionary.
  QCOMPARE(LinkCmd::GreyUnavailableLinks(page),
           QStringLiteral("<a href=\"$TFinanceCenterFm\">center</a>|<span style=\"color:gray\"> <b>none</b></span>|"
                          "<a href=\"$_CompactBook\">compact</a>|<span style=\"color:gray\">check</span>|"
                          "<a href=\"$Acct|3\">acct</a>|<a href=\"second.htm\">page</a>|<a href=\"$_TTT_Inc\">income</a>"));
}

// The cases show windows, menus and a text browser, so the runner is given a QApplication, not one
// of the application classes without widgets.
int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestLinks>(argc, argv);
}
#include "tst_links.moc"

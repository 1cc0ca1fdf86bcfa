/*
 * Exercises the opening, closing and rebuilding of a book through TShellBook, using real book
 * files in the fixture's data folder. The shell reaches its surroundings through hooks; many tests
 * install recording hooks, and the resulting list of strings is compared with an expected order of
 * steps. Messages and password questions go to a ScriptedPrompter, which holds queued answers and
 * remembers what was asked. The rebuild of a beta book also runs through the process-wide
 * BookExchange() functions, which the tests fill with fakes and which are reset around each test.
 * Two scenarios need a second process, so the executable can also start itself in a child role
 * chosen in main.
 */
#include "Book.h"
#include "BookContext.h"
#include "BookExchange.h"
#include "BookFixture.h"
#include "BusinessUT.h"
#include "KvTest.h"
#include "Paths.h"
#include "Prompt.h"
#include "ShellBook.h"
#include "sdUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QtTest>
#include <optional>

using namespace KvTest;

namespace {

// A file that cannot be opened gives an empty array, just like an empty file. A before/after
// comparison therefore says something only when the first read found content.
QByteArray Bytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every hook records its call (and arguments) in the log.
TShellBookHooks RecordingHooks(QStringList &log)
{
  // The lambdas hold the log by reference, so it must outlive the shell; the tests declare the log
  // first and the shell after it. The answers are chosen so that an opening runs through: no
  // upgrade pending, closing allowed, book not open elsewhere, windows reopened. A test that wants
  // another course replaces a single hook through Hooks().
  TShellBookHooks h;
  h.UpgradePending = [&log] { log << "UpgradePending"; return false; };
  h.GetCanClose = [&log] { log << "GetCanClose"; return true; };
  h.ShowBusyPanel = [&log](const QString &text) { log << "Busy:" + text; };
  // The flag is written as a number, so switching on gives "Cursor:1" and switching off
  // "Cursor:0".
  h.SetBusyCursor = [&log](bool on) { log << QStringLiteral("Cursor:%1").arg(on); };
  // Just the file name is logged, which keeps the expected sequences independent of the folder the
  // fixture works in.
  h.IsBookOpenElsewhere = [&log](const QString &path) {
    log << "Elsewhere:" + QFileInfo(path).fileName();
    return false;
  };
  h.UncheckRecentBooks = [&log] { log << "Uncheck"; };
  h.AddRecentBook = [&log](const QString &path) { log << "Recent:" + QFileInfo(path).fileName(); };
  h.ShowBookUI = [&log] { log << "ShowBookUI"; };
  h.AddCenterEntries = [&log] { log << "Centers"; };
  h.KeepOpenWindows = [&log] { log << "KeepOpen"; return true; };
  h.ReopenWindows = [&log] { log << "Reopen"; };
  h.SaveWindows = [&log] {
    log << "SaveWindows";
    return true;
  };
  h.ShowChild = [&log](const QString &cls, int id, bool silent, int page) {
    log << QStringLiteral("ShowChild:%1,%2,%3,%4").arg(cls).arg(id).arg(silent).arg(page);
    return true;
  };
  h.UpdateMainTitle = [&log] { log << "Title"; };
  h.LockViewBar = [&log](bool on) { log << QStringLiteral("ViewBarLock:%1").arg(on); };
  h.ReleaseViewBarEntries = [&log] { log << "ViewBarRelease"; };
  h.SetMainEnabled = [&log](bool on) { log << QStringLiteral("MainEnabled:%1").arg(on); };
  h.ExecuteAutoPlans = [&log] { log << "AutoPlans"; };
  h.RefreshShownPage = [&log] { log << "RefreshShown"; };
  return h;
}

// The close steps also run when no book is open. The difference from kCloseBook is SaveWindows,
// which must not be called then because there is no book to save the windows into.
const QStringList kCloseNoBook{"Cursor:1", "Busy:正在关闭账簿...", "ViewBarLock:1", "Uncheck", "Title", "ViewBarRelease",
                               "Cursor:0"};
// SaveWindows comes before Title and ViewBarRelease, that is, while the windows still belong to
// the open book.
const QStringList kCloseBook{"Cursor:1", "Busy:正在关闭账簿...", "ViewBarLock:1", "Uncheck", "SaveWindows", "Title",
                             "ViewBarRelease", "Cursor:0"};

// Builds the complete expected log of a successful opening, with the close steps of the previous
// state spliced in after the check for other instances. ViewBarLock:1 comes from the close part
// and is undone near the end by ViewBarLock:0, so the view bar stays locked across the whole
// change of books. AutoPlans and RefreshShown follow the unlocking.
QStringList OpenSequence(const QString &name, const QStringList &close, const QString &startPage)
{
  return QStringList{"UpgradePending", "GetCanClose", "Busy:", "Cursor:1", "Elsewhere:" + name} + close +
         QStringList{"Busy:正在打开账簿...", "Centers",  "KeepOpen",      "Reopen",    "Recent:" + name, startPage,
                     "ShowBookUI",           "Cursor:0", "ViewBarLock:0", "AutoPlans", "RefreshShown"};
}

// The last number is the page. It is 0 when the book has no start page chosen, while the other
// start pages in startPage_data expect -1.
const QString kCenter = QStringLiteral("ShowChild:TFinanceCenterFm,0,0,0");

void SetPassword(const QString &book, const QString &password)
{
  // The password is stored as a hash in the row with ID 2 of TBsystem. It is written straight into
  // the file, so this has to happen before the shell opens the book.
  ExecOnBook(book, QStringLiteral("update TBsystem set SysValue=? where ID=2"), {TBook::HashPassword(password)});
}

// The error numbers of the messages shown, in order.
QStringList ErrorNumbers(const ScriptedPrompter &p)
{
  // A message starting with "错误编号：00003" becomes "E_00003", and one without such a start becomes
  // "-". Unnumbered messages thus keep their place, and the length of the result equals the number
  // of messages shown.
  QStringList out;
  static const QRegularExpression number(QStringLiteral("^错误编号：([0-9]{5})"));
  for (const PromptRequest &r : p.requests) {
    const auto m = number.match(r.text);
    out << (m.hasMatch() ? QStringLiteral("E_") + m.captured(1) : QStringLiteral("-"));
  }
  return out;
}

// A book of the old beta structure, with settings the rebuild must carry over.
QString NewBetaBook(const QString &name)
{
  // The settings set here are the ones rebuildBetaBook looks up again afterwards: the current
  // budget in row 3 and the Namevalue in row 1. The extra table TBBeta must be gone by then.
  const QString book = NewBook(name);
  ExecOnBook(book, QStringLiteral("create table TBBeta (x integer)"));
  ExecOnBook(book, QStringLiteral("insert into TBBudget (Name) values ('旧预算')"));
  // Row 3 stores the budget by its ID. An ID need not survive an export and import, so the rebuilt
  // book is checked by the budget's name instead.
  ExecOnBook(book, QStringLiteral("update TBsystem set SysValue=(select max(ID) from TBBudget) where ID=3"));
  ExecOnBook(book, QStringLiteral("update TBsystem set Namevalue='2' where ID=1"));  // 美元
  return book;
}

// The exchange as the rebuild uses it: the export writes a marker file, the import
// copies the marker into the new book (and the budget the old book had).
void FakeExchange(QList<TExportRequest> *exports = nullptr)
{
  // The pointer is kept inside the installed function, so the caller's list must live until the
  // exchange is reset or the function replaced. With the default null pointer the requests are not
  // recorded.
  BookExchange().ExportToFile = [exports](const TExportRequest &r) {
    if (exports)
      exports->append(r);
    QFile f(r.file);
    // Success (0) needs both the file opened and the 8 bytes of "exported" accepted; otherwise the
    // answer is -2.
    return f.open(QIODevice::WriteOnly) && f.write("exported") == 8 ? 0 : -2;
  };
  // The import succeeds only if it finds exactly what the fake export wrote. A rebuild that
  // skipped the export, passed another file or deleted it too early would fail here.
  BookExchange().ImportFromFile = [](const TImportRequest &r) {
    QFile f(r.file);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != "exported")
      return -1;
    // The query is given no connection, so it relies on the new book being the current one while
    // the import runs. '其它' goes in before '旧预算', which lets the old budget receive a different ID
    // from the one it had.
    TKvQuery q;
    return q.ExecSQL(QStringLiteral("insert into TbHistory (ClassName, InnerNumber) values ('imported', 1)")) &&
                   q.ExecSQL(QStringLiteral("insert into TBBudget (Name) values ('其它'), ('旧预算')"))
               ? 0
               : -1;
  };
}

QStringList FilesIn(const QString &folder)
{
  // Hidden files are included so that a leftover temporary file with a leading dot is noticed. A
  // folder that does not exist, or a plain file in its place, gives an empty list.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Qt Test calls init and cleanup around each test function, and for a data-driven one around each
// row. Every row therefore starts with a fresh book object and the default exchange.
class TestShellBook : public QObject, public BookFixture {
  Q_OBJECT
private slots:
  void init()
  {
    StartBook();
    ResetBookExchange();
  }
  void cleanup()
  {
    // The exchange outlives the test function, while the functions put into it may refer to that
    // test's local variables. They are dropped before the book is finished, so that no call can
    // reach variables that are gone.
    ResetBookExchange();
    FinishBook();
  }

  void openAndCloseInOrder();
  void refusalKeepsPreviousBook_data();
  void refusalKeepsPreviousBook();
  void bookHeldByAnotherInstance();
  void failedStepLeavesNoBook();
  void closeWhenSavingWindowsFails();
  void statementsPrepare();
  void exchangeAnswersAsMissingUntilFilled();
  void skipCheckOpensWithoutPrompt();
  void startPage_data();
  void startPage();
  void rebuildBetaBook();
  void rebuildFailureKeepsBook_data();
  void rebuildFailureKeepsBook();
  void rebuildKilledKeepsBook();
};

void TestShellBook::openAndCloseInOrder()
{
  const QString a = NewBook(QStringLiteral("甲.kv4"));
  const QString b = NewBook(QStringLiteral("乙.kv4"));
  QStringList log;
  TShellBook shell(*m_book, RecordingHooks(log));
  QVERIFY(shell.OpenBook(a));
  QCOMPARE(log, OpenSequence(QStringLiteral("甲.kv4"), kCloseNoBook, kCenter));
  QVERIFY(m_book->IsOpen());

  // The open book again: nothing happens.
  log.clear();
  // The same file is spelled with "./" in its path, so the shell has to recognise the open book by
  // more than comparing strings. It stops after asking UpgradePending: GetCanClose is not asked
  // and nothing is closed.
  QVERIFY(shell.OpenBook(QDir(QFileInfo(a).absolutePath()).filePath(QStringLiteral("./甲.kv4"))));
  QCOMPARE(log, QStringList{"UpgradePending"});

  // Another book: the first one's windows are saved before it closes.
  log.clear();
  QVERIFY(shell.OpenBook(b));
  QCOMPARE(log, OpenSequence(QStringLiteral("乙.kv4"), kCloseBook, kCenter));
  QCOMPARE(QFileInfo(m_book->FileName).fileName(), QStringLiteral("乙.kv4"));

  log.clear();
  // A close on its own ends with Cursor:0 and leaves out ViewBarLock:0, which belongs to the
  // opening.
  shell.CloseBook();
  QCOMPARE(log, kCloseBook);
  QVERIFY(!m_book->IsOpen());
  QVERIFY(!QFileInfo::exists(b + QStringLiteral(".lock")));

  // Without KeepOpenWindows the saved windows are not reopened.
  log.clear();
  // The hook is replaced on a shell that already exists and takes effect at the next opening, so
  // the shell must look its hooks up when it calls them.
  shell.Hooks().KeepOpenWindows = [&log] { log << "KeepOpen"; return false; };
  QVERIFY(shell.OpenBook(a));
  QVERIFY(!log.contains(QStringLiteral("Reopen")));
  QVERIFY(log.contains(QStringLiteral("AutoPlans")));
}

// The passwords column holds the answers to queue, and its length is also the number of password
// questions expected. Book b has a password, so a row with an empty list also states that the
// refusal comes before the password is asked. The errors column lists the messages in order, in
// the form ErrorNumbers gives.
void TestShellBook::refusalKeepsPreviousBook_data()
{
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QStringList>("passwords");
  QTest::addColumn<QStringList>("errors");
  QTest::addColumn<bool>("toldUI");  // the refusal came after the interface was hidden
  QTest::newRow("window vetoes") << "veto" << QStringList() << QStringList() << false;
  QTest::newRow("upgrade pending") << "pending" << QStringList() << QStringList() << false;
  QTest::newRow("empty path") << "empty" << QStringList() << QStringList() << false;
  QTest::newRow("held elsewhere") << "elsewhere" << QStringList() << QStringList{"E_00003"} << true;
  QTest::newRow("instance check fails") << "channel" << QStringList() << QStringList{"E_00001"} << true;
  // A null string as queued answer plays the user cancelling the password question. That refusal
  // is silent, so no message is expected.
  QTest::newRow("password cancelled") << "password" << QStringList{QString()} << QStringList() << true;
  // Three wrong answers lead to three questions but a single message, one without an error number,
  // hence the lone "-".
  QTest::newRow("wrong password three times") << "password" << QStringList{"a", "b", "c"} << QStringList{"-"}
                                              << true;
  QTest::newRow("damaged book") << "damaged" << QStringList() << QStringList{"E_01319"} << true;
  QTest::newRow("not a book") << "garbage" << QStringList() << QStringList{"E_01311"} << true;
  QTest::newRow("missing file") << "missing" << QStringList() << QStringList{"E_01308"} << true;
}

void TestShellBook::refusalKeepsPreviousBook()
{
  QFETCH(QString, fault);
  QFETCH(QStringList, passwords);
  QFETCH(QStringList, errors);
  QFETCH(bool, toldUI);
  const QString a = NewBook(QStringLiteral("a.kv4"));
  QString b = NewBook(QStringLiteral("b.kv4"));
  SetPassword(b, QStringLiteral("right"));
  if (fault == u"damaged") {
    QByteArray bytes = Bytes(b);
    // Overwrites 256 bytes in each 1024 from offset 4096 on and leaves the first 4096 bytes alone,
    // so the file still begins like a book. For 8192 bytes the patches start at 4096, 5120, 6144
    // and 7168. The replacement has the same length, so the file size is unchanged; a file of 4608
    // bytes or less would not be touched at all.
    for (qsizetype i = 4096; i + 512 < bytes.size(); i += 1024)
      bytes.replace(i, 256, QByteArray(256, '\x5a'));
    WriteFile(b, bytes);
  } else if (fault == u"garbage") {
    // Unlike the damaged case, the beginning is overwritten too, and the expected number differs:
    // E_01311 instead of E_01319.
    WriteFile(b, QByteArray(4096, 'x'));
  } else if (fault == u"missing") {
    QFile::remove(b);
  } else if (fault == u"empty") {
    b.clear();
  }
  QStringList log;
  TShellBook shell(*m_book, RecordingHooks(log));
  {
    // This prompter ends with its scope, so whatever the opening of the first book asks does not
    // count in the checks on the refused opening.
    ScriptedPrompter p;
    p.QueuePassword(QStringLiteral("right"));
    QVERIFY(shell.OpenBook(a));
  }
  // The faulty hooks go in after book a is open; installed earlier, they would have refused that
  // opening as well.
  if (fault == u"veto")
    shell.Hooks().GetCanClose = [] { return false; };
  if (fault == u"pending")
    shell.Hooks().UpgradePending = [] { return true; };
  if (fault == u"elsewhere")
    shell.Hooks().IsBookOpenElsewhere = [](const QString &) { return true; };
  // The question about other instances can fail instead of being answered. That must count as a
  // refusal with its own message, not as "nobody has the book".
  if (fault == u"channel")
    shell.Hooks().IsBookOpenElsewhere = [](const QString &) -> bool { throw EKvError(QStringLiteral("no answer")); };

  ScriptedPrompter p;
  for (const QString &pw : passwords)
    p.QueuePassword(pw);
  log.clear();
  QVERIFY(!shell.OpenBook(b));
  QVERIFY(m_book->IsOpen());
  QCOMPARE(QFileInfo(m_book->FileName).fileName(), QStringLiteral("a.kv4"));
  QCOMPARE(ErrorNumbers(p), errors);
  if (fault == u"elsewhere")
    QVERIFY(p.requests.first().text.contains(QStringLiteral("账簿 b.kv4 已经被其它的已运行的%1所打开！").arg(DefaultCaption())));
  QCOMPARE(p.passwordPrompts.size(), passwords.size());
  // Saving the windows is part of closing an open book. Its absence shows that book a stayed open
  // throughout and was not closed and opened again.
  QVERIFY(!log.contains(QStringLiteral("SaveWindows")));
  QVERIFY(!log.contains(QStringLiteral("AutoPlans")));
  if (toldUI) {
    // The previous book is shown again and back at the top of the recent books.
    const int hidden = int(log.indexOf(QStringLiteral("Busy:")));
    QVERIFY(hidden >= 0);
    QCOMPARE(log.mid(log.size() - 5),
             (QStringList{"Uncheck", "ShowBookUI", "Recent:a.kv4", "Cursor:0", "ViewBarLock:0"}));
  } else {
    QVERIFY(!log.contains(QStringLiteral("Busy:")));
  }
}

void TestShellBook::bookHeldByAnotherInstance()
{
  const QString a = NewBook(QStringLiteral("a.kv4"));
  const QString b = NewBook(QStringLiteral("b.kv4"));
  // This shell keeps its default hooks except for the automatic plans, which are switched off.
  TShellBook shell(*m_book);
  shell.Hooks().ExecuteAutoPlans = [] {};
  QVERIFY(shell.OpenBook(a));
  // A real second process owns the lock file beside b, so the refusal has to come from the lock
  // and its living owner, not from a replaced hook.
  Child other(QStringLiteral("--hold-lock"), b + QStringLiteral(".lock"));
  QVERIFY(other.Ready());
  const QByteArray before = Bytes(b);
  ScriptedPrompter p;
  QVERIFY(!shell.OpenBook(b));
  QCOMPARE(ErrorNumbers(p), QStringList{"E_00003"});
  QVERIFY(m_book->IsOpen());
  QCOMPARE(QFileInfo(m_book->FileName).fileName(), QStringLiteral("a.kv4"));
  // A refused opening must not have written to the file that the other instance is using.
  QCOMPARE(Bytes(b), before);
  QVERIFY(other.Finish());
  // Once the other process has let go, the same shell can open b, so the refusal left no lasting
  // state behind.
  QVERIFY(shell.OpenBook(b));
}

void TestShellBook::failedStepLeavesNoBook()
{
  const QString a = NewBook(QStringLiteral("a.kv4"));
  QStringList log;
  TShellBook shell(*m_book, RecordingHooks(log));
  bool reopened = false;
  shell.Hooks().ReopenWindows = [&reopened] { reopened = true; };
  // The start page is shown after ReopenWindows, so the failure strikes when the book is open and
  // its windows are back. The shell then has to undo all of that. The close steps before the
  // opening ran without a book and logged no SaveWindows, so the one counted below belongs to this
  // undoing.
  shell.Hooks().ShowChild = [](const QString &, int, bool, int) -> bool { throw EKvError(QStringLiteral("窗口坏了")); };
  ScriptedPrompter p;
  QVERIFY(!shell.OpenBook(a));
  QVERIFY(reopened);
  QVERIFY(!m_book->IsOpen());
  QCOMPARE(ErrorNumbers(p), QStringList{"E_00001"});
  // The text of the exception is appended to the general message, so the user learns the cause.
  QVERIFY(p.requests.first().text.contains(QStringLiteral("不能打开账簿：窗口坏了")));
  // The windows reopened from the book were saved and closed with it.
  QCOMPARE(log.count(QStringLiteral("SaveWindows")), 1);
  QVERIFY(!log.contains(QStringLiteral("AutoPlans")));
  QCOMPARE(log.last(), QStringLiteral("ViewBarLock:0"));
  QVERIFY(!QFileInfo::exists(a + QStringLiteral(".lock")));
}

// An exception while saving the windows reaches the caller of CloseBook, but not before the
// closing is complete: the book is closed, its lock file is gone and the busy cursor is taken
// back. A close that stopped at the exception would leave the book locked.
void TestShellBook::closeWhenSavingWindowsFails()
{
  const QString a = NewBook(QStringLiteral("a.kv4"));
  QStringList log;
  TShellBook shell(*m_book, RecordingHooks(log));
  QVERIFY(shell.OpenBook(a));
  shell.Hooks().SaveWindows = []() -> bool { throw EKvError(QStringLiteral("磁盘已满")); };
  log.clear();
  QVERIFY_THROWS_EXCEPTION(EKvError, shell.CloseBook());
  QVERIFY(!m_book->IsOpen());
  QVERIFY(!QFileInfo::exists(a + QStringLiteral(".lock")));
  QCOMPARE(log.last(), QStringLiteral("Cursor:0"));
}

void TestShellBook::statementsPrepare()
{
  TemplateBook book;
  QStringList failures;
  // The result must be above zero because an empty catalogue would otherwise pass without
  // preparing a single statement. The failures are compared as a list so that a mismatch is
  // printed.
  QVERIFY(PrepareCatalogued(book.Connection(), &failures) > 0);
  QCOMPARE(failures, QStringList());
}

// Until they are filled, most exchange functions can be called and give a harmless negative
// answer. CheckOnlineUpgrade and ShowCompactDialog are different: they are empty, so a caller has
// to test them before calling.
void TestShellBook::exchangeAnswersAsMissingUntilFilled()
{
  const TExportRequest exportAll;
  // A default request has an invalid start date and an end date of 3000-01-01, which takes in the
  // whole book. rebuildBetaBook expects the same two values from the rebuild.
  QCOMPARE(exportAll.endDate, QDate(3000, 1, 1));
  QVERIFY(!exportAll.startDate.isValid());
  BookExchange().ExportToFile = [](const TExportRequest &) { return 0; };
  BookExchange().PluginNameOfID = [](int) { return QStringLiteral("网银"); };
  QCOMPARE(BookExchange().ExportToFile(exportAll), 0);
  ResetBookExchange();
  QCOMPARE(BookExchange().ExportToFile(exportAll), -2);
  QVERIFY(BookExchange().ImportFromFile(TImportRequest()) != 0);
  QCOMPARE(BookExchange().PluginNameOfID(7), QStringLiteral("未知"));
  QVERIFY(!BookExchange().ExecutePlugin(7, QString(), 4, QString(), QString()));
  QVERIFY(!BookExchange().ShowPluginUpdateDlg(true, 0));
  QCOMPARE(BookExchange().ShowOnlineUpdate(0, false), 0);
  QVERIFY(!BookExchange().CheckOnlineUpgrade);  // not installed: 在线升级 is disabled
  QVERIFY(!BookExchange().ShowCompactDialog);
  QCOMPARE(BookExchange().ConfirmExit(), 1);
}

void TestShellBook::skipCheckOpensWithoutPrompt()
{
  const QString a = NewBook(QStringLiteral("a.kv4"));
  SetPassword(a, QStringLiteral("secret"));
  TShellBook shell(*m_book);
  shell.Hooks().ExecuteAutoPlans = [] {};
  ScriptedPrompter p;
  QVERIFY(shell.OpenBook(a, true));
  QVERIFY(p.passwordPrompts.isEmpty());
  // Skipping the question does not skip loading: the stored hash must still be in the book object,
  // equal to the one in the file.
  QCOMPARE(m_book->PasswordHash, ValueOnBook(a, QStringLiteral("select SysValue as v from TBsystem where ID=2")));
  shell.CloseBook();
  // Without skipping, the password is asked.
  QVERIFY(!shell.OpenBook(a));
  // No answer was queued, so the one question asked gets none and the opening is refused.
  QCOMPARE(p.passwordPrompts.size(), 1);
}

void TestShellBook::startPage_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<int>("number");
  QTest::addColumn<bool>("isAccount");
  QTest::addColumn<bool>("accountExists");
  QTest::addColumn<QString>("shown");
  QTest::newRow("none chosen") << "" << 0 << false << false << kCenter;
  QTest::newRow("a page") << "TBudgetFM" << 7 << false << false << "ShowChild:TBudgetFM,7,0,-1";
  QTest::newRow("register of an account") << "TCashDealFm" << 0 << true << true << "ShowChild:TCashDealFm,%1,0,-1";
  // The remembered account 999 does not exist, so the centre page is shown instead. The page
  // number stays -1, unlike the 0 of a book without a chosen start page.
  QTest::newRow("register of a deleted account") << "TCashDealFm" << 999 << true << false
                                                 << "ShowChild:TFinanceCenterFm,0,0,-1";
}

void TestShellBook::startPage()
{
  QFETCH(QString, className);
  QFETCH(int, number);
  QFETCH(bool, isAccount);
  QFETCH(bool, accountExists);
  QFETCH(QString, shown);
  const QString a = NewBook(QStringLiteral("a.kv4"));
  if (accountExists) {
    ExecOnBook(a, QStringLiteral("insert into TBStdAcct (Name, AcctType) values ('钱包', 1)"));
    number = ValueOnBook(a, QStringLiteral("select max(ID) as v from TBStdAcct")).toInt();
    // The account's ID is known only after the insert, so the expected text carries "%1" until
    // here. With ID 5 it becomes "ShowChild:TCashDealFm,5,0,-1".
    shown = shown.arg(number);
  }
  QStringList log;
  TShellBook shell(*m_book, RecordingHooks(log));
  QVERIFY(shell.OpenBook(a));
  if (!className.isEmpty()) {
    // The start page is a setting of the open book. It is therefore set during a first opening and
    // takes effect at the second, and the log is cleared in between so that just one ShowChild
    // remains to be compared.
    QVERIFY(BookContext::Ensure<TBusiSetting>().SetHomePage(className, number, isAccount));
    shell.CloseBook();
    log.clear();
    QVERIFY(shell.OpenBook(a));
  }
  QCOMPARE(log.filter(QStringLiteral("ShowChild:")), QStringList{shown});
  // The start page is shown on top of the reopened windows.
  QVERIFY(log.indexOf(shown) > log.indexOf(QStringLiteral("Reopen")));
}

void TestShellBook::rebuildBetaBook()
{
  const QString book = NewBetaBook(QStringLiteral("老账簿.kv4"));
  SetPassword(book, QStringLiteral("pw"));
  // Row 4 holds the start page: the class name in Namevalue and the number in SysValue. A row that
  // may already be there is deleted first, so the insert cannot clash with it.
  ExecOnBook(book, QStringLiteral("delete from TBsystem where ID=4"));
  ExecOnBook(book, QStringLiteral("insert into TBsystem (ID, Namevalue, SysValue) values (4, 'TBudgetFM', '3')"));
  // Taken after the last edit, so these are the bytes OpenBook will find and the backup must
  // reproduce.
  const QByteArray original = Bytes(book);
  const QString storedHash = ValueOnBook(book, QStringLiteral("select SysValue as v from TBsystem where ID=2"));
  const QString version = ValueOnBook(book, QStringLiteral("select SysValue as v from TBsystem where ID=0")).trimmed();
  QList<TExportRequest> exports;
  FakeExchange(&exports);
  // While the new book is filled, no other instance can take the user's book.
  bool bookHeld = false;
  // The fake import is copied out before it is replaced. The wrapper holds that copy by value;
  // going through BookExchange() instead would make it call itself.
  const auto import = BookExchange().ImportFromFile;
  BookExchange().ImportFromFile = [import, book, &bookHeld](const TImportRequest &r) {
    // A wait of 0 makes the attempt return at once. LockFailedError means that somebody holds the
    // lock, which tells this case apart from a lock file that could not be created.
    QLockFile probe(book + QStringLiteral(".lock"));
    bookHeld = !probe.tryLock(0) && probe.error() == QLockFile::LockFailedError;
    return import(r);
  };
  QStringList progress;
  BookExchange().SetUpgradeInfo = [&progress](const QString &t) { progress << t; };
  QStringList log;
  TShellBook shell(*m_book, RecordingHooks(log));
  ScriptedPrompter p;
  // One answer is queued for an opening that involves both the old and the rebuilt book, so the
  // user must not be asked a second time in between.
  p.QueuePassword(QStringLiteral("pw"));
  QVERIFY(shell.OpenBook(book));
  QVERIFY(m_book->IsOpen());
  QCOMPARE(QFileInfo(m_book->FileName).canonicalFilePath(), QFileInfo(book).canonicalFilePath());
  // The order matters: the data is exported and the old file backed up before a new book is
  // created.
  QCOMPARE(progress, (QStringList{"正在导出账簿数据", "正在备份账簿", "正在创建新账簿", "正在导入账簿数据"}));
  QVERIFY(bookHeld);
  QCOMPARE(exports.size(), 1);
  QVERIFY(exports[0].upgradeMode);
  QVERIFY(!exports[0].startDate.isValid());
  QCOMPARE(exports[0].endDate, QDate(3000, 1, 1));
  QCOMPARE(exports[0].sourceVersion, version);
  // The export file contains the user's data in transit, so it must be gone once the rebuild is
  // over.
  QVERIFY(!QFileInfo::exists(exports[0].file));
  // the book's data passed through a private file in the user's own folder
  QCOMPARE(QFileInfo(exports[0].file).absolutePath(), QFileInfo(Paths::UserRoot()).absoluteFilePath());
  QVERIFY(exports[0].file.contains(QStringLiteral("~SD265C-")));
  QCOMPARE(p.requests.size(), 1);
  QVERIFY(p.requests[0].text.startsWith(QStringLiteral("账簿升级完成！\n\n升级前的账簿已自动备份到Backup\\Upgrade目录下")));
  QVERIFY(log.contains(QStringLiteral("MainEnabled:0")) && log.contains(QStringLiteral("MainEnabled:1")));
  QVERIFY(log.contains(QStringLiteral("AutoPlans")));

  // The new book: no beta table, the imported data, the old settings.
  QStringList tables;
  QVERIFY(!m_book->Connection().TableExists(QStringLiteral("TBBeta"), &tables));
  QCOMPARE(Count(QStringLiteral("select count(*) from TbHistory where ClassName='imported'")), 1);
  TBusiSetting &s = BookContext::Ensure<TBusiSetting>();
  QCOMPARE(s.GetPasswordHash(), storedHash);
  QString cls;
  // Both variables start with values that differ from the expected 3 and false, so a GetHomePage
  // that left them alone would be noticed.
  int number = 0;
  bool isAccount = true;
  QVERIFY(s.GetHomePage(cls, number, isAccount));
  QCOMPARE(cls, QStringLiteral("TBudgetFM"));
  QCOMPARE(number, 3);
  QVERIFY(!isAccount);
  QVERIFY(log.contains(QStringLiteral("ShowChild:TBudgetFM,3,0,-1")));
  QCOMPARE(Count(QStringLiteral("select Namevalue from TBsystem where ID=1")), 2);
  // The ID is looked up by name in the new book; a rebuild that merely copied the old number could
  // point at another budget.
  QCOMPARE(s.GetCurBudgetID(), Count(QStringLiteral("select ID from TBBudget where Name='旧预算'")));
  QVERIFY(s.GetCurBudgetID() > 1);
  shell.CloseBook();

  // The password still guards the new book.
  QVERIFY(!shell.OpenBook(book));
  // The count covers both openings: one question during the rebuild and one now. The second has no
  // queued answer, so the opening is refused.
  QCOMPARE(p.passwordPrompts.size(), 2);

  // The backup is the beta book as it was, and nothing else is left beside the book.
  const QStringList backups = FilesIn(BackupDir() + QStringLiteral("/Upgrade"));
  QCOMPARE(backups.size(), 1);
  QVERIFY(backups[0].startsWith(QStringLiteral("老账簿_")));
  QCOMPARE(Bytes(BackupDir() + QStringLiteral("/Upgrade/") + backups[0]), original);
  m_book.reset();  // its snapshot is removed in the background until then
  QCOMPARE(FilesIn(DataDir()).filter(QStringLiteral("老账簿")), QStringList{"老账簿.kv4"});
}

// The faults strike at different stages, from the missing export up to the opening of the finished
// book. After any of them the user's file must have its old bytes, and neither a backup nor a
// temporary file may remain.
void TestShellBook::rebuildFailureKeepsBook_data()
{
  QTest::addColumn<QString>("fault");
  QTest::newRow("no exchange installed") << "none";
  QTest::newRow("export fails") << "export";
  QTest::newRow("import fails midway") << "import";
  QTest::newRow("disk full after the export") << "full";
  QTest::newRow("disk full while the new book is made") << "fullnew";
  QTest::newRow("rebuilt book does not open") << "reopen";
  QTest::newRow("backup folder unwritable") << "backupfolder";
  QTest::newRow("settings cannot be carried") << "settings";
}

void TestShellBook::rebuildFailureKeepsBook()
{
  QFETCH(QString, fault);
  const QString book = NewBetaBook(QStringLiteral("beta.kv4"));
  const QByteArray original = Bytes(book);
  const QStringList besideBefore = FilesIn(DataDir()).filter(QStringLiteral("beta"));
  if (fault != u"none")
    FakeExchange();
  // Held as an optional so that the disk can become full in the middle of the rebuild, from inside
  // a callback, and be released again before the checks.
  std::optional<FullDisk> full;
  if (fault == u"export") {
    BookExchange().ExportToFile = [](const TExportRequest &) { return -2; };
  } else if (fault == u"import") {
    BookExchange().ImportFromFile = [](const TImportRequest &) {
      TKvQuery q;
      q.ExecSQL(QStringLiteral("insert into TbHistory (ClassName, InnerNumber) values ('half', 1)"));
      return -1;
    };
  } else if (fault == u"full") {
    const auto write = BookExchange().ExportToFile;
    BookExchange().ExportToFile = [write, &full](const TExportRequest &r) {
      const int result = write(r);
      full.emplace();
      return result;
    };
  } else if (fault == u"fullnew") {
    // The progress text serves as a trigger here: it is announced when the step begins, so the
    // disk is full from the creation of the new book on.
    BookExchange().SetUpgradeInfo = [&full](const QString &text) {
      if (text == u"正在创建新账簿")
        full.emplace();
    };
  } else if (fault == u"reopen") {
    // The book's second opening at its own path (the rebuilt book) fails.
    auto openings = std::make_shared<int>(0);
    TBookService failing;
    failing.name = QStringLiteral("fails at the rebuilt book");
    failing.open = [openings, book](TBook &b) {
      if (QFileInfo(b.FileName).fileName() == QFileInfo(book).fileName() && ++*openings == 2)
        throw EKvError(QStringLiteral("cannot open"));
    };
    BookServices::Register(failing);
  } else if (fault == u"backupfolder") {
    QDir().mkpath(BackupDir());
    // A plain file where the folder should be stops the backup even when the test runs as root,
    // which missing write permission would not.
    WriteFile(BackupDir() + QStringLiteral("/Upgrade"), "not a folder");
  } else if (fault == u"settings") {
    const auto import = BookExchange().ImportFromFile;
    BookExchange().ImportFromFile = [import](const TImportRequest &r) {
      TKvQuery q;
      // The trigger is created during the import, so it lands in the new book and aborts each
      // later update of TBsystem. The import itself does not touch that table and still succeeds;
      // the failure comes when the old settings are carried over.
      q.ExecSQL(QStringLiteral("create trigger NoSettings before update on TBsystem begin select raise(abort, 'no'); end"));
      return import(r);
    };
  }
  QStringList log;
  TShellBook shell(*m_book, RecordingHooks(log));
  ScriptedPrompter p;
  QVERIFY(!shell.OpenBook(book));
  full.reset();
  QVERIFY(!m_book->IsOpen());
  QCOMPARE(ErrorNumbers(p).last(), QStringLiteral("E_00002"));
  QVERIFY(p.requests.last().text.contains(QStringLiteral("账簿升级失败！")));
  QVERIFY(!log.contains(QStringLiteral("AutoPlans")));
  QVERIFY(!log.contains(QStringLiteral("ShowBookUI")));
  QCOMPARE(log.last(), QStringLiteral("ViewBarLock:0"));
  // The main window is disabled for the rebuild and must be enabled again exactly once, also on
  // the way out after a failure.
  QCOMPARE(log.filter(QStringLiteral("MainEnabled:")), (QStringList{"MainEnabled:0", "MainEnabled:1"}));
  QVERIFY(Bytes(book) == original);
  m_book.reset();  // its snapshot is removed in the background until then
  QCOMPARE(FilesIn(DataDir()).filter(QStringLiteral("beta")), besideBefore);
  QVERIFY(FilesIn(BackupDir() + QStringLiteral("/Upgrade")).isEmpty());
}

void TestShellBook::rebuildKilledKeepsBook()
{
  const QString book = NewBetaBook(QStringLiteral("beta.kv4"));
  const QByteArray original = Bytes(book);
  {
    // The child reports ready when its import has put rows into the new book, so the kill lands
    // between a half-finished new book and the exchange of the files.
    Child child(QStringLiteral("--rebuild-until-killed"), book);
    QVERIFY(child.Ready());
    QVERIFY(child.Kill());
  }
  QVERIFY(Bytes(book) == original);
  // The next opening rebuilds the book from the untouched file.
  FakeExchange();
  TShellBook shell(*m_book);
  shell.Hooks().ExecuteAutoPlans = [] {};
  ScriptedPrompter p;
  QVERIFY(shell.OpenBook(book));
  // Exactly one imported row shows that the second rebuild started afresh and did not continue
  // with the child's half-filled book.
  QCOMPARE(Count(QStringLiteral("select count(*) from TbHistory where ClassName='imported'")), 1);
  shell.CloseBook();
  m_book.reset();
  // Nothing of the killed rebuild is left beside the book.
  QCOMPARE(FilesIn(DataDir()).filter(QStringLiteral("beta")), QStringList{"beta.kv4"});
}

// A second instance that rebuilds a beta book and is killed while it imports into the
// new book.
static int RebuildUntilKilled(int argc, char **argv)
{
  // As a process of its own it has no fixture and builds the connection and the book itself. The
  // wrapped import first does its work, then reports ready and blocks, which holds the rebuild at
  // that point until the parent kills it.
  QCoreApplication app(argc, argv);
  TDBConnect connect;
  TBook book(&connect);
  FakeExchange();
  const auto import = BookExchange().ImportFromFile;
  BookExchange().ImportFromFile = [import](const TImportRequest &r) {
    import(r);
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush the parent would wait for a line that is
    // still held here.
    std::fflush(stdout);
    WaitForInputToClose();
    return 0;
  };
  TShellBook shell(book);
  shell.Hooks().ExecuteAutoPlans = [] {};
  return shell.OpenBook(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

int main(int argc, char **argv)
{
  // The child roles are handled before the test runner starts, which would take their arguments
  // for its own.
  if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0)
    return KvTest::HoldLockUntilInputCloses(argc, argv);
  if (argc == 3 && qstrcmp(argv[1], "--rebuild-until-killed") == 0)
    return RebuildUntilKilled(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QCoreApplication, TestShellBook>(argc, argv);
}

#include "tst_shellbook.moc"

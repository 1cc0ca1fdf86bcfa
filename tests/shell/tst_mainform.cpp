/*
 * Drives the application's main window through whole sessions: start-up, opening and closing
 * books, exit with backup or compaction, locking, key relay, and what is kept in Korvane.ini. Each
 * case gets its own settings, book object and fake window classes from init(), builds a window
 * with NewForm(), and then checks the window's state, the files on disk and the questions a
 * ScriptedPrompter recorded. Books are real SQLite files, which helpers change or query directly,
 * before the window opens them or after it has closed them. Some state outlives a case, such as
 * the fixed clock, the theme and the BookExchange() hooks, so the cases that change it put it back
 * with scope guards.
 */
#include "Clock.h"
#include "Book.h"
#include "BookContext.h"
#include "BookExchange.h"
#include "BookFixture.h"
#include "BookServices.h"
#include "BusinessUT.h"
#include "Commands.h"
#include "KvMessages.h"
#include "KvTest.h"
#include "MainForm.h"
#include "NavPane.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "Themes.h"
#include "sdUtils.h"

#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QApplication>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace KvTest;

namespace {

// The order is made fixed by sorting, so that a result can be compared with a literal list.
// Subfolders are left out, and a folder that does not exist gives an empty list, which counts as
// no backups.
QStringList FilesIn(const QString &folder)
{
  QStringList files = QDir(folder).entryList(QDir::Files);
  files.sort();
  return files;
}

// A book with free pages inside, so that a compaction shows (no free page is left).
QString BookWithFreePages(const QString &name, int freeBytes = 200000)
{
  // Dropping a table puts its pages on SQLite's free list and leaves the file size as it was,
  // unless the file is set to vacuum itself. With pages of 4096 bytes, 200000 bytes would leave
  // about 49 free pages.
  const QString book = NewBook(name);
  ExecOnBook(book, QStringLiteral("create table TmpFill (x blob)"));
  ExecOnBook(book, QStringLiteral("insert into TmpFill values (zeroblob(%1))").arg(freeBytes));
  ExecOnBook(book, QStringLiteral("drop table TmpFill"));
  return book;
}

int FreePages(const QString &book)
{
  return ValueOnBook(book, QStringLiteral("select freelist_count as v from pragma_freelist_count()")).toInt();
}

// Captions come in menu bar order with their & mnemonics. Hidden actions are in the list too, so a
// comparison covers menus that are merely hidden.
QStringList MenuCaptions(QMenuBar *bar)
{
  QStringList captions;
  for (QAction *a : bar->actions())
    captions << a->text();
  return captions;
}

// Counts how often a file of a folder was replaced (a new content renamed into place)
// since the counter was made.
class TReplacements {
public:
  // Counting starts when the watch is added; earlier replacements are not seen. IN_NONBLOCK
  // matters to Of(), whose read loop would otherwise wait forever once the queue is empty.
  explicit TReplacements(const QString &dir) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
  {
    // Other events too: the kernel merges an event into an identical one just before it.
    if (m_fd >= 0)
      inotify_add_watch(m_fd, QFile::encodeName(dir).constData(), IN_MOVED_TO | IN_CREATE | IN_CLOSE_WRITE);
  }
  // Closing the descriptor also ends its watch.
  ~TReplacements() { ::close(m_fd); }
  // A copy would share the descriptor: both would close it, and each would take events away from
  // the other.
  TReplacements(const TReplacements &) = delete;
  TReplacements &operator=(const TReplacements &) = delete;
  bool Ok() const { return m_fd >= 0; }
  // Takes all waiting events off the queue, adds them to the totals per file name and returns the
  // total for one file. The totals are kept, so asking about one file loses nothing about another.
  // To count over a stretch of code, subtract the value read before it from the value read after
  // it.
  int Of(const QString &fileName)
  {
    // The records are read in place through a cast, so the buffer needs the alignment of
    // inotify_event. It must also hold at least one record with the longest file name, or read()
    // fails.
    alignas(inotify_event) char buffer[4096];
    ssize_t n = 0;
    // One read may return several whole records. The loop ends when read() returns -1 because
    // nothing is waiting.
    while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
        // Only a rename into the folder counts as a replacement. The creation and writing of a
        // temporary file are watched but not counted, and an event without a name has len 0.
        if (e->len > 0 && (e->mask & IN_MOVED_TO))
          ++m_counts[QFile::decodeName(e->name)];
        // Records differ in length: len covers the name with its padding, so header plus len leads
        // exactly to the next record.
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
    return m_counts.value(fileName);
  }

private:
  int m_fd;
  QHash<QString, int> m_counts;
};

} // namespace

// QObject has to be the first base for moc, and since the class is declared in a .cpp file, the
// moc output is included at the end. Qt Test runs init() and cleanup() around every data row as
// well as every plain case. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestMainForm : public QObject, public BookFixture {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void twoStatesAndTheirMenus();
  void startTimerOpensBook_data();
  void startTimerOpensBook();
  void windowsSavedOnCloseAndReopened();
  void exitKinds_data();
  void exitKinds();
  void exitBackupPrunesOnlyAfterItWorked_data();
  void exitBackupPrunesOnlyAfterItWorked();
  void refusingWindowKeepsProgramRunning();
  void upgradeClosesTheBookFirst_data();
  void upgradeClosesTheBookFirst();
  void messagesArriveAsEvents();
  void recentBooksAndPlacementAcrossRestart();
  void theExitWritesTheSettingsOnce();
  void escapeOnCurrentWindow();
  void keysRelayedToCurrentWindow();
  void toolbarLayoutStoredEncoded_data();
  void toolbarLayoutStoredEncoded();
  void lockOnMinimise_data();
  void lockOnMinimise();
  void navPaneFollowsThemeSwitch();

private:
  // A main window whose open-book dialog and first-setup answer are recorded.
  std::unique_ptr<TMainForm> NewForm();
  // Shows the window and waits until its start-up timer has fired.
  void Start(TMainForm &form);
  // The window's close (the exit procedure); true when the window closed.
  bool Close(TMainForm &form) { return form.close(); }

  // The book reads these settings, so they are made before it and destroyed after it.
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<TFakeClasses> m_classes;
  // How often the main window asked for the open-book dialog; the hook counts and shows nothing.
  int m_dialogs = 0;
  // Read when the first-setup hook runs, so a case must set it before the start-up timer fires.
  int m_firstSetupAnswer = 0;
};

void TestMainForm::init()
{
  StartBook();
  m_book.reset();  // the book reads the settings made after it
  // Each case starts with the settings of a first run.
  QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")));
  // Made only after the old ini file is removed, so that nothing from an earlier case is read
  // back.
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<TBook>(m_connect.get());
  m_classes = std::make_unique<TFakeClasses>();
  m_classes->Add(QStringLiteral("TCashRegisterFm")).title = QStringLiteral("现金%1");
  // All cases run on the same test object, so plain members have to be reset by hand.
  m_dialogs = 0;
  m_firstSetupAnswer = 0;
  SetDataVersion(1);
}

void TestMainForm::cleanup()
{
  // Reverse order of init(): the book goes before the settings it reads, and before FinishBook()
  // ends the fixture whose connection it was given.
  m_classes.reset();
  m_book.reset();
  m_settings.reset();
  FinishBook();
}

// The form works on *m_book and its hooks capture this test object, so a form has to be gone
// before cleanup() runs. The cases ensure that by keeping it in a local variable.
std::unique_ptr<TMainForm> TestMainForm::NewForm()
{
  TMainFormHooks hooks;
  hooks.OpenBookDialog = [this] { ++m_dialogs; };
  hooks.FirstSetup = [this] { return m_firstSetupAnswer; };
  return std::make_unique<TMainForm>(*m_book, hooks);
}

// Showing the window is what starts the timer, and the first check proves that construction alone
// does not. A QVERIFY that fails here returns from Start() only: the case is marked as failed, but
// its caller goes on with the next line.
void TestMainForm::Start(TMainForm &form)
{
  QVERIFY(!form.StartTimer().isActive());
  form.show();
  QVERIFY(form.StartTimer().isActive());
  // The wait runs the event loop, without which the timer could not fire.
  QTRY_VERIFY(!form.StartTimer().isActive());
}

void TestMainForm::twoStatesAndTheirMenus()
{
  ScriptedPrompter p;
  // Exit kind 1 closes without a question and without a backup, as exitKinds() shows, so the
  // prompter needs no queued answer. Other cases use it for the same reason.
  m_settings->SetExitKind(1);
  auto form = NewForm();
  QVERIFY(!form->Valid());
  QCOMPARE(form->windowTitle(), DefaultCaption());
  // Without a book just these two menus are there; the full set appears once one is open.
  QCOMPARE(MenuCaptions(form->menuBar()), (QStringList{"账簿设置(&B)", "帮助(&H)"}));
  QVERIFY(form->OpenBook(NewBook(QStringLiteral("甲.kv4"))));
  QVERIFY(form->Valid());
  // The title is the application's and the main window's; Qt's display name stays unset,
  // since the window system would add it to every other window's caption, a message box's too.
  form->SetMainTitle(QStringLiteral("澜衡dare - 甲 - [财务首页]"));
  QCOMPARE(form->windowTitle(), QStringLiteral("澜衡dare - 甲 - [财务首页]"));
  QCOMPARE(form->Title(), QStringLiteral("澜衡dare - 甲 - [财务首页]"));
  QCOMPARE(ApplicationTitle(), QStringLiteral("澜衡dare - 甲 - [财务首页]"));
  // Qt returns the application name when no display name was set, so equality shows that it is
  // unset.
  QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  QCOMPARE(MenuCaptions(form->menuBar()), (QStringList{"账簿文件(&B)", "记账(&T)", "资料与设置(&D)", "计划(&P)",
                                                      "报表(&R)", "理财百宝箱(&A)", "帮助(&H)"}));
  // A command whose window exists is enabled; one still to come is there, disabled.
  m_classes->Add(QStringLiteral("TReportsCenterFm"));
  // The new window class was added while a book was open, so the book is closed and opened again
  // before the commands' states are checked.
  form->CloseBook();
  QVERIFY(!form->Valid());
  QCOMPARE(form->windowTitle(), DefaultCaption());
  // DataDir() is joined to the name directly, so it has to end with a separator. BackupDir() is
  // used the other way, with the slash added by the caller.
  QVERIFY(form->OpenBook(DataDir() + QStringLiteral("甲.kv4")));
  QVERIFY(form->Action(QStringLiteral("RzToolButton2"))->isEnabled());
  QVERIFY(!form->Action(QStringLiteral("RzTBOnline"))->isEnabled());
  QVERIFY(form->Action(QStringLiteral("RzTBOnline"))->isVisible());
  QVERIFY(!form->Action(QStringLiteral("RzTBAccountList"))->isVisible());
  // The open book is the checked first recent book, shown by its name in the data folder.
  QAction *recent = form->Action(QStringLiteral("mmiBookMRU1"));
  QCOMPARE(recent->text(), QStringLiteral("&1 甲.kv4"));
  QVERIFY(recent->isChecked());
  // The same book was opened twice but is listed once, with its full path, although the menu shows
  // the short name.
  QCOMPARE(form->RecentBooks(), QStringList{DataDir() + QStringLiteral("甲.kv4")});
  QVERIFY(!form->Action(QStringLiteral("mmiBookMRU2"))->isVisible());
}

void TestMainForm::startTimerOpensBook_data()
{
  QTest::addColumn<int>("usedTimes");
  QTest::addColumn<QString>("defaultDB");  // a book made in the data folder, "-" for a missing one
  QTest::addColumn<int>("firstSetup");
  QTest::addColumn<QString>("opened");     // the book's file name, empty for none
  QTest::addColumn<int>("dialogs");

  // Used 5 times, the program goes for the last book, and falls back to the dialog if its file is
  // missing. Used once, the first-setup answer decides: 0 and 2 lead to the default book, 1 to the
  // dialog.
  QTest::newRow("the last book") << 5 << "乙.kv4" << 0 << "乙.kv4" << 0;
  QTest::newRow("the last book is gone: the dialog") << 5 << "-" << 0 << "" << 1;
  QTest::newRow("first use: the default book is made") << 1 << "" << 0 << "我的家.kv4" << 0;
  QTest::newRow("first use, tour: the default book") << 1 << "" << 2 << "我的家.kv4" << 0;
  QTest::newRow("first use, open another: the dialog") << 1 << "" << 1 << "" << 1;
}

void TestMainForm::startTimerOpensBook()
{
  QFETCH(int, usedTimes);
  QFETCH(QString, defaultDB);
  QFETCH(int, firstSetup);
  QFETCH(QString, opened);
  QFETCH(int, dialogs);
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  m_settings->SetUsedTimes(usedTimes);
  if (defaultDB == u"-")
    m_settings->SetDefaultDB(DataDir() + QStringLiteral("不在.kv4"));
  else if (!defaultDB.isEmpty())
    m_settings->SetDefaultDB(NewBook(defaultDB));
  m_firstSetupAnswer = firstSetup;
  auto form = NewForm();
  Start(*form);
  QCOMPARE(m_dialogs, dialogs);
  // An empty path gives an empty file name, so the rows that open nothing compare equal to "".
  QCOMPARE(QFileInfo(form->OpenBookPath()).fileName(), opened);
  QCOMPARE(form->Valid(), !opened.isEmpty());
  if (!opened.isEmpty())
    QVERIFY(form->windowTitle().contains(QStringLiteral("澜衡")));
  // The timer runs once: showing the window again opens nothing.
  form->hide();
  form->show();
  QVERIFY(!form->StartTimer().isActive());
}

void TestMainForm::windowsSavedOnCloseAndReopened()
{
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  // With more than a first use and a default book set, the start-up timer opens that book by
  // itself; see the first row of startTimerOpensBook_data().
  m_settings->SetUsedTimes(5);
  const QString book = NewBook(QStringLiteral("甲.kv4"));
  m_settings->SetDefaultDB(book);
  {
    auto form = NewForm();
    Start(*form);
    QVERIFY(form->Valid());
    QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 3));
    QVERIFY(Close(*form));
    QVERIFY(form->OpenBookPath().isEmpty());
  }
  // The class name is stored in upper case, joined here with the window's number. Exact equality
  // also shows that just one window was saved.
  QCOMPARE(ValueOnBook(book, QStringLiteral("select group_concat(ClassName || ':' || InnerNumber) as v from TbHistory")),
           QStringLiteral("TCASHREGISTERFM:3"));
  // The next start opens the last book and its window again.
  auto form = NewForm();
  Start(*form);
  QCOMPARE(form->OpenBookPath(), book);
  // A negative index means not found. The lookup uses the mixed-case name, so the upper-case name
  // in the table must have led back to the right class. The wait allows for a window that is
  // restored after the timer has fired.
  QTRY_VERIFY(form->Ctrl().Cache()->FindWindow(QStringLiteral("TCashRegisterFm"), 3, false, false) >= 0);
}

void TestMainForm::exitKinds_data()
{
  QTest::addColumn<int>("exitKind");
  QTest::addColumn<QList<int>>("answers");  // the exit question's answers
  QTest::addColumn<bool>("closed");
  QTest::addColumn<int>("backups");
  QTest::addColumn<bool>("compacted");
  QTest::addColumn<int>("freeBytes");  // room the book has free

  // A backup is a compact copy: the book itself is left as it is.
  const int much = 8 * 1024 * 1024, little = 200000;
  // The sizes are 8 MiB and 200000 bytes of freed room. Only the first is enough for exit kind 1
  // to compact the book. The backup rows use the large size too, so that free pages left there
  // come from the choice to back up, not from too little room.
  QTest::newRow("0: back up without asking") << 0 << QList<int>{} << true << 1 << false << much;
  QTest::newRow("1: exit and compact") << 1 << QList<int>{} << true << 0 << true << much;
  QTest::newRow("1: too little free room to pay") << 1 << QList<int>{} << true << 0 << false << little;
  QTest::newRow("7: as 1") << 7 << QList<int>{} << true << 0 << true << much;
  // With kind 2 the answer decides: NO exits and compacts like kind 1, YES makes a backup like
  // kind 0, and CANCEL keeps the window and the book open.
  QTest::newRow("2, exit") << 2 << QList<int>{ID::NO} << true << 0 << true << much;
  QTest::newRow("2, back up and exit") << 2 << QList<int>{ID::YES} << true << 1 << false << much;
  QTest::newRow("2, cancel") << 2 << QList<int>{ID::CANCEL} << false << 0 << false << much;
}

void TestMainForm::exitKinds()
{
  QFETCH(int, exitKind);
  QFETCH(QList<int>, answers);
  QFETCH(bool, closed);
  QFETCH(int, backups);
  QFETCH(bool, compacted);
  QFETCH(int, freeBytes);
  ScriptedPrompter p;
  for (int a : answers)
    p.Queue(a);
  m_settings->SetExitKind(exitKind);
  const QString book = BookWithFreePages(QStringLiteral("甲.kv4"), freeBytes);
  // Without free pages at the start, the final check would see a compacted book whatever the exit
  // did.
  QVERIFY(FreePages(book) > 0);
  auto form = NewForm();
  form->show();
  QVERIFY(form->OpenBook(book));
  QCOMPARE(Close(*form), closed);
  QCOMPARE(form->isVisible(), !closed);  // off the screen before the book's closing work
  // As many questions as queued answers: kinds 0, 1 and 7 must ask nothing, kind 2 exactly once.
  QCOMPARE(p.requests.size(), int(answers.size()));
  QCOMPARE(form->OpenBookPath().isEmpty(), closed);
  QCOMPARE(form->Valid(), !closed);
  QCOMPARE(FilesIn(BackupDir()).size(), backups);
  // After a cancelled exit the book is still open, so it is closed before its file is queried
  // directly. This close does not compact, as the cancel row expects.
  if (!closed)
    form->CloseBook();
  QCOMPARE(FreePages(book) == 0, compacted);
}

void TestMainForm::exitBackupPrunesOnlyAfterItWorked_data()
{
  QTest::addColumn<bool>("backupFails");
  QTest::addColumn<bool>("madeToday");  // today's backup was made earlier
  QTest::addColumn<QStringList>("stay");

  // Two old backups are to be kept. After a successful backup these are 2 and 3 January, beside
  // the new one of 14 December, and 1 January goes. If the backup fails, all three old ones must
  // stay.
  QTest::newRow("backed up: the oldest goes")
      << false << false << QStringList{"甲_2026-01-02.kv4k", "甲_2026-01-03.kv4k", "甲_2026-12-14.kv4k"};
  QTest::newRow("backup fails: every old one stays")
      << true << false << QStringList{"甲_2026-01-01.kv4k", "甲_2026-01-02.kv4k", "甲_2026-01-03.kv4k"};
  QTest::newRow("today's backup replaced without a question")
      << false << true << QStringList{"甲_2026-01-02.kv4k", "甲_2026-01-03.kv4k", "甲_2026-12-14.kv4k"};
}

void TestMainForm::exitBackupPrunesOnlyAfterItWorked()
{
  QFETCH(bool, backupFails);
  QFETCH(bool, madeToday);
  QFETCH(QStringList, stay);
  // Today's backup is named by the program's clock: fix it, whatever the time zone.
  Clock::SetFixed(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
  // Runs even when a failed check returns early, so that the following cases do not get the fixed
  // date.
  const auto realClock = qScopeGuard([] { Clock::SetFixed(QDateTime()); });
  ScriptedPrompter p;
  m_settings->SetExitKind(0);
  m_settings->SetReserveBakFileNum(2);
  const QString book = NewBook(QStringLiteral("甲.kv4"));
  QVERIFY(QDir().mkpath(BackupDir()));
  // The file times match the dates in the names: day 0 gives 2026-01-01 and day 2 gives
  // 2026-01-03, so the oldest backup is the same one by either measure.
  const QDateTime base(QDate(2026, 1, 1), QTime(12, 0));
  for (int day = 0; day < 3; ++day)
    WriteDatedFile(BackupDir() + QStringLiteral("/甲_2026-01-0%1.kv4k").arg(day + 1), "b", base.addDays(day));
  const QString today = BackupDir() + QStringLiteral("/甲_2026-12-14.kv4k");
  if (madeToday)
    WriteDatedFile(today, "b", QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
  auto form = NewForm();
  QVERIFY(form->OpenBook(book));
  // A folder in the place of today's backup: the copy cannot be written.
  if (backupFails)
    QVERIFY(QDir().mkpath(BackupDir() + QStringLiteral("/甲_2026-12-14.kv4k/x")));
  // The exit is carried through even when the backup fails; only the pruning is left out.
  QVERIFY(Close(*form));
  QVERIFY(form->OpenBookPath().isEmpty());
  QCOMPARE(FilesIn(BackupDir()), stay);
  // A failed backup is told, not passed over.
  QCOMPARE(!p.requests.isEmpty() && p.requests.last().text.contains(QStringLiteral("没有备份成功")), backupFails);
  // This text would belong to a question about a file that already exists. Today's earlier backup
  // must be replaced without one.
  for (const auto &request : p.requests)
    QVERIFY2(!request.text.contains(QStringLiteral("已经存在")), qPrintable(request.text));
  // The planted files hold a single byte, so a larger size shows that a real backup was written
  // over the earlier one.
  if (!backupFails)
    QVERIFY(QFileInfo(today).size() > 1);
  // The book itself can still be opened and read after the exit.
  QCOMPARE(ValueOnBook(book, QStringLiteral("select count(*) as v from TBsystem")).toInt() > 0, true);
}

void TestMainForm::refusingWindowKeepsProgramRunning()
{
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  TFakeClass &cls = m_classes->Add(QStringLiteral("TCashRegisterFm"));
  // 1 makes the fake window refuse to close, 0 lets it go. The reference is kept so that the
  // answer can be changed while the window is open.
  cls.closeAnswer = 1;
  auto form = NewForm();
  form->show();
  QVERIFY(form->OpenBook(NewBook(QStringLiteral("甲.kv4"))));
  QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 3));
  QVERIFY(!Close(*form));
  QVERIFY(form->isVisible());
  QVERIFY(form->Valid());
  // A refused exit leaves everything usable: window shown, book open and valid. The second attempt
  // must then succeed on the same form.
  QVERIFY(!form->OpenBookPath().isEmpty());
  cls.closeAnswer = 0;
  QVERIFY(Close(*form));
  QVERIFY(form->OpenBookPath().isEmpty());
}

// The upgrade program takes over only once the open book is closed with its windows
// saved; a window that keeps the book, or windows that could not be saved, keep the
// upgrade from being handed over.
void TestMainForm::upgradeClosesTheBookFirst_data()
{
  QTest::addColumn<int>("closeAnswer");
  QTest::addColumn<bool>("saveFails");
  QTest::addColumn<bool>("handedOver");
  QTest::addColumn<bool>("told");
  QTest::newRow("window lets the book go") << 0 << false << true << false;
  QTest::newRow("window keeps the book") << 1 << false << false << false;
  // Here the window agrees to close but the list of open windows cannot be written. The user is
  // told, and the upgrade is not started.
  QTest::newRow("open windows not saved") << 0 << true << false << true;
}

void TestMainForm::upgradeClosesTheBookFirst()
{
  QFETCH(int, closeAnswer);
  QFETCH(bool, saveFails);
  QFETCH(bool, handedOver);
  QFETCH(bool, told);
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  m_classes->Add(QStringLiteral("TCashRegisterFm")).closeAnswer = closeAnswer;
  auto form = NewForm();
  QVERIFY(form->OpenBook(NewBook(QStringLiteral("甲.kv4"))));
  QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 3));
  // TbHistory is the table that the open windows are saved to, so dropping it makes exactly that
  // step fail.
  if (saveFails)
    Exec(QStringLiteral("drop table TbHistory"));
  // The hook set below is global and captures local variables by reference, so it must not outlive
  // this case.
  const auto reset = qScopeGuard([] { ResetBookExchange(); });
  QStringList steps;
  // Stands in for the upgrade program. prepare() is the main window's part, closing the book; when
  // it returns false, nothing may be handed over. The step records whether the book was really
  // closed at that moment, not just afterwards.
  BookExchange().CheckOnlineUpgrade = [&](bool, const TBookExchangeServices::TUpgradePrepare &prepare) {
    if (!prepare())
      return false;
    steps << (form->OpenBookPath().isEmpty() ? QStringLiteral("handed over") : QStringLiteral("book still open"));
    return true;
  };
  QCOMPARE(Commands::CheckUpgrade(form->CommandContext(), false, QString()), handedOver);
  QCOMPARE(steps, handedOver ? QStringList{"handed over"} : QStringList());
  QCOMPARE(form->Ctrl().UpgradePending, handedOver);
  // The book closes whenever the window lets it go, so also in the row where saving failed. A
  // closed book alone is therefore not enough for the upgrade to go ahead.
  QCOMPARE(form->OpenBookPath().isEmpty(), closeAnswer == 0);
  QCOMPARE(!p.requests.isEmpty() && p.requests.last().text.contains(QStringLiteral("没有正常关闭")), told);
}

void TestMainForm::messagesArriveAsEvents()
{
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  auto form = NewForm();
  int rebuilds = 0;
  // Hooks can still be replaced after the form is made; this one counts the calls.
  form->Hooks().RebuildAcctNav = [&rebuilds] { ++rebuilds; };
  form->show();
  QVERIFY(form->OpenBook(NewBook(QStringLiteral("甲.kv4"))));
  QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 3));
  TChildForm *window = form->Ctrl().Current;
  QVERIFY(window);
  QPointer<TChildForm> watch(window);
  // A closing window tells the main window, which closes it in the controller.
  PostKvMessage(form.get(), KvMsg::ChildClosed, window->ClassIndex, window->ObjectID);
  // Posting only queues the message: until the event loop runs, the window is still the current
  // one.
  QVERIFY(form->Ctrl().Current == window);
  QTRY_VERIFY(form->Ctrl().Cache()->FindWindow(QStringLiteral("TCashRegisterFm"), 3, false, false) < 0);
  PostKvMessage(form.get(), KvMsg::RebuildAcctNav);
  // Ends in the open-book hook of NewForm(), so it shows as one more in m_dialogs.
  PostKvMessage(form.get(), KvMsg::OpenBook);
  QTRY_COMPARE(rebuilds, 1);
  QTRY_COMPARE(m_dialogs, 1);
  // A message the window does not handle is left alone.
  QCOMPARE(SendKvMessage(form.get(), KvMsg::CanLeave), qintptr(0));
}

void TestMainForm::recentBooksAndPlacementAcrossRestart()
{
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("外.kv4"));
  // The template is only copied, never opened in the form, so it does not take a place among the
  // recent books.
  QVERIFY(QFile::copy(NewBook(QStringLiteral("模板.kv4")), outside));
  // Index 0 is the outside book and 1 to 5 are the books 一 to 五, in the order they are opened.
  QStringList books{outside};
  for (const char *name : {"一", "二", "三", "四", "五"})
    books << NewBook(QString::fromUtf8(name) + QStringLiteral(".kv4"));
  {
    auto form = NewForm();
    QCOMPARE(form->windowState() & Qt::WindowMaximized, Qt::WindowMaximized);  // nothing saved yet
    for (const QString &book : books)
      QVERIFY(form->OpenBook(book));
    // Opening one again moves it to the top without a second entry.
    QVERIFY(form->OpenBook(books.at(3)));
    QCOMPARE(form->Action(QStringLiteral("mmiBookMRU1"))->text(), QStringLiteral("&1 三.kv4"));
    // The text shows the short name, the tool tip the full path.
    QCOMPARE(form->Action(QStringLiteral("mmiDisableBookMRU1"))->toolTip(), books.at(3));
    form->showNormal();
    // This form is destroyed at the end of the block without a close, so what the next form finds
    // was saved without the exit procedure.
    form->setGeometry(40, 50, 900, 600);
  }
  // The five newest in the same order; the oldest, the one outside the data folder, is gone.
  auto form = NewForm();
  // Opening 0 to 5 leaves 5, 4, 3, 2, 1, since the sixth book pushes out number 0. Opening 3 again
  // moves it to the front: 3, 5, 4, 2, 1.
  QCOMPARE(form->RecentBooks(), (QStringList{books.at(3), books.at(5), books.at(4), books.at(2), books.at(1)}));
  // The list is restored but no book is open yet, so no entry may be checked.
  QVERIFY(!form->Action(QStringLiteral("mmiBookMRU1"))->isChecked());
  QCOMPARE(form->Action(QStringLiteral("mmiBookMRU5"))->text(), QStringLiteral("&5 一.kv4"));
  QCOMPARE(form->windowState() & Qt::WindowMaximized, Qt::WindowNoState);
  // Only the size is compared; where the window ends up can depend on the window system.
  QCOMPARE(form->geometry().size(), QSize(900, 600));
  // A book outside the data folder is shown with its folder.
  QVERIFY(outside.size() <= 50);  // not shortened
  QVERIFY(form->OpenBook(outside));
  QCOMPARE(form->Action(QStringLiteral("mmiBookMRU1"))->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(outside));
  QVERIFY(form->Action(QStringLiteral("mmiBookMRU1"))->isChecked());
  QVERIFY(!form->Action(QStringLiteral("mmiBookMRU2"))->isChecked());
}

// The exit saves the placement, the recent books and the open windows' settings into
// Korvane.ini in one write, made when the main window goes.
void TestMainForm::theExitWritesTheSettingsOnce()
{
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  m_settings->SetUsedTimes(5);
  const QString book = NewBook(QStringLiteral("乙.kv4"));
  m_settings->SetDefaultDB(book);
  const QString ini = m_settings->IniFile().FileName;
  const QString name = QFileInfo(ini).fileName();
  // The folder is watched, not the file: a replacement by rename puts a new file under the name,
  // and a watch on the old one would miss later changes.
  TReplacements writes(QFileInfo(ini).absolutePath());
  QVERIFY(writes.Ok());
  {
    auto form = NewForm();
    Start(*form);
    QVERIFY(form->Valid());
    QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 3));
    form->showNormal();
    form->setGeometry(40, 50, 900, 600);
    // Writes made by the settings above and by the start are left out of the count.
    const int before = writes.Of(name);
    QVERIFY(Close(*form));
    // The write is made when the form is destroyed, so the form has to go before the count is
    // taken.
    form.reset();
    QCOMPARE(writes.Of(name) - before, 1);
  }
  // Read afresh from disk. The defaults 0 and "" differ from the expected values, so a missing key
  // fails the check.
  const TKVIniFile written(ini);
  QCOMPARE(written.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Width"), 0), 900);
  QCOMPARE(written.ReadString(QStringLiteral("Recent File List"), QStringLiteral("File1"), QString()), book);
}

void TestMainForm::escapeOnCurrentWindow()
{
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  TFakeClass &center = m_classes->Add(QStringLiteral("TFinanceCenterFm"));
  // Pinned is what makes this fake a center page; the register window is left unpinned.
  center.pinned = true;
  auto form = NewForm();
  form->show();
  QVERIFY(form->OpenBook(NewBook(QStringLiteral("甲.kv4"))));
  // Gives the current window as text, such as "register:1", or an empty string when there is none,
  // so a failure shows which window was current.
  const auto current = [&form] {
    TChildForm *w = form->Ctrl().Current;
    return w ? QStringLiteral("%1:%2").arg(w->Pinned ? "center" : "register").arg(w->ObjectID) : QString();
  };
  // The register is opened first and the center page second, so the center page is current when
  // the first Escape arrives.
  QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 1));
  QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TFinanceCenterFm"), 0));
  // On a center page Escape goes back ...
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QCOMPARE(current(), QStringLiteral("register:1"));
  // ... on any other window it closes the window.
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QVERIFY(form->Ctrl().Cache()->FindWindow(QStringLiteral("TCashRegisterFm"), 1, false, false) < 0);
  // With the register gone, the center page becomes current again.
  QCOMPARE(current(), QStringLiteral("center:0"));
}

void TestMainForm::keysRelayedToCurrentWindow()
{
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  auto form = NewForm();
  form->show();
  // Without a book nothing is relayed (and nothing fails).
  QTest::keyClick(form.get(), Qt::Key_A);
  QVERIFY(form->OpenBook(NewBook(QStringLiteral("乙.kv4"))));
  QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 1));
  // The windows come from the fake classes, and TFakeForm keeps the keys it was given in HotKeys.
  auto *w = dynamic_cast<TFakeForm *>(form->Ctrl().Current.data());
  QVERIFY(w);
  QTest::keyClick(form.get(), Qt::Key_A);
  QTest::keyClick(form.get(), Qt::Key_Return);
  // Keys arrive as character codes, not Qt key numbers: A without Shift is 'a' (97) and Return is
  // 13.
  QCOMPARE(w->HotKeys, QList<int>({'a', 13}));
}

void TestMainForm::toolbarLayoutStoredEncoded_data()
{
  QTest::addColumn<QString>("written");  // null: nothing written
  QTest::addColumn<QString>("read");

  // A null QString skips the write, while "" is not null and is really written. Both must read
  // back as DEFAULT.
  QTest::newRow("nothing stored") << QString() << "DEFAULT";
  QTest::newRow("empty") << "" << "DEFAULT";
  QTest::newRow("a layout") << "RzTBBack=0;RzTBLSZ=1234" << "RzTBBack=0;RzTBLSZ=1234";
  QTest::newRow("with an equals sign and Chinese") << "a=b;名=1" << "a=b;名=1";
}

void TestMainForm::toolbarLayoutStoredEncoded()
{
  QFETCH(QString, written);
  QFETCH(QString, read);
  auto form = NewForm();
  QVERIFY(form->ToolbarShowLabel());
  if (!written.isNull())
    form->SetToolbarSettings(written);
  QCOMPARE(form->ToolbarSettings(), read);
  // The stored value is read past the form's own decoding. A layout holds semicolons between its
  // entries, so their absence here shows that it was encoded.
  const QString raw = m_settings->IniFile().ReadString(QStringLiteral("Toolbar"), QStringLiteral("Settings"), QString());
  QVERIFY(!raw.contains(u';') && !raw.contains(u'\n'));
  form->SetToolbarShowLabel(false);
  QVERIFY(!form->ToolbarShowLabel());
}

void TestMainForm::lockOnMinimise_data()
{
  QTest::addColumn<bool>("protect");
  QTest::addColumn<bool>("hasPassword");
  QTest::addColumn<QStringList>("answers");  // a null text cancels
  QTest::addColumn<bool>("stillOpen");
  QTest::addColumn<bool>("warned");

  QTest::newRow("not protected") << false << true << QStringList{} << true << false;
  QTest::newRow("book without password") << true << false << QStringList{} << true << false;
  QTest::newRow("right password") << true << true << QStringList{"secret"} << true << false;
  // The comparison is case-sensitive: "SECRET" counts as a wrong try.
  QTest::newRow("right on the third try") << true << true << QStringList{"a", "SECRET", "secret"} << true << false;
  QTest::newRow("cancel closes the book") << true << true << QStringList{"a", QString()} << false << false;
  // The fourth answer is right but must stay unused, since the book is closed after three wrong
  // ones. Cancelling closes it as well, but without the warning.
  QTest::newRow("three wrong close the book") << true << true << QStringList{"a", "b", "c", "secret"} << false << true;
}

void TestMainForm::lockOnMinimise()
{
  QFETCH(bool, protect);
  QFETCH(bool, hasPassword);
  QFETCH(QStringList, answers);
  QFETCH(bool, stillOpen);
  QFETCH(bool, warned);
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  m_settings->SetPasswordProtect(protect);
  const QString book = NewBook(QStringLiteral("甲.kv4"));
  if (hasPassword) {
    // The row with ID 2 holds the password hash. It is written before the form opens the book, so
    // the opening already asks for the password, and the first queued answer is for that.
    ExecOnBook(book, QStringLiteral("update TBsystem set SysValue=? where ID=2"),
               {TBook::HashPassword(QStringLiteral("secret"))});
    p.QueuePassword(QStringLiteral("secret"));
  }
  auto form = NewForm();
  form->show();
  QVERIFY(form->OpenBook(book));
  QVERIFY(form->Valid());
  // Taken after the opening, so that its own password prompt is not counted among those of the
  // restore.
  const int promptsBefore = int(p.passwordPrompts.size());
  for (const QString &a : answers)
    p.QueuePassword(a);
  form->AppMinimize();
  // Minimising locks only if protection is on and the book has a password. Until the restore has
  // asked for it, the window counts as not valid.
  QCOMPARE(form->Valid(), !(protect && hasPassword));
  form->AppRestore();
  const int asked = int(p.passwordPrompts.size()) - promptsBefore;
  // At most three prompts: four queued answers give 3, "a" followed by a cancel gives 2, and rows
  // without a lock give 0.
  QCOMPARE(asked, int(qMin(answers.size(), qsizetype(3))));
  QCOMPARE(form->OpenBookPath().isEmpty(), !stillOpen);
  QCOMPARE(form->Valid(), stillOpen);
  const bool warning = !p.requests.isEmpty() && p.requests.last().text.contains(QStringLiteral("您的密码不正确"));
  QCOMPARE(warning, warned);
}

// Switching the theme recolours the navigation pane too: the main window's own style
// sheet, set again on the switch, put back the colours the pane had before.
void TestMainForm::navPaneFollowsThemeSwitch()
{
  const QString before = Themes::CurrentTheme();
  // The theme is shared by the whole program, so it is put back even if a check fails.
  auto restore = qScopeGuard([&] { Themes::SwitchTheme(before); });
  auto form = NewForm();
  // Two themes, so at least one of the switches is a real change, whichever theme was set before.
  // The form is made before them and has to follow.
  for (const QString &theme : {QStringLiteral("潇洒男士"), QStringLiteral("温馨的家")}) {
    QVERIFY(Themes::SwitchTheme(theme));
    const QColor main = Themes::ToQColor(Themes::Scheme().MainForm.MainColor);
    QCOMPARE(form->NavPane()->palette().color(QPalette::Window), main);
  }
}

// The form is a widget, so the tests need a full QApplication, not just a QCoreApplication.
int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestMainForm>(argc, argv);
}
#include "tst_mainform.moc"

// Opening and closing a book: the snapshot made in the background, damaged books, a
// second instance, failed openings and the order of the book services.
#include "DurableFile.h"
#include "AcctObjBalance.h"
#include "Book.h"
#include "BookFixture.h"
#include "BookContext.h"
#include "BookSchema.h"
#include "BookServices.h"
#include "BookSnapshot.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "Paths.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using KvTest::BackupDir;
using KvTest::Child;
using KvTest::DataDir;
using KvTest::ExecOnBook;
using KvTest::NewBook;
using KvTest::SetModified;
using KvTest::ValueOnBook;

QString Marker(const QString &book)
{
  return ValueOnBook(book, QStringLiteral("select NameValue as v from TBSystem where ID=4"));
}

// Overwrites the first page of the table's b-tree with garbage: one damaged page that
// only a reading of that table (or a check of the pages) meets.
void DamageTable(const QString &book, const QString &table)
{
  const int root = ValueOnBook(book, QStringLiteral("select rootpage as v from sqlite_schema where name='%1'").arg(table)).toInt();
  const int pageSize = ValueOnBook(book, QStringLiteral("select page_size as v from pragma_page_size")).toInt();
  QFile f(book);
  if (root < 2 || !f.open(QIODevice::ReadWrite) || !f.seek(qint64(root - 1) * pageSize) ||
      f.write(QByteArray(pageSize, char(0x5A))) != pageSize)
    qFatal("cannot damage %s", qPrintable(book));
}

// The book's marker set to "as opened", then the book opened by another instance (mode:
// one of those at the end of this file) that saves into it and is killed.
bool SavedByAKilledProgram(const QString &path, const QString &mode)
{
  ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='as opened' where ID=4"));
  Child killed(mode, path);
  return killed.Says("saved") && killed.Kill();
}

// The day the tests and their other instances take for today.
const QDateTime TestNow(QDate(2026, 12, 14), QTime(10, 0));

// The plan's entries in the book file, by description: "房租计划自动入账" twice once
// entered; a save may have changed one.
QString PlanEntries(const QString &book)
{
  return ValueOnBook(book,
                     QStringLiteral("select group_concat(Description || ' ' || TDate, ', ') as v from "
                                    "(select Description, TDate from TBTransaction order by TDate, Description)"));
}

const QString BothPlanEntries = QStringLiteral("房租计划自动入账 2026-11-14, 房租计划自动入账 2026-12-14");

QByteArray FileBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList SnapshotsIn(const QString &dir)
{
  return QDir(dir).entryList({QStringLiteral("~$*")}, QDir::Files | QDir::Hidden);
}

// Holds the background copy up for ms after the read lock is taken.
struct HoldTheCopy {
  explicit HoldTheCopy(int ms)
  {
    TBookSnapshot::SetPauseForTests([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  }
  ~HoldTheCopy() { TBookSnapshot::SetPauseForTests(nullptr); }
};

// Holds the background work until it is cancelled (at most a minute); stopped tells
// whether the cancel reached it.
struct HoldUntilCancelled {
  std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
  HoldUntilCancelled()
  {
    TBookSnapshot::SetCancellablePauseForTests([stopped = stopped](const std::function<bool()> &cancelled) {
      for (int i = 0; i < 6000 && !cancelled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      *stopped = cancelled();
    });
  }
  ~HoldUntilCancelled() { TBookSnapshot::SetPauseForTests(nullptr); }
};

QString ErrorNumberOf(const PromptRequest &r)
{
  return r.text.section(QChar(13), 0, 0);
}

} // namespace

class TestBookOpen : public QObject, KvTest::BookFixture {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void servicesRunInTheirStatedOrder();
  void aFailedOpeningUndoesItself_data();
  void aFailedOpeningUndoesItself();
  void aSaveDuringTheCopyWaitsAndStaysOutOfTheSnapshot();
  void theExitStopsTheCheckAndSavesAtOnce_data();
  void theExitStopsTheCheckAndSavesAtOnce();
  void aCrashLeavesTheBookAsOpenedAsADatedBackup();
  void aCrashSnapshotThatCannotBeKeptStays();
  void aKeptCrashSnapshotPrunesOnlyThisBooksOldestBackups_data();
  void aKeptCrashSnapshotPrunesOnlyThisBooksOldestBackups();
  void aSecondInstanceNeverTouchesTheHoldersFiles();
  void damagedBooksAreRefused_data();
  void damagedBooksAreRefused();
  void aSaveIsHeldUntilTheCheckAnswers_data();
  void aSaveIsHeldUntilTheCheckAnswers();
  void aBackupRightAfterTheOpeningHasTheHeldSaves();
  void aFailedWriteKeepsTheSavesHeldBeforeIt_data();
  void aFailedWriteKeepsTheSavesHeldBeforeIt();
  void heldSavesOfADeadProgramAreEnteredAtTheNextOpening_data();
  void heldSavesOfADeadProgramAreEnteredAtTheNextOpening();
  void aSaveNeverWaitsForTheSharedDatabase_data();
  void aSaveNeverWaitsForTheSharedDatabase();
  void superJournalsLeftBesideTheBookGoAtTheOpening();
  void twoFirstStartsAtOnceBothOpenTheirBooks();

private:
  // The book at path given a cash account and a due automatic plan
  // (ModelTest::SaveDueRentPlan), through the model with the book services, which stay
  // registered.
  bool AddDuePlan(const QString &path);
};

void TestBookOpen::initTestCase() { Clock::SetFixed(TestNow); }

bool TestBookOpen::AddDuePlan(const QString &path)
{
  RegisterBookServices();
  if (m_book->OpenBook(path, QString()) != 0)
    return false;
  ModelTest::AddAcct(ModelTest::Cash, 1, ModelTest::Rmb, QStringLiteral("现金"));
  const bool saved = ModelTest::SaveDueRentPlan(ModelTest::Cash) && m_book->WaitForSnapshot();
  m_book->CloseBook();
  return saved;
}

void TestBookOpen::init()
{
  StartBook();
}

void TestBookOpen::cleanup()
{
  FinishBook();
}

void TestBookOpen::servicesRunInTheirStatedOrder()
{
  QStringList steps;
  const auto service = [&](const QString &name, int order) {
    TBookService s;
    s.name = name;
    s.order = order;
    s.open = [&steps, name](TBook &) { steps << QStringLiteral("open ") + name; };
    s.close = [&steps, name] { steps << QStringLiteral("close ") + name; };
    BookServices::Register(s);
  };
  // Registered in the reverse of the order they need.
  service(QStringLiteral("dictionaries"), BookServiceOrder::Dictionaries);
  service(QStringLiteral("balance"), BookServiceOrder::Balance);
  service(QStringLiteral("late"), BookServiceOrder::Last);
  service(QStringLiteral("early"), BookServiceOrder::Prices);
  QCOMPARE(m_book->OpenBook(NewBook(QStringLiteral("序.kv4")), QString()), 0);
  QCOMPARE(steps, QStringList({"open early", "open balance", "open dictionaries", "open late"}));
  steps.clear();
  m_book->CloseBook();
  QCOMPARE(steps, QStringList({"close late", "close dictionaries", "close balance", "close early"}));
}

void TestBookOpen::aFailedOpeningUndoesItself_data()
{
  QTest::addColumn<QString>("fault");
  QTest::addColumn<int>("result");  // 99: raises
  QTest::addColumn<QString>("message");
  QTest::newRow("a service raises") << "service" << 99 << "no dictionaries";
  // Two amounts whose sum does not fit in 64 bits, in a book from before the kept sums
  // (today's books refuse the second row): the balances cannot be computed, and the
  // book must not open showing them as 0.
  QTest::newRow("the balances overflow") << "overflow" << 99 << "账簿升级失败（AddStatementSums）：integer overflow";
  QTest::newRow("read-only shared database") << "shared" << -1 << "";
}

void TestBookOpen::aFailedOpeningUndoesItself()
{
  QFETCH(QString, fault);
  QFETCH(int, result);
  QFETCH(QString, message);
  const QString path = NewBook(QStringLiteral("失败.kv4"));
  RegisterBalanceService();
  if (fault == u"service") {
    TBookService s;
    s.name = QStringLiteral("dictionaries");
    s.order = BookServiceOrder::Dictionaries;
    s.open = [](TBook &) { throw EKvError(QStringLiteral("no dictionaries")); };
    BookServices::Register(s);
  }
  if (fault == u"overflow") {
    for (const char *name : {"trigger TR_TBStatement_SumInsert", "trigger TR_TBStatement_SumDelete",
                             "trigger TR_TBStatement_SumUpdate", "table TBStatementSum"})
      ExecOnBook(path, QStringLiteral("drop ") + QLatin1String(name));
    ExecOnBook(path, QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CurrType) values (901, '现金', 1, 1)"));
    const QString obj = ValueOnBook(path, QStringLiteral("select min(TransObjID) as v from TBStdTransObject"));
    ExecOnBook(path, QStringLiteral("insert into TBStatement (AcctID, TransObjectID, Amount, Cost, TransDate) values "
                              "(901, %1, 5000000000000000000, 0, '2026-01-01'), (901, %1, 5000000000000000000, 0, '2026-01-02')")
                   .arg(obj));
  }
  const QString shared = BookSchema::EnsureSharedDatabase(DataDir());
  if (fault == u"shared")
    QFile::setPermissions(shared, QFileDevice::ReadOwner);
  ScriptedPrompter p;
  if (result == 99) {
    try {
      m_book->OpenBook(path, QString());
      QFAIL("the opening did not fail");
    } catch (const EKvError &e) {
      QCOMPARE(e.Message(), message);
    }
  } else {
    QCOMPARE(m_book->OpenBook(path, QString()), result);
  }
  QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QVERIFY(!m_book->IsOpen());
  QVERIFY(!m_connect->Connected());
  QCOMPARE(AcctObjBalance(), nullptr);
  QCOMPARE(SnapshotsIn(DataDir()), QStringList());
  QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
  // Nothing is left that keeps the book from opening again, here or elsewhere; the
  // overflowing rows are in the book itself and refuse it again.
  QVERIFY(!TBook::IsBookOpenElsewhere(path));
  BookServices::Clear();
  if (fault == u"overflow")
    QVERIFY_THROWS_EXCEPTION(EKvError, m_book->OpenBook(path, QString()));
  else
    QCOMPARE(m_book->OpenBook(path, QString()), 0);
}

void TestBookOpen::aSaveDuringTheCopyWaitsAndStaysOutOfTheSnapshot()
{
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  // The copy takes far longer than a busy database is otherwise waited for.
  m_connect->SetBusyTimeout(20);
  HoldTheCopy hold(400);
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QVERIFY(!QFileInfo::exists(m_book->TempFileName));  // still being made
  const THistoryList saved = {{QStringLiteral("TJournalFm"), 7}};
  m_book->SaveHistory(saved);  // held until the check answered
  THistoryList read;
  QCOMPARE(m_book->LoadHistory(read), 1);
  QCOMPARE(read, saved);
  QVERIFY(m_book->WaitForSnapshot());
  QCOMPARE(ValueOnBook(m_book->TempFileName, QStringLiteral("select count(*) as v from TbHistory")), QStringLiteral("0"));
  QCOMPARE(KvTest::LogEntryCount(), 0);
  // Once the snapshot is made, a busy book is waited for only the set time.
  TDBConnect other;
  other.SetBookPath(path);
  other.Open();
  QVERIFY(other.ExecScript(QStringLiteral("BEGIN; SELECT count(*) FROM TbHistory;")));
  QElapsedTimer t;
  t.start();
  TBaseQuery q(m_connect.get());
  QVERIFY(!q.ExecSQL(QStringLiteral("delete from TbHistory")));
  QVERIFY(t.elapsed() < 2000);
  other.ExecScript(QStringLiteral("COMMIT"));
  m_book->CloseBook();
  QCOMPARE(SnapshotsIn(DataDir()), QStringList());
}

void TestBookOpen::theExitStopsTheCheckAndSavesAtOnce_data()
{
  QTest::addColumn<bool>("changed");  // the windows differ from the saved ones
  QTest::newRow("new windows: the check is stopped, then they are saved") << true;
  QTest::newRow("windows as saved: nothing written, nothing waited for") << false;
}

// A book opened moments before the exit: its background work is held open, and the
// exit's save of the windows neither waits for it nor is lost.
void TestBookOpen::theExitStopsTheCheckAndSavesAtOnce()
{
  QFETCH(bool, changed);
  const QString path = NewBook(QStringLiteral("退出.kv4"));
  const THistoryList before = {{QStringLiteral("TJournalFm"), 3}};
  {
    QCOMPARE(m_book->OpenBook(path, QString()), 0);
    QVERIFY(m_book->SaveHistory(before));
    m_book->CloseBook();
  }
  HoldUntilCancelled hold;
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  const THistoryList windows = changed ? THistoryList{{QStringLiteral("TCashRegisterFm"), 2}} : before;
  QElapsedTimer t;
  t.start();
  if (changed)
    m_book->StopBackgroundWork();
  QVERIFY(m_book->SaveHistory(windows));
  QVERIFY2(t.elapsed() < 30000, "the save waited for the held check");
  QCOMPARE(bool(*hold.stopped), changed);
  const QDir::Filters all = QDir::Files | QDir::Hidden;
  m_book->CloseBook();
  QVERIFY(*hold.stopped);
  // At the exit the snapshot is set aside at once and removed later by a process of
  // its own (at the latest when the book object goes or opens again).
  QCOMPARE(SnapshotsIn(DataDir()), QStringList());
  THistoryList read;
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  m_book->LoadHistory(read);
  QCOMPARE(read, windows);
  m_book->CloseBook();
  QCOMPARE(SnapshotsIn(DataDir()), QStringList());
  QTRY_COMPARE(QDir(DataDir()).entryList({QStringLiteral(".*")}, all), QStringList());
}

void TestBookOpen::aCrashLeavesTheBookAsOpenedAsADatedBackup()
{
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  QVERIFY(SavedByAKilledProgram(path, QStringLiteral("--open-save-and-wait")));
  QCOMPARE(Marker(path), QStringLiteral("saved after opening"));

  ScriptedPrompter p;
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(p.requests.size(), 1);
  QCOMPARE(ErrorNumberOf(p.requests[0]), QStringLiteral("错误编号：01301"));
  const QString backup = BackupDir() + QStringLiteral("/我的家_2026-12-14.kv4k");
  QCOMPARE(Marker(backup), QStringLiteral("as opened"));
  QVERIFY(m_book->WaitForSnapshot());
  QCOMPARE(Marker(m_book->TempFileName), QStringLiteral("saved after opening"));
}

void TestBookOpen::aCrashSnapshotThatCannotBeKeptStays()
{
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  const QString left = DataDir() + QStringLiteral("~$我的家");
  QFile::copy(path, left);
  ExecOnBook(left, QStringLiteral("update TBSystem set NameValue='before the crash' where ID=4"));
  // The backup folder cannot be made: a file has its name.
  QFile::remove(BackupDir());
  QDir(BackupDir()).removeRecursively();
  {
    QFile blocker(BackupDir());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
  }
  ScriptedPrompter p;
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(p.requests.size(), 1);
  QCOMPARE(ErrorNumberOf(p.requests[0]), QStringLiteral("错误编号：01320"));
  QVERIFY(p.requests[0].text.contains(left));
  QVERIFY(m_book->WaitForSnapshot());
  ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='this opening' where ID=4"));
  m_book->CloseBook();
  // Neither overwritten by this opening's snapshot nor removed at its closing.
  QCOMPARE(Marker(left), QStringLiteral("before the crash"));
  QFile::remove(BackupDir());
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(ErrorNumberOf(p.requests.last()), QStringLiteral("错误编号：01301"));
  QCOMPARE(Marker(BackupDir() + QStringLiteral("/我的家_2026-12-14.kv4k")), QStringLiteral("before the crash"));
}

void TestBookOpen::aKeptCrashSnapshotPrunesOnlyThisBooksOldestBackups_data()
{
  QTest::addColumn<int>("limit");          // the settings' ReserveBakFileNum
  QTest::addColumn<QStringList>("stay");  // this book's earlier backups that stay
  QTest::newRow("three") << 3 << QStringList{"家_2026-01-02_2.kv4k", "家_2026-01-04.kv4k"};
  QTest::newRow("none: the one just kept stays") << 0 << QStringList{};
  QTest::newRow("more than there are")
      << 9 << QStringList{"家_2026-01-01.kv4k", "家_2026-01-02.kv4k", "家_2026-01-02_2.kv4k", "家_2026-01-04.kv4k"};
}

void TestBookOpen::aKeptCrashSnapshotPrunesOnlyThisBooksOldestBackups()
{
  QFETCH(int, limit);
  QFETCH(QStringList, stay);
  ScriptedPrompter p;
  m_book.reset();  // the book reads the settings made after it
  TSettings settings;
  settings.SetReserveBakFileNum(limit);
  m_book = std::make_unique<TBook>(m_connect.get());
  const QString path = NewBook(QStringLiteral("家.kv4"));
  Paths::EnsureDir(BackupDir());
  // Another book's backups and a settlement backup are the oldest of all: a pruning
  // that counted them would remove them first.
  const QStringList others = {QStringLiteral("家_老_2026-01-01.kv4k"), QStringLiteral("家_结算_2025-12-31.kv4k")};
  const QStringList own = {QStringLiteral("家_2026-01-01.kv4k"), QStringLiteral("家_2026-01-02.kv4k"),
                           QStringLiteral("家_2026-01-02_2.kv4k"), QStringLiteral("家_2026-01-04.kv4k")};
  const QDateTime base(QDate(2026, 1, 1), QTime(12, 0));
  int day = 0;
  for (const QString &name : others + own) {
    QFile f(BackupDir() + u'/' + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("b");
    f.close();
    SetModified(f.fileName(), base.addDays(day++));
  }
  // The snapshot a crash left is older than every backup; the copy kept of it is the newest.
  const QString left = DataDir() + QStringLiteral("~$家");
  QVERIFY(QFile::copy(path, left));
  ExecOnBook(left, QStringLiteral("update TBSystem set NameValue='before the crash' where ID=4"));
  SetModified(left, base.addDays(-30));

  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(ErrorNumberOf(p.requests.value(p.requests.size() - 1)), QStringLiteral("错误编号：01301"));
  const QString kept = QStringLiteral("家_2026-12-14.kv4k");
  QVERIFY(QFileInfo::exists(BackupDir() + u'/' + kept));
  QCOMPARE(Marker(BackupDir() + u'/' + kept), QStringLiteral("before the crash"));
  QStringList expected = others + stay + QStringList{kept};
  expected.sort();
  QStringList found = QDir(BackupDir()).entryList(QDir::Files);
  found.sort();
  QCOMPARE(found, expected);
  QVERIFY(m_book->WaitForSnapshot());
  m_book->CloseBook();
  settings.SetReserveBakFileNum(TSettings::DefaultReserveBakFileNum);
}

void TestBookOpen::aSecondInstanceNeverTouchesTheHoldersFiles()
{
  const QString path = NewBook(QStringLiteral("共享.kv4"));
  Child holder(QStringLiteral("--open-and-hold"), path);
  QVERIFY(holder.Says("open"));
  const QString snapshot = DataDir() + QStringLiteral("~$共享");
  QVERIFY(QFileInfo::exists(snapshot));
  const QStringList before = QDir(DataDir()).entryList(QDir::Files | QDir::Hidden);
  ScriptedPrompter p;
  QVERIFY_THROWS_EXCEPTION(EKvError, m_book->OpenBook(path, QString()));
  m_book->CloseBook();
  m_book.reset();
  QCOMPARE(QDir(DataDir()).entryList(QDir::Files | QDir::Hidden), before);
  QVERIFY(TBook::IsBookOpenElsewhere(path));
  QVERIFY(holder.Finish());
  QCOMPARE(holder.ExitCode(), 0);
  QCOMPARE(SnapshotsIn(DataDir()), QStringList());  // the holder removed its own
}

void TestBookOpen::damagedBooksAreRefused_data()
{
  QTest::addColumn<QString>("damage");
  QTest::addColumn<QString>("when");  // check: CanOpenBook; opening; after: after OpenBook answered
  QTest::newRow("system table, at the check") << "TBSystem" << "check";
  QTest::newRow("cut off, at the check") << "truncated" << "check";
  QTest::newRow("a table, during the opening") << "TBStatement" << "opening";
  QTest::newRow("a table, after the opening") << "TBStatement" << "after";
  // The check has ended and released its lock, and the event loop has not yet run
  // its result: a write then must not slip in.
  QTest::newRow("a table, writes after the check's end") << "TBStatement" << "gap";
}

void TestBookOpen::damagedBooksAreRefused()
{
  QFETCH(QString, damage);
  QFETCH(QString, when);
  const QString path = NewBook(QStringLiteral("坏.kv4"));
  ExecOnBook(path, QStringLiteral("insert into TBStatement (AcctID, TransObjectID, Amount, TransDate, Description) "
                            "select 1, 1, 100, '2026-01-01', hex(randomblob(100)) from TBCategory, (select 1 union all select 2)"));
  Paths::EnsureDir(BackupDir());
  QVERIFY(QFile::copy(path, BackupDir() + QStringLiteral("/坏_2026-12-01.kv4k")));
  if (damage == u"truncated") {
    QFile f(path);
    QVERIFY(f.resize(f.size() / 3));
  } else {
    DamageTable(path, damage);
  }
  const QByteArray bytes = [&] {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  ScriptedPrompter p;
  QString hash;
  const int check = m_book->CanOpenBook(path, hash);
  if (when == u"check") {
    QCOMPARE(check, int(TBook::Damaged));
  } else {
    QCOMPARE(check, 0);
    std::unique_ptr<HoldTheCopy> hold;
    if (when == u"opening") {  // a service that waits for the check
      TBookService s;
      s.name = QStringLiteral("waits");
      s.open = [](TBook &b) { b.WaitForSnapshot(); };
      BookServices::Register(s);
      QCOMPARE(m_book->OpenBook(path, hash), -1);
    } else {
      if (when == u"after")
        hold = std::make_unique<HoldTheCopy>(300);
      if (when == u"gap") {
        KvTest::HeldCheck held;  // the check ends after the opening
        QCOMPARE(m_book->OpenBook(path, hash), 0);
      } else {
        QCOMPARE(m_book->OpenBook(path, hash), 0);
      }
      QCOMPARE(p.requests.size(), 0);
      if (when == u"gap")
        QVERIFY(!m_book->WaitForSnapshot());
      // A save before the check answered is held, one after it is refused: nothing
      // reaches the book, neither a statement of its own nor a transaction.
      const bool held = when == u"after";
      TBaseQuery q(m_connect.get());
      QCOMPARE(q.ExecSQL(QStringLiteral("insert into TbHistory (ClassName, InnerNumber) values ('TJournalFm', 1)")),
               held);
      QCOMPARE(m_book->SaveHistory({{QStringLiteral("TJournalFm"), 2}}), held);
      QCOMPARE(p.requests.size(), 0);
      QTRY_VERIFY(!m_book->IsOpen());  // closed from the event loop
    }
  }
  QCOMPARE(p.requests.size(), 1);
  QCOMPARE(ErrorNumberOf(p.requests[0]), QStringLiteral("错误编号：01319"));
  QVERIFY2(p.requests[0].text.contains(QStringLiteral("坏.kv4 已经损坏")), qPrintable(p.requests[0].text));
  QVERIFY(p.requests[0].text.contains(QStringLiteral("坏_2026-12-01.kv4k")));
  QVERIFY(!m_book->IsOpen());
  QCOMPARE(SnapshotsIn(DataDir()), QStringList());
  QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QVERIFY(f.readAll() == bytes);  // not written to
}

void TestBookOpen::aSaveIsHeldUntilTheCheckAnswers_data()
{
  QTest::addColumn<bool>("damaged");
  QTest::addColumn<bool>("plans");    // the opening enters due automatic plans
  QTest::addColumn<QString>("save");  // before (the check answered), after, or none
  QTest::newRow("sound book, saved before the answer: written once it came") << false << false << "before";
  QTest::newRow("sound book, saved after the answer: written at once") << false << false << "after";
  QTest::newRow("damaged book, saved before the answer: given up, and the user told") << true << false << "before";
  QTest::newRow("damaged book, saved after the answer: refused") << true << false << "after";
  QTest::newRow("sound book, the opening's plans: no side file, written once the answer came")
      << false << true << "none";
  QTest::newRow("sound book, the opening's plans and a save: both kept beside it, and written")
      << false << true << "before";
  QTest::newRow("damaged book, the opening's plans: given up, no side file") << true << true << "none";
}

// A save right after the opening neither waits for the check nor reaches a book the
// check finds damaged. What the opening writes itself waits for no file to be synced.
void TestBookOpen::aSaveIsHeldUntilTheCheckAnswers()
{
  QFETCH(bool, damaged);
  QFETCH(bool, plans);
  QFETCH(QString, save);
  const QString path = NewBook(QStringLiteral("坏.kv4"));
  QVERIFY(!plans || AddDuePlan(path));
  ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='as opened' where ID=4"));
  ExecOnBook(path,
             QStringLiteral("insert into TbHistory (ClassName, InnerNumber) select 'TJournalFm', ID from TBCategory"));
  Paths::EnsureDir(BackupDir());
  QVERIFY(QFile::copy(path, BackupDir() + QStringLiteral("/坏_2026-12-01.kv4k")));
  if (damaged)
    DamageTable(path, QStringLiteral("TbHistory"));  // a table that neither the opening nor the save reads
  const QByteArray before = FileBytes(path);
  const QString plansBefore = PlanEntries(path);
  const QString sideFile = path + QStringLiteral("-held");
  ScriptedPrompter p;
  const auto saveNow = [this] {
    TBaseQuery q(m_connect.get());
    return q.ExecSQL(QStringLiteral("update TBSystem set NameValue='saved' where ID=4"));
  };
  {
    KvTest::HeldCheck held;
    QCOMPARE(m_book->OpenBook(path, QString()), 0);
    if (plans) {
      QCOMPARE(ExecuteAutoPlans(), QStringList());
      QVERIFY2(!QFileInfo::exists(sideFile), "the opening's own writes were synced into the side file");
    }
    if (save == u"before") {
      QElapsedTimer t;
      t.start();
      QVERIFY(saveNow());
      QVERIFY2(t.elapsed() < 5000, "the save waited for the check");
      TBaseQuery q(m_connect.get());
      QCOMPARE(q.GetValue(QStringLiteral("select NameValue from TBSystem where ID=4"), QStringLiteral("NameValue")),
               QStringLiteral("saved"));  // the program reads what it holds
      QVERIFY(FileBytes(path) == before);
      QVERIFY(QFileInfo::exists(sideFile));
    }
  }
  QCOMPARE(m_book->WaitForSnapshot(), !damaged);
  if (save == u"after")
    QCOMPARE(saveNow(), !damaged);
  if (damaged) {
    QTRY_VERIFY(!m_book->IsOpen());
    QCOMPARE(p.requests.size(), 1);
    QCOMPARE(ErrorNumberOf(p.requests[0]), QStringLiteral("错误编号：01319"));
    QCOMPARE(p.requests[0].text.contains(QStringLiteral("打开账簿以后所做的修改没有写入已损坏的账簿")),
             plans || save == u"before");
    QVERIFY(FileBytes(path) == before);
  } else {
    QTRY_COMPARE(Marker(path), save == u"none" ? QStringLiteral("as opened") : QStringLiteral("saved"));
    QCOMPARE(PlanEntries(path), plans ? BothPlanEntries : plansBefore);
    QCOMPARE(p.requests.size(), 0);
    m_book->CloseBook();
  }
  QVERIFY(!QFileInfo::exists(sideFile));
}

// A backup reads the book file: the saves held until the check answers go there first.
void TestBookOpen::aBackupRightAfterTheOpeningHasTheHeldSaves()
{
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  HoldTheCopy hold(300);
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  TBaseQuery q(m_connect.get());
  QVERIFY(q.ExecSQL(QStringLiteral("update TBSystem set NameValue='saved' where ID=4")));
  const QString backup = BackupDir() + QStringLiteral("/我的家_2026-12-14.kv4k");
  QVERIFY(m_book->BackupBook());
  QCOMPARE(Marker(backup), QStringLiteral("saved"));
  QCOMPARE(Marker(path), QStringLiteral("saved"));
  m_book->CloseBook();
}

void TestBookOpen::aFailedWriteKeepsTheSavesHeldBeforeIt_data()
{
  QTest::addColumn<QString>("raise");
  // ROLLBACK ends the whole transaction, as a full disk or an I/O error does: the held
  // one with it.
  QTest::newRow("SQLite ends the transaction") << "ROLLBACK";
  QTest::newRow("only the statement fails") << "ABORT";
}

// A write that fails while the check has not answered fails alone: the saves held before
// it stay, the program reads them, later saves are taken, and all of them reach the book.
void TestBookOpen::aFailedWriteKeepsTheSavesHeldBeforeIt()
{
  QFETCH(QString, raise);
  const QString path = NewBook(QStringLiteral("拒.kv4"));
  ExecOnBook(path, QStringLiteral("create trigger KvRefuse before update on TBSystem when NEW.NameValue='refused' "
                                  "begin select raise(%1, 'refused'); end")
                       .arg(raise));
  const QByteArray before = FileBytes(path);
  const THistoryList history = {{QStringLiteral("TJournalFm"), 0}, {QStringLiteral("TCashRegisterFm"), 12}};
  const auto save = [this](const char *marker) {
    TBaseQuery q(m_connect.get());
    return q.ExecSQL(QStringLiteral("update TBSystem set NameValue=? where ID=4"), {QString::fromLatin1(marker)});
  };
  ScriptedPrompter p;
  {
    KvTest::HeldCheck held;
    QCOMPARE(m_book->OpenBook(path, QString()), 0);
    QVERIFY(m_book->SaveHistory(history));
    QVERIFY(!save("refused"));
    THistoryList read;
    QCOMPARE(m_book->LoadHistory(read), 2);
    QVERIFY(save("after"));
    QVERIFY(FileBytes(path) == before);
  }
  QVERIFY(m_book->WaitForSnapshot());
  m_book->CloseBook();
  QCOMPARE(Marker(path), QStringLiteral("after"));
  QCOMPARE(ValueOnBook(path, QStringLiteral("select count(*) as v from TbHistory")), QStringLiteral("2"));
  QVERIFY(!QFileInfo::exists(path + QStringLiteral("-held")));
  QCOMPARE(p.requests.size(), 0);
}

void TestBookOpen::heldSavesOfADeadProgramAreEnteredAtTheNextOpening_data()
{
  QTest::addColumn<QString>("role");       // what the dead program did (see main)
  QTest::addColumn<bool>("changedSince");  // the book was written after the program died
  QTest::newRow("book as the dead program found it: entered") << "--open-hold-save-and-wait" << false;
  QTest::newRow("book changed since: not entered, the side file goes") << "--open-hold-save-and-wait" << true;
  QTest::newRow("its opening entered due plans: nothing beside the book, the plans entered once again")
      << "--open-hold-plans-and-wait" << false;
  QTest::newRow("its opening entered due plans, then a save changed one: both entered once, in order")
      << "--open-hold-plans-save-and-wait" << false;
}

// The program dies after a save and before the check answered: the save is not in the
// book file, and the next opening enters it. What its opening wrote (due automatic
// plans) is entered once: with the save that may depend on it, or by the next opening.
void TestBookOpen::heldSavesOfADeadProgramAreEnteredAtTheNextOpening()
{
  QFETCH(QString, role);
  QFETCH(bool, changedSince);
  const bool plans = role.contains(u"plans");
  const bool saved = role.contains(u"save");
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  QVERIFY(!plans || AddDuePlan(path));
  QVERIFY(SavedByAKilledProgram(path, role));
  QCOMPARE(Marker(path), QStringLiteral("as opened"));
  QCOMPARE(PlanEntries(path), QString());
  QCOMPARE(QFileInfo::exists(path + QStringLiteral("-held")), saved);
  if (changedSince)
    ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='changed since' where ID=4"));

  ScriptedPrompter p;
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  if (plans)
    QCOMPARE(ExecuteAutoPlans(), QStringList());
  QVERIFY(m_book->WaitForSnapshot());
  m_book->CloseBook();
  QCOMPARE(Marker(path), changedSince ? QStringLiteral("changed since")
                         : saved      ? QStringLiteral("saved before the answer")
                                      : QStringLiteral("as opened"));
  if (plans)
    QCOMPARE(PlanEntries(path),
             saved ? QStringLiteral("房租计划自动入账 2026-11-14, 改过 2026-12-14") : BothPlanEntries);
  QVERIFY(!QFileInfo::exists(path + QStringLiteral("-held")));
  QCOMPARE(p.requests.size(), 0);
}

void TestBookOpen::aSaveNeverWaitsForTheSharedDatabase_data()
{
  QTest::addColumn<QString>("hold");
  QTest::newRow("another process reads it") << "--read-shared";
  QTest::newRow("another process writes to it") << "--write-shared";
}

// Another process holds the shared database far longer than a busy database is
// waited for: a save into the book neither locks, journals nor waits for it.
void TestBookOpen::aSaveNeverWaitsForTheSharedDatabase()
{
  QFETCH(QString, hold);
  const QString path = NewBook(QStringLiteral("存.kv4"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QVERIFY(m_book->WaitForSnapshot());
  const QString shared = BookSchema::EnsureSharedDatabase(DataDir());
  Child holder(hold, shared);
  QVERIFY(holder.Ready());
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 5; ++i)
    QVERIFY(m_book->SaveHistory({{QStringLiteral("TJournalFm"), i}}));
  QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
  QCOMPARE(QDir(DataDir()).entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden), QStringList());
  QVERIFY(holder.Finish());
  QCOMPARE(holder.ExitCode(), 0);
  m_book->CloseBook();
}

void TestBookOpen::superJournalsLeftBesideTheBookGoAtTheOpening()
{
  const QString path = NewBook(QStringLiteral("旧.kv4"));
  const QString other = NewBook(QStringLiteral("旧2.kv4"));
  for (const QString &name : {QStringLiteral("旧.kv4-mj1A2B3C4D5"), QStringLiteral("旧.kv4-mj0F0E0D0C0"), QStringLiteral("旧2.kv4-mj123456789")})
    KvTest::WriteFile(DataDir() + name, QByteArray("/some/journal\0", 14));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  // Only the opened book's own: another book's may still be needed by its journal.
  QCOMPARE(QDir(DataDir()).entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden),
           QStringList{QStringLiteral("旧2.kv4-mj123456789")});
  QVERIFY(m_book->WaitForSnapshot());
  m_book->CloseBook();
  QVERIFY(QFileInfo::exists(other));
}

// Two instances started at once on a new profile each make a book: the shared database
// and the template are made once, and both books open and take a write into the book
// and the shared database.
void TestBookOpen::twoFirstStartsAtOnceBothOpenTheirBooks()
{
  for (int round = 0; round < 20; ++round) {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    Child first(QStringLiteral("--first-start"), home.path());
    Child second(QStringLiteral("--first-start"), home.path());
    QVERIFY(first.Ready());
    QVERIFY(second.Ready());
    first.CloseInput();
    second.CloseInput();
    QVERIFY2(first.Says("open") && second.Says("open"), qPrintable(QStringLiteral("round %1").arg(round)));
    QVERIFY(first.Finish() && second.Finish());
    QCOMPARE(first.ExitCode(), 0);
    QCOMPARE(second.ExitCode(), 0);
  }
}

// The other instances of the tests above:
//   --read-shared <file>          holds a read transaction on the file, says "ready", until its input closes;
//   --write-shared <file>         the same with a write transaction;
//   --open-and-hold <book>        opens the book, says "open", and holds it until its input closes;
//   --open-save-and-wait <book>   opens the book, saves a change, says "saved" and waits to be killed;
//   --open-hold-save-and-wait <book>  the same with a save made while the check is held;
//   --open-hold-plans-and-wait <book>  the same with the due automatic plans entered instead;
//   --open-hold-plans-save-and-wait <book>  the plans entered, then saves that change the
//                                 newest entry and the marker;
//   --first-start <home>          with home as its profile, says "ready", and once its input closes
//                                 makes a book of its own, opens it, writes into it and the shared
//                                 database and says "open".
int FirstStart(int argc, char **argv)
{
  qputenv("KORVANE_HOME", argv[2]);
  QCoreApplication app(argc, argv);
  std::printf("ready\n");
  std::fflush(stdout);
  KvTest::WaitForInputToClose();
  TDBConnect connect;
  TBook book(&connect);
  const QString name = QStringLiteral("家%1").arg(QCoreApplication::applicationPid());
  if (!book.CreateBook(name) || book.OpenBook(TBook::DataDir() + name + QStringLiteral(".kv4"), QString()) != 0)
    return 1;
  TBaseQuery q(&connect);
  TDbTransaction t(&connect);
  if (!t.Begun() || !q.ExecSQL(QStringLiteral("update TBSystem set NameValue='written' where ID=4")) ||
      !q.ExecSQL(QStringLiteral("update link.TbTransFee set YJFL=YJFL")) || !t.Commit())
    return 2;
  std::printf("open\n");
  std::fflush(stdout);
  book.CloseBook();
  return 0;
}

int main(int argc, char **argv)
{
  if (argc == 3 && qstrcmp(argv[1], "--first-start") == 0)
    return FirstStart(argc, argv);
  if (argc == 3 && (qstrcmp(argv[1], "--read-shared") == 0 || qstrcmp(argv[1], "--write-shared") == 0)) {
    QCoreApplication app(argc, argv);
    TDBConnect connect;
    connect.SetBookPath(QString::fromLocal8Bit(argv[2]));
    connect.Open();
    const bool writes = qstrcmp(argv[1], "--write-shared") == 0;
    if (!connect.ExecScript(writes ? QStringLiteral("BEGIN IMMEDIATE; CREATE TABLE kv_held (x);")
                                   : QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_schema;")))
      return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    KvTest::WaitForInputToClose();
    connect.ExecScript(QStringLiteral("ROLLBACK"));
    return 0;
  }
  if (argc == 3 && QByteArray(argv[1]).startsWith("--open-hold-") && QByteArray(argv[1]).endsWith("-and-wait")) {
    QCoreApplication app(argc, argv);
    const QByteArray role = argv[1];
    TBookSnapshot::SetPauseForTests([] { KvTest::WaitForInputToClose(); });  // the check never answers
    Clock::SetFixed(TestNow);
    if (role.contains("plans"))
      RegisterBookServices();
    TDBConnect connect;
    TBook book(&connect);
    TBaseQuery q(&connect);
    if (book.OpenBook(QString::fromLocal8Bit(argv[2]), QString()) != 0)
      return 1;
    if (role.contains("plans") && !ExecuteAutoPlans().isEmpty())
      return 1;
    if (role.contains("plans-save") &&
        !q.ExecSQL(QStringLiteral("update TBTransaction set Description='改过' where TDate='2026-12-14'")))
      return 1;
    if (role.contains("save") &&
        !q.ExecSQL(QStringLiteral("update TBSystem set NameValue='saved before the answer' where ID=4")))
      return 1;
    std::printf("saved\n");
    std::fflush(stdout);
    KvTest::WaitForInputToClose();
    std::_Exit(0);
  }
  if (argc == 3 && (qstrcmp(argv[1], "--open-and-hold") == 0 || qstrcmp(argv[1], "--open-save-and-wait") == 0)) {
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    TDBConnect connect;
    TBook book(&connect);
    if (book.OpenBook(path, QString()) != 0 || !book.WaitForSnapshot())
      return 1;
    if (qstrcmp(argv[1], "--open-save-and-wait") == 0) {
      TBaseQuery q(&connect);
      if (!q.ExecSQL(QStringLiteral("update TBSystem set NameValue='saved after opening' where ID=4")))
        return 1;
      std::printf("saved\n");
    } else {
      std::printf("open\n");
    }
    std::fflush(stdout);
    KvTest::WaitForInputToClose();
    book.CloseBook();
    return 0;
  }
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QCoreApplication, TestBookOpen>(argc, argv);
}

#include "tst_bookopen.moc"

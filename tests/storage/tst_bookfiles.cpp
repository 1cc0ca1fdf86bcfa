// The files around a book under crashes, full disks, damaged backups and a second
// instance: creating, compacting, backing up, restoring and pruning.
#include "Book.h"
#include "BookFixture.h"
#include "BookPassword.h"
#include "BookContext.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "DurableFile.h"
#include "KvTest.h"
#include "Paths.h"
#include "sdUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using KvTest::BackupDir;
using KvTest::Child;
using KvTest::DataDir;
using KvTest::NewBook;
using KvTest::SetModified;
using KvTest::WriteDatedFile;
using KvTest::WriteFile;

void Exec(const QString &book, const QString &sql)
{
  TDBConnect c;
  c.SetBookPath(book);
  c.Open();
  QString error;
  if (!c.ExecScript(sql, &error))
    qFatal("fixture statement failed: %s: %s", qPrintable(sql), qPrintable(error));
}

// Some hundred pages of rows, so that a write touches many pages of the file.
void AddFiller(const QString &book)
{
  Exec(book, QStringLiteral("CREATE TABLE Filler (x TEXT);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<600) "
                            "INSERT INTO Filler SELECT hex(randomblob(1000)) FROM n;"));
}

void SetMarker(const QString &book, const QString &marker)
{
  Exec(book, QStringLiteral("UPDATE TBSystem SET NameValue='%1' WHERE ID=4").arg(marker));
}

// The book's state as a fresh connection sees it: "ok" and the marker, or the error.
QString StateOf(const QString &book)
{
  try {
    TDBConnect c;
    c.SetBookPath(book);
    c.Open();
    TBaseQuery q(&c);
    const QString check = q.GetValue(QStringLiteral("PRAGMA integrity_check"), QStringLiteral("integrity_check"));
    if (check != u"ok")
      return check.isEmpty() ? c.LastError() : check;
    return check + u' ' + q.GetValue(QStringLiteral("select NameValue from TBSystem where ID=4"), QStringLiteral("NameValue"));
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  }
}

QByteArray ReadBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


QStringList TempFilesIn(const QString &dir)
{
  QStringList out;
  const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
  for (const QString &n : names)
    if (!DurableFile::TempTargetName(n).isEmpty() || n.endsWith(QLatin1String("-journal")))
      out << n;
  return out;
}

} // namespace

class TestBookFiles : public QObject, KvTest::BookFixture {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void aNewBookOpensWholeOverAJournalLeftByACrash_data();
  void aNewBookOpensWholeOverAJournalLeftByACrash();
  void restoreRefusesADamagedBackup_data();
  void restoreRefusesADamagedBackup();
  void restoreOverTheOpenBookClosesIt();
  void fileWorkRefusesABookHeldByAnotherInstance_data();
  void fileWorkRefusesABookHeldByAnotherInstance();
  void staleLocks_data();
  void staleLocks();
  void aBookInAReadOnlyFolderIsReadOnly();
  void backupNames_data();
  void backupNames();
  void pruningKeepsOtherBooksAndSettlements();
  void leftoverTempFilesGoAtTheNextOpening();
  void aKilledRestoreIsUndoneAtTheNextOpening();
  void aRestoreKilledMidCopyLeavesTheBookAsItIs();
  void aBookSetAsideNeverGoesBackOverALaterFile();
  void aKilledSettlementIsToldAtTheNextOpening();
  void aFullDiskLeavesNoTempFiles_data();
  void aFullDiskLeavesNoTempFiles();
  void aBackupWritesNothingBesideTheBook_data();
  void aBackupWritesNothingBesideTheBook();
  void aReadOnlyBackupFolderFailsTheBackup();
};

void TestBookFiles::init()
{
  SetPasswordHashLimits(0, 0);  // the smallest cost: no slow hash needed here
  Clock::SetFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
  StartBook();
}

void TestBookFiles::cleanup()
{
  FinishBook();
}

void TestBookFiles::aNewBookOpensWholeOverAJournalLeftByACrash_data()
{
  QTest::addColumn<bool>("restore");  // else create
  QTest::newRow("create") << false;
  QTest::newRow("restore") << true;
}

void TestBookFiles::aNewBookOpensWholeOverAJournalLeftByACrash()
{
  QFETCH(bool, restore);
  const QString path = NewBook(QStringLiteral("家.kv4"));
  AddFiller(path);
  SetMarker(path, QStringLiteral("old"));
  Paths::EnsureDir(BackupDir());
  const QString backup = BackupDir() + QStringLiteral("/家_2026-12-01.kv4k");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), backup);
  SetMarker(backup, QStringLiteral("restored"));
  const QString journal = path + QStringLiteral("-journal");
  const auto replace = [&] {
    ScriptedPrompter p;
    p.Queue(ID::YES);
    const bool done = restore ? m_book->RestoreBook(backup, path) : m_book->CreateBook(path);
    return std::make_pair(done, p.requests);
  };

  Child writer(QStringLiteral("--die-mid-write"), path);
  QVERIFY(writer.Ready());
  QVERIFY(QFileInfo(journal).size() > 0);
  // While the writer lives, its book is not replaced.
  auto [done, requests] = replace();
  QVERIFY(!done);
  QCOMPARE(requests.last().text, ErrorMsgText(QStringLiteral("账簿 家.kv4 已经被其它的已运行的澜衡dare所打开！"), QStringLiteral("E_00003")));
  writer.Kill();
  QVERIFY(QFileInfo(journal).size() > 0);  // a hot journal, as a crash leaves it

  std::tie(done, requests) = replace();
  QVERIFY(done);
  QCOMPARE(StateOf(path), restore ? QStringLiteral("ok restored") : QStringLiteral("ok "));
  QVERIFY(!QFileInfo::exists(journal));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  TKvQuery q;
  QVERIFY(!q.HasRows(QStringLiteral("select 1 from sqlite_schema where name='Filler'")));
  QVERIFY(m_book->WaitForSnapshot());  // the snapshot of the opening is complete
  QCOMPARE(TempFilesIn(DataDir()), QStringList());
}

void TestBookFiles::restoreRefusesADamagedBackup_data()
{
  QTest::addColumn<QString>("damage");
  QTest::newRow("a damaged page") << "page";
  QTest::newRow("cut short") << "truncated";
  QTest::newRow("no database") << "garbage";
  QTest::newRow("a database but no book") << "notabook";
}

void TestBookFiles::restoreRefusesADamagedBackup()
{
  QFETCH(QString, damage);
  const QString path = NewBook(QStringLiteral("家.kv4"));
  SetMarker(path, QStringLiteral("current"));
  Paths::EnsureDir(BackupDir());
  const QString backup = BackupDir() + QStringLiteral("/家_2026-12-01.kv4k");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), backup);
  AddFiller(backup);
  if (damage == u"page") {
    TDBConnect c;
    c.SetBookPath(backup);
    c.Open();
    TBaseQuery q(&c);
    const int root = q.GetValue(QStringLiteral("select rootpage from sqlite_schema where name='Filler'"), QStringLiteral("rootpage")).toInt();
    const int pageSize = q.GetValue(QStringLiteral("PRAGMA page_size"), QStringLiteral("page_size")).toInt();
    c.Close();
    QFile f(backup);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(qint64(root - 1) * pageSize);
    f.write(QByteArray(64, '\x7f'));
  } else if (damage == u"truncated") {
    QFile::resize(backup, QFileInfo(backup).size() / 2);
  } else if (damage == u"garbage") {
    WriteFile(backup, QByteArray(8192, 'k'));
  } else {
    WriteFile(backup, QByteArray());
    QFile::remove(backup);
    KvTest::ScratchBook other(QStringLiteral("CREATE TABLE Other (x TEXT);"));
    other.Connection().Close();
    QVERIFY(QFile::copy(other.Path(), backup));
  }
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  ScriptedPrompter p;
  p.Queue(ID::YES);
  QVERIFY(!m_book->RestoreBook(backup, path));
  QCOMPARE(p.requests.size(), 1);  // refused before the question
  QVERIFY2(p.requests[0].text.startsWith(QStringLiteral("错误编号：00702")), qPrintable(p.requests[0].text));
  QVERIFY(p.requests[0].text.contains(QStringLiteral("家_2026-12-01.kv4k")));
  QVERIFY(m_book->IsOpen());  // the current book stays open and as it was
  TKvQuery q;
  QCOMPARE(q.GetValue(QStringLiteral("select NameValue from TBSystem where ID=4"), QStringLiteral("NameValue")), QStringLiteral("current"));
  QVERIFY(m_book->WaitForSnapshot());  // the snapshot of the opening is complete
  QCOMPARE(TempFilesIn(DataDir()), QStringList());
}

void TestBookFiles::restoreOverTheOpenBookClosesIt()
{
  const QString path = NewBook(QStringLiteral("家.kv4"));
  Paths::EnsureDir(BackupDir());
  const QString backup = BackupDir() + QStringLiteral("/家_2026-12-01.kv4k");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), backup);
  SetMarker(backup, QStringLiteral("restored"));
  QFile::setPermissions(backup, QFileDevice::ReadOwner);
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  ScriptedPrompter p;
  p.Queue(ID::YES);
  QVERIFY(m_book->RestoreBook(backup, path));
  QVERIFY(!m_book->IsOpen());
  QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
  QVERIFY(QFile::permissions(path) & QFileDevice::WriteOwner);  // a read-only backup gives a writable book
  QCOMPARE(StateOf(path), QStringLiteral("ok restored"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
}

void TestBookFiles::fileWorkRefusesABookHeldByAnotherInstance_data()
{
  QTest::addColumn<QString>("work");
  QTest::newRow("backup") << "backup";
  QTest::newRow("compact") << "compact";
  QTest::newRow("restore") << "restore";
  QTest::newRow("create") << "create";
}

void TestBookFiles::fileWorkRefusesABookHeldByAnotherInstance()
{
  QFETCH(QString, work);
  const QString path = NewBook(QStringLiteral("共享.kv4"));
  SetMarker(path, QStringLiteral("theirs"));
  Paths::EnsureDir(BackupDir());
  const QString backup = BackupDir() + QStringLiteral("/共享_2026-12-01.kv4k");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), backup);
  const QByteArray before = ReadBytes(path);
  Child holder(QStringLiteral("--hold-lock"), path + QStringLiteral(".lock"));
  QVERIFY(holder.Ready());
  const auto run = [&] {
    if (work == u"backup") return m_book->BackupBook(path);
    if (work == u"compact") return m_book->CompactBook(path);
    if (work == u"restore") return m_book->RestoreBook(backup, path);
    return m_book->CreateBook(path);
  };
  {
    ScriptedPrompter p;
    p.Queue(ID::YES);
    QVERIFY(!run());
    QCOMPARE(p.requests.size(), 1);
    QCOMPARE(p.requests[0].text, ErrorMsgText(QStringLiteral("账簿 共享.kv4 已经被其它的已运行的澜衡dare所打开！"), QStringLiteral("E_00003")));
  }
  QCOMPARE(ReadBytes(path), before);
  QVERIFY(!QFileInfo::exists(m_book->DatedBackupName(path)));
  QVERIFY(QFileInfo::exists(path + QStringLiteral(".lock")));  // the other instance's lock is left alone
  holder.Finish();
  ScriptedPrompter p;
  p.Queue(ID::YES);
  QVERIFY(run());
  QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));  // and the work's own lock is gone
}

void TestBookFiles::staleLocks_data()
{
  QTest::addColumn<QString>("lock");
  QTest::addColumn<bool>("held");
  QTest::newRow("empty") << "empty" << false;
  QTest::newRow("unreadable") << "garbage" << false;
  QTest::newRow("another host") << "host" << false;
  QTest::newRow("an hour old, held by no process") << "old" << false;
  QTest::newRow("emptied while its instance lives") << "live" << true;
  QTest::newRow("an hour old while its instance lives") << "live old" << true;
}

void TestBookFiles::staleLocks()
{
  QFETCH(QString, lock);
  QFETCH(bool, held);
  const QString path = NewBook(QStringLiteral("家.kv4"));
  const QString lockFile = path + QStringLiteral(".lock");
  std::unique_ptr<Child> holder;
  if (lock.startsWith(u"live")) {
    holder = std::make_unique<Child>(QStringLiteral("--hold-lock"), lockFile);
    QVERIFY(holder->Ready());
    if (lock == u"live")
      WriteFile(lockFile, QByteArray());
    else
      SetModified(lockFile, QDateTime::currentDateTime().addSecs(-3600));
  } else if (lock == u"empty") {
    WriteFile(lockFile, QByteArray());
  } else if (lock == u"garbage") {
    WriteFile(lockFile, QByteArray("\xff\xfe not a lock\n"));
  } else if (lock == u"host") {
    WriteFile(lockFile, QByteArray::number(QCoreApplication::applicationPid()) + "\nkorvane\nanother-host.example\n");
  } else {
    // Names a process of this machine, but nobody holds the lock and it is an hour old.
    WriteDatedFile(lockFile, QByteArray("1\nsystemd\n") + QSysInfo::machineHostName().toUtf8() + '\n',
                   QDateTime::currentDateTime().addSecs(-3600));
  }
  QCOMPARE(TBook::IsBookOpenElsewhere(path), held);
  ScriptedPrompter p;
  QString hash;
  QCOMPARE(m_book->CanOpenBook(path, hash), held ? int(TBook::OpenElsewhere) : int(TBook::CanOpen));
  if (held) {
    QVERIFY_THROWS_EXCEPTION(EKvError, m_book->OpenBook(path, QString()));
  } else {
    QCOMPARE(m_book->OpenBook(path, QString()), 0);
    QVERIFY(!TBook::IsBookOpenElsewhere(path));
    m_book->CloseBook();
    QVERIFY(!QFileInfo::exists(lockFile));
  }
}

void TestBookFiles::aBookInAReadOnlyFolderIsReadOnly()
{
  const QString folder = DataDir() + QStringLiteral("只读");
  Paths::EnsureDir(folder);
  const QString path = folder + QStringLiteral("/家.kv4");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), path);
  KvTest::ReadOnlyPath readOnly(folder);
  QVERIFY(readOnly.Ok());
  QVERIFY(!TBook::IsBookOpenElsewhere(path));
  ScriptedPrompter p;
  QString hash;
  QCOMPARE(m_book->CanOpenBook(path, hash), int(TBook::ReadOnly));
  QVERIFY(p.requests.value(0).text.startsWith(QStringLiteral("错误编号：01309")));
  try {
    m_book->OpenBook(path, QString());
    QFAIL("a book in a read-only folder opened");
  } catch (const EKvError &e) {
    QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("不能打开具有只读属性的账薄！"));
  }
}

void TestBookFiles::backupNames_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("backup");  // a backup of the book 家
  QTest::newRow("dated") << "家_2026-12-14.kv4k" << true;
  QTest::newRow("a crash snapshot kept") << "家_2026-12-14_2.kv4k" << true;
  QTest::newRow("the twelfth of a day") << "家_2026-12-14_12.kv4k" << true;
  QTest::newRow("another book's") << "家_老_2026-12-14.kv4k" << false;
  QTest::newRow("another book's snapshot") << "家_老_2026-12-14_2.kv4k" << false;
  QTest::newRow("a longer name") << "家家_2026-12-14.kv4k" << false;
  QTest::newRow("settlement") << "家_结算_2026-12-14.kv4k" << false;
  QTest::newRow("upper-case extension") << "家_2026-12-14.KV4K" << false;
  QTest::newRow("no date") << "家_old.kv4k" << false;
  QTest::newRow("short date") << "家_2026-1-4.kv4k" << false;
  QTest::newRow("words after the number") << "家_2026-12-14_2a.kv4k" << false;
  QTest::newRow("a temporary file") << ".家_2026-12-14.kv4k.0123456789ab.tmp" << false;
  QTest::newRow("the book") << "家.kv4" << false;
}

void TestBookFiles::backupNames()
{
  QFETCH(QString, name);
  QFETCH(bool, backup);
  QCOMPARE(TBook::IsBackupName(name, QStringLiteral("家")), backup);
  // A book whose own name holds "结算" is never pruned.
  QVERIFY(!TBook::IsBackupName(QStringLiteral("年终结算_2026-12-14.kv4k"), QStringLiteral("年终结算")));
}

void TestBookFiles::pruningKeepsOtherBooksAndSettlements()
{
  Paths::EnsureDir(BackupDir());
  const QDateTime base(QDate(2026, 1, 1), QTime(12, 0));
  const QStringList names = {
      QStringLiteral("家_2026-01-01.kv4k"),     QStringLiteral("家_2026-01-02.kv4k"),
      QStringLiteral("家_2026-01-02_2.kv4k"),   QStringLiteral("家_2026-01-02_3.kv4k"),  // crashes of one day
      QStringLiteral("家_老_2026-01-01.kv4k"), QStringLiteral("家_老_2026-01-05.kv4k"),
      QStringLiteral("家_结算_2025-12-31.kv4k"), QStringLiteral("家_2026-01-04.kv4k"),
  };
  for (int i = 0; i < names.size(); ++i) {
    WriteDatedFile(BackupDir() + u'/' + names[i], "b", base.addDays(i));
  }
  const QString book = DataDir() + QStringLiteral("家.kv4");
  QString oldest, newest;
  int count = 0;
  QDateTime newestDate;
  m_book->GetBackupFiles(book, oldest, newest, count, newestDate);
  QCOMPARE(count, 5);
  QCOMPARE(QFileInfo(oldest).fileName(), QStringLiteral("家_2026-01-01.kv4k"));
  QCOMPARE(QFileInfo(newest).fileName(), QStringLiteral("家_2026-01-04.kv4k"));
  m_book->DeleteTooMuchBackupFiles(2, book);
  QStringList left = QDir(BackupDir()).entryList(QDir::Files);
  left.sort();
  QStringList expected = {QStringLiteral("家_2026-01-02_3.kv4k"), QStringLiteral("家_2026-01-04.kv4k"),
                          QStringLiteral("家_老_2026-01-01.kv4k"), QStringLiteral("家_老_2026-01-05.kv4k"),
                          QStringLiteral("家_结算_2025-12-31.kv4k")};
  expected.sort();
  QCOMPARE(left, expected);
  m_book->GetBackupFiles(DataDir() + QStringLiteral("家_老.kv4"), oldest, newest, count, newestDate);
  QCOMPARE(count, 2);
}

void TestBookFiles::leftoverTempFilesGoAtTheNextOpening()
{
  const QString path = NewBook(QStringLiteral("家.kv4"));
  Paths::EnsureDir(BackupDir() + QStringLiteral("/Upgrade"));
  const QString tail = QStringLiteral(".0123456789ab.tmp");
  const QStringList gone = {
      DataDir() + QStringLiteral(".家.kv4") + tail,  // a killed compaction or create
      DataDir() + QStringLiteral(".家.kv4") + tail + QStringLiteral("-journal"),
      DataDir() + QStringLiteral(".~$家") + tail,                   // a killed snapshot
      BackupDir() + QStringLiteral("/.家_2026-12-01.kv4k") + tail,  // a killed backup
      BackupDir() + QStringLiteral("/.家_2026-12-01_2.kv4k") + tail + QStringLiteral("-journal"),
      BackupDir() + QStringLiteral("/Upgrade/.家_2026-12-01.kv4k") + tail,
      BackupDir() + QStringLiteral("/.家_2026-12-01 结算备份.kv4k") + tail,  // a killed settlement copy
      BackupDir() + QStringLiteral("/.家_2026-12-01 结算备份.kv4k") + tail + QStringLiteral("-journal"),
      DataDir() + QStringLiteral("..家.kv4.恢复前") + tail,  // a killed restore's copy aside
      DataDir() + QStringLiteral(".家.kv4.RPTSet") + tail,   // report settings cut short
  };
  const QStringList kept = {
      DataDir() + QStringLiteral(".家_老.kv4") + tail,  // another book's: its own opening removes them
      DataDir() + QStringLiteral(".blank4") + tail,
      DataDir() + QStringLiteral(".家_老.kv4.RPTSet") + tail,
      BackupDir() + QStringLiteral("/.家_老_2026-12-01.kv4k") + tail,
      BackupDir() + QStringLiteral("/.家_老_2026-12-01 结算备份.kv4k") + tail,
      BackupDir() + QStringLiteral("/.家_2026-12-01.kv4k.tmp"),
      DataDir() + QStringLiteral("家.kv4.0123456789ab.tmp"),
  };
  for (const QString &f : gone + kept)
    WriteFile(f, "x");
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  for (const QString &f : gone)
    QVERIFY2(!QFileInfo::exists(f), qPrintable(f));
  for (const QString &f : kept)
    QVERIFY2(QFileInfo::exists(f), qPrintable(f));
}

// Killed while the restored copy opened, the restore is undone at the next opening: the
// book as it was goes back in place, and the user is told.
void TestBookFiles::aKilledRestoreIsUndoneAtTheNextOpening()
{
  const QString path = NewBook(QStringLiteral("家.kv4"));
  SetMarker(path, QStringLiteral("mine"));
  const QByteArray before = ReadBytes(path);
  Paths::EnsureDir(BackupDir());
  const QString backup = BackupDir() + QStringLiteral("/家_2026-12-01.kv4k");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), backup);
  SetMarker(backup, QStringLiteral("restored"));
  Exec(backup, QStringLiteral("UPDATE TBsystem SET SysValue='%1' WHERE ID=2").arg(HashPassword(QStringLiteral("pw"))));
  {
    Child restoring(QStringLiteral("--die-restoring"), path);
    QVERIFY(restoring.Ready());
    QVERIFY(restoring.Kill());
  }
  QVERIFY(QFileInfo::exists(TBook::RestoreAsideName(path)));
  QVERIFY(QFileInfo::exists(m_book->TempBookName(path)));  // the restored copy's snapshot
  // The book is back before the opening's checks read it: the restored copy's password
  // is never asked for.
  ScriptedPrompter p;
  QString hash;
  QCOMPARE(m_book->CanOpenBook(path, hash), int(TBook::CanOpen));
  QCOMPARE(p.passwordPrompts, QStringList());
  QCOMPARE(m_book->OpenBook(path, hash), 0);
  QCOMPARE(p.requests.size(), 1);
  QVERIFY2(p.requests[0].text.contains(QStringLiteral("上次的恢复没有完成")), qPrintable(p.requests[0].text));
  TKvQuery q;
  QCOMPARE(q.GetValue(QStringLiteral("select NameValue from TBSystem where ID=4"), QStringLiteral("NameValue")),
           QStringLiteral("mine"));
  m_book->CloseBook();
  QCOMPARE(ReadBytes(path), before);
  QVERIFY(!QFileInfo::exists(TBook::RestoreAsideName(path)));
  // The restored copy's snapshot is not kept as a backup of the book.
  QCOMPARE(QDir(BackupDir()).entryList({QStringLiteral("*.kv4k")}, QDir::Files), QStringList{QStringLiteral("家_2026-12-01.kv4k")});
}

// Killed while it copied the backup, the restore had not touched the book: the name it
// kept the book under is a second name of the same file. The next opening drops that
// name and says so once; it never comes back over later work, even after a compaction
// gave the book a new file.
void TestBookFiles::aRestoreKilledMidCopyLeavesTheBookAsItIs()
{
  const QString path = NewBook(QStringLiteral("家.kv4"));
  SetMarker(path, QStringLiteral("mine"));
  Paths::EnsureDir(BackupDir());
  const QString backup = BackupDir() + QStringLiteral("/家_2026-12-01.kv4k");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), backup);
  AddFiller(backup);  // a copy long enough to be caught in the middle
  SetMarker(backup, QStringLiteral("restored"));
  {
    Child restoring(QStringLiteral("--die-copying-restore"), path);
    QVERIFY(restoring.Ready());
    QVERIFY(restoring.Kill());
  }
  const QString aside = TBook::RestoreAsideName(path);
  QVERIFY(DurableFile::SameFile(aside, path));
  QCOMPARE(StateOf(path), QStringLiteral("ok mine"));
  ScriptedPrompter p;
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(p.requests.size(), 1);
  QVERIFY2(p.requests[0].text.contains(QStringLiteral("上次的恢复没有完成")), qPrintable(p.requests[0].text));
  QVERIFY(!QFileInfo::exists(aside));
  m_book->CloseBook();
  SetMarker(path, QStringLiteral("saved"));
  QVERIFY(m_book->CompactBook(path));
  SetMarker(path, QStringLiteral("saved after the compaction"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(p.requests.size(), 1);  // told once
  m_book->CloseBook();
  QCOMPARE(StateOf(path), QStringLiteral("ok saved after the compaction"));
  QVERIFY(!QFileInfo::exists(aside));
}

// The book set aside by a restore goes back only over the restored copy. When the book
// has a file of its own since (here a compaction made before any opening, as a version
// that left the second name behind allowed), the work saved into it stays and the book
// as it was before the restore is kept among the backups.
void TestBookFiles::aBookSetAsideNeverGoesBackOverALaterFile()
{
  const QString path = NewBook(QStringLiteral("家.kv4"));
  SetMarker(path, QStringLiteral("mine"));
  Paths::EnsureDir(BackupDir());
  const QString backup = BackupDir() + QStringLiteral("/家_2026-12-01.kv4k");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), backup);
  AddFiller(backup);
  {
    Child restoring(QStringLiteral("--die-copying-restore"), path);
    QVERIFY(restoring.Ready());
    QVERIFY(restoring.Kill());
  }
  const QString aside = TBook::RestoreAsideName(path);
  QVERIFY(m_book->CompactBook(path));
  QVERIFY(QFileInfo::exists(aside));
  QVERIFY(!DurableFile::SameFile(aside, path));
  SetMarker(path, QStringLiteral("saved after the compaction"));
  ScriptedPrompter p;
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(p.requests.size(), 1);
  QVERIFY2(p.requests[0].text.contains(QStringLiteral("没有放回恢复前的账簿")), qPrintable(p.requests[0].text));
  m_book->CloseBook();
  QCOMPARE(StateOf(path), QStringLiteral("ok saved after the compaction"));
  QVERIFY(!QFileInfo::exists(aside));
  const QString kept = m_book->DatedBackupName(path);
  QCOMPARE(StateOf(kept), QStringLiteral("ok mine"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(p.requests.size(), 1);  // told once
}

// Killed while it settles, the settlement's transaction is rolled back at the next
// opening, which says that the book was not settled.
void TestBookFiles::aKilledSettlementIsToldAtTheNextOpening()
{
  const QString path = NewBook(QStringLiteral("家.kv4"));
  AddFiller(path);
  SetMarker(path, QStringLiteral("mine"));
  {
    Child settling(QStringLiteral("--die-settling"), path);
    QVERIFY(settling.Ready());
    QVERIFY(settling.Kill());
  }
  ScriptedPrompter p;
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(p.requests.size(), 1);
  QVERIFY2(p.requests[0].text.contains(QStringLiteral("上次的结算没有完成")), qPrintable(p.requests[0].text));
  m_book->CloseBook();
  QCOMPARE(StateOf(path), QStringLiteral("ok mine"));
  QVERIFY(!QFileInfo::exists(TBook::SettlementMarkName(path)));
  // Told once.
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(p.requests.size(), 1);
}

void TestBookFiles::aFullDiskLeavesNoTempFiles_data()
{
  QTest::addColumn<QString>("work");
  QTest::newRow("backup") << "backup";
  QTest::newRow("compact") << "compact";
  QTest::newRow("compact into a copy") << "copy";
  QTest::newRow("restore") << "restore";
  QTest::newRow("create over the book") << "create";
}

// The disk is full: no file of this process may grow beyond 256 KiB.
void TestBookFiles::aFullDiskLeavesNoTempFiles()
{
  QFETCH(QString, work);
  const QString path = NewBook(QStringLiteral("家.kv4"));
  SetMarker(path, QStringLiteral("mine"));
  Paths::EnsureDir(BackupDir());
  const QString backup = m_book->DatedBackupName(path);
  WriteFile(backup, "an earlier backup of today");
  const QString big = BackupDir() + QStringLiteral("/家_2026-12-01.kv4k");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), big);
  AddFiller(big);
  AddFiller(path);
  Exec(path, QStringLiteral("DELETE FROM Filler WHERE rowid % 2 = 0"));  // something to compact away
  const QByteArray before = ReadBytes(path);
  QVERIFY(before.size() > 512 * 1024);

  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 256 * 1024;
  QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool done = true;
  QList<PromptRequest> told;
  KvTest::ClearLog();
  {
    ScriptedPrompter p;
    p.Queue(ID::YES);
    if (work == u"backup") done = m_book->BackupBook(path, QString(), true);
    if (work == u"compact") done = m_book->CompactBook(path);
    if (work == u"copy") done = m_book->CompactBook(path, DataDir() + QStringLiteral("copy.kv4"));
    if (work == u"restore") done = m_book->RestoreBook(big, path);
    if (work == u"create") done = m_book->CreateBook(path);
    told = p.requests;
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  QVERIFY(!done);
  // A failed backup or restore is in the log; a restore also says so.
  if (work == u"backup" || work == u"restore")
    QVERIFY(KvTest::LogEntryCount() > 0);
  if (work == u"restore")
    QVERIFY(told.size() == 2 && told[1].text.contains(QStringLiteral("家_2026-12-01.kv4k 恢复失败")));
  QCOMPARE(TempFilesIn(DataDir()), QStringList());
  QCOMPARE(TempFilesIn(BackupDir()), QStringList());
  QCOMPARE(ReadBytes(path), before);
  QCOMPARE(ReadBytes(backup), QByteArray("an earlier backup of today"));
  QVERIFY(!QFileInfo::exists(DataDir() + QStringLiteral("copy.kv4")));
  QCOMPARE(StateOf(path), QStringLiteral("ok mine"));
}

// A backup is a compact copy written into the backup folder: the book and its folder
// are not touched, so a book in a read-only folder can be backed up, open or not.
void TestBookFiles::aBackupWritesNothingBesideTheBook_data()
{
  QTest::addColumn<bool>("open");
  QTest::newRow("closed book") << false;
  QTest::newRow("open book") << true;
}

void TestBookFiles::aBackupWritesNothingBesideTheBook()
{
  QFETCH(bool, open);
  const QString folder = DataDir() + QStringLiteral("只读");
  Paths::EnsureDir(folder);
  const QString path = folder + QStringLiteral("/家.kv4");
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), path);
  SetMarker(path, QStringLiteral("mine"));
  AddFiller(path);
  Exec(path, QStringLiteral("DELETE FROM Filler WHERE rowid % 2 = 0"));  // room a compaction would give back
  if (open) {
    QCOMPARE(m_book->OpenBook(path, QString()), 0);
    QVERIFY(m_book->WaitForSnapshot());
  }
  const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  const QByteArray before = ReadBytes(path);
  const auto inode = QFileInfo(path).fileTime(QFileDevice::FileMetadataChangeTime);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const QString backup = m_book->DatedBackupName(path);
  const bool done = m_book->BackupBook(path, backup, true);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QVERIFY(done);
  QCOMPARE(ReadBytes(path), before);
  QCOMPARE(QFileInfo(path).fileTime(QFileDevice::FileMetadataChangeTime), inode);
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
  QCOMPARE(StateOf(backup), QStringLiteral("ok mine"));
  QVERIFY(QFileInfo(backup).size() < before.size());  // compact
  QCOMPARE(TempFilesIn(BackupDir()), QStringList());
  if (open)
    QVERIFY(m_book->IsOpen());
}

void TestBookFiles::aReadOnlyBackupFolderFailsTheBackup()
{
  const QString path = NewBook(QStringLiteral("家.kv4"));
  Paths::EnsureDir(BackupDir());
  {
    KvTest::ReadOnlyPath readOnly(BackupDir());
    QVERIFY(readOnly.Ok());
    QCOMPARE(m_book->OpenBook(path, QString()), 0);
    ScriptedPrompter p;
    QVERIFY(!m_book->BackupBook());
    QVERIFY(m_book->IsOpen());
  }
  QCOMPARE(QDir(BackupDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
  QVERIFY(m_book->WaitForSnapshot());  // the snapshot of the opening is complete
  QCOMPARE(TempFilesIn(DataDir()), QStringList());
}

// The other processes of the tests above:
//   --hold-lock <file>      holds that lock file until its input closes (another instance)
//   --die-mid-write <book>  writes into the book's Filler table without committing and
//                           waits to be killed, leaving a hot journal as a crash does
//   --die-settling <book>   the same with the book marked as being settled
//   --die-restoring <book>  restores the book from its backup of 2026-12-01, opens the
//                           restored copy and waits to be killed there
//   --die-copying-restore <book>  the same restore, waiting to be killed in the middle of
//                           its copy (in the copy's statement, the book kept aside)
namespace {
QString g_copyingBook;

int StopInTheCopy(void *)
{
  // The book is kept aside just before the copy: from then on the statement running is
  // the copy's.
  static bool said = false;
  if (said || !QFileInfo::exists(TBook::RestoreAsideName(g_copyingBook)))
    return 0;
  said = true;
  std::printf("ready\n");
  std::fflush(stdout);
  KvTest::WaitForInputToClose();
  return 0;
}

int WatchEveryConnection(sqlite3 *db, char **, const sqlite3_api_routines *)
{
  sqlite3_progress_handler(db, 50, StopInTheCopy, nullptr);
  return SQLITE_OK;
}
}  // namespace

int main(int argc, char **argv)
{
  if (argc == 3 && qstrcmp(argv[1], "--die-copying-restore") == 0) {
    QCoreApplication app(argc, argv);
    g_copyingBook = QString::fromLocal8Bit(argv[2]);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchEveryConnection));
    TDBConnect connect;
    TBook book(&connect);
    book.RestoreBook(BackupDir() + QStringLiteral("/家_2026-12-01.kv4k"), g_copyingBook, false, [] { return true; });
    return 3;  // the copy ended without being caught in it
  }
  if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0)
    return KvTest::HoldLockUntilInputCloses(argc, argv);
  if (argc == 3 && qstrcmp(argv[1], "--die-restoring") == 0) {
    QCoreApplication app(argc, argv);
    TDBConnect connect;
    TBook book(&connect);
    const QString path = QString::fromLocal8Bit(argv[2]);
    book.RestoreBook(BackupDir() + QStringLiteral("/家_2026-12-01.kv4k"), path, false, [&] {
      if (book.OpenBook(path, QString()) != 0 || !book.WaitForSnapshot())
        return false;
      std::printf("ready\n");
      std::fflush(stdout);
      KvTest::WaitForInputToClose();
      return true;
    });
    return 0;
  }
  if (argc == 3 && (qstrcmp(argv[1], "--die-mid-write") == 0 || qstrcmp(argv[1], "--die-settling") == 0)) {
    std::unique_ptr<TBook::TSettlementMark> mark;
    if (qstrcmp(argv[1], "--die-settling") == 0)
      mark = std::make_unique<TBook::TSettlementMark>(QString::fromLocal8Bit(argv[2]));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      return 1;
    // A small page cache spills changed pages into the file before the commit.
    if (sqlite3_exec(db, "PRAGMA cache_size=10; BEGIN; UPDATE Filler SET x=hex(randomblob(1000));", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
      return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    KvTest::WaitForInputToClose();
    return 0;
  }
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QCoreApplication, TestBookFiles>(argc, argv);
}

#include "tst_bookfiles.moc"

/*
 * Drives a book file through m_book: checking it, opening and closing it, keeping its snapshot and
 * history, and creating, backing up, compacting and restoring it. The fixture's StartBook and
 * FinishBook run around each test function and each data row. Tests put a book on disk, often
 * change it directly with ExecOnBook while it is closed, and then compare return codes, messages
 * and what a connection reads back. A ScriptedPrompter stands in for the user: answers are queued
 * before the call that asks, and what was asked is kept in its lists. The same executable, started
 * with "--hold-lock", plays the second program instance.
 */
#include "Book.h"
#include "BookFixture.h"
#include "BookContext.h"
#include "BookPassword.h"
#include "BookSchema.h"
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

namespace {

using KvTest::BackupDir;
using KvTest::DataDir;
using KvTest::ExecOnBook;
using KvTest::NewBook;
using KvTest::SetModified;
using KvTest::WriteDatedFile;
using KvTest::WriteFile;

// Gives bare file names, not paths, in plain string order, so a caller must sort its expected list
// with the same sort() before comparing. A folder that does not exist gives an empty list.
QStringList FilesIn(const QString &dir)
{
  // Without Hidden, names that begin with a dot would be skipped, and a leftover file of that kind
  // would go unnoticed.
  QStringList l = QDir(dir).entryList(QDir::Files | QDir::Hidden);
  l.sort();
  return l;
}

} // namespace

// Qt Test finds the tests through the private slots: initTestCase, init and cleanup are special
// names, and a slot ending in _data fills the table for the slot of the same name. QObject has to
// stay the first base class, as moc requires.
class TestBook : public QObject, KvTest::BookFixture {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void canOpenBook_data();
  void canOpenBook();
  void passwordPrompts_data();
  void passwordPrompts();
  void oldDigestIsRenewedAfterOpening();
  void passwordLongerThanThePromptIsRefused_data();
  void passwordLongerThanThePromptIsRefused();
  void openAndCloseKeepTheSnapshotAndServicesInOrder();
  void snapshotLeftByACrashIsKeptAsABackup();
  void anOlderBookIsCompactedAndUpgraded();
  void aBookHeldByAnotherInstanceIsRefused();
  void readOnlySharedDatabaseFailsTheOpening();
  void historyRoundTrip();
  void createBook();
  void backupAndPrune();
  void backupNames();
  void compactRefusesTheSnapshot();
  void restoreReplacesOnlyWhenComplete();
};

void TestBook::initTestCase()
{
  SetPasswordHashLimits(0, 0);  // the smallest cost: tests need no slow hash
}

void TestBook::init()
{
  // The dated backup names expected below, such as 我的家_2026-12-14.kv4k, follow from this day, so
  // the two must be changed together.
  Clock::SetFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
  StartBook();
}

void TestBook::cleanup()
{
  // Runs after a failed test as well, because a failing QVERIFY or QCOMPARE merely returns from
  // the test function.
  FinishBook();
}

// "setup" is a tag that canOpenBook turns into a file, "code" is the expected result, and "number"
// is how the error number in the message begins. An empty number means that no message may appear.
void TestBook::canOpenBook_data()
{
  QTest::addColumn<QString>("setup");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("number");
  QTest::newRow("a book") << "book" << 0 << "";
  QTest::newRow("missing") << "missing" << -1 << "01308";
  QTest::newRow("read-only") << "readonly" << -2 << "01309";
  QTest::newRow("backup, refused before reading") << "backup" << -5 << "01310";
  QTest::newRow("1024 bytes") << "short" << -3 << "01311";
  QTest::newRow("no database") << "garbage" << -3 << "01311";
  QTest::newRow("no system table") << "notabook" << 1 << "01315";
  // An empty version and one that is too old share the code 2; the message number tells them
  // apart.
  QTest::newRow("empty version") << "version:" << 2 << "01316";
  QTest::newRow("version 3.5") << "version:3.5" << 2 << "01317";
  QTest::newRow("version 5.0 passes") << "version:5.0" << 0 << "";
}

void TestBook::canOpenBook()
{
  QFETCH(QString, setup);
  QFETCH(int, code);
  QFETCH(QString, number);
  // For "missing" nothing is ever written here, so the path names no file. The short, garbage and
  // notabook cases put their own file under this name.
  QString path = DataDir() + QStringLiteral("我的家.kv4");
  if (setup == u"book" || setup.startsWith(u"version:") || setup == u"readonly")
    path = NewBook(QStringLiteral("我的家.kv4"));
  // "version:" has 8 characters, so mid(8) turns "version:3.5" into "3.5" and a bare "version:"
  // into an empty string. Both value columns get it.
  if (setup.startsWith(u"version:"))
    ExecOnBook(path, QStringLiteral("update TBSystem set NameValue=?, SysValue=? where ID=0"),
         {setup.mid(8), setup.mid(8)});
  if (setup == u"readonly")
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  if (setup == u"backup") {
    // Ten bytes would not pass as a database either, so getting -5 instead of -3 shows that the
    // name is judged before the content.
    path = DataDir() + QStringLiteral("我的家_2026-01-01.kv4k");
    Paths::EnsureDir(DataDir());
    WriteFile(path, QByteArray(10, 'x'));
  }
  if (setup == u"short") {
    Paths::EnsureDir(DataDir());
    // The explicit length 16 keeps the zero byte that ends the SQLite header string; with 1008
    // more zeros the file has 1024 bytes. A correct header alone must not be enough.
    WriteFile(path, QByteArray("SQLite format 3\0", 16) + QByteArray(1008, '\0'));
  }
  if (setup == u"garbage") {
    Paths::EnsureDir(DataDir());
    // Longer than the short case but without the SQLite header; the expected answer is the same
    // -3.
    WriteFile(path, QByteArray(4096, 'S'));
  }
  if (setup == u"notabook") {
    Paths::EnsureDir(DataDir());
    // A sound database with tables but no TBSystem. The 3000 random bytes become 6000 hex
    // characters, which makes the file larger than the 1024 bytes refused in the short case, so
    // the check gets as far as the tables.
    KvTest::ScratchBook other(QStringLiteral("CREATE TABLE TBStdTransObject (ID INTEGER); CREATE TABLE Filler (x TEXT);"
                                             "INSERT INTO Filler VALUES (hex(randomblob(3000)));"));
    // Closed before the copy, so that the file on disk is complete when it is duplicated.
    other.Connection().Close();
    QFile::copy(other.Path(), path);
  }
  ScriptedPrompter p;
  // Starts non-empty so that the comparison below proves CanOpenBook clears it, on a refusal as
  // well as on success without a password.
  QString hash = QStringLiteral("x");
  QCOMPARE(m_book->CanOpenBook(path, hash), code);
  QCOMPARE(hash, QString());
  if (number.isEmpty()) {
    QCOMPARE(p.requests.size(), 0);
  } else {
    QCOMPARE(p.requests.size(), 1);
    QVERIFY2(p.requests[0].text.startsWith(QStringLiteral("错误编号：") + number), qPrintable(p.requests[0].text));
  }
  // CanOpenBook is a check and leaves the book closed, even when the answer is 0.
  QVERIFY(!m_book->IsOpen());
}

void TestBook::passwordPrompts_data()
{
  QTest::addColumn<QStringList>("typed");  // null entry: Cancel
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("prompts");
  QTest::newRow("right first time") << QStringList({"Secret1"}) << 0 << 1;
  QTest::newRow("right at the third") << QStringList({"a", "b", "Secret1"}) << 0 << 3;
  // QString() is a null string, which stands for Cancel; it ends the asking after one prompt with
  // 3, while three wrong passwords end it with 4.
  QTest::newRow("cancel at once") << QStringList({QString()}) << 3 << 1;
  // The third entry differs from the password by its trailing space alone, so typed text must not
  // be trimmed before it is compared.
  QTest::newRow("letter case counts") << QStringList({"secret1", "SECRET1", "Secret1 "}) << 4 << 3;
}

void TestBook::passwordPrompts()
{
  QFETCH(QStringList, typed);
  QFETCH(int, code);
  QFETCH(int, prompts);
  const QString path = NewBook(QStringLiteral("密码.kv4"));
  // Kept in a variable because a successful check must hand back exactly the value written to the
  // book, as compared below.
  const QString stored = HashPassword(QStringLiteral("Secret1"));
  ExecOnBook(path, QStringLiteral("update TBSystem set SysValue=? where ID=2"), {stored});
  ScriptedPrompter p;
  for (const QString &t : typed)
    p.QueuePassword(t);
  QString hash;
  QCOMPARE(m_book->CanOpenBook(path, hash), code);
  QCOMPARE(p.passwordPrompts.size(), prompts);
  QCOMPARE(p.passwordPrompts.value(0), QStringLiteral("密码.kv4"));  // the name without its folder
  QCOMPARE(hash, code == 0 ? stored : QString());
  if (code == 4) {
    QCOMPARE(p.requests.size(), 1);
    QCOMPARE(p.requests[0].text, QStringLiteral("对不起，您的密码不正确，不能打开账簿 ") + path + QStringLiteral("！"));
    // The mask leaves out the other flags, so the comparison depends on the icon and not on the
    // buttons.
    QCOMPARE(p.requests[0].flags & 0xF0, int(MB::ICONWARNING));
  }
}

void TestBook::oldDigestIsRenewedAfterOpening()
{
  const QString path = NewBook(QStringLiteral("旧.kv4"));
  // MD5 of "abc" as older versions stored it.
  ExecOnBook(path, QStringLiteral("update TBSystem set SysValue=? where ID=2"), {QStringLiteral("900150983CD24FB0D6963F7D28E17F72")});
  ScriptedPrompter p;
  p.QueuePassword(QStringLiteral("abc"));
  QString hash;
  QCOMPARE(m_book->CanOpenBook(path, hash), 0);
  // Takes the old digest that CanOpenBook accepted and handed back. After this call the book must
  // carry a hash in the current form that still matches the same password.
  QCOMPARE(m_book->OpenBook(path, hash), 0);
  const QString renewed = m_book->GetPasswordHash();
  QVERIFY(renewed != hash);
  QVERIFY(!NeedsRehash(renewed));
  QVERIFY(PasswordMatches(QStringLiteral("abc"), renewed));
  // Reads the hash by a second route, so that the book object and the settings must agree on the
  // renewed value.
  TBusiSetting s;
  QCOMPARE(s.GetPasswordHash(), renewed);
  QVERIFY(!renewed.contains(QStringLiteral("abc")));
}

// The limit is twelve characters, not bytes: the twelve Chinese characters take 36 bytes in UTF-8
// and are accepted, while thirteen Latin letters are refused.
void TestBook::passwordLongerThanThePromptIsRefused_data()
{
  QTest::addColumn<QString>("password");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("as long as the prompt takes") << QStringLiteral("abcdefghijkl") << true;
  QTest::newRow("twelve Chinese characters") << QStringLiteral("一二三四五六七八九十百千") << true;
  QTest::newRow("one more") << QStringLiteral("abcdefghijklm") << false;
  QTest::newRow("sixteen") << QStringLiteral("abcdefghijklmnop") << false;
}

void TestBook::passwordLongerThanThePromptIsRefused()
{
  QFETCH(QString, password);
  QFETCH(bool, accepted);
  const QString path = NewBook(QStringLiteral("长密码.kv4"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  if (accepted) {
    m_book->SetPassword(password);
  } else {
    QVERIFY_THROWS_EXCEPTION(EKvError, m_book->SetPassword(password));
    // The refusal must leave no password behind, neither the long one nor a shortened one.
    QVERIFY(m_book->GetPasswordHash().isEmpty());
  }
  m_book->CloseBook();
  // The book opens again with what the prompt lets the user type.
  ScriptedPrompter p;
  // Imitates a prompt that stops taking input at the limit. A password stored at full length
  // beyond it could never be typed again, which is why SetPassword has to refuse it.
  p.QueuePassword(password.left(MaxBookPasswordLength));
  QString hash;
  QCOMPARE(m_book->CanOpenBook(path, hash), 0);
  // For the thirteen-letter case the queued text stays unused: nothing was stored, so the book
  // opens without a prompt.
  QCOMPARE(p.passwordPrompts.size(), accepted ? 1 : 0);
}

void TestBook::openAndCloseKeepTheSnapshotAndServicesInOrder()
{
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  QStringList steps;
  // Registers a service whose callbacks write to steps. The callbacks capture name by value, since
  // they run long after this lambda's parameter is gone, and steps by reference, so that the test
  // sees what they add.
  const auto service = [&](const QString &name, BookOpenStep open, BookCloseStep close) {
    TBookService s;
    s.name = name;
    s.openStep = open;
    s.open = [&steps, name](TBook &b) {
      steps << QStringLiteral("open ") + name;
      // A failure here leaves the callback but not the test; Qt Test still records it.
      QVERIFY(b.IsOpen());
    };
    s.closeStep = close;
    s.close = [&steps, name] { steps << QStringLiteral("close ") + name; };
    s.free = [&steps, name] { steps << QStringLiteral("free ") + name; };
    BookServices::Register(s);
  };
  // The registration order differs from the opening order on purpose of the check: budget is
  // registered first and must open last. Within one step the registration order counts, so balance
  // opens before dictionaries.
  service(QStringLiteral("budget"), BookOpenStep::Defaults, BookCloseStep::Caches);
  service(QStringLiteral("balance"), BookOpenStep::Caches, BookCloseStep::Caches);
  service(QStringLiteral("dictionaries"), BookOpenStep::Caches, BookCloseStep::Dictionaries);
  service(QStringLiteral("prices"), BookOpenStep::Upgraded, BookCloseStep::Caches);
  service(QStringLiteral("reminder"), BookOpenStep::SettingsLoaded, BookCloseStep::Caches);

  // An arbitrary value other than 1, so that the check after the opening shows that the counter
  // was started afresh.
  SetDataVersion(41);
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QVERIFY(m_book->IsOpen());
  QCOMPARE(CurrentConnection(), m_connect.get());
  QCOMPARE(DataVersion(), 1);
  QCOMPARE(m_book->GetVersion(), QStringLiteral("4.6"));
  // The snapshot lies beside the book, named with "~$" and the book's name without its extension.
  QCOMPARE(m_book->TempFileName, DataDir() + QStringLiteral("~$我的家"));
  QVERIFY(m_book->WaitForSnapshot());  // made in the background
  QVERIFY(QFileInfo::exists(m_book->TempFileName));
  QVERIFY(BookContext::Find<TBusiSetting>());
  QCOMPARE(BookContext::Find<TBusiSetting>()->BaseCurrencyName(), QStringLiteral("人民币"));
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select * from HbRate")));  // the shared tables are reached
  QCOMPARE(steps, QStringList({"open reminder", "open prices", "open balance", "open dictionaries", "open budget"}));
  steps.clear();
  // Puts something on the clipboard so that closing has a record to clear.
  m_book->ClipboardRecord.Set(std::make_unique<TsdObject>());
  m_book->CloseBook();
  QVERIFY(m_book->ClipboardRecord.IsEmpty());
  QVERIFY(!m_book->IsOpen());
  // A normal close removes the snapshot. One that is still there at an opening therefore means
  // that the last run did not close the book.
  QVERIFY(!QFileInfo::exists(m_book->TempFileName));
  // Dictionaries has a close step of its own that comes first. The other four share the Caches
  // step and close in the order they were registered, not in reverse of the opening.
  QCOMPARE(steps, QStringList({"close dictionaries", "close budget", "close balance", "close prices", "close reminder"}));
  QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
  QVERIFY_THROWS_EXCEPTION(EKvError, m_book->CheckOpen());
  steps.clear();
  // Destroying the book runs the free callbacks; this happens while steps is still in scope for
  // them to write to.
  m_book.reset();
  QCOMPARE(steps.size(), 5);
  QVERIFY(steps.first().startsWith(QStringLiteral("free")));
}

void TestBook::snapshotLeftByACrashIsKeptAsABackup()
{
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  // The marker in row 4 tells the files apart: the snapshot gets 'crash', and the book is changed
  // to 'later' after the copy.
  ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='crash' where ID=4"));
  QFile::copy(path, DataDir() + QStringLiteral("~$我的家"));  // left by a run that did not close
  ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='later' where ID=4"));
  Paths::EnsureDir(BackupDir());
  // Takes the name that a backup of this day would normally get, which forces the kept snapshot to
  // the name ending in _2.
  const QString sameDay = BackupDir() + QStringLiteral("/我的家_2026-12-14.kv4k");
  WriteFile(sameDay, "an earlier backup of today");
  ScriptedPrompter p;
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(p.requests.size(), 1);
  QVERIFY(p.requests[0].text.startsWith(QStringLiteral("错误编号：01301")));
  QVERIFY(p.requests[0].text.contains(QStringLiteral("我的家_2026-12-14_2.kv4k")));
  // Both backups of the day are kept; the new one is the book as it was before the crash.
  QFile earlier(sameDay);
  QVERIFY(earlier.open(QIODevice::ReadOnly));
  QCOMPARE(earlier.readAll(), QByteArray("an earlier backup of today"));
  // A connection of its own reads the backup file, while the TKvQuery further down reads the book
  // that is open.
  TDBConnect c;
  c.SetBookPath(BackupDir() + QStringLiteral("/我的家_2026-12-14_2.kv4k"));
  c.Open();
  TBaseQuery q(&c);
  QCOMPARE(q.GetValue(QStringLiteral("select NameValue from TBSystem where ID=4"), QStringLiteral("NameValue")), QStringLiteral("crash"));
  // The book opened normally with a fresh snapshot of its current state.
  TKvQuery b;
  QCOMPARE(b.GetValue(QStringLiteral("select NameValue from TBSystem where ID=4"), QStringLiteral("NameValue")), QStringLiteral("later"));
  QVERIFY(m_book->WaitForSnapshot());
  QVERIFY(QFileInfo::exists(m_book->TempFileName));
}

void TestBook::anOlderBookIsCompactedAndUpgraded()
{
  const QString path = NewBook(QStringLiteral("旧账.kv4"));
  ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='4.4', SysValue='4.4' where ID=0"));
  ExecOnBook(path, QStringLiteral("create table Filler (x TEXT)"));
  // Adds one row of 4000 characters for each category. Dropping the table afterwards leaves free
  // pages in the file, which gives compaction something to remove.
  ExecOnBook(path, QStringLiteral("insert into Filler select hex(randomblob(2000)) from TBCategory"));
  ExecOnBook(path, QStringLiteral("drop table Filler"));
  const qint64 before = QFileInfo(path).size();
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(m_book->GetVersion(), QStringLiteral("4.6"));
  QVERIFY(DataVersion() > 1);  // the reconnection after compacting raised it
  QVERIFY(QFileInfo(path).size() < before);
  TBusiSetting s;
  // The upgrade raises the version held in SysValue to 4.6 and leaves the other one at 4.4, so the
  // two getters differ from here on.
  QCOMPARE(s.GetVersion(), QStringLiteral("4.4"));
  QCOMPARE(s.GetSysValueVersion(), QStringLiteral("4.6"));
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select * from HbRate")));  // the shared tables survive the reconnection
  // A version that is no number fails the opening.
  m_book->CloseBook();
  ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='', SysValue='4.x' where ID=0"));
  QVERIFY_THROWS_EXCEPTION(EKvError, m_book->OpenBook(path, QString()));
}

void TestBook::aBookHeldByAnotherInstanceIsRefused()
{
  const QString path = NewBook(QStringLiteral("共享.kv4"));
  // Another process has to hold the lock, because a lock held by this program does not count as
  // open elsewhere, as the check after the later opening shows.
  KvTest::Child holder(QStringLiteral("--hold-lock"), path + QStringLiteral(".lock"));
  QVERIFY(holder.Ready());
  QVERIFY(TBook::IsBookOpenElsewhere(path));
  ScriptedPrompter p;
  QString hash;
  QCOMPARE(m_book->CanOpenBook(path, hash), int(TBook::OpenElsewhere));
  QCOMPARE(p.requests.size(), 1);
  QCOMPARE(p.requests[0].text, ErrorMsgText(QStringLiteral("账簿 共享.kv4 已经被其它的已运行的澜衡dare所打开！"), QStringLiteral("E_00003")));
  // OpenBook repeats the lock check on its own and throws, so a caller that skips CanOpenBook is
  // still refused.
  QVERIFY_THROWS_EXCEPTION(EKvError, m_book->OpenBook(path, QString()));
  QVERIFY(holder.Finish());
  QVERIFY(!TBook::IsBookOpenElsewhere(path));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QVERIFY(!TBook::IsBookOpenElsewhere(path));  // held by this program itself
  m_book->CloseBook();

  // The lock of an instance that died is no longer in force.
  KvTest::Child crashed(QStringLiteral("--hold-lock"), path + QStringLiteral(".lock"));
  QVERIFY(crashed.Ready());
  QVERIFY(crashed.Kill());
  // The lock file outlives the killed process. Its mere existence must not count as a held lock,
  // or the book could not be opened after a crash.
  QVERIFY(QFileInfo::exists(path + QStringLiteral(".lock")));
  QVERIFY(!TBook::IsBookOpenElsewhere(path));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
}

void TestBook::readOnlySharedDatabaseFailsTheOpening()
{
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  // Created ahead of the opening so that there is a file to make read-only.
  const QString shared = BookSchema::EnsureSharedDatabase(DataDir());
  QFile::setPermissions(shared, QFileDevice::ReadOwner);
  ScriptedPrompter p;
  // This failure is reported by a message and the code -1, unlike a held lock, which throws. The
  // connection must not stay open afterwards.
  QCOMPARE(m_book->OpenBook(path, QString()), -1);
  QCOMPARE(p.requests.size(), 1);
  QVERIFY(p.requests[0].text.startsWith(QStringLiteral("错误编号：01302")));
  QVERIFY(!m_connect->Connected());
  QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestBook::historyRoundTrip()
{
  THistoryList list;
  // With no book open, loading, saving and setting a password all throw instead of returning a
  // failure value.
  QVERIFY_THROWS_EXCEPTION(EKvError, m_book->LoadHistory(list));
  QVERIFY_THROWS_EXCEPTION(EKvError, m_book->SaveHistory(list));
  QVERIFY_THROWS_EXCEPTION(EKvError, m_book->SetPassword(QStringLiteral("x")));
  QCOMPARE(m_book->OpenBook(NewBook(QStringLiteral("h.kv4")), QString()), 0);
  // TJournalFm appears twice with different numbers, so both the order and repeated names must
  // survive the round trip.
  const THistoryList saved = {{QStringLiteral("TJournalFm"), 0}, {QStringLiteral("TCashRegisterFm"), 12}, {QStringLiteral("TJournalFm"), 3}};
  QVERIFY(m_book->SaveHistory(saved));
  QVERIFY(m_book->SaveHistory(saved));  // replaces, never appends
  QCOMPARE(m_book->LoadHistory(list), 3);
  QCOMPARE(list, saved);
  // A statement that ends the transaction (here a trigger's RAISE(ROLLBACK)): the
  // rest is not written on its own and the saved list stays as it was.
  QVERIFY(m_connect->ExecScript(QStringLiteral(
      "CREATE TRIGGER TbHistoryRefuse BEFORE INSERT ON TbHistory WHEN NEW.InnerNumber<0 "
      "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END;")));
  // The row with 1 is accepted, the row with -1 fires the trigger and ends the transaction, and
  // the row with 2 would then be written outside it. The earlier three entries must come back
  // unchanged.
  QVERIFY(!m_book->SaveHistory({{QStringLiteral("TJournalFm"), 1}, {QStringLiteral("TJournalFm"), -1},
                                {QStringLiteral("TJournalFm"), 2}}));
  QCOMPARE(m_book->LoadHistory(list), 3);
  QCOMPARE(list, saved);
  // Saving an empty list is valid and clears the stored history.
  QVERIFY(m_book->SaveHistory({}));
  QCOMPARE(m_book->LoadHistory(list), 0);
}

void TestBook::createBook()
{
  ScriptedPrompter p;
  // A bare name is completed to a .kv4 file in the data folder, and nothing is asked as long as no
  // such file exists.
  QVERIFY(m_book->CreateBook(QStringLiteral("家庭")));
  const QString path = DataDir() + QStringLiteral("家庭.kv4");
  QVERIFY(QFileInfo(path).isFile());
  QCOMPARE(p.requests.size(), 0);
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QVERIFY(!m_book->CreateBook(path));  // the open book: refused without asking
  QCOMPARE(p.requests.size(), 1);
  QVERIFY(p.requests[0].text.startsWith(QStringLiteral("错误编号：01306")));
  m_book->CloseBook();
  // Marks the existing file, so that reading 'mine' at the end proves that answering No left it in
  // place.
  ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='mine' where ID=4"));
  p.Queue(ID::NO);
  QVERIFY(!m_book->CreateBook(path));
  QCOMPARE(p.requests.last().text, QStringLiteral("账簿 家庭.kv4 已经存在，是否覆盖？"));
  TDBConnect c;
  c.SetBookPath(path);
  c.Open();
  TBaseQuery q(&c);
  QCOMPARE(q.GetValue(QStringLiteral("select NameValue from TBSystem where ID=4"), QStringLiteral("NameValue")), QStringLiteral("mine"));
}

void TestBook::backupAndPrune()
{
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  ScriptedPrompter p;
  QVERIFY(m_book->BackupBook());
  const QString backup = BackupDir() + QStringLiteral("/我的家_2026-12-14.kv4k");
  QVERIFY(QFileInfo(backup).isFile());
  QVERIFY(m_book->IsOpen());  // reconnected after the backup
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select * from HbRate")));
  p.Queue(ID::NO);
  QVERIFY(!m_book->BackupBook());
  QCOMPARE(p.requests.last().text, QStringLiteral("备份账簿 我的家_2026-12-14.kv4k 已经存在，是否覆盖？"));
  QVERIFY(QFileInfo(backup).isFile());
  // With true as the third argument an existing backup is overwritten without a question, so the
  // number of requests stays at 1.
  QVERIFY(m_book->BackupBook(QString(), QString(), true));
  QCOMPARE(p.requests.size(), 1);

  // Twelve more of this book, a settlement backup, and another book's backups.
  const QDateTime base(QDate(2025, 1, 1), QTime(12, 0));
  for (int i = 0; i < 12; ++i) {
    // The day is padded to two digits, so i = 0 gives 2025-01-01 and i = 11 gives 2025-01-12. The
    // file dates advance in step with the names.
    const QString f = BackupDir() + QStringLiteral("/我的家_2025-01-%1.kv4k").arg(i + 1, 2, 10, QChar(u'0'));
    WriteDatedFile(f, "b", base.addDays(i));
  }
  const QString settlement = BackupDir() + QStringLiteral("/我的家_结算_2006-01-01.kv4k");
  // This file and the two after it are dated years before the others. If they were counted as
  // backups of this book, they would be the first to be pruned.
  WriteDatedFile(settlement, "s", base.addYears(-10));
  const QString other = BackupDir() + QStringLiteral("/别人_2020-01-01.kv4k");
  WriteDatedFile(other, "o", base.addYears(-5));
  const QString upperCase = BackupDir() + QStringLiteral("/我的家_old.KV4K");
  WriteDatedFile(upperCase, "u", base.addYears(-5));
  QString oldest, newest;
  int count = 0;
  QDateTime newestDate;
  m_book->GetBackupFiles(path, oldest, newest, count, newestDate);
  // Twelve dated files and today's backup make 13. Pruning to 10 removes the three oldest, January
  // 1 to 3, which leaves January 4 as the oldest.
  QCOMPARE(count, 13);
  QCOMPARE(QFileInfo(oldest).fileName(), QStringLiteral("我的家_2025-01-01.kv4k"));
  QCOMPARE(QFileInfo(newest).fileName(), QStringLiteral("我的家_2026-12-14.kv4k"));
  QCOMPARE(m_book->LatestBackupDate(), newestDate);
  m_book->DeleteTooMuchBackupFiles(10);
  m_book->GetBackupFiles(path, oldest, newest, count, newestDate);
  QCOMPARE(count, 10);
  QCOMPARE(QFileInfo(oldest).fileName(), QStringLiteral("我的家_2025-01-04.kv4k"));
  QVERIFY(QFileInfo::exists(settlement));
  QVERIFY(QFileInfo::exists(other));
  QVERIFY(QFileInfo::exists(upperCase));
  // A negative limit deletes nothing.
  m_book->DeleteTooMuchBackupFiles(-1);
  m_book->GetBackupFiles(path, oldest, newest, count, newestDate);
  QCOMPARE(count, 10);
}

void TestBook::backupNames()
{
  // The folder and the "~$" are dropped, so a snapshot leads to the same backup name as the book
  // it was taken from.
  QCOMPARE(m_book->BackupBaseName(QStringLiteral("/home/u/Books/~$我的家")), AddBackslash(BackupDir()) + QStringLiteral("我的家"));
  QCOMPARE(m_book->BackupBaseName(QStringLiteral("/x/我的家.kv4"), true), AddBackslash(BackupDir()) + QStringLiteral("Upgrade/我的家"));
  QCOMPARE(m_book->DatedBackupName(QStringLiteral("/x/我的家.kv4"), true),
           AddBackslash(BackupDir()) + QStringLiteral("Upgrade/我的家_2026-12-14.kv4k"));
  // The Upgrade folder must exist once the names have been asked for, so a caller can write to
  // them directly.
  QVERIFY(QFileInfo(BackupDir() + QStringLiteral("/Upgrade")).isDir());
  QCOMPARE(m_book->TempBookName(QStringLiteral("/home/u/我的家.kv4")), QStringLiteral("/home/u/~$我的家"));
}

void TestBook::compactRefusesTheSnapshot()
{
  ScriptedPrompter p;
  // The name alone decides here: the refusal comes for the "~$" prefix, and the test creates no
  // such file.
  QVERIFY(!m_book->CompactBook(QStringLiteral("/tmp/~$我的家")));
  QCOMPARE(p.requests.size(), 1);
  QVERIFY(p.requests[0].text.startsWith(QStringLiteral("错误编号：01304")));
  const QString path = NewBook(QStringLiteral("压缩.kv4"));
  QVERIFY(m_book->CompactBook(path, DataDir() + QStringLiteral("copy.kv4")));
  QStringList expected = {QStringLiteral("copy.kv4"), QString::fromLatin1(BookSchema::TemplateFileName), QStringLiteral("压缩.kv4")};
  QStringList files = FilesIn(DataDir());
  // The shared database may lie in the same folder and does not matter here; removeAll does
  // nothing if it is absent. The rest must match exactly, so a leftover temporary or lock file
  // fails the test.
  files.removeAll(QString::fromLatin1(BookSchema::SharedFileName));
  expected.sort();
  QCOMPARE(files, expected);
}

void TestBook::restoreReplacesOnlyWhenComplete()
{
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QVERIFY(m_book->BackupBook());
  m_book->CloseBook();
  ExecOnBook(path, QStringLiteral("update TBSystem set NameValue='after' where ID=4"));
  // The clock stands still, so this gives the same name that BackupBook used above.
  const QString backup = m_book->DatedBackupName(path);
  ScriptedPrompter p;
  p.Queue(ID::NO);
  QVERIFY(!m_book->RestoreBook(backup, path));
  QCOMPARE(p.requests[0].text, QStringLiteral("是否覆盖已存在的账薄 我的家.kv4 ？"));
  p.Queue(ID::YES);
  QVERIFY(m_book->RestoreBook(backup, path));
  TDBConnect c;
  c.SetBookPath(path);
  c.Open();
  TBaseQuery q(&c);
  // Row 4 was empty when the backup was made, so an empty value instead of 'after' shows that the
  // backup's content is in place.
  QCOMPARE(q.GetValue(QStringLiteral("select NameValue from TBSystem where ID=4"), QStringLiteral("NameValue")), QString());
  // A backup that does not exist throws, whereas the user's No returns false. Neither may leave a
  // temporary file in the data folder.
  QVERIFY_THROWS_EXCEPTION(EKvError, m_book->RestoreBook(DataDir() + QStringLiteral("none.kv4k"), path));
  QCOMPARE(FilesIn(DataDir()).filter(QStringLiteral(".tmp")), QStringList());
}

// With "--hold-lock <file>" the program holds that lock until its input closes: the
// other instance of the tests above.
int main(int argc, char **argv)
{
  // Looked at before Qt Test gets the arguments, because it would reject an option it does not
  // know.
  if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0)
    return KvTest::HoldLockUntilInputCloses(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QCoreApplication, TestBook>(argc, argv);
}

#include "tst_book.moc"

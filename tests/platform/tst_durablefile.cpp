/*
 * Exercises the replacing and copying of files where a failure must not cost the user the old
 * content. New content goes to a hidden temporary file beside the target and is renamed over it
 * only once complete. Each test works in its own temporary folder, provokes a success or a failure
 * and then compares both the target's bytes and the full folder listing, so that a stray temporary
 * or journal file shows up as well. The last test covers the naming rule by which such temporaries
 * are recognised later.
 */
#include "DurableFile.h"
#include "KvTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// A short write counts as failure too. The whole run is aborted then, since the checks that follow
// would say nothing about the code under test.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened yields "<missing>", so a comparison tells it apart from an empty
// one.
QByteArray ReadBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Hidden entries have to be listed, because temporary names begin with a dot and would go
// unnoticed on Unix otherwise. Sorting makes the result comparable with a fixed list.
QStringList FilesIn(const QString &dir)
{
  QStringList l = QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  l.sort();
  return l;
}

// Builds a database at path that does not fit: the disk is full after two pages.
bool FillDatabase(const QString &path, QString *error)
{
  sqlite3 *db = nullptr;
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A hundred blobs of 1000 random bytes need far more than the two pages allowed, so the insert
  // fails as on a full disk, with a partly built file already in place.
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db,
                      "PRAGMA max_page_count=2; CREATE TABLE t(x); "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100) "
                      "INSERT INTO t SELECT randomblob(1000) FROM n;",
                      nullptr, nullptr, nullptr);
  *error = QString::fromUtf8(sqlite3_errmsg(db));
  // The message is copied out above, before the handle that owns it is closed. Closing is needed
  // even if opening failed, as SQLite usually returns a handle then too.
  sqlite3_close_v2(db);
  return rc == SQLITE_OK;
}

} // namespace

class TestDurableFile : public QObject {
  Q_OBJECT
private slots:
  void aFailingWriterLeavesTheTargetAlone_data();
  void aFailingWriterLeavesTheTargetAlone();
  void theReplacedFilesJournalGoesWithIt();
  void aFailedRenameKeepsTheTargetsJournal();
  void copyKeepsPermissionsAndAddsWriting();
  void aStoppedCopyLeavesNothing_data();
  void aStoppedCopyLeavesNothing();
  void tempNames_data();
  void tempNames();
};

void TestDurableFile::aFailingWriterLeavesTheTargetAlone_data()
{
  QTest::addColumn<QString>("writer");
  QTest::newRow("fails before writing") << "nothing";
  QTest::newRow("half-written file") << "partial";
  QTest::newRow("file and its journal") << "journal";
  // The writer claims success but has created nothing; Replace must not take its word for it.
  QTest::newRow("answers done without a file") << "no file";
  QTest::newRow("full disk (max_page_count)") << "full";
}

void TestDurableFile::aFailingWriterLeavesTheTargetAlone()
{
  QFETCH(QString, writer);
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("家.kv4"));
  WriteBytes(target, "the old book");
  QString seen;
  // Plays the failing writer of the current data row and records the temporary path it was given.
  // Only "no file" returns true; "nothing" falls through to the failure at the end.
  const auto write = [&](const QString &tmp, QString *error) {
    seen = tmp;
    if (writer == u"partial")
      WriteBytes(tmp, "half");
    if (writer == u"journal") {
      WriteBytes(tmp, "half");
      WriteBytes(tmp + QStringLiteral("-journal"), "journal of the half");
    }
    if (writer == u"full")
      return FillDatabase(tmp, error);
    *error = QStringLiteral("the writer failed");
    return writer == u"no file";
  };
  QString error;
  QVERIFY(!DurableFile::Replace(target, write, &error));
  QVERIFY(!error.isEmpty());
  QVERIFY(DurableFile::IsTempNameOf(QFileInfo(seen).fileName(), QStringLiteral("家.kv4")));
  // The temporary has to be in the target's folder: a rename replaces a file in one step only
  // within the same file system.
  QCOMPARE(QFileInfo(seen).absolutePath(), QFileInfo(target).absolutePath());
  QCOMPARE(ReadBytes(target), QByteArray("the old book"));
  // Only the target may remain, so the half-written file and its "-journal" must both have been
  // removed.
  QCOMPARE(FilesIn(dir.path()), QStringList({QStringLiteral("家.kv4")}));
}

// SQLite takes a journal it finds beside a database for an interrupted transaction and may roll
// its pages back. Left in place, the old book's journal could damage the new book, so it must go
// with the file it belonged to.
void TestDurableFile::theReplacedFilesJournalGoesWithIt()
{
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("家.kv4"));
  WriteBytes(target, "the old book");
  WriteBytes(target + QStringLiteral("-journal"), "pages of the old book");
  QString error;
  QVERIFY2(DurableFile::Replace(
               target, [](const QString &tmp, QString *) { WriteBytes(tmp, "the new book"); return true; }, &error),
           qPrintable(error));
  QCOMPARE(ReadBytes(target), QByteArray("the new book"));
  QCOMPARE(FilesIn(dir.path()), QStringList({QStringLiteral("家.kv4")}));
}

void TestDurableFile::aFailedRenameKeepsTheTargetsJournal()
{
  // A folder in the target's place: the new file cannot be renamed over it.
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("家.kv4"));
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("家.kv4/inside")));
  WriteBytes(target + QStringLiteral("-journal"), "pages of the old book");
  QString error;
  QVERIFY(!DurableFile::Replace(
      target, [](const QString &tmp, QString *) { WriteBytes(tmp, "the new book"); return true; }, &error));
  QVERIFY(!error.isEmpty());
  // The journal may be dropped only when the new file has taken the target's place. After a failed
  // rename the old content still stands and may need it for recovery.
  QCOMPARE(ReadBytes(target + QStringLiteral("-journal")), QByteArray("pages of the old book"));
  QCOMPARE(FilesIn(dir.path()), QStringList({QStringLiteral("家.kv4"), QStringLiteral("家.kv4-journal")}));
}

void TestDurableFile::copyKeepsPermissionsAndAddsWriting()
{
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("a.kv4k"));
  const QString target = dir.filePath(QStringLiteral("a.kv4"));
  WriteBytes(source, QByteArray(200000, 'x'));
  // The source is read-only for owner and group. The copy must keep these rights and add writing
  // for the owner alone.
  QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  WriteBytes(target, "old");
  QString error;
  QVERIFY2(DurableFile::CopyFile(source, target, &error), qPrintable(error));
  QCOMPARE(ReadBytes(target), QByteArray(200000, 'x'));
  // The mask leaves out bits such as ReadUser, which Qt may report in addition and which would
  // upset an exact comparison.
  QCOMPARE(QFile::permissions(target) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                         QFileDevice::WriteGroup | QFileDevice::ReadOther),
           QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  // A missing source has to fail before the target is touched: the 200000 bytes copied earlier are
  // still there.
  QVERIFY(!DurableFile::CopyFile(dir.filePath(QStringLiteral("none")), target, &error));
  QCOMPARE(ReadBytes(target), QByteArray(200000, 'x'));
  QCOMPARE(FilesIn(dir.path()), QStringList({QStringLiteral("a.kv4"), QStringLiteral("a.kv4k")}));
}

void TestDurableFile::aStoppedCopyLeavesNothing_data()
{
  QTest::addColumn<int>("stopAt");  // the stop test's call that answers true; 0 never
  QTest::addColumn<bool>("copied");
  // The counter is raised before it is compared, so it starts at 1 and never equals 0.
  QTest::newRow("never stopped: the whole file") << 0 << true;
  QTest::newRow("stopped before the first piece") << 1 << false;
  QTest::newRow("stopped after the first piece") << 2 << false;
}

// A copy of 20 MB goes in pieces; a stop between two of them ends it without a file.
void TestDurableFile::aStoppedCopyLeavesNothing()
{
  QFETCH(int, stopAt);
  QFETCH(bool, copied);
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("a.kv4"));
  const QString dest = dir.filePath(QStringLiteral("b.kv4"));
  // 20 << 20 is 20,971,520 bytes, enough for the copy to need several pieces.
  const QByteArray bytes(20 << 20, 'k');
  WriteBytes(source, bytes);
  int calls = 0;
  QString error;
  // With stopAt 2 the first call answers false and lets one piece through; the second answers
  // true, when part of the file has already been written.
  QCOMPARE(DurableFile::CopyContents(source, dest, &error, [&] { return ++calls == stopAt; }), copied);
  if (copied) {
    QVERIFY(ReadBytes(dest) == bytes);
    QVERIFY(calls > 2);  // asked between pieces, not once for the whole file
  } else {
    QVERIFY(!QFileInfo::exists(dest));
    QVERIFY(!error.isEmpty());
  }
}

void TestDurableFile::tempNames_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("target");  // empty: no temporary name
  // Only the name is computed; no folder /x has to exist for it.
  const QString made = QFileInfo(DurableFile::TempNameBeside(QStringLiteral("/x/家.kv4"))).fileName();
  QTest::newRow("made beside a book") << made << "家.kv4";
  QTest::newRow("its journal") << made + QStringLiteral("-journal") << "家.kv4";
  // The pattern is a dot, the target's name, another dot, twelve lower-case hexadecimal digits and
  // ".tmp". The refused names below each break one part of it; after that ending only "-journal"
  // is accepted, not "-wal".
  QTest::newRow("of a backup") << ".家_2026-12-14.kv4k.0123456789ab.tmp" << "家_2026-12-14.kv4k";
  QTest::newRow("of a snapshot") << ".~$家.0123456789ab.tmp" << "~$家";
  QTest::newRow("the book itself") << "家.kv4" << "";
  QTest::newRow("not hidden") << "家.kv4.0123456789ab.tmp" << "";
  QTest::newRow("upper-case digits") << ".家.kv4.0123456789AB.tmp" << "";
  QTest::newRow("eleven digits") << ".家.kv4.0123456789a.tmp" << "";
  QTest::newRow("other ending") << ".家.kv4.0123456789ab.tmpx" << "";
  QTest::newRow("a wal file") << ".家.kv4.0123456789ab.tmp-wal" << "";
}

void TestDurableFile::tempNames()
{
  QFETCH(QString, name);
  QFETCH(QString, target);
  QCOMPARE(DurableFile::TempTargetName(name), target);
  // A valid temporary name of another file, such as the backup's, must not match this book.
  QCOMPARE(DurableFile::IsTempNameOf(name, QStringLiteral("家.kv4")), target == u"家.kv4");
  // Part of the target's name is not enough: "家" must not claim the temporaries of "家.kv4".
  QVERIFY(!DurableFile::IsTempNameOf(name, QStringLiteral("家")));
  // TempTargetName answers an empty string for a name that is no temporary, so an empty target
  // must not be taken for a match.
  QVERIFY(!DurableFile::IsTempNameOf(name, QString()));
}

KV_TEST_MAIN(TestDurableFile)

#include "tst_durablefile.moc"

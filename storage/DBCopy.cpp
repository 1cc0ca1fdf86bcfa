#include "DBAccess.h"
#include "DBAccessSupport.h"

#include "DurableFile.h"
#include "FileWork.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>

// Copying and compacting a book: VACUUM INTO a temporary file beside the target, which
// is synced and renamed into place.

using namespace DbAccessSupport;

namespace {

constexpr int kBusyTimeoutMs = 5000;

// What a compact copy has to write: the pages of the main database that are in use.
qint64 UsedBytes(sqlite3 *db)
{
  sqlite3_stmt *st = nullptr;
  qint64 bytes = 0;
  if (sqlite3_prepare_v2(db,
                         "select (page_count - freelist_count) * page_size from pragma_page_count, "
                         "pragma_freelist_count, pragma_page_size",
                         -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    bytes = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return bytes;
}

// Tells the progress of the file work on this thread (a backup or compaction run by
// FileWork) how much of the copy is written, from the size the new file has reached,
// at most every 50 ms.
struct TCopyWatch {
  QString file;
  TFileWorkProgress *progress;
  QElapsedTimer since;
  static int Tick(void *arg)
  {
    auto *w = static_cast<TCopyWatch *>(arg);
    if (w->since.elapsed() >= 50) {
      w->progress->SetDone(QFileInfo(w->file).size());
      w->since.restart();
    }
    return 0;
  }
};

bool VacuumInto(sqlite3 *db, const QString &target, QString *error)
{
  TFileWorkProgress *progress = FileWork::CurrentProgress();
  TCopyWatch watch{target, progress, QElapsedTimer()};
  if (progress) {
    progress->Set(0, UsedBytes(db));
    watch.since.start();
    sqlite3_progress_handler(db, 1000, &TCopyWatch::Tick, &watch);
  }
  struct TUnwatch {
    sqlite3 *db;
    bool on;
    ~TUnwatch()
    {
      if (on)
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    }
  } unwatch{db, progress != nullptr};
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db, "VACUUM main INTO ?", -1, &st, nullptr) != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  const QByteArray path = target.toUtf8();
  sqlite3_bind_text(st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    if (error) {
      *error = QString::fromUtf8(sqlite3_errmsg(db));
      // What the system said, for the user: a full disk, a file too large...
      const int os = sqlite3_system_errno(db);
      if (os != 0 && ((rc & 0xFF) == SQLITE_IOERR || (rc & 0xFF) == SQLITE_FULL || (rc & 0xFF) == SQLITE_CANTOPEN))
        *error += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(os));
    }
    return false;
  }
  return true;
}

}  // namespace

// The copy is a book the program writes: it keeps the source's permissions and is
// writable by its owner.
static int BookCopyPermissions(const QString &source)
{
  return int(QFile::permissions(source) | QFileDevice::WriteOwner);
}

bool TDBConnect::CopyBookTo(const QString &target, QString *error)
{
  if (!QFileInfo(m_path).isFile()) {
    if (error) *error = QString::fromUtf8(kNoBook);
    return false;
  }
  sqlite3 *db = m_db;
  sqlite3 *own = nullptr;
  if (!db) {
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &own, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      if (error) *error = QString::fromUtf8(sqlite3_errmsg(own));
      sqlite3_close_v2(own);
      return false;
    }
    sqlite3_busy_timeout(own, kBusyTimeoutMs);
    db = own;
  }
  QString err;
  const bool ok = DurableFile::Replace(
      target, [db](const QString &tmp, QString *e) { return VacuumInto(db, tmp, e); }, &err,
      BookCopyPermissions(m_path));
  if (own) sqlite3_close_v2(own);
  if (!ok) {
    LogDbError(err, QStringLiteral("VACUUM main INTO ?"));
    if (error) *error = err;
  }
  return ok;
}

bool TDBConnect::CompactBook(qint64 /*version*/, QString *errorOut)
{
  if (!QFileInfo(m_path).isFile() || !m_levels.isEmpty()) {
    if (errorOut) *errorOut = QStringLiteral("账簿 %1 不存在或者正在使用中").arg(m_path);
    return false;
  }
  const bool wasOpen = Connected();
  // Statements of the cache hold no locks (they are reset), but finalising them keeps
  // VACUUM from waiting on anything of ours.
  ClearStatementCache();
  // Attached databases are attached again on the new file.
  QList<QPair<QString, QString>> attached;
  if (wasOpen) {
    TBaseQuery q(this);
    if (q.OpenSQL(QStringLiteral("SELECT name, file FROM pragma_database_list WHERE name NOT IN ('main','temp')")))
      for (; !q.Eof(); q.Next())
        attached.append({q.FieldByName(QStringLiteral("name")).AsString(), q.FieldByName(QStringLiteral("file")).AsString()});
    ClearStatementCache();
  }
  // The compact copy is written beside the book and renamed over it; the connection
  // is closed before the rename, as it would still read the replaced file.
  const auto write = [this](const QString &tmp, QString *e) {
    try {
      Open();  // read-write, so that SQLite rolls back a journal left by a crash
    } catch (const std::exception &ex) {
      *e = QString::fromUtf8(ex.what());
      return false;
    }
    const bool done = VacuumInto(m_db, tmp, e);
    Close();
    return done;
  };
  QString error;
  const bool ok = DurableFile::Replace(m_path, write, &error, BookCopyPermissions(m_path));
  if (!ok) {
    LogDbError(error, QStringLiteral("VACUUM main INTO ?"));
    if (errorOut) *errorOut = error;
  }
  if (wasOpen) {
    Open();
    for (const auto &a : attached)
      Attach(a.second, a.first);
  }
  return ok;
}

#define SQLITE_ENABLE_COLUMN_METADATA 1
#include "DBAccess.h"

#include "DurableFile.h"
#include "Gbk.h"
#include "ErrProcess.h"
#include "FileWork.h"
#include "QueryFilter.h"
#include "sdUtils.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

const char kNoBook[] = "数据库不存在！";
constexpr int kBusyTimeoutMs = 5000;
constexpr int kStatementCacheSize = 256;

QString QuoteIdent(const QString &name)
{
  QString s = name;
  return u'"' + s.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString DateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A date-time has one stored form, also at midnight, so that the texts of a column
// compare in time order.
QString DateTimeText(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Whether a value can be stored as its text form: a date outside what the date
// columns hold would be written as a text that sorts out of order.
bool Storable(const QVariant &v)
{
  if (v.typeId() == QMetaType::QDate)
    return !v.toDate().isValid() || IsStorableDate(v.toDate());
  if (v.typeId() == QMetaType::QDateTime)
    return !v.toDateTime().isValid() || IsStorableDate(v.toDateTime().date());
  return true;
}

int Bind(sqlite3_stmt *st, int idx, const QVariant &v)
{
  if (!v.isValid())
    return sqlite3_bind_null(st, idx);
  const int t = v.typeId();
  if (t == qMetaTypeId<Money>())
    return sqlite3_bind_int64(st, idx, v.value<Money>().Raw());
  switch (t) {
  case QMetaType::QString: {
    const QString s = v.toString();
    return sqlite3_bind_text16(st, idx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
  }
  case QMetaType::Bool:
    return sqlite3_bind_int(st, idx, v.toBool() ? 1 : 0);
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
  case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
  case QMetaType::Long: case QMetaType::ULong:
    return sqlite3_bind_int64(st, idx, v.toLongLong());
  case QMetaType::Double: case QMetaType::Float:
    return sqlite3_bind_double(st, idx, v.toDouble());
  case QMetaType::QDate:
    if (!v.toDate().isValid()) return sqlite3_bind_null(st, idx);
    return Bind(st, idx, DateText(v.toDate()));
  case QMetaType::QDateTime:
    if (!v.toDateTime().isValid()) return sqlite3_bind_null(st, idx);
    return Bind(st, idx, DateTimeText(v.toDateTime()));
  case QMetaType::QByteArray: {
    const QByteArray b = v.toByteArray();
    return sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
  default:
    if (v.isNull()) return sqlite3_bind_null(st, idx);
    return Bind(st, idx, v.toString());
  }
}

QVariant ColumnValue(sqlite3_stmt *st, int i)
{
  switch (sqlite3_column_type(st, i)) {
  case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
  case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
  case SQLITE_TEXT: {
    const auto *p = reinterpret_cast<const char16_t *>(sqlite3_column_text16(st, i));
    const int bytes = sqlite3_column_bytes16(st, i);
    return QVariant(QString::fromUtf16(p, bytes / 2));
  }
  case SQLITE_BLOB: {
    const void *p = sqlite3_column_blob(st, i);
    return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(st, i)));
  }
  default: return QVariant();
  }
}

const char kOtherThread[] = "a connection is used only by the thread that opened it";

bool BindAll(sqlite3_stmt *st, const QVariantList &params, QString *error)
{
  const int expected = sqlite3_bind_parameter_count(st);
  if (expected != params.size()) {
    *error = QStringLiteral("the statement takes %1 values, %2 were given").arg(expected).arg(params.size());
    return false;
  }
  for (int i = 0; i < params.size(); ++i) {
    if (!Storable(params[i])) {
      *error = QStringLiteral("value %1 is a date outside 0001-01-01 to 9999-12-31").arg(i + 1);
      return false;
    }
    if (Bind(st, i + 1, params[i]) != SQLITE_OK) {
      *error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
      return false;
    }
  }
  return true;
}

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
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  return true;
}

void LogDbError(const QString &message, const QString &sql)
{
  try {
    TErrProcess::LogException(EDatabaseError(message), sql);
  } catch (...) {
    // The log cannot be written: the false result still reaches the caller.
  }
}

} // namespace

QString BuildConnectionString(const QString &path, bool /*secured*/)
{
  return QDir::cleanPath(path);
}

QVariant SqlValueOf(const QVariant &v)
{
  if (!v.isValid()) return QVariant();
  if (!Storable(v)) throw EConvertError(QStringLiteral("a date outside 0001-01-01 to 9999-12-31 cannot be stored"));
  if (v.typeId() == qMetaTypeId<Money>()) return QVariant(qlonglong(v.value<Money>().Raw()));
  switch (v.typeId()) {
  case QMetaType::Bool: return QVariant(qlonglong(v.toBool() ? 1 : 0));
  case QMetaType::QDate: return v.toDate().isValid() ? QVariant(DateText(v.toDate())) : QVariant();
  case QMetaType::QDateTime: return v.toDateTime().isValid() ? QVariant(DateTimeText(v.toDateTime())) : QVariant();
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    return QVariant(v.toLongLong());
  default: return v;
  }
}

// ---- TDBConnect -------------------------------------------------------------------

TDBConnect::TDBConnect() = default;

TDBConnect::~TDBConnect()
{
  Close();
}

void TDBConnect::SetBookPath(const QString &path)
{
  if (!QFileInfo(path).isFile())
    throw EKvError(QString::fromUtf8(kNoBook));
  Close();
  m_path = QFileInfo(path).absoluteFilePath();
}

namespace {
// Orders text by its GBK codes (Gbk::Compare) for "ORDER BY ... COLLATE GBK".
int GbkCollate(void *, int lenA, const void *a, int lenB, const void *b)
{
  return Gbk::Compare(QStringView(static_cast<const char16_t *>(a), lenA / 2),
                      QStringView(static_cast<const char16_t *>(b), lenB / 2));
}

void RegisterGbkCollation(sqlite3 *db)
{
  sqlite3_create_collation(db, Gbk::CollationName, SQLITE_UTF16_ALIGNED, nullptr, GbkCollate);
}
} // namespace

// Notes every statement that changes the schema while it is prepared; nothing is denied.
int TDBConnect::Authorize(void *self, int action, const char *, const char *, const char *, const char *)
{
  switch (action) {
  case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TABLE: case SQLITE_CREATE_TEMP_INDEX:
  case SQLITE_CREATE_TEMP_TABLE: case SQLITE_CREATE_TEMP_TRIGGER: case SQLITE_CREATE_TEMP_VIEW:
  case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_VIEW: case SQLITE_DROP_INDEX: case SQLITE_DROP_TABLE:
  case SQLITE_DROP_TEMP_INDEX: case SQLITE_DROP_TEMP_TABLE: case SQLITE_DROP_TEMP_TRIGGER:
  case SQLITE_DROP_TEMP_VIEW: case SQLITE_DROP_TRIGGER: case SQLITE_DROP_VIEW: case SQLITE_ATTACH:
  case SQLITE_DETACH: case SQLITE_ALTER_TABLE: case SQLITE_CREATE_VTABLE: case SQLITE_DROP_VTABLE:
    static_cast<TDBConnect *>(self)->m_schemaTouched = true;
    break;
  default:
    break;
  }
  return SQLITE_OK;
}

void TDBConnect::Configure()
{
  RegisterGbkCollation(m_db);
  sqlite3_set_authorizer(m_db, &TDBConnect::Authorize, this);
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
  sqlite3_extended_result_codes(m_db, 1);
}

void TDBConnect::SetBusyTimeout(int ms)
{
  m_busyTimeoutMs = ms;
  if (m_db)
    sqlite3_busy_timeout(m_db, ms);
}

void TDBConnect::Open(bool create)
{
  if (Connected())
    return;
  if (m_path.isEmpty() || (!create && !QFileInfo(m_path).isFile()))
    throw EKvError(QString::fromUtf8(kNoBook));
  // The connection is used only by the thread that opened it (Refuse), so SQLite need
  // not lock it around every call: a register reads each of 100,000 rows in several.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  sqlite3 *db = nullptr;
  const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close_v2(db);
    throw EDatabaseError(msg);
  }
  m_db = db;
  m_thread = std::this_thread::get_id();
  Configure();
  // Reading the schema tells a database from any other file.
  if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    throw EDatabaseError(msg);
  }
}

void TDBConnect::Close()
{
  if (!m_db)
    return;
  if (!m_levels.isEmpty()) {
    if (!m_lost)
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_levels.clear();
    m_afterCommit.clear();
  }
  EndOfTransaction();
  ClearStatementCache();
  // Statements still held by a reader are finalised here; their release does nothing.
  for (sqlite3_stmt *st : std::as_const(m_unlisted))
    sqlite3_finalize(st);
  m_unlisted.clear();
  m_schemaChanging.clear();
  m_inUse.clear();
  sqlite3_close_v2(m_db);
  m_db = nullptr;
  m_claimMain.clear();
}

bool TDBConnect::OnOwnThread() const
{
  return std::this_thread::get_id() == m_thread;
}

void TDBConnect::SetConnected(bool on)
{
  if (on != Connected()) {
    if (on) Open();
    else Close();
  }
}

bool TDBConnect::ReadOnly() const
{
  return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

QString TDBConnect::LastError() const
{
  return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

qint64 TDBConnect::LastInsertId() const
{
  return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void TDBConnect::ClearStatementCache()
{
  for (sqlite3_stmt *st : std::as_const(m_cache)) {
    if (m_inUse.contains(st))
      m_unlisted.insert(st);  // finalised when its reader releases it
    else
      sqlite3_finalize(st);
  }
  m_cache.clear();
}

bool TDBConnect::Refuse(QString *error) const
{
  if (!m_db) {
    *error = QStringLiteral("no open database");
    return true;
  }
  if (!OnOwnThread()) {
    *error = QString::fromLatin1(kOtherThread);
    qWarning("%s: %s", kOtherThread, qPrintable(m_path));
    return true;
  }
  if (TransactionLost()) {
    *error = QStringLiteral("the transaction was ended by the database (%1); the rest of its work is refused")
                 .arg(m_lostReason);
    return true;
  }
  return false;
}

sqlite3_stmt *TDBConnect::Acquire(const QString &sql, QString *error)
{
  if (Refuse(error))
    return nullptr;
  const auto kept = m_cache.constFind(sql);
  const bool found = kept != m_cache.constEnd();
  if (found && !m_inUse.contains(kept.value())) {
    m_inUse.insert(kept.value());
    return kept.value();
  }
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt *st = nullptr;
  const char *tail = nullptr;
  m_schemaTouched = false;
  if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail) != SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(m_db));
    return nullptr;
  }
  if (!st) {
    *error = QStringLiteral("empty statement");
    return nullptr;
  }
  for (const char *p = tail; p && *p; ++p) {
    if (*p != ';' && !QChar::isSpace(uchar(*p))) {
      sqlite3_finalize(st);
      *error = QStringLiteral("only one statement may be run at a time");
      return nullptr;
    }
  }
  if (m_schemaTouched) {
    m_unlisted.insert(st);
    m_schemaChanging.insert(st);
  } else if (found) {
    m_unlisted.insert(st);  // the kept one is walked by a reader
  } else {
    if (m_cache.size() >= kStatementCacheSize)
      ClearStatementCache();
    m_cache.insert(sql, st);
  }
  m_inUse.insert(st);
  return st;
}

void TDBConnect::Release(sqlite3_stmt *st)
{
  if (!st || !m_inUse.remove(st))
    return;  // finalised meanwhile by Close
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (!m_unlisted.remove(st))
    return;
  sqlite3_finalize(st);
  if (m_schemaChanging.remove(st)) {
    ClearStatementCache();
    if (!m_levels.isEmpty())
      m_schemaChangedInTransaction = true;
  }
}

void TDBConnect::Failure(const QString &message, const QString &sql)
{
  if (!OnOwnThread())
    return;  // refused with a warning; the owner's state and log are not touched
  // The statement that ends a transaction is logged; of the refusals that follow in
  // the same scope only the first.
  const bool refusal = TransactionLost();
  if (!refusal || !m_lostReported)
    LogDbError(message, sql);
  if (refusal)
    m_lostReported = true;
  MarkFailed();
}

bool TDBConnect::ForEachRow(const QString &sql, const QVariantList &params,
                            const std::function<void(const TRowCursor &)> &row)
{
  TRowCursor cursor(this, sql, params);
  while (cursor.Next())
    row(cursor);
  return !cursor.Failed();
}

bool TDBConnect::ExecSimple(const char *sql)
{
  QString error;
  if (Refuse(&error)) {
    Failure(error, QString::fromUtf8(sql));
    return false;
  }
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Failure(LastError(), QString::fromUtf8(sql));
    return false;
  }
  return true;
}

bool TDBConnect::MayWrite(const QString &sql)
{
  QString why;
  if (!m_writeGate || m_writeGate(&why))
    return true;
  Failure(why.isEmpty() ? QStringLiteral("the book takes no writes") : why, sql);
  return false;
}

bool TDBConnect::BeginOnMain()
{
  if (m_claimMain.isEmpty()) {
    // Any table of the main database serves: "DELETE ... WHERE 0" takes its write lock
    // without touching a row (and fires no trigger).
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM main.sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite%' LIMIT 1",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      m_claimMain = QStringLiteral("DELETE FROM main.%1 WHERE 0")
                        .arg(QuoteIdent(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))));
    sqlite3_finalize(st);
  }
  // A database without tables has nothing to lock apart: the old way serves.
  if (m_claimMain.isEmpty())
    return ExecSimple("BEGIN IMMEDIATE");
  if (!ExecSimple("BEGIN"))
    return false;
  const QByteArray claim = m_claimMain.toUtf8();
  if (ExecSimple(claim.constData()))
    return true;
  m_claimMain.clear();  // the table may have gone: looked up again next time
  sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool TDBConnect::ExecScript(const QString &sql, QString *error)
{
  QString refused;
  if (Refuse(&refused)) {
    if (error) *error = refused;
    if (m_db) Failure(refused, sql.left(2000));
    return false;
  }
  if (m_levels.isEmpty() && !MayWrite(sql.left(2000))) {
    if (error) *error = QStringLiteral("the book takes no writes");
    return false;
  }
  char *msg = nullptr;
  m_schemaTouched = false;
  const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
  if (m_schemaTouched) {
    ClearStatementCache();
    if (!m_levels.isEmpty())
      m_schemaChangedInTransaction = true;
  }
  if (rc != SQLITE_OK) {
    const QString e = msg ? QString::fromUtf8(msg) : LastError();
    sqlite3_free(msg);
    if (error) *error = e;
    Failure(e, sql.left(2000));
    return false;
  }
  return true;
}

bool TDBConnect::Attach(const QString &file, const QString &schema, QString *error)
{
  TBaseQuery q(this);
  if (!q.ExecSQL(QStringLiteral("ATTACH DATABASE ? AS ") + QuoteIdent(schema), {file})) {
    if (error) *error = LastError();
    return false;
  }
  return true;
}

bool TDBConnect::Detach(const QString &schema)
{
  TBaseQuery q(this);
  ClearStatementCache();  // statements of the schema would keep it from detaching
  return q.ExecSQL(QStringLiteral("DETACH DATABASE ") + QuoteIdent(schema));
}

bool TDBConnect::TableExists(const QString &name, QStringList *list)
{
  if (!list) return false;
  list->clear();
  TBaseQuery q(this);
  if (!q.OpenSQL(QStringLiteral("SELECT name FROM pragma_table_list WHERE type='table' AND schema<>'temp' "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY schema, name")))
    return false;
  bool found = false;
  for (; !q.Eof(); q.Next()) {
    const QString t = q.FieldByName(QStringLiteral("name")).AsString();
    list->append(t);
    found = found || t.compare(name, Qt::CaseInsensitive) == 0;
  }
  return found;
}

bool TDBConnect::FieldExists(const QString &table, const QString &field, QStringList *list)
{
  if (!list) return false;
  list->clear();
  TBaseQuery q(this);
  if (!q.OpenSQL(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
    return false;
  bool found = false;
  for (; !q.Eof(); q.Next()) {
    const QString f = q.FieldByName(QStringLiteral("name")).AsString();
    list->append(f);
    found = found || f.compare(field, Qt::CaseInsensitive) == 0;
  }
  return found;
}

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

bool TDBConnect::CompactBook(qint64 /*version*/)
{
  if (!QFileInfo(m_path).isFile() || !m_levels.isEmpty())
    return false;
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
  if (!ok)
    LogDbError(error, QStringLiteral("VACUUM main INTO ?"));
  if (wasOpen) {
    Open();
    for (const auto &a : attached)
      Attach(a.second, a.first);
  }
  return ok;
}

void TDBConnect::MarkFailed()
{
  if (m_levels.isEmpty())
    return;
  m_levels.last().failed = true;
  if (!m_lost && m_db && sqlite3_get_autocommit(m_db)) {
    // SQLite rolled the whole transaction back by itself.
    m_lost = true;
    m_lostReason = LastError();
  }
}

void TDBConnect::EndOfTransaction()
{
  m_lost = false;
  m_lostReported = false;
  m_lostReason.clear();
  if (m_schemaChangedInTransaction) {
    m_schemaChangedInTransaction = false;
    ClearStatementCache();
  }
}

void TDBConnect::RunAfterCommit(std::function<void()> action)
{
  if (m_levels.isEmpty())
    action();
  else
    m_afterCommit.append(std::move(action));
}

// ---- TReadTransaction ---------------------------------------------------------------

TReadTransaction::TReadTransaction(TDBConnect *connect) : m_connect(connect)
{
  if (!m_connect || !m_connect->Connected() || m_connect->TransactionDepth() > 0)
    return;
  if (sqlite3_get_autocommit(m_connect->Handle()) == 0)
    return;  // a transaction of someone else's is open
  m_begun = m_connect->ExecSimple("BEGIN");
  // the first read takes the snapshot
  m_held = m_begun && m_connect->ExecSimple("SELECT count(*) FROM main.sqlite_schema");
}

TReadTransaction::~TReadTransaction()
{
  if (m_begun && sqlite3_get_autocommit(m_connect->Handle()) == 0)
    sqlite3_exec(m_connect->Handle(), "COMMIT", nullptr, nullptr, nullptr);
}

// ---- TDbTransaction -----------------------------------------------------------------

TDbTransaction::TDbTransaction(TDBConnect *connect) : m_connect(connect)
{
  if (!m_connect || !m_connect->Connected())
    return;
  const int depth = m_connect->TransactionDepth();
  if (depth == 0) {
    if (!m_connect->MayWrite(QStringLiteral("BEGIN")) || !m_connect->BeginOnMain())
      return;
  } else if (!m_connect->ExecSimple(("SAVEPOINT kv_" + QByteArray::number(depth)).constData())) {
    return;  // also refused inside a lost transaction
  }
  m_connect->m_levels.append({false, int(m_connect->m_afterCommit.size())});
  m_level = depth;
  m_begun = true;
}

TDbTransaction::~TDbTransaction()
{
  if (m_begun && !m_done)
    Rollback();
}

bool TDbTransaction::Commit()
{
  if (!m_begun || m_done || m_connect->TransactionDepth() != m_level + 1)
    return false;
  if (m_connect->m_levels.last().failed || m_connect->TransactionLost()) {
    Rollback();
    return false;
  }
  if (m_level == 0) {
    if (!m_connect->ExecSimple("COMMIT")) {
      Rollback();
      return false;
    }
    m_done = true;
    m_connect->m_levels.clear();
    m_connect->EndOfTransaction();
    const auto actions = std::move(m_connect->m_afterCommit);
    m_connect->m_afterCommit.clear();
    for (const auto &a : actions)
      a();
    return true;
  }
  const QByteArray release = "RELEASE kv_" + QByteArray::number(m_level);
  if (!m_connect->ExecSimple(release.constData())) {
    Rollback();
    return false;
  }
  m_done = true;
  m_connect->m_levels.removeLast();
  return true;
}

void TDbTransaction::Rollback()
{
  if (!m_begun || m_done)
    return;
  m_done = true;
  auto &levels = m_connect->m_levels;
  // A transaction that SQLite has ended is gone already: nothing is sent.
  const bool lost = m_connect->TransactionLost();
  if (m_level == 0) {
    if (!lost)
      m_connect->ExecSimple("ROLLBACK");
    levels.clear();
    m_connect->m_afterCommit.clear();
    m_connect->EndOfTransaction();
    return;
  }
  const QByteArray sql = "ROLLBACK TO kv_" + QByteArray::number(m_level) + "; RELEASE kv_" + QByteArray::number(m_level);
  if (!lost)
    m_connect->ExecSimple(sql.constData());
  if (m_connect->m_schemaChangedInTransaction)
    m_connect->ClearStatementCache();
  const int mark = levels.isEmpty() ? 0 : levels.last().actionsMark;
  while (m_connect->m_afterCommit.size() > mark)
    m_connect->m_afterCommit.removeLast();
  if (!levels.isEmpty())
    levels.removeLast();
  // The enclosing work can no longer be complete.
  if (!levels.isEmpty())
    levels.last().failed = true;
}

void TDbTransaction::AfterCommit(TDBConnect *connect, std::function<void()> action)
{
  if (connect)
    connect->RunAfterCommit(std::move(action));
  else
    action();
}

// ---- TField -------------------------------------------------------------------------

QString TField::FieldName() const
{
  return m_source ? m_source->FieldNameAt(m_col) : QString();
}

QVariant TField::Value() const
{
  return m_source ? m_source->FieldValue(m_col) : QVariant();
}

bool TField::IsNull() const { return !Value().isValid(); }

QString TField::AsString() const
{
  const QVariant v = Value();
  if (!v.isValid()) return QString();
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
  return v.toString();
}

qint64 TField::AsLargeInt() const
{
  const QVariant v = Value();
  if (!v.isValid()) return 0;
  switch (v.typeId()) {
  case QMetaType::LongLong: return v.toLongLong();
  case QMetaType::Double: return qRound64(v.toDouble());
  default: {
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return 0;
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return n;
  }
  }
}

int TField::AsInteger() const { return int(AsLargeInt()); }

double TField::AsFloat() const
{
  const QVariant v = Value();
  if (!v.isValid()) return 0.0;
  if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) return v.toDouble();
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return 0.0;
  bool ok = false;
  const double d = s.toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
  return d;
}

Money TField::AsCurrency() const
{
  const QVariant v = Value();
  if (!v.isValid()) return Money();
  switch (v.typeId()) {
  case QMetaType::LongLong: return Money::FromRaw(v.toLongLong());
  case QMetaType::Double: {
    // A real beyond Money's range (no integer column value is) cannot be rounded into it.
    const double d = v.toDouble();
    if (!(std::fabs(d) < 9.2e18))
      throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(d));
    return Money::FromRaw(qRound64(d));
  }
  default: {
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return Money();
    bool ok = false;
    const Money m = Money::Parse(s, &ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(s));
    return m;
  }
  }
}

QDateTime TField::AsDateTime() const
{
  const QVariant v = Value();
  if (!v.isValid()) return QDateTime();
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return QDateTime();
  QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!dt.isValid()) dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  if (!dt.isValid()) {
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
  }
  if (!dt.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
  dt.setTimeSpec(Qt::UTC);
  return dt;
}

QDate TField::AsDate() const { return AsDateTime().date(); }

bool TField::AsBoolean() const
{
  const QVariant v = Value();
  if (!v.isValid()) return false;
  if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) return v.toDouble() != 0.0;
  const QString s = v.toString().trimmed();
  if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")) return true;
  if (s.isEmpty() || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0")) return false;
  throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
}

void TField::SetValue(const QVariant &value) const
{
  if (!m_source)
    throw EDatabaseError(QStringLiteral("no field"));
  m_source->SetFieldValue(m_col, SqlValueOf(value));
}

// ---- TRowCursor ---------------------------------------------------------------------

TRowCursor::TRowCursor(TDBConnect *connect, const QString &sql, const QVariantList &params)
    : m_connect(connect), m_sql(sql)
{
  if (!m_connect) {
    m_failed = true;
    LogDbError(QStringLiteral("no connection"), sql);
    return;
  }
  QString error;
  m_st = m_connect->Acquire(sql, &error);
  if (!m_st) {
    Fail(error);
    return;
  }
  if (!BindAll(m_st, params, &error)) {
    Fail(error);
    return;
  }
  ReadColumns();  // read again after the first step
}

TRowCursor::~TRowCursor()
{
  Close();
}

void TRowCursor::Close()
{
  m_onRow = false;
  if (m_st) {
    m_connect->Release(m_st);
    m_st = nullptr;
  }
}

void TRowCursor::Fail(const QString &message)
{
  Close();
  m_failed = true;
  m_connect->Failure(message, m_sql);
}

void TRowCursor::ReadColumns()
{
  const int cols = sqlite3_column_count(m_st);
  m_columns.clear();
  m_originTable.clear();
  m_originColumn.clear();
  for (int i = 0; i < cols; ++i) {
    m_columns.append(QString::fromUtf8(sqlite3_column_name(m_st, i)));
    const char *schema = sqlite3_column_database_name(m_st, i);
    const char *table = sqlite3_column_table_name(m_st, i);
    const char *origin = sqlite3_column_origin_name(m_st, i);
    m_originTable.append(table ? QString::fromUtf8(schema) + u'.' + QString::fromUtf8(table) : QString());
    m_originColumn.append(origin ? QString::fromUtf8(origin) : QString());
  }
}

bool TRowCursor::Next()
{
  m_onRow = false;
  if (!m_st)
    return false;
  // A statement that writes outside a transaction is a write transaction of its own.
  if (!m_stepped && !sqlite3_stmt_readonly(m_st) && sqlite3_get_autocommit(m_connect->Handle()) &&
      !m_connect->MayWrite(m_sql)) {
    Close();
    m_failed = true;
    return false;
  }
  const int rc = sqlite3_step(m_st);
  if (!m_stepped) {
    // A statement prepared before a change of the schema is prepared again by its
    // first step: only now is its column list certain.
    m_stepped = true;
    ReadColumns();
  }
  if (rc == SQLITE_ROW) {
    m_onRow = true;
    return true;
  }
  if (rc != SQLITE_DONE) {
    Fail(QString::fromUtf8(sqlite3_errmsg(m_connect->Handle())));
    return false;
  }
  m_rowsAffected = sqlite3_stmt_readonly(m_st) ? 0 : sqlite3_changes(m_connect->Handle());
  Close();
  return false;
}

QVariant TRowCursor::FieldValue(int col) const
{
  if (!m_onRow || col < 0 || col >= m_columns.size())
    return QVariant();
  return ColumnValue(m_st, col);
}

bool TRowCursor::IntegerAt(int col, qint64 &value) const
{
  if (!m_onRow || col < 0 || col >= m_columns.size() || sqlite3_column_type(m_st, col) != SQLITE_INTEGER)
    return false;
  value = sqlite3_column_int64(m_st, col);
  return true;
}

bool TRowCursor::Utf8At(int col, QByteArrayView &text) const
{
  if (!m_onRow || col < 0 || col >= m_columns.size() || sqlite3_column_type(m_st, col) != SQLITE_TEXT)
    return false;
  const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, col));
  text = QByteArrayView(p, sqlite3_column_bytes(m_st, col));
  return true;
}

void TRowCursor::SetFieldValue(int, const QVariant &)
{
  throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

int TRowCursor::ColumnIndex(const QString &name) const
{
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

TField TRowCursor::FieldByName(const QString &name) const
{
  if (m_failed)
    return TField();
  const int col = ColumnIndex(name);
  if (col < 0)
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return TField(this, col);
}

TField TRowCursor::FindField(const QString &name) const
{
  const int col = m_failed ? -1 : ColumnIndex(name);
  return col < 0 ? TField() : TField(this, col);
}

TField TRowCursor::Field(int index) const
{
  if (m_failed || index < 0 || index >= m_columns.size())
    return TField();
  return TField(this, index);
}

// ---- TBaseQuery ---------------------------------------------------------------------

TBaseQuery::TBaseQuery(TDBConnect *connect) : m_connect(connect) {}

TBaseQuery::~TBaseQuery() = default;

void TBaseQuery::SetConnection(TDBConnect *connect)
{
  Close();
  m_connect = connect;
}

void TBaseQuery::Close()
{
  m_state = State::Inactive;
  m_columns.clear();
  m_columnIndex.clear();
  m_originTable.clear();
  m_originColumn.clear();
  m_rows.clear();
  m_view.clear();
  m_pos = 0;
  m_eof = m_bof = true;
  m_filter.clear();
  m_filtered = false;
  m_sort.clear();
  m_editRow = -1;
}

void TBaseQuery::Fail(const QString &sql, const QString &message)
{
  if (m_connect)
    m_connect->Failure(message, sql);
  else
    LogDbError(message, sql);
}

bool TBaseQuery::Run(const QString &sql, const QVariantList &params, bool keepRows)
{
  Close();
  m_rowsAffected = 0;
  TRowCursor cursor(m_connect, sql, params);
  QVector<QVector<QVariant>> rows;
  while (cursor.Next()) {
    if (!keepRows)
      continue;
    const int cols = cursor.FieldCount();
    QVector<QVariant> row(cols);
    for (int i = 0; i < cols; ++i)
      row[i] = ColumnValue(cursor.m_st, i);
    rows.append(std::move(row));
  }
  if (cursor.Failed())
    return false;
  m_rowsAffected = cursor.RowsAffected();
  if (keepRows) {
    m_columns = cursor.m_columns;
    m_originTable = cursor.m_originTable;
    m_originColumn = cursor.m_originColumn;
    for (int i = 0; i < m_columns.size(); ++i) {
      const QString key = m_columns[i].toLower();
      if (!m_columnIndex.contains(key))
        m_columnIndex.insert(key, i);
    }
    m_rows = std::move(rows);
    m_state = State::Browse;
    RebuildView();
  }
  return true;
}

QVariant TBaseQuery::FieldValue(int col) const
{
  const int row = CurrentRow();
  return row < 0 ? QVariant() : m_rows[row][col];
}

bool TBaseQuery::ForEachRow(const QString &sql, const QVariantList &params,
                            const std::function<void(const TRowCursor &)> &row)
{
  if (!m_connect) {
    Fail(sql, QStringLiteral("no connection"));
    return false;
  }
  return m_connect->ForEachRow(sql, params, row);
}

bool TBaseQuery::OpenSQL(const QString &sql, const QVariantList &params)
{
  return Run(sql, params, true);
}

bool TBaseQuery::ExecSQL(const QString &sql, const QVariantList &params)
{
  return Run(sql, params, false);
}

QString TBaseQuery::GetValue(const QString &sql, const QString &field, const QVariantList &params)
{
  QString result;
  if (OpenSQL(sql, params) && RecordCount() > 0)
    result = FieldByName(field).AsString();
  Close();
  return result;
}

bool TBaseQuery::HasRows(const QString &sql, const QVariantList &params)
{
  const bool has = OpenSQL(sql, params) && RecordCount() > 0;
  Close();
  return has;
}

qint64 TBaseQuery::LastInsertId() const
{
  return m_connect ? m_connect->LastInsertId() : 0;
}

int TBaseQuery::ColumnIndex(const QString &name) const
{
  return m_columnIndex.value(name.toLower(), -1);
}

TField TBaseQuery::FieldByName(const QString &name) const
{
  if (!Active())
    return TField();
  const int col = ColumnIndex(name);
  if (col < 0)
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return TField(this, col);
}

TField TBaseQuery::FindField(const QString &name) const
{
  const int col = Active() ? ColumnIndex(name) : -1;
  return col < 0 ? TField() : TField(this, col);
}

TField TBaseQuery::Field(int index) const
{
  if (!Active() || index < 0 || index >= m_columns.size())
    return TField();
  return TField(this, index);
}

int TBaseQuery::CurrentRow() const
{
  if (!Active() || m_view.isEmpty() || m_pos < 0 || m_pos >= m_view.size())
    return -1;
  return m_view[m_pos];
}

QVariant TBaseQuery::ValueAt(int row, int col) const
{
  if (row < 0 || row >= m_view.size() || col < 0 || col >= m_columns.size())
    return QVariant();
  return m_rows[m_view[row]][col];
}

void TBaseQuery::First()
{
  if (!Active()) return;
  m_pos = 0;
  m_bof = true;
  m_eof = m_view.isEmpty();
}

void TBaseQuery::Last()
{
  if (!Active()) return;
  m_pos = qMax(0, int(m_view.size()) - 1);
  m_eof = true;
  m_bof = m_view.isEmpty();
}

void TBaseQuery::Next()
{
  if (!Active()) return;
  if (m_pos < m_view.size() - 1) {
    ++m_pos;
    m_bof = false;
  } else {
    m_eof = true;
  }
}

void TBaseQuery::Prior()
{
  if (!Active()) return;
  if (m_pos > 0) {
    --m_pos;
    m_eof = false;
  } else {
    m_bof = true;
  }
}

int TBaseQuery::RecordCount() const
{
  return Active() ? int(m_view.size()) : -1;
}

int TBaseQuery::GetRecNo() const
{
  return CurrentRow() < 0 ? 0 : m_pos + 1;
}

void TBaseQuery::SetRecNo(int n)
{
  if (!Active() || n < 1 || n > m_view.size()) return;
  m_pos = n - 1;
  m_bof = m_eof = false;
}

void TBaseQuery::RebuildView()
{
  m_view.clear();
  std::unique_ptr<TRowFilter> filter;
  if (m_filtered && !m_filter.trimmed().isEmpty()) {
    QString error;
    filter = TRowFilter::Parse(m_filter, m_columns, &error);
    if (!filter)
      LogDbError(error, m_filter);
  }
  for (int r = 0; r < m_rows.size(); ++r) {
    if (filter && !filter->Matches([&](int col) { return m_rows[r][col]; }))
      continue;
    m_view.append(r);
  }
  if (!m_sort.trimmed().isEmpty()) {
    QString error;
    const QVector<TSortKey> keys = ParseSort(m_sort, m_columns, &error);
    if (keys.isEmpty()) {
      LogDbError(error, m_sort);
    } else {
      std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (const TSortKey &k : keys) {
          const int c = CompareSqlValues(m_rows[a][k.col], m_rows[b][k.col]);
          if (c != 0) return k.descending ? c > 0 : c < 0;
        }
        return false;
      });
    }
  }
  First();
}

void TBaseQuery::SetFilter(const QString &text)
{
  m_filter = text;
  if (Active() && m_filtered) RebuildView();
}

void TBaseQuery::SetFiltered(bool on)
{
  if (m_filtered == on) return;
  m_filtered = on;
  if (Active()) RebuildView();
}

void TBaseQuery::SetSort(const QString &text)
{
  m_sort = text;
  if (Active()) RebuildView();
}

bool TBaseQuery::Locate(const QString &fields, const QVariantList &values, int options)
{
  if (!Active()) return false;
  const QStringList names = fields.split(u';', Qt::SkipEmptyParts);
  if (names.size() != values.size()) return false;
  QVector<int> cols;
  for (const QString &n : names) {
    const int c = ColumnIndex(n.trimmed());
    if (c < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(n.trimmed()));
    cols.append(c);
  }
  const bool ci = options & int(LocateOption::CaseInsensitive);
  const bool partial = options & int(LocateOption::PartialKey);
  for (int i = 0; i < m_view.size(); ++i) {
    bool all = true;
    for (int k = 0; k < cols.size() && all; ++k) {
      const QVariant have = m_rows[m_view[i]][cols[k]];
      const QVariant want = SqlValueOf(values[k]);
      if (want.typeId() == QMetaType::QString && have.isValid()) {
        const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString h = have.toString(), w = want.toString();
        all = partial ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
      } else {
        all = CompareSqlValues(have, want) == 0;
      }
    }
    if (all) {
      m_pos = i;
      m_bof = m_eof = false;
      return true;
    }
  }
  return false;
}

void TBaseQuery::Edit()
{
  if (m_state != State::Browse || CurrentRow() < 0) return;
  m_editRow = CurrentRow();
  m_editOriginal = m_rows[m_editRow];
  m_editChanged = QVector<bool>(m_columns.size(), false);
  m_state = State::Edit;
}

void TBaseQuery::Append()
{
  if (m_state != State::Browse) return;
  m_rows.append(QVector<QVariant>(m_columns.size()));
  m_editRow = int(m_rows.size()) - 1;
  m_view.append(m_editRow);
  m_pos = int(m_view.size()) - 1;
  m_bof = m_eof = false;
  m_editOriginal = m_rows[m_editRow];
  m_editChanged = QVector<bool>(m_columns.size(), false);
  m_state = State::Insert;
}

void TBaseQuery::SetCurrentValue(int col, const QVariant &value)
{
  if (m_state != State::Edit && m_state != State::Insert)
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  m_rows[m_editRow][col] = value;
  m_editChanged[col] = true;
}

void TBaseQuery::Cancel()
{
  if (m_state == State::Edit) {
    m_rows[m_editRow] = m_editOriginal;
  } else if (m_state == State::Insert) {
    m_rows.removeAt(m_editRow);
    m_view.removeAll(m_editRow);
    m_pos = qMax(0, qMin(m_pos, int(m_view.size()) - 1));
    m_eof = m_view.isEmpty();
  } else {
    return;
  }
  m_state = State::Browse;
  m_editRow = -1;
}

bool TBaseQuery::Post()
{
  if (m_state != State::Edit && m_state != State::Insert) return false;
  QString table;
  QVector<int> changed;
  for (int c = 0; c < m_columns.size(); ++c) {
    if (!m_editChanged[c]) continue;
    if (m_originTable[c].isEmpty() || (!table.isEmpty() && table != m_originTable[c])) {
      Fail(QStringLiteral("(post)"), QStringLiteral("the column %1 cannot be written back").arg(m_columns[c]));
      return false;
    }
    table = m_originTable[c];
    changed.append(c);
  }
  if (changed.isEmpty()) {
    m_state = State::Browse;
    m_editRow = -1;
    return true;
  }
  const QString schema = table.section(u'.', 0, 0);
  const QString name = table.section(u'.', 1);
  const QString qualified = QuoteIdent(schema) + u'.' + QuoteIdent(name);

  // The table's key columns, and where the result holds them.
  TBaseQuery info(m_connect);
  QStringList keyCols;
  if (info.OpenSQL(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) WHERE pk>0 ORDER BY pk"), {name, schema}))
    for (; !info.Eof(); info.Next())
      keyCols.append(info.FieldByName(QStringLiteral("name")).AsString());
  QVector<int> keyInResult;
  for (const QString &k : keyCols) {
    int found = -1;
    for (int c = 0; c < m_columns.size(); ++c)
      if (m_originTable[c] == table && m_originColumn[c].compare(k, Qt::CaseInsensitive) == 0) { found = c; break; }
    keyInResult.append(found);
  }
  const bool keyKnown = !keyCols.isEmpty() && !keyInResult.contains(-1);

  QString sql;
  QVariantList params;
  if (m_state == State::Insert) {
    QStringList cols, marks;
    for (int c : changed) {
      cols.append(QuoteIdent(m_originColumn[c]));
      marks.append(QStringLiteral("?"));
      params.append(m_rows[m_editRow][c]);
    }
    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(qualified, cols.join(u','), marks.join(u','));
  } else {
    QStringList sets;
    for (int c : changed) {
      sets.append(QuoteIdent(m_originColumn[c]) + QStringLiteral("=?"));
      params.append(m_rows[m_editRow][c]);
    }
    QStringList where;
    if (keyKnown) {
      for (int i = 0; i < keyCols.size(); ++i) {
        where.append(QuoteIdent(keyCols[i]) + QStringLiteral(" IS ?"));
        params.append(m_editOriginal[keyInResult[i]]);
      }
      sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(qualified, sets.join(u','), where.join(QStringLiteral(" AND ")));
    } else {
      // No key in the result: the first row holding every original value.
      for (int c = 0; c < m_columns.size(); ++c) {
        if (m_originTable[c] != table) continue;
        where.append(QuoteIdent(m_originColumn[c]) + QStringLiteral(" IS ?"));
        params.append(m_editOriginal[c]);
      }
      sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=(SELECT rowid FROM %1 WHERE %3 LIMIT 1)")
                .arg(qualified, sets.join(u','), where.join(QStringLiteral(" AND ")));
    }
  }
  TBaseQuery writer(m_connect);
  if (!writer.ExecSQL(sql, params))
    return false;
  if (m_state == State::Insert && keyCols.size() == 1 && keyInResult[0] >= 0 && !m_editChanged[keyInResult[0]])
    m_rows[m_editRow][keyInResult[0]] = QVariant(qlonglong(writer.LastInsertId()));
  m_state = State::Browse;
  m_editRow = -1;
  return true;
}

bool TBaseQuery::AlterColumn(const QString &table, const QString &column, const QString &type)
{
  // SQLite keeps any value in any column and does not enforce text widths, so
  // widening or retyping a column needs no rewrite: it is enough that it exists.
  (void)type;
  if (!m_connect) return false;
  QStringList fields;
  if (!m_connect->FieldExists(table, column, &fields)) {
    Fail(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2").arg(table, column), QStringLiteral("no such column"));
    return false;
  }
  return true;
}

// Jet column types as the program names them, in SQLite's terms.
static QString SqliteTypeOf(const QString &jetType)
{
  const QString t = jetType.trimmed();
  const int sp = t.indexOf(u' ');
  const QString head = (sp < 0 ? t : t.left(sp)).toLower();
  QString rest = sp < 0 ? QString() : t.mid(sp);
  QString base;
  if (head == u"integer" || head == u"long" || head == u"byte" || head == u"smallint" || head == u"bit" ||
      head == u"yesno" || head == u"counter" || head == u"short")
    base = QStringLiteral("INTEGER");
  else if (head == u"currency" || head == u"money") {
    base = QStringLiteral("INTEGER");  // ten-thousandths
    // "Currency default 12.5" keeps its meaning in ten-thousandths.
    static const QRegularExpression def(QStringLiteral("^\\s+default\\s+(-?[0-9.]+)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = def.match(rest);
    if (m.hasMatch())
      rest = QStringLiteral(" DEFAULT ") + QString::number(Money::Parse(m.captured(1)).Raw());
  } else if (head == u"double" || head == u"single" || head == u"float" || head == u"real")
    base = QStringLiteral("REAL");
  else if (head == u"datetime" || head == u"date")
    base = QStringLiteral("TEXT");
  else
    base = QStringLiteral("TEXT COLLATE NOCASE");
  return base + rest;
}

bool TBaseQuery::AddColumn(const QString &table, const QString &column, const QString &type)
{
  if (!m_connect) return false;
  if (type.toLower().startsWith(QLatin1String("string"))) {
    // A text column that takes empty texts; SQLite sets no width.
    QStringList tables;
    if (!m_connect->TableExists(table, &tables))
      return true;  // no such table: nothing to do
    QString actual = table;
    for (const QString &t : tables)
      if (t.compare(table, Qt::CaseInsensitive) == 0) actual = t;
    return ExecSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT COLLATE NOCASE")
                       .arg(QuoteIdent(actual), QuoteIdent(column)));
  }
  return ExecSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(QuoteIdent(table), QuoteIdent(column), SqliteTypeOf(type)));
}

// Wraps one SQLite handle in TDBConnect and builds nested transactions on it. Acquire lends
// prepared statements from a cache and Release takes them back; Refuse turns work away when the
// database is closed, the thread is another one or SQLite has ended the transaction.
// TDbTransaction objects push and pop m_levels: the outermost is a real transaction, inner ones
// are savepoints or, in bulk writes, bare levels. While writes are held, the outermost becomes a
// savepoint of one long transaction, and its statements are recorded so that they can be entered
// again if SQLite drops that transaction. Failure logs an error and marks the current level, which
// then cannot commit.
#define SQLITE_ENABLE_COLUMN_METADATA 1
#include "DBAccess.h"

#include "DBAccessSupport.h"
#include "DbFailure.h"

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
#include <cstring>
#include <utility>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {
// When this many statements are kept, Acquire empties the whole cache before adding the next,
// rather than dropping a single one.
constexpr int kStatementCacheSize = 256;

// SQLite counts every allocation of the process under one lock unless told otherwise,
// before its first use. The program never asks for the counts, and the lock made the
// user's statements wait, allocation by allocation, for the check of an opened book
// that runs beside them.
[[maybe_unused]] const int kNoAllocationCounts = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
} // namespace

namespace DbAccessSupport {

const char kNoBook[] = "数据库不存在！";

// Doubles the quotes inside the name: a"b becomes "a""b". Schema and table names need this because
// SQLite binds values only, not names.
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
  // An invalid date passes, because Bind stores it as NULL. Only date types are checked: a date
  // given as a string goes through as it is.
  if (v.typeId() == QMetaType::QDate)
    return !v.toDate().isValid() || IsStorableDate(v.toDate());
  if (v.typeId() == QMetaType::QDateTime)
    return !v.toDateTime().isValid() || IsStorableDate(v.toDateTime().date());
  return true;
}

// Gives SQLite's result code; idx counts from 1. Dates, and types without a case of their own,
// call Bind again with their text form.
int Bind(sqlite3_stmt *st, int idx, const QVariant &v)
{
  if (!v.isValid())
    return sqlite3_bind_null(st, idx);
  const int t = v.typeId();
  // An amount is stored as its raw integer, so it does not pass through a floating-point value.
  if (t == qMetaTypeId<Money>())
    return sqlite3_bind_int64(st, idx, v.value<Money>().Raw());
  switch (t) {
  case QMetaType::QString: {
    const QString s = v.toString();
    // The length is in bytes, two for each UTF-16 unit: "abc" gives 6. SQLITE_TRANSIENT makes
    // SQLite copy the text, since s is gone when this returns.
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
    // A null value of some other type becomes NULL rather than an empty text.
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
    // Asked after sqlite3_column_text16, which may convert the text: the byte count is that of the
    // UTF-16 form. The value is copied out because SQLite's pointer lasts only until the statement
    // moves on.
    const int bytes = sqlite3_column_bytes16(st, i);
    return QVariant(QString::fromUtf16(p, bytes / 2));
  }
  case SQLITE_BLOB: {
    const void *p = sqlite3_column_blob(st, i);
    return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(st, i)));
  }
  // NULL becomes an invalid QVariant, which Bind turns into NULL again.
  default: return QVariant();
  }
}

const char kOtherThread[] = "a connection is used only by the thread that opened it";

bool BindAll(sqlite3_stmt *st, const QVariantList &params, QString *error)
{
  const int expected = sqlite3_bind_parameter_count(st);
  // SQLite itself would read a parameter left unbound as NULL, so a wrong count is refused before
  // anything is bound.
  if (expected != params.size()) {
    *error = QStringLiteral("the statement takes %1 values, %2 were given").arg(expected).arg(params.size());
    return false;
  }
  for (int i = 0; i < params.size(); ++i) {
    if (!Storable(params[i])) {
      *error = QStringLiteral("value %1 is a date outside 0001-01-01 to 9999-12-31").arg(i + 1);
      return false;
    }
    // SQLite numbers parameters from 1, the list from 0. On a failure the values bound so far stay
    // in the statement until Release clears them.
    if (Bind(st, i + 1, params[i]) != SQLITE_OK) {
      *error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
      return false;
    }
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

}  // namespace DbAccessSupport

using namespace DbAccessSupport;

QString BuildConnectionString(const QString &path, bool /*secured*/)
{
  return QDir::cleanPath(path);
}

// Gives a value the form in which Bind stores it: true becomes 1, a date its text, an amount its
// raw integer. RecordHeld uses it so that a write entered again stores what the first one did. A
// date that cannot be stored throws here, where BindAll returns false.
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
  // The file is checked before Close(), so a wrong path leaves the open database as it is.
  if (!QFileInfo(path).isFile())
    throw EKvError(QString::fromUtf8(kNoBook));
  Close();
  // The absolute path keeps a later change of the working directory from leading Open() to another
  // file.
  m_path = QFileInfo(path).absoluteFilePath();
}

namespace {
// Orders text by its GBK codes (Gbk::Compare) for "ORDER BY ... COLLATE GBK".
int GbkCollate(void *, int lenA, const void *a, int lenB, const void *b)
{
  // SQLite passes the lengths in bytes, hence the halves. SQLITE_UTF16_ALIGNED in the registration
  // below is what allows the cast to char16_t.
  return Gbk::Compare(QStringView(static_cast<const char16_t *>(a), lenA / 2),
                      QStringView(static_cast<const char16_t *>(b), lenB / 2));
}

void RegisterGbkCollation(sqlite3 *db)
{
  // A collation belongs to the handle, so each Open() registers it again through Configure().
  sqlite3_create_collation(db, Gbk::CollationName, SQLITE_UTF16_ALIGNED, nullptr, GbkCollate);
}
} // namespace

// Notes every statement that changes the schema while it is prepared; nothing is denied.
int TDBConnect::Authorize(void *self, int action, const char *, const char *, const char *db, const char *)
{
  // Finds out whether the statement writes outside the TEMP schema. An action that comes without a
  // database name counts as lasting. SQLite calls this while it prepares, so the callers clear the
  // flags before preparing and read them afterwards.
  switch (action) {
  case SQLITE_INSERT:
  case SQLITE_UPDATE:
  case SQLITE_DELETE:
  case SQLITE_CREATE_INDEX:
  case SQLITE_CREATE_TABLE:
  case SQLITE_CREATE_TRIGGER:
  case SQLITE_CREATE_VIEW:
  case SQLITE_DROP_INDEX:
  case SQLITE_DROP_TABLE:
  case SQLITE_DROP_TRIGGER:
  case SQLITE_DROP_VIEW:
  case SQLITE_ALTER_TABLE:
  case SQLITE_PRAGMA:
  case SQLITE_REINDEX:
    if (!db || std::strcmp(db, "temp") != 0)
      static_cast<TDBConnect *>(self)->m_writesLasting = true;
    break;
  default: break;
  }
  // TEMP objects, ATTACH and DETACH count here though they are absent above: they leave the main
  // database as it was, yet change what the names in cached statements refer to.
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
  // Statement journals, savepoints and the work of sorts and TEMP tables stay in memory:
  // an import or catch-up of thousands of records otherwise writes and removes a file for
  // each of them. Set before any TEMP table exists (a change drops them) and before any
  // transaction (the journals of one follow the setting at its start).
  sqlite3_exec(m_db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
  RegisterGbkCollation(m_db);
  sqlite3_set_authorizer(m_db, &TDBConnect::Authorize, this);
  // With both settings off, a double-quoted name that matches no column is an error instead of
  // being read as a string, so a misspelt column fails when the statement is prepared.
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
  // Error codes now carry a detail in their upper bits; code that compares them with a basic code
  // masks with 0xFF first.
  sqlite3_extended_result_codes(m_db, 1);
}

void TDBConnect::SetBusyTimeout(int ms)
{
  // Kept for the next Open() as well, where Configure() applies it.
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
    // SQLite hands out a handle even when opening fails, to carry the message; it has to be closed
    // all the same. A null one means there was no memory for it.
    sqlite3_close_v2(db);
    throw EDatabaseError(msg);
  }
  m_db = db;
  m_thread = std::this_thread::get_id();
  // Comes before the first read of the file, so that this read already waits out another
  // connection's lock by the busy timeout.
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
    // With the levels gone, a TDbTransaction still alive finds a depth of 0 and its Commit()
    // returns false. The actions waiting for the commit are dropped with the work they belonged
    // to.
    m_levels.clear();
    m_afterCommit.clear();
  }
  EndOfTransaction();
  // Moves cached statements still in use to m_unlisted, where the loop below finalises them; the
  // other order would leave them behind.
  ClearStatementCache();
  // Statements still held by a reader are finalised here; their release does nothing.
  for (sqlite3_stmt *st : std::as_const(m_unlisted))
    sqlite3_finalize(st);
  m_unlisted.clear();
  m_schemaChanging.clear();
  m_inUse.clear();
  sqlite3_close_v2(m_db);  // rolls back a held transaction
  m_db = nullptr;
  // The claim names a table of this database, and the next Open() may be for another path.
  m_claimMain.clear();
  m_hold = THold();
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
  // Also false when no database is open.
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

// True means the work must not go on, with the reason in error. The thread is checked before the
// state of the transaction, which belongs to the thread that opened the connection.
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

// Lends the statement for exactly this SQL text; the borrower gives it back with Release. While
// the cached one is in use, a second borrower gets a copy of its own, which Release finalises. On
// nullptr, error says why.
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
  // Authorize sets both flags during the prepare below, so what an earlier statement left has to
  // go first.
  m_schemaTouched = false;
  m_writesLasting = false;
  if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail) != SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(m_db));
    return nullptr;
  }
  if (!st) {
    *error = QStringLiteral("empty statement");
    return nullptr;
  }
  // Remembers by its text a statement that writes but made Authorize note no lasting write, such
  // as an insert into a TEMP table. Settled anew at each prepare, since the same text may mean
  // another table later.
  if (!sqlite3_stmt_readonly(st) && !m_writesLasting)
    m_tempWriters.insert(sql);
  else
    m_tempWriters.remove(sql);
  // SQLite prepares the first statement only and points tail at the rest. "SELECT 1; " passes, as
  // only semicolons and spaces may follow; "SELECT 1; SELECT 2" is refused rather than half run.
  for (const char *p = tail; p && *p; ++p) {
    if (*p != ';' && !QChar::isSpace(uchar(*p))) {
      sqlite3_finalize(st);
      *error = QStringLiteral("only one statement may be run at a time");
      return nullptr;
    }
  }
  // A statement that changes the schema stays out of the cache: Release finalises it and then
  // empties the cache of statements prepared for the old schema.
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
  // The reset ends the statement's hold on the database, and clearing the bindings keeps its
  // values from reaching the next borrower.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (!m_unlisted.remove(st))
    return;
  sqlite3_finalize(st);
  if (m_schemaChanging.remove(st)) {
    ClearStatementCache();
    // A rollback would bring the old schema back, so the cache has to be emptied once more when
    // the transaction ends.
    if (!m_levels.isEmpty())
      m_schemaChangedInTransaction = true;
  }
}

namespace DbFailure {
namespace {
// Kept per thread, so a failure on one thread does not replace the text another has yet to read.
thread_local QString t_message, t_database;
}
void Note(const QString &message, const QString &database)
{
  t_message = message;
  t_database = database;
}
QString Last() { return t_message; }
QString Database() { return t_database; }
void Clear()
{
  t_message.clear();
  t_database.clear();
}
}  // namespace DbFailure

// Logs the error, notes it for DbFailure and marks the current level as failed. Whether the
// transaction was lost is read before MarkFailed() can set it, so the statement that ended the
// transaction counts as a failure and not as a refusal.
void TDBConnect::Failure(const QString &message, const QString &sql)
{
  if (!OnOwnThread())
    return;  // refused with a warning; the owner's state and log are not touched
  // The statement that ends a transaction is logged; of the refusals that follow in
  // the same scope only the first.
  const bool refusal = TransactionLost();
  if (!refusal || !m_lostReported) {
    LogDbError(message, sql);
    // An I/O failure is told with the system's reason (a full disk, a file too large).
    const int code = m_db ? sqlite3_errcode(m_db) & 0xFF : SQLITE_OK;
    const int os = m_db ? sqlite3_system_errno(m_db) : 0;
    // The code may be an extended one, hence the mask: SQLITE_IOERR_WRITE is 778, and 778 & 0xFF
    // is 10, SQLITE_IOERR.
    const bool io = code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN;
    DbFailure::Note(io && os != 0 ? QStringLiteral("%1（%2）").arg(message, QString::fromLocal8Bit(std::strerror(os)))
                                  : message,
                    m_path);
  }
  if (refusal)
    m_lostReported = true;
  MarkFailed();
}

// False can come after some rows were already passed to row, so the caller must not take what it
// has gathered for the whole result.
bool TDBConnect::ForEachRow(const QString &sql, const QVariantList &params,
                            const std::function<void(const TRowCursor &)> &row)
{
  TRowCursor cursor(this, sql, params);
  while (cursor.Next())
    row(cursor);
  return !cursor.Failed();
}

// Meant for control statements: it bypasses the statement cache, asks no write gate and records
// nothing for held writes. The text may hold several statements, which RollbackHeldWrite uses.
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

// Without a gate writing is allowed. TDbTransaction and ExecScript ask only at depth 0, so a
// transaction once begun is not stopped halfway by a gate that closes.
bool TDBConnect::MayWrite(const QString &sql)
{
  QString why;
  if (!m_writeGate || m_writeGate(&why))
    return true;
  Failure(why.isEmpty() ? QStringLiteral("the book takes no writes") : why, sql);
  return false;
}

void TDBConnect::HoldWrites(THeldKeeper keep)
{
  // Starts from a fresh state and opens nothing yet: the long transaction begins with the first
  // write, in BeginHeldWrite. keep is called with the statements of each outermost write before
  // that write is released.
  m_hold = THold();
  m_hold.keep = std::move(keep);
}

bool TDBConnect::BeginHeldWrite()
{
  if (m_hold.broken) {
    Failure(QStringLiteral("the writes held since the opening were lost; the book takes no writes"),
            QStringLiteral("BEGIN"));
    return false;
  }
  // One transaction stays open across all held writes, and each write is the savepoint kv_0 inside
  // it. Nothing reaches the database for good until EndHold(true) commits.
  if (!m_hold.open) {
    if (!BeginOnMain())
      return false;
    m_hold.open = true;
  }
  if (!ExecSimple("SAVEPOINT kv_0"))
    return false;
  m_hold.writing = true;
  m_hold.write.clear();
  return true;
}

void TDBConnect::RecordHeld(const QString &sql, const QVariantList &params, bool script)
{
  if (!m_hold.writing)
    return;
  QVariantList values;
  values.reserve(params.size());
  for (const QVariant &p : params)
    values.append(SqlValueOf(p));
  // Appended in the order of execution. TDbTransaction remembers the length at the start of each
  // level and cuts back to it when that level is undone.
  m_hold.write.append({sql, values, script});
}

bool TDBConnect::CommitHeldWrite()
{
  QString why;
  // A write entered again was kept when it was first made.
  if (!m_hold.reentering && !m_hold.keep(m_hold.write, &why)) {
    Failure(why.isEmpty() ? QStringLiteral("the held write could not be kept") : why, QStringLiteral("RELEASE kv_0"));
    return false;
  }
  // Released only after keep has accepted the write. If keep refuses, the savepoint is still there
  // and the caller, TDbTransaction::Commit, rolls back to it.
  const bool released = ExecSimple("RELEASE kv_0");
  if (released)
    m_hold.kept.append(m_hold.write);
  m_hold.writing = false;
  m_hold.write.clear();
  return released;
}

void TDBConnect::RollbackHeldWrite()
{
  // ROLLBACK TO undoes the work but leaves the savepoint itself standing; RELEASE takes it away,
  // so the next write can set kv_0 afresh.
  if (!TransactionLost())
    ExecSimple("ROLLBACK TO kv_0; RELEASE kv_0");
  m_hold.writing = false;
  m_hold.write.clear();
  if (m_db && sqlite3_get_autocommit(m_db))
    m_hold.open = false;  // SQLite ended the held transaction, with every write held before
}

// Makes up for a long transaction that SQLite ended by itself. With A and B held and C failing
// that way, A and B are entered again in a new transaction and only C is gone. Does nothing while
// the long transaction is still open.
void TDBConnect::ReenterHeldWrites()
{
  if (m_hold.open || m_hold.reentering || m_hold.broken || !m_db || !sqlite3_get_autocommit(m_db))
    return;
  // The list is emptied first, because each write entered again appends itself through
  // CommitHeldWrite.
  const QList<THeldWrite> kept = std::exchange(m_hold.kept, {});
  // Keeps keep from being called twice for one write, and stops a rollback during the entering
  // from starting this method again.
  m_hold.reentering = true;
  bool entered = true;
  for (const THeldWrite &write : kept)
    if (!(entered = EnterWrite(write)))
      break;
  m_hold.reentering = false;
  if (entered)
    return;
  LogDbError(QStringLiteral("the writes held since the opening could not be entered again"), QStringLiteral("BEGIN"));
  if (!sqlite3_get_autocommit(m_db))
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  m_hold.open = false;
  // Part of the held writes would be worse than none, so all are dropped. From here on
  // BeginHeldWrite and EndHold(true) refuse.
  m_hold.broken = true;
  m_hold.kept.clear();
}

bool TDBConnect::EnterWrite(const THeldWrite &write)
{
  // Goes the ordinary way through a TDbTransaction, which reopens the long transaction if needed.
  // The first failing statement ends the loop, and the destructor rolls back what was not
  // committed.
  TDbTransaction transaction(this);
  bool ok = transaction.Begun();
  for (int i = 0; ok && i < write.size(); ++i) {
    const THeldStatement &s = write[i];
    ok = s.script ? ExecScript(s.sql) : TBaseQuery(this).ExecSQL(s.sql, s.params);
  }
  return ok && transaction.Commit();
}

// Commits the held writes or drops them, then leaves the holding mode. Refused while a level is
// open or a held write is in progress.
bool TDBConnect::EndHold(bool commit, QString *error)
{
  if (!m_levels.isEmpty() || m_hold.writing) {
    if (error)
      *error = QStringLiteral("a write is under way");
    return false;
  }
  if (m_hold.open && m_db && !sqlite3_get_autocommit(m_db)) {
    if (commit && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      const QString why = LastError();
      LogDbError(why, QStringLiteral("COMMIT"));
      if (error)
        *error = why;
      // If the transaction survived the failed COMMIT, as with a busy database, the hold stays
      // whole and EndHold can be called again. If SQLite ended it, the writes are gone.
      if (sqlite3_get_autocommit(m_db)) {
        m_hold.open = false;
        m_hold.broken = true;
      }
      return false;
    }
    if (!commit) {
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      // The rollback may have undone schema changes made since the hold began.
      ClearStatementCache();
    }
  }
  // Only EndHold(false) can clear a broken hold.
  if (commit && m_hold.broken) {
    if (error)
      *error = QStringLiteral("the writes held since the opening were lost");
    return false;
  }
  m_hold = THold();
  return true;
}

QString TDBConnect::ClaimStatement(const QString &schema)
{
  // Any table of the database serves: "DELETE ... WHERE 0" takes its write lock without
  // touching a row (and fires no trigger).
  const QByteArray find =
      QStringLiteral("SELECT name FROM %1.sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite%' LIMIT 1")
          .arg(QuoteIdent(schema))
          .toUtf8();
  QString claim;
  sqlite3_stmt *st = nullptr;
  // With a table T in main the result is DELETE FROM "main"."T" WHERE 0. It stays empty when the
  // schema has no table of its own or cannot be read.
  if (sqlite3_prepare_v2(m_db, find.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    claim = QStringLiteral("DELETE FROM %1.%2 WHERE 0")
                .arg(QuoteIdent(schema),
                     QuoteIdent(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))));
  sqlite3_finalize(st);
  return claim;
}

bool TDBConnect::BeginOnMain()
{
  if (m_claimMain.isEmpty())
    m_claimMain = ClaimStatement(QStringLiteral("main"));
  // A database without tables has nothing to lock apart: the old way serves.
  if (m_claimMain.isEmpty())
    return ExecSimple("BEGIN IMMEDIATE");
  // A plain BEGIN takes no lock, and the claim after it locks main alone. BEGIN IMMEDIATE would
  // take the write lock of each attached database too.
  if (!ExecSimple("BEGIN"))
    return false;
  const QByteArray claim = m_claimMain.toUtf8();
  if (ExecSimple(claim.constData()))
    return true;
  m_claimMain.clear();  // the table may have gone: looked up again next time
  // Without this the transaction from BEGIN would stay open though the caller was told it did not
  // start.
  sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// Takes the write lock of an attached database within the running transaction, so that waiting for
// it happens before the work and not in its midst. Needs an open level. On a failed claim busy
// tells a lock held elsewhere from other errors, and the level is marked as failed.
bool TDBConnect::ClaimWriteLock(const QString &schema, bool *busy)
{
  if (busy)
    *busy = false;
  QString error;
  if (Refuse(&error) || m_levels.isEmpty())
    return false;
  if (!sqlite3_db_filename(m_db, schema.toUtf8().constData()))
    return true;  // not attached: nothing to wait for
  const QString claim = ClaimStatement(schema);
  if (claim.isEmpty())
    return true;
  if (sqlite3_exec(m_db, claim.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
    return true;
  if (busy)
    *busy = (sqlite3_extended_errcode(m_db) & 0xFF) == SQLITE_BUSY;
  Failure(LastError(), claim);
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
  std::unique_ptr<TDbTransaction> held;  // a script outside a transaction while writes are held
  // While writes are held, a script outside a transaction gets one of its own, so that it is
  // recorded and kept as one write. Otherwise it runs bare, after the write gate has been asked.
  if (m_levels.isEmpty() && WritesHeld()) {
    held = std::make_unique<TDbTransaction>(this);
    if (!held->Begun()) {
      if (error)
        *error = QStringLiteral("the book takes no writes");
      return false;
    }
  } else if (m_levels.isEmpty() && !MayWrite(sql.left(2000))) {
    if (error) *error = QStringLiteral("the book takes no writes");
    return false;
  }
  char *msg = nullptr;
  m_schemaTouched = false;
  const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
  // Looked at before the result code: the statements ahead of the failing one have taken effect
  // and may have changed the schema.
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
  // Recorded only once the whole script has run. The true marks it as a script, so EnterWrite
  // sends it through ExecScript again.
  RecordHeld(sql, {}, true);
  if (held && !held->Commit()) {
    if (error)
      *error = QStringLiteral("the held write could not be kept");
    return false;
  }
  return true;
}

bool TDBConnect::Attach(const QString &file, const QString &schema, QString *error)
{
  TBaseQuery q(this);
  // The file name can be bound as a value; the schema name cannot, so it is quoted into the text.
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


void TDBConnect::MarkFailed()
{
  if (m_levels.isEmpty())
    return;
  // Only the innermost level is marked. The mark reaches the enclosing one when this level rolls
  // back, unless it was opened as Contained.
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
  // Statements prepared during the transaction may fit a schema that a rollback has just undone.
  if (m_schemaChangedInTransaction) {
    m_schemaChangedInTransaction = false;
    ClearStatementCache();
  }
}

// Runs the action at once when no transaction is open, else queues it until the outermost one
// commits. A rollback drops the actions queued since its level began.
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
  // Inside a transaction the reads already share one view of the data, and a second BEGIN would
  // fail.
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
  // SQLite may have ended the transaction itself, in which case a COMMIT would be an error.
  // Nothing was written through this object; the COMMIT only lets go of the snapshot.
  if (m_begun && sqlite3_get_autocommit(m_connect->Handle()) == 0)
    sqlite3_exec(m_connect->Handle(), "COMMIT", nullptr, nullptr, nullptr);
}

// ---- TDbTransaction -----------------------------------------------------------------

TDbTransaction::TDbTransaction(TDBConnect *connect, TScope scope) : m_connect(connect), m_contained(scope == Contained)
{
  // Each early return leaves m_begun false: Commit() then returns false and the destructor does
  // nothing, so callers test Begun() before working.
  if (!m_connect || !m_connect->Connected())
    return;
  const int depth = m_connect->TransactionDepth();
  if (depth == 0) {
    if (!m_connect->MayWrite(QStringLiteral("BEGIN")))
      return;
    m_held = m_connect->WritesHeld();
    if (m_held ? !m_connect->BeginHeldWrite() : !m_connect->BeginOnMain())
      return;
  } else if (m_connect->InBulkWrite() && !m_contained) {
    // In a bulk write an inner level sets no savepoint, to spare the cost. It cannot be undone
    // alone, so its rollback marks the enclosing level as failed. A Contained one must be undoable
    // and gets its savepoint even here.
    if (m_connect->TransactionLost())
      return;  // refused as a savepoint would be
  } else if (!m_connect->ExecSimple(("SAVEPOINT kv_" + QByteArray::number(depth)).constData())) {
    return;  // also refused inside a lost transaction
  } else {
    m_savepoint = true;
  }
  // Notes how many actions and held statements there were at the start of the level, which is what
  // Rollback() cuts back to.
  m_connect->m_levels.append({false, int(m_connect->m_afterCommit.size()), int(m_connect->m_hold.write.size())});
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
  // Levels close from the inside out. With an inner level open the depth is 2, so Commit() on the
  // outermost, whose m_level is 0, returns false and changes nothing.
  if (!m_begun || m_done || m_connect->TransactionDepth() != m_level + 1)
    return false;
  // One failed statement in the level turns the commit into a rollback, even when the calling code
  // took no notice of the failure.
  if (m_connect->m_levels.last().failed || m_connect->TransactionLost()) {
    Rollback();
    return false;
  }
  if (m_level == 0) {
    if (m_held ? !m_connect->CommitHeldWrite() : !m_connect->ExecSimple("COMMIT")) {
      Rollback();
      return false;
    }
    m_done = true;
    m_connect->m_levels.clear();
    m_connect->EndOfTransaction();
    // The levels are cleared and the list is moved out before any action runs, so an action may
    // open a transaction or queue actions of its own.
    const auto actions = std::move(m_connect->m_afterCommit);
    m_connect->m_afterCommit.clear();
    for (const auto &a : actions)
      a();
    return true;
  }
  // An inner commit only merges the level into the enclosing one. Its queued actions and recorded
  // statements stay in their lists and share the fate of the outer levels.
  const QByteArray release = "RELEASE kv_" + QByteArray::number(m_level);
  if (m_savepoint && !m_connect->ExecSimple(release.constData())) {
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
  // Set first, so that the destructor does not roll back a second time.
  m_done = true;
  auto &levels = m_connect->m_levels;
  // A transaction that SQLite has ended is gone already: nothing is sent.
  const bool lost = m_connect->TransactionLost();
  if (m_level == 0) {
    if (m_held)
      m_connect->RollbackHeldWrite();
    else if (!lost)
      m_connect->ExecSimple("ROLLBACK");
    levels.clear();
    m_connect->m_afterCommit.clear();
    m_connect->EndOfTransaction();
    // Comes last: entering the writes again opens transactions at depth 0, and Refuse would turn
    // them away while the lost state still stood.
    if (m_held)
      m_connect->ReenterHeldWrites();
    return;
  }
  const QByteArray sql = "ROLLBACK TO kv_" + QByteArray::number(m_level) + "; RELEASE kv_" + QByteArray::number(m_level);
  if (!lost && m_savepoint)
    m_connect->ExecSimple(sql.constData());
  // The flag stays set, so the cache is emptied again when the outermost level ends.
  if (m_connect->m_schemaChangedInTransaction)
    m_connect->ClearStatementCache();
  // With two actions queued before this level and one since, the mark is 2 and the last one is
  // dropped.
  const int mark = levels.isEmpty() ? 0 : levels.last().actionsMark;
  while (m_connect->m_afterCommit.size() > mark)
    m_connect->m_afterCommit.removeLast();
  // Statements just undone must leave the record too, or entering the write again would bring them
  // back.
  if (!levels.isEmpty() && m_connect->m_hold.write.size() > levels.last().heldMark)
    m_connect->m_hold.write.resize(levels.last().heldMark);
  if (!levels.isEmpty())
    levels.removeLast();
  // The enclosing work can no longer be complete, unless it may go on without this part.
  if (!levels.isEmpty() && !m_contained)
    levels.last().failed = true;
}

void TDbTransaction::AfterCommit(TDBConnect *connect, std::function<void()> action)
{
  // Without a connection there is no commit to wait for.
  if (connect)
    connect->RunAfterCommit(std::move(action));
  else
    action();
}

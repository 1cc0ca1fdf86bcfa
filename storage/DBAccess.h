#pragma once
// Data access to a book: one connection (TDBConnect) and the query wrapper
// (TBaseQuery) through which every statement runs. Values always travel as bound
// parameters ("?"); a failing statement is written to the error log with its text
// (never its values) and answers false.
//
// A result of OpenSQL is read whole when it is opened: it can be walked both ways,
// filtered and sorted on the client, and edited (Edit/Append, then Post writes the
// row back to its table by key); that is for editable lists. Registers, reports and
// exports that walk a result once read it forward only (TRowCursor, ForEachRow),
// holding one row at a time.
//
// One thread per connection: a TDBConnect is used only by the thread that opened it
// (SQLite's statements and transactions of one connection are not shared between
// threads). Work on another thread opens its own connection there. A statement asked
// of a connection from another thread is refused (answers false, with a warning).
//
// Statements are prepared once and kept per connection. Column names are read after
// a statement's first step (SQLite prepares a statement again when the schema changed
// meanwhile), and the kept statements are dropped after every statement that changes
// the schema (CREATE, ALTER, DROP, ATTACH, DETACH, scripts) and after a transaction
// that changed it rolls back.

#include "Money.h"
#include "sdObject.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
class TBaseQuery;
class TRowCursor;

// SQLite has no connection string; the callers that compose one get the file path.
QString BuildConnectionString(const QString &path, bool secured = true);

// Binds a value to a statement: null, bool (0/1), integers, double, Money
// (ten-thousandths), QDate ("yyyy-MM-dd"), QDateTime ("yyyy-MM-dd HH:mm:ss", also at
// midnight), QString, QByteArray (blob). A date outside 0001-01-01 to 9999-12-31
// raises EConvertError here and fails a statement it is bound to.
QVariant SqlValueOf(const QVariant &v);

// Counts itself in a counter while it lives: the scopes that mark a connection's writes.
class TCountedScope {
public:
  explicit TCountedScope(int *counter) : m_counter(counter)
  {
    if (m_counter)
      ++*m_counter;
  }
  ~TCountedScope()
  {
    if (m_counter)
      --*m_counter;
  }
  TCountedScope(const TCountedScope &) = delete;
  TCountedScope &operator=(const TCountedScope &) = delete;

private:
  int *m_counter;
};

class TDBConnect : public TsdObject {
public:
  TDBConnect();
  ~TDBConnect() override;
  TDBConnect(const TDBConnect &) = delete;
  TDBConnect &operator=(const TDBConnect &) = delete;

  // Raises "数据库不存在！" when the file does not exist; closes an open connection.
  void SetBookPath(const QString &path);
  // Opens DatabaseName(); raises "数据库不存在！" when it is missing (unless create is
  // set) and EDatabaseError when it is no SQLite database.
  void Open(bool create = false);
  void Close();
  bool Connected() const { return m_db != nullptr; }
  void SetConnected(bool on);
  QString DatabaseName() const { return m_path; }
  bool ReadOnly() const;

  // Tables of the connection (its own and attached ones), letter case ignored.
  bool TableExists(const QString &name, QStringList *list);
  bool FieldExists(const QString &table, const QString &field, QStringList *list);
  // Rewrites the book compactly: VACUUM INTO a new file in the book's folder, which is
  // synced and renamed over the book (DurableFile::Replace). The book is never removed
  // before its copy is complete; a failure leaves no temporary file.
  bool CompactBook(qint64 version = 0, QString *error = nullptr);
  // A consistent copy of the open (or closed) book into target through VACUUM INTO a
  // temporary file beside target, synced and renamed (DurableFile::Replace). Never
  // replaces target with a partial file. The copy is writable by its owner.
  bool CopyBookTo(const QString &target, QString *error = nullptr);

  // Runs trusted text of several statements (the program's own scripts).
  bool ExecScript(const QString &sql, QString *error = nullptr);
  bool Attach(const QString &file, const QString &schema, QString *error = nullptr);
  bool Detach(const QString &schema);

  // Consulted before a write transaction begins (the outermost TDbTransaction, or a
  // statement or script that writes outside one): false refuses the write, which then
  // fails with the reason given (logged). The gate may wait before it answers.
  using WriteGate = std::function<bool(QString *why)>;
  void SetWriteGate(WriteGate gate) { m_writeGate = std::move(gate); }

  // Held writes: while they are held, the writes of the connection go into one open
  // transaction of its own instead of the file, and the connection reads them as
  // written. Every outermost write (a TDbTransaction, or a statement or script outside
  // one) is a savepoint of it; when one is complete, the statements of it that wrote to
  // the book or the shared database, with their values, go to keep, which stores them
  // where a crash does not lose them (while it has not, the write is undone and fails).
  // EndHold ends the holding, between writes: commit writes what is held into the file
  // (false, still held, when that fails: a busy book); otherwise it is rolled back.
  struct THeldStatement {
    QString sql;
    QVariantList params;
    bool script = false;  // run through ExecScript
  };
  using THeldWrite = QList<THeldStatement>;
  using THeldKeeper = std::function<bool(const THeldWrite &write, QString *why)>;
  void HoldWrites(THeldKeeper keep);
  bool WritesHeld() const { return bool(m_hold.keep); }
  bool HoldsChanges() const { return m_hold.open; }
  bool EndHold(bool commit, QString *error = nullptr);
  // Runs the statements of write as one write of the connection (a transaction of its
  // own); false, and nothing of it written, when one of them fails.
  bool EnterWrite(const THeldWrite &write);
  // While one lives, the writes of the connection are ones that the next opening of the
  // book makes again by itself when they never reached the book (the opening's own:
  // shared quotes copied in, due automatic plans entered). The keeper of held writes
  // asks WritesRedone: such a write need not be made to last on its own.
  class TRedoneWrites : public TCountedScope {
  public:
    explicit TRedoneWrites(TDBConnect *connect) : TCountedScope(connect ? &connect->m_redone : nullptr) {}
  };
  bool WritesRedone() const { return m_redone > 0; }

  // Takes the write lock of the attached database schema for the transaction under way,
  // waiting for another connection as a write waits (BusyTimeout): true when it is taken
  // or no such database is attached; false (logged) when it could not be, busy (when
  // given) then telling whether another connection holds it. False outside a transaction.
  bool ClaimWriteLock(const QString &schema, bool *busy = nullptr);

  // How long a write waits for another process that holds the book (then it fails).
  void SetBusyTimeout(int ms);
  int BusyTimeout() const { return m_busyTimeoutMs; }
  sqlite3 *Handle() const { return m_db; }
  QString LastError() const;
  qint64 LastInsertId() const;

  // Transaction bookkeeping for TDbTransaction.
  int TransactionDepth() const { return int(m_levels.size()); }
  // A statement failed inside the current transaction: the scope is doomed, and when
  // SQLite has ended the transaction itself (full disk, I/O error, RAISE(ROLLBACK))
  // the whole scope, all levels of it, is lost.
  void MarkFailed();
  // SQLite ended the open transaction by itself: every further statement of the scope
  // is refused (logged once), no ROLLBACK or RELEASE is sent, Commit answers false and
  // the AfterCommit actions are dropped. Ends with the outermost scope.
  bool TransactionLost() const { return m_lost && !m_levels.isEmpty(); }
  void RunAfterCommit(std::function<void()> action);
  // While a TBulkWrite of the connection lives.
  bool InBulkWrite() const { return m_bulkWrites > 0; }

  // Calls row once for each row of the result of sql, holding one row at a time
  // (see TRowCursor); false when the statement failed (logged), after the rows read
  // before the failure.
  bool ForEachRow(const QString &sql, const QVariantList &params, const std::function<void(const TRowCursor &)> &row);

  void ClearStatementCache();
  // Whether the calling thread is the one that opened the connection.
  bool OnOwnThread() const;

private:
  friend class TDbTransaction;
  friend class TBulkWrite;
  friend class TReadTransaction;
  friend class TBaseQuery;
  friend class TRowCursor;
  struct Level {
    bool failed = false;
    int actionsMark = 0;
    int heldMark = 0;  // statements of the held write before this level began
  };
  bool ExecSimple(const char *sql);
  // Opens the held transaction (when not yet open) and the savepoint of one write.
  bool BeginHeldWrite();
  // The end of the write begun by BeginHeldWrite: kept and released, or undone.
  bool CommitHeldWrite();
  void RollbackHeldWrite();
  // After a held write that SQLite ended the held transaction with: the transaction is
  // begun again with the writes held before it, so that nothing saved is lost here.
  void ReenterHeldWrites();
  // Notes a statement of the write under way that changes the book or the shared database.
  void RecordHeld(const QString &sql, const QVariantList &params, bool script = false);
  // Passes the write gate; false (logged) when it refuses.
  bool MayWrite(const QString &sql);
  // Begins the outermost transaction holding the write lock of the main database
  // only: an attached database is locked only when the transaction writes to it, so
  // that a save into the book neither waits for nor journals the shared database.
  bool BeginOnMain();
  // A statement that takes the write lock of database schema and changes nothing; empty
  // when the database has no table.
  QString ClaimStatement(const QString &schema);
  void Configure();
  // A prepared statement of sql for the caller's sole use until Release (the kept one,
  // or a private one when the kept one is in use), or nullptr with the error text.
  sqlite3_stmt *Acquire(const QString &sql, QString *error);
  void Release(sqlite3_stmt *st);
  // Logs a failed statement (a refusal in a lost transaction only once) and marks the
  // transaction failed.
  void Failure(const QString &message, const QString &sql);
  bool Refuse(QString *error) const;  // another thread, no database, or a lost transaction
  void EndOfTransaction();
  static int Authorize(void *self, int action, const char *, const char *, const char *, const char *);

  sqlite3 *m_db = nullptr;
  QString m_path;
  WriteGate m_writeGate;
  QString m_claimMain;  // a statement that takes the main database's write lock and changes nothing
  int m_busyTimeoutMs = 5000;
  std::thread::id m_thread;
  QHash<QString, sqlite3_stmt *> m_cache;
  QSet<sqlite3_stmt *> m_inUse;
  QSet<sqlite3_stmt *> m_unlisted;       // in use, not kept: finalised when released
  QSet<sqlite3_stmt *> m_schemaChanging; // of m_unlisted: the kept ones are dropped when released
  bool m_schemaTouched = false;          // set by the authorizer while a statement is prepared
  bool m_writesLasting = false;          // set by the authorizer: the statement writes beyond TEMP
  QSet<QString> m_tempWriters;           // statements that write TEMP tables only
  struct THold {
    THeldKeeper keep;
    bool open = false;     // the held transaction is open
    bool writing = false;  // a held write (savepoint kv_0) is under way
    bool broken = false;   // what was held is gone here and could not be entered again
    bool reentering = false;
    THeldWrite write;        // its statements so far
    QList<THeldWrite> kept;  // the held writes so far, in order
  } m_hold;
  int m_redone = 0;  // TRedoneWrites alive
  bool m_schemaChangedInTransaction = false;
  int m_bulkWrites = 0;  // TBulkWrite scopes alive
  QVector<Level> m_levels;
  QList<std::function<void()>> m_afterCommit;
  bool m_lost = false;
  bool m_lostReported = false;
  QString m_lostReason;
};

// One database transaction; nested scopes become savepoints. All of the work is
// written or none of it: a scope that is not committed rolls back when it ends, and
// a statement that fails inside it dooms it (Commit then rolls back and answers
// false). Actions queued with AfterCommit run once the outermost scope commits. When
// SQLite ends the transaction by itself, every level of the scope is lost at once
// (TDBConnect::TransactionLost).
//
// A nested scope made Contained is work the enclosing scope may go on without (one
// record of a longer work): when it rolls back, only its own writes are undone and the
// enclosing scope can still commit.
class TDbTransaction {
public:
  enum TScope { Whole, Contained };
  explicit TDbTransaction(TDBConnect *connect, TScope scope = Whole);
  ~TDbTransaction();
  TDbTransaction(const TDbTransaction &) = delete;
  TDbTransaction &operator=(const TDbTransaction &) = delete;

  bool Begun() const { return m_begun; }
  bool Commit();
  void Rollback();
  // Runs action after the outermost commit (at once when no transaction is open).
  static void AfterCommit(TDBConnect *connect, std::function<void()> action);

private:
  TDBConnect *m_connect;
  int m_level = -1;
  bool m_begun = false;
  bool m_done = false;
  bool m_contained = false;
  bool m_held = false;       // the outermost scope of a held write
  bool m_savepoint = false;  // a nested scope with a savepoint of its own
};

// One work of many records in one transaction of connect (the entries of a plan's
// catch-up): while it lives, the nested Whole scopes of the records take no savepoint.
// A savepoint copies every page its scope changes, and the records of such work change
// the same index pages again and again; a record that fails dooms the work anyway, and
// what it wrote goes when the work rolls back. Contained scopes keep their savepoints.
class TBulkWrite : public TCountedScope {
public:
  explicit TBulkWrite(TDBConnect *connect) : TCountedScope(connect ? &connect->m_bulkWrites : nullptr) {}
};

// A read transaction: every read of the connection while it lives sees the book as it
// was when it began, and other connections cannot change the book meanwhile (their
// writes wait, then fail). Inside a write transaction it does nothing: that one holds
// the book already. A write transaction of this connection cannot begin while it lives.
class TReadTransaction {
public:
  explicit TReadTransaction(TDBConnect *connect);
  ~TReadTransaction();
  TReadTransaction(const TReadTransaction &) = delete;
  TReadTransaction &operator=(const TReadTransaction &) = delete;
  // False when the snapshot could not be taken (the reads then see the book as it is).
  bool Held() const { return m_held; }

private:
  TDBConnect *m_connect;
  bool m_begun = false;
  bool m_held = false;
};

// What a TField reads its value from: the current row of a query or a cursor.
class TFieldSource {
public:
  virtual QVariant FieldValue(int col) const = 0;
  virtual QString FieldNameAt(int col) const = 0;
  virtual void SetFieldValue(int col, const QVariant &value) = 0;

protected:
  ~TFieldSource() = default;
};

// A field of the current row of an open result.
class TField {
public:
  TField() = default;
  bool IsValid() const { return m_source != nullptr; }
  int Index() const { return m_col; }  // the field's column in its result
  QString FieldName() const;
  QVariant Value() const;
  bool IsNull() const;
  QString AsString() const;
  int AsInteger() const;       // null or empty gives 0; a text that is no number raises EConvertError
  qint64 AsLargeInt() const;
  double AsFloat() const;
  Money AsCurrency() const;    // the stored ten-thousandths
  QDateTime AsDateTime() const;
  QDate AsDate() const;
  bool AsBoolean() const;
  // Only while the query is in Edit or Insert state.
  void SetValue(const QVariant &value) const;
  void Clear() const { SetValue(QVariant()); }

private:
  friend class TBaseQuery;
  friend class TRowCursor;
  TField(const TFieldSource *source, int col) : m_source(const_cast<TFieldSource *>(source)), m_col(col) {}
  TFieldSource *m_source = nullptr;
  int m_col = -1;
};

// A forward-only reading of one result, for registers, reports and exports that walk
// a result once: one row is held at a time (the in-memory result of OpenSQL is for
// editable lists). Failures are handled as OpenSQL handles them: logged with the
// text, Failed() then true, and nothing raised. While a cursor is open its connection
// runs other statements as usual (also the same text).
//
//   TRowCursor rows(connect, "select ID, Name from TBStdAcct where AcctType=?", {kind});
//   const TField id = rows.FieldByName("ID");
//   while (rows.Next())
//     use(id.AsInteger());
//   if (rows.Failed()) ...
class TRowCursor final : private TFieldSource {
public:
  TRowCursor(TDBConnect *connect, const QString &sql, const QVariantList &params = {});
  ~TRowCursor();
  TRowCursor(const TRowCursor &) = delete;
  TRowCursor &operator=(const TRowCursor &) = delete;

  // Steps to the next row (the first on the first call); false at the end of the
  // result and on a failure.
  bool Next();
  bool Failed() const { return m_failed; }
  // Frees the statement before the end of the result.
  void Close();

  // The fields of the current row; as in TBaseQuery, a name the result lacks raises
  // EDatabaseError. The column list is read again after the first step.
  TField FieldByName(const QString &name) const;
  TField FindField(const QString &name) const;  // invalid when missing
  TField Field(int index) const;
  int FieldCount() const { return int(m_columns.size()); }
  QStringList FieldNames() const { return m_columns; }
  // The current row's value of a column (TField::Index) read without making a value,
  // for readings of many rows: true with the value when the column holds an integer
  // (IntegerAt) or text (Utf8At, valid until the next step); false for anything else
  // (null, another kind, no row), which the caller reads through its field.
  bool IntegerAt(int col, qint64 &value) const;
  bool Utf8At(int col, QByteArrayView &text) const;
  // The same, falling back on the field: a column's integer (0 when it is null, which
  // null, when given, tells), its amount in ten-thousandths, and its text as UTF-8 (the
  // field's text kept in held when it is not a text in place).
  qint64 IntegerOf(int col, bool *null = nullptr) const;
  Money AmountOf(int col) const;
  QByteArrayView Utf8Of(int col, QByteArray &held) const;
  // Rows changed by the statement, once it ran to its end.
  int RowsAffected() const { return m_rowsAffected; }

private:
  friend class TBaseQuery;
  QVariant FieldValue(int col) const override;
  QString FieldNameAt(int col) const override { return m_columns.value(col); }
  void SetFieldValue(int col, const QVariant &value) override;
  // The current row's value of a column, fetched from the statement once; nullptr
  // without a row or such a column.
  sqlite3_value *ValueAt(int col) const;
  void ReadColumns();
  void Fail(const QString &message);
  // Before the first step of a statement that writes: outside a transaction it is a
  // write of its own (through the write gate; a held write while writes are held).
  bool BeginOwnWrite();
  int ColumnIndex(const QString &name) const;

  TDBConnect *m_connect;
  QString m_sql;
  sqlite3_stmt *m_st = nullptr;
  bool m_stepped = false;
  bool m_onRow = false;
  bool m_failed = false;
  int m_rowsAffected = 0;
  QVariantList m_params;
  // A write outside a transaction while writes are held: one held write of its own.
  std::unique_ptr<TDbTransaction> m_heldWrite;
  QStringList m_columns;
  QStringList m_originTable;   // per column: "schema.table" the value came from
  QStringList m_originColumn;  // per column: its column in that table
};

enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };

class TBaseQuery : public TsdObject, private TFieldSource {
public:
  enum class State { Inactive, Browse, Edit, Insert };

  explicit TBaseQuery(TDBConnect *connect = nullptr);
  ~TBaseQuery() override;

  void SetConnection(TDBConnect *connect);
  TDBConnect *Connection() const { return m_connect; }

  bool OpenSQL(const QString &sql, const QVariantList &params = {});
  bool ExecSQL(const QString &sql, const QVariantList &params = {});
  QString GetValue(const QString &sql, const QString &field, const QVariantList &params = {});
  bool HasRows(const QString &sql, const QVariantList &params = {});
  // A forward-only reading on the query's connection (TDBConnect::ForEachRow); the
  // query's own result is left as it is.
  bool ForEachRow(const QString &sql, const QVariantList &params, const std::function<void(const TRowCursor &)> &row);
  int RowsAffected() const { return m_rowsAffected; }
  qint64 LastInsertId() const;

  // Raises EDatabaseError for a name the open result lacks; an invalid field while
  // the query is closed.
  TField FieldByName(const QString &name) const;
  TField FindField(const QString &name) const;  // invalid when missing
  TField Field(int index) const;
  int FieldCount() const { return int(m_columns.size()); }
  QStringList FieldNames() const { return m_columns; }

  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  int RecordCount() const;  // -1 while closed
  bool Active() const { return m_state != State::Inactive; }
  State GetState() const { return m_state; }
  void Close();

  void Edit();
  void Append();
  bool Post();
  void Cancel();
  bool Locate(const QString &fields, const QVariantList &values, int options = 0);
  void DisableControls() {}
  void EnableControls() {}
  int GetRecNo() const;        // 1-based; 0 when empty or closed
  void SetRecNo(int n);

  QString GetFilter() const { return m_filter; }
  void SetFilter(const QString &text);
  void SetFiltered(bool on);
  bool Filtered() const { return m_filtered; }
  void SetSort(const QString &text);  // "Field [ASC|DESC], ..."

  bool AlterColumn(const QString &table, const QString &column, const QString &type);
  bool AddColumn(const QString &table, const QString &column, const QString &type);

  // Raw access for grids and the filter: the value of column col of view row row.
  QVariant ValueAt(int row, int col) const;

private:
  QVariant FieldValue(int col) const override;
  QString FieldNameAt(int col) const override { return m_columns.value(col); }
  void SetFieldValue(int col, const QVariant &value) override { SetCurrentValue(col, value); }
  bool Run(const QString &sql, const QVariantList &params, bool keepRows);
  void Fail(const QString &sql, const QString &message);
  void RebuildView();
  int CurrentRow() const;  // index of a row of m_cells, or -1
  int ColumnIndex(const QString &name) const;
  void SetCurrentValue(int col, const QVariant &value);

  TDBConnect *m_connect = nullptr;
  State m_state = State::Inactive;
  QStringList m_columns;
  QHash<QString, int> m_columnIndex;       // lower-cased name -> column
  QStringList m_originTable;               // per column: table the value came from
  QStringList m_originColumn;              // per column: its column in that table
  // The rows' values one after another, m_columns.size() of them a row: one allocation
  // for a whole result instead of one a row.
  QVector<QVariant> m_cells;
  int m_rowCount = 0;
  QVariant &Cell(int row, int col) { return m_cells[qsizetype(row) * m_columns.size() + col]; }
  const QVariant &Cell(int row, int col) const { return m_cells[qsizetype(row) * m_columns.size() + col]; }
  QVector<QVariant> RowValues(int row) const
  {
    return m_cells.mid(qsizetype(row) * m_columns.size(), m_columns.size());
  }
  QVector<int> m_view;                     // rows shown, after filter and sort
  int m_pos = 0;
  bool m_eof = true;
  bool m_bof = true;
  QString m_filter;
  bool m_filtered = false;
  QString m_sort;
  int m_rowsAffected = 0;
  // Editing
  QVector<QVariant> m_editOriginal;
  QVector<bool> m_editChanged;
  int m_editRow = -1;
};

#pragma once
// Data access to a book: one connection (TDBConnect) and the query wrapper
// (TBaseQuery) through which every statement runs. Values always travel as bound
// parameters ("?"); a failing statement is written to the error log with its text
// (never its values) and answers false.
//
// A result is read whole when it is opened: it can be walked both ways, filtered
// and sorted on the client, and edited (Edit/Append, then Post writes the row back
// to its table by key).

#include "Money.h"
#include "sdObject.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class TBaseQuery;

// SQLite has no connection string; the callers that compose one get the file path.
QString BuildConnectionString(const QString &path, bool secured = true);

// Binds a value to a statement: null, bool (0/1), integers, double, Money
// (ten-thousandths), QDate ("yyyy-MM-dd"), QDateTime ("yyyy-MM-dd HH:mm:ss", also at
// midnight), QString, QByteArray (blob). A date outside 0001-01-01 to 9999-12-31
// raises EConvertError here and fails a statement it is bound to.
QVariant SqlValueOf(const QVariant &v);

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
  // Rewrites the book compactly: VACUUM INTO a new file in the book's folder, then an
  // atomic rename over the book. The book is never removed before its copy is complete.
  bool CompactBook(qint64 version = 0);
  // A consistent copy of the open (or closed) book into target through VACUUM INTO a
  // temporary file beside target and an atomic rename. Never replaces target with a
  // partial file.
  bool CopyBookTo(const QString &target, QString *error = nullptr);

  // Runs trusted text of several statements (the program's own scripts).
  bool ExecScript(const QString &sql, QString *error = nullptr);
  bool Attach(const QString &file, const QString &schema, QString *error = nullptr);
  bool Detach(const QString &schema);

  // How long a write waits for another process that holds the book (then it fails).
  void SetBusyTimeout(int ms);
  sqlite3 *Handle() const { return m_db; }
  QString LastError() const;
  qint64 LastInsertId() const;

  // Transaction bookkeeping for TDbTransaction.
  int TransactionDepth() const { return int(m_levels.size()); }
  void MarkFailed();  // a statement failed inside the current transaction
  void RunAfterCommit(std::function<void()> action);

  // Prepared statement of sql from the cache (reset and unbound), or nullptr with
  // the error text.
  sqlite3_stmt *Prepare(const QString &sql, QString *error);
  void ClearStatementCache();

private:
  friend class TDbTransaction;
  struct Level {
    bool failed = false;
    int actionsMark = 0;
  };
  bool ExecSimple(const char *sql);
  void Configure();

  sqlite3 *m_db = nullptr;
  QString m_path;
  int m_busyTimeoutMs = 5000;
  QHash<QString, sqlite3_stmt *> m_cache;
  QVector<Level> m_levels;
  QList<std::function<void()>> m_afterCommit;
};

// One database transaction; nested scopes become savepoints. All of the work is
// written or none of it: a scope that is not committed rolls back when it ends, and
// a statement that fails inside it dooms it (Commit then rolls back and answers
// false). Actions queued with AfterCommit run once the outermost scope commits.
class TDbTransaction {
public:
  explicit TDbTransaction(TDBConnect *connect);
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
};

// A field of the current row of an open result.
class TField {
public:
  TField() = default;
  bool IsValid() const { return m_query != nullptr; }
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
  TField(const TBaseQuery *q, int col) : m_query(const_cast<TBaseQuery *>(q)), m_col(col) {}
  TBaseQuery *m_query = nullptr;
  int m_col = -1;
};

enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };

class TBaseQuery : public TsdObject {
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
  friend class TField;
  bool Run(const QString &sql, const QVariantList &params, bool keepRows);
  void Fail(const QString &sql, const QString &message);
  void RebuildView();
  int CurrentRow() const;  // index into m_rows, or -1
  int ColumnIndex(const QString &name) const;
  void SetCurrentValue(int col, const QVariant &value);

  TDBConnect *m_connect = nullptr;
  State m_state = State::Inactive;
  QStringList m_columns;
  QHash<QString, int> m_columnIndex;       // lower-cased name -> column
  QStringList m_originTable;               // per column: table the value came from
  QStringList m_originColumn;              // per column: its column in that table
  QVector<QVector<QVariant>> m_rows;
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

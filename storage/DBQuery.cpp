// Runs SQL text and gives access to its results in two forms: a cursor that steps a live statement
// forward, and a query that drives such a cursor to its end and keeps all cells in one flat array.
// A field holds only its source and a column number, so what it reads follows the row its source
// stands on. In the query, a view of row numbers lies between position and cells; filtering and
// sorting rebuild the view and leave the cells alone. Edits go from Edit or Append through
// SetCurrentValue to Post, which writes SQL, or to Cancel. Failed statements show as false or
// Failed(), while unreadable values and unknown column names throw.
#define SQLITE_ENABLE_COLUMN_METADATA 1
#include "DBAccess.h"
#include "DBAccessSupport.h"

#include "QueryFilter.h"
#include "sdUtils.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

// Fields, forward-only cursors and the queries whose results are read whole.

using namespace DbAccessSupport;

// ---- TField -------------------------------------------------------------------------

QString TField::FieldName() const
{
  return m_source ? m_source->FieldNameAt(m_col) : QString();
}

// Asks the source again on each call, so one TField gives another value once the source has moved.
// The conversions below therefore take it once into a local.
QVariant TField::Value() const
{
  return m_source ? m_source->FieldValue(m_col) : QVariant();
}

// An invalid variant stands for NULL, but also for a field without a source or a source without a
// current row; the three look the same here.
bool TField::IsNull() const { return !Value().isValid(); }

QString TField::AsString() const
{
  const QVariant v = Value();
  if (!v.isValid()) return QString();
  // Fifteen significant digits hide binary noise: the sum 0.1 + 0.2 reads as "0.3", not
  // "0.30000000000000004".
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
  return v.toString();
}

qint64 TField::AsLargeInt() const
{
  const QVariant v = Value();
  if (!v.isValid()) return 0;
  switch (v.typeId()) {
  case QMetaType::LongLong: return v.toLongLong();
  // A real is rounded, not cut: 2.5 gives 3. Text gets no such treatment, so "2.5" throws below.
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

// Integers and reals are taken as Money's raw units, while text is parsed as a written amount, so
// the number 12 and the text "12" take different paths.
Money TField::AsCurrency() const
{
  const QVariant v = Value();
  if (!v.isValid()) return Money();
  switch (v.typeId()) {
  case QMetaType::LongLong: return Money::FromRaw(v.toLongLong());
  case QMetaType::Double: {
    // A real beyond Money's range (no integer column value is) cannot be rounded into it.
    const double d = v.toDouble();
    // The negated comparison also catches NaN, for which every comparison is false. The bound lies
    // just under the 64-bit limit of about 9.22e18, so qRound64 cannot overflow.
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
  // The stored form, "yyyy-MM-dd" and " HH:mm:ss" or "THH:mm:ss" when a time follows, is
  // read with the ISO parsers straight into UTC: no format parser and no local time zone
  // for each value. Other texts go through the format parser.
  const QDate d = s.size() >= 10 && s[4] == u'-' && s[7] == u'-' ? QDate::fromString(s.left(10), Qt::ISODate) : QDate();
  if (d.isValid()) {
    // In "2024-03-05 14:30:00" the separator is at index 10 and the colons at 13 and 16. Anything
    // after the 19th character, such as fractions of a second, is ignored.
    if (s.size() >= 19 && (s[10] == u' ' || s[10] == u'T') && s[13] == u':' && s[16] == u':') {
      const QTime t = QTime::fromString(s.mid(11, 8), Qt::ISODate);
      if (t.isValid())
        return QDateTime(d, t, Qt::UTC);
    }
    // Reached for a bare date, and also when what follows the date is not a full valid time:
    // "2024-03-05 14:30" has 16 characters and reads as midnight.
    return QDateTime(d, QTime(0, 0), Qt::UTC);
  }
  QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!dt.isValid()) dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  if (!dt.isValid()) {
    const QDate day = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
      dt = QDateTime(day, QTime(0, 0));
  }
  if (!dt.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
  // The format parser yields local time. Changing the spec keeps the clock digits and only
  // relabels them, so both paths return the stored digits as UTC.
  dt.setTimeSpec(Qt::UTC);
  return dt;
}

QDate TField::AsDate() const { return AsDateTime().date(); }

// Any non-zero number is true, but text must be one of the listed words: the number 2 is true,
// while the text "2" throws. NULL and blank text are false.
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

// Const because the write goes to the source's row and not to this object. A row cursor refuses
// it; a query accepts it only between Edit or Append and Post or Cancel.
void TField::SetValue(const QVariant &value) const
{
  if (!m_source)
    throw EDatabaseError(QStringLiteral("no field"));
  m_source->SetFieldValue(m_col, SqlValueOf(value));
}

// ---- TRowCursor ---------------------------------------------------------------------

TRowCursor::TRowCursor(TDBConnect *connect, const QString &sql, const QVariantList &params)
  : m_connect(connect), m_sql(sql), m_params(params)
{
  // Fail() reports through the connection, so it cannot be used here; the cursor is marked failed
  // and logged directly.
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
  // Makes names and origins available before the first Next.
  ReadColumns();  // read again after the first step
}

TRowCursor::~TRowCursor()
{
  Close();
}

// May be called repeatedly. It keeps the column lists and the affected-row count, which
// TBaseQuery::Run copies after the last Next has already closed the cursor.
void TRowCursor::Close()
{
  m_onRow = false;
  if (m_st) {
    m_connect->Release(m_st);
    m_st = nullptr;
  }
  m_heldWrite.reset();  // not completed: undone
}

// The message has to be a copy made before the call, as the SQLite error text may change once
// Close has given the statement back.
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
    // The three lists run parallel, one entry per result column. A plain column gives
    // "main.book"-like text; an expression such as a+1 has no origin and gets empty strings, which
    // Post uses to refuse writing it back.
    m_originTable.append(table ? QString::fromUtf8(schema) + u'.' + QString::fromUtf8(table) : QString());
    m_originColumn.append(origin ? QString::fromUtf8(origin) : QString());
  }
}

// Returns false both at the end and on failure, so callers must look at Failed() after the loop.
// Either way the cursor is closed by then and further calls do nothing.
bool TRowCursor::Next()
{
  m_onRow = false;
  if (!m_st)
    return false;
  // A statement that writes outside a transaction is a write transaction of its own.
  if (!m_stepped && !sqlite3_stmt_readonly(m_st) && !BeginOwnWrite()) {
    Close();
    m_failed = true;
    return false;
  }
  // Runs at most once per cursor, before the first step, as m_stepped is set right after it.
  if (!m_stepped && !sqlite3_stmt_readonly(m_st) && !m_connect->m_tempWriters.contains(m_sql))
    m_connect->RecordHeld(m_sql, m_params);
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
  // Read before the commit and Close, since later statements may change the counter. A read-only
  // statement leaves SQLite's counter at the previous write's value, hence the explicit 0.
  m_rowsAffected = sqlite3_stmt_readonly(m_st) ? 0 : sqlite3_changes(m_connect->Handle());
  // The transaction is moved out of the member before it commits, so the reset in Close finds
  // nothing left to undo. A failed commit shows only in Failed().
  if (m_heldWrite && !std::exchange(m_heldWrite, nullptr)->Commit())
    m_failed = true;
  Close();
  return false;
}

// Decides whether a write may start. Inside a program transaction nothing more is needed; while
// writes are held, the statement gets its own transaction, committed only when Next reaches the
// end. Otherwise it may run if SQLite already has a transaction open or MayWrite agrees.
bool TRowCursor::BeginOwnWrite()
{
  if (m_connect->TransactionDepth() > 0)
    return true;
  if (m_connect->WritesHeld() && !m_connect->m_tempWriters.contains(m_sql)) {
    m_heldWrite = std::make_unique<TDbTransaction>(m_connect);
    return m_heldWrite->Begun();
  }
  return !sqlite3_get_autocommit(m_connect->Handle()) || m_connect->MayWrite(m_sql);
}

QVariant TRowCursor::FieldValue(int col) const
{
  // Values exist only between a Next that returned true and the following Next or Close.
  if (!m_onRow || col < 0 || col >= m_columns.size())
    return QVariant();
  return ColumnValue(m_st, col);
}

// A column's value is fetched once and read for both its kind and its content: each
// fetch is a call into SQLite that a reading of many rows pays per row.
sqlite3_value *TRowCursor::ValueAt(int col) const
{
  return m_onRow && col >= 0 && col < m_columns.size() ? sqlite3_column_value(m_st, col) : nullptr;
}

// Succeeds only for a value stored as an integer; otherwise value is left untouched and the caller
// takes the converting path through Field.
bool TRowCursor::IntegerAt(int col, qint64 &value) const
{
  sqlite3_value *v = ValueAt(col);
  if (!v || sqlite3_value_type(v) != SQLITE_INTEGER)
    return false;
  value = sqlite3_value_int64(v);
  return true;
}

// The view points into SQLite's own memory: it must be used or copied before the cursor moves or
// closes.
bool TRowCursor::Utf8At(int col, QByteArrayView &text) const
{
  sqlite3_value *v = ValueAt(col);
  if (!v || sqlite3_value_type(v) != SQLITE_TEXT)
    return false;
  // The text is fetched before its length, so that the byte count belongs to the UTF-8 form.
  const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
  text = QByteArrayView(p, sqlite3_value_bytes(v));
  return true;
}

// Integers skip the variant; other kinds are converted by AsLargeInt, so the text "42" gives 42
// and NULL gives 0 with *null set.
qint64 TRowCursor::IntegerOf(int col, bool *null) const
{
  qint64 v = 0;
  if (IntegerAt(col, v)) {
    if (null)
      *null = false;
    return v;
  }
  const TField f = Field(col);
  if (null)
    *null = f.IsNull();
  return f.AsLargeInt();
}

Money TRowCursor::AmountOf(int col) const
{
  qint64 raw = 0;
  return IntegerAt(col, raw) ? Money::FromRaw(raw) : Field(col).AsCurrency();
}

// Stored text is returned without a copy. Anything else is converted into held, such as the
// integer 7 to "7", so held must outlive the returned view.
QByteArrayView TRowCursor::Utf8Of(int col, QByteArray &held) const
{
  QByteArrayView text;
  if (Utf8At(col, text))
    return text;
  held = Field(col).AsString().toUtf8();
  return held;
}

void TRowCursor::SetFieldValue(int, const QVariant &)
{
  throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

// Ignores case, and the first of several equal names wins, as in TBaseQuery's index.
int TRowCursor::ColumnIndex(const QString &name) const
{
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

TField TRowCursor::FieldByName(const QString &name) const
{
  // After a failed statement an empty field is returned instead of a throw, so reading code sees
  // NULL; an unknown name in a working result does throw.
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

// Filter and sort are dropped too, and Run begins with this call: they have to be set after
// OpenSQL, and again after each new one. A pending edit is discarded without being written.
void TBaseQuery::Close()
{
  m_state = State::Inactive;
  m_columns.clear();
  m_columnIndex.clear();
  m_originTable.clear();
  m_originColumn.clear();
  m_cells.clear();
  m_rowCount = 0;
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

// Rows are gathered in locals and moved into the members only after the cursor ended without
// failure, so a failed statement leaves the query inactive and never half filled.
bool TBaseQuery::Run(const QString &sql, const QVariantList &params, bool keepRows)
{
  Close();
  m_rowsAffected = 0;
  TRowCursor cursor(m_connect, sql, params);
  QVector<QVariant> cells;
  int rows = 0;
  while (cursor.Next()) {
    // Rows nobody wants are still stepped over, because a statement takes full effect only when it
    // is run to its end.
    if (!keepRows)
      continue;
    const int cols = cursor.FieldCount();
    // Cells lie row after row: with 3 columns, column 1 of row 2 is element 7.
    for (int i = 0; i < cols; ++i)
      cells.append(ColumnValue(cursor.m_st, i));
    ++rows;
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
      // Keeps the first of several columns with the same name; the others can be reached by
      // number.
      if (!m_columnIndex.contains(key))
        m_columnIndex.insert(key, i);
    }
    m_cells = std::move(cells);
    m_rowCount = rows;
    m_state = State::Browse;
    RebuildView();
  }
  return true;
}

QVariant TBaseQuery::FieldValue(int col) const
{
  const int row = CurrentRow();
  return row < 0 ? QVariant() : Cell(row, col);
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

// Replaces whatever result this query held and leaves it closed. The text is empty for no row, for
// NULL and for a failed statement alike.
QString TBaseQuery::GetValue(const QString &sql, const QString &field, const QVariantList &params)
{
  QString result;
  if (OpenSQL(sql, params) && RecordCount() > 0)
    result = FieldByName(field).AsString();
  Close();
  return result;
}

// A failed statement also gives false. The whole result is read first, so a LIMIT in the SQL saves
// work.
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

// Turns the position in the view into a row of the cell array: with a view of rows 0, 2 and 5,
// position 1 is row 2. Gives -1 when there is no current row.
int TBaseQuery::CurrentRow() const
{
  if (!Active() || m_view.isEmpty() || m_pos < 0 || m_pos >= m_view.size())
    return -1;
  return m_view[m_pos];
}

// Here row is a position in the filtered and sorted view, not a row of the cell array.
QVariant TBaseQuery::ValueAt(int row, int col) const
{
  if (row < 0 || row >= m_view.size() || col < 0 || col >= m_columns.size())
    return QVariant();
  return Cell(m_view[row], col);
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

// Stepping past the last row only sets the end flag and leaves the position there. With two rows,
// the first call moves to position 1 and the second sets m_eof.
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

// A closed query gives -1, which differs from 0 for an open result without rows.
int TBaseQuery::RecordCount() const
{
  return Active() ? int(m_view.size()) : -1;
}

int TBaseQuery::GetRecNo() const
{
  return CurrentRow() < 0 ? 0 : m_pos + 1;
}

// Record numbers start at 1; one outside the view is ignored and the position stays.
void TBaseQuery::SetRecNo(int n)
{
  if (!Active() || n < 1 || n > m_view.size()) return;
  m_pos = n - 1;
  m_bof = m_eof = false;
}

// Filters first, then sorts what is left, and ends on the first row, so a change of filter or sort
// loses the current position.
void TBaseQuery::RebuildView()
{
  m_view.clear();
  std::unique_ptr<TRowFilter> filter;
  if (m_filtered && !m_filter.trimmed().isEmpty()) {
    QString error;
    // A filter that cannot be parsed is logged and then ignored: all rows are shown.
    filter = TRowFilter::Parse(m_filter, m_columns, &error);
    if (!filter)
      LogDbError(error, m_filter);
  }
  for (int r = 0; r < m_rowCount; ++r) {
    if (filter && !filter->Matches([&](int col) { return Cell(r, col); }))
      continue;
    m_view.append(r);
  }
  if (!m_sort.trimmed().isEmpty()) {
    QString error;
    const QVector<TSortKey> keys = ParseSort(m_sort, m_columns, &error);
    if (keys.isEmpty()) {
      LogDbError(error, m_sort);
    } else {
      // The stable sort keeps the statement's own order among equal rows. Descending keys flip the
      // test to c > 0, so equal rows still compare as false, which std::stable_sort requires.
      std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (const TSortKey &k : keys) {
          const int c = CompareSqlValues(Cell(a, k.col), Cell(b, k.col));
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

// Searches from the top of the view whatever the current position, and moves only on a match.
// Field names are separated by semicolons and pair up with the values; a differing count gives
// false, an unknown name throws.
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
      const QVariant have = Cell(m_view[i], cols[k]);
      const QVariant want = SqlValueOf(values[k]);
      // A text is compared with the cell's text form, so with PartialKey "1" finds the number 12.
      // NULL cells and other wanted kinds go through CompareSqlValues.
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
  // The original row serves twice: Cancel restores it, and Post uses its values to find the row in
  // the table.
  m_editOriginal = RowValues(m_editRow);
  m_editChanged = QVector<bool>(m_columns.size(), false);
  m_state = State::Edit;
}

void TBaseQuery::Append()
{
  if (m_state != State::Browse) return;
  // Adds one row of invalid cells at the end: with 3 columns and 4 rows the array grows from 12 to
  // 15 cells and the new row is number 4. It joins the end of the view, whatever the filter or
  // sort.
  m_cells.resize(m_cells.size() + m_columns.size());
  m_editRow = m_rowCount++;
  m_view.append(m_editRow);
  m_pos = int(m_view.size()) - 1;
  m_bof = m_eof = false;
  m_editOriginal = RowValues(m_editRow);
  m_editChanged = QVector<bool>(m_columns.size(), false);
  m_state = State::Insert;
}

void TBaseQuery::SetCurrentValue(int col, const QVariant &value)
{
  if (m_state != State::Edit && m_state != State::Insert)
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  // Writes to the row being edited, even if the position has moved since. The column counts as
  // changed even when the value is equal.
  Cell(m_editRow, col) = value;
  m_editChanged[col] = true;
}

void TBaseQuery::Cancel()
{
  if (m_state == State::Edit) {
    std::copy(m_editOriginal.cbegin(), m_editOriginal.cend(),
              m_cells.begin() + qsizetype(m_editRow) * m_columns.size());
  } else if (m_state == State::Insert) {
    // The appended row is the last in the array, so removing its cells changes no other row's
    // number in the view.
    m_cells.remove(qsizetype(m_editRow) * m_columns.size(), m_columns.size());
    --m_rowCount;
    m_view.removeAll(m_editRow);
    m_pos = qMax(0, qMin(m_pos, int(m_view.size()) - 1));
    m_eof = m_view.isEmpty();
  } else {
    return;
  }
  m_state = State::Browse;
  m_editRow = -1;
}

// Writes the changed columns back as one INSERT or UPDATE. When it returns false during an edit,
// the edit state and values remain, so the caller can correct them and post again, or cancel.
bool TBaseQuery::Post()
{
  if (m_state != State::Edit && m_state != State::Insert) return false;
  QString table;
  QVector<int> changed;
  for (int c = 0; c < m_columns.size(); ++c) {
    if (!m_editChanged[c]) continue;
    // One statement writes one table, so all changed columns must come directly from the same one;
    // an expression, or a column of a second joined table, is refused.
    if (m_originTable[c].isEmpty() || (!table.isEmpty() && table != m_originTable[c])) {
      Fail(QStringLiteral("(post)"), QStringLiteral("the column %1 cannot be written back").arg(m_columns[c]));
      return false;
    }
    table = m_originTable[c];
    changed.append(c);
  }
  // Nothing was set, so no SQL runs; an appended row then stays in this result only.
  if (changed.isEmpty()) {
    m_state = State::Browse;
    m_editRow = -1;
    return true;
  }
  const QString schema = table.section(u'.', 0, 0);
  // Takes everything after the first dot, so a table name that has dots itself stays whole.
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
  // Every part of the key must be among the result's columns; part of a composite key could match
  // several rows.
  const bool keyKnown = !keyCols.isEmpty() && !keyInResult.contains(-1);

  QString sql;
  QVariantList params;
  if (m_state == State::Insert) {
    QStringList cols, marks;
    for (int c : changed) {
      cols.append(QuoteIdent(m_originColumn[c]));
      marks.append(QStringLiteral("?"));
      params.append(Cell(m_editRow, c));
    }
    // Only the columns that were set are named, so the table's defaults apply to the rest. The
    // three texts are filled in by one arg call, so a %1 inside a name is not replaced again.
    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(qualified, cols.join(u','), marks.join(u','));
  } else {
    QStringList sets;
    for (int c : changed) {
      sets.append(QuoteIdent(m_originColumn[c]) + QStringLiteral("=?"));
      params.append(Cell(m_editRow, c));
    }
    QStringList where;
    if (keyKnown) {
      for (int i = 0; i < keyCols.size(); ++i) {
        where.append(QuoteIdent(keyCols[i]) + QStringLiteral(" IS ?"));
        // Binds the value from before the edit, so the row is found even when the key itself was
        // changed. The comparison uses IS because = never matches NULL.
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
      // Without a known key two rows may be identical; the LIMIT keeps the change to one of them.
      // Parameters follow the text: first the new values, then the originals.
      sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=(SELECT rowid FROM %1 WHERE %3 LIMIT 1)")
                .arg(qualified, sets.join(u','), where.join(QStringLiteral(" AND ")));
    }
  }
  // A separate query is needed, as running the SQL on this one would close the very result being
  // edited.
  TBaseQuery writer(m_connect);
  if (!writer.ExecSQL(sql, params))
    return false;
  // When the single key column was left unset, the id of the new row is put into its cell, so that
  // a later Edit of the row can find it by key.
  if (m_state == State::Insert && keyCols.size() == 1 && keyInResult[0] >= 0 && !m_editChanged[keyInResult[0]])
    Cell(m_editRow, keyInResult[0]) = QVariant(qlonglong(writer.LastInsertId()));
  // The view is not rebuilt: the row keeps its place even if its new values no longer fit the
  // filter or sort.
  m_state = State::Browse;
  m_editRow = -1;
  return true;
}

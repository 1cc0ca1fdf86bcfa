/*
 * Feeds a table view from a database query and holds one row's edits until they are committed.
 * Rows arrive in one of two ways: SetQuery opens a cursor that fetchMore reads on in batches,
 * while SetKeyedRows creates unread rows that LoadRun fills through window queries when their
 * values are needed. StoredValue turns database values into the column's type, and Format and
 * EditValue turn those into what is shown and edited. Edits stay in m_editValues beside the list,
 * so CancelRow can drop them and CommitRow writes them to the row after the handler has accepted
 * them.
 */
#include "GridModel.h"

#include "DBAccess.h"

#include <QColor>
#include <QSet>
#include <algorithm>
#include <limits>

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

QDate DateOf(const QVariant &raw)
{
  if (raw.metaType().id() == QMetaType::QDate)
    return raw.toDate();
  if (raw.metaType().id() == QMetaType::QDateTime)
    return raw.toDateTime().date();
  // Ten characters are enough for the date part: "2011-07-08 12:30" gives 8 July 2011. Text that
  // is not an ISO date gives an invalid date.
  return QDate::fromString(raw.toString().left(10), Qt::ISODate);
}

int IndexOfName(const QStringList &names, const QString &name)
{
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

bool IsMoneyKind(TGridColumnKind kind)
{
  return kind == TGridColumnKind::Amount || kind == TGridColumnKind::Price;
}

// Orders stored values of one column: nulls first, then numbers, dates or texts.
bool Less(const QVariant &a, const QVariant &b)
{
  // Two nulls are less in neither direction and so count as equal, which the sort's ordering
  // needs.
  if (a.isNull() || b.isNull())
    return a.isNull() && !b.isNull();
  if (a.canConvert<Money>() && a.metaType() == QMetaType::fromType<Money>())
    return a.value<Money>() < b.value<Money>();
  return QVariant::compare(a, b) == QPartialOrdering::Less;
}
}

// Names match without regard to case. An unknown field, or one with no value at its place, gives
// an invalid variant.
QVariant TGridRowEdit::Value(const QString &field) const
{
  for (int i = 0; i < Fields.size(); ++i)
    if (Fields[i].compare(field, Qt::CaseInsensitive) == 0)
      return Values.value(i);
  return QVariant();
}

bool TGridRowEdit::SetValue(const QString &field, const QVariant &value)
{
  for (int i = 0; i < Fields.size(); ++i)
    if (Fields[i].compare(field, Qt::CaseInsensitive) == 0 && i < Values.size()) {
      Values[i] = value;
      return true;
    }
  return false;
}

TKVGridModel::TKVGridModel(QObject *parent) : QAbstractTableModel(parent) {}

TKVGridModel::~TKVGridModel() = default;

void TKVGridModel::SetColumns(const QVector<TGridColumn> &columns)
{
  beginResetModel();
  m_columns = columns;
  m_sortColumn = -1;
  m_rows.clear();
  m_window = nullptr;
  m_rowRef = nullptr;
  m_finder = nullptr;
  CloseCursor();
  endResetModel();
}

int TKVGridModel::ColumnOf(const QString &fieldName) const
{
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

bool TKVGridModel::SetQuery(TDBConnect *connect, const QString &sql, const QVariantList &params)
{
  m_connect = connect;
  m_baseSql = sql.trimmed();
  m_params = params;
  m_sortColumn = -1;
  m_memorySort = false;
  return Open(m_baseSql);
}

bool TKVGridModel::Refresh()
{
  // A sort done by the database is part of m_currentSql, so opening that text again restores it. A
  // sort in memory is lost with the rows and is repeated below from values saved before Open.
  if (m_sortColumn >= 0 && !m_memorySort)
    return Open(m_currentSql);
  const int column = m_sortColumn;
  const Qt::SortOrder order = m_sortOrder;
  const QString orderText = m_memoryOrder;
  const bool ok = Open(m_baseSql);
  if (ok && column >= 0)
    SortInMemory(orderText, column, order);
  return ok;
}

void TKVGridModel::StopReading()
{
  CloseCursor();
  m_window = nullptr;  // rows not read yet stay empty
}

void TKVGridModel::CloseCursor()
{
  m_cursor.reset();
}

// Opens the query and reads its first batch inside one model reset. Row edits, window readers and
// the previous error are dropped, so a caller that needs any of them must save it first.
bool TKVGridModel::Open(const QString &sql)
{
  beginResetModel();
  CloseCursor();
  m_rows.clear();
  m_editRow = -1;
  m_inserting = false;
  m_editModified = false;
  m_editValues.clear();
  m_editedColumns.clear();
  m_resultIndex.fill(-1, m_columns.size());
  m_keyIndex = -1;
  m_mapped = false;
  m_currentSql = sql;
  m_window = nullptr;
  m_rowRef = nullptr;
  m_finder = nullptr;
  m_committed.clear();
  m_lastError.clear();
  bool ok = m_connect != nullptr;
  if (ok) {
    m_cursor = std::make_unique<TRowCursor>(m_connect, sql, m_params);
    ok = !m_cursor->Failed() && ReadRows(FetchBatch, m_rows);
  } else {
    m_lastError = QStringLiteral("no connection");
  }
  if (!ok)
    CloseCursor();
  endResetModel();
  return ok;
}

// Reads up to count rows into the given list. Reaching the end of the result, or having no cursor,
// is success; false means that reading broke off with an error.
bool TKVGridModel::ReadRows(int count, QVector<Row> &into)
{
  if (!m_cursor)
    return true;
  for (int n = 0; n < count; ++n) {
    if (!m_cursor->Next()) {
      // The failure is asked for before CloseCursor, which destroys the cursor.
      const bool failed = m_cursor->Failed();
      if (failed)
        m_lastError = QStringLiteral("the list could not be read to its end");
      // Closing at the end of the result is what makes canFetchMore answer false.
      CloseCursor();
      return !failed;
    }
    if (!m_mapped) {
      // Column names are certain only after the first step.
      const ResultMap map = MapResult(m_cursor->FieldNames());
      m_resultIndex = map.columns;
      m_keyIndex = map.key;
      m_mapped = true;
    }
    into.append(ReadRow(*m_cursor, {m_resultIndex, m_keyIndex}));
  }
  return true;
}

// Finds the place of each grid column in the result by name, without regard to case. A calculated
// column, or one the result lacks, gets -1 and ReadRow leaves its value null; a missing key field
// gives key -1.
TKVGridModel::ResultMap TKVGridModel::MapResult(const QStringList &names) const
{
  ResultMap map;
  map.columns.resize(m_columns.size());
  for (int c = 0; c < m_columns.size(); ++c)
    map.columns[c] = m_columns[c].Calculated ? -1 : IndexOfName(names, m_columns[c].FieldName);
  map.key = IndexOfName(names, m_keyField);
  return map;
}

TKVGridModel::Row TKVGridModel::ReadRowOf(QVector<QVariant> values, QVariant key)
{
  Row row;
  row.d = new RowData;
  row.d->values = std::move(values);
  row.d->key = std::move(key);
  return row;
}

TKVGridModel::Row TKVGridModel::ReadRow(const TRowCursor &cursor, const ResultMap &map) const
{
  QVector<QVariant> values(m_columns.size());
  for (int c = 0; c < m_columns.size(); ++c)
    if (map.columns[c] >= 0)
      values[c] = StoredValue(c, cursor.Field(map.columns[c]).Value());
  return ReadRowOf(std::move(values), map.key >= 0 ? cursor.Field(map.key).Value() : QVariant());
}

// ---- keyed lists --------------------------------------------------------------------

void TKVGridModel::SetKeyedRows(TDBConnect *connect, const QString &sql, const QVariantList &params, int count,
                                const std::function<TGridRowRef(int)> &rowRef, WindowReader window,
                                std::function<int(const QVariant &)> finder)
{
  beginResetModel();
  // With no cursor canFetchMore is false, so the view does not ask for more rows: the list has its
  // full length at once, and the rows' values come through m_window.
  CloseCursor();
  m_connect = connect;
  m_baseSql = sql.trimmed();
  m_currentSql = m_baseSql;
  m_params = params;
  m_sortColumn = -1;
  m_memorySort = false;
  m_editRow = -1;
  m_inserting = false;
  m_editModified = false;
  m_editValues.clear();
  m_editedColumns.clear();
  m_lastError.clear();
  // Room for the rows the user adds: a grown list would move every row. A row not read
  // yet holds only its place in rowRef's list; its key is asked for when it is needed.
  QVector<Row> rows;
  rows.reserve(std::max(0, count) + FetchBatch);
  for (int i = 0; i < count; ++i)
    rows.emplace_back(Row{{}, i});
  m_rows = std::move(rows);
  m_rowRef = rowRef;
  m_window = std::move(window);
  m_finder = std::move(finder);
  m_committed.clear();
  endResetModel();
}

int TKVGridModel::LoadedRows() const
{
  return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return bool(row.d); }));
}

// Reads one batch around an unread row. Were the batch 100 and the rows near row 500 unread, the
// first loop would go back to 425, the second on to 524, and the third would add nothing. At the
// last row of 600 the second loop finds no room, so the third goes back from 524 to 500 to fill
// the batch.
void TKVGridModel::LoadAround(int row)
{
  if (!m_window || row < 0 || row >= m_rows.size() || m_rows[row].d)
    return;
  // The run of unread rows around row, at most one batch, mostly before it: a list is
  // shown from its end and scrolled upwards more often than not.
  const int count = int(m_rows.size());
  int first = row, last = row;
  while (first > 0 && !m_rows[first - 1].d && row - first < FetchBatch * 3 / 4)
    --first;
  while (last + 1 < count && !m_rows[last + 1].d && last - first + 1 < FetchBatch)
    ++last;
  while (first > 0 && !m_rows[first - 1].d && last - first + 1 < FetchBatch)
    --first;
  LoadRun(first, last, row);
}

// Reads the unread rows within a range, which may reach past either end of the list and is clipped
// to it. Read rows in the middle may be covered by the query again, but their values are kept.
void TKVGridModel::LoadShown(int first, int last)
{
  if (!m_window)
    return;
  first = std::max(first, 0);
  last = std::min(last, int(m_rows.size()) - 1);
  // Rows read already at either end are not read again.
  while (first <= last && m_rows[first].d)
    ++first;
  while (last >= first && m_rows[last].d)
    --last;
  if (first <= last)
    LoadRun(first, last, first);
}

// Fills the unread rows first..last from one window query. A window with From of 0 or more places
// its rows by position; otherwise each result row is matched by its key. In both cases the given
// row has data afterwards, even if the query fails or returns nothing, because ValuesOf reads it
// straight after.
void TKVGridModel::LoadRun(int first, int last, int row)
{
  const auto refOf = [this](int r) {
    // Without m_rowRef the rows have no keys yet, so the window reader gets the row's index in
    // place of one.
    return m_rowRef ? m_rowRef(m_rows[r].ref) : TGridRowRef{QVariant(), QVariant(m_rows[r].ref)};
  };
  const TGridWindow window = m_window(refOf(first), refOf(last));
  if (m_connect) {
    TRowCursor cursor(m_connect, window.Sql, window.Params);
    if (window.From >= 0) {
      // A window may place other rows than those asked for (whole days); the rows it
      // covers and the book no longer holds are shown empty, and the row itself is read
      // by a window of its own when this one left it out.
      PlaceWindow(cursor, window.From, window.To);
      // The window's limits are list indexes and are turned into current row numbers, since rows
      // may have been removed. With indexes 0, 1, 3, 4 left, a window from 1 to 2 covers just row
      // 1: PlaceFrom(1) is 1 and PlaceFrom(3) - 1 is 1.
      const int from = PlaceFrom(window.From), to = PlaceFrom(window.To + 1) - 1;
      for (int r = std::max(0, from); from >= 0 && to >= from && r <= to; ++r)
        if (!m_rows[r].d)
          m_rows[r].d = ReadRowOf(QVector<QVariant>(m_columns.size()), QVariant()).d;
      if (cursor.Failed())
        m_lastError = QStringLiteral("rows of the list could not be read");
      if (!m_rows[row].d && (from > row || to < row)) {
        const TGridWindow own = m_window(refOf(row), refOf(row));
        TRowCursor again(m_connect, own.Sql, own.Params);
        if (own.From >= 0)
          PlaceWindow(again, own.From, own.To);
      }
      // This covers the case where the row's own window brought nothing either.
      if (!m_rows[row].d)
        m_rows[row].d = ReadRowOf(QVector<QVariant>(m_columns.size()), QVariant()).d;
      return;
    } else {
      ResultMap map;
      int expected = first;  // the result comes in the list's order: the next row is looked at first
      while (!cursor.Failed() && cursor.Next()) {
        if (map.columns.isEmpty())
          map = MapResult(cursor.FieldNames());
        // Without a key column no result row can be matched, so the run is left to be filled with
        // empty rows below.
        if (map.key < 0)
          break;
        const QVariant key = cursor.Field(map.key).Value();
        int slot = -1;
        if (expected <= last && RowKey(expected) == key)
          slot = expected;
        // When the expected row does not match, the run is searched. With keys A, B, C in the list
        // and B gone from the database, C is compared with B's row first and then found one
        // further on.
        for (int r = first; r <= last && slot < 0; ++r)
          if (RowKey(r) == key)
            slot = r;
        // A key outside the run, or a row that already has its data, is passed over, so values in
        // the list are not overwritten.
        if (slot < 0 || m_rows[slot].d)
          continue;
        Row read = ReadRow(cursor, map);
        read.d->key = RowKey(slot);
        m_rows[slot].d = read.d;
        expected = slot + 1;
      }
    }
    if (cursor.Failed())
      m_lastError = QStringLiteral("rows of the list could not be read");
  }
  // A row the book no longer holds is shown empty rather than looked for again.
  for (int r = first; r <= last; ++r)
    if (!m_rows[r].d)
      m_rows[r].d = ReadRowOf(QVector<QVariant>(m_columns.size()), RowKey(r)).d;
}

// Gives the first row whose index is ref or higher, or the first row without an index, or the
// list's size. The binary search depends on the indexes rising down the list.
int TKVGridModel::PlaceFrom(int ref) const
{
  // Rows keep the order of their indexes; rows added later (no index) come last.
  return int(std::lower_bound(m_rows.cbegin(), m_rows.cend(), ref,
                              [](const Row &row, int wanted) { return row.ref >= 0 && row.ref < wanted; }) -
             m_rows.cbegin());
}

// Gives -1 when the row with that index was removed, where PlaceFrom would give its successor.
int TKVGridModel::PlaceOfRef(int ref) const
{
  const int place = PlaceFrom(ref);
  return place < m_rows.size() && m_rows[place].ref == ref ? place : -1;
}

void TKVGridModel::PlaceWindow(TRowCursor &cursor, int from, int to)
{
  // The rows from..to not read yet, in the list's order (a row of the run may be gone).
  QVector<int> places;
  for (int r = PlaceFrom(from); r < m_rows.size() && m_rows[r].ref >= 0 && m_rows[r].ref <= to; ++r)
    if (!m_rows[r].d)
      places.append(r);
  // A row saved meanwhile stays where it was shown: the window's copy is passed over.
  ResultMap map;
  // Result rows and places are paired in order. A passed-over copy does not advance next, so the
  // following result row takes the place that was due.
  qsizetype next = 0;
  while (next < places.size() && !cursor.Failed() && cursor.Next()) {
    if (map.columns.isEmpty())
      map = MapResult(cursor.FieldNames());
    Row read = ReadRow(cursor, map);
    if (m_committed.contains(read.d->key.toLongLong()))
      continue;
    m_rows[places[next++]].d = read.d;
  }
}

// Reads a long unread run that starts at row and gives its last row. The answer -1 means there was
// nothing to read: the row is read already, lies outside the list, or the list has no window
// reader.
int TKVGridModel::ReadAhead(int row)
{
  if (!m_window || row < 0 || row >= m_rows.size() || m_rows[row].d)
    return -1;
  // A long run: each window is one statement, and a few long ones read the rows at
  // nearly the speed of one plain reading.
  constexpr int longRun = FetchBatch * 16;
  const int count = int(m_rows.size());
  int last = row;
  while (last + 1 < count && !m_rows[last + 1].d && last - row + 1 < longRun)
    ++last;
  LoadRun(row, last, row);
  return last;
}

void TKVGridModel::LoadAll()
{
  // Rows filled by an earlier run make ReadAhead return at once, so walking through every row does
  // not repeat a query.
  for (int row = 0; row < m_rows.size(); ++row)
    TKVGridModel::ReadAhead(row);
}

// Gives a database value the column's own type, so that sorting, searching and the comparison in
// setData work on like types. Null stays null.
QVariant TKVGridModel::StoredValue(int column, const QVariant &raw) const
{
  if (raw.isNull())
    return QVariant();
  switch (m_columns[column].Kind) {
  case TGridColumnKind::Amount:
  case TGridColumnKind::Price:
    // A double holds scaled units as well, so it is divided by Money::Scale before it becomes an
    // amount.
    if (raw.metaType().id() == QMetaType::Double)
      return QVariant::fromValue(Money::FromDouble(raw.toDouble() / double(Money::Scale)));
    return QVariant::fromValue(Money::FromRaw(raw.toLongLong()));
  case TGridColumnKind::Integer:
  case TGridColumnKind::Lookup:
    return raw.toLongLong();
  case TGridColumnKind::Date: {
    const QDate date = DateOf(raw);
    // Text that is not a date becomes null and is shown as an empty cell.
    return date.isValid() ? QVariant(date) : QVariant();
  }
  case TGridColumnKind::Text:
    break;
  }
  return raw.toString();
}

int TKVGridModel::rowCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : int(m_rows.size());
}

int TKVGridModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : int(m_columns.size());
}

// Gives the edited values for the row in edit and the list's values for other rows, reading an
// unread row first. The row must be within the list. The result is a reference into the model, so
// it must not be kept across a change of the rows.
const QVector<QVariant> &TKVGridModel::ValuesOf(int row) const
{
  if (row == m_editRow)
    return m_editValues;
  if (!m_rows[row].d)
    const_cast<TKVGridModel *>(this)->LoadAround(row);  // reading shown rows is not a change of the list
  return m_rows[row].values();
}

QString TKVGridModel::Format(int column, const QVariant &stored) const
{
  if (stored.isNull())
    return QString();
  const TGridColumn &col = m_columns[column];
  switch (col.Kind) {
  case TGridColumnKind::Amount:
    // Amounts show two decimals unless the column has its own text function; prices show four and
    // do not ask that function.
    return col.DisplayText ? col.DisplayText(stored) : stored.value<Money>().Format(2, col.Thousands);
  case TGridColumnKind::Price:
    return stored.value<Money>().Format(4, col.Thousands);
  case TGridColumnKind::Date:
    return stored.toDate().toString(DateFormat);
  case TGridColumnKind::Lookup:
    return col.DisplayText ? col.DisplayText(stored) : stored.toString();
  case TGridColumnKind::Integer:
  case TGridColumnKind::Text:
    break;
  }
  return col.DisplayText ? col.DisplayText(stored) : stored.toString();
}

QString TKVGridModel::DisplayTextOf(int row, int column) const
{
  if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
    return QString();
  return Format(column, ValuesOf(row).value(column));
}

// Unlike DisplayTextOf, this does not read a missing row, and for a row in edit it gives the
// values last saved rather than those being typed.
QVariant TKVGridModel::StoredAt(int row, int column) const
{
  if (!RowRead(row) || column < 0 || column >= m_columns.size())
    return QVariant();
  return m_rows[row].values().value(column);
}

QVariant TKVGridModel::EditValue(int column, const QVariant &stored) const
{
  // An empty amount goes to the editor and to the commit handler as zero, so neither has to deal
  // with a null amount.
  if (IsMoneyKind(m_columns[column].Kind))
    return stored.isNull() ? QVariant::fromValue(Money()) : stored;
  return stored;
}

// Turns an editor's value back into a stored one. A null input and a refused input both give an
// invalid variant, so the caller tells them apart by looking at the input, as setData does: null
// clears the cell, while text that does not parse is rejected.
QVariant TKVGridModel::StoredFromEdit(int column, const QVariant &edit) const
{
  if (edit.isNull())
    return QVariant();
  switch (m_columns[column].Kind) {
  case TGridColumnKind::Amount:
  case TGridColumnKind::Price: {
    if (edit.metaType() == QMetaType::fromType<Money>())
      return edit;
    Money m;
    if (!Money::TryParse(edit.toString().trimmed(), m))
      return QVariant(QMetaType(QMetaType::UnknownType));  // refused
    return QVariant::fromValue(m);
  }
  case TGridColumnKind::Date: {
    const QDate date = DateOf(edit);
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::UnknownType));
  }
  case TGridColumnKind::Integer:
  case TGridColumnKind::Lookup: {
    bool ok = false;
    const qlonglong v = edit.toLongLong(&ok);
    return ok ? QVariant(v) : QVariant(QMetaType(QMetaType::UnknownType));
  }
  case TGridColumnKind::Text:
    break;
  }
  return edit.toString();
}

QVariant TKVGridModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
    return QVariant();
  const int column = index.column();
  const QVariant stored = ValuesOf(index.row()).value(column);
  switch (role) {
  case Qt::DisplayRole:
    return Format(column, stored);
  case Qt::EditRole:
    return EditValue(column, stored);
  case Qt::TextAlignmentRole: {
    const TGridColumnKind kind = m_columns[column].Kind;
    const bool right = IsMoneyKind(kind) || kind == TGridColumnKind::Integer || m_columns[column].RightAlign;
    return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
  }
  default:
    return QVariant();
  }
}

QVariant TKVGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
    return m_columns[section].Caption;
  if (orientation == Qt::Vertical && role == Qt::DisplayRole)
    return section + 1;
  return QVariant();
}

Qt::ItemFlags TKVGridModel::flags(const QModelIndex &index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (m_editable && !m_columns[index.column()].ReadOnly && !m_columns[index.column()].Calculated)
    f |= Qt::ItemIsEditable;
  return f;
}

// A cursor exists just while its result has not been read to the end, so its presence answers the
// question.
bool TKVGridModel::canFetchMore(const QModelIndex &parent) const
{
  return !parent.isValid() && m_cursor != nullptr;
}

void TKVGridModel::fetchMore(const QModelIndex &parent)
{
  if (!parent.isValid())
    AppendRead(FetchBatch);
}

void TKVGridModel::AppendRead(int count)
{
  if (!m_cursor)
    return;
  // The rows are read into a separate list first, because beginInsertRows must be told the exact
  // number, which is unknown until the cursor has been stepped.
  QVector<Row> more;
  ReadRows(count, more);
  if (more.isEmpty())
    return;
  const int first = int(m_rows.size());
  beginInsertRows(QModelIndex(), first, first + int(more.size()) - 1);
  m_rows.append(std::move(more));
  endInsertRows();
}

void TKVGridModel::FetchAll() { AppendRead(std::numeric_limits<int>::max()); }

QVariant TKVGridModel::KeyOf(int row) const
{
  if (row < 0 || row >= m_rows.size())
    return QVariant();
  // A list whose rows are known by their places alone learns a key by reading its row.
  if (!m_rows[row].d && m_window && !m_rowRef)
    const_cast<TKVGridModel *>(this)->LoadAround(row);
  return RowKey(row);
}

// Gives a key without reading the row: from the row's data if it has been read, else from
// m_rowRef. A row with neither gives null.
QVariant TKVGridModel::RowKey(int row) const
{
  const Row &r = m_rows[row];
  if (r.d)
    return r.d->key;
  return r.ref < 0 || !m_rowRef ? QVariant() : m_rowRef(r.ref).Key;
}

// Searches from the given row on, reading further rows as it goes, so a value that is absent costs
// reading the whole list. Text matches without regard to case, other types by equality. The answer
// is -1 when nothing matches.
int TKVGridModel::Locate(int column, const QVariant &value, int from)
{
  if (column < 0 || column >= m_columns.size())
    return -1;
  const QVariant wanted = StoredFromEdit(column, value);
  for (int row = std::max(0, from);; ++row) {
    // A fetch can add no rows and just close the cursor at the end, so the length is tested again
    // after it.
    while (row >= m_rows.size() && canFetchMore())
      fetchMore();
    if (row >= m_rows.size())
      return -1;
    const QVariant &v = ValuesOf(row).value(column);
    if (v == wanted || (v.metaType().id() == QMetaType::QString &&
                        v.toString().compare(wanted.toString(), Qt::CaseInsensitive) == 0))
      return row;
  }
}

int TKVGridModel::LocateKey(const QVariant &key)
{
  if (key.isNull())
    return -1;
  // In this kind of list the search covers rows that have been read. The finder names the likely
  // place, and reading around it brings the key in; without a finder, or when it gives no place, a
  // key in an unread row is not found.
  if (m_window && !m_rowRef) {
    // Rows not read have no key: the rows where the key is are read, then looked at.
    const int near = m_finder ? PlaceOfRef(m_finder(key)) : -1;
    if (near >= 0)
      LoadAround(near);
    for (int row = 0; row < m_rows.size(); ++row)
      if (m_rows[row].d && m_rows[row].d->key == key)
        return row;
    return -1;
  }
  for (int row = 0;; ++row) {
    while (row >= m_rows.size() && canFetchMore())
      fetchMore();
    if (row >= m_rows.size())
      return -1;
    if (RowKey(row) == key)
      return row;
  }
}

QString TKVGridModel::OrderText(int column, Qt::SortOrder order) const
{
  QString name = m_columns[column].FieldName;
  // A quote within a quoted SQL name is doubled: a"b becomes "a""b".
  name.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QStringLiteral("\"%1\" %2").arg(name, order == Qt::AscendingOrder ? QLatin1String("ASC") : QLatin1String("DESC"));
}

// Sorts through the database when sortType stays 1, else in memory. The handler may change both
// the order text and the type. It refuses while a row is in edit, because Open would drop the
// typed values.
bool TKVGridModel::SortByColumn(int column, Qt::SortOrder order)
{
  if (column < 0 || column >= m_columns.size() || m_columns[column].Calculated || m_editRow >= 0 || !m_connect ||
      m_baseSql.isEmpty())
    return false;
  QString orderText = OrderText(column, order);
  int sortType = 1;
  if (m_beforeSort)
    m_beforeSort(orderText, sortType);
  if (sortType != 1) {
    // The handler sorts on the client: the rows are read whole and ordered here.
    if (!Open(m_baseSql))
      return false;
    return SortInMemory(orderText, column, order);
  }
  m_memorySort = false;
  // Wrapping the base query leaves its own clauses untouched, whatever they are; an order text
  // emptied by the handler means the base order.
  const QString sql = orderText.trimmed().isEmpty()
                          ? m_baseSql
                          : QStringLiteral("select * from (%1) order by %2").arg(m_baseSql, orderText);
  if (Open(sql)) {
    m_sortColumn = orderText.trimmed().isEmpty() ? -1 : column;
    m_sortOrder = order;
    return true;
  }
  // The error is saved because the next Open clears m_lastError. The list goes back to its
  // unsorted form, so the user still has rows to look at.
  const QString error = m_lastError;
  Open(m_baseSql);
  m_sortColumn = -1;
  m_lastError = error.isEmpty() ? QStringLiteral("the sorted list could not be read") : error;
  return false;
}

bool TKVGridModel::SortInMemory(const QString &orderText, int column, Qt::SortOrder order)
{
  // The keys of the order text that name grid columns; none: the column itself.
  QList<QPair<int, bool>> keys;  // column, descending
  // The text "Date" DESC, Id gives the Date column descending and then Id ascending. An entry that
  // names no grid column, such as an expression, is dropped.
  for (QString part : orderText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    part = part.trimmed();
    bool descending = false;
    if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
      descending = true;
      part.chop(5);
    } else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
      part.chop(4);
    }
    part = part.trimmed();
    if (part.size() >= 2 && part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"')))
      part = part.mid(1, part.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    const int at = ColumnOf(part);
    if (at >= 0)
      keys.append({at, descending});
  }
  if (keys.isEmpty())
    keys.append({column, order == Qt::DescendingOrder});
  // Every row must have its values before sorting, since the comparison indexes them directly and
  // unread rows have none.
  FetchAll();
  LoadAll();
  QVector<Row> rows = m_rows;
  std::stable_sort(rows.begin(), rows.end(), [&keys](const Row &a, const Row &b) {
    for (const auto &[at, descending] : keys) {
      // Descending order swaps the two sides instead of negating the result, so equal values stay
      // equal and the next key decides. Rows equal in every key keep their earlier order through
      // the stable sort.
      const QVariant &x = descending ? b.values()[at] : a.values()[at];
      const QVariant &y = descending ? a.values()[at] : b.values()[at];
      if (Less(x, y))
        return true;
      if (Less(y, x))
        return false;
    }
    return false;
  });
  // The sort ran on a copy, so the reset has to cover just the exchange of the two lists.
  beginResetModel();
  m_rows = std::move(rows);
  m_sortColumn = column;
  m_sortOrder = order;
  m_memorySort = true;
  m_memoryOrder = orderText;
  endResetModel();
  return true;
}

// ---- entry ----------------------------------------------------------------------

TKVGridModel::RowState TKVGridModel::StateOf(int row) const
{
  // m_editRow is -1 when nothing is in edit, so a negative row is refused before the comparison.
  if (row < 0 || row != m_editRow)
    return RowState::Browse;
  return m_inserting ? RowState::Insert : RowState::Edit;
}

// Puts a typed value into the edit buffer, and the first accepted value of a row starts its edit.
// The list and the database stay as they are until CommitRow. False means that the cell is not
// editable, another row is in edit, or the value does not suit the column.
bool TKVGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
    return false;
  if (!m_rows[index.row()].d)
    ValuesOf(index.row());  // a row's flags may depend on its values
  if (!(flags(index) & Qt::ItemIsEditable))
    return false;
  const int row = index.row();
  if (m_editRow >= 0 && m_editRow != row)
    return false;  // the row in edit is committed or cancelled first
  const QVariant stored = StoredFromEdit(index.column(), value);
  if (!value.isNull() && !stored.isValid())
    return false;  // not a value of the column (an amount that does not parse)
  if (m_editRow < 0) {
    m_editValues = ValuesOf(row);  // read before the row counts as in edit
    m_editRow = row;
    m_inserting = false;
    m_editModified = false;
    m_editedColumns.clear();
  }
  // Entering the value already there does not mark the row as modified, so leaving it later does
  // not call the commit handler.
  if (m_editValues[index.column()] != stored) {
    m_editValues[index.column()] = stored;
    m_editModified = true;
    if (!m_editedColumns.contains(index.column()))
      m_editedColumns.append(index.column());
  }
  emit dataChanged(index, index);
  return true;
}

// Adds an empty row at the end and puts it in edit. A row already in edit is committed first; if
// that is refused, nothing is added and the answer is -1.
int TKVGridModel::AppendRow()
{
  if (!m_editable || (m_editRow >= 0 && !CommitRow()))
    return -1;
  // The rest of the result is read first, or later batches would be appended behind the new row.
  FetchAll();
  const int row = int(m_rows.size());
  beginInsertRows(QModelIndex(), row, row);
  const Row fresh = ReadRowOf(QVector<QVariant>(m_columns.size()), QVariant());
  m_rows.append(fresh);
  m_editRow = row;
  m_inserting = true;
  m_editModified = false;
  m_editedColumns.clear();
  m_editValues = fresh.values();
  endInsertRows();
  return row;
}

// Hands the row in edit to the commit handler and takes it into the list when the handler accepts.
// With nothing in edit, or nothing changed, it succeeds without calling the handler.
bool TKVGridModel::CommitRow()
{
  m_commitError.clear();
  if (m_editRow < 0)
    return true;
  const int row = m_editRow;
  if (m_inserting && !m_editModified) {
    CancelRow();  // an untouched new row disappears when it is left
    return true;
  }
  if (!m_editModified) {
    m_editRow = -1;
    return true;
  }
  TGridRowEdit edit;
  edit.Row = row;
  edit.IsNew = m_inserting;
  edit.Values.resize(m_columns.size());
  for (int c = 0; c < m_columns.size(); ++c) {
    edit.Fields.append(m_columns[c].FieldName);
    edit.Values[c] = EditValue(c, m_editValues[c]);
  }
  // A new row has no key yet, so this is null for it; the key is read back from edit after the
  // handler has run.
  edit.Key = RowKey(row);
  QString reason;
  bool saved = false;
  if (!m_commit) {
    reason = QStringLiteral("这一行不能保存。");
  } else {
    try {
      saved = m_commit(edit, reason);
    } catch (const std::exception &e) {
      // An exception counts as a refusal, and a reason the handler gave before throwing takes
      // precedence over the exception's text.
      saved = false;
      if (reason.isEmpty())
        reason = QString::fromUtf8(e.what());
    }
  }
  if (!saved) {
    m_commitError = reason.isEmpty() ? QStringLiteral("这一行不能保存。") : reason;
    emit RowCommitFailed(row, m_commitError);
    // The row stays in edit with the typed values, so the user can correct them or cancel.
    return false;
  }
  // What the handler set as saved (a type, a text) goes into the row with what was typed.
  for (int c = 0; c < m_columns.size() && c < edit.Values.size(); ++c)
    if (edit.Values[c] != EditValue(c, m_editValues[c]))
      m_editValues[c] = StoredFromEdit(c, edit.Values[c]);
  if (!m_rows[row].d)
    m_rows[row].d = new RowData;
  m_rows[row].values() = m_editValues;
  m_rows[row].d->key = edit.Key;
  // The key is remembered so that a later window containing this row does not place a second copy
  // in another row's slot.
  if (m_window && !edit.Key.isNull())
    m_committed.insert(edit.Key.toLongLong());
  m_editRow = -1;
  m_inserting = false;
  m_editModified = false;
  m_editValues.clear();
  m_editedColumns.clear();
  // The edit state is cleared before the signals, so a listener that asks for the row gets the
  // saved values and finds it out of edit.
  emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
  emit RowCommitted(row);
  return true;
}

// Takes a row out of the list and leaves the database alone. An edit in progress, on whichever
// row, is cancelled first. Cancelling a new row does not shift the others, because AppendRow puts
// it last.
bool TKVGridModel::RemoveLoadedRow(int row)
{
  if (m_editRow >= 0) {
    const bool newRow = m_inserting && m_editRow == row;
    CancelRow();
    if (newRow)
      return true;  // a new row goes with its cancel
  }
  if (row < 0 || row >= m_rows.size())
    return false;
  beginRemoveRows(QModelIndex(), row, row);
  m_rows.removeAt(row);
  endRemoveRows();
  return true;
}

// Typed values were never written to the list, so dropping the buffer brings the old ones back. An
// existing row is announced as changed, and a new row is removed.
void TKVGridModel::CancelRow()
{
  if (m_editRow < 0)
    return;
  const int row = m_editRow;
  const bool inserting = m_inserting;
  // The state is cleared before the signals below, so a view that reads the row in response no
  // longer sees it as being in edit.
  m_editRow = -1;
  m_inserting = false;
  m_editModified = false;
  m_editValues.clear();
  m_editedColumns.clear();
  if (inserting) {
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
  } else {
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
  }
}

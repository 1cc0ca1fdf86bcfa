#pragma once
// The item model behind the program's list and register grids. It shows the result
// of one query of the open book and reads it forward as rows are shown: the first
// screen of a long register appears at once, and the rest is read while the user
// scrolls (canFetchMore/fetchMore). A header click sorts by wrapping the query in an
// outer SELECT with an ORDER BY on one of the grid's own columns, so the database
// returns the rows in that order.
//
// For entry grids the model also keeps one row in edit: typed values are held in
// the row's edit buffer until the row is committed through the commit handler the
// window gives. A row whose commit fails stays in edit with everything typed, and
// the handler's reason is handed back to the caller. A commit that wrote to the
// listed tables is followed by Refresh (or a new SetQuery) before the list is read on:
// SQLite does not say which rows a reading still open sees of a change made meanwhile.
//
// A window that knows the keys of its rows beforehand (a register knows them from its
// running balance) gives them with SetKeyedRows: every row is there from the start, and
// the values of the rows shown are read a window at a time through a statement the
// window gives for the first and the last row to read. A register of 100,000 rows then
// opens on its last row without reading the rows before it, and any row the user
// scrolls to costs one small reading.

#include "Money.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QSet>
#include <QSharedData>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class TDBConnect;
class TRowCursor;

enum class TGridColumnKind {
  Text,
  Integer,
  Amount,    // stored as ten-thousandths, shown with two decimals, right-aligned
  Price,     // stored as ten-thousandths, shown with four decimals, right-aligned
  Date,      // stored "yyyy-MM-dd[ HH:mm:ss]", shown "yyyy-MM-dd"
  Lookup     // an integer key picked from a key drop-down list
};

struct TGridColumn {
  QString FieldName;    // a column of the query's result
  QString Caption;
  TGridColumnKind Kind = TGridColumnKind::Text;
  int Width = 80;       // on screen, in pixels
  bool Visible = true;
  // -1: never listed in the column chooser; 100: listed, always shown.
  int Tag = 0;
  bool ReadOnly = false;
  bool Calculated = false;  // not a column of the query: never sorted
  bool Thousands = false;   // amounts with thousands separators
  bool Button = false;      // a text column whose cell also opens a list of texts
  bool RightAlign = false;  // a text column that shows a number (a price)
  // The shown text of a Lookup key (a dictionary's name), of a text or an integer
  // column (a stored value written otherwise); the value itself when unset.
  std::function<QString(const QVariant &)> DisplayText;
};

inline TGridColumn MakeColumn(const QString &field, const QString &caption, TGridColumnKind kind, int width)
{
  TGridColumn column;
  column.FieldName = field;
  column.Caption = caption;
  column.Kind = kind;
  column.Width = width;
  return column;
}

// A row known before it is read: its key and what the window statement needs to find it.
struct TGridRowRef {
  QVariant Key;
  QVariant Seek;
};

// A statement with bound values whose result holds some rows of the list (rows it holds
// beyond those asked for are passed over).
struct TGridWindow {
  QString Sql;
  QVariantList Params;
  // Set (>= 0) by a window whose result is exactly the rows from the row From to the row
  // To of the list (the rowRef indexes, taking in the rows asked for), in the list's
  // order: its rows go to those places in turn, without their keys being known before.
  // A row committed in the grid since its rows were set (it stays where it was shown) is
  // passed over (keys are integers).
  int From = -1, To = -1;
};

// The values of the row being committed, one per grid column, and whether it is new.
struct TGridRowEdit {
  int Row = -1;
  bool IsNew = false;
  QVector<QVariant> Values;   // in the model's column order, as EditRole gives them
  QVariant Key;               // the key of the row; a handler sets it for a new row
  QVariant Value(const QString &field) const;
  // Sets a field as saved (the row shows it once the commit is done); false when the
  // grid has no such field.
  bool SetValue(const QString &field, const QVariant &value);
  QVector<QString> Fields;
};

class TKVGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum class RowState { Browse, Edit, Insert };
  // Rows read at a time while the grid is scrolled.
  static constexpr int FetchBatch = 256;

  explicit TKVGridModel(QObject *parent = nullptr);
  ~TKVGridModel() override;

  void SetColumns(const QVector<TGridColumn> &columns);
  const QVector<TGridColumn> &Columns() const { return m_columns; }
  TGridColumn &Column(int index) { return m_columns[index]; }
  int ColumnOf(const QString &fieldName) const;  // -1 when the grid lacks it

  // The result column that identifies a row ("ID" by default).
  void SetKeyField(const QString &field) { m_keyField = field; }
  QString KeyField() const { return m_keyField; }

  // Sets the query (a fixed statement with bound values) and opens it unsorted. The
  // text becomes the base of later header sorts, so a window that replaces its query
  // after a sort has its next sort wrap the new text.
  bool SetQuery(TDBConnect *connect, const QString &sql, const QVariantList &params = {});
  // count rows known by their keys (rowRef(i) of each, in the list's order); their
  // values are read when they are shown, through the statement that window gives for a
  // run of rows (first and last in the list's order). sql with its values is the whole
  // list, in the same order: the base of header sorts and of Refresh. The model keeps
  // rowRef and asks it for the key of a row not read yet (the rows of a long list are
  // not copied): what it answers for an index must not change while the rows stay.
  // A list whose window statements place their rows (From and To) may give no rowRef:
  // first and last then carry the rows' indexes as their Seek and no key, and a row not
  // read yet has no key; finder, when given, answers the index of a row near which a key
  // is (-1 when it is not in the list), for LocateKey.
  using WindowReader = std::function<TGridWindow(const TGridRowRef &first, const TGridRowRef &last)>;
  void SetKeyedRows(TDBConnect *connect, const QString &sql, const QVariantList &params, int count,
                    const std::function<TGridRowRef(int)> &rowRef, WindowReader window,
                    std::function<int(const QVariant &key)> finder = {});
  bool Keyed() const { return bool(m_window); }
  // Rows whose values have been read (all rows of a list read forward).
  int LoadedRows() const;
  // Keyed lists: reads the rows from first to last not read yet in one reading (the rows
  // a view is about to show), rather than a batch around the first one asked for.
  void LoadShown(int first, int last);
  bool RowRead(int row) const { return row >= 0 && row < m_rows.size() && m_rows[row].d; }
  // Reads the query again with the current sort (after a save).
  bool Refresh();
  // Stops reading: the rows read so far stay, the statement is freed (rows of a keyed
  // list not read yet stay empty). A window calls it (or lets the model go) before its
  // book closes.
  void StopReading();
  QString BaseSql() const { return m_baseSql; }
  QString CurrentSql() const { return m_currentSql; }
  QString LastError() const { return m_lastError; }

  // Sorting. The order text is "<field> ASC" or "<field> DESC" of a grid column; the
  // hook may change it or answer a sort type other than 1, which sorts the rows in
  // memory instead of querying again. A sorted query that fails is replaced by the
  // base query and the sort is cleared (answers false).
  using BeforeUserSort = std::function<void(QString &order, int &sortType)>;
  void SetBeforeUserSort(BeforeUserSort hook) { m_beforeSort = std::move(hook); }
  bool SortByColumn(int column, Qt::SortOrder order);
  int SortColumn() const { return m_sortColumn; }
  Qt::SortOrder SortOrder() const { return m_sortOrder; }
  void sort(int column, Qt::SortOrder order) override { SortByColumn(column, order); }

  // Reading
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
  void fetchMore(const QModelIndex &parent = QModelIndex()) override;
  // Reads the rest of the result (printing, appending a row, Ctrl+End) and adds it in
  // one insertion; a keyed list has every row already and reads their values when they
  // are shown.
  void FetchAll();
  // Whether every row of the result has been read.
  bool AllFetched() const { return !m_cursor; }
  // For what goes through the rows in their order (an export): reads the values of the
  // rows of a keyed list from row on that are not read yet, a long run of them through
  // one window. The last row of the run, -1 when nothing was read (row read already).
  virtual int ReadAhead(int row);
  QVariant KeyOf(int row) const;
  // The first row from `from` on whose column holds value (reading on as needed);
  // -1 when none does.
  int Locate(int column, const QVariant &value, int from = 0);
  int LocateKey(const QVariant &key);
  QString DisplayTextOf(int row, int column) const;
  // The stored value of a column of a row as it was read or last committed (not what the
  // row in edit holds now); null for a row not read.
  QVariant StoredAt(int row, int column) const;

  // Entry
  void SetEditable(bool on) { m_editable = on; }
  bool Editable() const { return m_editable; }
  // Commits a row: true when saved. On false the reason is set and the row stays as typed.
  using CommitHandler = std::function<bool(TGridRowEdit &edit, QString &reason)>;
  void SetCommitHandler(CommitHandler handler) { m_commit = std::move(handler); }
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  RowState StateOf(int row) const;
  int EditRow() const { return m_editRow; }
  bool Modified() const { return m_editRow >= 0 && m_editModified; }
  // Whether the user changed the column of the row in edit.
  bool ColumnEdited(int column) const { return m_editRow >= 0 && m_editedColumns.contains(column); }
  // Appends a new row after the last one (reading the rest of the result first) and
  // puts it in edit; -1 when another row is in edit and does not commit.
  int AppendRow();
  bool CommitRow();
  void CancelRow();
  QString CommitError() const { return m_commitError; }
  // Takes a row out of the loaded rows (after its record was deleted from the book);
  // the book is not touched. A row in edit is cancelled first. False out of range.
  bool RemoveLoadedRow(int row);

signals:
  void RowCommitFailed(int row, const QString &reason);
  void RowCommitted(int row);

private:
  // What a row read holds; a row of a keyed list not read yet has none, so that a long
  // list costs a pointer and an index a row until it is shown.
  struct RowData : QSharedData {
    QVector<QVariant> values;   // per grid column, stored form
    QVariant key;
  };
  struct Row {
    QExplicitlySharedDataPointer<RowData> d;  // null: not read yet
    int ref = -1;               // keyed lists: the row's index for m_rowRef
    QVector<QVariant> &values() { return d->values; }
    const QVector<QVariant> &values() const { return d->values; }
  };
  static Row ReadRowOf(QVector<QVariant> values, QVariant key);
  // The place of the row whose index for m_rowRef is ref (-1 when none has it), and the
  // first place whose row's index is ref or later (rows added later count as last).
  int PlaceOfRef(int ref) const;
  int PlaceFrom(int ref) const;
  // Keyed lists: places a window's result (From..To) in the unread rows of that run.
  void PlaceWindow(TRowCursor &cursor, int from, int to);
  // The key of a row, read or not.
  QVariant RowKey(int row) const;
  // Where the grid's columns and the key are in a result.
  struct ResultMap {
    QVector<int> columns;
    int key = -1;
  };
  bool Open(const QString &sql);
  void CloseCursor();
  bool ReadRows(int count, QVector<Row> &into);  // false when the cursor failed
  // Reads up to count rows more and adds them to the list in one insertion.
  void AppendRead(int count);
  ResultMap MapResult(const QStringList &names) const;
  Row ReadRow(const TRowCursor &cursor, const ResultMap &map) const;
  // Keyed lists: reads the window of unread rows around row (nothing when it is read).
  void LoadAround(int row);
  // Keyed lists: reads the rows from first to last through one window; row, among them,
  // is read by a window of its own when that one leaves it out.
  void LoadRun(int first, int last, int row);
  void LoadAll();
  QVariant StoredValue(int column, const QVariant &raw) const;
  QVariant EditValue(int column, const QVariant &stored) const;
  QVariant StoredFromEdit(int column, const QVariant &edit) const;
  QString Format(int column, const QVariant &stored) const;
  // The row's values (reading them first in a keyed list).
  const QVector<QVariant> &ValuesOf(int row) const;
  // Sorts the rows read by the order text ("<field> ASC|DESC" parts separated by ",",
  // fields of the grid's columns); the column and order mark the header.
  bool SortInMemory(const QString &orderText, int column, Qt::SortOrder order);
  QString OrderText(int column, Qt::SortOrder order) const;

  QVector<TGridColumn> m_columns;
  QString m_keyField = QStringLiteral("ID");
  TDBConnect *m_connect = nullptr;
  QString m_baseSql;
  QString m_currentSql;
  QVariantList m_params;
  std::unique_ptr<TRowCursor> m_cursor;
  QVector<int> m_resultIndex;   // per grid column: its column in the result, or -1
  int m_keyIndex = -1;
  bool m_mapped = false;        // m_resultIndex and m_keyIndex read from the result
  QVector<Row> m_rows;
  WindowReader m_window;        // set while the rows are keyed
  std::function<TGridRowRef(int)> m_rowRef;  // keyed lists: key and seek of each row
  std::function<int(const QVariant &)> m_finder;  // keyed lists: where a key is
  QSet<qlonglong> m_committed;                    // keyed lists: keys of the rows committed since they were set
  QString m_lastError;
  BeforeUserSort m_beforeSort;
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
  bool m_memorySort = false;
  QString m_memoryOrder;

  bool m_editable = false;
  CommitHandler m_commit;
  int m_editRow = -1;
  bool m_inserting = false;
  bool m_editModified = false;
  QVector<QVariant> m_editValues;
  QList<int> m_editedColumns;
  QString m_commitError;
};

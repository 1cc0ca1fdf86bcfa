/*
 * Drives the grid model and its browse and entry grids against scratch books, mostly through real
 * clicks and keys, and checks rows, keys, saved layouts and drawn pixels. A test fills a book,
 * gives the model its columns and then its query, and attaches it to a grid; clicks on the header
 * go back to the model as a new query, edits go to its commit handler. Large lists are read in
 * batches or, when the model is told its rows beforehand, in windows around what is on screen.
 * Layout names have to be set before SetGridModel, which applies the stored layout. Many checks
 * wait for the event loop, as focus and editors change there.
 */
#include "KvTest.h"
#include "Clock.h"
#include "GridView.h"
#include "KVIniFile.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Amounts are stored in ten-thousandths: 30000 is shown as 3.00. The rows are chosen for the
// sorts: names in mixed case under a nocase collation, one null amount, one day with a time, and
// no column but ID already in order.
const char *const Items = R"(
create table TBItem(ID integer primary key, Name text collate nocase, Amount integer, Day text);
insert into TBItem values (1, 'b', 30000, '2024-03-01'), (2, 'A', -15000, '2024-01-05 10:20:00'),
  (3, 'c', 250000, '2023-12-31'), (4, 'd', null, '2024-02-10');
)";
// Has no order of its own, so that a test can append a condition or an order, or find this text
// unchanged inside the query a sort makes of it.
const QString ItemsSql = QStringLiteral("select ID, Name, Amount, Day from TBItem");

QVector<TGridColumn> ItemColumns()
{
  QVector<TGridColumn> columns(4);
  columns[0] = MakeColumn(QStringLiteral("ID"), QStringLiteral("编号"), TGridColumnKind::Integer, 40);
  columns[1] = MakeColumn(QStringLiteral("Name"), QStringLiteral("名称"), TGridColumnKind::Text, 90);
  columns[2] = MakeColumn(QStringLiteral("Amount"), QStringLiteral("金额"), TGridColumnKind::Amount, 80);
  columns[3] = MakeColumn(QStringLiteral("Day"), QStringLiteral("日期"), TGridColumnKind::Date, 90);
  return columns;
}

// Goes over rowCount, which in a list read batch by batch counts the rows read so far, so for a
// large result this is the beginning of the list and not the whole.
QList<int> Keys(const TKVGridModel &model)
{
  QList<int> keys;
  for (int row = 0; row < model.rowCount(); ++row)
    keys.append(model.KeyOf(row).toInt());
  return keys;
}

// Clicks the middle of the section, since a press near its edge would start resizing it. The
// position is asked from the header, so it also holds for moved or scrolled columns.
void ClickHeader(TKVBrowseGrid &grid, int column)
{
  QHeaderView *header = grid.horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The open cell editor of the grid, once it has opened.
QWidget *OpenEditor(QAbstractItemView &grid)
{
  // An editor is recognised by the focus being on a widget inside the viewport. It may open only
  // after some events, hence up to 100 waits of 5 ms, about half a second; after that the result
  // is null, which callers have to check before they type into it.
  QWidget *editor = nullptr;
  for (int i = 0; i < 100 && !editor; ++i) {
    QWidget *focus = QApplication::focusWidget();
    if (focus && grid.viewport()->isAncestorOf(focus))
      editor = focus;
    else
      QTest::qWait(5);
  }
  return editor;
}

// Types text into a cell editor (QTest types ASCII only; other text is put in as an
// input method would).
void Type(QWidget *editor, const QString &text)
{
  // One character outside ASCII is enough to send the whole text through insert. Both ways replace
  // a selection, so a caller that selects all first overwrites the old value. The cast requires
  // the editor to be a QLineEdit.
  bool ascii = true;
  for (QChar c : text)
    ascii = ascii && c.unicode() < 0x80;
  if (ascii)
    QTest::keyClicks(editor, text);
  else
    static_cast<QLineEdit *>(editor)->insert(text);
}

// An entry grid over the items, shown and focused, committing through handler.
struct EntryFixture {
  // Destroyed in reverse order, the grid first and the book last, so neither the grid nor the
  // model outlives what it reads.
  KvTest::ScratchBook book{QString::fromLatin1(Items)};
  TKVGridModel model;
  TKVEditGrid grid;
  QList<TGridRowEdit> commits;
  QStringList failWith;  // reasons of the next commits that fail
  explicit EntryFixture()
  {
    model.SetColumns(ItemColumns());
    model.SetEditable(true);
    // Plays the window that saves a row. Each waiting reason makes one attempt fail and is used up
    // by it, so the next attempt succeeds. A new row gets its key here, as the database would
    // assign it: the first commit gives 100. Nothing is written to the book.
    model.SetCommitHandler([this](TGridRowEdit &edit, QString &reason) {
      if (!failWith.isEmpty()) {
        reason = failWith.takeFirst();
        return false;
      }
      if (edit.IsNew)
        edit.Key = 100 + commits.size();
      commits.append(edit);
      return true;
    });
    model.SetQuery(&book.Connection(), ItemsSql + QStringLiteral(" order by ID"));
    grid.SetGridModel(&model);
    grid.resize(500, 300);
    grid.show();
    grid.activateWindow();
    grid.setFocus();
    // Only remembered here, because a failing QVERIFY in a constructor would leave the constructor
    // but not the test. Tests that type have to check it, as keys and focus need an active window.
    active = QTest::qWaitForWindowActive(&grid);
  }
  bool active = false;
};
}

// Cells drawn by the style's item painter only.
class TStyledCells : public TKVGridDelegate {
public:
  using TKVGridDelegate::TKVGridDelegate;
  // Sends every cell to PaintStyled, whatever the base class would choose to do, so that its
  // picture can serve as the measure for the grid's own drawing.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    PaintStyled(painter, option, index);
  }
};

// The registers' marks: a negative amount in red, a bold name.
class TMarkedModel : public TKVGridModel {
public:
  // Adds a colour and a font as the registers do and leaves all other roles to the base model. The
  // sign is taken from the shown text, so an empty amount, which has no minus, keeps the normal
  // colour.
  QVariant data(const QModelIndex &index, int role) const override
  {
    if (role == Qt::ForegroundRole && index.column() == 2 &&
        TKVGridModel::data(index, Qt::DisplayRole).toString().startsWith(QLatin1Char('-')))
      return QColor(Qt::red);
    if (role == Qt::FontRole && index.column() == 1 && index.row() == 0) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    return TKVGridModel::data(index, role);
  }
};

class TestGrids : public QObject {
  Q_OBJECT
private slots:
  // A date field opened on an empty cell offers the current day, so the clock is fixed; rowCommit
  // expects this very date.
  void init() { Clock::SetFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 0))); }

  void headerClickSortsInTheDatabase_data();
  void headerClickSortsInTheDatabase();
  void sortWrapsTheQueryTheWindowSetLast();
  void failingOrClientSort_data();
  void failingOrClientSort();
  void shownValues();
  void themedAgain_data();
  void themedAgain();
  void layoutRoundTrip();
  void damagedLayout_data();
  void damagedLayout();
  void layoutOnAFullDisk();
  void columnChooser();
  void largeResultIsReadAsShown();
  void ctrlEndReadsToTheLastRowAtOnce_data();
  void ctrlEndReadsToTheLastRowAtOnce();
  void keyedRowsReadAsShown_data();
  void keyedRowsReadAsShown();
  void keyedRowsSortLocateAppend();
  void placedRowsReadAsShown_data();
  void placedRowsReadAsShown();
  void keyedRowsAfterRemoval_data();
  void keyedRowsAfterRemoval();
  void rowCommit_data();
  void rowCommit();
  void failedCommitKeepsTheRow_data();
  void failedCommitKeepsTheRow();
  void escapeDropsANewRow();
  void cellsLookAsTheStyleDrawsThem_data();
  void cellsLookAsTheStyleDrawsThem();
};

// SQLite puts null before all values, so row 4 comes first among rising amounts and last among
// falling ones. By name, A, b, c, d give the keys 2, 1, 3, 4; compared by bytes instead, c would
// still follow b, but lower-case names could not mix with capitals.
void TestGrids::headerClickSortsInTheDatabase_data()
{
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("clicks");
  QTest::addColumn<QList<int>>("keys");
  QTest::newRow("name ascending, letter case ignored") << 1 << 1 << QList<int>{2, 1, 3, 4};
  QTest::newRow("name descending") << 1 << 2 << QList<int>{4, 3, 1, 2};
  QTest::newRow("name third click ascending") << 1 << 3 << QList<int>{2, 1, 3, 4};
  QTest::newRow("amount ascending, empty first") << 2 << 1 << QList<int>{4, 2, 1, 3};
  QTest::newRow("amount descending") << 2 << 2 << QList<int>{3, 1, 2, 4};
  QTest::newRow("date ascending, time of day kept") << 3 << 1 << QList<int>{3, 2, 4, 1};
}

// Each click goes through the header as a user's would, so the turn between rising and falling
// order is checked along with the SQL it leads to.
void TestGrids::headerClickSortsInTheDatabase()
{
  QFETCH(int, column);
  QFETCH(int, clicks);
  QFETCH(QList<int>, keys);
  KvTest::ScratchBook book(QString::fromLatin1(Items));
  TKVGridModel model;
  model.SetColumns(ItemColumns());
  QVERIFY(model.SetQuery(&book.Connection(), ItemsSql));
  TKVBrowseGrid grid;
  grid.SetGridModel(&model);
  grid.resize(400, 200);
  grid.show();
  // The row with key 3 is made current before sorting, and lands on another row in some of the
  // cases. The check at the end then tells a selection that follows the record from one that stays
  // at its row number.
  grid.setCurrentIndex(model.index(model.LocateKey(3), 1));
  for (int i = 0; i < clicks; ++i)
    ClickHeader(grid, column);
  QCOMPARE(Keys(model), keys);
  // The database ordered the rows: the query was wrapped with the order.
  QVERIFY2(model.CurrentSql().contains(QStringLiteral("order by"), Qt::CaseInsensitive), qPrintable(model.CurrentSql()));
  // The window's query has to appear whole inside the sorted one, so its own conditions and fields
  // stay in force.
  QVERIFY(model.CurrentSql().contains(ItemsSql));
  QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), column);
  // The current row is found again by its key.
  QCOMPARE(model.KeyOf(grid.currentIndex().row()).toInt(), 3);
}

// Guards against a sort built on a remembered older query: after the second SetQuery, the row its
// condition removes must not come back on sorting.
void TestGrids::sortWrapsTheQueryTheWindowSetLast()
{
  KvTest::ScratchBook book(QString::fromLatin1(Items));
  TKVGridModel model;
  model.SetColumns(ItemColumns());
  model.SetQuery(&book.Connection(), ItemsSql);
  TKVBrowseGrid grid;
  grid.SetGridModel(&model);
  grid.show();
  ClickHeader(grid, 1);
  QCOMPARE(Keys(model), (QList<int>{2, 1, 3, 4}));
  // The window replaces its query (another filter); the next sort wraps the new text.
  QVERIFY(model.SetQuery(&book.Connection(), ItemsSql + QStringLiteral(" where ID <> ?"), {2}));
  // A new query resets the sort. So the next click on the same column counts as the first and
  // gives 1, 3, 4; had the old state stayed, it would turn the order round to 4, 3, 1. The value
  // bound to the question mark has to go along into the wrapped query.
  QCOMPARE(model.SortColumn(), -1);
  ClickHeader(grid, 1);
  QCOMPARE(Keys(model), (QList<int>{1, 3, 4}));
  QVERIFY(model.CurrentSql().contains(QStringLiteral("where ID <> ?")));
}

// The sort type is 1 for an order by the database and 2 for one by the client. A refused sort and
// a client sort both leave the SQL as it was, hence requeried is false for them; they differ in
// the result and the order of the keys.
void TestGrids::failingOrClientSort_data()
{
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("sortType");
  QTest::addColumn<bool>("sorted");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<bool>("requeried");
  // A column the query lacks cannot be ordered by: the base query is shown again.
  QTest::newRow("unknown column") << QStringLiteral("Missing") << 1 << false << QList<int>{1, 2, 3, 4} << false;
  QTest::newRow("a hostile field name stays a name") << QStringLiteral("Name\"; drop table TBItem; --") << 1
                                                      << false << QList<int>{1, 2, 3, 4} << false;
  QTest::newRow("sorted on the client") << QStringLiteral("Name") << 2 << true << QList<int>{2, 1, 3, 4} << false;
  QTest::newRow("sorted by the database") << QStringLiteral("Name") << 1 << true << QList<int>{2, 1, 3, 4} << true;
}

void TestGrids::failingOrClientSort()
{
  QFETCH(QString, field);
  QFETCH(int, sortType);
  QFETCH(bool, sorted);
  QFETCH(QList<int>, keys);
  QFETCH(bool, requeried);
  KvTest::ScratchBook book(QString::fromLatin1(Items));
  TKVGridModel model;
  QVector<TGridColumn> columns = ItemColumns();
  // Only the field of the Name column is changed, so the sort on column 1 asks for that field.
  columns[1].FieldName = field;
  model.SetColumns(columns);
  // The added alias is never the field asked for: Name2 where the column is Name, Other in the
  // remaining cases. So the unknown fields stay unknown, while select * still supplies the real
  // ones.
  model.SetQuery(&book.Connection(), QStringLiteral("select *, Name as \"%1\" from TBItem order by ID")
                                         .arg(field == QLatin1String("Name") ? QStringLiteral("Name2") : QStringLiteral("Other")));
  // The hook is called before the sort and changes the type through its reference, which is how a
  // window chooses between the database and the client.
  model.SetBeforeUserSort([sortType](QString &, int &type) { type = sortType; });
  QCOMPARE(model.SortByColumn(1, Qt::AscendingOrder), sorted);
  QCOMPARE(Keys(model), keys);
  // BaseSql is the query as it was set and CurrentSql the one now shown. They differ after a
  // database sort and must be equal again after one that failed.
  QCOMPARE(model.CurrentSql() != model.BaseSql(), requeried);
  QCOMPARE(model.SortColumn(), sorted ? 1 : -1);
  // Counts in the table itself: a quote and a semicolon in a field name must stay part of the name
  // and not start a second statement, so all 4 rows are still there.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBItem")), 4);
}

// Counts the style changes an object receives.
class TStyleChanges : public QObject {
public:
  int Count = 0;

protected:
  bool eventFilter(QObject *, QEvent *e) override
  {
    // Only counts; false lets the event go on to the header, so watching does not change how it is
    // styled.
    if (e->type() == QEvent::StyleChange)
      ++Count;
    return false;
  }
};

void TestGrids::themedAgain_data()
{
  QTest::addColumn<QColor>("header");  // the header colour of the second theming
  QTest::addColumn<int>("restyled");   // how often the header is styled again
  QTest::newRow("the same colours: the header keeps its style") << QColor(220, 220, 220) << 0;
  QTest::newRow("another header colour: the header is styled in it") << QColor(200, 180, 90) << 1;
}

void TestGrids::themedAgain()
{
  QFETCH(QColor, header);
  QFETCH(int, restyled);
  QWidget window;
  auto *grid = new TKVBrowseGrid(&window);
  TGridColors colors{QColor(250, 250, 250), QColor(220, 220, 220), QColor(233, 232, 209),
                     QColor(231, 250, 241), QColor(49, 106, 197),  Qt::white};
  grid->SetGridColors(colors);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Installed after the first theming and after the window is shown, so the style changes those
  // two cause are not counted.
  TStyleChanges changes;
  grid->horizontalHeader()->installEventFilter(&changes);
  colors.Header = header;
  grid->SetGridColors(colors);
  // One restyling may send more than one StyleChange event, so the count is reduced to whether
  // there was any. With equal colours not a single one may come, and the style sheet must still
  // name the header colour.
  QCOMPARE(changes.Count > 0 ? 1 : 0, restyled);
  QVERIFY(grid->horizontalHeader()->styleSheet().contains(header.name()));
}

// Amounts come out of the model as text with two decimals: -15000 div 10000 is -1.50, and null is
// an empty text rather than 0.00. The time stored with a day is not shown. Amounts stay
// right-aligned even where they are empty.
void TestGrids::shownValues()
{
  KvTest::ScratchBook book(QString::fromLatin1(Items));
  TKVGridModel model;
  QVector<TGridColumn> columns = ItemColumns();
  columns[2].Thousands = true;
  model.SetColumns(columns);
  model.SetQuery(&book.Connection(), ItemsSql + QStringLiteral(" order by ID"));
  TKVBrowseGrid grid;
  grid.SetGridModel(&model);
  struct Cell { int row, column; QString text; bool right; };
  const Cell cells[] = {{0, 2, QStringLiteral("3.00"), true},
                        {1, 2, QStringLiteral("-1.50"), true},
                        {2, 2, QStringLiteral("25.00"), true},
                        {3, 2, QString(), true},
                        {1, 3, QStringLiteral("2024-01-05"), false},
                        {1, 1, QStringLiteral("A"), false}};
  for (const Cell &cell : cells) {
    const QModelIndex index = model.index(cell.row, cell.column);
    QCOMPARE(index.data().toString(), cell.text);
    QCOMPARE(bool(index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight), cell.right);
  }
  // The edit role gives the Money value itself, 250000 ten-thousandths = 25, so an editor starts
  // from the exact amount and not from the shown text.
  QCOMPARE(model.index(2, 2).data(Qt::EditRole).value<Money>(), Money::FromInt(25));
  // Odd and even are counted from 1 as a reader counts lines, so row 0 has the odd colour.
  QCOMPARE(grid.RowColor(0), grid.ColorOdd);
  QCOMPARE(grid.RowColor(1), grid.Coloreven);
}

// The first grid is changed and destroyed, the second one, with a fresh model, has to come up with
// the same widths, order and hidden column. StoreToIni is set on the first only; reading the
// layout does not need it.
void TestGrids::layoutRoundTrip()
{
  KvTest::ScratchBook book(QString::fromLatin1(Items));
  const QString ini = book.Folder() + QStringLiteral("/Korvane.ini");
  TKVGridModel model;
  model.SetColumns(ItemColumns());
  model.SetQuery(&book.Connection(), ItemsSql);
  {
    // The inner block ends the grid's life before the file is looked at, because the destructor
    // does the writing.
    TKVBrowseGrid grid;
    grid.IniFileName = ini;
    grid.IniSectionName = QStringLiteral("TCashDealFmGridOptions");
    grid.StoreToIni = true;
    grid.SetGridModel(&model);
    grid.setColumnWidth(1, 150);
    // Moving visual place 3 to 0 gives the logical order 3, 0, 1, 2. The hidden column 0 keeps its
    // place in it, so it is still found at visual place 1 after loading.
    grid.horizontalHeader()->moveSection(3, 0);  // the date first
    grid.SetColumnShown(0, false);
  }  // the layout is written when the grid goes
  QVERIFY(TKVIniFile(ini).SectionExists(QStringLiteral("TCashDealFmGridOptions")));
  TKVGridModel again;
  again.SetColumns(ItemColumns());
  again.SetQuery(&book.Connection(), ItemsSql);
  TKVBrowseGrid grid;
  grid.IniFileName = ini;
  grid.IniSectionName = QStringLiteral("TCashDealFmGridOptions");
  grid.SetGridModel(&again);
  QCOMPARE(grid.columnWidth(1), 150);
  QCOMPARE(grid.horizontalHeader()->logicalIndex(0), 3);
  QCOMPARE(grid.horizontalHeader()->logicalIndex(1), 0);
  QCOMPARE(grid.horizontalHeader()->logicalIndex(2), 1);
  QVERIFY(grid.isColumnHidden(0));
  QVERIFY(!grid.isColumnHidden(3));
  QVERIFY(!grid.horizontalHeader()->isSortIndicatorShown());
}

// A line of the section reads field=position,width,shown. Each case spoils some of these parts and
// expects the usable ones to take effect, while the spoilt ones fall back to the column's default.
void TestGrids::damagedLayout_data()
{
  QTest::addColumn<QString>("section");
  QTest::addColumn<QList<int>>("widths");   // per column, as shown
  QTest::addColumn<QList<int>>("order");    // logical columns in visual order
  QTest::addColumn<QList<bool>>("hidden");
  const QList<int> defaults{40, 90, 80, 90};
  const QList<int> natural{0, 1, 2, 3};
  const QList<bool> none{false, false, false, false};
  // A field the grid does not have is passed over, with its width of 300. Name has position 5 of 4
  // columns and no width, yet its last part, 0, still hides it.
  QTest::newRow("unknown and missing columns")
      << QStringLiteral("Gone=0,300,1\nName=5,,0") << defaults << natural << QList<bool>{false, true, false, false};
  // Widths of 0, -5 and 999999 are refused one by one, so the good 120 of the last column is still
  // taken.
  QTest::newRow("widths of 0, negative and huge")
      << QStringLiteral("ID=0,0,1\nName=1,-5,1\nAmount=2,999999,1\nDay=3,120,1") << QList<int>{40, 90, 80, 120}
      << natural << none;
  QTest::newRow("texts that are no layout")
      << QStringLiteral("ID=a,b,c\nName=1;2;3\nAmount=\nDay=x") << defaults << natural << none;
  // Whatever the stored positions say, the result has to be a true order, with each of the four
  // columns in it once.
  QTest::newRow("positions out of range or twice")
      << QStringLiteral("ID=99,40,1\nName=-1,90,1\nAmount=0,80,1\nDay=0,90,1") << defaults
      << QList<int>{0, 2, 3, 1} << none;
  // ID is the column that gets Tag 100 in the test, which makes the stored 0 for hidden have no
  // effect on it.
  QTest::newRow("a column that is always shown stays shown")
      << QStringLiteral("ID=0,40,0") << defaults << natural << none;
}

void TestGrids::damagedLayout()
{
  QFETCH(QString, section);
  QFETCH(QList<int>, widths);
  QFETCH(QList<int>, order);
  QFETCH(QList<bool>, hidden);
  KvTest::ScratchBook book(QString::fromLatin1(Items));
  const QString ini = book.Folder() + QStringLiteral("/Korvane.ini");
  {
    // The block closes the file, and so flushes it, before the grid reads it in SetGridModel.
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("[Grid]\n" + section + "\n").toUtf8());
  }
  TKVGridModel model;
  QVector<TGridColumn> columns = ItemColumns();
  columns[0].Tag = 100;
  model.SetColumns(columns);
  model.SetQuery(&book.Connection(), ItemsSql);
  TKVBrowseGrid grid;
  grid.IniFileName = ini;
  grid.IniSectionName = QStringLiteral("grid");  // letter case of sections is ignored
  grid.SetGridModel(&model);
  for (int c = 0; c < 4; ++c) {
    QCOMPARE(grid.isColumnHidden(c), hidden[c]);
    // Qt reports width 0 for a hidden column, so a width can be compared for the shown ones only.
    if (!hidden[c])
      QCOMPARE(grid.columnWidth(c), widths[c]);
    QCOMPARE(grid.horizontalHeader()->logicalIndex(c), order[c]);
  }
}

// A save that fails must return false and leave the earlier one readable. The width goes from the
// saved 150 to 60 before the failing attempt, so the value loaded afterwards tells which of the
// two is in the file.
void TestGrids::layoutOnAFullDisk()
{
  KvTest::ScratchBook book(QString::fromLatin1(Items));
  const QString ini = book.Folder() + QStringLiteral("/Korvane.ini");
  TKVGridModel model;
  model.SetColumns(ItemColumns());
  model.SetQuery(&book.Connection(), ItemsSql);
  TKVBrowseGrid grid;
  grid.IniFileName = ini;
  grid.IniSectionName = QStringLiteral("Grid");
  grid.SetGridModel(&model);
  grid.setColumnWidth(1, 150);
  QVERIFY(grid.SaveLayout());
  grid.setColumnWidth(1, 60);
  {
    // Writes fail for as long as this object lives. The block ends it before the layout is loaded
    // again.
    KvTest::FullDisk full;
    QVERIFY(!grid.SaveLayout());  // reported, not taken for written
  }
  // The layout saved before is whole.
  TKVGridModel again;
  again.SetColumns(ItemColumns());
  TKVBrowseGrid other;
  other.IniFileName = ini;
  other.IniSectionName = QStringLiteral("Grid");
  other.SetGridModel(&again);
  QCOMPARE(other.columnWidth(1), 150);
  // The width of an untouched column was stored with the rest, so a file cut short behind the
  // changed column would not pass unnoticed if its default were different; here it confirms that
  // loading leaves 80 in place.
  QCOMPARE(other.columnWidth(2), 80);
}

// The tag of a column decides its part in the chooser: -1 keeps it off the list, 100 lists it but
// holds it shown, and the two others can be switched off by a click.
void TestGrids::columnChooser()
{
  KvTest::ScratchBook book(QString::fromLatin1(Items));
  TKVGridModel model;
  QVector<TGridColumn> columns = ItemColumns();
  columns[0].Tag = -1;   // never listed
  columns[1].Tag = 100;  // listed, cannot be hidden
  model.SetColumns(columns);
  model.SetQuery(&book.Connection(), ItemsSql);
  TKVBrowseGrid grid;
  grid.ShowColumnListPopup = true;
  grid.SetGridModel(&model);
  grid.show();
  QStringList listed;
  // ShowColumnChooser does not return until the popup is closed, so the clicks are queued
  // beforehand and run inside its event loop.
  QTimer::singleShot(0, [&] {
    auto *list = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->findChild<QTreeWidget *>()
                                                   : nullptr;
    if (!list) {
      qWarning("no chooser");
      return;
    }
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem *item = list->topLevelItem(i);
      // The mark is noted before the click, so the list shows the state in which the chooser
      // opened: a plus for all three columns.
      listed << item->text(0) + (item->checkState(1) == Qt::Checked ? "+" : "-");
      // A click on every line: the fixed one does not change.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    // Closes the popup and lets the call below return. The columns already switched off stay off,
    // as the last two checks show.
    QTest::keyClick(list, Qt::Key_Escape);
  });
  ShowColumnChooser(&grid, grid.mapToGlobal(QPoint(10, 10)));
  QCOMPARE(listed, (QStringList{QStringLiteral("名称+"), QStringLiteral("金额+"), QStringLiteral("日期+")}));
  QVERIFY(!grid.isColumnHidden(0));  // not listed, not touched
  QVERIFY(!grid.isColumnHidden(1));
  QVERIFY(grid.isColumnHidden(2));
  QVERIFY(grid.isColumnHidden(3));
}

// The count of rows grows only as the view asks for more: first for the screen, then for the
// scroll bar, then for Ctrl+End, and last for a search that has to read until it finds its row.
void TestGrids::largeResultIsReadAsShown()
{
  KvTest::ScratchBook book(QStringLiteral(
      "create table TBBig(ID integer primary key, Name text, Amount integer);"
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000)"
      " insert into TBBig select i, 'row ' || i, i * 100 from n;"));
  TKVGridModel model;
  model.SetColumns({MakeColumn(QStringLiteral("ID"), QStringLiteral("编号"), TGridColumnKind::Integer, 60),
                    MakeColumn(QStringLiteral("Name"), QStringLiteral("名称"), TGridColumnKind::Text, 100),
                    MakeColumn(QStringLiteral("Amount"), QStringLiteral("金额"), TGridColumnKind::Amount, 90)});
  QVERIFY(model.SetQuery(&book.Connection(), QStringLiteral("select ID, Name, Amount from TBBig order by ID")));
  TKVBrowseGrid grid;
  grid.SetGridModel(&model);
  grid.resize(400, 300);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  // The first screen needs one batch, not the whole result.
  QVERIFY2(model.rowCount() <= 2 * TKVGridModel::FetchBatch, qPrintable(QString::number(model.rowCount())));
  QVERIFY(model.canFetchMore());
  // Scrolling down reads on.
  const int before = model.rowCount();
  // The maximum is the end of what has been read, not of the result, so one jump brings a further
  // part and the count must stay below 100000.
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  QVERIFY(model.rowCount() > before);
  QVERIFY(model.rowCount() < 100000);
  // Ctrl+End goes on reading until the last row.
  grid.setFocus();
  // The limit of 1000 presses ends the test with a failed count instead of a hang, should the
  // model claim more rows without delivering them.
  for (int i = 0; i < 1000 && model.canFetchMore(); ++i) {
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
  }
  QCOMPARE(model.rowCount(), 100000);
  // Row 99999 holds i = 100000 and so the raw amount 10000000, in ten-thousandths 1000.00.
  QCOMPARE(model.index(99999, 2).data().toString(), QStringLiteral("1000.00"));
  // A key far down is found by reading on.
  QVERIFY(model.SetQuery(&book.Connection(), QStringLiteral("select ID, Name, Amount from TBBig order by ID desc")));
  // In falling order ID 100000 is row 0, so ID 7 is row 100000 - 7 = 99993.
  QCOMPARE(model.LocateKey(7), 99993);
  // Letter case is ignored but the whole text has to match: "row 100000" in row 0 begins with the
  // same letters and must be passed over, so the answer is ID 10 in row 99990.
  QCOMPARE(model.Locate(1, QStringLiteral("ROW 10"), 0), 99990);
}

// The sizes lie around the edge of a batch. A result of exactly one batch is the delicate one: the
// batch comes back full, and still nothing may be left to fetch at the end.
void TestGrids::ctrlEndReadsToTheLastRowAtOnce_data()
{
  QTest::addColumn<int>("rows");
  QTest::newRow("within the first batch") << 10;
  QTest::newRow("exactly one batch") << TKVGridModel::FetchBatch;
  QTest::newRow("one past a batch") << TKVGridModel::FetchBatch + 1;
  QTest::newRow("many batches") << 20 * TKVGridModel::FetchBatch + 7;
}

void TestGrids::ctrlEndReadsToTheLastRowAtOnce()
{
  QFETCH(int, rows);
  KvTest::ScratchBook book(QStringLiteral("create table TBBig(ID integer primary key, Name text, Amount integer);"
                                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                                          " insert into TBBig select i, 'row ' || i, i * 100 from n;")
                               .arg(rows));
  TKVGridModel model;
  model.SetColumns({MakeColumn(QStringLiteral("ID"), QStringLiteral("编号"), TGridColumnKind::Integer, 60),
                    MakeColumn(QStringLiteral("Name"), QStringLiteral("名称"), TGridColumnKind::Text, 100)});
  QVERIFY(model.SetQuery(&book.Connection(), QStringLiteral("select ID, Name from TBBig order by ID")));
  TKVBrowseGrid grid;
  grid.SetGridModel(&model);
  grid.resize(400, 300);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  grid.setFocus();
  grid.setCurrentIndex(model.index(0, 1));
  // One press reads the rest and lands on the last row, shown.
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  // A single press has to read everything. Had the current cell moved to the last row read so far,
  // both this count and the current row would fall short for the larger sizes.
  QCOMPARE(model.rowCount(), rows);
  QVERIFY(!model.canFetchMore());
  QCOMPARE(grid.currentIndex().row(), rows - 1);
  // Reads each row's text, so a batch that was read twice, left out or put in the wrong place
  // shows up even when the number of rows is right.
  for (int row = 0; row < rows; ++row)
    QCOMPARE(model.index(row, 1).data().toString(), QStringLiteral("row %1").arg(row + 1));
  QVERIFY(grid.visualRect(grid.currentIndex()).intersects(grid.viewport()->rect()));
}

namespace {
// 100,000 rows, and a grid model that knows their keys (1 to 100,000) beforehand and
// reads a window of them by its first and last key.
const char *const BigRows = "create table TBBig(ID integer primary key, Name text, Amount integer);"
                            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000)"
                            " insert into TBBig select i, 'row ' || i, i * 100 from n;";

// Keeps a count of the windows the model asks for, so tests can tell reading around the screen
// from reading the list. The window callback captures this, so a fixture must stay where it was
// built.
struct KeyedFixture {
  KvTest::ScratchBook book{QString::fromLatin1(BigRows)};
  TKVGridModel model;
  TKVBrowseGrid grid;
  int windows = 0;
  KeyedFixture()
  {
    model.SetColumns({MakeColumn(QStringLiteral("ID"), QStringLiteral("编号"), TGridColumnKind::Integer, 60),
                      MakeColumn(QStringLiteral("Name"), QStringLiteral("名称"), TGridColumnKind::Text, 100),
                      MakeColumn(QStringLiteral("Amount"), QStringLiteral("金额"), TGridColumnKind::Amount, 90)});
    // The model gets the number of rows and two callbacks: one names the key of a row without
    // reading it, row 0 having key 1, the other makes the query for a stretch of rows. For rows
    // 100 to 149 it selects the IDs from 101 to 150. The full query is passed as well and is used
    // when the list is sorted.
    model.SetKeyedRows(&book.Connection(), QStringLiteral("select ID, Name, Amount from TBBig order by ID"), {}, 100000,
                       [](int row) { return TGridRowRef{QVariant(qlonglong(row + 1)), QVariant()}; },
                       [this](const TGridRowRef &first, const TGridRowRef &last) {
                         ++windows;
                         return TGridWindow{QStringLiteral("select ID, Name, Amount from TBBig where ID between ? and ?"),
                                            {first.Key, last.Key}};
                       });
    grid.SetGridModel(&model);
    grid.resize(400, 300);
  }
};
}  // namespace

// Row 54321 has key 54322, so the deleted key 54325 is three rows below the top of the screen and
// within the rows that are compared.
void TestGrids::keyedRowsReadAsShown_data()
{
  QTest::addColumn<int>("row");     // scrolled to, -1 the last
  QTest::addColumn<int>("gone");    // a key deleted from the book before it is read, 0 none
  QTest::newRow("last rows") << -1 << 0;
  QTest::newRow("first rows") << 0 << 0;
  QTest::newRow("middle") << 54321 << 0;
  QTest::newRow("a row gone from the book is shown empty") << 54321 << 54325;
}

void TestGrids::keyedRowsReadAsShown()
{
  QFETCH(int, row);
  QFETCH(int, gone);
  KeyedFixture f;
  // Deleted before the grid is shown, so no window has read the record yet. The number of rows
  // given to the model stays 100000 and now counts one more than the book holds.
  if (gone > 0)
    KvTest::Exec(QStringLiteral("delete from TBBig where ID = ?"), {gone});
  f.grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
  if (row < 0) {
    f.grid.scrollToBottom();
    row = 99999;
  } else {
    f.grid.scrollTo(f.model.index(row, 0), QAbstractItemView::PositionAtTop);
  }
  QCoreApplication::processEvents();
  QCOMPARE(f.model.rowCount(), 100000);
  const int top = f.grid.rowAt(0), bottom = f.grid.rowAt(f.grid.viewport()->height() - 1);
  // rowAt gives -1 where no row lies under the point; qMax then lets the check rest on the top
  // row.
  QVERIFY(top <= row && row <= qMax(top, bottom));
  for (int r = top; r <= bottom && r >= 0; ++r) {
    const int id = r + 1;
    QCOMPARE(f.model.KeyOf(r).toInt(), id);
    // A missing record leaves its row in place, with its key but empty texts. Rows after it must
    // not move up, which is why every row on screen is compared with its own ID.
    QCOMPARE(f.model.index(r, 1).data().toString(), id == gone ? QString() : QStringLiteral("row %1").arg(id));
    QCOMPARE(f.model.index(r, 2).data().toString(), id == gone ? QString() : Money::FromRaw(id * 100LL).Format(2, false));
  }
  // The screen before the scroll and the one after: a window each, not the list, and
  // only the rows each screen shows.
  QVERIFY2(f.model.LoadedRows() <= 2 * TKVGridModel::FetchBatch, qPrintable(QString::number(f.model.LoadedRows())));
  // Three windows are enough for the screen before and after the scroll; one more would mean that
  // rows were read in between.
  QVERIFY(f.windows <= 3);
  QVERIFY2(f.model.LoadedRows() <= 2 * (bottom - top + 1), qPrintable(QString::number(f.model.LoadedRows())));
}

// The same 100,000 rows known only by their places: a window reads whole blocks of ten
// (as a register reads whole days) and says which places it fills; keys are learnt by
// reading, and a key is located through the finder.
void TestGrids::placedRowsReadAsShown_data()
{
  // Each case locates a key well away from the rows scrolled to, so the search cannot be answered
  // from what is already loaded.
  QTest::addColumn<int>("row");   // scrolled to, -1 the last
  QTest::addColumn<int>("find");  // a key located afterwards
  QTest::newRow("last rows, a key far up") << -1 << 12;
  QTest::newRow("first rows, a key at the end") << 0 << 100000;
  QTest::newRow("middle, a key within a block") << 54321 << 77775;
}

// Differs from the keyed list in that a window may bring more rows than were asked for: the model
// has to put them at the places the window names, not at the first row requested.
void TestGrids::placedRowsReadAsShown()
{
  QFETCH(int, row);
  QFETCH(int, find);
  KvTest::ScratchBook book{QString::fromLatin1(BigRows)};
  TKVGridModel model;
  model.SetColumns({MakeColumn(QStringLiteral("ID"), QStringLiteral("编号"), TGridColumnKind::Integer, 60),
                    MakeColumn(QStringLiteral("Name"), QStringLiteral("名称"), TGridColumnKind::Text, 100)});
  int windows = 0;
  // The empty callback means that keys are not known beforehand. The last one turns a key into a
  // place near it, the start of its block: key 77775 gives 77774 div 10 x 10 = 77770, from where
  // the model reads to find the true row 77774.
  model.SetKeyedRows(
      &book.Connection(), QStringLiteral("select ID, Name from TBBig order by ID"), {}, 100000, {},
      [&windows](const TGridRowRef &first, const TGridRowRef &last) {
        ++windows;
        // Seek holds the row's place. A request for places 54321 to 54335 is widened to 54320 to
        // 54339, that is IDs 54321 to 54340.
        const int from = first.Seek.toInt() / 10 * 10, to = last.Seek.toInt() / 10 * 10 + 9;
        return TGridWindow{QStringLiteral("select ID, Name from TBBig where ID between ? and ? order by ID"),
                           {from + 1, to + 1},
                           from,
                           to};
      },
      [](const QVariant &key) { return (key.toInt() - 1) / 10 * 10; });
  TKVBrowseGrid grid;
  grid.SetGridModel(&model);
  grid.resize(400, 300);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  if (row < 0) {
    grid.scrollToBottom();
    row = 99999;
  } else {
    grid.scrollTo(model.index(row, 0), QAbstractItemView::PositionAtTop);
  }
  QCoreApplication::processEvents();
  const int top = grid.rowAt(0), bottom = grid.rowAt(grid.viewport()->height() - 1);
  QVERIFY(top <= row && row <= qMax(top, bottom));
  for (int r = top; r <= bottom && r >= 0; ++r) {
    QCOMPARE(model.KeyOf(r).toInt(), r + 1);
    QCOMPARE(model.index(r, 1).data().toString(), QStringLiteral("row %1").arg(r + 1));
  }
  // Widening adds at most 9 rows at each end of a window, 18 together, which the extra 20 covers.
  QVERIFY2(model.LoadedRows() <= 2 * TKVGridModel::FetchBatch + 20, qPrintable(QString::number(model.LoadedRows())));
  QVERIFY(windows <= 4);
  // Taken before the search, so that the rows read for the located key can be told from those
  // already there.
  const int read = model.LoadedRows();
  QCOMPARE(model.LocateKey(find), find - 1);
  // One run of blocks around the key (a batch and the blocks it cuts), not the list.
  QVERIFY(model.LoadedRows() <= read + TKVGridModel::FetchBatch + 20);
  QCOMPARE(model.index(find - 1, 1).data().toString(), QStringLiteral("row %1").arg(find));
}

// Goes through what a window does with such a list, in one sequence: find a key, append and save a
// row, edit one that was not read, then sort. The limits on loaded rows show that none of the
// first steps reads the list.
void TestGrids::keyedRowsSortLocateAppend()
{
  KeyedFixture f;
  f.model.SetEditable(true);
  // Accepts each row and gives it a key outside 1 to 100000, so the appended row cannot be
  // mistaken for one the callback names.
  f.model.SetCommitHandler([](TGridRowEdit &edit, QString &) {
    edit.Key = 200000;
    return true;
  });
  f.grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
  // A key is found without reading the rows before it.
  QCOMPARE(f.model.LocateKey(77777), 77776);
  QVERIFY(f.model.LoadedRows() <= TKVGridModel::FetchBatch);
  // A new row goes after the last one without reading the list.
  const int added = f.model.AppendRow();
  QCOMPARE(added, 100000);
  QVERIFY(f.model.setData(f.model.index(added, 1), QStringLiteral("new")));
  QVERIFY(f.model.CommitRow());
  QCOMPARE(f.model.rowCount(), 100001);
  QCOMPARE(f.model.KeyOf(added).toInt(), 200000);
  QVERIFY(f.model.LoadedRows() <= TKVGridModel::FetchBatch + 1);
  // Editing a row not read yet starts from its stored values.
  QVERIFY(f.model.setData(f.model.index(99990, 1), QStringLiteral("changed")));
  // Changing one cell must not blank the others: the amount of ID 99991 has to be there although
  // its row was first read for the edit.
  QCOMPARE(f.model.index(99990, 2).data().toString(), Money::FromRaw(99991 * 100LL).Format(2, false));
  QVERIFY(f.model.CommitRow());
  // A header sort queries the whole list in that order: the keys are no longer given.
  f.grid.setCurrentIndex(f.model.index(0, 1));
  ClickHeader(f.grid, 1);
  QVERIFY(!f.model.Keyed());
  QCOMPARE(f.model.SortColumn(), 1);
  // As texts, "row 1", "row 10" and "row 100" come first. The handler stores nothing in the table,
  // so neither "new" nor "changed", which would sort before them, is in the queried list.
  QCOMPARE(Keys(f.model).mid(0, 3), (QList<int>{1, 10, 100}));
  QCOMPARE(f.model.KeyOf(f.grid.currentIndex().row()).toInt(), 1);
}

void TestGrids::keyedRowsAfterRemoval_data()
{
  QTest::addColumn<int>("row");  // taken out of the list
  QTest::newRow("first") << 0;
  QTest::newRow("middle") << 54321;
  QTest::newRow("next to last") << 99998;
  QTest::newRow("last") << 99999;
}

void TestGrids::keyedRowsAfterRemoval()
{
  // The rows after one taken out move up with their keys, read or not: each row keeps
  // the key and the values of its own record.
  QFETCH(int, row);
  KeyedFixture f;
  f.grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
  f.grid.scrollTo(f.model.index(row, 0));
  QCoreApplication::processEvents();
  // Takes the row out of the model's list only; the record stays in the book. Its key must then no
  // longer be found, although a query for it would still succeed.
  QVERIFY(f.model.RemoveLoadedRow(row));
  QCOMPARE(f.model.rowCount(), 99999);
  QCOMPARE(f.model.LocateKey(row + 1), -1);
  // Looks at the rows next to the gap, at one 300 further down, and at the new last row 99998.
  // Places outside the list are skipped: with row 0 taken out there is no row before it.
  for (const int r : {row - 1, row, row + 1, row + 300, 99998}) {
    if (r < 0 || r >= f.model.rowCount())
      continue;
    // Row r had key r + 1; from the gap on, each row has the key of the one that followed it. With
    // row 54321 gone, row 54320 keeps 54321 and row 54321 now has 54323.
    const int id = r < row ? r + 1 : r + 2;
    QCOMPARE(f.model.KeyOf(r).toInt(), id);
    QCOMPARE(f.model.index(r, 1).data().toString(), QStringLiteral("row %1").arg(id));
  }
}

void TestGrids::rowCommit_data()
{
  QTest::addColumn<int>("row");       // -1: a new row appended by the keys
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<bool>("enterKeys"); // Enter instead of Tab between cells
  QTest::addColumn<Money>("saved");
  QTest::newRow("an existing row") << 1 << QStringLiteral("x") << QStringLiteral("12.5") << false
                                   << Money::Parse(QStringLiteral("12.5"));
  QTest::newRow("a new row by Tab") << -1 << QStringLiteral("新") << QStringLiteral("-3") << false << Money::FromInt(-3);
  // Typed with a thousands separator and four decimals: the comma is accepted and no digit is lost
  // on the way to the saved value.
  QTest::newRow("a new row by Enter") << -1 << QStringLiteral("y") << QStringLiteral("1,234.5678") << true
                                      << Money::Parse(QStringLiteral("1234.5678"));
}

// Fills in a row by keys alone, from cell to cell, and follows it to the handler. A new row first
// passes the last cell of the row above and its own number; from the name on, both kinds take the
// same steps.
void TestGrids::rowCommit()
{
  QFETCH(int, row);
  QFETCH(QString, name);
  QFETCH(QString, amount);
  QFETCH(bool, enterKeys);
  QFETCH(Money, saved);
  EntryFixture f;
  QVERIFY(f.active);
  const Qt::Key next = enterKeys ? Qt::Key_Return : Qt::Key_Tab;
  if (row < 0) {
    // Tab on the last column of the last row appends a row.
    f.grid.setCurrentIndex(f.model.index(3, 3));
    QWidget *dateEditor = OpenEditor(f.grid);
    QVERIFY(dateEditor);
    QTest::keyClick(dateEditor, next);
    // The key is handled and the next editor opened partly through the event loop, so this and the
    // moves below are waited for instead of checked at once.
    QTRY_COMPARE(f.model.rowCount(), 5);
    row = 4;
    QCOMPARE(f.model.StateOf(row), TKVGridModel::RowState::Insert);
    QCOMPARE(f.grid.currentIndex(), f.model.index(4, 0));
    QTest::keyClick(OpenEditor(f.grid), next);  // past the number
  } else {
    f.grid.setCurrentIndex(f.model.index(row, 1));
  }
  QTRY_COMPARE(f.grid.currentIndex().column(), 1);
  QWidget *editor = OpenEditor(f.grid);
  QVERIFY(editor);
  static_cast<QLineEdit *>(editor)->selectAll();
  Type(editor, name);
  QTest::keyClick(editor, next);
  QTRY_COMPARE(f.grid.currentIndex().column(), 2);
  editor = OpenEditor(f.grid);
  QVERIFY(editor);
  static_cast<QLineEdit *>(editor)->selectAll();
  // The added letters show that the amount editor refuses what is no part of a number: 12.5abc has
  // to be saved as 12.5.
  QTest::keyClicks(editor, amount + QStringLiteral("abc"));  // letters are not taken
  QTest::keyClick(editor, next);
  QTRY_COMPARE(f.grid.currentIndex().column(), 3);
  // This also covers the last old row, which a new row is reached through: it was opened but not
  // changed, so leaving it made no commit.
  QCOMPARE(f.commits.size(), 0);  // nothing is written while the row is entered
  QVERIFY(f.model.StateOf(row) != TKVGridModel::RowState::Browse);
  // Leaving the row commits it.
  f.grid.setCurrentIndex(f.model.index(0, 1));
  QCOMPARE(f.commits.size(), 1);
  const TGridRowEdit &edit = f.commits.first();
  // Fields are looked up without regard to letter case: the column is called Name.
  QCOMPARE(edit.Value(QStringLiteral("name")).toString(), name);
  QCOMPARE(edit.Value(QStringLiteral("Amount")).value<Money>(), saved);
  QCOMPARE(f.model.StateOf(row), TKVGridModel::RowState::Browse);
  QCOMPARE(f.model.index(row, 1).data().toString(), name);
  if (edit.IsNew) {
    // The date field opened on the empty cell offers today's date.
    QCOMPARE(edit.Value(QStringLiteral("Day")).toDate(), QDate(2024, 5, 6));
    // The model takes over the key the handler assigned, 100 + 0 earlier commits, so the row can
    // be located from now on.
    QCOMPARE(f.model.KeyOf(row).toInt(), 100);
  } else {
    QCOMPARE(edit.Key.toInt(), 2);
  }
}

void TestGrids::failedCommitKeepsTheRow_data()
{
  QTest::addColumn<int>("leaveBy");  // 0 a click on another row, 1 Down on the last row, 2 the header sort
  QTest::newRow("another row clicked") << 0;
  QTest::newRow("Down on the last row") << 1;
  QTest::newRow("header clicked") << 2;
}

// Whatever way the user tries to leave, a refused commit has to hold the current cell and the
// typed text. One waiting reason makes the first attempt fail and lets the second pass.
void TestGrids::failedCommitKeepsTheRow()
{
  QFETCH(int, leaveBy);
  EntryFixture f;
  QVERIFY(f.active);
  QSignalSpy failed(&f.grid, &TKVEditGrid::RowCommitFailed);
  f.failWith << QStringLiteral("余额不足，不能保存。");
  f.grid.setCurrentIndex(f.model.index(3, 1));
  QWidget *editor = OpenEditor(f.grid);
  QVERIFY(editor);
  static_cast<QLineEdit *>(editor)->selectAll();
  QTest::keyClicks(editor, QStringLiteral("changed"));
  if (leaveBy == 0) {
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.grid.visualRect(f.model.index(0, 1)).center());
  } else if (leaveBy == 1) {
    // Down on the last row would append a new one; as the row cannot be saved, the count has to
    // stay at 4.
    QTest::keyClick(editor, Qt::Key_Down);
  } else {
    // Brings the open editor's text into the model first, as the commit below goes to the model
    // directly and would not see what is still in the editor.
    f.grid.PostEditor();
    ClickHeader(f.grid, 1);  // no sort while a row is in edit
    // The reason is still waiting, so the click on the header did not even try to commit.
    QVERIFY(f.failWith.size() == 1);
    f.model.CommitRow();
  }
  // The row stays in edit with what was typed; the reason goes to the caller.
  QCOMPARE(failed.size(), 1);
  QCOMPARE(failed.first().at(1).toString(), QStringLiteral("余额不足，不能保存。"));
  QCOMPARE(f.model.CommitError(), QStringLiteral("余额不足，不能保存。"));
  QCOMPARE(f.grid.currentIndex().row(), 3);
  QCOMPARE(f.model.rowCount(), 4);
  QCOMPARE(f.model.StateOf(3), TKVGridModel::RowState::Edit);
  QCOMPARE(f.model.index(3, 1).data().toString(), QStringLiteral("changed"));
  QCOMPARE(Keys(f.model), (QList<int>{1, 2, 3, 4}));
  QCOMPARE(f.commits.size(), 0);
  // The next try saves.
  f.grid.setCurrentIndex(f.model.index(0, 1));
  QCOMPARE(f.commits.size(), 1);
  QCOMPARE(f.model.StateOf(3), TKVGridModel::RowState::Browse);
  QCOMPARE(f.grid.currentIndex().row(), 0);
}

// Escape works in two stages, first on the cell, then on the row. A new row can also go without a
// key, by being left while nothing was entered; in both cases the handler is not called.
void TestGrids::escapeDropsANewRow()
{
  EntryFixture f;
  QVERIFY(f.active);
  f.grid.setCurrentIndex(f.model.index(3, 1));
  QTest::keyClick(OpenEditor(f.grid), Qt::Key_Down);
  QTRY_COMPARE(f.model.rowCount(), 5);
  QWidget *editor = OpenEditor(f.grid);
  QTest::keyClicks(editor, QStringLiteral("1"));
  QTest::keyClick(editor, Qt::Key_Escape);  // the cell's text is dropped
  // The first Escape closes the editor through the event loop. The second has to reach the grid
  // itself, so the focus must be out of the editor before it is sent.
  QTRY_VERIFY(!OpenEditor(f.grid) || QApplication::focusWidget() == &f.grid);
  QTest::keyClick(&f.grid, Qt::Key_Escape);  // the row is dropped
  QCOMPARE(f.model.rowCount(), 4);
  QCOMPARE(f.model.EditRow(), -1);
  // An untouched new row disappears when it is left.
  f.grid.setCurrentIndex(f.model.index(3, 1));
  QTest::keyClick(OpenEditor(f.grid), Qt::Key_Down);
  QTRY_COMPARE(f.model.rowCount(), 5);
  f.grid.setCurrentIndex(f.model.index(0, 1));
  QCOMPARE(f.model.rowCount(), 4);
  QCOMPARE(f.commits.size(), 0);
}

// A current of -1 leaves no cell selected; a height of 0 or a size of 0.0 keeps the grid's own.
// The entry case asks for row 4 of a list of four, which stands for a new row below the last.
void TestGrids::cellsLookAsTheStyleDrawsThem_data()
{
  QTest::addColumn<int>("current");
  QTest::addColumn<int>("nameWidth");
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<bool>("edit");
  QTest::addColumn<int>("rowHeight");
  QTest::addColumn<double>("points");
  QTest::newRow("rows, right-aligned amounts, red negatives") << -1 << 120 << QString() << false << 0 << 0.0;
  QTest::newRow("selected row") << 1 << 120 << QString() << false << 0 << 0.0;
  QTest::newRow("narrow column elides") << 2 << 30 << QString() << false << 0 << 0.0;
  QTest::newRow("under a window's style sheet")
      << 1 << 45 << QStringLiteral("QMenu { background: #fafafa; } QToolBar { background: #e0e0e0; border: none; }")
      << false << 0 << 0.0;
  QTest::newRow("entry grid, its row and placeholders") << 4 << 120 << QString() << true << 0 << 0.0;
  // The text's line box rounds to whole pixels as the style rounds it, in every font size,
  // with and without the lines between the cells.
  for (const int height : {24, 25, 30, 31})
    for (const double points : {9.0, 10.5, 11.0, 12.0, 13.5})
      QTest::addRow("rows %d pixels high, %.1f points", height, points)
          << 1 << 200 << QString() << false << height << points;
}

// Takes two pictures of the same grid, one drawn by its own delegate and one by the style, and
// wants them equal in every pixel. The data brings together what may differ: Chinese text, a text
// too long for its column, an empty name and amount, a bold and a red cell.
void TestGrids::cellsLookAsTheStyleDrawsThem()
{
  QFETCH(int, current);
  QFETCH(int, nameWidth);
  QFETCH(QString, sheet);
  QFETCH(bool, edit);
  QFETCH(int, rowHeight);
  QFETCH(double, points);
  KvTest::ScratchBook book(QStringLiteral("create table TBItem(ID integer primary key, Name text, Amount integer,"
                                          " Day text);"
                                          "insert into TBItem values (1, '工资收入', 850000, '2024-03-01'),"
                                          " (2, '餐饮 午饭和晚饭的账目', -15000, '2024-01-05'),"
                                          " (3, 'Rent', -250000, '2023-12-31'), (4, '', null, '2024-02-10');"));
  QWidget window;
  window.setStyleSheet(sheet);
  TMarkedModel model;
  model.SetColumns(ItemColumns());
  model.SetEditable(edit);
  model.SetCommitHandler([](TGridRowEdit &, QString &) { return true; });
  QVERIFY(model.SetQuery(&book.Connection(), ItemsSql + QStringLiteral(" order by ID")));
  auto *grid = edit ? new TKVEditGrid(&window) : new TKVBrowseGrid(&window);
  if (edit)
    static_cast<TKVEditGrid *>(grid)->SetIsEditGrid(true);
  grid->SetGridColors({QColor(250, 250, 250), QColor(220, 220, 220), QColor(233, 232, 209), QColor(231, 250, 241),
                       QColor(49, 106, 197), Qt::white});
  grid->SetGridModel(&model);
  grid->setColumnWidth(1, nameWidth);
  if (rowHeight > 0) {
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Odd heights, 25 and 31, are drawn with the lines between cells, even ones without, so both
    // forms occur with each font size.
    grid->setShowGrid(rowHeight % 2 == 1);
  }
  if (points > 0) {
    QFont font = grid->font();
    font.setPointSizeF(points);
    grid->setFont(font);
  }
  grid->resize(420, 160);
  window.resize(420, 160);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Limited to the last real row, 3. For the entry case the Down key below then steps from there
  // to the new row.
  if (current >= 0)
    grid->setCurrentIndex(model.index(std::min(current, model.rowCount() - 1), 1));
  if (edit && current >= model.rowCount())
    QTest::keyClick(grid, Qt::Key_Down);
  const QImage direct = grid->viewport()->grab().toImage();
  // The delegate is the one thing changed between the two pictures; any other change here would
  // show up as a difference in drawing. A view does not own its delegate, so the grid is made its
  // parent to have it deleted.
  grid->setItemDelegate(new TStyledCells(grid));
  const QImage styled = grid->viewport()->grab().toImage();
  QCOMPARE(direct.size(), styled.size());
  QVERIFY(direct == styled);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestGrids>(argc, argv);
}

#include "tst_grids.moc"

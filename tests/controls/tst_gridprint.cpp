/*
 * Sends tables to PDF files in a temporary folder and compares the page count the print job
 * returns with the pages found in the file. A grid, tree or table view is first turned into a
 * TPrintTable by PrintTableOf; the layout is then checked through GridPrinting::Fit and
 * PageScreenWidths, or the table goes through PrintTableJob. The schedule table takes a separate
 * path, from an item model and a list of widths straight to PrintStringGridJob. Printer list and
 * print dialog are hooks shared by the whole process, set in one test and cleared after each.
 */
#include "KvTest.h"
#include "Clock.h"
#include "GridView.h"
#include "PrintGrid.h"
#include "Prompt.h"

#include <QApplication>
#include <QHeaderView>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A page of 6 x 9 inches at 600 dpi without margins: 3600 x 5400 printer pixels. The
// table's font starts at trunc((4320 div 50) x 0.8) = 68 pixels, a row pitch of
// trunc(68 x 1.6769) = 114, so 4320 div 114 = 37 rows a page: the header and 36 rows.
constexpr int RowsPerPage = 36;

// Gives the printer the fixed page on which the row counts of the tests rest. The size is in
// points of 1/72 inch: 432 div 72 x 600 = 3600 and 648 div 72 x 600 = 5400 pixels. ExactMatch
// keeps Qt from taking a standard paper of nearly the same size, which would change both numbers.
void SetPage(QPrinter &printer, const QString &file)
{
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setResolution(600);
  printer.setPageLayout(QPageLayout(QPageSize(QSize(432, 648), QStringLiteral("test"), QPageSize::ExactMatch),
                                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setFullPage(true);
}

// Counts the page objects in the PDF text. The (?!s) skips "/Type /Pages", the node of the page
// tree, which would otherwise add to the count. Latin-1 turns each byte into one character, so
// binary streams do no harm to the search. A file that cannot be opened counts as 0 pages, which
// the tests take as nothing printed.
int PdfPages(const QString &file)
{
  QFile pdf(file);
  if (!pdf.open(QIODevice::ReadOnly))
    return 0;
  return int(QString::fromLatin1(pdf.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// A browse grid of rows over a book table, reading as it is shown.
struct GridFixture {
  // The order of these members matters: they are destroyed from the last to the first, so the grid
  // goes before its model and the model before the book whose connection it reads.
  KvTest::ScratchBook book;
  TKVGridModel model;
  TKVBrowseGrid grid;
  // Both %1 in the SQL become the row count. The recursive query yields its first row before it
  // tests i, so for rows = 0 it is the outer "where 0 > 0" that leaves the table empty.
  GridFixture(int rows, int columns = 3, int width = 60)
      : book(QStringLiteral("create table TBRow(ID integer primary key, Name text, Amount integer);"
                            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                            " insert into TBRow select i, '名称' || i, i * 10000 from n where %1 > 0;")
                 .arg(rows))
  {
    QVector<TGridColumn> list;
    // Columns alternate between the fields Name and Amount, so a grid can have more columns than
    // the query has fields: column 0 shows Name, 1 Amount, 2 Name again.
    for (int c = 0; c < columns; ++c)
      list.append(MakeColumn(c % 2 ? QStringLiteral("Amount") : QStringLiteral("Name"), QStringLiteral("栏%1").arg(c),
                             c % 2 ? TGridColumnKind::Amount : TGridColumnKind::Text, width));
    model.SetColumns(list);
    model.SetQuery(&book.Connection(), QStringLiteral("select ID, Name, Amount from TBRow order by ID"));
    grid.SetGridModel(&model);
  }
};
}

// Qt Test runs the private slots, each test once for every row of its _data slot, with init before
// and cleanup after each run. Because the class is declared in a source file, the .moc include at
// the end is needed for its meta-object.
class TestGridPrint : public QObject {
  Q_OBJECT
private slots:
  // The clock stands still so that the date note passed to the print jobs does not depend on the
  // day the tests run.
  void init() { Clock::SetFixed(QDateTime(QDate(2006, 6, 5), QTime(9, 0))); }
  // Runs after a failed test too. The dialog hook of noPrinterOrCancel captures local variables by
  // reference, so it must not outlive that function.
  void cleanup()
  {
    GridPrinting::SetPrinterLister(nullptr);
    GridPrinting::SetPrintDialog(nullptr);
  }
  void pageCount_data();
  void pageCount();
  void wideGridShrinksTheFont();
  void treeListPrintsItsShownNodes();
  void fitsColumnsToItsWidth_data();
  void fitsColumnsToItsWidth();
  void imageColumnPrintsPictures();
  void noPrinterOrCancel_data();
  void noPrinterOrCancel();
  void stringGrid_data();
  void stringGrid();
  void stringGridLine_data();
  void stringGridLine();
};

// The rows sit on both sides of each page edge: 36 rows fill one page, 37 need a second, 108 give
// three and no empty fourth. For 2000 rows the rounded-up division gives 2035 div 36 = 56 pages,
// as 55 pages hold 1980.
void TestGridPrint::pageCount_data()
{
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("pages");
  QTest::newRow("empty prints nothing") << 0 << 0;
  QTest::newRow("one row") << 1 << 1;
  QTest::newRow("one full page") << RowsPerPage << 1;
  QTest::newRow("one row more") << RowsPerPage + 1 << 2;
  QTest::newRow("three full pages, none empty") << 3 * RowsPerPage << 3;
  QTest::newRow("a long register read as shown") << 2000 << (2000 + RowsPerPage - 1) / RowsPerPage;
}

void TestGridPrint::pageCount()
{
  QFETCH(int, rows);
  QFETCH(int, pages);
  GridFixture f(rows);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("grid.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  SetPage(printer, file);
  // The returned number and the number of pages in the file are checked apart, since a job could
  // count a page it did not write, or write one it did not count.
  QCOMPARE(PrintTableJob(printer, PrintTableOf(&f.grid), QStringLiteral("账户列表"), {PrintDateNote()}, {}), pages);
  QCOMPARE(PdfPages(file), pages);
}

// The narrow grid is 3 x 60 = 180 wide on screen, the wide one 30 x 120 = 3600, which does not fit
// at the starting font size. The fit must then lower the font, and with it the row pitch, so more
// rows go on a page.
void TestGridPrint::wideGridShrinksTheFont()
{
  GridFixture narrow(3, 3);
  GridFixture wide(3, 30, 120);
  QPrinter printer(QPrinter::HighResolution);
  QTemporaryDir dir;
  SetPage(printer, dir.filePath(QStringLiteral("x.pdf")));
  const GridPrinting::Layout fits = GridPrinting::Fit(PrintTableOf(&narrow.grid), &printer, 3600, 5400);
  QCOMPARE(fits.FontHeight, 68);
  // The layout counts the header line among its rows, hence 36 + 1 = 37.
  QCOMPARE(fits.RowsPerPage, RowsPerPage + 1);
  const GridPrinting::Layout shrunk = GridPrinting::Fit(PrintTableOf(&wide.grid), &printer, 3600, 5400);
  QVERIFY(shrunk.FontHeight < fits.FontHeight);
  // The table aims at 95 % of the page width, 3420 of 3600 pixels; the five cell margins are the
  // tolerance for what the cells' margins add to it.
  QVERIFY2(shrunk.TableWidth <= 3600 * 0.95 + 5 * shrunk.CellMargin, qPrintable(QString::number(shrunk.TableWidth)));
  QVERIFY(shrunk.RowsPerPage > fits.RowsPerPage);
  // Columns too narrow on screen are not printed.
  wide.grid.horizontalHeader()->setMinimumSectionSize(1);
  // The header raises a width below its minimum section size to that minimum, so without lowering
  // it first the column could not become 5 wide.
  wide.grid.setColumnWidth(0, 5);
  // A column left out keeps its entry, with width 0, so the indexes of Widths still match the
  // columns of the table.
  QCOMPARE(GridPrinting::Fit(PrintTableOf(&wide.grid), &printer, 3600, 5400).Widths.first(), 0);
}

// Children of a collapsed node are not printed. With all 30 groups closed there are 30 rows;
// opening 10 groups of 3 accounts adds 30 and makes 60, which at 36 rows a page need two pages.
void TestGridPrint::treeListPrintsItsShownNodes()
{
  QStandardItemModel model;
  model.setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("余额")});
  for (int i = 0; i < 30; ++i) {
    auto *parent = new QStandardItem(QStringLiteral("组%1").arg(i));
    for (int j = 0; j < 3; ++j)
      parent->appendRow({new QStandardItem(QStringLiteral("账户%1").arg(j)), new QStandardItem(QStringLiteral("1.00"))});
    model.appendRow({parent, new QStandardItem(QStringLiteral("3.00"))});
  }
  QTreeView tree;
  tree.setModel(&model);
  QCOMPARE(PrintTableOf(&tree).Rows.size(), 30);
  for (int i = 0; i < 10; ++i)
    tree.expand(model.index(i, 0));
  // The table holds the rows as they were at the call, so it has to be taken after the nodes are
  // expanded. Row 1 is the first child of group 0, placed directly below its parent.
  const TPrintTable table = PrintTableOf(&tree);
  QCOMPARE(table.Rows.size(), 60);
  QCOMPARE(table.Rows[1], (QStringList{QStringLiteral("账户0"), QStringLiteral("1.00")}));
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  SetPage(printer, dir.filePath(QStringLiteral("tree.pdf")));
  QCOMPARE(PrintTableJob(printer, table, QStringLiteral("账户"), {}, {QStringLiteral("注")}), 2);
}

void TestGridPrint::fitsColumnsToItsWidth_data()
{
  QTest::addColumn<bool>("stretchLast");
  QTest::addColumn<bool>("stretchFirst");
  QTest::addColumn<QVector<int>>("widths");  // on the page's scale, from screen widths 50, 50, 100
  QTest::newRow("fixed columns keep their widths") << false << false << QVector<int>{50, 50, 100};
  // The grid is 400 wide: the last column takes the 300 the others leave.
  QTest::newRow("the last column fills the width") << true << false << QVector<int>{50, 50, 300};
  // Two sizable columns share the 350 left in proportion to their widths.
  QTest::newRow("stretched columns share it") << true << true << QVector<int>{116, 50, 233};
}

// Follows the widths in two steps: PageScreenWidths spreads the screen widths over the control's
// width, then Fit scales them to printer pixels. The table is taken once before and once after the
// header is set to stretch, as FitsWidth is read from the header at the call.
void TestGridPrint::fitsColumnsToItsWidth()
{
  QFETCH(bool, stretchLast);
  QFETCH(bool, stretchFirst);
  QFETCH(QVector<int>, widths);
  QStandardItemModel model(2, 3);
  model.setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("币种"), QStringLiteral("余额")});
  QTableView grid;  // never shown: the header keeps the widths set here
  grid.setModel(&model);
  grid.resize(400, 200);
  const int screen[] = {50, 50, 100};
  for (int c = 0; c < 3; ++c)
    grid.setColumnWidth(c, screen[c]);
  TPrintTable table = PrintTableOf(&grid);
  QCOMPARE(table.FitsWidth, false);
  grid.horizontalHeader()->setStretchLastSection(stretchLast);
  if (stretchFirst)
    grid.horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table = PrintTableOf(&grid);
  QCOMPARE(table.FitsWidth, stretchLast || stretchFirst);
  QCOMPARE(table.ControlWidth, 400);
  // The table as the screen sizes are read (a header that stretched its sections on
  // screen already has them; one never shown has not).
  table.ScreenWidths = {50, 50, 100};
  QCOMPARE(GridPrinting::PageScreenWidths(table, 3600), widths);
  // A page narrower than the grid bounds the width: 216 - 16 leaves the last column 100.
  if (stretchLast && !stretchFirst)
    QCOMPARE(GridPrinting::PageScreenWidths(table, 216), (QVector<int>{50, 50, 100}));
  QPrinter printer(QPrinter::HighResolution);
  QTemporaryDir dir;
  SetPage(printer, dir.filePath(QStringLiteral("x.pdf")));
  const GridPrinting::Layout layout = GridPrinting::Fit(table, &printer, 3600, 5400);
  // The printed widths keep those proportions.
  const double p = layout.CellMargin;
  // Each printed width includes one cell margin, which is taken off before the widths are
  // compared. In the second case the ratio has to be near 300 div 50 = 6; the 0.05 allows for
  // rounding to whole pixels.
  QVERIFY(qAbs((layout.Widths[2] - p) / (layout.Widths[1] - p) - double(widths[2]) / widths[1]) < 0.05);
}

void TestGridPrint::imageColumnPrintsPictures()
{
  // Returns -1 for a file that cannot be opened, so a PDF that was not written fails the check for
  // pictures as well as the check for none.
  auto imagesIn = [](const QString &file) {
    QFile pdf(file);
    return pdf.open(QIODevice::ReadOnly) ? int(pdf.readAll().count("/Subtype /Image")) : -1;
  };
  QStandardItemModel model;
  model.setHorizontalHeaderLabels({QStringLiteral("图标"), QStringLiteral("名称")});
  QPixmap red(16, 16);
  red.fill(Qt::red);
  for (int i = 0; i < 3; ++i) {
    auto *icon = new QStandardItem;
    icon->setIcon(QIcon(red));
    model.appendRow({icon, new QStandardItem(QStringLiteral("成员%1").arg(i))});
  }
  QTableView grid;
  grid.setModel(&model);
  const TPrintTable table = PrintTableOf(&grid);
  QCOMPARE(table.Rows.first(), (QStringList{QString(), QStringLiteral("成员0")}));
  QCOMPARE(table.Pictures.size(), 3);
  QCOMPARE(table.Pictures.first().keys(), QList<int>{0});  // a cell with text prints its text
  QTemporaryDir dir;
  const QString withPictures = dir.filePath(QStringLiteral("icons.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  SetPage(printer, withPictures);
  QCOMPARE(PrintTableJob(printer, table, QStringLiteral("家庭成员"), {}, {}), 1);
  QVERIFY(imagesIn(withPictures) > 0);
  // The same table without its pictures is the counter-check: as this file has no image object,
  // those counted in the first one come from the icon cells.
  TPrintTable plain = table;
  plain.Pictures.clear();
  const QString without = dir.filePath(QStringLiteral("plain.pdf"));
  QPrinter second(QPrinter::HighResolution);
  SetPage(second, without);
  QCOMPARE(PrintTableJob(second, plain, QStringLiteral("家庭成员"), {}, {}), 1);
  QCOMPARE(imagesIn(without), 0);
}

void TestGridPrint::noPrinterOrCancel_data()
{
  QTest::addColumn<QStringList>("printers");
  QTest::addColumn<bool>("dialogOk");
  QTest::addColumn<bool>("printed");
  QTest::addColumn<int>("dialogs");
  QTest::addColumn<QString>("error");
  // The dialog would accept here but must not be reached: with an empty printer list the count of
  // dialogs stays 0. A filled error column means that one message is expected.
  QTest::newRow("no printer") << QStringList() << true << false << 0 << QStringLiteral("E_00401");
  QTest::newRow("cancelled") << QStringList{QStringLiteral("lp")} << false << false << 1 << QString();
  QTest::newRow("printed") << QStringList{QStringLiteral("lp")} << true << true << 1 << QString();
}

void TestGridPrint::noPrinterOrCancel()
{
  QFETCH(QStringList, printers);
  QFETCH(bool, dialogOk);
  QFETCH(bool, printed);
  QFETCH(int, dialogs);
  QFETCH(QString, error);
  GridFixture f(40);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.pdf"));
  int shown = 0;
  GridPrinting::SetPrinterLister([printers] { return printers; });
  // Stands in for the print dialog. It directs the printer to the file even when it then cancels,
  // so an absent PDF shows that the job did not start, not that it had no place to write to.
  GridPrinting::SetPrintDialog([&](QPrinter &printer) {
    ++shown;
    SetPage(printer, file);
    return dialogOk;
  });
  ScriptedPrompter prompter;
  QCOMPARE(PrintTreeList(&f.grid, QStringLiteral("账户列表"), {PrintDateNote()}, {}), printed);
  QCOMPARE(shown, dialogs);
  // The 40 rows take two pages, 36 and 4. This has to be counted before the schedule is printed
  // below, because the dialog hook sends that job to the same file.
  QCOMPARE(PdfPages(file), printed ? 2 : 0);
  QCOMPARE(prompter.requests.size(), error.isEmpty() ? 0 : 1);
  if (!error.isEmpty()) {
    QVERIFY(prompter.requests.first().text.contains(QStringLiteral("00401")));
    QVERIFY(prompter.requests.first().text.contains(QStringLiteral("打印机没有正确安装，系统将无法打印！")));
  }
  // The same check and message for the schedule table.
  ScriptedPrompter again;
  QStandardItemModel schedule(3, 5);
  QCOMPARE(PrintStringGrid(QStringLiteral("还款计划"), {}, {}, {10, 20, 20, 20, 30}, &schedule), printed);
  QCOMPARE(again.requests.size(), error.isEmpty() ? 0 : 1);
}

void TestGridPrint::stringGrid_data()
{
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("footerCells");
  QTest::newRow("no rows, a footer") << 0 << 5;
  QTest::newRow("a year of instalments") << 12 << 5;
  QTest::newRow("thirty years, one footer cell is none") << 360 << 1;
  QTest::newRow("thirty years and a footer") << 360 << 5;
}

void TestGridPrint::stringGrid()
{
  QFETCH(int, rows);
  QFETCH(int, footerCells);
  QStandardItemModel schedule(rows, 5);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 5; ++c)
      schedule.setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("loan.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  SetPage(printer, file);
  // mid keeps the first footerCells texts. With 1 only the caption is left, and such a footer gets
  // no line of its own in the count below.
  const QStringList footer = QStringList{QStringLiteral("合计"), QStringLiteral("1"), QStringLiteral("2"),
                                         QStringLiteral("3"), QString()}.mid(0, footerCells);
  const int pages = PrintStringGridJob(printer, QStringLiteral("还款计划"),
                                       {QStringLiteral("期次"), QStringLiteral("本金"), QStringLiteral("利息"),
                                        QStringLiteral("每期还款额"), QStringLiteral("余款")},
                                       footer, {10, 20, 20, 20, 30}, &schedule);
  QCOMPARE(PdfPages(file), pages);
  // Every row and the footer line get a place on the pages, and no page is empty.
  const int lines = rows + (footerCells > 1 ? 1 : 0);
  QVERIFY(pages >= 1);
  QFont font(QStringLiteral("宋体"));
  font.setPointSize(9);
  // Works out the rows per page apart from the job: L is the pitch of a line, R what is left after
  // three lines and two margins of 3L + 10. Were L 150, R would be (5400 - 450 - 920) div 150 =
  // 26, and 361 lines would need 14 pages: 14 x 26 = 364 is enough, 13 x 26 = 338 is not.
  const int L = int(std::lround(QFontMetrics(font, &printer).height() * 1.5));
  const int R = (5400 - 3 * L - 2 * (3 * L + 10)) / L;
  QVERIFY2(pages * R >= lines, qPrintable(QStringLiteral("%1 pages of %2").arg(pages).arg(R)));
  QVERIFY(lines == 0 || (pages - 1) * R < lines);
}

// The cells are 5 and 6 wide without a separator, so a line is 11 wide. Chinese characters count
// double: one blank and two of them fill the 5. A text of 6 in the first cell is kept whole and
// moves the rest one place to the right, 12 in all.
void TestGridPrint::stringGridLine_data()
{
  QTest::addColumn<QStringList>("cells");
  QTest::addColumn<QString>("line");
  QTest::newRow("right-aligned") << QStringList{QStringLiteral("1"), QStringLiteral("2.50")}
                                 << QStringLiteral("    1  2.50");
  QTest::newRow("a Chinese character takes two cells") << QStringList{QStringLiteral("期次"), QStringLiteral("x")}
                                                       << QStringLiteral(" 期次     x");
  QTest::newRow("too long is not cut") << QStringList{QStringLiteral("123456"), QString()}
                                       << QStringLiteral("123456      ");
  QTest::newRow("missing cells are blank") << QStringList() << QStringLiteral("           ");
}

void TestGridPrint::stringGridLine()
{
  QFETCH(QStringList, cells);
  QFETCH(QString, line);
  QCOMPARE(StringGridLine(cells, {5, 6}), line);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestGridPrint>(argc, argv);
}

#include "tst_gridprint.moc"

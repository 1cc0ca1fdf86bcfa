#pragma once
// Printing of the list windows' grids and tree lists (PrintTreeList) and of the loan
// schedule's text table (PrintStringGrid), page by page on a printer or into a PDF
// file, drawn directly without a report engine. The list windows and the registers
// print through PrintTreeList.
//
// PrintTreeList fits the grid to the page: the font shrinks in steps of 5 % until
// the table is at most 0.95 of the page width plus five cell margins; it draws a
// boxed table with a centred title ("(续)" after it from page 2), header notes above
// the table, the page number "第k页" and bottom notes below it.

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QVector>
#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QPaintDevice;
class QPrinter;

// What one grid prints: the shown columns in their order with their widths on
// screen, and the display texts of its rows (a tree list's expanded nodes). A cell
// that shows a picture and no text (an image column) prints its picture.
struct TPrintTable {
  QStringList Captions;
  QVector<int> ScreenWidths;
  QVector<Qt::Alignment> Alignments;
  QVector<QStringList> Rows;
  QVector<QHash<int, QIcon>> Pictures;  // per row: the pictures of its cells by column
  bool ShowHeader = true;
  QFont Font;              // the grid's font
  // A grid that fits its columns to its width: the sizable columns share what the
  // others leave of the width (at most the page's), as the printed table does.
  bool FitsWidth = false;
  int ControlWidth = 0;
  QVector<bool> Sizable;
};

// Reads a table or tree view; a grid that reads its rows as shown reads them all.
TPrintTable PrintTableOf(QAbstractItemView *view);

namespace GridPrinting {
// The installed printers (replaceable for tests).
void SetPrinterLister(std::function<QStringList()> lister);
QStringList PrinterNames();
// The print dialog: true on OK (replaceable for tests, which print into a PDF file).
void SetPrintDialog(std::function<bool(QPrinter &printer)> dialog);
bool RunPrintDialog(QPrinter &printer);
// The fitted layout of a table on a page of the given size (printer units).
struct Layout {
  int FontHeight = 0;      // character height in printer pixels
  int RowsPerPage = 0;     // N: the header row and N - 1 rows
  int RowHeight = 0;
  int TableWidth = 0;
  QVector<int> Offsets;
  QVector<int> Widths;     // 0 for a column that is not printed
  int CellMargin = 0;      // the width of "A" in the fitted font
};
// The widths of the columns on screen as the page takes them: a grid that fits its
// columns to its width gives its sizable columns width x (U - F) / (S - F), U the
// smaller of the page width less 16 and the grid's width, S the sum of the widths and
// F that of the columns that are not sizable.
QVector<int> PageScreenWidths(const TPrintTable &table, int pageWidth);
// Fits the table to a page of device: shrinks the font until the columns fit.
Layout Fit(const TPrintTable &table, QPaintDevice *device, int pageWidth, int pageHeight);
}

// True when a printer is installed; otherwise the error "E_00401" and false.
bool CheckPrinter();

// Prints the table's pages on printer; answers the number of pages (0 when the
// table has no rows or the printer could not start).
int PrintTableJob(QPrinter &printer, const TPrintTable &table, const QString &title,
                  const QStringList &headerNotes, const QStringList &bottomNotes);
// CheckPrinter, the print dialog, then the job. False when nothing was printed.
bool PrintTreeList(QAbstractItemView *view, const QString &title, const QStringList &headerNotes,
                   const QStringList &bottomNotes);
// The same pages into a PDF file (no printer needed).
int PrintTreeListToPdf(QAbstractItemView *view, const QString &title, const QStringList &headerNotes,
                       const QStringList &bottomNotes, const QString &fileName);
// The header note every list window prints: today's date as "2006年6月5日".
QString PrintDateNote();

// The loan schedule's table: text columns right-aligned to widths in character cells
// (a Chinese character takes two), a print date and "第%d页 共%d页" on every page.
int PrintStringGridJob(QPrinter &printer, const QString &title, const QStringList &headers,
                       const QStringList &footer, const QVector<int> &widths, const QAbstractItemModel *grid);
bool PrintStringGrid(const QString &title, const QStringList &headers, const QStringList &footer,
                     const QVector<int> &widths, const QAbstractItemModel *grid);
// One text line of the table: each cell padded on the left to its width.
QString StringGridLine(const QStringList &cells, const QVector<int> &widths);

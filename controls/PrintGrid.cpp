/*
 * Prints what a grid or tree view shows as a ruled table, and a string grid as lines of padded
 * text, on a printer or into a PDF file. For a view, PrintTableOf first copies texts, pictures,
 * widths and alignments into a TPrintTable; GridPrinting::Fit then picks the font and row sizes
 * for the page, and PrintTableJob draws page after page from that copy. The string grid has its
 * own job with a fixed font and line pitch. The calls with a dialog check for a printer first,
 * then let the user choose, and only then start the job. Both jobs return the number of pages, or
 * 0 when the painter cannot start.
 */
#include "PrintGrid.h"

#include "Clock.h"
#include "Gbk.h"
#include "sdUtils.h"

#include <QAbstractItemView>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace {
constexpr int InitialRowsPerPage = 50;
constexpr double TableShare = 0.8;
constexpr double FontShrink = 0.95;
constexpr double RowHeightFactor = 1.676923076923077;  // 109 / 65
constexpr int MinScreenWidth = 6;
constexpr int MinFontHeight = 2;

// Holds the replaceable source of printer names. It starts empty, which means the system's own
// list; Dialog works the same way for the print dialog.
std::function<QStringList()> &Lister()
{
  static std::function<QStringList()> lister;
  return lister;
}

std::function<bool(QPrinter &)> &Dialog()
{
  static std::function<bool(QPrinter &)> dialog;
  return dialog;
}

QFont SizedFont(const QFont &base, int pixels)
{
  QFont font(base);
  // Qt does not accept a pixel size of 0 or less, and on a tiny page Fit can arrive at 0.
  font.setPixelSize(std::max(1, pixels));
  return font;
}

// Cuts text one character at a time (never half of a surrogate pair) until it fits.
QString CutToWidth(const QFontMetrics &metrics, QString text, int room)
{
  // The text must end up narrower than room, not equal to it; a room of 0 or less leaves an empty
  // text.
  while (!text.isEmpty() && metrics.horizontalAdvance(text) >= room) {
    text.chop(1);
    // When the low half of a pair has been cut off, the high half left at the end goes too.
    if (!text.isEmpty() && text.back().isHighSurrogate())
      text.chop(1);
  }
  return text;
}

// The picture a cell shows (an icon, pixmap, image or colour); none for a cell with a text.
QIcon CellPicture(const QModelIndex &cell, const QString &text)
{
  if (!text.isEmpty())
    return QIcon();
  const QVariant decoration = cell.data(Qt::DecorationRole);
  switch (decoration.typeId()) {
  case QMetaType::QIcon: return decoration.value<QIcon>();
  case QMetaType::QPixmap: return QIcon(decoration.value<QPixmap>());
  case QMetaType::QImage: return QIcon(QPixmap::fromImage(decoration.value<QImage>()));
  case QMetaType::QColor: {
    // A plain colour becomes a small square icon, so that it can be drawn like the other pictures.
    QPixmap swatch(16, 16);
    swatch.fill(decoration.value<QColor>());
    return QIcon(swatch);
  }
  default: return QIcon();
  }
}

// One row of the table: the texts of the columns, and the pictures of cells without text.
void AddRow(TPrintTable &table, const QAbstractItemModel *model, int row, const QModelIndex &parent,
            const QVector<int> &columns)
{
  QStringList cells;
  QHash<int, QIcon> pictures;
  for (int i = 0; i < columns.size(); ++i) {
    const QModelIndex cell = model->index(row, columns[i], parent);
    const QString text = cell.data(Qt::DisplayRole).toString();
    cells.append(text);
    const QIcon picture = CellPicture(cell, text);
    // The key is the position among the printed columns, not the model's column number, to match
    // Captions and Widths.
    if (!picture.isNull())
      pictures.insert(i, picture);
  }
  // Rows and Pictures grow together, so one index serves both.
  table.Rows.append(cells);
  table.Pictures.append(pictures);
}

// The rows of a tree list: every node shown, parents before their children.
void TreeRows(const QAbstractItemModel *model, const QTreeView *tree, const QModelIndex &parent,
              const QVector<int> &columns, TPrintTable &table)
{
  for (int r = 0; r < model->rowCount(parent); ++r) {
    // A hidden node takes its whole branch with it, as on the screen.
    if (tree->isRowHidden(r, parent))
      continue;
    AddRow(table, model, r, parent, columns);
    // Children hang from column 0, which is also where the expanded state is asked for.
    const QModelIndex child = model->index(r, 0, parent);
    if (tree->isExpanded(child))
      TreeRows(model, tree, child, columns, table);
  }
}
}

// Takes a copy of the view for printing, with its columns in the order shown. Without a view, a
// model or a header the table comes back without rows, and PrintTableJob then prints nothing.
TPrintTable PrintTableOf(QAbstractItemView *view)
{
  TPrintTable table;
  QAbstractItemModel *model = view ? view->model() : nullptr;
  if (!model)
    return table;
  table.Font = view->font();
  const QHeaderView *header = nullptr;
  if (auto *grid = qobject_cast<QTableView *>(view))
    header = grid->horizontalHeader();
  else if (auto *tree = qobject_cast<QTreeView *>(view))
    header = tree->header();
  if (!header)
    return table;
  table.ShowHeader = !header->isHidden();
  table.ControlWidth = view->width();
  // The last visible column in screen order is the one that stretchLastSection widens; hidden ones
  // behind it are passed over.
  int lastShown = -1;
  for (int visual = header->count() - 1; visual >= 0 && lastShown < 0; --visual)
    if (!header->isSectionHidden(header->logicalIndex(visual)))
      lastShown = header->logicalIndex(visual);
  QVector<int> columns;
  for (int visual = 0; visual < header->count(); ++visual) {
    // The loop runs over visual positions, so columns the user has moved print where they are
    // seen.
    const int c = header->logicalIndex(visual);
    if (header->isSectionHidden(c))
      continue;
    columns.append(c);
    // Only columns that stretch on the screen may be resized for the page; one of them is enough
    // to set FitsWidth.
    const bool sizable = header->sectionResizeMode(c) == QHeaderView::Stretch ||
                         (c == lastShown && header->stretchLastSection());
    table.Sizable.append(sizable);
    table.FitsWidth = table.FitsWidth || sizable;
    table.Captions.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    table.ScreenWidths.append(header->sectionSize(c));
    // The first row's cell decides the alignment of the whole column; an empty model gives no
    // value, and the column is left-aligned. The mask drops the vertical part, so AlignCenter
    // becomes AlignHCenter.
    const QVariant align = model->index(0, c).data(Qt::TextAlignmentRole);
    table.Alignments.append(align.isValid() ? Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask
                                            : Qt::Alignment(Qt::AlignLeft));
  }
  if (auto *tree = qobject_cast<QTreeView *>(view)) {
    // Only expanded branches are printed, so a tree does not go through the fetching below.
    TreeRows(model, tree, QModelIndex(), columns, table);
    return table;
  }
  // A grid that reads its rows as they are shown prints all of them.
  while (model->canFetchMore(QModelIndex()))
    model->fetchMore(QModelIndex());
  table.Rows.reserve(model->rowCount());
  table.Pictures.reserve(model->rowCount());
  for (int r = 0; r < model->rowCount(); ++r)
    AddRow(table, model, r, QModelIndex(), columns);
  return table;
}

namespace GridPrinting {
void SetPrinterLister(std::function<QStringList()> lister)
{
  Lister() = std::move(lister);
}

QStringList PrinterNames()
{
  return Lister() ? Lister()() : QPrinterInfo::availablePrinterNames();
}

void SetPrintDialog(std::function<bool(QPrinter &)> dialog)
{
  Dialog() = std::move(dialog);
}

bool RunPrintDialog(QPrinter &printer)
{
  if (Dialog())
    return Dialog()(printer);
  // These defaults are set only for the built-in dialog; a replacement gets the printer as it is.
  printer.setCopyCount(1);
  printer.setCollateCopies(true);
  QPrintDialog dialog(&printer);
  return dialog.exec() == QDialog::Accepted;
}

// Shares the room left by the fixed columns among the sizable ones in proportion to their widths.
// For widths 100, 200 and 100 with the middle one sizable and a room of 500, it becomes 200 * (500
// - 200) / (400 - 200) = 300, and the total is 500.
QVector<int> PageScreenWidths(const TPrintTable &table, int pageWidth)
{
  QVector<int> widths = table.ScreenWidths;
  if (!table.FitsWidth)
    return widths;
  const qint64 room = std::min(pageWidth - 16, table.ControlWidth);
  // The sums are 64-bit so that the product further down cannot overflow an int.
  qint64 all = 0, fixed = 0;
  for (int c = 0; c < widths.size(); ++c) {
    all += widths[c];
    if (!table.Sizable.value(c))
      fixed += widths[c];
  }
  // Without this the division could be by zero, when the sizable columns have no width, or the
  // result could be zero or negative, when the fixed ones fill the room.
  if (all <= fixed || room <= fixed)
    return widths;
  for (int c = 0; c < widths.size(); ++c)
    if (table.Sizable.value(c))
      widths[c] = int(widths[c] * (room - fixed) / (all - fixed));
  return widths;
}

// Starts with a font meant for about fifty rows a page and shrinks it by 5% a round until the
// table's width fits. A page 6600 high gives a table height of 5280, then 5280 / 50 = 105 and a
// first font height of 84.
Layout Fit(const TPrintTable &table, QPaintDevice *device, int pageWidth, int pageHeight)
{
  Layout layout;
  const QVector<int> screenWidths = PageScreenWidths(table, pageWidth);
  const int tableHeight = int(pageHeight * TableShare);
  int h = int(double(tableHeight / InitialRowsPerPage) * 0.8);
  const int screenPixels = std::max(1, QFontInfo(table.Font).pixelSize());
  for (;;) {
    const QFont font = SizedFont(table.Font, h);
    // The metrics are taken for the printing device, since its resolution differs from the
    // screen's.
    const QFontMetrics metrics(font, device);
    const int p = metrics.horizontalAdvance(QLatin1Char('A'));
    layout.Offsets.clear();
    layout.Widths.clear();
    int width = 0;
    for (int screen : screenWidths) {
      // The column grows with the font from its screen size, plus one letter width as margin. A
      // column under 6 screen pixels gets width 0, and PrintTableJob skips it.
      const int printed = screen < MinScreenWidth ? 0 : int(double(screen) * h / screenPixels) + p;
      layout.Offsets.append(width);
      layout.Widths.append(printed);
      width += printed;
    }
    layout.TableWidth = width;
    layout.CellMargin = p;
    layout.FontHeight = h;
    // A table of very many columns stops at the smallest font that can be read.
    const int next = int(h * FontShrink);
    // The table may be up to five letter widths wider than 95% of the page. The tests on next make
    // sure the loop ends, also when h is 0.
    if (5 * p >= width - pageWidth * 0.95 || next < MinFontHeight || next == h)
      break;
    h = next;
  }
  const int rowPitch = std::max(1, int(h * RowHeightFactor));
  // The header takes one of the rows, so at least 2 are needed; PrintTableJob divides by the count
  // less one. With a font height of 84 the pitch is 140, which gives 5280 / 140 = 37 rows.
  layout.RowsPerPage = std::max(2, tableHeight / rowPitch);
  // The height is divided again by the whole number of rows to use up the remainder: 5280 / 37
  // gives 142 instead of 140.
  layout.RowHeight = tableHeight / layout.RowsPerPage;
  return layout;
}
}

bool CheckPrinter()
{
  if (!GridPrinting::PrinterNames().isEmpty())
    return true;
  ShowErrorMsg(QStringLiteral("打印机没有正确安装，系统将无法打印！"), QStringLiteral("E_00401"));
  return false;
}

QString PrintDateNote()
{
  return DateTimeToCnStr(Clock::Today());
}

int PrintTableJob(QPrinter &printer, const TPrintTable &table, const QString &title,
                  const QStringList &headerNotes, const QStringList &bottomNotes)
{
  if (table.Rows.isEmpty() || table.Captions.isEmpty())
    return 0;
  // The name has to be set before begin, which starts the print job.
  printer.setDocName(title);
  QPainter painter;
  if (!painter.begin(&printer))
    return 0;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const int pw = page.width();
  const int ph = page.height();
  const GridPrinting::Layout layout = GridPrinting::Fit(table, &printer, pw, ph);
  const int h = layout.FontHeight;
  const int p = layout.CellMargin;
  const int indent = p / 2;
  const int v = p / 6;
  const int N = layout.RowsPerPage;
  const int RH = layout.RowHeight;
  const int W = layout.TableWidth;
  const int X = int((pw - W) / 2.0);
  // The table starts at 2/15 of the page and takes at most 0.8 of it, so it ends at about 93%,
  // above the page number at 95%.
  const int Y = int(ph * 2.0 / 15.0);
  // Place 0 belongs to the header and stays reserved even when the header is hidden.
  const int rowsPerPage = N - 1;
  // Rounds up: 100 rows at 36 a page give (100 + 35) / 36 = 3 pages.
  const int pages = int((table.Rows.size() + rowsPerPage - 1) / rowsPerPage);
  const QFont font = SizedFont(table.Font, h);
  const QFont titleFont = SizedFont(table.Font, 2 * h);
  const int penWidth = std::max(1, h / 12);
  QPen pen(Qt::black, penWidth);
  auto textAt = [&painter](int x, int y, const QString &text) {
    // Text is placed by its top, as the printer's text output does.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
  };
  // Runs on across the pages, while r counts the places on one page.
  int next = 0;
  for (int k = 1; k <= pages; ++k) {
    // begin has already opened the first page.
    if (k > 1)
      printer.newPage();
    // The previous page ended with the title font, so the normal one must be back before the
    // metrics are read.
    painter.setFont(font);
    painter.setPen(pen);
    const QFontMetrics metrics = painter.fontMetrics();
    if (table.ShowHeader) {
      painter.drawLine(X + W, Y + RH + v, X, Y + RH + v);
      for (int c = 0; c < table.Captions.size(); ++c) {
        if (layout.Widths[c] == 0)
          continue;
        const int x = X + layout.Offsets[c];
        painter.drawRect(x, Y, layout.Widths[c], RH);
        const QString caption = CutToWidth(metrics, table.Captions[c], layout.Widths[c]);
        textAt(x + (layout.Widths[c] - metrics.horizontalAdvance(caption)) / 2, Y + v + 4, caption);
      }
    }
    // After the loop r is one more than the rows drawn, and the frame below uses it for its lower
    // edge. With 28 rows on the last page r is 29, which covers the header and the 28 rows.
    int r = 1;
    for (; r <= rowsPerPage && next < table.Rows.size(); ++r, ++next) {
      const QStringList &cells = table.Rows[next];
      for (int c = 0; c < table.Captions.size(); ++c) {
        const int width = layout.Widths[c];
        if (width == 0)
          continue;
        const int x = X + layout.Offsets[c];
        painter.drawRect(x, Y + r * RH, width, RH);
        const QIcon picture = table.Pictures.value(next).value(c);
        if (!picture.isNull()) {
          // The picture at the text's place, as large as the row leaves room for.
          const int side = std::max(1, std::min(RH - v - 4, width - indent - 2));
          painter.drawPixmap(QRect(x + indent + 2, Y + r * RH + v + 4 - 2, side, side),
                             picture.pixmap(QSize(side, side)));
          continue;
        }
        QString text = cells.value(c);
        int place = 0;
        const int textWidth = metrics.horizontalAdvance(text);
        // A text that fits is placed by the column's alignment; one that does not is cut and
        // starts at the left. The offset comes on top of indent, so right-aligned text keeps about
        // half a margin free at the right edge.
        if (textWidth + p < width) {
          const Qt::Alignment align = table.Alignments.value(c, Qt::AlignLeft);
          if (align & Qt::AlignRight)
            place = width - textWidth - p;
          else if (align & Qt::AlignHCenter)
            place = (width - textWidth - p) / 2;
        } else {
          text = CutToWidth(metrics, text, width - p);
        }
        textAt(x + indent + place, Y + r * RH + v + 4, text);
      }
    }
    QPen frame(pen);
    frame.setWidth(penWidth * 2);
    painter.setPen(frame);
    // Without a header the frame starts at the first data row.
    const int top = table.ShowHeader ? Y : Y + RH;
    painter.drawRect(X, top, W, Y + r * RH - top);
    painter.setPen(pen);
    const QString number = QStringLiteral("第%1页").arg(k);
    const int bottom = int(ph * 0.95);
    textAt(int(pw * 0.95) - metrics.horizontalAdvance(number), bottom, number);
    for (int i = 0; i < bottomNotes.size(); ++i)
      textAt(int(pw * 0.05), bottom + (i + 1) * RH, bottomNotes[i]);
    // The header notes stack upwards from the table, so the first one stands closest to it.
    for (int i = 0; i < headerNotes.size(); ++i)
      textAt(X + W - metrics.horizontalAdvance(headerNotes[i]), Y - (i + 1) * RH, headerNotes[i]);
    painter.setFont(titleFont);
    // The width is measured after the title font has been set and without the suffix, so the title
    // stands at the same place on each page.
    const int titleX = (pw - painter.fontMetrics().horizontalAdvance(title)) / 2;
    textAt(titleX, Y / 2, k == 1 ? title : title + QStringLiteral("(续)"));
  }
  painter.end();
  return pages;
}

bool PrintTreeList(QAbstractItemView *view, const QString &title, const QStringList &headerNotes,
                   const QStringList &bottomNotes)
{
  // The check comes first, so that no dialog opens when there is no printer to choose.
  if (!CheckPrinter())
    return false;
  QPrinter printer(QPrinter::HighResolution);
  if (!GridPrinting::RunPrintDialog(printer))
    return false;
  if (!view || !view->model())
    return false;
  return PrintTableJob(printer, PrintTableOf(view), title, headerNotes, bottomNotes) > 0;
}

int PrintTreeListToPdf(QAbstractItemView *view, const QString &title, const QStringList &headerNotes,
                       const QStringList &bottomNotes, const QString &fileName)
{
  if (!view || !view->model())
    return 0;
  QPrinter printer(QPrinter::HighResolution);
  // The output goes to a file, so neither the printer check nor the dialog is needed.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  return PrintTableJob(printer, PrintTableOf(view), title, headerNotes, bottomNotes);
}

// ---- string grid ----------------------------------------------------------------

QString StringGridLine(const QStringList &cells, const QVector<int> &widths)
{
  // Right-aligns each cell by padding it on the left, counted in GBK bytes: a two-character
  // Chinese text, 4 bytes, gets 4 spaces in a width of 8. The columns line up in a font whose
  // Chinese characters are twice as wide as its ASCII ones. A cell longer than its width is not
  // cut and pushes the rest to the right.
  QString line;
  for (int i = 0; i < widths.size(); ++i) {
    const QString cell = cells.value(i);
    const int pad = widths[i] - Gbk::ByteLength(cell);
    line += QString(std::max(0, pad), QLatin1Char(' ')) + cell;
  }
  return line;
}

int PrintStringGridJob(QPrinter &printer, const QString &title, const QStringList &headers,
                       const QStringList &footer, const QVector<int> &widths, const QAbstractItemModel *grid)
{
  printer.setDocName(title);
  QPainter painter;
  if (!painter.begin(&printer))
    return 0;
  const QRect pageRect = printer.pageLayout().paintRectPixels(printer.resolution());
  const int pw = pageRect.width();
  const int ph = pageRect.height();
  QFont regular(QStringLiteral("宋体"));
  regular.setPointSize(9);
  QFont bold(regular);
  bold.setPointSize(12);
  bold.setBold(true);
  painter.setFont(regular);
  painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
  // L is the line pitch, and the other distances are built from it.
  const int L = int(std::lround(painter.fontMetrics().height() * 1.5));
  const int T = 3 * L + 10;
  const int M = 2 * L;
  const int H = ph - 3 * L - 2 * T;
  // R is the number of lines below the column headings. With L = 100 and a page 6600 high, T is
  // 310, H is 5680 and R is 56.
  const int R = std::max(1, H / std::max(1, L));
  // A null grid counts as empty; the row loop then never touches it.
  const int rowCount = grid ? grid->rowCount() : 0;
  // A footer with a single cell counts as none.
  const bool hasFooter = footer.size() > 1;
  // Every row and the footer line get a place: the count follows the rows per page.
  const int lines = rowCount + (hasFooter ? 1 : 0);
  // With R = 56, 112 rows and a footer make 113 lines and 3 pages, the last holding only the
  // footer. An empty grid still gets one page.
  const int P = std::max(1, (lines + R - 1) / R);
  // Read once before the loop, so the pages agree even if the job runs past midnight.
  const QString date = QStringLiteral("打印日期: %1").arg(PrintDateNote());
  auto textAt = [&painter](int x, int y, const QString &text) {
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
  };
  for (int i = 0; i < P; ++i) {
    if (i > 0)
      printer.newPage();
    painter.setFont(regular);
    textAt(M, 2 * L + T, date);
    const QString counter = QStringLiteral("第%1页 共%2页").arg(i + 1).arg(P);
    textAt(pw - 2 * M - painter.fontMetrics().horizontalAdvance(counter), 2 * L + T, counter);
    painter.setFont(bold);
    textAt((pw - painter.fontMetrics().horizontalAdvance(title)) / 2, L + T - 10, title);
    painter.setFont(regular);
    textAt(M, 3 * L + T, StringGridLine(headers, widths));
    for (int c = 0; c < R; ++c) {
      // The row number over the whole grid; c is only the place on this page.
      const int e = i * R + c;
      const int y = (c + 4) * L + T;
      if (e < rowCount) {
        QStringList cells;
        for (int col = 0; col < grid->columnCount(); ++col)
          cells.append(grid->index(e, col).data(Qt::DisplayRole).toString());
        textAt(M, y, StringGridLine(cells, widths));
      } else if (hasFooter) {
        textAt(M, y, StringGridLine(footer, widths));
      }
      // The first place behind the data ends the page: it is ruled off above and below, with the
      // footer between the lines if there is one. The break keeps the footer from repeating in the
      // places that are left.
      if (e >= rowCount) {
        painter.drawLine(M, y, pw - 2 * M, y);
        painter.drawLine(M, y + L + 2, pw - 2 * M, y + L + 2);
        break;
      }
    }
    // Two lines enclose the column headings and the third closes the page below its last possible
    // row, however many are filled.
    painter.drawLine(M, 3 * L + T - 2, pw - 2 * M, 3 * L + T - 2);
    painter.drawLine(M, 4 * L + T - 2, pw - 2 * M, 4 * L + T - 2);
    painter.drawLine(M, 3 * L + (R + 1) * L + T + 2, pw - 2 * M, 3 * L + (R + 1) * L + T + 2);
  }
  painter.end();
  return P;
}

bool PrintStringGrid(const QString &title, const QStringList &headers, const QStringList &footer,
                     const QVector<int> &widths, const QAbstractItemModel *grid)
{
  if (!CheckPrinter())
    return false;
  QPrinter printer(QPrinter::HighResolution);
  if (!GridPrinting::RunPrintDialog(printer))
    return false;
  return PrintStringGridJob(printer, title, headers, footer, widths, grid) > 0;
}

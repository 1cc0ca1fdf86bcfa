#include "GridExport.h"

#include "GridModel.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryFile>
#include <cstdio>
#include <xlsxwriter.h>

namespace {
enum class CellKind { Text, Number, Date };

struct TExportColumn {
  int Logical = 0;
  CellKind Kind = CellKind::Text;
  lxw_format *Format = nullptr;
};

CellKind KindOf(const QAbstractItemModel *model, int column, const char **numFormat)
{
  *numFormat = nullptr;
  if (auto *grid = qobject_cast<const TKVGridModel *>(model)) {
    const TGridColumn &c = grid->Columns().at(column);
    switch (c.Kind) {
    case TGridColumnKind::Amount: *numFormat = c.Thousands ? "#,##0.00" : "0.00"; return CellKind::Number;
    case TGridColumnKind::Price: *numFormat = c.Thousands ? "#,##0.0000" : "0.0000"; return CellKind::Number;
    case TGridColumnKind::Integer: *numFormat = "0"; return CellKind::Number;
    case TGridColumnKind::Date: return CellKind::Date;
    default: return CellKind::Text;
    }
  }
  return CellKind::Text;
}

// A sheet name Excel takes: no []:*?/\ and at most 31 characters.
QString SheetName(const QString &fileName)
{
  QString name = QFileInfo(fileName).completeBaseName();
  for (QChar &c : name)
    if (QStringLiteral("[]:*?/\\").contains(c))
      c = u'_';
  name = name.left(31).trimmed();
  return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// The number of the digits of text from..from+count, -1 when one is no digit.
int DigitsAt(const QString &text, int from, int count)
{
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9')
      return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// The long form of a date, the same on every machine. A date shown as the grid shows
// dates is taken apart by hand: a parse by format costs more than the rest of its cell.
QString LongDate(const QString &shown)
{
  if (shown.size() >= 10 && shown[4] == u'-' && shown[7] == u'-') {
    const QDate d(DigitsAt(shown, 0, 4), DigitsAt(shown, 5, 2), DigitsAt(shown, 8, 2));
    if (d.isValid() && d.year() >= 1000)
      return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
  }
  const QDate d = QDate::fromString(shown.left(10), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? d.toString(QStringLiteral("yyyy'年'M'月'd'日'")) : shown;
}

// The number a shown amount, price or count stands for, commas left out; false when it is
// none. An amount of up to 15 digits is its digits divided by its power of ten, which
// is the same double a parse of its text makes; other texts are parsed.
bool ShownNumber(const QString &shown, double &value)
{
  qint64 digits = 0;
  int count = 0, decimals = -1;
  const bool negative = shown.startsWith(u'-');
  for (qsizetype i = negative ? 1 : 0; i < shown.size(); ++i) {
    const char16_t c = shown[i].unicode();
    if (c >= u'0' && c <= u'9' && count < 15) {
      digits = digits * 10 + (c - u'0');
      ++count;
      if (decimals >= 0)
        ++decimals;
    } else if (c == u'.' && decimals < 0) {
      decimals = 0;
    } else if (!(c == u',' && decimals < 0)) {
      count = 0;  // another form: parsed as text
      break;
    }
  }
  if (count > 0 && decimals != 0) {
    static constexpr double powers[] = {1.0, 10.0, 100.0, 1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9,  1e10,  1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = double(digits) / powers[qMax(decimals, 0)];
    value = negative ? -magnitude : magnitude;
    return true;
  }
  bool isNumber = false;
  value = QString(shown).remove(u',').toDouble(&isNumber);
  return isNumber;
}
}

namespace GridExport {

QString SafeFileName(const QString &name)
{
  QString out = name;
  for (QChar &c : out)
    if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
      c = u'_';
  while (!out.isEmpty() && (out.front() == u' ' || out.front() == u'.'))
    out.remove(0, 1);
  while (!out.isEmpty() && (out.back() == u' ' || out.back() == u'.'))
    out.chop(1);
  return out.isEmpty() ? QStringLiteral("导出记录") : out;
}

int WriteGridToWorkbook(const QTableView &grid, const QString &fileName,
                        const std::function<bool(int done, int total)> &progress)
{
  QAbstractItemModel *model = grid.model();
  if (!model || fileName.isEmpty())
    return Failed;
  const QFileInfo target(fileName);
  QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.xlsx").arg(target.completeBaseName())));
  if (!temp.open())
    return Failed;
  const QString tempName = temp.fileName();
  temp.close();

  while (model->canFetchMore(QModelIndex()))
    model->fetchMore(QModelIndex());
  auto *gridModel = qobject_cast<TKVGridModel *>(model);
  if (gridModel)
    gridModel->FetchAll();

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook *book = workbook_new_opt(tempName.toLocal8Bit().constData(), &options);
  if (!book)
    return Failed;
  bool ok = true;
  lxw_worksheet *sheet = workbook_add_worksheet(book, SheetName(fileName).toUtf8().constData());
  ok = sheet != nullptr;
  const int fontSize = qMax(6, grid.font().pointSize());
  lxw_format *header = workbook_add_format(book);
  format_set_align(header, LXW_ALIGN_CENTER);
  format_set_font_size(header, fontSize);
  lxw_format *text = workbook_add_format(book);
  format_set_font_size(text, fontSize);

  // The visible columns in the order the grid shows them; columns of one number format
  // share its format object.
  QList<TExportColumn> columns;
  QHash<QByteArray, lxw_format *> numberFormats;
  const QHeaderView *h = grid.horizontalHeader();
  for (int visual = 0; visual < model->columnCount(); ++visual) {
    const int logical = h->logicalIndex(visual);
    if (logical < 0 || grid.isColumnHidden(logical))
      continue;
    TExportColumn c;
    c.Logical = logical;
    const char *numFormat = nullptr;
    c.Kind = KindOf(model, logical, &numFormat);
    c.Format = text;
    if (numFormat) {
      lxw_format *&shared = numberFormats[QByteArray(numFormat)];
      if (!shared) {
        shared = workbook_add_format(book);
        format_set_num_format(shared, numFormat);
        format_set_font_size(shared, fontSize);
      }
      c.Format = shared;
    }
    columns.append(c);
  }

  for (int k = 0; ok && k < columns.size(); ++k) {
    const QString caption = model->headerData(columns[k].Logical, Qt::Horizontal).toString().trimmed();
    ok = worksheet_write_string(sheet, 0, lxw_col_t(k), caption.toUtf8().constData(), header) == LXW_NO_ERROR;
    worksheet_set_column(sheet, lxw_col_t(k), lxw_col_t(k), grid.columnWidth(columns[k].Logical) / 4.0, nullptr);
  }

  const int rows = model->rowCount();
  bool stopped = false;
  QString lastDate;
  QByteArray lastLongDate;
  for (int r = 0; ok && !stopped && r < rows; ++r) {
    if (gridModel)
      gridModel->ReadAhead(r);  // the rows not read yet, a long run at a time
    for (int k = 0; ok && k < columns.size(); ++k) {
      const TExportColumn &c = columns[k];
      QString shown = model->data(model->index(r, c.Logical), Qt::DisplayRole).toString().trimmed();
      const lxw_row_t row = lxw_row_t(r + 1);
      const lxw_col_t col = lxw_col_t(k);
      if (shown.isEmpty())
        continue;
      if (double value = 0; c.Kind == CellKind::Number && ShownNumber(shown, value)) {
        ok = worksheet_write_number(sheet, row, col, value, c.Format) == LXW_NO_ERROR;
        continue;
      }
      if (c.Kind == CellKind::Date) {
        // Rows of one day follow each other: its long form is made once.
        if (shown != lastDate) {
          lastDate = shown;
          lastLongDate = LongDate(shown).toUtf8();
        }
        ok = worksheet_write_string(sheet, row, col, lastLongDate.constData(), c.Format) == LXW_NO_ERROR;
        continue;
      }
      ok = worksheet_write_string(sheet, row, col, shown.toUtf8().constData(), c.Format) == LXW_NO_ERROR;
    }
    if (progress && !progress(r + 1, rows))
      stopped = true;
  }
  // Closed in every case, which frees the workbook; the temporary file goes with temp
  // unless it takes the target's place below.
  ok = workbook_close(book) == LXW_NO_ERROR && ok;
  if (stopped)
    return Cancelled;
  if (!ok)
    return Failed;
  // Complete: it takes the target's place in one step.
  if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
      != 0)
    return Failed;
  temp.setAutoRemove(false);
  return Written;
}
}

#include "GridExport.h"

#include "GridModel.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDir>
#include <QFileInfo>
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

// The long form of a date, the same on every machine.
QString LongDate(const QString &shown)
{
  const QDate d = QDate::fromString(shown.left(10), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? d.toString(QStringLiteral("yyyy'年'M'月'd'日'")) : shown;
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
  if (auto *gridModel = qobject_cast<TKVGridModel *>(model))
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

  // The visible columns in the order the grid shows them.
  QList<TExportColumn> columns;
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
      c.Format = workbook_add_format(book);
      format_set_num_format(c.Format, numFormat);
      format_set_font_size(c.Format, fontSize);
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
  for (int r = 0; ok && !stopped && r < rows; ++r) {
    for (int k = 0; ok && k < columns.size(); ++k) {
      const TExportColumn &c = columns[k];
      QString shown = model->data(model->index(r, c.Logical), Qt::DisplayRole).toString().trimmed();
      const lxw_row_t row = lxw_row_t(r + 1);
      const lxw_col_t col = lxw_col_t(k);
      if (shown.isEmpty())
        continue;
      if (c.Kind == CellKind::Number) {
        bool isNumber = false;
        const double value = QString(shown).remove(u',').toDouble(&isNumber);
        if (isNumber) {
          ok = worksheet_write_number(sheet, row, col, value, c.Format) == LXW_NO_ERROR;
          continue;
        }
      }
      if (c.Kind == CellKind::Date)
        shown = LongDate(shown);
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

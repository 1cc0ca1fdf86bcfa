#pragma once
// Writes what a grid shows into a workbook (".xlsx"): one sheet, a header row of the
// visible columns' captions and one row per grid row with the cell texts as the grid
// shows them (names rather than keys, amounts in their format, dates written out).
// Amount, price and number columns are stored as numbers in the cells' number format,
// so a spreadsheet can add them up. Hidden columns are left out; there is no limit on
// the number of columns.
//
// The workbook is written into a temporary file in the target folder and renamed over
// the target only when it is complete: a failed export leaves an older file as it was.

#include <QString>
#include <functional>

class QTableView;

namespace GridExport {
// A file name made of name: characters no file name may hold (and control characters)
// become "_", leading and trailing blanks and dots go; "导出记录" for what is left empty.
QString SafeFileName(const QString &name);
// 0 when the workbook was written, -1 on any failure (the target is then untouched).
// progress (when given) hears of each row written.
int WriteGridToWorkbook(const QTableView &grid, const QString &fileName,
                        const std::function<void(int done, int total)> &progress = {});
}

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
// The answers of WriteGridToWorkbook.
constexpr int Written = 0;
constexpr int Failed = -1;
constexpr int Cancelled = -2;
// Written, Failed on any failure, Cancelled when progress asked to stop; the target is
// untouched unless the workbook was written, and no temporary file stays behind.
// progress (when given) hears of each row written and answers whether to go on.
int WriteGridToWorkbook(const QTableView &grid, const QString &fileName,
                        const std::function<bool(int done, int total)> &progress = {});
}

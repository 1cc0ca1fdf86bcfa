// The register's "导出记录": where the workbook goes and what the user is told.
#include "DealFm.h"

#include "Clock.h"
#include "GridExport.h"
#include "ProgressForm.h"
#include "QtChinese.h"
#include "sdUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTableView>

// Returns the chooser by reference, so a caller can put another one in place of the file dialog.
// An empty answer means the user cancelled.
std::function<QString(QWidget *owner, const QString &proposed)> &TDealFm::ExportFileChooser()
{
  static std::function<QString(QWidget *, const QString &)> chooser = [](QWidget *owner, const QString &proposed) {
    QFileDialog dialog(owner, QStringLiteral("导出记录"), QDir::homePath(), QStringLiteral("EXCEL 文件(*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    QtChinese::UseChineseList(dialog);
    dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
  };
  return chooser;
}

// False covers both a cancelled and a failed export; only the failure shows a message.
bool TDealFm::ExportGridToExcel(QTableView *grid, const QString &fileName)
{
  if (!grid)
    return false;
  const QString proposed =
      !fileName.isEmpty() ? fileName
                          : GridExport::SafeFileName(m_acct ? m_acct->Name : GetTitle()) + u'_'
                                + Clock::Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
  // A chooser that has been emptied counts as a cancel.
  const QString chosen = ExportFileChooser() ? ExportFileChooser()(this, proposed) : QString();
  if (chosen.isEmpty())
    return false;
  const int rows = grid->model() ? grid->model()->rowCount() : 0;
  // A long export can be stopped ("取消" takes a click meanwhile); the file chosen then
  // stays as it was.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // The total is at least 1, so an empty grid still gets a valid progress range.
  ShowCancellableProgress(qMax(rows, 1), 0, QStringLiteral("导出交易记录..."));
  // Updates the progress about a hundred times: 2500 rows give a step of 25, and fewer than 200
  // rows a step of 1. The cancel state is still asked on every callback.
  const int step = qMax(1, rows / 100);
  const int result = GridExport::WriteGridToWorkbook(*grid, chosen, [step](int done, int total) {
    if (done % step == 0 && done < total)
      ShowProgress(total, done);
    return !ProgressCancelled();
  });
  // The progress window and the busy cursor go before the result is looked at, so the error
  // message appears under a normal cursor.
  CloseProgress();
  QApplication::restoreOverrideCursor();
  if (result == GridExport::Cancelled)
    return false;
  if (result != GridExport::Written) {
    ShowErrorMsg(QStringLiteral("导出失败！"), QStringLiteral("E_00204"));
    return false;
  }
  return true;
}

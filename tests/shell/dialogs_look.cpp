// Saves pictures of the About box, the error report and the progress window into the
// folder given (the current one by default), for a look (not a test).

#include "AboutForm.h"
#include "Clock.h"
#include "ExternalExceptionFm.h"
#include "ProgressForm.h"
#include "LookShot.h"

#include <QApplication>
#include <QDir>
#include <stdexcept>

using KvLook::Save;

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  Clock::SetFixed(Clock::Wall(QDate(2026, 12, 14), QTime(9, 41, 7)));

  TAboutForm about;
  Save(&about, folder, QStringLiteral("shell-about.png"));

  TErrorReport report;
  report.ClassName = QStringLiteral("std::out_of_range");
  report.Message = QStringLiteral("vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)");
  report.ActiveWindow = QStringLiteral("TCashRegisterFm - 现金");
  report.When = Clock::Now();
  report.System = SystemText();
  TExternalExceptionFm errorReport(report);
  Save(&errorReport, folder, QStringLiteral("shell-errorreport.png"));

  ShowProgress(100, 40, QStringLiteral("正在导入交易记录..."));
  Save(TProgressForm::Instance(), folder, QStringLiteral("shell-progress.png"));
  CloseProgress();
  return 0;
}

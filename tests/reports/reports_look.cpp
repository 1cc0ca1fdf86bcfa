// Pictures of the report framework on a household book with a few months of data (not
// a test): reports_look <folder> writes options-<n>.png for every page of the options
// dialog, report-preview.png, report-chart.png and the report printed to PDF files at 1200
// and 300 dpi (report-1200dpi.pdf, report-300dpi.pdf). With a second argument it keeps the
// report window open for that many milliseconds (for a picture of the whole screen).

#include "CenterFixture.h"
#include "LookShot.h"
#include "ReportOptionDlg.h"
#include "ReportPeriodFrame.h"
#include "SettingUT.h"
#include "TestReport.h"
#include "LookStart.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTabWidget>

using namespace CenterTest;

int main(int argc, char *argv[])
{
  KvLook::TStart<HouseholdBook> look(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
  {
    TDbTransaction transaction(&look.Book.Connection());
    int id = 30;
    for (const char *m : {"2024-03", "2024-04", "2024-05", "2024-06"}) {
      const QString month = QString::fromLatin1(m);
      IncExp(id++, month + QStringLiteral("-05"), 1, Bank, Salary, 7500);
      IncExp(id++, month + QStringLiteral("-09"), 2, Cash, Food, -1100.5);
      IncExp(id++, month + QStringLiteral("-15"), 2, Card, Travel, -260);
      IncExp(id++, month + QStringLiteral("-21"), 2, Cash, Home, -1640);
    }
    transaction.Commit();
  }
  BuildAcctObjBalance();
  TReportTypeSet styles;
  styles.SetDefaults();
  styles.Save();

  {
    TReportSet set;
    set.ReportKind = 1;
    set.SetReportTitle(QStringLiteral("[家庭]日常收支表"));
    set.ShowCategoryPage = set.ShowObjectPage = set.ShowPersonPage = set.ShowSumPage = true;
    set.AllowGroupByAcct = set.AllowGroupByCategory = set.ShowDateGroupKind = set.AllowOrderByDate = true;
    set.EnabledTransSum = true;
    set.TransMaxSum = QStringLiteral("5000");
    TReportOptionDlgFm dialog(set);
    dialog.resize(760, 520);
    dialog.show();
    for (int i = 0; i < dialog.PageControl->count(); ++i) {
      dialog.PageControl->setCurrentIndex(i);
      KvLook::Save(&dialog, out, QStringLiteral("options-%1.png").arg(i + 1));
    }
    set.ShowMonthRange = true;
    set.DateSectIndex = 3;
    TReportOptionDlgFm months(set);
    months.resize(760, 520);
    KvLook::Save(&months, out, QStringLiteral("options-months.png"));
  }

  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->ReportSet().DateSectIndex = DateSectCustom;
  form->ReportSet().SetBeginDate(QDate(2024, 3, 1));
  form->ReportSet().SetEndDate(QDate(2024, 6, 30));
  form->resize(1000, 760);
  form->ApplyTheme(6);
  form->show();
  form->RefreshData();
  KvLook::RunLoop(200);
  KvLook::Save(form.get(), out, QStringLiteral("report-preview.png"));
  // The same report printed, as a printer of 1200 and one of 300 dpi print it.
  for (const int dpi : {1200, 300})
    form->PrintToPdf(out.filePath(QStringLiteral("report-%1dpi.pdf").arg(dpi)), dpi);
  form->SetPage(1);
  KvLook::RunLoop(300);
  KvLook::Save(form.get(), out, QStringLiteral("report-chart.png"));
  if (hold > 0) {
    form->SetPage(0);
    KvLook::RunLoop(hold);
  }
  return 0;
}

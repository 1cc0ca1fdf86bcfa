// Pictures of the income and expense report and the monthly trend on a household book
// of four months (not a test): rptincexp_look <folder> [hold ms] writes incexp-report.png
// (grouped by category with sub-categories and the single rows), incexp-chart.png (the
// monthly bars and the category pie) and incexp-trend.png. With a hold time each window
// stays on the screen that long (for a picture of the whole screen).

#include "IncExpFixture.h"
#include "LookShot.h"
#include "ReportLook.h"
#include "RptIncExpFm.h"
#include "RptIncExpTideFm.h"
#include "ReportPeriodFrame.h"
#include "SettingUT.h"
#include "WindowClasses.h"
#include "LookStart.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>

using namespace IncExpTest;

int main(int argc, char *argv[])
{
  KvLook::TStart<IncExpBook> look(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
  AddHouseholdMonths(look.Book);
  BuildAcctObjBalance();
  TReportTypeSet styles;
  styles.SetDefaults();
  styles.Save();

  // The report's settings as the options dialog leaves them.
  KvLook::StoreReportSettings(WindowClass::RptIncExp, look.Book.Path(), QStringLiteral("日常收支表"),
                              QDate(2024, 3, 1), QDate(2024, 6, 30), [](TReportSet &s) {
                                s.GroupByCategory = s.ListChild = s.ListDetail = s.Showdescribe = true;
                                s.DateOrderAscending = s.AllowOrderByDate = true;
                              });
  auto report = KvLook::PictureReport<TRptIncExpFm>(WindowClass::RptIncExp, out, QStringLiteral("incexp-report.png"),
                                                    QStringLiteral("incexp-chart.png"), hold);

  auto trend = std::make_unique<TRptIncExpTideFm>();
  trend->ClassName = QString::fromLatin1(WindowClass::RptIncExpTide);
  trend->FormCreate();
  trend->ReportSet().AcctTypeSetStr = QStringLiteral("1,2,12");
  trend->ReportDateSelOption->SetStartDate(QDate(2024, 1, 1));
  trend->ReportDateSelOption->SetEndDate(QDate(2024, 6, 1));
  trend->ReportDateSelOption->cbDateSectType->setCurrentIndex(DateSectCustom);
  trend->resize(1100, 800);
  trend->ApplyTheme(6);
  trend->show();
  trend->RefreshData();
  trend->RefreshClicked();
  KvLook::RunLoop(300);
  KvLook::Save(trend.get(), out, QStringLiteral("incexp-trend.png"));
  if (hold > 0)
    KvLook::RunLoop(hold);
  return 0;
}

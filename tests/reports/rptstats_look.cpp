// Pictures of the statistics reports on a household book of four months (not a test):
// rptstats_look <folder> [hold ms] writes the report and chart pages of the yearly
// statistics, the comparison of two periods and the monthly averages, and the asset
// trend. With a hold time each page stays on the screen that long.

#include "IncExpFixture.h"
#include "LookShot.h"
#include "LookStart.h"
#include "QuickOptionPanel.h"
#include "ReportPeriodFrame.h"
#include "RptAssetTideFm.h"
#include "RptCompareIncExpFm.h"
#include "RptMonthIncExpFm.h"
#include "RptYearIncExpFm.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>

using namespace IncExpTest;

namespace {
// Shows form's report page and, when it has one, its chart page as <name>-report.png and
// <name>-chart.png.
void Pictures(TReportFormFm &form, const QDir &out, const QString &name, int hold, bool report = true)
{
  form.QuickOptions()->ShowSettings(form.ReportSet());  // as the settings were set before
  form.resize(1100, 800);
  form.ApplyTheme(6);
  form.show();
  form.RefreshData();
  if (report) {
    KvLook::RunLoop(300);
    KvLook::Save(&form, out, name + QStringLiteral("-report.png"));
    if (hold > 0)
      KvLook::RunLoop(hold);
  }
  form.SetPage(1);
  KvLook::RunLoop(300);
  KvLook::Save(&form, out, name + QStringLiteral("-chart.png"));
  if (hold > 0)
    KvLook::RunLoop(hold);
  form.hide();
}

template <class T> std::unique_ptr<T> Window(const char *className)
{
  auto form = std::make_unique<T>();
  form->ClassName = QString::fromLatin1(className);
  form->FormCreate();
  TReportSet &s = form->ReportSet();
  s.AcctTypeSetStr = QStringLiteral("1,2,12");
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(QDate(2024, 3, 1));
  s.SetEndDate(QDate(2024, 6, 30));
  return form;
}
}  // namespace

int main(int argc, char *argv[])
{
  KvLook::TStart<IncExpBook> look(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
  AddHouseholdMonths(look.Book);
  Exec(QStringLiteral("insert into TBStdPrice (PriceDate, ObjectID, MessureQuant, MessureObjectID, ObjectQuant) "
                      "values ('2024-01-01', ?, ?, ?, ?)"),
       {Usd, M(7.1), Rmb, M(1)});
  BuildAcctObjBalance();
  TReportTypeSet styles;
  styles.SetDefaults();
  styles.Save();

  auto year = Window<TRptYearIncExpFm>(WindowClass::RptYearIncExp);
  year->ReportSet().SetBeginDate(QDate(2024, 1, 1));
  year->ReportSet().SetEndDate(QDate(2024, 12, 31));
  year->ReportSet().ListChild = true;
  Pictures(*year, out, QStringLiteral("year"), hold);

  auto compare = Window<TRptCompareIncExpFm>(WindowClass::RptCompareIncExp);
  compare->ReportSet().SetBeginDate(QDate(2024, 5, 1));
  compare->ReportSet().SetEndDate(QDate(2024, 5, 31));
  compare->ReportSet().DateSectIndex2 = DateSectCustom;
  compare->ReportSet().SetBeginDate2(QDate(2024, 4, 1));
  compare->ReportSet().SetEndDate2(QDate(2024, 4, 30));
  Pictures(*compare, out, QStringLiteral("compare"), hold);

  auto average = Window<TRptMonthIncExpFm>(WindowClass::RptMonthIncExp);
  Pictures(*average, out, QStringLiteral("average"), hold);

  auto assets = std::make_unique<TRptAssetTideFm>();
  assets->ClassName = QString::fromLatin1(WindowClass::RptAssetTide);
  assets->FormCreate();
  assets->ReportSet().DateSectIndex = DateSectCustom;
  assets->ReportSet().SetBeginDate(QDate(2024, 1, 1));
  assets->ReportSet().SetEndDate(QDate(2024, 6, 30));
  Pictures(*assets, out, QStringLiteral("assets"), hold, false);
  return 0;
}

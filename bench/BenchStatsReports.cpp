// Times the statistics reports on a generated book:
//
//   kv_bench_statreports [--dir <folder>] [N]      N defaults to 1000000
//
// The book (kv-home-<N>.kv4 in the folder, default $TMPDIR/korvane-bench, see GenBook.h) is
// generated when missing and opened once as the program opens it. Then, in the runs of BenchOpen::TRuns, each
// of the yearly statistics, the comparison of that year with the year before, the
// monthly averages of the year, the monthly asset trend of the year (to its chart), the
// assets and liabilities report and the claims and debts report at the year's end (their
// accounts valued into the work tables included) is built as 刷新 builds it, to its first
// page. Each prints its floor beside it: one plain read of the statement rows the report
// covers (the year, the two years compared, or every day up to the year's end).
#include "BenchOpen.h"
#include "GenBook.h"
#include "ReportPeriodFrame.h"
#include "ReportPreview.h"
#include "RptAssetTideFm.h"
#include "RptCompareIncExpFm.h"
#include "RptDebtRightsFm.h"
#include "RptMonthIncExpFm.h"
#include "RptTotalAssetFm.h"
#include "RptYearIncExpFm.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QComboBox>
#include <QTextStream>
#include <functional>

namespace {
const int Runs = qEnvironmentVariableIntValue("KV_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("KV_BENCH_RUNS") : 5;

// The window of class T on the year, counting the dollar accounts too.
template <class T> std::unique_ptr<T> Window(const char *className, int year)
{
  auto form = std::make_unique<T>();
  form->ClassName = QString::fromLatin1(className);
  form->FormCreate();
  TReportSet &s = form->ReportSet();
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(QDate(year, 1, 1));
  s.SetEndDate(QDate(year, 12, 31));
  s.AcctTypeSetStr = QStringLiteral("1,2,3,12");
  return form;
}

}  // namespace

int main(int argc, char **argv)
{
  BenchOpen::UseOffscreenUnlessSet();
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int n = 0;
  BenchOpen::TOpenBook book;
  if (const int failed =
          BenchOpen::OpenGeneratedBook(book, app.arguments().mid(1), QStringLiteral("kv_bench_statreports"),
                                       QStringLiteral("kv-home"), 1000000, BenchBook::TShape::Household, out, n))
    return failed;

  const int year = QDate::currentDate().year() - 1;
  // Each report: its name, the first day of the statement rows it covers, its window.
  const QDate yearStart(year, 1, 1), yearBefore(year - 1, 1, 1), always(1900, 1, 1);
  struct TReport {
    QString name;
    QDate since;
    std::function<std::unique_ptr<TReportFormFm>()> make;
  };
  const QList<TReport> reports = {
      {QStringLiteral("yearly statistics, months, sub-categories"), yearStart,
       [year] {
         auto form = Window<TRptYearIncExpFm>(WindowClass::RptYearIncExp, year);
         form->ReportSet().ListChild = true;
         return std::unique_ptr<TReportFormFm>(std::move(form));
       }},
      {QStringLiteral("comparison with the year before"), yearBefore,
       [year] {
         auto form = Window<TRptCompareIncExpFm>(WindowClass::RptCompareIncExp, year);
         form->ReportSet().DateSectIndex2 = DateSectCustom;
         form->ReportSet().SetBeginDate2(QDate(year - 1, 1, 1));
         form->ReportSet().SetEndDate2(QDate(year - 1, 12, 31));
         return std::unique_ptr<TReportFormFm>(std::move(form));
       }},
      {QStringLiteral("monthly averages"), yearStart,
       [year] { return std::unique_ptr<TReportFormFm>(Window<TRptMonthIncExpFm>(WindowClass::RptMonthIncExp, year)); }},
      {QStringLiteral("assets and liabilities by account"), always,
       [year] {
         auto form = Window<TRptTotalAssetFm>(WindowClass::RptTotalAsset, year);
         form->ReportSet().AcctTypeSetStr = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13");
         form->ReportSet().GroupByAcct = true;
         return std::unique_ptr<TReportFormFm>(std::move(form));
       }},
      {QStringLiteral("claims and debts by person and account"), always,
       [year] {
         auto form = Window<TRptDebtRightsFm>(WindowClass::RptDebtRights, year);
         form->ReportSet().AcctTypeSetStr = QStringLiteral("1,2,3,4,5,6,7,8,9,10,12,13");
         form->ReportSet().GroupByAcct = form->ReportSet().GroupByPerson = true;
         return std::unique_ptr<TReportFormFm>(std::move(form));
       }},
      {QStringLiteral("asset trend (chart)"), always, [year] {
         auto form = std::make_unique<TRptAssetTideFm>();
         form->ClassName = QString::fromLatin1(WindowClass::RptAssetTide);
         form->FormCreate();
         form->ReportDateSelOption->SetStartDate(QDate(year, 1, 1));
         form->ReportDateSelOption->SetEndDate(QDate(year, 12, 31));
         form->ReportDateSelOption->cbDateSectType->setCurrentIndex(DateSectCustom);
         return std::unique_ptr<TReportFormFm>(std::move(form));
       }}};
  out << QStringLiteral("book %1 transactions, year %2").arg(n).arg(year) << Qt::endl;
  for (const TReport &report : reports) {
    QList<double> ms;
    qsizetype lines = 0;
    BenchOpen::TRuns runs(Runs);
    while (runs.Next()) {
      const std::unique_ptr<TReportFormFm> form = report.make();
      runs.Start();
      form->RefreshClicked();
      runs.Keep(ms);
      lines = form->ReportView->Layout() ? form->ReportView->Layout()->Report().Rows.size() : 0;
    }
    out << report.name << " ms: " << BenchOpen::MedianRange(ms) << " (" << lines << " page lines, " << runs.Counted()
        << " runs after a first of " << QString::number(runs.First(ms), 'f', 1) << " ms)" << Qt::endl;
    const double floor = BenchOpen::StatementFloorMs(report.since, QDate(year + 1, 1, 1));
    out << BenchOpen::FigureLine(report.name, n, BenchOpen::Fastest(ms), floor) << Qt::endl;
  }
  return 0;
}

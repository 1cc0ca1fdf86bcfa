// Times report windows on a generated household book, for the last full year and for all
// years, as 刷新 builds each: its rows read, its page written and its first page laid out
// (or its chart drawn, for a window of a chart alone).
//
//   kv_bench_reportwindows [--dir <folder>] [N] [window class ...]
//
// N defaults to 1000000; the book is kv-home-<N>.kv4 in the folder (default
// $TMPDIR/korvane-bench), generated when missing. Without window classes the windows are
// 资金流量表, 收支报表, 月收支走势图, 股票交易明细表, 投资组合图, 外汇交易一览表 and 外汇交易明细表.
// Each window is made by its registered class row (ReportRow) and timed in the runs of
// BenchOpen::TRuns (a first one not counted, then at least KV_BENCH_RUNS or 3). The
// floor of each period is the statement rows of its days read by one plain query
// (BenchOpen::StatementFloorMs).
#include "BenchOpen.h"
#include "ReportForm.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QTextStream>

namespace {
const int Runs = qEnvironmentVariableIntValue("KV_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("KV_BENCH_RUNS") : 3;

struct TPeriod {
  QString Name;
  QDate From, To;  // the days shown, To included
};
}  // namespace

int main(int argc, char **argv)
{
  BenchOpen::UseOffscreenUnlessSet();
  QApplication app(argc, argv);
  QTextStream out(stdout);
  QStringList args = app.arguments().mid(1), classes;
  for (qsizetype i = args.size() - 1; i >= 0; --i)
    if (args[i].startsWith(u'T') && (i == 0 || args[i - 1] != QLatin1String("--dir")))
      classes.prepend(args.takeAt(i));
  if (classes.isEmpty())
    for (const char *name : {WindowClass::RptAcctCapitalDetail, WindowClass::RptIncExp, WindowClass::RptIncExpTide,
                             WindowClass::RptBondInvestDetail, WindowClass::RptInvestChart, WindowClass::RptExchange,
                             WindowClass::RptExchangeDetail})
      classes << QString::fromLatin1(name);
  int n = 0;
  BenchOpen::TOpenBook book;
  if (const int failed =
          BenchOpen::OpenGeneratedBook(book, args, QStringLiteral("kv_bench_reportwindows"), QStringLiteral("kv-home"),
                                       1000000, BenchBook::TShape::Household, out, n))
    return failed;
  const QDate today = QDate::currentDate();
  const int year = today.year() - 1;
  const QList<TPeriod> periods{{QStringLiteral("a year"), QDate(year, 1, 1), QDate(year, 12, 31)},
                               {QStringLiteral("all years"), QDate(today.year() - 11, 1, 1), today}};
  for (const QString &cls : classes) {
    const TReportDescriptor &row = ReportRow(cls.toLatin1().constData());
    for (const TPeriod &period : periods) {
      QList<double> page;
      QString title;
      BenchOpen::TRuns runs(Runs);
      while (runs.Next()) {
        std::unique_ptr<TReportFormFm> form(row.Make());
        form->ClassName = cls;
        form->FormCreate();
        title = form->GetTitle();
        TReportSet &s = form->ReportSet();
        s.DateSectIndex = DateSectCustom;
        s.SetBeginDate(period.From);
        s.SetEndDate(period.To);
        runs.Start();
        form->RefreshClicked();
        runs.Keep(page);
      }
      const double floor = BenchOpen::StatementFloorMs(period.From, period.To.addDays(1));
      out << title << ", " << period.Name << ": " << runs.Counted() << " runs after a first of "
          << QString::number(runs.First(page), 'f', 1) << " ms; ms " << BenchOpen::MedianRange(page) << ", cpu "
          << BenchOpen::MedianRange(runs.CpuMs(page)) << Qt::endl;
      out << BenchOpen::FigureLine(QStringLiteral("%1 (%2), %3, to its first page").arg(title, cls, period.Name), n,
                                   BenchOpen::Fastest(runs.CpuMs(page)), floor)
          << Qt::endl;
    }
  }
  return 0;
}

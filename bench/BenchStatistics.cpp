// Times a year's income and expense statistics on a generated book:
//
//   kv_bench_stats [--dir <folder>] [N]      N defaults to 1000000
//
// The book (kv-household-<N>.kv4 in the folder, default $TMPDIR/korvane-bench) is
// generated when missing. The book is opened once as the program opens it; then, in the
// runs of BenchOpen::TRuns, the last full year's income and expense by category are read
// as the category reports read them (CategoryAmounts: summed per category, converted and
// keyed) and CompareIncExp of that year against the year before runs, timed end to end.
// Each prints its floor: one plain read of the statement rows of its year or two years.
#include "BenchOpen.h"
#include "Book.h"
#include "BookServices.h"
#include "GenBook.h"
#include "SettingUT.h"
#include "Statistic.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>


int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  int n = 0;
  BenchOpen::TOpenBook book;
  if (const int failed =
          BenchOpen::OpenGeneratedBook(book, app.arguments().mid(1), QStringLiteral("kv_bench_stats"),
                                       QStringLiteral("kv-household"), 1000000, BenchBook::TShape::Everyday, out, n))
    return failed;

  const int year = QDate::currentDate().year() - 1;
  TReportSet options;
  options.SetBeginDate(QDate(year, 1, 1));
  options.SetEndDate(QDate(year, 12, 31));
  options.SetBeginDate2(QDate(year - 1, 1, 1));
  options.SetEndDate2(QDate(year - 1, 12, 31));

  QList<double> byCategory, compare;
  int rows = 0;
  qsizetype lines = 0;
  BenchOpen::TRuns runs(5);
  while (runs.Next()) {
    TStatistic statistic;
    runs.Start();
    const QList<TCategoryAmount> amounts = statistic.CategoryAmounts(options);
    runs.Keep(byCategory);
    if (statistic.LastFailed()) {
      out << "error: the categories were not read" << Qt::endl;
      return 1;
    }
    rows = int(amounts.size());
    runs.Start();
    lines = statistic.CompareIncExp(options).size();
    runs.Keep(compare);
  }
  out << QStringLiteral("book %1 transactions, year %2: %3 category lines, %4 compared lines; %5 runs after a first "
                        "of %6 ms")
             .arg(n)
             .arg(year)
             .arg(rows)
             .arg(lines)
             .arg(runs.Counted())
             .arg(runs.First(byCategory) + runs.First(compare), 0, 'f', 1)
      << Qt::endl;
  out << "CategoryAmounts (a year) ms:              " << BenchOpen::MedianRange(byCategory) << Qt::endl;
  out << "CompareIncExp (two years) ms:             " << BenchOpen::MedianRange(compare) << Qt::endl;
  out << "CategoryAmounts, CPU ms of the thread:    " << BenchOpen::MedianRange(runs.CpuMs(byCategory)) << Qt::endl;
  out << "CompareIncExp, CPU ms of the thread:      " << BenchOpen::MedianRange(runs.CpuMs(compare)) << Qt::endl;
  const QDate yearEnd(year + 1, 1, 1);
  out << BenchOpen::FigureLine(QStringLiteral("income and expense by category, a year"), n,
                               BenchOpen::Fastest(byCategory), BenchOpen::StatementFloorMs(QDate(year, 1, 1), yearEnd))
      << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("income and expense of a year against the year before"), n,
                               BenchOpen::Fastest(compare), BenchOpen::StatementFloorMs(QDate(year - 1, 1, 1), yearEnd))
      << Qt::endl;
  return 0;
}

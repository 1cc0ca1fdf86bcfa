// Times the home page (the finance center) on a generated book as the program shows it
// after the opening: the page made, filled and painted, and the readings its panels
// take (the accounts with their balances, the account groups, this month's income and
// expense by category).
//
//   kv_bench_homepage [--dir <folder>] [N]      (default N 1000000: kv-household-N.kv4)
//
// Each run starts with the dictionaries as the opening leaves them (the account
// dictionary not read yet), as at the program's start. Prints the median and range of
// at least seven runs in ms, after a first run that is not counted (BenchOpen::TRuns;
// the program's start to its home page is bench/time_program.sh's); the accounts'
// reading prints its floor, one plain read of the accounts.
#include "BenchOpen.h"
#include "ChartFill.h"
#include "DicTableUT.h"
#include "FinanceCenterFm.h"
#include "FinanceSummary.h"

#include <QApplication>
#include <QTextStream>
#include <functional>

namespace {
constexpr int kRuns = 7;

// The median and range of kRuns timings of step, each after prepare.
// The timings go into ms when it is given.
QString Time(const std::function<void()> &prepare, const std::function<void()> &step, QList<double> *ms = nullptr)
{
  QList<double> runs;
  for (BenchOpen::TRuns counted(kRuns); counted.Next();) {
    prepare();
    counted.Start();
    step();
    counted.Keep(runs);
  }
  if (ms)
    *ms = runs;
  return BenchOpen::MedianRange(runs);
}
} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int n = 0;
  BenchOpen::TOpenBook book;
  if (const int failed =
          BenchOpen::OpenGeneratedBook(book, app.arguments().mid(1), QStringLiteral("kv_bench_homepage"),
                                       QStringLiteral("kv-household"), 1000000, BenchBook::TShape::Household, out, n))
    return failed;
  const auto asOpened = [] { RecreateDicTableList(); };
  const auto nothing = [] {};

  int accounts = 0;
  QList<double> readAccounts;
  out << "accounts with balances: "
      << Time(
             nothing, [&] { accounts = int(FinanceSummary::ReadAccounts(true).size()); }, &readAccounts)
      << " (" << accounts << " accounts)" << Qt::endl;
  out << "account groups: " << Time(nothing, [] { FinanceSummary::AccountGroups(); }) << Qt::endl;
  out << "account dictionary read: " << Time(asOpened, [] { DicTableList()->AcctTable(); }) << Qt::endl;
  out << "month by category, dictionaries as opened: " << Time(asOpened, [] { FillMonthIncExpChart(0); }) << Qt::endl;
  out << "month by category, dictionaries read: " << Time(nothing, [] { FillMonthIncExpChart(0); }) << Qt::endl;

  // The whole page as the program's first showing of it: made, filled, painted.
  QList<double> made, filled, painted;
  BenchOpen::TRuns showings(kRuns);
  while (showings.Next()) {
    asOpened();
    showings.Start();
    TFinanceCenterFm page;
    page.resize(1000, 900);
    showings.Keep(made);
    page.show();
    page.RefreshData();
    showings.Keep(filled);
    page.repaint();
    QApplication::processEvents();
    showings.Keep(painted);
  }
  out << "home page made: " << BenchOpen::MedianRange(made) << Qt::endl;
  out << "home page made and filled: " << BenchOpen::MedianRange(filled) << Qt::endl;
  out << "home page made, filled and painted: " << BenchOpen::MedianRange(painted) << ", processor time "
      << BenchOpen::MedianRange(showings.CpuMs(painted)) << ", first showing "
      << QString::number(showings.First(painted), 'f', 1) << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("home page accounts with balances"), accounts,
                               BenchOpen::Fastest(readAccounts), BenchOpen::AccountsFloorMs())
      << Qt::endl;
  out << BenchOpen::PlainFigure(QStringLiteral("home page made, filled and painted"), BenchOpen::Fastest(painted))
      << Qt::endl;
  return 0;
}

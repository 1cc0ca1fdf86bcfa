// Times a year's income and expense report on a generated book:
//
//   kv_bench_incexp [--dir <folder>] [N]      N defaults to 1000000
//
// The book (kv-home-<N>.kv4 in the folder, default $TMPDIR/korvane-bench: a household's
// shape, see GenBook.h) is generated when missing and opened once as the program opens
// it. Then, in the runs of BenchOpen::TRuns (a first one not counted, at least
// KV_BENCH_RUNS or 5, more for a short figure), the report window of the last full year,
// grouped by category with sub-categories and the single rows, is built as 刷新 builds it:
// the statement read into rows (converted, named, filtered and sorted), the page written
// row by row, and its first page laid out; and the same year's chart page (month bars
// and category pie). For comparison, the floor, the statement of its rows alone walked
// forward, and the rows read as the report reads them.
#include "BenchOpen.h"
#include "Book.h"
#include "DBAccess.h"
#include "GenBook.h"
#include "ReportPreview.h"
#include "RptIncExpFm.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTextStream>

namespace {
const int Runs = qEnvironmentVariableIntValue("KV_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("KV_BENCH_RUNS") : 5;
} // namespace

int main(int argc, char **argv)
{
  BenchOpen::UseOffscreenUnlessSet();
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int n = 0;
  BenchOpen::TOpenBook book;
  if (const int failed =
          BenchOpen::OpenGeneratedBook(book, app.arguments().mid(1), QStringLiteral("kv_bench_incexp"),
                                       QStringLiteral("kv-home"), 1000000, BenchBook::TShape::Household, out, n))
    return failed;

  const int year = QDate::currentDate().year() - 1;
  // The floor: the year's statement rows with what a detail line shows of them: account,
  // category, currency, date and amount, and the person and description of their
  // transaction. It is walked in every run, beside the report, so that both meet the
  // machine at the same moment.
  const QString floorSql =
      QStringLiteral("select a.TransID, a.AcctID, a.CategoryID, a.TransObjectID, a.TransDate, a.Amount, e.PersonID, "
                     "e.Description from TBStatement a join TBTransaction e on e.ID = a.TransID "
                     "where a.TransDate >= ?1 and a.TransDate < ?2");
  const QVariantList floorParams{QDate(year, 1, 1).toString(Qt::ISODate), QDate(year + 1, 1, 1).toString(Qt::ISODate)};
  QList<double> open, read, page, chart, floor;
  qsizetype rows = 0, lines = 0;
  BenchOpen::TRuns runs(Runs);
  while (runs.Next()) {
    TRptIncExpFm form;
    form.ClassName = QString::fromLatin1(WindowClass::RptIncExp);
    form.FormCreate();
    TReportSet &s = form.ReportSet();
    s.DateSectIndex = DateSectCustom;
    s.SetBeginDate(QDate(year, 1, 1));
    s.SetEndDate(QDate(year, 12, 31));
    s.AcctTypeSetStr = QStringLiteral("1,2,3,12");  // the dollar accounts count too
    s.GroupByCategory = s.ListChild = s.ListDetail = s.Showdescribe = true;
    runs.Start();
    form.RefreshClicked();  // query, rows, page and its first page
    runs.Keep(page);
    rows = form.Items().Items.size();
    lines = form.ReportView->Layout() ? form.ReportView->Layout()->Report().Rows.size() : 0;
    runs.Start();
    {
      TRowCursor walk(CurrentConnection(), floorSql, floorParams);
      while (walk.Next()) {}
    }
    runs.Keep(floor);
    TStatistic statistic;
    TIncExpItems items;
    runs.Start();
    {
      const TSqlCall call = statistic.IncExpSingleRowsSQL(s);
      TRowCursor walk(CurrentConnection(), call.Sql, call.Params);
      while (walk.Next()) {
      }
    }
    runs.Keep(open);
    runs.Start();
    items.Read(statistic, s);
    runs.Keep(read);
    runs.Start();
    form.RzTabControl->setCurrentIndex(1);
    runs.Keep(chart);
  }
  out << QStringLiteral("book %1 transactions, year %2: %3 rows, %4 page lines; %5 runs after a first of %6 ms")
             .arg(n)
             .arg(year)
             .arg(rows)
             .arg(lines)
             .arg(runs.Counted())
             .arg(runs.First(page), 0, 'f', 1)
      << Qt::endl;
  out << "statement alone, walked forward ms:           " << BenchOpen::MedianRange(open) << Qt::endl;
  out << "rows read (query, conversion, names, sort) ms: " << BenchOpen::MedianRange(read) << Qt::endl;
  out << "report built to its first page ms:           " << BenchOpen::MedianRange(page) << ", cpu "
      << BenchOpen::MedianRange(runs.CpuMs(page)) << Qt::endl;
  out << "chart page (bars and pie) ms:                " << BenchOpen::MedianRange(chart) << Qt::endl;
  out << "floor, cpu ms:                               " << BenchOpen::MedianRange(runs.CpuMs(floor), 2) << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("income and expense report, a year of the book to its first page"), n,
                               BenchOpen::Fastest(runs.CpuMs(page)), BenchOpen::Fastest(runs.CpuMs(floor)))
      << Qt::endl;
  return 0;
}

// Times the budget report and the budget editor on a generated book:
//
//   kv_bench_budget [--dir <folder>] [N]      N defaults to 1000000
//
// The book (kv-home-<N>.kv4 in the folder, default $TMPDIR/korvane-bench) is generated
// when missing and opened once as the program opens it. A budget of every category
// (a line a month each) is made in a transaction that is rolled back at the end, with
// categories added up to 200. Then, after a first run that is not counted
// (BenchOpen::TRuns), Runs times: the budget report of the last full year by month,
// with sub-categories and detail rows, built to its first page as 刷新 builds it; the
// editor opened on the budget (every category with its twelve months, remainder lines
// and totals), and scrolled from top to bottom a page at a time. The report's floor:
// one plain read of the year's statement rows.
#include "BenchOpen.h"
#include "Book.h"
#include "Budget.h"
#include "BudgetFm.h"
#include "BusinessUT.h"
#include "DBAccess.h"
#include "GenBook.h"
#include "ReportPreview.h"
#include "RptBudgetFm.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextStream>
#include <QTreeWidget>

namespace {
const int Runs = qEnvironmentVariableIntValue("KV_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("KV_BENCH_RUNS") : 5;

int Count(const QString &sql)
{
  TKvQuery q;
  return q.OpenSQL(sql) && !q.Eof() ? q.Field(0).AsInteger() : 0;
}
} // namespace

int main(int argc, char **argv)
{
  BenchOpen::UseOffscreenUnlessSet();
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int n = 0;
  BenchOpen::TOpenBook book;
  if (const int failed =
          BenchOpen::OpenGeneratedBook(book, app.arguments().mid(1), QStringLiteral("kv_bench_budget"),
                                       QStringLiteral("kv-home"), 1000000, BenchBook::TShape::Household, out, n))
    return failed;

  // The bench's budget and categories are not kept in the book.
  TDbTransaction keep(CurrentConnection());
  TKvQuery q;
  for (int id = Count(QStringLiteral("select max(ID) from TBCategory")) + 1;
       Count(QStringLiteral("select count(*) from TBCategory where CType in (1,2,3,4) and CName<>''")) < 200; ++id)
    q.ExecSQL(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (?, 0, ?, 2, 0)"),
              {id, QStringLiteral("项目%1").arg(id)});
  TBudget budget;
  budget.Name = QStringLiteral("基准预算");
  budget.CurrTypeID = BookBaseCurrency();
  budget.Save();
  QList<TBudgetLine> lines;
  TKvQuery cats;
  cats.OpenSQL(QStringLiteral("select ID, CType from TBCategory where CType in (1,2,3,4) and CName<>''"));
  for (; !cats.Eof(); cats.Next()) {
    TBudgetLine line;
    line.CategoryID = cats.Field(0).AsInteger();
    line.Sums.fill(Money::FromInt(cats.Field(1).AsInteger() == 1 ? 5000 : -300));
    lines << line;
  }
  SaveBudgetLines(budget.ID, lines);
  TBusiSetting setting;
  setting.SetCurBudgetID(budget.ID);
  const int categories = int(lines.size());

  const int year = QDate::currentDate().year() - 1;
  QList<double> page, open, scroll;
  qsizetype pageLines = 0;
  BenchOpen::TRuns runs(Runs);
  while (runs.Next()) {
    TRptBudgetFm form;
    form.ClassName = QString::fromLatin1(WindowClass::RptBudget);
    form.FormCreate();
    TReportSet &s = form.ReportSet();
    s.DateSectIndex = DateSectCustom;
    s.SetBeginDate(QDate(year, 1, 1));
    s.SetEndDate(QDate(year, 12, 31));
    s.GroupDateSect = 0;
    s.GroupByCategory = s.ListChild = s.ListDetail = true;
    form.ReloadBudgets();
    runs.Start();
    form.RefreshClicked();
    runs.Keep(page);
    pageLines = form.ReportView->Layout() ? form.ReportView->Layout()->Report().Rows.size() : 0;

    Planning::TBudgetFM editor;
    editor.resize(1100, 700);
    runs.Start();
    editor.show();
    editor.RefreshData();
    QApplication::processEvents();
    runs.Keep(open);
    QScrollBar *bar = editor.BudgetTreeList->verticalScrollBar();
    runs.Start();
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
      bar->setValue(v);
      editor.BudgetTreeList->viewport()->repaint();
    }
    runs.Keep(scroll);
  }
  keep.Rollback();
  out << QStringLiteral("book %1 transactions, year %2: %3 page lines; %4 budget lines")
             .arg(n)
             .arg(year)
             .arg(pageLines)
             .arg(categories)
      << Qt::endl;
  out << "budget report built to its first page ms:    " << BenchOpen::MedianRange(page) << Qt::endl;
  out << "editor opened (tree, remainders, totals) ms:  " << BenchOpen::MedianRange(open) << ", processor time "
      << BenchOpen::MedianRange(runs.CpuMs(open)) << ", first " << QString::number(runs.First(open), 'f', 1)
      << Qt::endl;
  out << "editor scrolled top to bottom, all pages ms:  " << BenchOpen::MedianRange(scroll) << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("budget report, a year by month, to its first page"), n,
                               BenchOpen::Fastest(page),
                               BenchOpen::StatementFloorMs(QDate(year, 1, 1), QDate(year + 1, 1, 1)))
      << Qt::endl;
  out << BenchOpen::PlainFigure(QStringLiteral("budget editor opened, %1 budget lines").arg(categories),
                                BenchOpen::Fastest(open))
      << Qt::endl;
  out << BenchOpen::PlainFigure(QStringLiteral("budget editor scrolled top to bottom"), BenchOpen::Fastest(scroll))
      << Qt::endl;
  return 0;
}

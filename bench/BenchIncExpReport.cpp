// Times a year's income and expense report on a generated book:
//
//   kv_bench_incexp [--dir <folder>] [N]      N defaults to 1000000
//
// The book (kv-home-<N>.kv4 in the folder, default $TMPDIR/korvane-bench: a household's
// shape, see GenBook.h) is generated when missing and opened once as the program opens it. Then, Runs times, the
// report window of the last full year, grouped by category with sub-categories and the
// single rows, is built as 刷新 builds it: the statement read into rows (converted,
// named, filtered and sorted), the page written row by row, and its first page laid
// out; and the same year's chart page (month bars and category pie). For comparison,
// the statement alone walked forward, and the rows read as the report reads them.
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
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabBar>
#include <QTextStream>
#include <algorithm>

namespace {
const int Runs = qEnvironmentVariableIntValue("KV_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("KV_BENCH_RUNS") : 5;

QString Range(QList<double> ms)
{
  std::sort(ms.begin(), ms.end());
  return QStringLiteral("%1 (min %2, max %3)")
      .arg(ms[ms.size() / 2], 0, 'f', 1)
      .arg(ms.first(), 0, 'f', 1)
      .arg(ms.last(), 0, 'f', 1);
}
} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString dir = QDir(QDir::tempPath()).filePath(QStringLiteral("korvane-bench"));
  if (args.size() >= 2 && args[0] == QStringLiteral("--dir")) {
    dir = args[1];
    args = args.mid(2);
  }
  const int n = args.isEmpty() ? 1000000 : args[0].toInt();
  QTextStream out(stdout);
  if (n <= 0 || !QDir().mkpath(dir)) {
    out << "usage: kv_bench_incexp [--dir <folder>] [N]" << Qt::endl;
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("KORVANE_HOME"))
    qputenv("KORVANE_HOME", dir.toUtf8());
  // A book of a household's shape: dollars, sub-categories, incomes given back, instalments.
  const QString path = QDir(dir).filePath(QStringLiteral("kv-home-%1.kv4").arg(n));
  if (!QFileInfo::exists(path)) {
    out << "generating " << path << Qt::endl;
    QString error;
    if (!BenchBook::Generate(path, n, &error, 20240615, BenchBook::TShape::Household)) {
      out << "error: " << error << Qt::endl;
      return 1;
    }
  }
  BenchOpen::RegisterProgramServices();
  TSettings settings;
  TBook book(&settings.Connection());
  if (!BenchOpen::OpenAsTheProgram(book, path, out))
    return 1;
  book.WaitForSnapshot();

  const int year = QDate::currentDate().year() - 1;
  QList<double> open, read, page, chart;
  qsizetype rows = 0, lines = 0;
  for (int run = 0; run < Runs; ++run) {
    TRptIncExpFm form;
    form.ClassName = QString::fromLatin1(WindowClass::RptIncExp);
    form.FormCreate();
    TReportSet &s = form.ReportSet();
    s.DateSectIndex = DateSectCustom;
    s.SetBeginDate(QDate(year, 1, 1));
    s.SetEndDate(QDate(year, 12, 31));
    s.AcctTypeSetStr = QStringLiteral("1,2,3,12");  // the dollar accounts count too
    s.GroupByCategory = s.ListChild = s.ListDetail = s.Showdescribe = true;
    QElapsedTimer t;
    t.start();
    form.RefreshClicked();  // query, rows, page and its first page
    page << double(t.nsecsElapsed()) / 1e6;
    rows = form.Items().Items.size();
    lines = form.ReportView->Layout() ? form.ReportView->Layout()->Report().Rows.size() : 0;
    TStatistic statistic;
    TIncExpItems items;
    t.restart();
    {
      const TSqlCall call = statistic.IncExpSQL(s);
      TRowCursor walk(CurrentConnection(), call.Sql, call.Params);
      while (walk.Next()) {
      }
    }
    open << double(t.nsecsElapsed()) / 1e6;
    t.restart();
    items.Read(statistic, s);
    read << double(t.nsecsElapsed()) / 1e6;
    t.restart();
    form.RzTabControl->setCurrentIndex(1);
    chart << double(t.nsecsElapsed()) / 1e6;
  }
  out << QStringLiteral("book %1 transactions, year %2: %3 rows, %4 page lines").arg(n).arg(year).arg(rows).arg(lines)
      << Qt::endl;
  out << "statement alone, walked forward ms:           " << Range(open) << Qt::endl;
  out << "rows read (query, conversion, names, sort) ms: " << Range(read) << Qt::endl;
  out << "report built to its first page ms:           " << Range(page) << Qt::endl;
  out << "chart page (bars and pie) ms:                " << Range(chart) << Qt::endl;
  book.CloseBook();
  return 0;
}

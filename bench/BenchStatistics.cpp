// Times a year's income and expense statistics on a generated book:
//
//   kv_bench_stats [--dir <folder>] [N]      N defaults to 1000000
//
// The book (kv-household-<N>.kv4 in the folder, default $TMPDIR/korvane-bench) is
// generated when missing. The book is opened once as the program opens it; then, Runs
// times each, the per-category statement of the last full year is opened and walked
// (IncExpByCategorySQL on a forward-only cursor) and CompareIncExp of that year against
// the year before runs (two such statements, converted and keyed), timed end to end.
#include "BenchOpen.h"
#include "Book.h"
#include "BookServices.h"
#include "GenBook.h"
#include "SettingUT.h"
#include "Statistic.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

namespace {
constexpr int Runs = 5;

double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// CPU time of the process so far (user and system), in ms.
double CpuMs()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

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
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString dir = QDir(QDir::tempPath()).filePath(QStringLiteral("korvane-bench"));
  if (args.size() >= 2 && args[0] == QStringLiteral("--dir")) {
    dir = args[1];
    args = args.mid(2);
  }
  const int n = args.isEmpty() ? 1000000 : args[0].toInt();
  QTextStream out(stdout);
  if (n <= 0 || !QDir().mkpath(dir)) {
    out << "usage: kv_bench_stats [--dir <folder>] [N]" << Qt::endl;
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("KORVANE_HOME"))
    qputenv("KORVANE_HOME", dir.toUtf8());
  const QString path = QDir(dir).filePath(QStringLiteral("kv-household-%1.kv4").arg(n));
  if (!QFileInfo::exists(path)) {
    out << "generating " << path << Qt::endl;
    QString error;
    if (!BenchBook::Generate(path, n, &error)) {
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
  TReportSet options;
  options.SetBeginDate(QDate(year, 1, 1));
  options.SetEndDate(QDate(year, 12, 31));
  options.SetBeginDate2(QDate(year - 1, 1, 1));
  options.SetEndDate2(QDate(year - 1, 12, 31));

  QList<double> byCategory, compare, both, cpu;
  int rows = 0;
  qsizetype lines = 0;
  for (int run = 0; run < Runs; ++run) {
    TStatistic statistic;
    const double cpuStart = CpuMs();
    QElapsedTimer t;
    t.start();
    const TSqlCall call = statistic.IncExpByCategorySQL(options);
    TRowCursor cursor(CurrentConnection(), call.Sql, call.Params);
    const TField quant = cursor.FieldByName(QStringLiteral("Cquant"));
    Money sum;
    rows = 0;
    while (cursor.Next()) {
      sum += quant.AsCurrency();
      ++rows;
    }
    if (cursor.Failed()) {
      out << "error: the statement failed" << Qt::endl;
      return 1;
    }
    const double first = Ms(t);
    QElapsedTimer c;
    c.start();
    lines = statistic.CompareIncExp(options).size();
    byCategory << first;
    compare << Ms(c);
    both << Ms(t);
    cpu << CpuMs() - cpuStart;
  }
  out << QStringLiteral("book %1 transactions, year %2: %3 category rows, %4 compared lines")
             .arg(n).arg(year).arg(rows).arg(lines)
      << Qt::endl;
  out << "IncExpByCategorySQL opened and walked ms: " << Range(byCategory) << Qt::endl;
  out << "CompareIncExp (two years) ms:             " << Range(compare) << Qt::endl;
  out << "both ms:                                  " << Range(both) << Qt::endl;
  out << "both, CPU ms of the process:              " << Range(cpu) << Qt::endl;
  book.CloseBook();
  return 0;
}

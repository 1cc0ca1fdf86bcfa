// Times the main paths of the model on generated books of growing size.
//
//   kv_bench [--dir <folder>] [N ...]      N defaults to 10000 100000 1000000
//
// For each N the book is generated when missing (kv-bench-<N>.kv4 in the folder), then
// a child process opens it and prints its figures, so that each peak memory figure is
// that of one book.

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "BookSchema.h"
#include "BusinessUT.h"
#include "CashTrans.h"
#include "GenBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

namespace {
constexpr int Saves = 101;

double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

long PeakKiB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Opens the book as the program does (connection, shared database, balance cache),
// then saves expenses through the model. Prints one line of figures.
int Measure(const QString &path)
{
  QTextStream out(stdout);
  QString error;
  const QString shared = BookSchema::EnsureSharedDatabase(QFileInfo(path).absolutePath() + QStringLiteral("/Data"), &error);
  if (shared.isEmpty()) {
    out << "error: " << error << Qt::endl;
    return 1;
  }
  QElapsedTimer open;
  open.start();
  TDBConnect connect;
  connect.SetBookPath(path);
  connect.Open();
  if (!BookSchema::AttachShared(connect, shared, &error)) {
    out << "error: " << error << Qt::endl;
    return 1;
  }
  SetCurrentConnection(&connect);
  const double connectMs = Ms(open);
  QElapsedTimer build;
  build.start();
  if (!BuildAcctObjBalance()) {
    out << "error: the balance cache did not load" << Qt::endl;
    return 1;
  }
  const double cacheMs = Ms(build);
  const double openMs = Ms(open);
  const int items = AcctObjBalance()->Count();

  QRandomGenerator rng(7);
  QVector<double> times;
  for (int i = 0; i < Saves; ++i) {
    TIncExp expense;
    expense.SetCategory(4);
    expense.SetAccount(1 + int(rng.bounded(BenchBook::AccountCount)));
    expense.SetAmount(Money::FromRaw((1 + rng.bounded(100000)) * 100));
    QElapsedTimer t;
    t.start();
    if (!expense.Save()) {
      out << "error: saving an expense failed" << Qt::endl;
      return 1;
    }
    times.append(Ms(t));
  }
  std::sort(times.begin(), times.end());
  out << QStringLiteral("%1 %2 %3 %4 %5 %6")
             .arg(connectMs, 0, 'f', 1).arg(cacheMs, 0, 'f', 1).arg(openMs, 0, 'f', 1)
             .arg(times[times.size() / 2], 0, 'f', 2).arg(double(PeakKiB()) / 1024.0, 0, 'f', 1).arg(items)
      << Qt::endl;
  BookContext::FreeAll();
  SetCurrentConnection(nullptr);
  return 0;
}
} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == u"--measure")
    return Measure(args[1]);

  QString dir = QDir::tempPath() + QStringLiteral("/korvane-bench");
  if (args.size() >= 2 && args[0] == u"--dir") {
    dir = args[1];
    args = args.mid(2);
  }
  QList<int> sizes;
  for (const QString &a : args)
    sizes.append(a.toInt());
  if (sizes.isEmpty())
    sizes = {10000, 100000, 1000000};
  QDir().mkpath(dir);
  qputenv("KORVANE_HOME", dir.toUtf8());

  QTextStream out(stdout);
  out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
             .arg(QStringLiteral("transactions"), 12).arg(QStringLiteral("connect ms"), 11)
             .arg(QStringLiteral("cache ms"), 9).arg(QStringLiteral("open ms"), 8)
             .arg(QStringLiteral("save ms (median)"), 17).arg(QStringLiteral("peak MiB"), 9)
             .arg(QStringLiteral("pairs"), 6)
      << Qt::endl;
  for (int n : sizes) {
    const QString book = dir + QStringLiteral("/kv-bench-%1.kv4").arg(n);
    if (!QFileInfo::exists(book)) {
      QElapsedTimer gen;
      gen.start();
      QString error;
      if (!BenchBook::Generate(book, n, &error)) {
        out << "cannot generate " << book << ": " << error << Qt::endl;
        return 1;
      }
      out << QStringLiteral("(generated %1 transactions in %2 s)").arg(n).arg(Ms(gen) / 1000.0, 0, 'f', 1) << Qt::endl;
    }
    QProcess child;
    child.start(app.applicationFilePath(), {QStringLiteral("--measure"), book});
    child.waitForFinished(-1);
    const QStringList f = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(u' ');
    if (child.exitCode() != 0 || f.size() != 6) {
      out << n << ": " << f.join(u' ') << QString::fromUtf8(child.readAllStandardError()) << Qt::endl;
      return 1;
    }
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
               .arg(n, 12).arg(f[0], 11).arg(f[1], 9).arg(f[2], 8).arg(f[3], 17).arg(f[4], 9).arg(f[5], 6)
        << Qt::endl;
  }
  return 0;
}

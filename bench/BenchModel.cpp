// Times the main paths of the model on generated books of growing size.
//
//   kv_bench [--dir <folder>] [N ...]      N defaults to 10000 100000 1000000
//
// For each N the book is generated when missing (kv-bench-<N>.kv4 in the folder), then
// child processes open it and print their figures, so that each peak memory figure is
// that of one book: first the whole opening and closing as the program does them
// (CanOpenBook and OpenBook with every book service, then CloseBook), with the book
// in the page cache ("warm") and dropped from it ("cold"), Runs times each; then the
// model's own paths.

#include "AcctObjBalance.h"
#include "Book.h"
#include "BookContext.h"
#include "BookSchema.h"
#include "BusinessUT.h"
#include "CashTrans.h"
#include "GenBook.h"
#include "PriceMemory.h"
#include "SettingUT.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr int Saves = 101;
constexpr int Runs = 3;

double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

long PeakKiB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes the file to the disk and drops it from the page cache.
bool DropFromPageCache(const QString &path)
{
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  ::close(fd);
  return ok;
}

// The whole opening as the program does it, then the closing. Prints the opening's
// ms, the ms until the background work of the opening (snapshot and check) ended,
// counted from the start of the opening, and the closing's ms.
int MeasureOpening(const QString &path, bool cold)
{
  QTextStream out(stdout);
  RegisterPriceService();
  RegisterBalanceService();
  TSettings settings;
  TBook book(&settings.Connection());
  if (cold && !DropFromPageCache(path)) {
    out << "error: cannot drop the book from the page cache" << Qt::endl;
    return 1;
  }
  QElapsedTimer t;
  t.start();
  QString hash;
  if (book.CanOpenBook(path, hash) != TBook::CanOpen || book.OpenBook(path, hash) != 0) {
    out << "error: the book did not open" << Qt::endl;
    return 1;
  }
  const double openMs = Ms(t);
  if (!book.WaitForSnapshot()) {
    out << "error: the snapshot was not made" << Qt::endl;
    return 1;
  }
  const double backgroundMs = Ms(t);
  QElapsedTimer c;
  c.start();
  book.CloseBook();
  const double closeMs = Ms(c);
  out << QStringLiteral("%1 %2 %3").arg(openMs, 0, 'f', 0).arg(backgroundMs, 0, 'f', 0).arg(closeMs, 0, 'f', 1)
      << Qt::endl;
  return 0;
}

// "min-max" of the figures, or the one figure when they agree.
QString Range(QList<double> v, int decimals)
{
  std::sort(v.begin(), v.end());
  const QString lo = QString::number(v.first(), 'f', decimals), hi = QString::number(v.last(), 'f', decimals);
  return lo == hi ? lo : lo + u'-' + hi;
}

// Runs the opening Runs times in child processes; false after printing an error.
bool TimeOpenings(const QString &program, const QString &book, bool cold, QStringList &columns)
{
  QList<double> open, background, close;
  for (int i = 0; i < Runs; ++i) {
    QProcess child;
    child.start(program, {QStringLiteral("--opening"), cold ? QStringLiteral("cold") : QStringLiteral("warm"), book});
    child.waitForFinished(-1);
    const QStringList f = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(u' ');
    if (child.exitCode() != 0 || f.size() != 3) {
      QTextStream(stdout) << book << ": " << f.join(u' ') << QString::fromUtf8(child.readAllStandardError()) << Qt::endl;
      return false;
    }
    open.append(f[0].toDouble());
    background.append(f[1].toDouble());
    close.append(f[2].toDouble());
  }
  columns << Range(open, 0) << Range(background, 0) << Range(close, 1);
  return true;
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
  if (args.size() == 3 && args[0] == u"--opening")
    return MeasureOpening(args[2], args[1] == u"cold");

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
  QStringList openings;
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
    QStringList columns = {QString::number(n)};
    if (!TimeOpenings(app.applicationFilePath(), book, false, columns) ||
        !TimeOpenings(app.applicationFilePath(), book, true, columns))
      return 1;
    openings << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(columns[0], 12).arg(columns[1], 14).arg(columns[2], 14).arg(columns[3], 14)
                    .arg(columns[4], 14).arg(columns[5], 14).arg(columns[6], 14);
  }
  out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
             .arg(QStringLiteral("transactions"), 12).arg(QStringLiteral("open warm ms"), 14)
             .arg(QStringLiteral("+bg warm ms"), 14).arg(QStringLiteral("close warm ms"), 14)
             .arg(QStringLiteral("open cold ms"), 14).arg(QStringLiteral("+bg cold ms"), 14)
             .arg(QStringLiteral("close cold ms"), 14)
      << Qt::endl;
  for (const QString &line : openings)
    out << line << Qt::endl;
  out << Qt::endl;
  out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
             .arg(QStringLiteral("transactions"), 12).arg(QStringLiteral("connect ms"), 11)
             .arg(QStringLiteral("cache ms"), 9).arg(QStringLiteral("open ms"), 8)
             .arg(QStringLiteral("save ms (median)"), 17).arg(QStringLiteral("peak MiB"), 9)
             .arg(QStringLiteral("pairs"), 6)
      << Qt::endl;
  for (int n : sizes) {
    const QString book = dir + QStringLiteral("/kv-bench-%1.kv4").arg(n);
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

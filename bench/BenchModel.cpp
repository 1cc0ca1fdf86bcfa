// Times the main paths of the model on generated books of growing size.
//
//   kv_bench [--dir <folder>] [N ...]      N defaults to 10000 100000 1000000
//
// For each N the book is generated when missing (kv-household-<N>.kv4 in the folder,
// with the reference data of GenBook.h) and copied for the run (kv-household-<N>-work.kv4,
// removed at the end: the openings with due plans and the saves write into the copy, so
// that every run times the same book), then child processes open the copy and print
// their figures, so that each peak memory figure is that of one book: first the whole
// opening and closing as the program does them (CanOpenBook and OpenBook with every
// book service the program registers, the automatic plans, then CloseBook), with the
// book in the page cache ("warm") and dropped from it ("cold"), at least nine times
// each, more while they took less than 1.5 s (at most 21); then saves through the model
// on the book so opened, in five processes. Last, lookups in dictionaries of growing
// size.
//
//   kv_bench --steps warm|cold <book>      the parts of one opening, in ms
#include "AcctObjBalance.h"
#include "BenchOpen.h"
#include "Book.h"
#include "BookContext.h"
#include "BookSchema.h"
#include "BookServices.h"
#include "CashTrans.h"
#include "Clock.h"
#include "DBAccess.h"
#include "DicTableUT.h"
#include "DueRentPlan.h"
#include "GenBook.h"
#include "Schedule.h"
#include "KVIniFile.h"
#include "SettingUT.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <climits>
#include <ctime>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr int Saves = 101;
// The child processes of one timing (an opening of a kind, an exit): at least
// FewestRuns, more while they took less than SpanMs together, at most MostRuns, so that
// the short openings of the smaller books are the fastest of a dozen runs or more. The
// short figures that wait for the disk (the exits, the openings that write) vary from run
// to run more than the others: nine runs at the least.
constexpr int FewestRuns = 9, MostRuns = 21;
constexpr double SpanMs = 1500;
// The saves run in this many child processes: the first save after the opening is once
// per process, and whether it meets the background copy's writes varies from one to the
// next.
constexpr int Measures = 5;
constexpr int Lookups = 1000000;

using BenchOpen::Ms;
using BenchOpen::ThreadCpuMs;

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

// Opens the book as the program does: the check, the opening with every book service,
// then the automatic plans. False after printing an error.
bool OpenAsTheProgram(TBook &book, const QString &path)
{
  QTextStream out(stdout);
  return BenchOpen::OpenAsTheProgram(book, path, out);
}

// The entries of the open book's dictionaries.
int DictionaryEntries()
{
  TDicTableList *dics = DicTableList();
  return dics ? dics->CategoryTable().Count() + dics->AcctTable().Count() + dics->PersonTable().Count() +
                    dics->TransObjectTable().Securities().Count()
              : 0;
}

// A newer quote in the shared database for a security of the generated books: the
// opening then writes the quotes into the book.
bool ChangeSharedQuotes()
{
  const QString shared = BookSchema::EnsureSharedDatabase(TBook::DataDir());
  if (shared.isEmpty())
    return false;
  TDBConnect link;
  link.SetBookPath(shared);
  link.Open();
  // The quote replaces the one an opening before wrote: the shared database keeps one
  // quote of that day however often the benchmark ran.
  TDbTransaction tx(&link);
  TBaseQuery q(&link);
  const qint64 price = 100000 + qint64(QRandomGenerator::global()->bounded(100000));
  const bool ok =
      q.ExecSQL(QStringLiteral("delete from TBSecuPrice where SecuCode='600000' and PriceDate='2030-01-01' and "
                               "ObjType=3"),
                {});
  return ok &&
         q.ExecSQL(QStringLiteral("insert into TBSecuPrice (SecuCode, PriceDate, Price, ObjectQuant, CurrType, "
                                  "ObjType) values ('600000', '2030-01-01', ?, 10000, 1, 3)"),
                   {price}) &&
         tx.Commit();
}

// A monthly expense plan entered automatically, begun a month ago: the next opening
// enters it twice. Made through the model on the book opened and closed again.
bool AddDuePlan(TBook &book, const QString &path)
{
  if (book.OpenBook(path, QString()) != 0)
    return false;
  const bool ok = SampleData::SaveDueRentPlan(1) && book.WaitForSnapshot();
  book.CloseBook();
  return ok;
}

// The whole opening as the program does it, then the closing. Prints the opening's
// ms, the ms until the background work of the opening (snapshot and check) ended,
// counted from the start of the opening, the closing's ms and the dictionaries'
// entries.
int MeasureOpening(const QString &path, const QString &kind)
{
  QTextStream out(stdout);
  BenchOpen::RegisterProgramServices();
  TSettings settings;
  TBook book(&settings.Connection());
  const bool cold = kind == u"cold";
  if (cold && !DropFromPageCache(path)) {
    out << "error: cannot drop the book from the page cache" << Qt::endl;
    return 1;
  }
  if ((kind == u"quotes" && !ChangeSharedQuotes()) || (kind == u"plans" && !AddDuePlan(book, path))) {
    out << "error: cannot prepare the opening's writes" << Qt::endl;
    return 1;
  }
  QElapsedTimer t;
  t.start();
  const double cpuStart = ThreadCpuMs();
  if (!OpenAsTheProgram(book, path))
    return 1;
  const double openMs = Ms(t);
  const double openCpuMs = ThreadCpuMs() - cpuStart;
  const int entries = DictionaryEntries();
  if (!book.WaitForSnapshot()) {
    out << "error: the snapshot was not made" << Qt::endl;
    return 1;
  }
  const double backgroundMs = Ms(t);
  QElapsedTimer c;
  c.start();
  book.CloseBook();
  const double closeMs = Ms(c);
  out << QStringLiteral("%1 %2 %3 %4 %5")
             .arg(openMs, 0, 'f', 0).arg(backgroundMs, 0, 'f', 0).arg(closeMs, 0, 'f', 1).arg(entries)
             .arg(openCpuMs, 0, 'f', 0)
      << Qt::endl;
  return 0;
}

// The whole opening as MeasureOpening does it, printing the ms each part took: marker
// services registered around the program's own ones take the times.
int MeasureSteps(const QString &path, bool cold)
{
  QTextStream out(stdout);
  BenchOpen::RegisterProgramServices();
  QElapsedTimer t;
  double last = 0;
  const auto lap = [&](const QString &part) {
    const double now = Ms(t);
    out << QStringLiteral("%1 %2").arg(now - last, 8, 'f', 1).arg(part) << Qt::endl;
    last = now;
  };
  const auto marker = [&](const QString &part, BookOpenStep step, int order) {
    TBookService s;
    s.name = QStringLiteral("marker: ") + part;
    s.openStep = step;
    s.order = order;
    s.open = [lap, part](TBook &) { lap(part); };
    BookServices::Register(s);
  };
  marker(QStringLiteral("lock, connection, snapshot started, book settings"), BookOpenStep::SettingsLoaded, INT_MIN);
  marker(QStringLiteral("version, shared database, upgrade check"), BookOpenStep::Upgraded, INT_MIN);
  marker(QStringLiteral("prices"), BookOpenStep::Upgraded, INT_MAX);
  marker(QStringLiteral("balance cache"), BookOpenStep::Caches, BookServiceOrder::Balance + 1);
  marker(QStringLiteral("dictionaries"), BookOpenStep::Caches, INT_MAX);
  TSettings settings;
  TBook book(&settings.Connection());
  if (cold && !DropFromPageCache(path)) {
    out << "error: cannot drop the book from the page cache" << Qt::endl;
    return 1;
  }
  t.start();
  QString hash;
  if (book.CanOpenBook(path, hash) != TBook::CanOpen)
    return 1;
  lap(QStringLiteral("CanOpenBook"));
  if (book.OpenBook(path, hash) != 0)
    return 1;
  lap(QStringLiteral("defaults, end of the opening"));
  ExecuteAutoPlans();
  lap(QStringLiteral("automatic plans"));
  out << QStringLiteral("%1 whole opening").arg(Ms(t), 8, 'f', 1) << Qt::endl;
  book.WaitForSnapshot();
  book.CloseBook();
  return 0;
}

// "fastest (median-slowest)" of the figures: the fastest is the figure.
QString Range(QList<double> v, int decimals)
{
  std::sort(v.begin(), v.end());
  const auto text = [decimals](double x) { return QString::number(x, 'f', decimals); };
  return QStringLiteral("%1 (%2-%3)").arg(text(v.first()), text(v[v.size() / 2]), text(v.last()));
}

double MonotonicMs()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The end of the program on a book opened as the program does, once its background
// work ended: the settings the exit writes (the main window's placement and the five
// recent books: ten changed keys of Korvane.ini), the book closed and freed. "batched"
// is the program's exit (one write of the settings, the snapshot removed by a process
// of its own); "plain" writes each key at once and removes the snapshot in a thread
// that the end waits for. Prints the CLOCK_MONOTONIC ms at which the exit began; the
// parent counts to the process's end.
int MeasureExit(const QString &path, bool batched)
{
  QTextStream out(stdout);
  BenchOpen::RegisterProgramServices();
  TSettings settings;
  auto book = std::make_unique<TBook>(&settings.Connection());
  if (!OpenAsTheProgram(*book, path) || !book->WaitForSnapshot())
    return 1;
  const double start = MonotonicMs();
  std::unique_ptr<TKVIniFile::TBatch> batch;
  if (batched) {
    batch = std::make_unique<TKVIniFile::TBatch>();
    book->StopBackgroundWork();
  }
  TKVIniFile &ini = settings.IniFile();
  const int stamp = int(qint64(start) % 100000);
  for (const char *key : {"Width", "Height", "Left", "Top"})
    ini.WriteInteger(QStringLiteral("MainForm"), QString::fromLatin1(key), stamp);
  ini.EraseSection(QStringLiteral("Recent File List"));
  for (int i = 1; i <= 5; ++i)
    ini.WriteString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i), path + QString::number(stamp));
  book->CloseBook();
  batch.reset();
  book.reset();
  out << QString::number(start, 'f', 3) << Qt::endl;
  return 0;
}

// Whether another child process of a timing is due after done of them, begun spent.
bool AnotherRun(int done, const QElapsedTimer &spent)
{
  return done < FewestRuns || (done < MostRuns && Ms(spent) < SpanMs);
}

// Runs the exit in child processes (AnotherRun); the fastest ms from the exit's start to
// the child's end, or a negative number after printing an error. runs: how many ran.
double TimeExits(const QString &program, const QString &book, bool batched, int &runs)
{
  QList<double> ms;
  QElapsedTimer spent;
  spent.start();
  for (runs = 0; AnotherRun(runs, spent); ++runs) {
    QProcess child;
    child.start(program,
                {QStringLiteral("--exit"), batched ? QStringLiteral("batched") : QStringLiteral("plain"), book});
    child.waitForFinished(-1);
    const double end = MonotonicMs();
    bool ok = false;
    const double start = QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (child.exitCode() != 0 || !ok) {
      QTextStream(stdout) << book << ": the exit failed " << QString::fromUtf8(child.readAllStandardError())
                          << Qt::endl;
      return -1;
    }
    ms.append(end - start);
  }
  return BenchOpen::Fastest(ms);
}

// Runs the opening in child processes (AnotherRun); false after printing an error.
// kind: warm, cold (the book dropped from the page cache), quotes (the shared quotes
// changed), plans (automatic plans due). runs: how many ran.
bool TimeOpenings(const QString &program, const QString &book, const QString &kind, QStringList &columns, int &runs)
{
  QString entries;
  QList<double> open, cpu, background, close;
  QElapsedTimer spent;
  spent.start();
  for (runs = 0; AnotherRun(runs, spent); ++runs) {
    QProcess child;
    child.start(program, {QStringLiteral("--opening"), kind, book});
    child.waitForFinished(-1);
    const QStringList f = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(u' ');
    if (child.exitCode() != 0 || f.size() != 5) {
      QTextStream(stdout) << book << ": " << f.join(u' ') << QString::fromUtf8(child.readAllStandardError()) << Qt::endl;
      return false;
    }
    open.append(f[0].toDouble());
    background.append(f[1].toDouble());
    close.append(f[2].toDouble());
    entries = f[3];
    cpu.append(f[4].toDouble());
  }
  columns << Range(open, 0) << Range(cpu, 0) << Range(background, 0) << Range(close, 1);
  if (kind == u"warm")
    columns << entries;
  return true;
}

// Opens the book as the program does, saves one expense through the model at once,
// waits for the background work, then saves more. Prints one line: the median save,
// peak MiB, pairs, the first save and the floor of a save (BenchOpen::WriteFloorMs).
// The floor is taken in the same process as the saves, so that both meet the disk as
// fast as it is then: one fdatasync on a virtual disk took 0.15 ms in one minute and
// 0.7 ms in the next.
int Measure(const QString &path)
{
  QTextStream out(stdout);
  BenchOpen::RegisterProgramServices();
  TSettings settings;
  TBook book(&settings.Connection());
  if (!OpenAsTheProgram(book, path))
    return 1;
  QRandomGenerator rng(7);
  // One expense saved; its ms, or a negative number when the save failed.
  const auto saveOne = [&rng] {
    TIncExp expense;
    expense.SetCategory(4);
    expense.SetAccount(1 + int(rng.bounded(BenchBook::AccountCount)));
    expense.SetAmount(Money::FromRaw((1 + rng.bounded(100000)) * 100));
    QElapsedTimer t;
    t.start();
    return expense.Save() ? Ms(t) : -1.0;
  };
  // The first save right after the opening, while the background work still runs.
  const double first = saveOne();
  if (first < 0 || !book.WaitForSnapshot()) {
    out << "error: saving an expense failed" << Qt::endl;
    return 1;
  }
  const int items = AcctObjBalance()->Count();
  QVector<double> times;
  for (int i = 0; i < Saves; ++i) {
    times.append(saveOne());
    if (times.back() < 0) {
      out << "error: saving an expense failed" << Qt::endl;
      return 1;
    }
  }
  std::sort(times.begin(), times.end());
  const double floor = BenchOpen::WriteFloorMs(path);
  if (floor < 0) {
    out << "error: the plain write of the floor failed" << Qt::endl;
    return 1;
  }
  out << QStringLiteral("%1 %2 %3 %4 %5")
             .arg(times[times.size() / 2], 0, 'f', 3)
             .arg(double(PeakKiB()) / 1024.0, 0, 'f', 1)
             .arg(items)
             .arg(first, 0, 'f', 3)
             .arg(floor, 0, 'f', 3)
      << Qt::endl;
  book.CloseBook();
  return 0;
}

// Average nanoseconds of a lookup by ID and by name in a dictionary of size entries.
QPair<double, double> LookupNs(int size)
{
  TDicTable dic;
  for (int i = 0; i < size; ++i)
    dic.Add(QStringLiteral("名称%1").arg(i), i + 1, QString());
  QVector<QString> names;
  for (int i = 0; i < 1024; ++i)
    names.append(QStringLiteral("名称%1").arg(int((qint64(i) * 7919) % size)));
  long long sink = 0;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < Lookups; ++i)
    sink += dic.IndexOfID(1 + int((qint64(i) * 7919) % size));
  const double byId = double(t.nsecsElapsed()) / Lookups;
  t.restart();
  for (int i = 0; i < Lookups; ++i)
    sink += dic.IDOfName(names[i & 1023]);
  const double byName = double(t.nsecsElapsed()) / Lookups;
  if (sink == 42)
    std::puts("");  // keeps the loops
  return {byId, byName};
}
} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == u"--measure")
    return Measure(args[1]);
  if (args.size() == 3 && args[0] == u"--opening")
    return MeasureOpening(args[2], args[1]);
  if (args.size() == 3 && args[0] == u"--steps")
    return MeasureSteps(args[2], args[1] == u"cold");
  if (args.size() == 3 && args[0] == u"--exit")
    return MeasureExit(args[2], args[1] == u"batched");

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
  const auto sourceOf = [&dir](int n) { return dir + QStringLiteral("/kv-household-%1.kv4").arg(n); };
  const auto bookOf = [&dir](int n) { return dir + QStringLiteral("/kv-household-%1-work.kv4").arg(n); };
  BenchOpen::TWorkCopies copies;
  QStringList openings;
  QStringList figures;  // the lines bench/run_all.sh collects
  for (int n : sizes) {
    const QString source = sourceOf(n), book = bookOf(n);
    if (!QFileInfo::exists(source)) {
      QElapsedTimer gen;
      gen.start();
      QString error;
      if (!BenchBook::Generate(source, n, &error)) {
        out << "cannot generate " << source << ": " << error << Qt::endl;
        return 1;
      }
      out << QStringLiteral("(generated %1 transactions in %2 s)").arg(n).arg(Ms(gen) / 1000.0, 0, 'f', 1) << Qt::endl;
    }
    if (!copies.Make(source, book)) {
      out << "cannot copy " << source << " to " << book << Qt::endl;
      return 1;
    }
    QStringList columns = {QString::number(n)};
    QStringList quotes, plans;
    int runs[4] = {};
    if (!TimeOpenings(app.applicationFilePath(), book, QStringLiteral("warm"), columns, runs[0]) ||
        !TimeOpenings(app.applicationFilePath(), book, QStringLiteral("cold"), columns, runs[1]) ||
        !TimeOpenings(app.applicationFilePath(), book, QStringLiteral("quotes"), quotes, runs[2]) ||
        !TimeOpenings(app.applicationFilePath(), book, QStringLiteral("plans"), plans, runs[3]))
      return 1;
    out << QStringLiteral("%1 rows: openings warm %2, cold %3, with changed shared quotes %4, with due automatic "
                          "plans %5")
               .arg(n)
               .arg(runs[0])
               .arg(runs[1])
               .arg(runs[2])
               .arg(runs[3])
        << Qt::endl;
    // columns: n, then warm open, cpu, +bg, close, entries, then cold open, cpu, +bg, close
    const auto fastest = [&columns](int i) { return columns[i].section(u' ', 0, 0); };
    const QString rows = QLocale(QLocale::English).toString(n);
    figures << QStringLiteral("figure: whole opening, %1 rows, warm: %2 ms").arg(rows, fastest(1))
            << QStringLiteral("figure: opening's processor time, %1 rows, warm: %2 ms").arg(rows, fastest(2))
            << QStringLiteral("figure: opening to the end of the background copy and check, %1 rows, warm: %2 ms")
                   .arg(rows, fastest(3))
            << QStringLiteral("figure: whole opening, %1 rows, cold: %2 ms").arg(rows, fastest(6))
            << QStringLiteral("figure: whole opening with changed shared quotes, %1 rows, warm: %2 ms")
                   .arg(rows, quotes[0].section(u' ', 0, 0))
            << QStringLiteral("figure: whole opening with due automatic plans, %1 rows, warm: %2 ms")
                   .arg(rows, plans[0].section(u' ', 0, 0));
    out << QStringLiteral("%1 rows: opening with changed shared quotes %2 ms (to the end of the check %3 ms); "
                          "with due automatic plans %4 ms (%5 ms)")
               .arg(n)
               .arg(quotes[0], quotes[2], plans[0], plans[2])
        << Qt::endl;
    QString line = columns[0].rightJustified(12);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 5})
      line += u' ' + columns[i].rightJustified(i == 5 ? 11 : 20);
    openings << line;
  }
  QString head = QStringLiteral("transactions");
  for (const char *name : {"open warm ms", "cpu warm ms", "+bg warm ms", "close warm ms", "open cold ms", "cpu cold ms",
                           "+bg cold ms", "close cold ms"})
    head += u' ' + QString::fromLatin1(name).rightJustified(20);
  out << head << u' ' << QStringLiteral("dic entries") << Qt::endl
      << QStringLiteral("(each: the fastest (median-slowest) of its processes)") << Qt::endl;
  for (const QString &line : openings)
    out << line << Qt::endl;
  out << Qt::endl;
  out << QStringLiteral("%1 %2 %3 %4")
             .arg(QStringLiteral("transactions"), 12)
             .arg(QStringLiteral("save ms (median)"), 24)
             .arg(QStringLiteral("peak MiB"), 9)
             .arg(QStringLiteral("pairs"), 6)
      << QStringLiteral(" first save after opening ms     floor ms (a plain write)")
      << QStringLiteral(" (the fastest (median-slowest) of %1 processes; peak and pairs their medians)").arg(Measures)
      << Qt::endl;
  QStringList exits;
  for (int n : sizes) {
    // median save, peak MiB, pairs, first save, floor: the saves and the floor the
    // fastest of the processes, the others their medians
    QList<double> f[5];
    for (int i = 0; i < Measures; ++i) {
      QProcess child;
      child.start(app.applicationFilePath(), {QStringLiteral("--measure"), bookOf(n)});
      child.waitForFinished(-1);
      const QStringList one = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(u' ');
      if (child.exitCode() != 0 || one.size() != 5) {
        out << n << ": " << one.join(u' ') << QString::fromUtf8(child.readAllStandardError()) << Qt::endl;
        return 1;
      }
      for (int k = 0; k < 5; ++k)
        f[k] << one[k].toDouble();
    }
    out << QStringLiteral("%1 %2 %3 %4 %5 %6")
               .arg(n, 12)
               .arg(Range(f[0], 3), 24)
               .arg(BenchOpen::Median(f[1]), 9, 'f', 1)
               .arg(BenchOpen::Median(f[2]), 6, 'f', 0)
               .arg(Range(f[3], 3), 28)
               .arg(Range(f[4], 3), 24)
        << Qt::endl;
    const double floor = BenchOpen::Fastest(f[4]);
    figures << BenchOpen::FigureLine(QStringLiteral("first save right after the opening"), n, BenchOpen::Fastest(f[3]),
                                     floor)
            << BenchOpen::FigureLine(QStringLiteral("save, median"), n, BenchOpen::Fastest(f[0]), floor);
    const QString rows = QLocale(QLocale::English).toString(n);
    int exitRuns = 0, plainExitRuns = 0;
    const double exitMs = TimeExits(app.applicationFilePath(), bookOf(n), true, exitRuns);
    const double plainExitMs = TimeExits(app.applicationFilePath(), bookOf(n), false, plainExitRuns);
    if (exitMs < 0 || plainExitMs < 0)
      return 1;
    exits << QStringLiteral("%1 rows: exits %2 and %3 runs").arg(n).arg(exitRuns).arg(plainExitRuns);
    figures << QStringLiteral("figure: exit, settings and book closed to the process's end, %1 rows: %2 ms")
                   .arg(rows, QString::number(exitMs, 'f', 1))
            << QStringLiteral(
                   "figure: the same, each key written at once and the snapshot's removal waited for, %1 rows: %2 ms")
                   .arg(rows, QString::number(plainExitMs, 'f', 1));
  }
  for (const QString &line : std::as_const(exits))
    out << line << Qt::endl;
  out << Qt::endl;
  out << QStringLiteral("%1 %2 %3")
             .arg(QStringLiteral("dic entries"), 12).arg(QStringLiteral("by ID ns"), 9).arg(QStringLiteral("by name ns"), 11)
      << Qt::endl;
  for (int size : {100, 10000, 1000000}) {
    const auto ns = LookupNs(size);
    out << QStringLiteral("%1 %2 %3").arg(size, 12).arg(ns.first, 9, 'f', 1).arg(ns.second, 11, 'f', 1) << Qt::endl;
  }
  out << Qt::endl;
  for (const QString &figure : std::as_const(figures))
    out << figure << Qt::endl;
  return 0;
}

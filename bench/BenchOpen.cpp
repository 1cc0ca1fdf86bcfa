/*
 * Opens generated books as the program does and measures on them, for several benchmark programs.
 * A book is generated once and kept, and measuring that writes can go to a copy that TWorkCopies
 * deletes at its end. Within a process, TRuns repeats the work and collects wall and processor
 * times, while the floor functions time bare SQL for comparison. Results leave as text lines of
 * fixed form: a parent process starts the same program again, reads these lines back from its
 * output and condenses the values of several processes into one. Writers and readers of these
 * lines must therefore change together.
 */
#include "BenchOpen.h"

#include "Book.h"
#include "BookServices.h"
#include "DBAccess.h"
#include "Schedule.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <QTextStream>

namespace BenchOpen {

void RegisterProgramServices()
{
  RegisterBookServices();
}

// Leaves the book open even when it returns false because of a plan that was not entered; the
// caller still has to close or destroy it.
bool OpenAsTheProgram(TBook &book, const QString &path, QTextStream &out)
{
  QString hash;
  // The check comes first because it fills the hash that OpenBook takes; when it fails, OpenBook
  // is not called. OpenBook reports success as 0.
  if (book.CanOpenBook(path, hash) != TBook::CanOpen || book.OpenBook(path, hash) != 0) {
    out << "error: the book did not open" << Qt::endl;
    return false;
  }
  const QStringList notEntered = ExecuteAutoPlans();
  if (!notEntered.isEmpty()) {
    out << "error: plans not entered: " << notEntered.join(u',') << Qt::endl;
    return false;
  }
  return true;
}

// The book is built on the connection of m_settings, so m_settings must be constructed first; the
// order of the members in the class decides that, not this list.
TOpenBook::TOpenBook()
  : m_book(&m_settings.Connection())
{
}

bool TOpenBook::Open(const QString &path, QTextStream &out)
{
  RegisterProgramServices();
  QElapsedTimer t;
  t.start();
  if (!OpenAsTheProgram(m_book, path, out))
    return false;
  // Taken before the wait below, so OpenMs leaves out the background snapshot.
  OpenMs = Ms(t);
  m_book.WaitForSnapshot();
  // Comes after the snapshot has ended, so that its writes are flushed too and do not slow what
  // the caller times next.
  SettleWriteback(path);
  return true;
}

// Flushes the whole file system that holds path, not just the one file, since syncfs accepts any
// descriptor on it; the folder's is used here. When the folder cannot be opened, nothing is
// flushed and nothing is reported.
void SettleWriteback(const QString &path)
{
  const int fd =
      ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::syncfs(fd);
  ::close(fd);
}

// An existing file counts as finished and is not checked, so fill runs only for a book just
// generated. It runs while that book is open, and not at all when the opening failed.
bool MakeWhenMissing(const QString &path, int n, QTextStream &out, const std::function<bool()> &fill)
{
  if (QFileInfo::exists(path))
    return true;
  QElapsedTimer t;
  t.start();
  QString error;
  if (!BenchBook::Generate(path, n, &error)) {
    out << "cannot generate the book: " << error << Qt::endl;
    return false;
  }
  bool ok = false;
  {
    // The inner block destroys the book before the time is printed and before a failed file is
    // removed.
    TOpenBook book;
    ok = book.Open(path, out) && fill();
  }
  out << QStringLiteral("(book made in %1 s)").arg(double(t.nsecsElapsed()) / 1e9, 0, 'f', 1) << Qt::endl;
  if (!ok) {
    // A half-filled book left here would be taken as finished by the next call.
    QFile::remove(path);
    out << "cannot write the book's rows" << Qt::endl;
  }
  return ok;
}

// Returns the path, or an empty string after printing why not. The file name holds stem and N but
// not the shape, so books of different shapes need different stems, or the one made first is used
// for both.
QString GeneratedBook(const QStringList &arguments, const QString &program, const QString &stem, int defaultN,
                      BenchBook::TShape shape, QTextStream &out, int &n)
{
  QStringList args = arguments;
  QString dir = QDir(QDir::tempPath()).filePath(QStringLiteral("korvane-bench"));
  if (args.size() >= 2 && args[0] == QStringLiteral("--dir")) {
    dir = args[1];
    args = args.mid(2);
  }
  n = args.isEmpty() ? defaultN : args[0].toInt();
  // Text that is no number becomes 0 and ends here, as does a lone --dir without its folder.
  if (n <= 0 || !QDir().mkpath(dir)) {
    out << "usage: " << program << " [--dir <folder>] [N]" << Qt::endl;
    return {};
  }
  if (qEnvironmentVariableIsEmpty("KORVANE_HOME"))
    qputenv("KORVANE_HOME", dir.toUtf8());
  const QString path = QDir(dir).filePath(QStringLiteral("%1-%2.kv4").arg(stem).arg(n));
  if (!QFileInfo::exists(path)) {
    out << "generating " << path << Qt::endl;
    QString error;
    if (!BenchBook::Generate(path, n, &error, 20240615, shape)) {
      out << "error: " << error << Qt::endl;
      return {};
    }
  }
  return path;
}

// Begins another run, or returns false when enough were made: at least m_fewest counted ones, and
// then either kSpanMs spent or kMostRuns reached. The caller loops on it, with Start and Keep
// inside each run.
bool TRuns::Next()
{
  QCoreApplication::processEvents();
  // Objects given to deleteLater are not freed by processEvents outside an event loop, so they are
  // deleted here, between the timings.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (m_run > 1)
    m_spanMs += m_runMs;
  m_runMs = 0;
  const int counted = Counted();
  if (counted >= m_fewest && (m_spanMs >= kSpanMs || counted >= kMostRuns))
    return false;
  ++m_run;
  return true;
}

void TRuns::Start()
{
  m_cpuStart = ThreadCpuMs();
  m_wall.start();
}

// Can be called several times after one Start, each time with another list. The list's address is
// the key in m_first and m_cpu, so the list must stay in place while its results are needed.
void TRuns::Keep(QList<double> &timings)
{
  const double ms = Ms(m_wall);
  // The first run is kept apart and enters neither the timings nor the time spent.
  if (m_run <= 1) {
    m_first.insert(&timings, ms);
    return;
  }
  timings << ms;
  m_cpu[&timings] << ThreadCpuMs() - m_cpuStart;
  // All timings count from the same Start, so the longest stands for the run; adding them up would
  // count the same time twice.
  m_runMs = std::max(m_runMs, ms);
}

// The list must not be empty. With an even count the upper of the two middle values is taken: of
// 1, 2, 3 and 4 it gives 3.
QString MedianRange(QList<double> ms, int decimals)
{
  std::sort(ms.begin(), ms.end());
  return QStringLiteral("%1 (min %2, max %3)")
      .arg(ms[ms.size() / 2], 0, 'f', decimals)
      .arg(ms.first(), 0, 'f', decimals)
      .arg(ms.last(), 0, 'f', decimals);
}

double Median(QList<double> ms)
{
  std::sort(ms.begin(), ms.end());
  return ms.isEmpty() ? 0 : ms[ms.size() / 2];
}

double Fastest(const QList<double> &ms) { return ms.isEmpty() ? 0 : *std::min_element(ms.begin(), ms.end()); }

// The key must contain no space: ValuesOfFreshProcesses splits the line at spaces and keeps it
// only when exactly two parts result.
QString ValueLine(const QString &key, double value)
{
  return QStringLiteral("value: %1 %2").arg(key).arg(value, 0, 'g', 12);
}

// Runs this benchmark's program once more with args, to its end: the lines it printed,
// and whether it ended well (when not, "a process of the benchmark failed" is in out).
static bool RunFreshProcess(const QStringList &args, QStringList &lines, QTextStream &out)
{
  QProcess one;
  one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  one.start(QCoreApplication::applicationFilePath(), args);
  const bool ok = one.waitForFinished(-1) && one.exitStatus() == QProcess::NormalExit && one.exitCode() == 0;
  // Filled on failure too, so that the callers can still show what the process printed.
  lines = QString::fromLocal8Bit(one.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  if (!ok)
    out << "a process of the benchmark failed" << Qt::endl;
  return ok;
}

// Gathers the numbers by key, in the order of the processes; other lines are passed on to out. One
// failed process discards everything and gives an empty result.
QHash<QString, QList<double>> ValuesOfFreshProcesses(int times, const QStringList &args, QTextStream &out)
{
  QHash<QString, QList<double>> values;
  const QLatin1String prefix("value: ");
  for (int i = 0; i < times; ++i) {
    QStringList lines;
    if (!RunFreshProcess(args, lines, out)) {
      for (const QString &line : std::as_const(lines))
        out << line << Qt::endl;
      return {};
    }
    for (const QString &line : std::as_const(lines)) {
      if (!line.startsWith(prefix)) {
        out << line << Qt::endl;
        continue;
      }
      const QStringList parts = line.mid(prefix.size()).split(u' ');
      if (parts.size() == 2)
        values[parts[0]].append(parts[1].toDouble());
    }
  }
  return values;
}

// Counts the calling thread only, without its waits for the disk or the work of other threads.
// Both readings of a difference must come from the same thread.
double ThreadCpuMs()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double FloorMs(const QString &sql, const QVariantList &params) { return FloorMs(CurrentConnection(), sql, params); }

double FloorMs(TDBConnect *db, const QString &sql, const QVariantList &params)
{
  QList<double> v;
  for (int i = 0; i < 5; ++i) {
    const double start = ThreadCpuMs();
    TRowCursor rows(db, sql, params);
    // Reads to the last row without using the values, since SQLite produces rows only as they are
    // stepped through.
    while (rows.Next()) {}
    v.append(ThreadCpuMs() - start);
  }
  return Fastest(v);
}

// The end day is excluded: 2024-01-01 to 2024-02-01 covers January. ISO dates compare as text in
// the order of the days.
double StatementFloorMs(const QDate &from, const QDate &to)
{
  return FloorMs(QStringLiteral("select TransID, AcctID, CategoryID, TransObjectID, Amount from TBStatement "
                                "where TransDate >= ?1 and TransDate < ?2"),
                 {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
}

double AccountsFloorMs() { return FloorMs(QStringLiteral("select ID, Name, AcctType, CurrType from TBStdAcct"), {}); }

// Measures wall time, unlike FloorMs, because a commit mostly waits for the disk. It uses a
// connection of its own and returns -1 when a statement fails, for instance because another
// connection holds the write lock.
double WriteFloorMs(const QString &path)
{
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it must be closed as well.
    sqlite3_close(db);
    return -1;
  }
  const auto exec = [db](const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  QList<double> v;
  bool ok = true;
  for (int i = 0; i < 5 && ok; ++i) {
    QElapsedTimer t;
    t.start();
    ok = exec("begin immediate; insert into TBDiary (Content, TheDate) values ('floor', '2030-01-01'); commit");
    v.append(Ms(t));
  }
  // The call stands left of && so that the inserted rows are deleted even after a failed round.
  ok = exec("delete from TBDiary where Content = 'floor' and TheDate = '2030-01-01'") && ok;
  sqlite3_close(db);
  return ok ? Fastest(v) : -1;
}

// Three significant digits down to a thousandth of a ms: a tenth of a ms is a tenth of
// a figure of one ms.
static int FigureDecimals(double ms) { return ms < 1 ? 3 : ms < 10 ? 2 : 1; }

QString PlainFigure(const QString &what, double ms)
{
  return QStringLiteral("figure: %1: %2 ms").arg(what).arg(ms, 0, 'f', FigureDecimals(ms));
}

QString FigureLine(const QString &what, qsizetype rows, double figure, double floor)
{
  return QStringLiteral("figure %1 rows %2 ms %3 floor %4 ratio %5")
      .arg(what)
      .arg(rows)
      .arg(figure, 0, 'f', FigureDecimals(figure))
      .arg(floor, 0, 'f', FigureDecimals(floor))
      .arg(floor > 0 ? figure / floor : 0, 0, 'f', 2);
}

TWorkCopies::~TWorkCopies()
{
  for (const QString &path : std::as_const(m_paths))
    QFile::remove(path);
}

bool TWorkCopies::Make(const QString &source, const QString &copy)
{
  // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
  QFile::remove(copy);
  if (!QFile::copy(source, copy))
    return false;
  m_paths << copy;
  SettleWriteback(copy);
  return true;
}

QString TWorkCopies::Make(const QString &source, QTextStream &out)
{
  const QFileInfo info(source);
  // Turns kv-household-10000.kv4 into kv-household-10000-work.kv4 in the same folder.
  const QString copy = info.dir().filePath(info.completeBaseName() + QStringLiteral("-work.") + info.suffix());
  if (Make(source, copy))
    return copy;
  out << "error: cannot copy " << source << " to " << copy << Qt::endl;
  return {};
}

// Removes the flag as well as reporting it, because GeneratedBook expects --dir or N in first
// place.
bool TakeChildFlag(QStringList &args) { return args.removeAll(QStringLiteral("--child")) > 0; }

namespace {
// One figure of the processes of FiguresOfFreshProcesses: its values, one per process.
struct TProcessFigure {
  bool plain = false;  // a PlainFigure, without floor and rows
  QList<double> figure, floor, rows;
};
}  // namespace

// Every process gets --child, and those after the first also laterArgs. Returns 1 when a process
// fails or a figure is incomplete, otherwise 0.
int FiguresOfFreshProcesses(int processes, const QStringList &args, const QStringList &laterArgs, QTextStream &out)
{
  static const QRegularExpression line(QStringLiteral("^figure (.*) rows ([0-9]+) ms ([0-9.]+) floor ([0-9.]+) ratio "
                                                      "[0-9.]+$"));
  static const QRegularExpression plainLine(QStringLiteral("^figure: (.*): ([0-9.]+) ms$"));
  // The hash has no order of its own; this list keeps the figures as they first appeared.
  QStringList order;
  QHash<QString, TProcessFigure> figures;
  for (int i = 0; i < processes; ++i) {
    QStringList lines;
    const bool ok = RunFreshProcess(QStringList{QStringLiteral("--child")} + (i > 0 ? laterArgs : QStringList()) + args,
                                    lines, out);
    for (const QString &text : std::as_const(lines)) {
      const QRegularExpressionMatch m = line.match(text), p = plainLine.match(text);
      if (!m.hasMatch() && !p.hasMatch()) {
        out << text << Qt::endl;
        continue;
      }
      const QString what = m.hasMatch() ? m.captured(1) : p.captured(1);
      if (!figures.contains(what))
        order << what;
      TProcessFigure &f = figures[what];
      f.plain = !m.hasMatch();
      f.figure << (m.hasMatch() ? m.captured(3) : p.captured(2)).toDouble();
      if (m.hasMatch()) {
        f.rows << m.captured(2).toDouble();
        f.floor << m.captured(4).toDouble();
      }
    }
    if (!ok)
      return 1;
  }
  int failed = 0;
  for (const QString &what : std::as_const(order)) {
    const TProcessFigure &f = figures[what];
    // Each process must print each figure exactly once. One that does not is reported and skipped,
    // while the remaining figures are still printed.
    if (f.figure.size() != processes) {
      out << what << ": in " << f.figure.size() << " of " << processes << " processes only" << Qt::endl;
      failed = 1;
      continue;
    }
    const double figure = Fastest(f.figure);
    out << what << ", in " << processes << " fresh processes: " << MedianRange(f.figure, FigureDecimals(figure))
        << " ms" << Qt::endl;
    // The ratio is worked out anew from the fastest figure and the fastest floor, which may come
    // from different processes.
    out << (f.plain ? PlainFigure(what, figure) : FigureLine(what, qsizetype(Median(f.rows)), figure, Fastest(f.floor)))
        << Qt::endl;
  }
  return failed;
}

// Has to run before the application object is created, as Qt chooses its platform plugin then.
void UseOffscreenUnlessSet()
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Returns an exit code: 2 when there is no book to open, 1 when it did not open, 0 when it is
// open.
int OpenGeneratedBook(TOpenBook &book, const QStringList &args, const QString &program, const QString &stem,
                      int defaultN, BenchBook::TShape shape, QTextStream &out, int &n)
{
  const QString path = GeneratedBook(args, program, stem, defaultN, shape, out, n);
  if (path.isEmpty())
    return 2;
  return book.Open(path, out) ? 0 : 1;
}

} // namespace BenchOpen

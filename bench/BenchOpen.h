#pragma once
// Opens a benchmark book as the program opens it: the book services the program
// registers (RegisterBookServices, the one function app/main.cpp calls too), the
// book object's check and opening, then the due automatic plans.

#include "Book.h"
#include "GenBook.h"
#include "SettingUT.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>

class QTextStream;

namespace BenchOpen {
// Registers the program's book services; once per process, before the first opening.
void RegisterProgramServices();
// Checks and opens the book and enters the due automatic plans; false after printing
// why to out.
bool OpenAsTheProgram(TBook &book, const QString &path, QTextStream &out);

// The command line "[--dir <folder>] [N]" of a benchmark on a generated book: makes the
// folder (default $TMPDIR/korvane-bench; it is KORVANE_HOME unless that is set) and
// answers the book <stem>-<N>.kv4 in it (N, into n, defaults to defaultN), generated in
// shape when missing. Empty after printing the usage or the error.
QString GeneratedBook(const QStringList &args, const QString &program, const QString &stem, int defaultN,
                      BenchBook::TShape shape, QTextStream &out, int &n);

class TOpenBook;
// Chooses the offscreen platform unless the environment names one; called before the
// application object is made.
void UseOffscreenUnlessSet();
// GeneratedBook opened into book: 0, or the exit code after printing why (2 for the
// command line or the generation, 1 for the opening).
int OpenGeneratedBook(TOpenBook &book, const QStringList &args, const QString &program, const QString &stem,
                      int defaultN, BenchBook::TShape shape, QTextStream &out, int &n);

// The book of a benchmark while this lives: the program's settings and book object, the
// book opened as the program opens it, closed at the end (by the book object).
class TOpenBook {
public:
  TOpenBook();
  TOpenBook(const TOpenBook &) = delete;
  TOpenBook &operator=(const TOpenBook &) = delete;

  // Registers the program's services, opens path as OpenAsTheProgram does (OpenMs: how
  // long that took), waits for the snapshot the opening takes and then for its writeback
  // (SettleWriteback); false after printing why to out.
  bool Open(const QString &path, QTextStream &out);
  TBook &Book() { return m_book; }

  double OpenMs = 0;

private:
  TSettings m_settings;
  TBook m_book;
};

// Writes through the file system that holds path: the kernel's writeback of what the
// opening's snapshot copy (or a benchmark before) wrote would otherwise run during the
// timed runs, and a window that syncs a file of its own (the home page's list) would
// wait behind it in some runs and not in others.
void SettleWriteback(const QString &path);

// Makes the book at path when it is missing: the generator's everyday book of n
// transactions, opened as TOpenBook opens it, to which fill adds what the benchmark
// needs; prints how long that took. A book fill could not complete is removed. False
// after printing why.
bool MakeWhenMissing(const QString &path, int n, QTextStream &out, const std::function<bool()> &fill);

// The time since t started, in ms.
inline double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The timed runs of a step, each settled first: what the run before left to the event
// loop (its posted events and deferred deletions) is done before the next starts.
//
//   QList<double> opens;
//   for (BenchOpen::TRuns runs; runs.Next();) {
//     ...; runs.Start(); ...; runs.Keep(opens);
//   }
//
// The first run is not counted: it pays what only a first showing in the process pays
// (fonts, styles, the caches a running program holds by the time the user opens the
// window); First gives it for the log. Then at least fewest counted runs, and more while
// they took less than kSpanMs together (a run's longest timing), at most kMostRuns: a
// figure of a few ms is the fastest of dozens of runs, not of five. Beside the wall time
// each timing keeps the thread's processor time, which waiting for a processor on a
// loaded machine does not lengthen.
class TRuns {
public:
  static constexpr double kSpanMs = 1000;
  static constexpr int kMostRuns = 51;
  explicit TRuns(int fewest = 5) : m_fewest(std::max(1, fewest)) {}

  // Settles the event loop and answers whether another run is due.
  bool Next();
  // Starts the clocks of a timing.
  void Start();
  // The ms since Start go into timings when the run counts.
  void Keep(QList<double> &timings);
  // The timing the uncounted first run gave for timings.
  double First(const QList<double> &timings) const { return m_first.value(&timings); }
  // The processor ms of the counted timings kept in timings.
  QList<double> CpuMs(const QList<double> &timings) const { return m_cpu.value(&timings); }
  int Counted() const { return std::max(0, m_run - 1); }

private:
  int m_fewest;
  int m_run = 0;  // runs started, the uncounted first one included
  double m_spanMs = 0;
  double m_runMs = 0;  // the longest timing of the run under way
  QElapsedTimer m_wall;
  double m_cpuStart = 0;
  QHash<const QList<double> *, double> m_first;
  QHash<const QList<double> *, QList<double>> m_cpu;
};

// "median (min a, max b)" of timings in ms.
QString MedianRange(QList<double> ms, int decimals = 1);
// The median of timings.
double Median(QList<double> ms);
// The fastest of timings: the figure of a step, what it takes when nothing slows the
// machine. A virtual machine's processor runs some seconds at a time at a third of its
// speed; a median moves with how many of the runs fell into such a spell, the fastest
// only when all of them did.
double Fastest(const QList<double> &ms);

// A figure that exists once per process (the first opening of a window): this program is
// run again times times with args, one fresh process after another; what they print is
// passed on, except their lines "value: <key> <number>" (ValueLine), whose numbers are
// returned by key, one per process that printed the key.
QHash<QString, QList<double>> ValuesOfFreshProcesses(int times, const QStringList &args, QTextStream &out);
// The line a process run by ValuesOfFreshProcesses prints for a value.
QString ValueLine(const QString &key, double value);

// Takes "--child" out of args; true when it was there: this process is one of those
// FiguresOfFreshProcesses runs.
bool TakeChildFlag(QStringList &args);
// The figures of a benchmark that exist once per process (first openings) as the fastest
// of fresh processes: runs this program processes times, one process after another, with
// "--child" and args (the processes after the first with laterArgs before them, e.g.
// fewer runs where only the first opening is a figure), and passes on what they print
// except their figure lines (FigureLine, PlainFigure). Then prints each figure once, in
// the order the processes printed them: a line with the range over the processes, and
// the figure line of the fastest figure and floor (and the median rows). Answers the exit
// code: 0, or 1 when a process failed or a figure is missing from some.
int FiguresOfFreshProcesses(int processes, const QStringList &args, const QStringList &laterArgs, QTextStream &out);

// The copies of books made for one run of a benchmark that writes into its book, so that
// every run times the same book and the book stays as the benchmark found it: each made
// from its source and written through to the disk (so that no writeback of it runs
// during the timings), removed when this ends (after the books opened on them closed).
class TWorkCopies {
public:
  TWorkCopies() = default;
  TWorkCopies(const TWorkCopies &) = delete;
  TWorkCopies &operator=(const TWorkCopies &) = delete;
  ~TWorkCopies();
  // source copied to copy (what was there removed); false when it could not be.
  bool Make(const QString &source, const QString &copy);
  // The copy of source for the run, beside it: "<name>-work.kv4"; empty after printing
  // why to out.
  QString Make(const QString &source, QTextStream &out);

private:
  QStringList m_paths;
};

// The processor time of the calling thread, in ms.
double ThreadCpuMs();
// The floor of a reading: sql with params, one plain SQLite query walked to its end on
// the book's connection; the fastest of five runs, in ms of the thread's processor time.
double FloorMs(const QString &sql, const QVariantList &params);
// The same on connection db.
double FloorMs(TDBConnect *db, const QString &sql, const QVariantList &params);
// The floor of a reading of the statement rows of the days from from up to (not
// including) to: their transactions, accounts, categories, persons and amounts, as FloorMs.
double StatementFloorMs(const QDate &from, const QDate &to);
// The floor of a reading of the accounts: their names, types and currencies, as FloorMs.
double AccountsFloorMs();
// The floor of a save into the book at path: one plain SQLite write on a connection of
// its own with SQLite's defaults, a row inserted in one transaction and committed; the
// fastest of five, in wall ms, since the commit waits for the disk. The rows are removed
// again. Negative when the book could not be written.
double WriteFloorMs(const QString &path);
// The line a benchmark gives for the table of figures: "figure <what> rows <n> ms <figure>
// floor <floor> ratio <figure / floor>", both in ms (of the thread's processor time where
// the benchmark measures it).
QString FigureLine(const QString &what, qsizetype rows, double figure, double floor);
// The line of a figure without a floor for the table of figures: "figure: <what>: <ms> ms".
// what names the step the user waits for and holds no colon.
QString PlainFigure(const QString &what, double ms);
}

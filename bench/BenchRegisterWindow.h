#pragma once
// Times a register window as the user waits for it: the window made and refreshed (its
// list, running balance and footer) until its first screen is painted, then a scroll to
// the first row, to the middle and back to the last, each painted, and, when asked, the
// overview page and the third page where the register shows one (the securities
// register's holdings); and how many rows the grid had read. The registers' benchmarks
// share it.

#include "BenchOpen.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "DBAccess.h"
#include "MainForm.h"
#include "SettingUT.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextStream>
#include <QSize>
#include <QTabBar>
#include <QStringList>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace BenchRegister {
using BenchOpen::FigureLine;
using BenchOpen::FloorMs;
using BenchOpen::Ms;

inline double CpuMs() { return BenchOpen::ThreadCpuMs(); }

// The page faults of the calling thread so far (memory it touched for the first time).
inline long PageFaults()
{
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

inline void Paint(QWidget *w)
{
  w->repaint();
  QApplication::processEvents();
}

// The command line "[--dir <folder>] [--runs <n>]": the folder (default
// $TMPDIR/korvane-bench; made, and the program's home) and the runs (5, at least
// fewestRuns).
inline QString BenchFolder(const QStringList &args, int &runs, int fewestRuns = 2)
{
  QString dir = QDir::tempPath() + QStringLiteral("/korvane-bench");
  runs = 5;
  for (int i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == u"--dir")
      dir = args[i + 1];
    else if (args[i] == u"--runs")
      runs = std::max(fewestRuns, args[i + 1].toInt());
  }
  QDir().mkpath(dir);
  qputenv("KORVANE_HOME", dir.toUtf8());
  return dir;
}

// A register's first opening exists once per process. In the benchmark's own process (no
// "--child" in args) its figures are made the fastest of processes fresh processes
// (BenchOpen::FiguresOfFreshProcesses), the processes after the first with later before
// their arguments (by default the fewest runs: only the first opening is a figure):
// true, with the exit code in code. In one of those processes: false, "--child" taken
// out of args.
inline bool RanInFreshProcesses(QStringList &args, QTextStream &out, int &code, int processes = 3,
                                const QStringList &later = {QStringLiteral("--runs"), QStringLiteral("2")})
{
  if (BenchOpen::TakeChildFlag(args))
    return false;
  code = BenchOpen::FiguresOfFreshProcesses(processes, args, later, out);
  return true;
}

// The newest account of a kind in the open book, 0 when it has none.
inline int NewestAcctOfKind(int kind)
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select max(ID) as n from TBStdAcct where AcctType=%1").arg(kind),
                    QStringLiteral("n"))
      .toInt();
}

// Scrolls a grid to its first row, to its middle and back to its end, each painted; the
// times in ms.
inline void TimeScrolls(QAbstractItemView *grid, double &top, double &middle, double &end)
{
  QElapsedTimer t;
  t.start();
  grid->scrollToTop();
  Paint(grid);
  top = Ms(t);
  t.restart();
  QScrollBar *bar = grid->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  Paint(grid);
  middle = Ms(t);
  t.restart();
  grid->scrollToBottom();
  Paint(grid);
  end = Ms(t);
}

struct TRun {
  double open = 0, openCpu = 0, top = 0, middle = 0, end = 0, overview = 0, overviewCpu = 0, third = 0;
  int rows = 0, read = 0;
  long faults = 0;  // page faults of the opening
};

// One opening of a register of Form on acct, timed; inspect sees the window after the
// timings, for the figures a benchmark prints besides them.
template <class Form>
TRun Time(int acct, QSize size, bool overview, const std::function<void(Form &)> &inspect = {})
{
  TRun run;
  QElapsedTimer t;
  t.start();
  const double cpu = CpuMs();
  const long faults = PageFaults();
  Form form;
  form.ObjectID = acct;
  form.resize(size);
  form.show();
  form.RefreshData();
  Paint(&form);
  run.open = Ms(t);
  run.openCpu = CpuMs() - cpu;
  run.faults = PageFaults() - faults;
  run.rows = form.GridDBQuery->rowCount();
  TimeScrolls(form.DBGrid, run.top, run.middle, run.end);
  run.read = form.GridDBQuery->LoadedRows();
  if (overview) {
    t.restart();
    const double overviewCpu = CpuMs();
    form.SetPage(1);
    Paint(&form);
    run.overview = Ms(t);
    run.overviewCpu = CpuMs() - overviewCpu;
    if (form.TabBar->isTabVisible(2)) {
      t.restart();
      form.SetPage(2);
      Paint(&form);
      run.third = Ms(t);
    }
  }
  if (inspect)
    inspect(form);
  return run;
}

// "median ms (min-max)" of a timing over runs.
inline QString Median(const QList<TRun> &runs, double TRun::*field)
{
  QList<double> v;
  for (const TRun &r : runs)
    v.append(r.*field);
  std::sort(v.begin(), v.end());
  return QStringLiteral("%1 ms (%2-%3)").arg(v[v.size() / 2], 0, 'f', 1).arg(v.first(), 0, 'f', 1).arg(v.last(), 0, 'f', 1);
}

// The timings of runs (the first apart: the first opening in the process), in one line.
inline QString Summary(const QList<TRun> &runs, bool overview)
{
  const TRun &first = runs.first();
  QString line = QStringLiteral("rows %1; first opening in the process %2 ms (cpu %3 ms, %4 page faults); later "
                                "openings %5 (cpu %6, page faults of the last %7), scroll to top %8, to the middle %9, "
                                "back to the end %10")
                     .arg(first.rows)
                     .arg(first.open, 0, 'f', 1)
                     .arg(first.openCpu, 0, 'f', 1)
                     .arg(first.faults)
                     .arg(Median(runs.mid(1), &TRun::open), Median(runs.mid(1), &TRun::openCpu))
                     .arg(runs.last().faults)
                     .arg(Median(runs, &TRun::top), Median(runs, &TRun::middle), Median(runs, &TRun::end));
  if (overview)
    line += QStringLiteral(", overview page ") + Median(runs, &TRun::overview);
  if (first.third > 0)
    line += QStringLiteral(", third page ") + Median(runs, &TRun::third);
  return line + QStringLiteral("; rows read %1").arg(first.read);
}

// Fills an account's history up to total rows: the saved transactions templates (made
// through the model) repeated in turn, each copy with its statement rows, on the days of
// the ten years up to today, in one database transaction.
inline bool RepeatTransactions(const QList<int> &templates, int total)
{
  TDBConnect &connect = *CurrentConnection();
  TDbTransaction tx(&connect);
  TBaseQuery q(&connect);
  const QDate last = Clock::Today(), first = last.addYears(-10);
  const qint64 days = first.daysTo(last);
  for (int i = int(templates.size()); i < total; ++i) {
    const QString date = first.addDays(days * i / total).toString(Qt::ISODate);
    const int from = templates[i % templates.size()];
    if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType,Price,PersonID,Description,FIID,Commission,"
                                  "TotalFee,TDate,UpdateTime,ItemID,CategoryID,AcctNo1,AcctNo2,Sum1,Sum2,AssetID1,"
                                  "AssetID2) select TransType,Price,PersonID,Description,FIID,Commission,TotalFee,?,"
                                  "UpdateTime,ItemID,CategoryID,AcctNo1,AcctNo2,Sum1,Sum2,AssetID1,AssetID2 "
                                  "from TBTransaction where ID=?"),
                   {date, from}))
      return false;
    const qint64 id = q.LastInsertId();
    if (!q.ExecSQL(QStringLiteral("insert into TBStatement (TransID,AcctID,CategoryID,TransObjectID,Amount,Cost,ESum,"
                                  "TransDate,Description) select ?,AcctID,CategoryID,TransObjectID,Amount,Cost,ESum,?,"
                                  "Description from TBStatement where TransID=?"),
                   {id, date, from}))
      return false;
  }
  return tx.Commit();
}

// The floor of a register of acct: the account's rows with their keys, dates and amounts
// in the register's order.
inline double RegisterFloorMs(int acct)
{
  return FloorMs(QStringLiteral("select ID, TDate, Sum1, Sum2 from TBTransaction "
                                "where AcctNo1 = ?1 or AcctNo2 = ?1 order by TDate, ID"),
                 {acct});
}

// The figure of a register's openings, its first opening's processor time, against the
// register's floor.
inline QString RegisterFigure(const QString &what, const QList<TRun> &runs, int acct)
{
  return FigureLine(what, runs.first().rows, runs.first().openCpu, RegisterFloorMs(acct));
}

// The program's main window on a benchmark's book, for opening a child window as the
// program opens one. The window is opened as the program starts: the book is the last
// book of the settings, which the window's start-up opens when the window shows, with
// the start page (the home page) docked and painted. ShowChild then goes through the
// program's controller, as a command or the navigation bar does: the child window is
// made, refreshed and docked into the client panel, which is on screen already.
//
//   BenchRegister::TProgramWindow main;
//   if (!main.Open(book.Book(), path, QSize(1200, 800), out)) return 1;
//   ... t.start(); TChildForm *w = main.ShowChild(className, id); ...
//
// The child window's class is registered by the benchmark first (RegisterRegisterForms
// and the like, as the program registers them); the home page's by RegisterCenters.
class TProgramWindow {
public:
  // Opens path through a main window whose client panel is client (the size a child
  // window gets) and waits until the book's snapshot is taken and written through;
  // false after printing why to out. The program's book services are registered here.
  bool Open(TBook &book, const QString &path, QSize client, QTextStream &out)
  {
    BenchOpen::RegisterProgramServices();
    TSettings *settings = Settings();
    settings->SetDefaultDB(path);
    settings->SetUsedTimes(std::max(2, settings->UsedTimes));
    m_form = std::make_unique<TMainForm>(book);
    m_form->resize(client);
    m_form->show();
    QElapsedTimer wait;
    wait.start();
    while (m_form->StartTimer().isActive() && wait.elapsed() < 30000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (m_form->OpenBookPath() != path) {
      out << "error: the main window did not open the book" << Qt::endl;
      return false;
    }
    // The client panel takes what the frame, the bars and the navigation pane of the open
    // book leave.
    for (int i = 0; i < 3 && m_form->ClientPanel()->size() != client; ++i) {
      m_form->resize(m_form->size() + client - m_form->ClientPanel()->size());
      QApplication::processEvents();
    }
    book.WaitForSnapshot();
    BenchOpen::SettleWriteback(path);
    Paint(m_form.get());
    return true;
  }

  // Opens the child window of className for objectId as the program does, until it is
  // painted; nullptr when the controller refused.
  TChildForm *ShowChild(const QString &className, int objectId)
  {
    if (!m_form->Ctrl().ShowChild(className, objectId))
      return nullptr;
    TChildForm *window = m_form->Ctrl().Current;
    Paint(window);
    return window;
  }

  // Closes the current child window, back to the window before it, painted.
  void CloseCurrent()
  {
    TMainCtrl &ctrl = m_form->Ctrl();
    if (TChildForm *window = ctrl.Current)
      ctrl.CloseChild(window->ClassIndex, window->ObjectID, true);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ctrl.Current)
      Paint(ctrl.Current);
  }

  TMainForm &Form() { return *m_form; }

private:
  std::unique_ptr<TMainForm> m_form;
};
}  // namespace BenchRegister

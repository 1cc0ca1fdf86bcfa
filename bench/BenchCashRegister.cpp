// Times the money register window over an account of 100,000 transactions, as the
// user waits for it: the window made and refreshed (its list, running balance and
// footer) until its first screen is painted, then a scroll to the first row, to the
// middle and back to the last, each painted; and how many rows the grid had read.
//
//   kv_bench_cashregister [--dir <folder>] [--runs <n>]
//
// The book is kv-register-100000.kv4 in the folder (default $TMPDIR/korvane-bench), the
// one kv_bench_register makes on its first run (account 1 holds 100,000 transactions).
#include "AcctObjBalance.h"
#include "BenchOpen.h"
#include "Book.h"
#include "CashRegisterFm.h"
#include "DicTableUT.h"
#include "SettingUT.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextStream>
#include <algorithm>
#include <ctime>

namespace {
double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The processor time of the calling thread, in ms.
double CpuMs()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void Paint(QWidget *w)
{
  w->repaint();
  QApplication::processEvents();
}

struct Run {
  double open = 0, openCpu = 0, top = 0, middle = 0, end = 0;
  int rows = 0, read = 0;
  QString balance, lastRow;  // the footer's account balance, the last row's balance
};

Run OneRun(bool gridEdit)
{
  Settings()->SetAllowGridEdit(gridEdit);
  Run run;
  QElapsedTimer t;
  t.start();
  const double cpu = CpuMs();
  TCashRegisterFm form;
  form.ObjectID = 1;
  form.resize(1000, 700);
  form.show();
  form.RefreshData();
  Paint(&form);
  run.open = Ms(t);
  run.openCpu = CpuMs() - cpu;
  run.rows = form.GridDBQuery->rowCount();
  run.balance = form.editBaba->text();
  const TRegisterGridModel *m = form.GridDBQuery;
  for (int row = run.rows - 1; row >= 0 && run.lastRow.isEmpty(); --row)
    run.lastRow = m->data(m->index(row, m->BalaColumn)).toString();
  t.restart();
  form.DBGrid->scrollToTop();
  Paint(form.DBGrid);
  run.top = Ms(t);
  t.restart();
  QScrollBar *bar = form.DBGrid->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  Paint(form.DBGrid);
  run.middle = Ms(t);
  t.restart();
  form.DBGrid->scrollToBottom();
  Paint(form.DBGrid);
  run.end = Ms(t);
  run.read = form.GridDBQuery->LoadedRows();
  return run;
}

QString Median(QList<Run> runs, double Run::*field)
{
  QList<double> v;
  for (const Run &r : runs)
    v.append(r.*field);
  std::sort(v.begin(), v.end());
  return QStringLiteral("%1 ms (%2-%3)").arg(v[v.size() / 2], 0, 'f', 1).arg(v.first(), 0, 'f', 1).arg(v.last(), 0, 'f', 1);
}
}  // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QString dir = QDir::tempPath() + QStringLiteral("/korvane-bench");
  int runs = 5;
  for (int i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == u"--dir")
      dir = args[i + 1];
    else if (args[i] == u"--runs")
      runs = std::max(2, args[i + 1].toInt());
  }
  qputenv("KORVANE_HOME", dir.toUtf8());
  QTextStream out(stdout);
  const QString path = dir + QStringLiteral("/kv-register-100000.kv4");
  if (!QFileInfo::exists(path)) {
    out << "no book " << path << ": run kv_bench_register --dir " << dir << " first" << Qt::endl;
    return 1;
  }
  BenchOpen::RegisterProgramServices();
  TSettings settings;
  TBook book(&settings.Connection());
  QElapsedTimer t;
  t.start();
  if (!BenchOpen::OpenAsTheProgram(book, path, out))
    return 1;
  out << QStringLiteral("book opened with the program's services: %1 ms").arg(Ms(t), 0, 'f', 1) << Qt::endl;
  book.WaitForSnapshot();
  for (const bool gridEdit : {false, true}) {
    QList<Run> list;
    for (int i = 0; i < runs; ++i)
      list.append(OneRun(gridEdit));
    out << (gridEdit ? "grid entry on:  " : "grid entry off: ") << "rows " << list.first().rows << ", balance "
        << list.first().balance << " (last row " << list.first().lastRow << "); first opening in the process " << QString::number(list.first().open, 'f', 1) << " ms (cpu "
        << QString::number(list.first().openCpu, 'f', 1) << " ms); later openings " << Median(list.mid(1), &Run::open)
        << " (cpu " << Median(list.mid(1), &Run::openCpu) << "), scroll to top "
        << Median(list, &Run::top) << ", to the middle " << Median(list, &Run::middle) << ", back to the end "
        << Median(list, &Run::end) << "; rows read " << list.first().read << Qt::endl;
  }
  book.CloseBook();
  return 0;
}

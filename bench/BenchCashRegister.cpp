// Times the money register window as the user waits for it, on accounts of 10,000,
// 100,000 and 1,000,000 transactions: the window made and refreshed (its list, running
// balance and footer) until its first screen is painted, then a scroll to the first row,
// to the middle and back to the last, each painted; how many rows the grid had read,
// and how much the process's memory grew by the opening, per row.
//
//   kv_bench_cashregister [--dir <folder>] [--runs <n>] [N...]
//
// Each size N (default 10000 100000 1000000) runs in five processes of their own, one
// after another, so that each first opening is the first in a process; a figure is the
// fastest of them (the memory figures their medians). Its book is kv-cash-N.kv4 in the
// folder (default $TMPDIR/korvane-bench), made when missing: the generator's everyday
// book of 10,000 transactions with N more of account 1 (incomes, expenses, transfers
// both ways, some with a time of day). The floor is one plain SQLite query over the
// account's rows in the register's order.
#include "AcctObjBalance.h"
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "CashRegisterFm.h"
#include "DicTableUT.h"
#include "GenBook.h"
#include "SettingUT.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTextStream>
#include <unistd.h>

using namespace BenchRegister;

namespace {
// The first opening is once per process: its figures are the fastest of this many.
constexpr int kProcesses = 5;
// The process's resident memory of its own (not shared with files), in bytes.
qint64 PrivateResident()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  if (fields.size() < 3)
    return 0;
  return (fields[1].toLongLong() - fields[2].toLongLong()) * sysconf(_SC_PAGESIZE);
}

bool MakeBook(const QString &path, int n, QTextStream &out)
{
  QElapsedTimer t;
  t.start();
  QString error;
  if (!BenchBook::Generate(path, 10000, &error) || !BenchBook::AddAccountRows(path, 1, n, &error)) {
    out << "cannot generate the book: " << error << Qt::endl;
    QFile::remove(path);
    return false;
  }
  out << QStringLiteral("(book made in %1 s)").arg(Ms(t) / 1000.0, 0, 'f', 1) << Qt::endl;
  return true;
}

// One size in this process: the book opened, then runs openings of the register.
int RunSize(const QString &dir, int n, int runs, QTextStream &out)
{
  const QString path = dir + QStringLiteral("/kv-cash-%1.kv4").arg(n);
  if (!QFileInfo::exists(path) && !MakeBook(path, n, out))
    return 1;
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  const QString size = QLocale(QLocale::English).toString(n);
  out << QStringLiteral("%1: book opened with the program's services: %2 ms").arg(size).arg(book.OpenMs, 0, 'f', 1)
      << Qt::endl;
  Settings()->SetAllowGridEdit(false);
  QString balance, lastRow;  // the footer's account balance, the last row's balance
  qint64 grown = 0;          // the memory the first opening added and kept while open
  QList<TRun> list;
  for (int i = 0; i < runs; ++i) {
    const qint64 before = PrivateResident();
    list.append(Time<TCashRegisterFm>(1, QSize(1000, 700), false, [&](TCashRegisterFm &form) {
      if (i == 0)
        grown = PrivateResident() - before;
      balance = form.editBaba->text();
      const TRegisterGridModel *m = form.GridDBQuery;
      lastRow.clear();
      for (int row = m->rowCount() - 1; row >= 0 && lastRow.isEmpty(); --row)
        lastRow = m->data(m->index(row, m->BalaColumn)).toString();
    }));
  }
  const TRun &first = list.first();
  out << size << ": balance " << balance << " (last row " << lastRow << "); " << Summary(list, false) << Qt::endl;
  const int rows = qMax(1, first.rows);
  out << BenchOpen::ValueLine(QStringLiteral("cpu"), first.openCpu) << Qt::endl;
  out << BenchOpen::ValueLine(QStringLiteral("wall"), first.open) << Qt::endl;
  out << BenchOpen::ValueLine(QStringLiteral("grown"), double(grown) / rows) << Qt::endl;
  out << BenchOpen::ValueLine(QStringLiteral("touched"), double(first.faults) * double(sysconf(_SC_PAGESIZE)) / rows)
      << Qt::endl;
  out << BenchOpen::ValueLine(QStringLiteral("floor"), RegisterFloorMs(1)) << Qt::endl;
  return 0;
}
}  // namespace

int main(int argc, char **argv)
{
  BenchOpen::UseOffscreenUnlessSet();
  QApplication app(argc, argv);
  int runs = 0;
  const QStringList args = app.arguments().mid(1);
  const QString dir = BenchFolder(args, runs);
  QTextStream out(stdout);
  QList<int> sizes;
  bool child = false;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == u"--dir" || args[i] == u"--runs")
      ++i;
    else if (args[i] == u"--child")
      child = true;
    else if (args[i].toInt() > 0)
      sizes.append(args[i].toInt());
  }
  if (sizes.isEmpty())
    sizes = {10000, 100000, 1000000};
  if (child)
    return RunSize(dir, sizes.first(), runs, out);
  int failed = 0;
  for (const int n : sizes) {
    const QHash<QString, QList<double>> v =
        BenchOpen::ValuesOfFreshProcesses(kProcesses,
                                          {QStringLiteral("--dir"), dir, QStringLiteral("--runs"),
                                           QString::number(runs), QStringLiteral("--child"), QString::number(n)},
                                          out);
    if (v.value(QStringLiteral("cpu")).size() != kProcesses) {
      failed = 1;
      continue;
    }
    const double floor = BenchOpen::Fastest(v.value(QStringLiteral("floor")));
    const QString what =
        QStringLiteral("money register, first opening, %1 rows").arg(QLocale(QLocale::English).toString(n));
    const auto line = [&](const QString &kind, double figure) {
      return QStringLiteral("%1, %2: %3 ms  floor %4 ms  ratio %5x")
          .arg(what, kind)
          .arg(figure, 0, 'f', 1)
          .arg(floor, 0, 'f', 1)
          .arg(floor > 0 ? figure / floor : 0, 0, 'f', 2);
    };
    out << what << ", processor time in " << kProcesses
        << " processes: " << BenchOpen::MedianRange(v.value(QStringLiteral("cpu"))) << Qt::endl;
    out << line(QStringLiteral("processor time"), BenchOpen::Fastest(v.value(QStringLiteral("cpu")))) << Qt::endl;
    out << line(QStringLiteral("wall time"), BenchOpen::Fastest(v.value(QStringLiteral("wall")))) << Qt::endl;
    out << QStringLiteral("figure: %1, memory grown per row (with the window open, after the scrolls): %2 bytes")
               .arg(what)
               .arg(BenchOpen::Median(v.value(QStringLiteral("grown"))), 0, 'f', 1)
        << Qt::endl;
    out << QStringLiteral("figure: %1, memory first touched per row (page faults of the opening): %2 bytes")
               .arg(what)
               .arg(BenchOpen::Median(v.value(QStringLiteral("touched"))), 0, 'f', 1)
        << Qt::endl;
  }
  return failed;
}

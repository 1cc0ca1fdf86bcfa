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
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "CashRegisterFm.h"
#include "DicTableUT.h"
#include "SettingUT.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTextStream>

using namespace BenchRegister;

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  int runs = 0;
  const QString dir = BenchFolder(app.arguments().mid(1), runs);
  QTextStream out(stdout);
  const QString path = dir + QStringLiteral("/kv-register-100000.kv4");
  if (!QFileInfo::exists(path)) {
    out << "no book " << path << ": run kv_bench_register --dir " << dir << " first" << Qt::endl;
    return 1;
  }
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  out << QStringLiteral("book opened with the program's services: %1 ms").arg(book.OpenMs, 0, 'f', 1) << Qt::endl;
  for (const bool gridEdit : {false, true}) {
    Settings()->SetAllowGridEdit(gridEdit);
    QString balance, lastRow;  // the footer's account balance, the last row's balance
    QList<TRun> list;
    for (int i = 0; i < runs; ++i)
      list.append(Time<TCashRegisterFm>(1, QSize(1000, 700), false, [&](TCashRegisterFm &form) {
        balance = form.editBaba->text();
        const TRegisterGridModel *m = form.GridDBQuery;
        lastRow.clear();
        for (int row = m->rowCount() - 1; row >= 0 && lastRow.isEmpty(); --row)
          lastRow = m->data(m->index(row, m->BalaColumn)).toString();
      }));
    out << (gridEdit ? "grid entry on:  " : "grid entry off: ") << "balance " << balance << " (last row " << lastRow
        << "); " << Summary(list, false) << Qt::endl;
    if (!gridEdit)
      out << RegisterFigure(QStringLiteral("cashregister"), list, 1) << Qt::endl;
  }
  return 0;
}

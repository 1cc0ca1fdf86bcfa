// Times the account list over a book of at least 1,000 accounts (made, shown with their balances
// and total, painted) and the export of a register of 100,000 rows to a workbook.
//
//   kv_bench_acctlist [--dir <folder>] [--runs <n>]
//
// It works on a copy of kv-register-100000.kv4 in the folder (default
// $TMPDIR/korvane-bench), the book kv_bench_register makes on its first run; the copy
// gets the accounts that make 1,000 when it has fewer (the generator's book has 2,000).
// The floors: one plain read of the accounts, and of the register's rows.
#include "AccountManagerFm.h"
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "BusinessUT.h"
#include "CashRegisterFm.h"
#include "DBAccess.h"
#include "GridExport.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
using BenchOpen::Ms;
}  // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  int runs = 0;
  const QString dir = BenchRegister::BenchFolder(app.arguments().mid(1), runs);
  QTextStream out(stdout);
  const QString source = dir + QStringLiteral("/kv-register-100000.kv4");
  if (!QFileInfo::exists(source)) {
    out << "no book " << source << ": run kv_bench_register --dir " << dir << " first" << Qt::endl;
    return 1;
  }
  const QString path = dir + QStringLiteral("/kv-acctlist-1000.kv4");
  QFile::remove(path);
  if (!QFile::copy(source, path))
    return 1;
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  {
    TKvQuery q;
    const int have = q.GetValue(QStringLiteral("select count(*) as n from TBStdAcct"), QStringLiteral("n")).toInt();
    TDbTransaction work(q.Connection());
    for (int i = have; i < 1000; ++i)
      q.ExecSQL(QStringLiteral("insert into TBStdAcct (Name, AcctType, CAcct, CurrType) values (?, ?, 0, 1)"),
                {QStringLiteral("账户%1").arg(i, 4, 10, QLatin1Char('0')), 1 + i % 4});
    if (!work.Commit())
      return 1;
  }
  QList<double> opens;
  int listed = 0;
  BenchOpen::TRuns opening(runs);
  while (opening.Next()) {
    opening.Start();
    TAccountManagerFm form;
    form.resize(1000, 700);
    form.show();
    form.RefreshData();
    form.repaint();
    QApplication::processEvents();
    opening.Keep(opens);
    listed = form.AccountModel->rowCount();
  }
  out << "account list, " << listed << " accounts: " << BenchOpen::MedianRange(opens) << " ms, processor time "
      << BenchOpen::MedianRange(opening.CpuMs(opens)) << " ms, first opening "
      << QString::number(opening.First(opens), 'f', 1) << " ms" << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("account list made, filled and painted"), listed,
                               BenchOpen::Fastest(opens), BenchOpen::AccountsFloorMs())
      << Qt::endl;

  QList<double> exports;
  int rows = 0;
  QTemporaryDir target;
  for (int i = 0; i < std::max(2, runs / 2); ++i) {
    TCashRegisterFm form;
    form.ObjectID = 1;
    form.resize(1000, 700);
    form.show();
    form.RefreshData();
    rows = form.GridDBQuery->rowCount();
    QElapsedTimer t;
    t.start();
    if (GridExport::WriteGridToWorkbook(*form.DBGrid, target.filePath(QStringLiteral("register.xlsx"))) != 0)
      return 1;
    exports << Ms(t);
  }
  out << "register export, " << rows << " rows: " << BenchOpen::MedianRange(exports) << " ms, file "
      << QFileInfo(target.filePath(QStringLiteral("register.xlsx"))).size() / 1024 << " KiB" << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("money register export to a workbook"), rows, BenchOpen::Fastest(exports),
                               BenchRegister::RegisterFloorMs(1))
      << Qt::endl;
  book.Book().CloseBook();
  QFile::remove(path);
  return 0;
}

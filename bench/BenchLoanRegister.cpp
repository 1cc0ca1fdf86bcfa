// Times the loan register window over a 30-year monthly mortgage (360 instalments, 180
// of them recorded), as the user waits for it: the window made and refreshed on its
// transactions page until painted, then its overview page with the repayment table
// (the recorded and the projected instalments) built and painted.
//
//   kv_bench_loanregister [--dir <folder>] [--runs <n>]
//
// The first opening is once per process: the benchmark runs itself in five fresh
// processes, one after another (the later four with two runs each), each making the
// book afresh, and its figures are the fastest of them.
//
// The book kv-loan.kv4 in the folder (default $TMPDIR/korvane-bench) is made afresh
// with the generator's everyday transactions; the loan and its instalments are then
// written with the program's own model (the repayment plan's instalment, saved one by
// one as the plan would enter them).
#include "AcctObjBalance.h"
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "DebtRegisterFm.h"
#include "DicTableUT.h"
#include "GenBook.h"
#include "LoanAcct.h"
#include "LoanScheduleModel.h"
#include "LoanTrans.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace {
constexpr int Instalments = 360, Recorded = 180;
constexpr int CashAcct = 1;

using BenchOpen::Ms;

// 1,000,000 borrowed on 2010-01-15 at 4.9 % a year, repaid monthly in equal
// instalments; the first 180 entered. The loan's id, 0 when it could not be written.
int WriteMortgage(QTextStream &out)
{
  TDebtAcct loan;
  loan.Name = QStringLiteral("住房按揭");
  loan.CurrType = 1;
  loan.CAcct = CashAcct;
  loan.BeginDate = QDate(2010, 1, 15);
  if (!loan.SetPayMode(1) || !loan.SetCorpusSum(Money::FromInt(-1000000)) || !loan.SetAnnualRate(0.049)
      || !loan.SetTimesRemain(Instalments, Instalments) || !loan.Save()) {
    out << "error: the loan was not saved" << Qt::endl;
    return 0;
  }
  TDebtBorrow borrow;
  borrow.SetTransDate(loan.BeginDate);
  borrow.LoanAcct = loan.ID;
  borrow.CashAcct = CashAcct;
  borrow.SetAmount(Money::FromInt(1000000));
  if (!borrow.Save())
    return 0;
  TDebtAcct stored;
  stored.Load(loan.ID);
  stored.RefreshPaySum(true);
  for (int i = 0; i < Recorded; ++i) {
    stored.Load(loan.ID);
    std::unique_ptr<TStdTransaction> due = BuildLoanInstalment(stored);
    if (!due)
      return 0;
    due->SetTransDate(stored.NextPayDate());
    if (!due->Save())
      return 0;
  }
  // A rate change half-way through what is left.
  stored.Load(loan.ID);
  stored.SetRateAt(0.0415, QDate(2032, 1, 15));
  return loan.ID;
}

struct Run {
  double open = 0, overview = 0;
  int rows = 0, scheduleRows = 0;
  QString owed, interestLeft, last;
};

Run OneRun(int loanID)
{
  Run run;
  QElapsedTimer t;
  t.start();
  TDebtRegisterFm form;
  form.ObjectID = loanID;
  form.resize(1000, 700);
  form.show();
  form.RefreshData();
  form.repaint();
  QApplication::processEvents();
  run.open = Ms(t);
  run.rows = form.GridDBQuery->rowCount();
  run.owed = form.editBaba->text();
  t.restart();
  form.SetPage(1);
  form.repaint();
  QApplication::processEvents();
  run.overview = Ms(t);
  run.scheduleRows = form.ScheduleModel->rowCount();
  run.interestLeft = form.Schedule().InterestLeft.Format(2, true);
  if (run.scheduleRows > 0) {
    const QStringList last = form.ScheduleModel->RowTexts(run.scheduleRows - 1);
    run.last = last[0] + u' ' + last[1] + u' ' + last[3] + u' ' + last[5];
  }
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
  QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  if (int code = 0; BenchRegister::RanInFreshProcesses(args, out, code, 5))
    return code;
  int runs = 0;
  const QString dir = BenchRegister::BenchFolder(args, runs);
  const QString path = dir + QStringLiteral("/kv-loan.kv4");
  QString error;
  if (!BenchBook::Generate(path, 1000, &error)) {
    out << "error: " << error << Qt::endl;
    return 1;
  }
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  QElapsedTimer t;
  t.start();
  const int loanID = WriteMortgage(out);
  if (loanID <= 0)
    return 1;
  out << QStringLiteral("loan written (%1 instalments of %2 entered): %3 ms")
             .arg(Recorded)
             .arg(Instalments)
             .arg(Ms(t), 0, 'f', 1)
      << Qt::endl;
  RecreateDicTableList();
  BuildAcctObjBalance();
  QList<Run> list;
  for (int i = 0; i < runs; ++i)
    list.append(OneRun(loanID));
  const Run &first = list.first();
  out << "rows " << first.rows << ", owed " << first.owed << "; schedule rows " << first.scheduleRows
      << ", interest still due " << first.interestLeft << ", last row " << first.last << Qt::endl;
  out << "first opening: transactions page " << QString::number(first.open, 'f', 1) << " ms, overview with schedule "
      << QString::number(first.overview, 'f', 1) << " ms" << Qt::endl;
  out << "later openings: transactions page " << Median(list.mid(1), &Run::open) << ", overview with schedule "
      << Median(list.mid(1), &Run::overview) << Qt::endl;
  out << BenchOpen::PlainFigure(QStringLiteral("loan register transactions page, first opening"), first.open)
      << Qt::endl;
  out << BenchOpen::PlainFigure(QStringLiteral("loan overview with its schedule, first opening"), first.overview)
      << Qt::endl;
  return 0;
}

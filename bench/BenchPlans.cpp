// Times the plans as the user waits for them, on a generated book opened as the program
// opens it (BenchOpen: the program's own RegisterBookServices):
//   - the catch-up of an automatic daily plan begun ten years back (3,650 and more
//     entries in one database transaction), with the progress window moving, as the plan
//     editor enters it after the user agreed;
//   - the financial calendar's month with 500 monthly plans: the notes, occurrences and
//     maturities of the 42 cells reloaded and the calendar painted.
// Each prints its floor too: one plain SQLite query over the rows the step reads.
//
//   kv_bench_plans [--dir <folder>] [N]
//
// The book kv-plans-<N>.kv4 (default N 20000) is generated when missing; the benchmark
// writes into a copy of it made for the run (kv-plans-<N>-work.kv4, removed at the end).
#include "BenchOpen.h"
#include "CashTrans.h"
#include "Clock.h"
#include "DBAccess.h"
#include "FinancialCalendarFm.h"
#include "PlanCatchUp.h"
#include "Schedule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTextStream>

namespace {
using BenchOpen::Ms;
constexpr int CalendarPlans = 500;

TPlanTrans *NewIncomePlan(const QString &name, const QDate &begin, int cyc, bool automatic)
{
  auto *plan = new TPlanTrans;
  plan->Describe = name;
  plan->BeginDate = begin;
  plan->Type = SchedulePlan;
  plan->SetCyc(cyc);
  plan->Frequency = 1;
  plan->RepeatTimes = 9999;
  plan->AutoExecute = automatic;
  auto *income = dynamic_cast<TIncExp *>(plan->CreateTransaction(1));
  income->SetTransDate(begin);
  income->SetCategory(3);
  income->SetAccount(1);
  income->SetAmount(Money::FromInt(10));
  return plan;
}

}  // namespace

int main(int argc, char **argv)
{
  BenchOpen::UseOffscreenUnlessSet();
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int n = 0;
  const QString source =
      BenchOpen::GeneratedBook(app.arguments().mid(1), QStringLiteral("kv_bench_plans"), QStringLiteral("kv-plans"),
                               20000, BenchBook::TShape::Everyday, out, n);
  if (source.isEmpty())
    return 2;
  // The catch-up and the calendar's plans are written into a copy of the book made for
  // the run: every run enters the same plan into the same book.
  BenchOpen::TWorkCopies copies;
  const QString path = copies.Make(source, out);
  BenchOpen::TOpenBook book;
  if (path.isEmpty() || !book.Open(path, out))
    return 1;
  const QDate today = Clock::Today();

  // The catch-up of ten years of a daily plan.
  std::unique_ptr<TPlanTrans> daily(NewIncomePlan(QStringLiteral("每日零花钱"), today.addYears(-10), CycDay, true));
  if (!daily->Save()) {
    out << "error: the daily plan was not saved" << Qt::endl;
    return 1;
  }
  const int due = DueOccurrences(*daily, today);
  QElapsedTimer t;
  t.start();
  const bool ok = EnterWithProgress(*daily, due);
  const double catchUp = Ms(t);
  const double catchUpFloor =
      BenchOpen::FloorMs(QStringLiteral("select * from TBTransaction order by ID desc limit %1").arg(due), {});
  out << QStringLiteral("book %1 transactions; daily plan from %2: %3 due, entered %4")
           .arg(n).arg(daily->BeginDate.toString(Qt::ISODate)).arg(due).arg(ok ? daily->ExcutedTimes : 0)
      << Qt::endl;
  out << "catch-up ms:                    " << QString::number(catchUp, 'f', 1) << Qt::endl;
  out << "floor (read back the rows) ms:  " << QString::number(catchUpFloor, 'f', 1) << Qt::endl;

  // A calendar month with 500 plans.
  for (int i = 0; i < CalendarPlans; ++i) {
    std::unique_ptr<TPlanTrans> plan(
      NewIncomePlan(QStringLiteral("月度计划%1").arg(i), today.addMonths(-3).addDays(i % 28), CycMonth, false));
    if (!plan->Save()) {
      out << "error: a calendar plan was not saved" << Qt::endl;
      return 1;
    }
  }
  TFinancialCalendarFm calendar;
  calendar.resize(1100, 700);
  calendar.show();
  // A month of a few ms: as many runs as TRuns gives so short a figure.
  QList<double> month;
  for (BenchOpen::TRuns runs; runs.Next();) {
    runs.Start();
    calendar.RefreshCalendarMonth();
    calendar.sdCalendar->grab();
    runs.Keep(month);
  }
  const double monthFloor =
      BenchOpen::FloorMs(QStringLiteral("select * from TBSchedule where Type>1 and AcctID<=0"), {});
  out << QStringLiteral("calendar month with %1 plans ms: ").arg(CalendarPlans + 1) << BenchOpen::MedianRange(month)
      << Qt::endl;
  out << "floor (the schedules read) ms:  " << QString::number(monthFloor, 'f', 1) << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("catch-up of a daily plan of ten years"), due, catchUp, catchUpFloor)
      << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("financial calendar month"), CalendarPlans + 1, BenchOpen::Fastest(month),
                               monthFloor)
      << Qt::endl;
  return ok ? 0 : 1;
}

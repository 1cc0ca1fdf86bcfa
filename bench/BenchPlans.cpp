// Times the plans as the user waits for them, on a generated book opened as the program
// opens it (BenchOpen: the program's own RegisterBookServices):
//   - the catch-up of an automatic daily plan begun ten years back (3,650 and more
//     entries in one database transaction), with the progress window moving, as the plan
//     editor enters it after the user agreed;
//   - the financial calendar's month with 500 monthly plans: the notes, occurrences and
//     maturities of the 42 cells reloaded and the calendar painted.
// Each prints its floor too: for the catch-up the rows it entered written again by plain
// set-wise statements (a write floor), for the month one plain SQLite query over the rows it reads.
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
#include <sqlite3.h>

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

// The floor of the catch-up: the transactions it entered and their statement rows written
// once more by two plain set-wise statements (copies of them, with the book's triggers and
// indexes) in one transaction committed, as the catch-up commits; the fastest of three, in
// wall ms (the commit waits for the disk). The copies are removed again after each.
// Negative when the book could not be written.
double CatchUpWriteFloorMs(TDBConnect &connect, int entered)
{
  sqlite3 *db = connect.Handle();
  const auto exec = [db](const QString &sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  qint64 last = 0;
  connect.ForEachRow(QStringLiteral("select max(ID) from TBTransaction"), {},
                     [&last](const TRowCursor &row) { last = row.Field(0).AsLargeInt(); });
  const QString columns = QStringLiteral("TransType,Price,PersonID,Description,FIID,Commission,TotalFee,TDate,"
                                         "UpdateTime,ItemID,CategoryID,AcctNo1,AcctNo2,Sum1,Sum2,AssetID1,AssetID2");
  const QString rows = QStringLiteral("AcctID,CategoryID,TransObjectID,Amount,Cost,ESum,TransDate,Description");
  double fastest = -1;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    // the copies' keys follow the last one's: a copy's transaction is its original's + entered
    const bool ok = exec(
        QStringLiteral("begin; insert into TBTransaction (%1) select %1 from TBTransaction where ID>%2 order by ID; "
                       "insert into TBStatement (TransID,%3) select TransID+%4,%3 from TBStatement "
                       "where TransID>%2 and TransID<=%5 order by ID; commit")
            .arg(columns)
            .arg(last - entered)
            .arg(rows)
            .arg(entered)
            .arg(last));
    const double ms = Ms(t);
    if (!ok) {
      exec(QStringLiteral("rollback"));
      return -1;
    }
    if (!exec(QStringLiteral("begin; delete from TBStatement where TransID>%1; delete from TBTransaction where ID>%1; "
                             "update sqlite_sequence set seq=%1 where name='TBTransaction'; commit")
                  .arg(last)))
      return -1;
    fastest = fastest < 0 ? ms : std::min(fastest, ms);
  }
  return fastest;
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
  const double catchUpFloor = CatchUpWriteFloorMs(*CurrentConnection(), due);
  out << QStringLiteral("book %1 transactions; daily plan from %2: %3 due, entered %4")
           .arg(n).arg(daily->BeginDate.toString(Qt::ISODate)).arg(due).arg(ok ? daily->ExcutedTimes : 0)
      << Qt::endl;
  out << "catch-up ms:                    " << QString::number(catchUp, 'f', 1) << Qt::endl;
  out << "floor (the rows written again set-wise) ms: " << QString::number(catchUpFloor, 'f', 1) << Qt::endl;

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

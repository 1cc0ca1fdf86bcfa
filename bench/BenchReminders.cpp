// Times the reminders worked out when a book opens, on a generated book with 1,000
// accounts (each with a balance limit) and 500 plans due around today, opened as the
// program opens it (BenchOpen: the program's own RegisterBookServices, which resets the
// reminder object):
//   - the first working-out after the opening (every list built: due plans, alerts,
//     budget lines, bonds, plans executed today, goals ending today), the fastest of
//     openings of the book one after the other (BenchOpen::TRuns);
//   - a forced rebuild, as the recent reminders window does on each refresh.
// Its floor is two plain SQLite queries, over the limits and over the plans.
//
//   kv_bench_reminders [--dir <folder>] [N]
#include "BenchOpen.h"
#include "Clock.h"
#include "DBAccess.h"
#include "Remind.h"
#include "Schedule.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
constexpr int Accounts = 1000, Plans = 500, Runs = 5, FirstAcct = 100000;

void Exec(TKvQuery &q, const QString &sql, const QVariantList &params, bool &ok) { ok = ok && q.ExecSQL(sql, params); }

// Adds the accounts with their limits and the plans once; false when they could not be
// written.
bool AddReminderLoad(const QDate &today)
{
  TKvQuery q;
  if (q.HasRows(QStringLiteral("select ID from TBStdAcct where ID=?"), {FirstAcct}))
    return true;
  TDbTransaction transaction(CurrentConnection());
  bool ok = true;
  for (int i = 0; i < Accounts; ++i) {
    const int id = FirstAcct + i;
    Exec(q, QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (?, ?, 2, 0, 1)"),
         {id, QStringLiteral("提醒账户%1").arg(i)}, ok);
    Exec(q,
         QStringLiteral("insert into TBRemindSetting (RemindType, ObjectID, MinValue, MaxValue) values (1, ?, ?, 0)"),
         {id, Money::FromInt(1000)}, ok);
  }
  if (!ok || !transaction.Commit())
    return false;
  for (int i = 0; i < Plans; ++i) {
    TSchedule plan;
    plan.Describe = QStringLiteral("月度提醒%1").arg(i);
    plan.BeginDate = today.addMonths(-2).addDays(i % 7 - 2);
    plan.Type = ScheduleRemind;
    plan.SetCyc(CycMonth);
    plan.Frequency = 1;
    plan.RepeatTimes = 9999;
    plan.AheadDays = 5;
    if (!plan.Save())
      return false;
  }
  return true;
}

// The two plain queries the reminders read, each the fastest of five runs.
double FloorMs()
{
  return BenchOpen::FloorMs(QStringLiteral("select * from TBRemindSetting s join TBStdAcct a on a.ID=s.ObjectID"), {}) +
         BenchOpen::FloorMs(QStringLiteral("select * from TBSchedule where Type>1"), {});
}

// Every list of the reminder object, as the opening's idle check and the reminder
// windows ask for them.
int WorkOut(TReminder &reminder)
{
  reminder.Refresh();
  return int(reminder.GetDuePlans().size() + reminder.GetAlerts().size() + reminder.GetGoalReminders().size());
}
}  // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  int n = 0;
  const QString path =
      BenchOpen::GeneratedBook(app.arguments().mid(1), QStringLiteral("kv_bench_reminders"),
                               QStringLiteral("kv-reminders"), 20000, BenchBook::TShape::Everyday, out, n);
  if (path.isEmpty())
    return 2;
  {
    BenchOpen::TOpenBook book;
    if (!book.Open(path, out) || !AddReminderLoad(Clock::Today())) {
      out << "error: the reminder load was not written" << Qt::endl;
      return 1;
    }
  }
  // Each counted run opens the book again (a new reminder object) and times its first
  // working-out; then the forced rebuilds of the last opening.
  BenchOpen::TOpenBook book;
  QList<double> firsts;
  int found = 0;
  TReminder *reminder = nullptr;
  for (BenchOpen::TRuns openings(Runs); openings.Next();) {
    if (!book.Open(path, out))
      return 1;
    reminder = Reminder();
    if (!reminder) {
      out << "error: the opening made no reminder object" << Qt::endl;
      return 1;
    }
    openings.Start();
    found = WorkOut(*reminder);
    openings.Keep(firsts);
  }
  const double first = BenchOpen::Fastest(firsts);
  QList<double> forced;
  for (BenchOpen::TRuns rebuilds(Runs); rebuilds.Next();) {
    rebuilds.Start();
    reminder->SetForceRefresh(true);
    WorkOut(*reminder);
    reminder->SetForceRefresh(false);
    rebuilds.Keep(forced);
  }
  out << QStringLiteral("book %1 transactions, %2 more accounts with limits, %3 plans; %4 reminders")
             .arg(n)
             .arg(Accounts)
             .arg(Plans)
             .arg(found)
      << Qt::endl;
  out << "opening ms:                     " << QString::number(book.OpenMs, 'f', 1) << Qt::endl;
  out << "first working-out ms:           " << BenchOpen::MedianRange(firsts) << Qt::endl;
  out << "forced rebuild ms:              " << BenchOpen::MedianRange(forced) << Qt::endl;
  const double floor = FloorMs();
  out << "floor (limits and plans) ms:    " << QString::number(floor, 'f', 3) << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("reminders, first working-out after the opening"), Accounts + Plans,
                               first, floor)
      << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("reminders, forced rebuild"), Accounts + Plans,
                               BenchOpen::Fastest(forced), floor)
      << Qt::endl;
  return first < 1000 ? 0 : 1;
}

/*
 * Checks recurring schedules, the plans that enter transactions from them, the calendar listing
 * and diary entries, against a small test book. A database test constructs a Book, usually saves a
 * plan through SaveRentPlan, loads it by ID into a fresh object and runs it, then compares the
 * object, its stored row, the balance cache and the data version. Date arithmetic and diary titles
 * are checked without a book, from data tables. A global records the version passed to the
 * reminder hook, so a test can tell whether a write was announced. Tests that depend on the
 * current day call SetToday after the Book exists and before plans are executed.
 */
#include "CashTrans.h"
#include "Diary.h"
#include "ModelFixture.h"
#include "RemindNotify.h"
#include "Refusal.h"
#include "Schedule.h"
#include "StdAcct.h"

using namespace ModelTest;

namespace {
const int ExpenseCat = 4;
const QString Rent = QStringLiteral("房租");

// Text in any other form gives an invalid QDate rather than an error, so a mistyped date in a data
// row shows up as a failed comparison.
QDate D(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd")); }
// An invalid date becomes an empty string, because QDate::toString returns one for it.
QString T(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

void SetToday(const QDate &today) { Clock::SetFixed(Clock::Wall(today, QTime(9, 30))); }

// A household plan paying 60.00 of rent from the cash account, saved.
int SaveRentPlan(int cyc, int frequency, const QDate &begin, int repeat, int executed = 0, bool endFlag = false,
                 bool automatic = true)
{
  TPlanTrans plan;
  plan.Describe = Rent;
  // SetCyc comes before RepeatTimes because switching to CycOnce sets the count to 1. A repeat of
  // 0 on a repeating cycle becomes the count for "without end" when the plan is saved.
  plan.SetCyc(cyc);
  plan.Frequency = frequency;
  plan.BeginDate = begin;
  plan.RepeatTimes = repeat;
  plan.ExcutedTimes = executed;
  plan.EndFlag = endFlag;
  plan.AutoExecute = automatic;
  // The cast relies on TTT_Exp producing a TIncExp. The pointer is borrowed from the plan, which
  // goes on holding the transaction, so nothing is deleted here.
  auto *t = static_cast<TIncExp *>(plan.CreateTransaction(TTT_Exp));
  t->SetCategory(ExpenseCat);
  t->SetAccount(Cash);
  t->SetAmount(M(60));
  // qFatal ends the whole run. QVERIFY cannot be used here, since on failure it returns without a
  // value and this function has to return an ID.
  if (!plan.Save())
    qFatal("rent plan not saved");
  return plan.ID;
}

// Dates of the book's transactions in the order they were entered.
QStringList BookDates()
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select TDate from TBTransaction order by ID"));
  QStringList out;
  for (q.First(); !q.Eof(); q.Next())
    out << T(q.FieldByName(QStringLiteral("TDate")).AsDate());
  return out;
}

// Reads the stored row, so a test can tell what was written from what an object merely holds. The
// column name is spliced into the text because SQL cannot bind a name, while the ID is bound. The
// result is text, so numbers are compared as strings such as "3".
QString ScheduleColumn(int id, const char *column)
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select %1 as v from TBSchedule where ID=?").arg(QLatin1String(column)),
                    QStringLiteral("v"), {id});
}

// The version the reminder object was last told, through its hook.
int g_reminderStamp = 0;

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name. init and cleanup run around each row, not just
// around each function.
class TestSchedules : public QObject {
  Q_OBJECT
private slots:
  // Clears the log and the recorded stamp, so that text found in the log, or a version seen by the
  // hook, comes from the current row.
  void init()
  {
    KvTest::ClearLog();
    g_reminderStamp = 0;
    SetReminderStampHook([](int version) { g_reminderStamp = version; });
  }
  // Runs after a failed test as well. The loan test installs a builder that captures a local
  // variable by reference, so leaving it installed would let a later test call into a dead stack
  // frame.
  void cleanup()
  {
    SetReminderStampHook({});
    SetLoanInstalmentBuilder({});
  }
  void occurrenceDates_data();
  void occurrenceDates();
  void endDates_data();
  void endDates();
  void saveLoadAndStamp();
  void markExecuted();
  void catchingUp_data();
  void catchingUp();
  void autoPlansAtOpening();
  void failedCopyIsReported_data();
  void failedCopyIsReported();
  void fullBookEntersNothing();
  void refusedPlanSavesNothing_data();
  void refusedPlanSavesNothing();
  void replacingAndDeletingThePlannedTransaction();
  void loanPlanIsBuiltNotStored();
  void calendarOccurrences();
  void diaryTitles_data();
  void diaryTitles();
  void diaryEntries();
};

// n counts steps from the begin date, starting at 0. Month ends are computed from the begin date
// and not from the occurrence before: 2024-01-31 plus two months is 2024-03-31, whereas stepping
// on from 2024-02-29 would lose the 31st for good.
void TestSchedules::occurrenceDates_data()
{
  QTest::addColumn<int>("cyc");
  QTest::addColumn<int>("frequency");
  QTest::addColumn<QString>("begin");
  QTest::addColumn<qint64>("n");
  QTest::addColumn<QString>("expected");  // empty: cannot be represented
  QTest::newRow("month end, 1") << int(CycMonth) << 1 << "2024-01-31" << qint64(1) << "2024-02-29";
  QTest::newRow("month end, 2 back to the 31st") << int(CycMonth) << 1 << "2024-01-31" << qint64(2) << "2024-03-31";
  QTest::newRow("month end, 3") << int(CycMonth) << 1 << "2024-01-31" << qint64(3) << "2024-04-30";
  QTest::newRow("month end, common year") << int(CycMonth) << 1 << "2023-01-31" << qint64(1) << "2023-02-28";
  // Three months after 30 November is February 2025, which has no 30th, so the day is clipped to
  // the 28th in the following year.
  QTest::newRow("quarterly across the year") << int(CycMonth) << 3 << "2024-11-30" << qint64(1) << "2025-02-28";
  QTest::newRow("month, 0 is the begin date") << int(CycMonth) << 1 << "2024-01-31" << qint64(0) << "2024-01-31";
  // A negative n is valid. The end date of a schedule ended before its first occurrence needs n =
  // -1.
  QTest::newRow("month, one step back") << int(CycMonth) << 1 << "2024-03-31" << qint64(-1) << "2024-02-29";
  QTest::newRow("leap day yearly") << int(CycYear) << 1 << "2024-02-29" << qint64(1) << "2025-02-28";
  QTest::newRow("leap day after 4 years") << int(CycYear) << 1 << "2024-02-29" << qint64(4) << "2028-02-29";
  QTest::newRow("every 2 years") << int(CycYear) << 2 << "2024-06-15" << qint64(3) << "2030-06-15";
  QTest::newRow("days across February") << int(CycDay) << 10 << "2024-02-25" << qint64(1) << "2024-03-06";
  // Two steps of two weeks are 28 days, which lead from 25 December to 22 January.
  QTest::newRow("weeks") << int(CycWeek) << 2 << "2024-12-25" << qint64(2) << "2025-01-22";
  QTest::newRow("once") << int(CycOnce) << 1 << "2024-05-01" << qint64(7) << "2024-05-01";
  // A cycle value that is not recognised acts like a one-off: the begin date comes back whatever n
  // is.
  QTest::newRow("unknown cycle") << 9 << 1 << "2024-05-01" << qint64(7) << "2024-05-01";
  QTest::newRow("last representable day") << int(CycDay) << 1 << "9999-12-30" << qint64(1) << "9999-12-31";
  QTest::newRow("past year 9999") << int(CycDay) << 1 << "9999-12-31" << qint64(1) << "";
  // 9999998 is the index of the last occurrence for a count of 9999999, the one stored for a
  // schedule without end. So many months lie far past year 9999, and the result is an invalid
  // date.
  QTest::newRow("monthly without end") << int(CycMonth) << 1 << "2024-01-31" << qint64(9999998) << "";
  // 49 days times 2^62 exceeds 64 bits, so the range has to be checked before multiplying; a
  // wrapped product could pass for an ordinary day count.
  QTest::newRow("huge counts do not wrap") << int(CycWeek) << 7 << "2024-01-01" << (qint64(1) << 62) << "";
  // The product here is about 1.5e17 days. It fits 64 bits but not 32, so a calculation in int
  // would wrap even though a 64-bit one would not.
  QTest::newRow("huge steps do not wrap") << int(CycWeek) << 2147483647 << "2024-01-01" << qint64(9999998) << "";
}

void TestSchedules::occurrenceDates()
{
  QFETCH(int, cyc);
  QFETCH(int, frequency);
  QFETCH(QString, begin);
  QFETCH(qint64, n);
  QFETCH(QString, expected);
  const QDate d = TSchedule::OccurrenceDate(n, cyc, frequency, D(begin.toLatin1()));
  // An invalid date is turned into an empty string, matching the empty expected value of the rows
  // that cannot be represented.
  QCOMPARE(d.isValid() ? T(d) : QString(), expected);
}

// The last occurrence has index repeat - 1, so twelve months from 2024-01-31 use n = 11 and end on
// 2024-12-31. A schedule ended early uses executed - 1 instead. Dates beyond 2999 are replaced by
// 3000-12-31, and the text form then shows "-".
void TestSchedules::endDates_data()
{
  QTest::addColumn<int>("cyc");
  QTest::addColumn<int>("frequency");
  QTest::addColumn<QString>("begin");
  QTest::addColumn<int>("repeat");
  QTest::addColumn<int>("executed");
  QTest::addColumn<bool>("ended");
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("text");
  QTest::newRow("12 months from a month end") << int(CycMonth) << 1 << "2024-01-31" << 12 << 0 << false
                                              << "2024-12-31" << "2024-12-31";
  QTest::newRow("once") << int(CycOnce) << 0 << "2024-05-01" << 1 << 0 << false << "2024-05-01" << "2024-05-01";
  QTest::newRow("monthly without end") << int(CycMonth) << 1 << "2024-01-31" << TSchedule::NoEndRepeat << 0 << false
                                       << "3000-12-31" << "-";
  QTest::newRow("daily without end") << int(CycDay) << 1 << "2024-01-31" << TSchedule::NoEndRepeat << 0 << false
                                     << "3000-12-31" << "-";
  // 976 yearly occurrences end 975 years after 2024, in 2999. One more, in the row with 977, would
  // fall in 3000 and is treated as having no end.
  QTest::newRow("last in 2999, before December") << int(CycYear) << 1 << "2024-06-15" << 976 << 0 << false
                                                 << "2999-06-15" << "2999-06-15";
  // The two results part here: the date is still the exact 2999-12-05, but the text already reads
  // "-". Code that needs the real date must not derive it from the text.
  QTest::newRow("last in December 2999") << int(CycMonth) << 1 << "2999-01-05" << 12 << 0 << false << "2999-12-05"
                                         << "-";
  QTest::newRow("last after 2999-12-31") << int(CycYear) << 1 << "2024-06-15" << 977 << 0 << false << "3000-12-31"
                                         << "-";
  // Three occurrences were executed before the end, so n = 2 gives 2024-03-31; the planned count
  // of 12 no longer matters.
  QTest::newRow("ended after three") << int(CycMonth) << 1 << "2024-01-31" << 12 << 3 << true << "2024-03-31"
                                     << "2024-03-31";
  // Nothing was executed, so n = -1 puts the end one week before the begin date, on 2024-06-08.
  // The end of such a schedule lies before its start.
  QTest::newRow("ended before the first") << int(CycWeek) << 1 << "2024-06-15" << 12 << 0 << true << "2024-06-08"
                                          << "2024-06-08";
}

void TestSchedules::endDates()
{
  QFETCH(int, cyc);
  QFETCH(int, frequency);
  QFETCH(QString, begin);
  QFETCH(int, repeat);
  QFETCH(int, executed);
  QFETCH(bool, ended);
  QFETCH(QString, end);
  QFETCH(QString, text);
  TSchedule s;
  // The fields are assigned directly and nothing is saved, so the end date is computed from
  // exactly these values, without the adjustments that SetCyc and Save make to the repeat count.
  s.Cyc = quint8(cyc);
  s.Frequency = frequency;
  s.BeginDate = D(begin.toLatin1());
  s.RepeatTimes = repeat;
  s.ExcutedTimes = executed;
  s.EndFlag = ended;
  QCOMPARE(T(s.GetEndDate()), end);
  QCOMPARE(s.GetEndDateText(), text);
}

void TestSchedules::saveLoadAndStamp()
{
  Book book;
  // A repeating schedule without a repeat count runs without end; the name is cut
  // at 255 bytes without splitting a character.
  TSchedule s;
  QCOMPARE(s.Type, int(ScheduleRemind));
  QCOMPARE(s.BeginDate, Today());
  // The byte limit counts two bytes for this character. 2 + 126 * 2 is 254 and a further character
  // would make 256, so 126 of them remain and the 255th byte stays unused.
  s.Describe = QStringLiteral("ab") + QString(200, QChar(0x8D26));  // 2 + 400 bytes
  s.SetCyc(CycMonth);
  s.Frequency = 2;
  s.BeginDate = D("2024-01-31");
  s.AheadDays = 5;
  s.AcctID = Bank;
  s.AutoExecute = true;
  // Taken just before the write, so the check can demand exactly one step: a save raises the data
  // version once and passes the new value to the reminder hook.
  int version = DataVersion();
  QVERIFY(s.Save());
  QVERIFY(s.ID > 0);
  // Save changes the object too, not just the row: the repeat count was never set above and now
  // holds NoEndRepeat, and the name has been shortened.
  QCOMPARE(s.RepeatTimes, TSchedule::NoEndRepeat);
  QCOMPARE(s.Describe, QStringLiteral("ab") + QString(126, QChar(0x8D26)));
  QCOMPARE(DataVersion(), version + 1);
  QCOMPARE(g_reminderStamp, DataVersion());

  TSchedule loaded;
  QVERIFY(loaded.Load(s.ID));
  QCOMPARE(loaded.Describe, s.Describe);
  QCOMPARE(loaded.GetCyc(), int(CycMonth));
  QCOMPARE(loaded.Frequency, 2);
  QCOMPARE(loaded.BeginDate, D("2024-01-31"));
  QCOMPARE(loaded.RepeatTimes, TSchedule::NoEndRepeat);
  QCOMPARE(loaded.AheadDays, 5);
  QCOMPARE(loaded.AcctID, Bank);
  QVERIFY(loaded.AutoExecute);
  QVERIFY(!loaded.EndFlag);
  QVERIFY(!loaded.LastDate.isValid());
  QCOMPARE(T(loaded.GetNextDate()), QStringLiteral("2024-01-31"));
  // A load that finds no row returns false and must leave the ID alone, because the same object is
  // saved below and has to update its own row.
  QVERIFY(!loaded.Load(s.ID + 100));

  // A one-off schedule has one occurrence, whatever count it carried; an update keeps
  // the row.
  loaded.RepeatTimes = 80;
  // Assigns the field directly, bypassing SetCyc, so the stored count of 1 proves that Save
  // corrects it. The SetCyc calls further down show that the setter does the same without a save.
  loaded.Cyc = CycOnce;
  QVERIFY(loaded.Save());
  QCOMPARE(loaded.ID, s.ID);
  QCOMPARE(ScheduleColumn(s.ID, "RepeatTimes"), QStringLiteral("1"));
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 1);
  loaded.SetCyc(CycWeek);
  loaded.RepeatTimes = 3;
  loaded.SetCyc(CycOnce);
  QCOMPARE(loaded.RepeatTimes, 1);
  QCOMPARE(loaded.GetEndDate(), loaded.BeginDate);

  // Names are unique among the other schedules.
  QVERIFY(!TSchedule::DescribeExists(s.Describe, s.ID));
  // The second argument is the ID to leave out of the search, so a schedule being edited does not
  // clash with itself. With 0 none is left out, which suits a new schedule.
  QVERIFY(TSchedule::DescribeExists(s.Describe, 0));
  // The apostrophe would end a string literal if the name were pasted into the SQL text unescaped.
  QVERIFY(!TSchedule::DescribeExists(QStringLiteral("它's"), 0));

  version = DataVersion();
  QVERIFY(loaded.Delete());
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 0);
  QCOMPARE(DataVersion(), version + 1);
  QCOMPARE(g_reminderStamp, DataVersion());
  // Deleting a schedule that was never saved succeeds and changes nothing, so the version stays at
  // its value after the real deletion. TDiary::Delete returns false in the same situation.
  TSchedule unsaved;
  QVERIFY(unsaved.Delete());
  QCOMPARE(DataVersion(), version + 1);

  // A refused write leaves a new schedule new and raises nothing.
  Trigger(QStringLiteral("TBSchedule"));
  TSchedule refused;
  refused.Describe = QStringLiteral("x");
  // Cleared first, so that the cause read afterwards must come from this save and not from an
  // earlier refusal.
  Refusal::Clear();
  QVERIFY(!refused.Save());
  QCOMPARE(Refusal::Last(), QStringLiteral("injected"));  // the refusal names its cause
  QCOMPARE(refused.ID, 0);
  QCOMPARE(DataVersion(), version + 1);
}

// Follows a two-occurrence schedule to its end. MarkExecuted moves the counter and the last date
// together, in the object and in the row, and returns false without writing once no occurrence is
// left.
void TestSchedules::markExecuted()
{
  Book book;
  TSchedule s;
  s.SetCyc(CycMonth);
  s.Frequency = 1;
  s.BeginDate = D("2024-05-01");
  s.RepeatTimes = 2;
  QVERIFY(s.Save());
  int version = DataVersion();
  QVERIFY(s.MarkExecuted());
  QCOMPARE(s.ExcutedTimes, 1);
  QCOMPARE(s.LastDate, Today());
  QCOMPARE(ScheduleColumn(s.ID, "ExcutedTimes"), QStringLiteral("1"));
  QCOMPARE(ScheduleColumn(s.ID, "LastDate"), T(Today()));
  QCOMPARE(DataVersion(), version + 1);
  QCOMPARE(g_reminderStamp, DataVersion());
  QVERIFY(s.MarkExecuted());
  QVERIFY(s.IsFinished());
  // Complete, or without a repeat count: nothing is written.
  version = DataVersion();
  QVERIFY(!s.MarkExecuted());
  QCOMPARE(s.ExcutedTimes, 2);
  s.RepeatTimes = 0;
  // The count is now 0 of 0 in memory alone. MarkExecuted does not treat a repeat count of 0 as
  // endless here; that meaning is applied when a schedule is saved. The row therefore still says
  // 2.
  s.ExcutedTimes = 0;
  QVERIFY(!s.MarkExecuted());
  QCOMPARE(ScheduleColumn(s.ID, "ExcutedTimes"), QStringLiteral("2"));
  QCOMPARE(DataVersion(), version);
  // A lowered repeat count finishes the schedule.
  s.RepeatTimes = 1;
  // Two executed against a count of one: a schedule is finished when the counter has reached or
  // passed the count, so a test for equality would miss this case.
  s.ExcutedTimes = 2;
  QVERIFY(s.IsFinished());
  s.RepeatTimes = 5;
  // The end flag finishes a schedule by itself, here with 2 of 5 occurrences done.
  s.EndFlag = true;
  QVERIFY(s.IsFinished());
}

// The executed count is also the index of the first occurrence to enter, and entry stops after
// today or at the repeat count, whichever comes first. With executed = 2 and a begin date of
// 2024-01-31, entry starts at n = 2, 2024-03-31.
void TestSchedules::catchingUp_data()
{
  QTest::addColumn<QString>("today");
  QTest::addColumn<int>("cyc");
  QTest::addColumn<int>("frequency");
  QTest::addColumn<QString>("begin");
  QTest::addColumn<int>("repeat");
  QTest::addColumn<int>("executed");
  QTest::addColumn<bool>("ended");
  QTest::addColumn<QString>("dates");  // entered into the book
  QTest::addColumn<bool>("finished");
  QTest::newRow("three months behind, due today")
      << "2024-06-10" << int(CycMonth) << 1 << "2024-03-10" << 0 << 0 << false
      << "2024-03-10 2024-04-10 2024-05-10 2024-06-10" << false;
  // The next occurrence would be 2024-05-31, after today's 2024-05-15, so four dates are entered
  // and the plan stays open.
  QTest::newRow("month ends") << "2024-05-15" << int(CycMonth) << 1 << "2024-01-31" << 0 << 0 << false
                              << "2024-01-31 2024-02-29 2024-03-31 2024-04-30" << false;
  QTest::newRow("from the third occurrence") << "2024-05-15" << int(CycMonth) << 1 << "2024-01-31" << 0 << 2
                                             << false << "2024-03-31 2024-04-30" << false;
  QTest::newRow("no more than the repeat count") << "2024-06-15" << int(CycWeek) << 1 << "2024-01-01" << 3 << 0
                                                 << false << "2024-01-01 2024-01-08 2024-01-15" << true;
  // Steps of 7 days with 2 of 4 done leave n = 2 and n = 3, which are 14 and 21 days after 1
  // January.
  QTest::newRow("only the remaining ones") << "2024-06-15" << int(CycDay) << 7 << "2024-01-01" << 4 << 2 << false
                                           << "2024-01-15 2024-01-22" << true;
  QTest::newRow("repeat count lowered below executed") << "2024-06-15" << int(CycMonth) << 1 << "2024-01-01" << 2
                                                       << 5 << false << "" << true;
  QTest::newRow("leap day yearly") << "2024-06-15" << int(CycYear) << 1 << "2020-02-29" << 0 << 0 << false
                                   << "2020-02-29 2021-02-28 2022-02-28 2023-02-28 2024-02-29" << false;
  QTest::newRow("once, past") << "2024-06-15" << int(CycOnce) << 0 << "2024-06-01" << 1 << 0 << false
                              << "2024-06-01" << true;
  QTest::newRow("once, tomorrow") << "2024-06-15" << int(CycOnce) << 0 << "2024-06-16" << 1 << 0 << false << ""
                                  << false;
  QTest::newRow("not yet due") << "2024-06-15" << int(CycMonth) << 1 << "2024-06-16" << 0 << 0 << false << ""
                               << false;
  QTest::newRow("ended by the user") << "2024-06-15" << int(CycMonth) << 1 << "2024-01-01" << 0 << 1 << true << ""
                                     << true;
  // With a step of 0 all five occurrences fall on the begin date. Just one is entered and the
  // counter stops at 1 of 5, so the plan stays unfinished without repeating the entry on each run.
  QTest::newRow("step of 0 enters its one date once") << "2024-06-15" << int(CycMonth) << 0 << "2024-01-01" << 5
                                                     << 0 << false << "2024-01-01" << false;
  QTest::newRow("step of 0 already entered") << "2024-06-15" << int(CycWeek) << 0 << "2024-01-01" << 5 << 1 << false
                                             << "" << false;
}

// Runs ExecuteDue once for each row, then once more through a newly loaded object. The row, the
// object and the balance cache must agree on how many occurrences were entered.
void TestSchedules::catchingUp()
{
  QFETCH(QString, today);
  QFETCH(int, cyc);
  QFETCH(int, frequency);
  QFETCH(QString, begin);
  QFETCH(int, repeat);
  QFETCH(int, executed);
  QFETCH(bool, ended);
  QFETCH(QString, dates);
  QFETCH(bool, finished);
  Book book;
  SetToday(D(today.toLatin1()));
  const int id = SaveRentPlan(cyc, frequency, D(begin.toLatin1()), repeat, executed, ended);
  // Read after SaveRentPlan, which raises the version itself, so a later difference comes from
  // ExecuteDue alone.
  const int version = DataVersion();
  const QStringList expected = dates.split(u' ', Qt::SkipEmptyParts);

  TPlanTrans plan;
  QVERIFY(plan.Load(id));
  QVERIFY(plan.Transaction());
  const int planTransID = plan.PlanTransId;
  QVERIFY(plan.ExecuteDue());
  QCOMPARE(BookDates(), expected);
  // The counter grows by the number of copies entered and is not reset, so a plan that started at
  // 2 and entered two more ends at 4.
  QCOMPARE(plan.ExcutedTimes, executed + int(expected.size()));
  QCOMPARE(ScheduleColumn(id, "ExcutedTimes"), QString::number(plan.ExcutedTimes));
  QCOMPARE(plan.IsFinished(), finished);
  if (!expected.isEmpty()) {
    QCOMPARE(plan.LastDate, D(today.toLatin1()));
    QCOMPARE(ScheduleColumn(id, "LastDate"), today);
    QVERIFY(DataVersion() > version);
    QCOMPARE(g_reminderStamp, DataVersion());
  } else {
    // With nothing due ExecuteDue still returns true, but it writes nothing, so the version must
    // not move.
    QCOMPARE(DataVersion(), version);
  }
  // Every copy is a complete transaction with the plan's description, counted in the
  // balance cache; the planned transaction stays as it was, and the object holds it.
  QCOMPARE(Count(QStringLiteral("TBStatement")), 2 * int(expected.size()));
  // Each copy takes 60.00 from the cash account, so four occurrences leave -240.00. The two
  // statement rows per copy, checked above, are the two sides of the entry.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, false), M(-60) * expected.size());
  QCOMPARE(CacheSums(), DatabaseSums());
  if (!expected.isEmpty()) {
    TKvQuery q;
    QCOMPARE(q.GetValue(QStringLiteral("select Description from TBTransaction order by ID desc"),
                        QStringLiteral("Description")),
             Rent + QStringLiteral("计划自动入账"));
  }
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 1);
  // Entering copies must not leave the object holding one of them, or a later save would write the
  // copy in place of the plan.
  QCOMPARE(plan.Transaction()->ID, planTransID);
  QVERIFY(plan.Transaction()->IsPlanStore());
  // The planned transaction's date moves along with the schedule to its next occurrence, although
  // its ID stays the same.
  QCOMPARE(plan.Transaction()->TransDate(), plan.GetNextDate());

  // A second run the same day enters nothing more; a repeating plan with a step of 0
  // enters nothing more on any later day either.
  TPlanTrans again;
  // Loaded afresh, so the second run depends on the stored counter and not on what the first
  // object remembers.
  QVERIFY(again.Load(id));
  QVERIFY(again.ExecuteDue());
  QCOMPARE(BookDates(), expected);
  // A one-off plan also has a frequency of 0 in these rows but is left out: the one due tomorrow
  // would rightly be entered on the next day, and the comparison would fail.
  if (frequency == 0 && cyc != CycOnce) {
    SetToday(D(today.toLatin1()).addDays(1));
    TPlanTrans nextDay;
    QVERIFY(nextDay.Load(id));
    QVERIFY(nextDay.ExecuteDue());
    QCOMPARE(BookDates(), expected);
  }
}

// Mixes plans that must run with ones that must not: one switched to manual, one already at 2 of
// 2, a plain reminder, and one whose planned transaction is gone.
void TestSchedules::autoPlansAtOpening()
{
  Book book;
  SetToday(D("2024-06-10"));
  const int due = SaveRentPlan(CycMonth, 1, D("2024-04-10"), 0);
  const int manual = SaveRentPlan(CycMonth, 1, D("2024-04-10"), 0, 0, false, false);
  const int finished = SaveRentPlan(CycMonth, 1, D("2024-01-10"), 2, 2);
  TSchedule reminder;
  reminder.SetCyc(CycDay);
  reminder.Frequency = 1;
  reminder.BeginDate = D("2024-01-01");
  // The flag does not turn a reminder into a plan. This schedule has no transaction to enter and
  // must neither add to the book nor count as a failure.
  reminder.AutoExecute = true;
  QVERIFY(reminder.Save());
  // A plan whose planned transaction is missing is skipped (and logged).
  const int orphan = SaveRentPlan(CycMonth, 1, D("2024-04-10"), 0);
  // Removes the planned row behind the plan's back, so the schedule keeps pointing to an ID that
  // no longer exists.
  Exec(QStringLiteral("delete from TBPlanTransaction where ID=(select PlanTransId from TBSchedule where ID=?)"),
       {orphan});

  QCOMPARE(ExecuteAutoPlans(), QStringList());
  // The three dates belong to the first plan. ExecuteAutoPlans returns the names of plans that
  // failed to enter, and the orphan is not among them: it is mentioned in the log alone.
  QCOMPARE(BookDates(), QStringList({"2024-04-10", "2024-05-10", "2024-06-10"}));
  QCOMPARE(ScheduleColumn(due, "ExcutedTimes"), QStringLiteral("3"));
  QCOMPARE(ScheduleColumn(manual, "ExcutedTimes"), QStringLiteral("0"));
  QCOMPARE(ScheduleColumn(finished, "ExcutedTimes"), QStringLiteral("2"));
  QCOMPARE(ScheduleColumn(orphan, "ExcutedTimes"), QStringLiteral("0"));
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("该交易ID不存在")));
  QCOMPARE(ExecuteAutoPlans(), QStringList());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 3);
}

// Failing on the first copy shows that nothing is started; failing on the last shows that the
// April and May copies, already made, are undone.
void TestSchedules::failedCopyIsReported_data()
{
  QTest::addColumn<QString>("failing");  // the occurrence whose copy cannot be saved
  QTest::newRow("the first copy fails") << "2024-04-10";
  QTest::newRow("the last copy fails") << "2024-06-10";
}

void TestSchedules::failedCopyIsReported()
{
  QFETCH(QString, failing);
  Book book;
  SetToday(D("2024-06-10"));
  const int id = SaveRentPlan(CycMonth, 1, D("2024-04-10"), 0);
  const int other = SaveRentPlan(CycOnce, 0, D("2024-06-01"), 1);
  // SaveRentPlan gives both plans the same name, so this one is renamed; otherwise the list of
  // failed names could not show which plan it means.
  Exec(QStringLiteral("update TBSchedule set Describe='水费' where ID=?"), {other});
  // The condition matches one occurrence date, so other statement rows can still be written,
  // including the one-off plan's row for 2024-06-01.
  Trigger(QStringLiteral("TBStatement"), QStringLiteral("new.TransDate like '%1%'").arg(failing));
  const Sums cache = CacheSums();
  const int version = DataVersion();

  // All of the plan's due occurrences are entered or none, and the failure is logged.
  TPlanTrans plan;
  QVERIFY(plan.Load(id));
  QVERIFY(!plan.ExecuteDue());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  // The counter and the last date in the object must be put back as well as the rows. If they ran
  // ahead, a retry on the same object would skip occurrences that were never entered.
  QCOMPARE(plan.ExcutedTimes, 0);
  QVERIFY(!plan.LastDate.isValid());
  QCOMPARE(ScheduleColumn(id, "ExcutedTimes"), QStringLiteral("0"));
  QCOMPARE(CacheSums(), cache);
  QCOMPARE(DataVersion(), version);
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("计划“房租”的交易未能入账")));
  QCOMPARE(plan.Transaction()->ID, plan.PlanTransId);
  QVERIFY(plan.Transaction()->IsPlanStore());

  // At opening the failing plan is named and the others are still entered.
  QCOMPARE(ExecuteAutoPlans(), QStringList{Rent});
  // The one-off plan gets its entry although the rent plan failed, so the undo of one plan must
  // not reach into the work of another.
  QCOMPARE(BookDates(), QStringList{"2024-06-01"});
  QCOMPARE(ScheduleColumn(other, "ExcutedTimes"), QStringLiteral("1"));
  QCOMPARE(ScheduleColumn(id, "ExcutedTimes"), QStringLiteral("0"));
  QCOMPARE(CacheSums(), DatabaseSums());
}

// Produces a real storage failure part-way through a long run of daily copies, where the other
// tests use a trigger on chosen rows.
void TestSchedules::fullBookEntersNothing()
{
  Book book;
  const int id = SaveRentPlan(CycDay, 1, D("2023-01-01"), 0);
  TKvQuery q;
  // The limit is set relative to the current size: three more pages let some copies through before
  // the database is full, so there is work to undo.
  const int pages = q.GetValue(QStringLiteral("pragma page_count"), QStringLiteral("page_count")).toInt();
  Exec(QStringLiteral("pragma max_page_count=%1").arg(pages + 3));
  TPlanTrans plan;
  QVERIFY(plan.Load(id));
  QVERIFY(!plan.ExecuteDue());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(ScheduleColumn(id, "ExcutedTimes"), QStringLiteral("0"));
  QCOMPARE(CacheSums(), DatabaseSums());
  // With room again, every occurrence up to today is entered at once.
  Exec(QStringLiteral("pragma max_page_count=1073741823"));
  // The same object is used again without loading it. This works because the failed run left its
  // counter at 0, so entry restarts at the first day.
  QVERIFY(plan.ExecuteDue());
  // daysTo counts the steps between two dates; the extra one is the begin day itself.
  QCOMPARE(Count(QStringLiteral("TBTransaction")), int(D("2023-01-01").daysTo(Today())) + 1);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestSchedules::refusedPlanSavesNothing_data()
{
  QTest::addColumn<QString>("fault");
  QTest::addColumn<bool>("stored");  // an existing plan is edited
  QTest::newRow("new plan, transaction refused") << "refused" << false;
  QTest::newRow("stored plan, transaction refused") << "refused" << true;
  QTest::newRow("new plan, schedule row fails") << "schedule" << false;
  QTest::newRow("new plan, planned row fails") << "statement" << false;
}

// Whatever stops the save, a plan and its planned transaction are stored together or not at all.
// The object must also keep the IDs it had before, and no version or reminder stamp may be issued.
void TestSchedules::refusedPlanSavesNothing()
{
  QFETCH(QString, fault);
  QFETCH(bool, stored);
  Book book;
  const int id = stored ? SaveRentPlan(CycMonth, 1, D("2024-07-01"), 0) : 0;
  // A snapshot of the planned statement rows, compared after the failed save to show that the new
  // amount of 75.00 did not reach them.
  const QString before = stored ? Rows(ScheduleColumn(id, "PlanTransId").toInt(), QStringLiteral("TBPlanStatement"))
                                : QString();
  const int schedules = Count(QStringLiteral("TBSchedule")), plans = Count(QStringLiteral("TBPlanTransaction"));
  const int version = DataVersion(), stamp = g_reminderStamp;

  TPlanTrans plan;
  if (stored) {
    QVERIFY(plan.Load(id));
  } else {
    plan.Describe = Rent;
    plan.SetCyc(CycMonth);
    plan.Frequency = 1;
    plan.CreateTransaction(TTT_Exp);
  }
  auto *t = static_cast<TIncExp *>(plan.Transaction());
  // Kept because a failed save may have assigned a new ID before it was undone. An ID left over
  // from rows that no longer exist would make the next save an update of nothing.
  const int transID = t->ID;
  t->SetAccount(Cash);
  t->SetAmount(M(75));
  t->SetCategory(ExpenseCat);
  if (fault == u"refused")
    t->Category.CategoryID = 0;
  if (fault == u"schedule")
    Trigger(QStringLiteral("TBSchedule"));
  // Just the planned row with AcctID -1 is rejected, so the save has to undo whatever it wrote
  // before reaching that row.
  if (fault == u"statement")
    Trigger(QStringLiteral("TBPlanStatement"), QStringLiteral("new.AcctID=-1"));
  plan.Describe = QStringLiteral("新名");
  QVERIFY(!plan.Save());
  QCOMPARE(plan.ID, id);
  QCOMPARE(t->ID, transID);
  QCOMPARE(plan.PlanTransId, stored ? transID : 0);
  QCOMPARE(Count(QStringLiteral("TBSchedule")), schedules);
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), plans);
  // A planned expense has two statement rows, so a count that is not twice the number of plans
  // means half a transaction was left behind.
  QCOMPARE(Count(QStringLiteral("TBPlanStatement")), 2 * plans);
  if (stored) {
    QCOMPARE(ScheduleColumn(id, "Describe"), Rent);
    QCOMPARE(Rows(transID, QStringLiteral("TBPlanStatement")), before);
  }
  QCOMPARE(DataVersion(), version);
  QCOMPARE(g_reminderStamp, stamp);
}

// Follows one plan through a change of its transaction's kind, an execution, another save and its
// deletion, then repeats the deletion under two failures.
void TestSchedules::replacingAndDeletingThePlannedTransaction()
{
  Book book;
  const int id = SaveRentPlan(CycMonth, 1, D("2024-07-01"), 12);
  TPlanTrans plan;
  QVERIFY(plan.Load(id));
  const int oldPlanID = plan.PlanTransId;
  // Another kind of transaction replaces the planned one; the old rows go.
  auto *x = static_cast<TCashXfer *>(plan.CreateTransaction(TTT_CashXfer));
  // The replacement starts without an ID, so saving inserts new rows instead of overwriting those
  // of the planned expense.
  QCOMPARE(x->ID, 0);
  QVERIFY(plan.CreateTransaction(TTT_StockBuy) == x);  // no planned kind: the held one stays
  x->SetFromAcct(Cash);
  x->SetToAcct(Bank);
  x->SetCurrency(Rmb);
  x->SetAmount(M(300));
  QVERIFY(plan.Save());
  QVERIFY(plan.PlanTransId != oldPlanID);
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 1);
  QCOMPARE(Rows(plan.PlanTransId, QStringLiteral("TBPlanStatement")), QStringLiteral("1,0,1,-300.00 | 2,0,1,300.00"));
  QCOMPARE(Count(QStringLiteral("TBPlanStatement")), 2);

  // Deleting the plan (without loading it first) removes its planned transaction;
  // what it entered into the book stays.
  SetToday(D("2024-07-01"));
  TPlanTrans runner;
  QVERIFY(runner.Load(id));
  QVERIFY(runner.ExecuteDue());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
  // Saved after executing, the plan still writes its own planned row, not the copy.
  const QString copyRows = Rows(BookDates().size());
  const int planID = runner.PlanTransId;
  QVERIFY(runner.Save());
  QCOMPARE(runner.PlanTransId, planID);
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 1);
  QCOMPARE(Header(planID, QStringLiteral("TBPlanTransaction")), QStringLiteral("4/0 1/2 1/1 -300.00/300.00"));
  QCOMPARE(Rows(BookDates().size()), copyRows);
  const int version = DataVersion();
  TPlanTrans doomed;
  // Only the ID is set, so Delete has to find the planned transaction through the stored row and
  // not through PlanTransId of this object.
  doomed.ID = id;
  QVERIFY(doomed.Delete());
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 0);
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBPlanStatement")), 0);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
  QVERIFY(DataVersion() > version);
  QCOMPARE(g_reminderStamp, DataVersion());

  // A failing removal of the planned rows keeps the schedule too.
  const int kept = SaveRentPlan(CycMonth, 1, D("2024-07-01"), 12);
  const int keptVersion = DataVersion();
  // Makes the deletion fail on the planned transaction's side. The trigger must be dropped again
  // further down, or the direct deletes after it would be aborted too.
  Exec(QStringLiteral("create temp trigger kv_fail before delete on main.TBPlanTransaction "
                      "begin select raise(abort, 'injected'); end"));
  TPlanTrans failing;
  QVERIFY(failing.Load(kept));
  QVERIFY(!failing.Delete());
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 1);
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 1);
  QCOMPARE(DataVersion(), keptVersion);
  Exec(QStringLiteral("drop trigger kv_fail"));

  // A plan whose planned transaction is gone still loses its row, and says it was not whole.
  Exec(QStringLiteral("delete from TBPlanStatement"));
  Exec(QStringLiteral("delete from TBPlanTransaction"));
  TPlanTrans orphan;
  orphan.ID = kept;
  // False does not mean that nothing happened: here the schedule row is deleted although the
  // planned transaction was already gone. After the failure above, false meant that all rows were
  // kept.
  QVERIFY(!orphan.Delete());
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 0);
  QVERIFY(DataVersion() > keptVersion);
}

// A plan tied to a loan account stores no planned transaction, so PlanTransId stays 0. Its
// transaction is built on each load by the builder registered through SetLoanInstalmentBuilder.
void TestSchedules::loanPlanIsBuiltNotStored()
{
  Book book;
  const int Loan = 7;
  AddAcct(Loan, akDebt, Rmb, QStringLiteral("房贷"));
  TPlanTrans plan;
  plan.Describe = QStringLiteral("还贷");
  plan.AcctID = Loan;
  plan.SetCyc(CycMonth);
  plan.Frequency = 1;
  plan.BeginDate = D("2024-06-05");
  plan.AutoExecute = true;
  QVERIFY(plan.Save());
  QCOMPARE(plan.PlanTransId, 0);

  // Without the loan account's builder a loan plan has no transaction.
  TPlanTrans loaded;
  QVERIFY(loaded.Load(plan.ID));
  QVERIFY(!loaded.Transaction());
  // Having no transaction counts as a failure, unlike a plan that has one but nothing to enter.
  QVERIFY(!loaded.ExecuteDue());

  int asked = 0;
  // The plan supplies the date and the description of the built transaction; the builder fills in
  // just the category, account and amount. It records the account's ID to prove that it was handed
  // the plan's own loan.
  SetLoanInstalmentBuilder([&asked](TStdAcct &loan) -> std::unique_ptr<TStdTransaction> {
    asked = loan.ID;
    auto t = std::make_unique<TIncExp>();
    t->SetCategory(ExpenseCat);
    t->SetAccount(Cash);
    t->SetAmount(M(1000));
    return t;
  });
  // The object has to be loaded again, because its transaction is created during loading and the
  // first load ran before a builder was registered.
  QVERIFY(loaded.Load(plan.ID));
  QCOMPARE(asked, Loan);
  QVERIFY(loaded.Transaction());
  QCOMPARE(loaded.Transaction()->TransDate(), D("2024-06-05"));
  QCOMPARE(loaded.Transaction()->Description, QStringLiteral("还贷计划自动入账"));
  // The instalment is never stored: not entered automatically, not kept as a plan.
  QVERIFY(loaded.ExecuteDue());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QVERIFY(loaded.Save());
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 0);
  QCOMPARE(loaded.PlanTransId, 0);
  QVERIFY(loaded.Delete());
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 0);

  // A plan of an account that no longer exists has no transaction.
  TPlanTrans gone;
  // No account has ID 99. Without an account the builder has nothing to work from, so
  // LoadTransaction returns false even though a builder is installed.
  gone.AcctID = 99;
  gone.PlanTransId = 0;
  QVERIFY(!gone.LoadTransaction());
}

// The listing gives one line per schedule: its dates inside the range joined by commas, then its
// ID and details separated by carriage returns. Schedules with no date in the range, or belonging
// to an account, get no line and no entry in the ID list.
void TestSchedules::calendarOccurrences()
{
  Book book;
  // One occurrence is already done, and January lies outside the range anyway, so the listed dates
  // are the month ends of February to April.
  const int monthEnd = SaveRentPlan(CycMonth, 1, D("2024-01-31"), 0, 1);
  TSchedule weekly;
  weekly.Describe = QStringLiteral("周会");
  weekly.SetCyc(CycWeek);
  weekly.Frequency = 2;
  weekly.BeginDate = D("2024-03-01");
  // Three occurrences two weeks apart fall on 1, 15 and 29 March; the repeat count ends the line
  // although the range runs to the end of April.
  weekly.RepeatTimes = 3;
  QVERIFY(weekly.Save());
  TSchedule once;
  once.Describe = QStringLiteral("体检");
  once.BeginDate = D("2024-04-20");
  QVERIFY(once.Save());
  TSchedule later;  // begins after the range
  later.SetCyc(CycDay);
  later.Frequency = 1;
  later.BeginDate = D("2024-05-01");
  QVERIFY(later.Save());
  TSchedule owned;  // an account's schedule is left out
  owned.AcctID = Bank;
  owned.SetCyc(CycDay);
  owned.Frequency = 1;
  owned.BeginDate = D("2024-01-01");
  QVERIFY(owned.Save());
  TSchedule ended;  // ended by the user after one occurrence
  ended.SetCyc(CycMonth);
  ended.Frequency = 1;
  ended.BeginDate = D("2024-01-15");
  ended.ExcutedTimes = 1;
  // Its single executed occurrence was on 15 January, so nothing is left for February onwards.
  ended.EndFlag = true;
  QVERIFY(ended.Save());

  QStringList lines;
  // Starts with leftover text to show that the call replaces the ID list instead of adding to it.
  // The lines are replaced too, as the second call with the same variables relies on.
  QString ids = QStringLiteral("old");
  TDayList::ScheduleOccurrences(lines, ids, D("2024-02-01"), D("2024-04-30"));
  QCOMPARE(lines, QStringList({
                      QStringLiteral("2024-02-29,2024-03-31,2024-04-30,%1\r3\r9999999\r2024-02-29\r1\r房租\r0\r")
                          .arg(monthEnd),
                      QStringLiteral("2024-03-01,2024-03-15,2024-03-29,%1\r2\r3\r2024-03-01\r0\r周会\r0\r")
                          .arg(weekly.ID),
                      QStringLiteral("2024-04-20,%1\r2\r1\r2024-04-20\r0\r体检\r0\r").arg(once.ID),
                  }));
  QCOMPARE(ids, QStringLiteral("%1,%2,%3").arg(monthEnd).arg(weekly.ID).arg(once.ID));

  // A daily plan begun long ago still lists only its days in the range.
  TSchedule old;
  old.SetCyc(CycDay);
  old.Frequency = 1;
  // About 45,000 days before the range, so the listing must reach the requested days without
  // adding the earlier ones to the line.
  old.BeginDate = D("1901-01-01");
  QVERIFY(old.Save());
  TDayList::ScheduleOccurrences(lines, ids, D("2024-06-01"), D("2024-06-02"));
  // The month-end plan next falls on 30 June and the fortnightly one ended in March, so neither
  // appears for 1 and 2 June.
  QCOMPARE(lines.size(), 2);  // the daily plan begun in May and the old one
  QVERIFY(lines.last().startsWith(QStringLiteral("2024-06-01,2024-06-02,%1\r").arg(old.ID)));
}

// A title holds at most ten bytes, with two for a Chinese character. One letter and four
// characters make nine bytes and a fifth character would end at byte eleven, so the title stops at
// nine.
void TestSchedules::diaryTitles_data()
{
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("title");
  QTest::newRow("short") << "abc" << "abc";
  QTest::newRow("ten bytes of ASCII") << "abcdefghijkl" << "abcdefghij";
  QTest::newRow("Chinese, whole characters") << "一二三四五六" << "一二三四五";
  QTest::newRow("tenth byte halves a character") << "a一二三四五" << "a一二三四";
  QTest::newRow("nine bytes then a character") << "abcdefghi中" << "abcdefghi";
}

void TestSchedules::diaryTitles()
{
  QFETCH(QString, content);
  QFETCH(QString, title);
  TDiary d;
  d.Content = content;
  QCOMPARE(d.Title(), title);
}

void TestSchedules::diaryEntries()
{
  Book book;
  TDiary d;
  QCOMPARE(d.TheDate.date(), Today());
  // The quotation marks must come through saving unharmed, like the apostrophe in the schedule
  // name check.
  d.Content = QStringLiteral("今天去\"银行\"存钱");
  d.TheDate = Clock::Wall(D("2024-06-01"), QTime(8, 30));
  int version = DataVersion();
  QVERIFY(d.Save());
  QVERIFY(d.ID > 0);
  QCOMPARE(DataVersion(), version + 1);

  // Saving again changes the content only, never the date.
  d.Content = QStringLiteral("改过");
  d.TheDate = Clock::Wall(D("2024-07-01"));
  QVERIFY(d.Save());
  QCOMPARE(Count(QStringLiteral("TBDiary")), 1);
  TDiary loaded;
  QVERIFY(loaded.Load(d.ID));
  QCOMPARE(loaded.Content, QStringLiteral("改过"));
  QCOMPARE(loaded.TheDate.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-06-01 08:30"));
  // The failed load must leave the object's content alone, because it is compared with the listed
  // notes further down.
  QVERIFY(!loaded.Load(d.ID + 1));

  TDiary second;
  second.Content = QStringLiteral("b");
  second.TheDate = Clock::Wall(D("2024-06-03"));
  QVERIFY(second.Save());

  // Found by the exact moment only.
  TDiary byDate;
  QVERIFY(byDate.LoadByDate(Clock::Wall(D("2024-06-01"), QTime(8, 30))));
  QCOMPARE(byDate.ID, d.ID);
  // Without a time the moment is not 08:30, so the entry is not found although the day is the
  // same. Callers have to pass the stored time as well.
  QVERIFY(!byDate.LoadByDate(Clock::Wall(D("2024-06-01"))));
  QVERIFY(byDate.LoadByDate(Clock::Wall(D("2024-06-03"))));
  QCOMPARE(byDate.ID, second.ID);

  TDayList list;
  // The second entry lies exactly on the upper bound and is still counted, so the range includes
  // its end.
  QCOMPARE(list.OpenDiaries(Clock::Wall(D("2024-06-01")), Clock::Wall(D("2024-06-03"))), 2);
  QCOMPARE(list.Query().FieldByName(QStringLiteral("ID")).AsInteger(), d.ID);
  QCOMPARE(list.Query().FieldByName(QStringLiteral("BeginDate")).AsDate(), D("2024-06-01"));
  // The lower bound of 09:00 is later than the entry at 08:30 on the same day, so times matter and
  // not just dates.
  QCOMPARE(list.OpenDiaries(Clock::Wall(D("2024-06-01"), QTime(9, 0)), Clock::Wall(D("2024-06-02"))), 0);
  const QList<TDiaryNote> notes = TDayList::Diaries(Clock::Wall(D("2024-06-01")), Clock::Wall(D("2024-06-03")));
  QCOMPARE(notes.size(), 2);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  QCOMPARE(notes[0], (TDiaryNote{d.ID, loaded.Content, loaded.TheDate}));
  QCOMPARE(notes[1].ID, second.ID);

  version = DataVersion();
  QVERIFY(d.Delete());
  QCOMPARE(Count(QStringLiteral("TBDiary")), 1);
  QCOMPARE(DataVersion(), version + 1);
  TDiary unsaved;
  // Unlike a schedule, a diary entry that was never saved cannot be deleted: the call returns
  // false and the version stays unchanged.
  QVERIFY(!unsaved.Delete());
  QCOMPARE(DataVersion(), version + 1);
}

// The moc file is included after this line because the Q_OBJECT class is defined in a source file
// and not in a header; without it the class's meta-object code would be missing at link time.
KV_TEST_MAIN(TestSchedules)
#include "tst_schedules.moc"

// The financial calendar: on which cells a plan's occurrences land (month ends, leap
// days, weeks, years), how an occurrence is coloured by what was entered, maturing
// accounts in the day list, and a date picker that holds no date.
#include "BookServices.h"
#include "CashTrans.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "FinancialCalendarFm.h"
#include "KvMessages.h"
#include "ModelFixture.h"
#include "Remind.h"
#include "Schedule.h"
#include "SettingUT.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
// Saves a plan and returns its ID. The number of entered occurrences is written by SQL afterwards,
// since that update needs the ID which Save assigns.
int AddPlan(const QString &name, const QDate &begin, int cyc, int frequency, int type, int executed = 0)
{
  TSchedule plan;
  plan.Describe = name;
  plan.BeginDate = begin;
  plan.Type = type;
  plan.SetCyc(cyc);
  plan.Frequency = frequency;
  // High enough that no plan runs out of repeats within the months the tests show.
  plan.RepeatTimes = 9999;
  // Stops the whole run at once: without the plan, later checks would fail for a misleading
  // reason.
  if (!plan.Save())
    qFatal("fixture plan not saved");
  Exec(QStringLiteral("update TBSchedule set ExcutedTimes=? where ID=?"), {executed, plan.ID});
  return plan.ID;
}

// The days of the shown month whose cells carry a line of name.
QList<int> DaysWith(TFinancialCalendarFm &calendar, const QString &name)
{
  // A day is added once for each matching line, so an occurrence drawn twice would show up as a
  // repeated number.
  QList<int> days;
  TsdCalendar *grid = calendar.sdCalendar;
  for (int index = 0; index < grid->Count(); ++index) {
    const QDate date = grid->IndexDate(index);
    // The grid also holds days of the neighbouring months, and those would mix up the bare day
    // numbers.
    if (date.month() != grid->Month())
      continue;
    // Cells are counted row by row, seven to a row, with rows numbered from 1: index 9 is column
    // 2, row 2.
    for (const TScheduleLine &line : grid->GetCellLines(index % 7, index / 7 + 1))
      if (line.Text == name)
        days << date.day();
  }
  return days;
}

// Moves the calendar as a user does: setting the date, then raising editingFinished by name, as
// when the field is left.
void ShowMonth(TFinancialCalendarFm &calendar, const QDate &date)
{
  calendar.RzDTPicker->setDate(date);
  QMetaObject::invokeMethod(calendar.RzDTPicker, "editingFinished");
}
}  // namespace

// As each function opens a fresh Book and calendar, plans from one test cannot appear in another;
// the settings alone are shared.
class TestCalendar : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // Book objects are freed before the settings they were created under.
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init() { RegisterBookServices(); }

  void occurrenceCells_data();
  void occurrenceCells();
  void enteredOccurrencesAreGrey();
  void maturingDepositIsListedOnly();
  void invalidPickerDateKeepsTheMonth();
  void refreshShowsANewNote();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestCalendar::occurrenceCells_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<int>("cyc");
  QTest::addColumn<int>("frequency");
  QTest::addColumn<QDate>("shown");
  QTest::addColumn<QList<int>>("days");
  // February has no 31st, so the occurrence falls on the last day of the month.
  QTest::newRow("monthly from 31 Jan, leap February") << QDate(2024, 1, 31) << int(CycMonth) << 1
                                                      << QDate(2024, 2, 1) << QList<int>{29};
  QTest::newRow("monthly from 31 Jan, common February") << QDate(2023, 1, 31) << int(CycMonth) << 1
                                                        << QDate(2023, 2, 1) << QList<int>{28};
  // The day is counted from the start date, not from the previous occurrence: going on from 29
  // February would give 29 April instead of 30.
  QTest::newRow("monthly from 31 Jan, April") << QDate(2024, 1, 31) << int(CycMonth) << 1 << QDate(2024, 4, 1)
                                              << QList<int>{30};
  // From January the plan falls in March and May, so April stays empty.
  QTest::newRow("every two months") << QDate(2024, 1, 15) << int(CycMonth) << 2 << QDate(2024, 4, 1)
                                    << QList<int>{};
  // In a year without 29 February the occurrence moves to the 28th, not to 1 March.
  QTest::newRow("yearly from a leap day") << QDate(2020, 2, 29) << int(CycYear) << 1 << QDate(2023, 2, 1)
                                          << QList<int>{28};
  // The start lies in the month before: 29 May + 7 days = 5 June, then every seventh day.
  QTest::newRow("weekly") << QDate(2024, 5, 29) << int(CycWeek) << 1 << QDate(2024, 6, 1)
                          << QList<int>{5, 12, 19, 26};
  // 25 May + 10 days = 4 June, so the count runs on across the end of the month.
  QTest::newRow("every ten days") << QDate(2024, 5, 25) << int(CycDay) << 10 << QDate(2024, 6, 1)
                                  << QList<int>{4, 14, 24};
  QTest::newRow("once") << QDate(2024, 6, 20) << int(CycOnce) << 0 << QDate(2024, 6, 1) << QList<int>{20};
}

void TestCalendar::occurrenceCells()
{
  QFETCH(QDate, begin);
  QFETCH(int, cyc);
  QFETCH(int, frequency);
  QFETCH(QDate, shown);
  Book book;
  // The plan is stored before the calendar is built, so it is there when the calendar reads its
  // data.
  AddPlan(QStringLiteral("计划"), begin, cyc, frequency, ScheduleRemind);
  TFinancialCalendarFm calendar;
  ShowMonth(calendar, shown);
  QCOMPARE(calendar.sdCalendar->Month(), shown.month());
  // QTEST fetches the "days" column itself, which is why it has no QFETCH above.
  QTEST(DaysWith(calendar, QStringLiteral("计划")), "days");
}

void TestCalendar::enteredOccurrencesAreGrey()
{
  Book book;
  AddPlan(QStringLiteral("工资"), QDate(2024, 6, 3), CycWeek, 1, SchedulePlan, 2);  // 3 and 10 June entered
  // The same dates and count as the plan above but of the reminder type, to show that the count
  // does not change how a reminder looks.
  AddPlan(QStringLiteral("提醒"), QDate(2024, 6, 3), CycWeek, 1, ScheduleRemind, 2);
  TFinancialCalendarFm calendar;
  TsdCalendar *grid = calendar.sdCalendar;
  QStringList seen;
  for (int index = 0; index < grid->Count(); ++index) {
    const QDate date = grid->IndexDate(index);
    if (date.month() != 6)
      continue;
    // Each line becomes "day text colour", with " struck" added when it is crossed out, so one
    // comparison covers all of it.
    for (const TScheduleLine &line : grid->GetCellLines(index % 7, index / 7 + 1))
      seen << QStringLiteral("%1 %2 %3%4")
                .arg(date.day())
                .arg(line.Text, line.Color.name(), line.StruckOut ? QStringLiteral(" struck") : QString());
  }
  // The two entered occurrences of the plan are grey and struck out, the open ones red. Reminders
  // stay black on all four days.
  QCOMPARE(seen, (QStringList{"3 工资 #808080 struck", "3 提醒 #000000", "10 工资 #808080 struck", "10 提醒 #000000",
                              "17 工资 #ff0000", "17 提醒 #000000", "24 工资 #ff0000", "24 提醒 #000000"}));
}

void TestCalendar::maturingDepositIsListedOnly()
{
  Book book;
  AddAcct(20, 5, Rmb, QStringLiteral("一年定期"));
  // 到期提醒 ticked: shown on its maturity day; a deposit that did not ask is not.
  Exec(QStringLiteral("insert into TBDepositAcct (AcctID, EndDate, RemindFlag) values (20, '2024-06-20', 1)"));
  AddAcct(21, 5, Rmb, QStringLiteral("不提醒"));
  Exec(QStringLiteral("insert into TBDepositAcct (AcctID, EndDate, RemindFlag) values (21, '2024-06-20', 0)"));
  // A one-time plan on the same day, so the list has an ordinary entry to compare with the
  // deposit.
  AddPlan(QStringLiteral("交费"), QDate(2024, 6, 20), CycOnce, 0, SchedulePlan);
  BookContext::Ensure<TReminder>();  // the open book's reminder object
  TFinancialCalendarFm calendar;
  ShowMonth(calendar, QDate(2024, 6, 20));
  // The plan and the deposit that asked for a reminder. The deposit with RemindFlag 0 would make
  // it three.
  QCOMPARE(calendar.dxTreeList->topLevelItemCount(), 2);
  QVERIFY(calendar.RzbtnExecutePlan->isEnabled());
  calendar.dxTreeList->setCurrentItem(calendar.dxTreeList->topLevelItem(1));
  QCOMPARE(calendar.dxTreeList->currentItem()->text(0), QStringLiteral("账户\"一年定期\"到期"));
  // The maturity entry has no plan behind it, so nothing can be edited, deleted or executed.
  // Adding a new plan stays possible.
  QVERIFY(!calendar.RzbtnEdit->isEnabled());
  QVERIFY(!calendar.RzbtnDelete->isEnabled());
  QVERIFY(!calendar.RzbtnExecutePlan->isEnabled());
  QVERIFY(calendar.RzbtnAdd->isEnabled());
  // 20 June 2024 is a Thursday in the fourth row of a grid that starts on Sunday, hence column 4,
  // row 4.
  QVERIFY(calendar.CellHint(4, 4).contains(QStringLiteral("账户\"一年定期\"到期")));
}

void TestCalendar::invalidPickerDateKeepsTheMonth()
{
  Book book;
  TFinancialCalendarFm calendar;
  ShowMonth(calendar, QDate(2024, 3, 5));
  // 30 February does not exist, so the picker holds no date and the calendar must stay where it
  // was.
  calendar.RzDTPicker->setText(QStringLiteral("2024-02-30"));
  QMetaObject::invokeMethod(calendar.RzDTPicker, "editingFinished");
  QCOMPARE(calendar.sdCalendar->CalendarDate(), QDate(2024, 3, 5));
  // This is a real date, yet it must leave the calendar unmoved just as the impossible one does.
  calendar.RzDTPicker->setText(QStringLiteral("3000-01-01"));
  QMetaObject::invokeMethod(calendar.RzDTPicker, "editingFinished");
  QCOMPARE(calendar.sdCalendar->CalendarDate(), QDate(2024, 3, 5));
}

// The main window's "写日记" tells the calendar on show to refresh.
void TestCalendar::refreshShowsANewNote()
{
  Book book;
  TFinancialCalendarFm calendar;
  // Today's cell is found by its distance from the first cell of the grid, then split into column
  // and row as in DaysWith.
  const int index = int(calendar.sdCalendar->IndexDate(0).daysTo(Today()));
  const int column = index % 7, row = index / 7 + 1;
  QCOMPARE(calendar.sdCalendar->GetCellNote(column, row), QString());
  // The note goes straight into the table, so the open calendar knows nothing of it until it is
  // told to refresh.
  Exec(QStringLiteral("insert into TBDiary (Content, TheDate) values ('今天记账', ?)"), {QDateTime(Today(), QTime(0, 0))});
  // The refresh must be complete when this call returns, as the next line reads the cell at once.
  SendKvMessage(&calendar, KvMsg::RefreshData);
  QCOMPARE(calendar.sdCalendar->GetCellNote(column, row), QStringLiteral("今天记账"));
}

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"

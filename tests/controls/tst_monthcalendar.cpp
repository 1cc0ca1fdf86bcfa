/*
 * Checks the lunar calendar functions against known dates and drives a TsdCalendar widget through
 * its setters, mouse and keys. The lunar half feeds table rows to the conversion, name and solar
 * term functions, then walks the whole table day by day to catch gaps the rows miss. The grid half
 * builds a new calendar in each test, so no widget state passes from one to the next. A function
 * ending in _data fills the rows for the test of the same name, which runs once per row. The fixed
 * clock is set before any of them.
 */
#include "KvTest.h"
#include "Clock.h"
#include "LunarCalendar.h"
#include "MonthCalendar.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace CnCalendar;

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included at the end of the
// file. The tests must stay private slots, because Qt Test finds them by that.
class TestMonthCalendar : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls this before the first test, so code that reads Clock gets 15 May 2024, 10:00, on
  // whatever day the tests run.
  void initTestCase() { Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 0))); }

  void lunarDates_data();
  void lunarDates();
  void lunarDaysFollowOneAnother();
  void outsideTheTableYears();
  void lunarYears_data();
  void lunarYears();
  void names_data();
  void names();
  void solarTerms_data();
  void solarTerms();

  void layout_data();
  void layout();
  void shortMonths_data();
  void shortMonths();
  void schedulesFollowTheShownMonth();
  void noteLineStaysFirst();
  void clicks();
};

// ---- lunar calendar ----

void TestMonthCalendar::lunarDates_data()
{
  // Column names and types must match the QFETCH calls in lunarDates(); a mismatch shows up only
  // at run time.
  QTest::addColumn<QDate>("date");
  QTest::addColumn<int>("year");
  QTest::addColumn<int>("month");
  QTest::addColumn<int>("day");
  // Spring Festivals across the table: the first day of the lunar year.
  QTest::newRow("1901 new year") << QDate(1901, 2, 19) << 1901 << 1 << 1;
  QTest::newRow("1949 new year") << QDate(1949, 1, 29) << 1949 << 1 << 1;
  // The day before a new year still belongs to the old lunar year, so 28 January 1949 gives year
  // 1948.
  QTest::newRow("1949 eve") << QDate(1949, 1, 28) << 1948 << 12 << 30;
  QTest::newRow("1966 new year") << QDate(1966, 1, 21) << 1966 << 1 << 1;
  QTest::newRow("1984 new year") << QDate(1984, 2, 2) << 1984 << 1 << 1;
  QTest::newRow("2000 new year") << QDate(2000, 2, 5) << 2000 << 1 << 1;
  QTest::newRow("2004 new year") << QDate(2004, 1, 22) << 2004 << 1 << 1;
  QTest::newRow("2024 new year") << QDate(2024, 2, 10) << 2024 << 1 << 1;
  QTest::newRow("2025 new year") << QDate(2025, 1, 29) << 2025 << 1 << 1;
  QTest::newRow("2033 new year") << QDate(2033, 1, 31) << 2033 << 1 << 1;
  QTest::newRow("2050 new year") << QDate(2050, 1, 23) << 2050 << 1 << 1;
  // Before the first table year begins: the end of lunar 1900.
  QTest::newRow("first day") << QDate(1901, 1, 1) << 1900 << 11 << 11;
  // 1 January 1901 is day 11 of month 11, so 19 January is day 29 and this day opens month 12.
  QTest::newRow("1900 last month") << QDate(1901, 1, 20) << 1900 << 12 << 1;
  QTest::newRow("1900 last day") << QDate(1901, 2, 18) << 1900 << 12 << 30;
  // Leap months carry the number of the month they repeat.
  QTest::newRow("2004 second month") << QDate(2004, 2, 20) << 2004 << 2 << 1;
  QTest::newRow("2004 second month end") << QDate(2004, 3, 20) << 2004 << 2 << 30;
  // The same year, month and day as the row for 20 February: the three fields alone do not tell a
  // leap month from the month it repeats. The first second month runs 30 days to 20 March, the
  // leap one 29 days to 18 April.
  QTest::newRow("2004 leap second") << QDate(2004, 3, 21) << 2004 << 2 << 1;
  QTest::newRow("2004 leap second end") << QDate(2004, 4, 18) << 2004 << 2 << 29;
  QTest::newRow("2004 third month") << QDate(2004, 4, 19) << 2004 << 3 << 1;
  QTest::newRow("2006 leap seventh") << QDate(2006, 8, 24) << 2006 << 7 << 1;
  QTest::newRow("2006 after leap") << QDate(2006, 9, 22) << 2006 << 8 << 1;
  QTest::newRow("2033 leap eleventh") << QDate(2033, 12, 22) << 2033 << 11 << 1;
  // The table ends with the solar year, while lunar 2050 is still in its month 11.
  QTest::newRow("last day") << QDate(2050, 12, 31) << 2050 << 11 << 18;
}

void TestMonthCalendar::lunarDates()
{
  QFETCH(QDate, date);
  QFETCH(int, year);
  QFETCH(int, month);
  QFETCH(int, day);
  TLunarDate lunar;
  // QVERIFY leaves the function on failure, so the fields below are compared only after a
  // successful conversion.
  QVERIFY(DateToLunar(date, lunar));
  QCOMPARE(lunar.Year, year);
  QCOMPARE(lunar.Month, month);
  QCOMPARE(lunar.Day, day);
}

// Every day of the table follows the one before: the next lunar day, or day 1 of the
// next month (the leap month repeating its month once) after a full month.
void TestMonthCalendar::lunarDaysFollowOneAnother()
{
  // The walk starts on day 1 of lunar 1901, a new year, so the first month length can be asked for
  // directly. From there previous, inLeap and monthLength carry what the next day is checked
  // against.
  TLunarDate previous;
  QVERIFY(DateToLunar(QDate(1901, 2, 19), previous));
  bool inLeap = false;
  int monthLength = LunarMonthDays(1901, 1);
  for (QDate d(1901, 2, 20); d <= QDate(2050, 12, 31); d = d.addDays(1)) {
    TLunarDate lunar;
    QVERIFY(DateToLunar(d, lunar));
    // Inside a month only the day may move, by exactly one. Any jump in year or month without a
    // day 1 fails here.
    if (lunar.Day != 1) {
      QVERIFY2(lunar.Year == previous.Year && lunar.Month == previous.Month &&
                 lunar.Day == previous.Day + 1,
               qPrintable(d.toString(Qt::ISODate)));
    } else {
      // Day 1 may come only after the full length of the month before. Month 1 of 1901 has 29
      // days, so 20 March must be the first day 1 after the start.
      QVERIFY2(previous.Day == monthLength, qPrintable(d.toString(Qt::ISODate)));
      int leapDays = 0;
      LunarMonthDays(previous.Year, previous.Month, &leapDays);
      // The inLeap flag is needed because a leap month has the same number as its regular month.
      // In 2004, 21 March enters the leap second month; on 19 April the previous month is again 2,
      // and without the flag a third month 2 would be expected.
      if (!inLeap && LeapMonthOf(previous.Year) == previous.Month) {
        QCOMPARE(lunar.Month, previous.Month);
        inLeap = true;
        monthLength = leapDays;
      } else {
        inLeap = false;
        // Reached after a month without a leap or after the leap month itself, so the number moves
        // on: 12 goes to month 1 of the next year, others go up by one.
        const bool newYear = previous.Month == 12;
        QCOMPARE(lunar.Year, previous.Year + (newYear ? 1 : 0));
        QCOMPARE(lunar.Month, newYear ? 1 : previous.Month + 1);
        // The return value is the length of the regular month; a leap month's length comes through
        // the third argument.
        monthLength = LunarMonthDays(lunar.Year, lunar.Month);
      }
    }
    previous = lunar;
  }
}

void TestMonthCalendar::outsideTheTableYears()
{
  // The sevens are markers: a failed conversion must leave the caller's value as it was.
  TLunarDate lunar{7, 7, 7};
  QVERIFY(!DateToLunar(QDate(1900, 12, 31), lunar));
  QVERIFY(!DateToLunar(QDate(2051, 1, 1), lunar));
  QVERIFY(!DateToLunar(QDate(), lunar));
  // Zero is also what SolarToLunar returns for an ordinary day without a solar term, so the result
  // alone does not show that a date was refused.
  QCOMPARE(SolarToLunar(2051, 1, 5, lunar), 0);
  QCOMPARE(SolarToLunar(2024, 2, 30, lunar), 0);
  QCOMPARE(lunar.Year, 7);  // untouched
  QCOMPARE(LeapMonthOf(1900), 0);
  QCOMPARE(LunarYearDays(2051), 0);
  // A month length outside the table comes back as 30, unlike the year length, which is 0.
  QCOMPARE(LunarMonthDays(1900, 1), 30);
  QCOMPARE(LunarYearName(1900), QString());
  QCOMPARE(SolarTermIndex(1900, 12, 22), 0);
}

void TestMonthCalendar::lunarYears_data()
{
  QTest::addColumn<int>("year");
  QTest::addColumn<int>("leap");
  QTest::addColumn<QString>("months");  // days of months 1-12, "a/b" for a month and its leap
  QTest::addColumn<int>("days");
  QTest::newRow("1901") << 1901 << 0 << "29 30 29 29 30 29 30 29 30 30 30 29" << 354;
  // The leap month counts in the year's days: seven months of 30 and six of 29 make 384.
  QTest::newRow("2004") << 2004 << 2 << "29 30/29 30 30 29 30 29 30 29 30 29 30" << 384;
  QTest::newRow("2006") << 2006 << 7 << "30 29 30 29 30 29 30/29 30 30 29 30 30" << 385;
  QTest::newRow("2033") << 2033 << 11 << "29 30 29 29 30 29 30 29 30 30 30/29 30" << 384;
  QTest::newRow("2050") << 2050 << 3 << "29 30 29/30 29 30 29 30 30 29 30 30 29" << 384;
}

void TestMonthCalendar::lunarYears()
{
  QFETCH(int, year);
  QFETCH(int, leap);
  QFETCH(QString, months);
  QFETCH(int, days);
  QCOMPARE(LeapMonthOf(year), leap);
  QStringList got;
  for (int month = 1; month <= 12; ++month) {
    // Starting at -1 proves that the call writes 0 for a month without a leap. If it left the
    // variable alone, the text would gain "/-1" and the comparison would fail.
    int leapDays = -1;
    QString text = QString::number(LunarMonthDays(year, month, &leapDays));
    if (leapDays)
      text += QLatin1Char('/') + QString::number(leapDays);
    got << text;
  }
  QCOMPARE(got.join(QLatin1Char(' ')), months);
  QCOMPARE(LunarYearDays(year), days);
}

void TestMonthCalendar::names_data()
{
  // The functions under test run here, while the rows are built; names() only compares the stored
  // results.
  QTest::addColumn<QString>("got");
  QTest::addColumn<QString>("expected");
  QTest::newRow("year 2004") << LunarYearName(2004) << "甲申年(猴)";
  QTest::newRow("year 2023") << LunarYearName(2023) << "癸卯年(兔)";
  QTest::newRow("year 1901") << LunarYearName(1901) << "辛丑年(牛)";
  QTest::newRow("month 1 traditional") << LunarMonthName(1, true) << "正月";
  // The second argument changes the names of months such as 1 and 11; both forms are covered for
  // these two.
  QTest::newRow("month 1") << LunarMonthName(1, false) << "一月";
  QTest::newRow("month 10") << LunarMonthName(10, false) << "十月";
  QTest::newRow("month 11 traditional") << LunarMonthName(11, true) << "冬月";
  QTest::newRow("month 11") << LunarMonthName(11, false) << "十一月";
  QTest::newRow("month 12 traditional") << LunarMonthName(12, true) << "腊月";
  // A month or day number out of range gives an empty name.
  QTest::newRow("month 13") << LunarMonthName(13, true) << "";
  QTest::newRow("day 1") << LunarDayName(1) << "初一";
  QTest::newRow("day 10") << LunarDayName(10) << "初十";
  QTest::newRow("day 11") << LunarDayName(11) << "十一";
  QTest::newRow("day 20") << LunarDayName(20) << "二十";
  // Days 21 to 29 take the short form for twenty, while 20 and 30 have their own forms, so the
  // rows sit on both sides of each change.
  QTest::newRow("day 21") << LunarDayName(21) << "廿一";
  QTest::newRow("day 29") << LunarDayName(29) << "廿九";
  QTest::newRow("day 30") << LunarDayName(30) << "三十";
  QTest::newRow("day 31") << LunarDayName(31) << "";
  QTest::newRow("Sunday") << WeekdayName(QDate(2024, 5, 12)) << "星期日";
  QTest::newRow("Saturday") << WeekdayName(QDate(2024, 5, 18)) << "星期六";
}

void TestMonthCalendar::names()
{
  QFETCH(QString, got);
  QFETCH(QString, expected);
  QCOMPARE(got, expected);
}

void TestMonthCalendar::solarTerms_data()
{
  QTest::addColumn<QDate>("date");
  // Terms are numbered within the solar year, two a month: 4 April 2025 is the first of month 4,
  // so 2 * 4 - 1 = 7, and 21 December is the second of month 12, so 24. Zero means no term that
  // day.
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("name");
  QTest::newRow("1901 xiaohan") << QDate(1901, 1, 6) << 1 << "小寒";
  QTest::newRow("1901 dahan") << QDate(1901, 1, 21) << 2 << "大寒";
  QTest::newRow("1901 none") << QDate(1901, 1, 7) << 0 << "";
  QTest::newRow("2004 chunfen") << QDate(2004, 3, 20) << 6 << "春分";
  QTest::newRow("2023 guyu") << QDate(2023, 4, 20) << 8 << "谷雨";
  QTest::newRow("2024 lichun") << QDate(2024, 2, 4) << 3 << "立春";
  QTest::newRow("2024 dongzhi") << QDate(2024, 12, 21) << 24 << "冬至";
  QTest::newRow("2025 qingming") << QDate(2025, 4, 4) << 7 << "清明";
  QTest::newRow("2033 dongzhi") << QDate(2033, 12, 21) << 24 << "冬至";
}

void TestMonthCalendar::solarTerms()
{
  QFETCH(QDate, date);
  QFETCH(int, index);
  QFETCH(QString, name);
  QCOMPARE(SolarTermIndex(date.year(), date.month(), date.day()), index);
  QCOMPARE(SolarTermName(date.year(), date.month(), date.day()), name);
  TLunarDate lunar;
  // SolarToLunar returns the term index and fills the lunar date through its last argument, so it
  // must agree with SolarTermIndex.
  QCOMPARE(SolarToLunar(date.year(), date.month(), date.day(), lunar), index);
}

// ---- month grid ----

void TestMonthCalendar::layout_data()
{
  QTest::addColumn<QDate>("date");
  // 0 puts Sunday in the first column, 1 Monday.
  QTest::addColumn<int>("startOfWeek");
  // The row count includes the weekday header. February 2009 needs four weeks but the grid still
  // shows five, hence 6 rows and a last cell of 7 March.
  QTest::addColumn<int>("rows");
  QTest::addColumn<QDate>("firstCell");
  // Cell text marks days outside the month: "-" before a day of the previous month, "+" before one
  // of the next.
  QTest::addColumn<QString>("firstText");
  QTest::addColumn<QString>("lastText");
  // February 2009 starts on a Sunday and fills exactly four weeks.
  QTest::newRow("Feb 2009") << QDate(2009, 2, 10) << 0 << 6 << QDate(2009, 2, 1) << "1" << "+7";
  QTest::newRow("Feb 2009 Monday first")
    << QDate(2009, 2, 10) << 1 << 6 << QDate(2009, 1, 26) << "-26" << "+1";
  // January 2011 starts on a Saturday and has 31 days: six week rows.
  QTest::newRow("Jan 2011") << QDate(2011, 1, 31) << 0 << 7 << QDate(2010, 12, 26) << "-26" << "+5";
  QTest::newRow("Mar 2024") << QDate(2024, 3, 1) << 0 << 7 << QDate(2024, 2, 25) << "-25" << "+6";
  // The month starts on a Sunday, the last column here, so six days of August come first; 6 + 30 =
  // 36 cells do not fit in five weeks.
  QTest::newRow("Sep 2024 Monday first") << QDate(2024, 9, 30) << 1 << 7 << QDate(2024, 8, 26) << "-26" << "+6";
}

void TestMonthCalendar::layout()
{
  QFETCH(QDate, date);
  QFETCH(int, startOfWeek);
  QFETCH(int, rows);
  QFETCH(QDate, firstCell);
  QFETCH(QString, firstText);
  QFETCH(QString, lastText);
  TsdCalendar calendar;
  calendar.SetStartOfWeek(startOfWeek);
  calendar.SetCalendarDate(date);
  QCOMPARE(calendar.RowCount(), rows);
  // Cell indexes cover the day cells only, without the header row: 6 rows give 35.
  QCOMPARE(calendar.Count(), (rows - 1) * 7);
  // Cells are addressed as column, then row. Row 0 is the header and has no date, so the first
  // week is row 1.
  QCOMPARE(calendar.CellDate(0, 1), firstCell);
  QCOMPARE(calendar.CellText(0, 1), firstText);
  QCOMPARE(calendar.CellText(6, rows - 1), lastText);
  QCOMPARE(calendar.IndexDate(calendar.SelectedIndex()), date);
  QVERIFY(!calendar.CellDate(0, 0).isValid());
  QVERIFY(!calendar.IsValidIndex(calendar.Count()));
}

// A new year or month whose month is shorter than the shown day takes the month's
// last day; a day the month lacks is ignored.
void TestMonthCalendar::shortMonths_data()
{
  QTest::addColumn<QDate>("start");
  // Chooses the setter that shortMonths() calls; "step" goes to ChangeMonth with a signed number
  // of months.
  QTest::addColumn<QString>("part");
  QTest::addColumn<int>("value");
  QTest::addColumn<QDate>("expected");
  QTest::addColumn<int>("monthChanges");
  QTest::newRow("Jan 31 to Feb leap") << QDate(2024, 1, 31) << "month" << 2 << QDate(2024, 2, 29) << 1;
  QTest::newRow("Jan 31 to Feb") << QDate(2023, 1, 31) << "month" << 2 << QDate(2023, 2, 28) << 1;
  QTest::newRow("Mar 31 to Apr") << QDate(2024, 3, 31) << "month" << 4 << QDate(2024, 4, 30) << 1;
  QTest::newRow("Jan 15 to Feb") << QDate(2024, 1, 15) << "month" << 2 << QDate(2024, 2, 15) << 1;
  QTest::newRow("Feb 29 to common year") << QDate(2024, 2, 29) << "year" << 2023 << QDate(2023, 2, 28) << 1;
  QTest::newRow("Feb 29 to leap year") << QDate(2024, 2, 29) << "year" << 2028 << QDate(2028, 2, 29) << 1;
  QTest::newRow("month 13 ignored") << QDate(2024, 1, 31) << "month" << 13 << QDate(2024, 1, 31) << 0;
  QTest::newRow("month 0 ignored") << QDate(2024, 1, 31) << "month" << 0 << QDate(2024, 1, 31) << 0;
  QTest::newRow("day 30 in Feb ignored") << QDate(2024, 2, 10) << "day" << 30 << QDate(2024, 2, 10) << 0;
  // Valid in a leap year, and the month stays the same, so no month signal is expected.
  QTest::newRow("day 29 in Feb") << QDate(2024, 2, 10) << "day" << 29 << QDate(2024, 2, 29) << 0;
  QTest::newRow("next from Jan 31") << QDate(2023, 1, 31) << "step" << 1 << QDate(2023, 2, 28) << 1;
  QTest::newRow("back from Mar 31") << QDate(2024, 3, 31) << "step" << -1 << QDate(2024, 2, 29) << 1;
  // Stepping past December also moves the year, and day 31 is kept because January has it.
  QTest::newRow("next from Dec 31") << QDate(2024, 12, 31) << "step" << 1 << QDate(2025, 1, 31) << 1;
}

void TestMonthCalendar::shortMonths()
{
  QFETCH(QDate, start);
  QFETCH(QString, part);
  QFETCH(int, value);
  QFETCH(QDate, expected);
  QFETCH(int, monthChanges);
  TsdCalendar calendar;
  calendar.SetCalendarDate(start);
  // The spy is attached after the start date is set, so only the change under test is counted.
  QSignalSpy monthChanged(&calendar, &TsdCalendar::OnMonthChange);
  if (part == QLatin1String("month"))
    calendar.SetMonth(value);
  else if (part == QLatin1String("year"))
    calendar.SetYear(value);
  else if (part == QLatin1String("day"))
    calendar.SetDay(value);
  else
    calendar.ChangeMonth(value);
  QCOMPARE(calendar.CalendarDate(), expected);
  // The separate parts must match the picked date here, though they can differ after a click on a
  // greyed day, as clicks() shows.
  QCOMPARE(QDate(calendar.Year(), calendar.Month(), calendar.Day()), expected);
  QCOMPARE(monthChanged.count(), monthChanges);
  QCOMPARE(calendar.IndexDate(calendar.SelectedIndex()), expected);
}

void TestMonthCalendar::schedulesFollowTheShownMonth()
{
  TsdCalendar calendar;
  calendar.resize(700, 500);
  calendar.SetCalendarDate(QDate(2024, 5, 20));
  QList<std::pair<QDate, QDate>> asked;
  // Setting the source asks for the page at once, with the first and last visible days, both
  // included. This source returns the same two days for any range, so the calendar has to place or
  // drop them by date.
  calendar.SetScheduleSource([&](const QDate &first, const QDate &last) {
    asked.append({first, last});
    QHash<QDate, QList<TScheduleLine>> lines;
    lines[QDate(2024, 5, 20)] = {{QStringLiteral("还房贷"), Qt::blue, false},
                                 {QStringLiteral("交电费"), Qt::red, true}};
    lines[QDate(2024, 6, 1)] = {{QStringLiteral("发工资"), Qt::darkGreen, false}};
    return lines;
  });
  // May 2024 starts on a Wednesday: five weeks from 28 April to 1 June.
  QCOMPARE(asked.size(), 1);
  QCOMPARE(asked[0].first, QDate(2024, 4, 28));
  QCOMPARE(asked[0].second, QDate(2024, 6, 1));
  // Cell index of 20 May: 22 days after 28 April, so column 22 % 7 = 1 and row 22 / 7 + 1 = 4.
  const int may20 = int(QDate(2024, 4, 28).daysTo(QDate(2024, 5, 20)));
  const QList<TScheduleLine> lines = calendar.GetCellLines(may20 % 7, may20 / 7 + 1);
  QCOMPARE(lines.size(), 2);
  QCOMPARE(lines[0].Text, QStringLiteral("还房贷"));
  QVERIFY(lines[1].StruckOut);
  // The greyed 1 June of the May page shows its line too.
  QCOMPARE(calendar.GetCellLines(6, 5).value(0).Text, QStringLiteral("发工资"));
  // The lines are drawn in their colours inside their own cell only.
  const QImage picture = calendar.grab().toImage();
  // Counts strongly blue pixels, with limits rather than an exact colour because text edges may be
  // smoothed. The red line of the same cell does not count.
  auto bluePixels = [&picture](const QRect &cell) {
    int n = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        n += c.blue() > 150 && c.red() < 90 && c.green() < 90 ? 1 : 0;
      }
    return n;
  };
  // Only a lower bound, since the number of pixels depends on the font. The cell to the right must
  // have none, which would catch text running over the edge.
  QVERIFY(bluePixels(calendar.CellRect(may20 % 7, may20 / 7 + 1)) > 10);
  QCOMPARE(bluePixels(calendar.CellRect((may20 + 1) % 7, may20 / 7 + 1)), 0);

  // Another day of the month keeps the lines; another month asks again and drops the
  // old month's lines.
  calendar.SetDay(21);
  QCOMPARE(asked.size(), 1);
  QCOMPARE(calendar.GetCellLines(may20 % 7, may20 / 7 + 1).size(), 2);
  QSignalSpy monthChanged(&calendar, &TsdCalendar::OnMonthChange);
  calendar.NextMonth();
  QCOMPARE(monthChanged.count(), 1);
  QCOMPARE(asked.size(), 2);
  // June 2024 starts on a Saturday, so its page needs six weeks, from 26 May to 6 July.
  QCOMPARE(asked[1].first, QDate(2024, 5, 26));
  QCOMPARE(asked[1].second, QDate(2024, 7, 6));
  // The day set above, 21, is carried into June.
  QCOMPARE(calendar.CalendarDate(), QDate(2024, 6, 21));
  int withLines = 0;
  for (int i = 0; i < calendar.Count(); ++i)
    withLines += calendar.GetCellLines(i % 7, i / 7 + 1).isEmpty() ? 0 : 1;
  QCOMPARE(withLines, 1);  // 1 June; 20 May is no longer on the page
}

void TestMonthCalendar::noteLineStaysFirst()
{
  TsdCalendar calendar;
  calendar.SetCalendarDate(QDate(2024, 5, 20));
  // Column 10 % 7 = 3, row 10 / 7 + 1 = 2.
  const int index = 10;
  calendar.AddCellLine(index, QStringLiteral("今天去银行"), Qt::black);
  calendar.SetCellNoteID(index, 42);
  // Set after the note on purpose: the schedule lines must not replace it. The note is then read
  // through GetCellNote and left out of GetCellLines, which is why one line is expected and not
  // two.
  calendar.SetCellLines(index, {{QStringLiteral("计划一"), Qt::blue, false}});
  QCOMPARE(calendar.GetCellNote(index % 7, index / 7 + 1), QStringLiteral("今天去银行"));
  const QList<TScheduleLine> lines = calendar.GetCellLines(index % 7, index / 7 + 1);
  QCOMPARE(lines.size(), 1);
  QCOMPARE(lines[0].Text, QStringLiteral("计划一"));
  // Cells outside the grid are refused.
  calendar.AddCellLine(calendar.Count(), QStringLiteral("x"), Qt::black);
  calendar.SetCellNoteID(-1, 5);
  calendar.ClearSchedules();
  QCOMPARE(calendar.GetCellNote(index % 7, index / 7 + 1), QString());
  // ClearSchedules takes the note away as well, and a note ID of -1 stands for no note.
  QCOMPARE(calendar.GetScheduleItem(index % 7, index / 7 + 1).NoteID, -1);
}

void TestMonthCalendar::clicks()
{
  TsdCalendar calendar;
  calendar.resize(700, 560);
  // A glyph of known size, so that the click position further down can be worked out.
  QPixmap glyph(16, 16);
  glyph.fill(Qt::darkYellow);
  calendar.SetNoteGlyph(glyph);
  calendar.SetCalendarDate(QDate(2024, 5, 20));
  calendar.show();
  // The clicks and keys below need a window that is really on screen.
  QVERIFY(QTest::qWaitForWindowExposed(&calendar));
  QSignalSpy changed(&calendar, &TsdCalendar::OnChange);
  QSignalSpy monthChanged(&calendar, &TsdCalendar::OnMonthChange);
  QSignalSpy notes(&calendar, &TsdCalendar::OnShowNote);

  // A greyed day of the next month is picked, the page stays on May.
  const QRect june1 = calendar.CellRect(6, 5);
  QTest::mouseClick(&calendar, Qt::LeftButton, {}, june1.center());
  QCOMPARE(calendar.CalendarDate(), QDate(2024, 6, 1));
  QCOMPARE(calendar.Month(), 5);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(monthChanged.count(), 0);

  // A click on the note glyph of a day shows the note; elsewhere in the cell it does not.
  const int may10 = 12;  // 28 April + 12 days
  calendar.AddCellLine(may10, QStringLiteral("日记"), Qt::black);
  calendar.SetCellNoteID(may10, 7);
  const QRect cell = calendar.CellRect(may10 % 7, may10 / 7 + 1);
  QTest::mouseClick(&calendar, Qt::LeftButton, {}, cell.center());
  QCOMPARE(calendar.CalendarDate(), QDate(2024, 5, 10));
  QCOMPARE(notes.count(), 0);
  // Centre of the glyph: 5 pixels in from the left and 4 up from the bottom, plus half of its 16
  // pixels each way. QRect::bottom() is the last row inside the cell, so + 1 gives the edge.
  const QPoint onGlyph(cell.left() + 5 + 8, cell.bottom() + 1 - 4 - 8);
  QTest::mouseClick(&calendar, Qt::LeftButton, {}, onGlyph);
  // The day was already picked by the click before, so the note must show without a change of
  // date.
  QCOMPARE(notes.count(), 1);
  QCOMPARE(notes[0][0].toInt(), 7);

  // The header picks nothing; read-only picks nothing.
  QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.CellRect(3, 0).center());
  QCOMPARE(calendar.CalendarDate(), QDate(2024, 5, 10));
  calendar.SetReadOnly(true);
  // This cell is 8 May, which a click would pick if the calendar were not read-only.
  QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.CellRect(3, 2).center());
  QCOMPARE(calendar.CalendarDate(), QDate(2024, 5, 10));
  calendar.SetReadOnly(false);

  // Keys move the picked day and page the months.
  QTest::keyClick(&calendar, Qt::Key_Right);
  QCOMPARE(calendar.CalendarDate(), QDate(2024, 5, 11));
  QTest::keyClick(&calendar, Qt::Key_PageDown);
  QCOMPARE(calendar.CalendarDate(), QDate(2024, 6, 11));
  // The count covers the whole test, so it also proves that none of the earlier clicks changed the
  // page.
  QCOMPARE(monthChanged.count(), 1);
}

int main(int argc, char **argv)
{
  // The widgets and pixmaps need a full QApplication, not just a core application.
  return KvTest::RunTests<QApplication, TestMonthCalendar>(argc, argv);
}

#include "tst_monthcalendar.moc"

#pragma once
// The Chinese lunar calendar of the years 1901 to 2050: Gregorian dates to lunar dates,
// the 24 solar terms, and the Chinese names of lunar years, months and days. Outside
// those years the functions answer 0 or an empty text, and the conversions refuse.

#include <QDate>
#include <QString>

namespace CnCalendar {

constexpr int FirstYear = 1901;
constexpr int LastYear = 2050;

struct TLunarDate {
  int Year = 0;
  int Month = 0;  // a day of a leap month carries the number of the month it repeats
  int Day = 0;
};

// The month that the lunar year repeats (1-12), 0 when none or outside the years.
int LeapMonthOf(int year);
// Days of lunar month; leapDays (when given) gets the days of its leap month, or 0 when
// the month is not repeated. 30 and 0 outside the years.
int LunarMonthDays(int year, int month, int *leapDays = nullptr);
// Days of the lunar year, leap month included; 0 outside the years.
int LunarYearDays(int year);

// "甲申年(猴)"; empty outside the years.
QString LunarYearName(int year);
// "正月" ... "腊月" (traditional) or "一月" ... "十二月"; empty for a month outside 1-12.
QString LunarMonthName(int month, bool traditional);
// "初一" ... "三十"; empty for a day outside 1-30.
QString LunarDayName(int day);

// The lunar date of date; false (lunar left unchanged) for a day outside 1901-2050.
bool DateToLunar(const QDate &date, TLunarDate &lunar);
// The lunar date of year-month-day and the number of the solar term that falls on it
// (1-24, 0 for none). Outside 1901-2050 (or for no valid date) the answer is 0 and
// lunar is left unchanged.
int SolarToLunar(int year, int month, int day, TLunarDate &lunar);

// The solar term of the day, 1 ("小寒") to 24 ("冬至"), 0 for none or outside the years.
int SolarTermIndex(int year, int month, int day);
// The name of the day's solar term; empty when none.
QString SolarTermName(int year, int month, int day);
// The name of term 1-24; empty for any other number.
QString SolarTermNameOf(int index);

// "星期日" ... "星期六"; empty for an invalid date.
QString WeekdayName(const QDate &date);
// Whole days from from to to (negative when to comes first).
qint64 DaysBetween(const QDate &from, const QDate &to);

} // namespace CnCalendar

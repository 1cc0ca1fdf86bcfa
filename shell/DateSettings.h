#pragma once
// The program's own date settings. The program writes and reads dates as
// "yyyy-MM-dd" whatever the user's system locale says, and never changes the
// user's system settings: these values are the program's alone.
//
// A two-digit year is read as the year of the 100-year span that begins
// TwoDigitYearWindow years before the current year (with the window 70 and the
// year 2026: 56 is 1956, 55 is 2055).

#include <QChar>
#include <QDate>
#include <QString>

struct TDateSettings {
  QString ShortDateFormat;
  QChar DateSeparator;
  int TwoDigitYearWindow = 0;

  // What start-up applies: "yyyy-MM-dd", '-', 70.
  static TDateSettings ProgramDefaults();
};

namespace ProgramDate {
// The settings in force; before start-up applies them, the program's defaults.
const TDateSettings &Current();
void Apply(const TDateSettings &settings);

// The full year of a year of one or two digits in the span of window years before
// currentYear; other years are answered as they are.
int ExpandYear(int year, int currentYear, int window);

// The date as the short date format writes it; empty for an invalid date.
QString Format(const QDate &date);
// Reads "year-month-day" with the current separator (or "month-day" of the current
// year): one or two year digits go through the year window, three or four are taken as
// they stand; blanks around the parts are ignored. Invalid when the text is no date.
QDate Parse(const QString &text, const QDate &today);
}

/*
 * Reads and writes dates by one settings value shared across the program. Parse splits the text at
 * the separator, checks each part through NumberPart and widens short years with ExpandYear;
 * Format writes by the same settings. Apply replaces them for every later call.
 */
#include "DateSettings.h"

#include <QStringList>

namespace {
TDateSettings g_current = TDateSettings::ProgramDefaults();

// A part of a date: digits only, at most maxDigits of them; -1 otherwise.
int NumberPart(const QString &text, int maxDigits, int *digits = nullptr)
{
  const QString part = text.trimmed();
  if (part.isEmpty() || part.size() > maxDigits)
    return -1;
  for (const QChar c : part)
    if (c < u'0' || c > u'9')
      return -1;
  if (digits)
    *digits = int(part.size());
  return part.toInt();
}
} // namespace

TDateSettings TDateSettings::ProgramDefaults()
{
  return {QStringLiteral("yyyy-MM-dd"), u'-', 70};
}

namespace ProgramDate {

const TDateSettings &Current() { return g_current; }

void Apply(const TDateSettings &settings) { g_current = settings; }

int ExpandYear(int year, int currentYear, int window)
{
  if (year < 0 || year > 99)
    return year;
  const int first = currentYear - window;
  // For 2026 and window 70, first is 1956: year 55 gives 1955, before the span, so 100 is added
  // and 2055 results.
  int full = first - first % 100 + year;
  if (full < first)
    full += 100;
  return full;
}

QString Format(const QDate &date)
{
  return date.isValid() ? date.toString(g_current.ShortDateFormat) : QString();
}

QDate Parse(const QString &text, const QDate &today)
{
  const QStringList parts = text.split(g_current.DateSeparator);
  int year = today.year(), month = -1, day = -1;
  if (parts.size() == 3) {
    int digits = 0;
    year = NumberPart(parts[0], 4, &digits);
    if (year < 0)
      return {};
    // The digit count decides, not the value: "0026" stays year 26 while "26" is expanded.
    if (digits <= 2)
      year = ExpandYear(year, today.year(), g_current.TwoDigitYearWindow);
    month = NumberPart(parts[1], 2);
    day = NumberPart(parts[2], 2);
  } else if (parts.size() == 2) {
    month = NumberPart(parts[0], 2);
    day = NumberPart(parts[1], 2);
  } else {
    return {};
  }
  if (month < 1 || day < 1 || year < 1)
    return {};
  // QDate itself makes a day the month does not have, such as February 30, an invalid date.
  return QDate(year, month, day);
}

} // namespace ProgramDate

/*
 * Turns the date choice stored in an ini section into a begin and an end day, and writes it back
 * when a custom end is picked. Load maps the stored word to a preset counted from the caller's
 * today, or reads two stored days for a custom range. Setting either custom end makes the range
 * custom and saves both ends, so the next Load finds them. Applying a preset writes nothing; the
 * caller stores that word itself.
 */
#include "DateFilter.h"

#include "KVIniFile.h"

namespace {
const QString KeySect = QStringLiteral("DateSect");
const QString KeyBegin = QStringLiteral("BeginDate");
const QString KeyEnd = QStringLiteral("EndDate");

// def stands in for a missing key and bad for text that is no yyyy-MM-dd date, so the two cases
// can give different days.
QDate ReadDate(const TKVIniFile &ini, const QString &section, const QString &key, const QString &def, QDate bad)
{
  const QDate date = QDate::fromString(ini.ReadString(section, key, def).trimmed(), QStringLiteral("yyyy-MM-dd"));
  return date.isValid() ? date : bad;
}
}  // namespace

TDateFilter::Sect TDateFilter::SectOf(const QString &text)
{
  const QString t = text.trimmed().toUpper();
  if (t == QLatin1String("MONTH"))
    return Month;
  if (t == QLatin1String("WEEK"))
    return Week;
  if (t == QLatin1String("CUSTOM"))
    return Custom;
  return All;
}

QString TDateFilter::SectText(Sect sect)
{
  switch (sect) {
  case Month: return QStringLiteral("MONTH");
  case Week: return QStringLiteral("WEEK");
  case Custom: return QStringLiteral("CUSTOM");
  case All: break;
  }
  return QStringLiteral("ALL");
}

void TDateFilter::ApplyPreset(Sect sect, const QDate &today)
{
  // A custom range has no preset days, so asking for one gives the full range.
  Kind = sect == Custom ? All : sect;
  switch (Kind) {
  case Month:
    Begin = QDate(today.year(), today.month(), 1);
    End = today;
    break;
  case Week:
    // Qt counts Monday as 1 and Sunday as 7. The remainder makes Sunday 0, so a Wednesday goes
    // back three days and a Sunday stays.
    Begin = today.addDays(-(today.dayOfWeek() % 7));  // the latest Sunday
    End = today;
    break;
  default:
    Begin = AllBegin();
    End = AllEnd();
    break;
  }
  // The menu takes these bounds as "no custom date chosen".
  CustomBegin = Floor();
  CustomEnd = Ceiling();
}

void TDateFilter::Load(const TKVIniFile &ini, const QString &section, const QDate &today)
{
  const Sect sect = SectOf(ini.ReadString(section, KeySect, QStringLiteral("ALL")));
  if (sect != Custom) {
    ApplyPreset(sect, today);
    return;
  }
  Kind = Custom;
  Begin = CustomBegin = ReadDate(ini, section, KeyBegin, QStringLiteral("1900-01-01"), QDate(1899, 12, 30));
  End = CustomEnd = ReadDate(ini, section, KeyEnd, QStringLiteral("2050-01-01"), QDate(2050, 1, 1));
}

void TDateFilter::WriteCustom(TKVIniFile &ini, const QString &section)
{
  Kind = Custom;
  ini.WriteString(section, KeySect, SectText(Custom));
  ini.WriteString(section, KeyBegin, Begin.toString(QStringLiteral("yyyy-MM-dd")));
  ini.WriteString(section, KeyEnd, End.toString(QStringLiteral("yyyy-MM-dd")));
}

void TDateFilter::SetCustomBegin(const QDate &date, TKVIniFile &ini, const QString &section)
{
  CustomBegin = date;
  Begin = date;
  // After a preset CustomEnd is the ceiling, so choosing only a begin leaves the range open to
  // 2500-01-01.
  End = CustomEnd < Floor() ? Ceiling() : CustomEnd;
  WriteCustom(ini, section);
}

void TDateFilter::SetCustomEnd(const QDate &date, TKVIniFile &ini, const QString &section)
{
  CustomEnd = date;
  End = date;
  Begin = CustomBegin > Ceiling() ? Floor() : CustomBegin;
  WriteCustom(ini, section);
}

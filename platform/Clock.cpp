/*
 * Supplies the current time from the system, or from the value given to SetFixed while one is set.
 */
#include "Clock.h"



namespace Clock {

static QDateTime g_fixed;

QDateTime Wall(const QDate &date, const QTime &time)
{
  return QDateTime(date, time, Qt::UTC);
}

QDateTime FromSystemTime(const QDateTime &instant)
{
  if (!instant.isValid())
    return QDateTime();
  const QDateTime local = instant.toLocalTime();
  const QTime t = local.time();
  // Wall relabels the local digits as UTC without converting them: 09:00:30.250 local time becomes
  // 09:00:30 UTC.
  return Wall(local.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDateTime Now()
{
  if (g_fixed.isValid())
    return g_fixed;
  return FromSystemTime(QDateTime::currentDateTime());
}

QDate Today()
{
  return Now().date();
}

void SetFixed(const QDateTime &now)
{
  g_fixed = now.isValid() ? Wall(now.date(), now.time()) : QDateTime();
}

} // namespace Clock

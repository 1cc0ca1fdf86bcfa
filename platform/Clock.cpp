#include "Clock.h"



namespace Clock {

static QDateTime g_fixed;

QDateTime Wall(const QDate &date, const QTime &time)
{
  return QDateTime(date, time, Qt::UTC);
}

QDateTime Now()
{
  if (g_fixed.isValid())
    return g_fixed;
  const QDateTime local = QDateTime::currentDateTime();
  const QTime t = local.time();
  return Wall(local.date(), QTime(t.hour(), t.minute(), t.second()));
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

/*
 * Turns amounts, numbers, Booleans, dates and integers into the exchange file's text and back.
 * Each parser trims its input first. Text that can't be read makes ParseMoney and ParseNumber
 * answer false, ParseBool and ParseInt answer def, and ParseDate answer an invalid value. The
 * functions share no state and can be called in any order.
 */
#include "InOutValue.h"

#include <QLocale>
#include <cmath>

namespace InOutValue {

QString MoneyText(Money value) { return value.ShortText(); }

bool ParseMoney(const QString &text, Money &out)
{
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    out = Money();
    return true;
  }
  if (t.contains(u','))  // the file never carries separators; a comma is a different value
    return false;
  return Money::TryParse(t, out);
}

QString NumberText(double value)
{
  // NaN and infinity have no plain decimal form and are written as 0; negative zero equals 0.0 and
  // so loses its sign here.
  if (!std::isfinite(value) || value == 0.0)
    return QStringLiteral("0");
  // Rounded to 15 significant digits (what a double holds; the rest is binary noise),
  // then the shortest plain text of that value: no exponent, no trailing zeros.
  const double rounded = QString::number(value, 'g', 15).toDouble();
  return QLocale::c().toString(rounded, 'f', QLocale::FloatingPointShortest);
}

bool ParseNumber(const QString &text, double &out)
{
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    out = 0.0;
    return true;
  }
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v))
    return false;
  out = v;
  return true;
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

bool ParseBool(const QString &text, bool def)
{
  const QString t = text.trimmed();
  if (t.compare(u"True", Qt::CaseInsensitive) == 0 || t == u"1" || t == u"-1")
    return true;
  if (t.compare(u"False", Qt::CaseInsensitive) == 0 || t == u"0")
    return false;
  return def;
}

QString DayText(const QDate &value)
{
  return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString DateText(const QDate &value) { return DayText(value); }

QString DateText(const QDateTime &value)
{
  if (!value.isValid() || !value.date().isValid())
    return QString();
  const QTime time = value.time();
  // ParseDate reads a bare day as midnight, so leaving the time out loses nothing.
  if (time == QTime(0, 0))
    return DayText(value.date());
  return DayText(value.date()) + u' ' + time.toString(QStringLiteral("H:mm:ss"));
}

QDateTime ParseDate(const QString &text)
{
  const QString t = text.trimmed();
  if (t.isEmpty())
    return QDateTime();
  const QDate day = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid())
    return QDateTime();
  // This length test must precede at(10), which is out of range for a bare day.
  if (t.size() == 10)
    return QDateTime(day, QTime(0, 0), Qt::UTC);
  if (t.at(10) != u' ')
    return QDateTime();
  // Seconds may be missing: "2024-03-05 9:30" fails this pattern and is read by the next.
  QTime time = QTime::fromString(t.mid(11), QStringLiteral("H:mm:ss"));
  if (!time.isValid())
    time = QTime::fromString(t.mid(11), QStringLiteral("H:mm"));
  return time.isValid() ? QDateTime(day, time, Qt::UTC) : QDateTime();
}

QString IntText(qint64 value) { return QString::number(value); }

int ParseInt(const QString &text, int def)
{
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : def;
}

QString FilterText(const QString &text)
{
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && (text.at(i).unicode() >= 32 || text.at(i) == u'\r' || text.at(i) == u'\n'))
    ++i;
  if (i == n)
    return text;  // the common case: nothing to drop, no copy
  // With "ab", a tab and "cd", i is 2: out starts as "ab" and the loop adds "cd".
  QString out = text.left(i);
  for (; i < n; ++i) {
    const QChar c = text.at(i);
    if (c.unicode() >= 32 || c == u'\r' || c == u'\n')
      out.append(c);
  }
  return out;
}

}

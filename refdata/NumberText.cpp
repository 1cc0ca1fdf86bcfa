/*
 * Converts between number text and doubles for input fields and list cells.
 */
#include "NumberText.h"

#include <cmath>

namespace NumberText {

bool Read(const QString &text, double &value)
{
  QString t = text.trimmed();
  t.remove(u',');
  if (t.isEmpty()) {
    value = 0;
    return true;
  }
  bool negative = false;
  // "(1.50)" reads as -1.5; "()" leaves nothing to parse and is refused, unlike an empty field.
  if (t.size() >= 2 && t.front() == u'(' && t.back() == u')') {
    negative = true;
    t = t.mid(1, t.size() - 2).trimmed();
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !qIsFinite(v))
    return false;
  value = negative ? -v : v;
  return true;
}

double ValueOr(const QString &text, double fallback)
{
  double value = 0;
  return Read(text, value) ? value : fallback;
}

QString CutDecimals(const QString &text, int decimals)
{
  const int point = text.indexOf(u'.');
  if (point < 0 || text.size() - point - 1 <= decimals)
    return text;
  return text.left(point + 1 + decimals);
}

QString Plain(double value)
{
  QString text = QString::number(value, 'g', 15);
  if (!text.contains(u'e'))
    return text;
  // Written without an exponent: as many decimals as 15 significant digits need.
  const int exponent = int(std::floor(std::log10(std::fabs(value))));
  // For 0.00001234 the exponent is -5, so 19 decimals are written and the trailing zeros cut. Zero
  // never gets here, as its text has no exponent.
  text = QString::number(value, 'f', qBound(0, 14 - exponent, 40));
  if (text.contains(u'.')) {
    while (text.endsWith(u'0'))
      text.chop(1);
    if (text.endsWith(u'.'))
      text.chop(1);
  }
  return text;
}

}  // namespace NumberText

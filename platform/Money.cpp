#include "Money.h"

#include <cmath>
#include <limits>

int64_t RoundedDivide(__int128 num, __int128 den, RoundMode mode)
{
  if (den < 0) { num = -num; den = -den; }
  const bool negative = num < 0;
  __int128 a = negative ? -num : num;
  __int128 q = a / den;
  __int128 r = a % den;
  if (r != 0) {
    switch (mode) {
    case RoundMode::Truncate:
      break;
    case RoundMode::UpToCent:
      ++q;
      break;
    case RoundMode::HalfUp:
      if (2 * r >= den) ++q;
      break;
    case RoundMode::HalfEven:
      if (2 * r > den || (2 * r == den && (q & 1))) ++q;
      break;
    }
  }
  return int64_t(negative ? -q : q);
}

Money Money::FromDouble(double value, RoundMode mode)
{
  if (!std::isfinite(value))
    return Money();
  // Work on the decimal text of the value so that 0.1 + 0.2 style binary noise
  // does not tip a tie: 15 significant digits are what a double holds exactly.
  const double scaled = value * double(Scale);
  if (std::fabs(scaled) > 9.0e18)
    return FromRaw(value < 0 ? std::numeric_limits<int64_t>::min() + 1 : std::numeric_limits<int64_t>::max());
  const QString text = QString::number(value, 'f', 10);
  Money m;
  const int dot = text.indexOf(u'.');
  const bool neg = text.startsWith(u'-');
  const QString intPart = text.mid(neg ? 1 : 0, dot - (neg ? 1 : 0));
  const QString frac = text.mid(dot + 1);  // ten digits
  __int128 whole = intPart.toLongLong();
  __int128 fracDigits = frac.toLongLong();
  __int128 num = whole * 10000000000LL + fracDigits;  // value * 1e10
  int64_t raw = RoundedDivide(neg ? -num : num, 1000000, mode == RoundMode::UpToCent ? RoundMode::HalfEven : mode);
  m.m_raw = raw;
  if (mode == RoundMode::UpToCent)
    m = m.Rounded(2, RoundMode::UpToCent);
  return m;
}

bool Money::TryParse(const QString &input, Money &out)
{
  QString text = input.trimmed();
  text.remove(u',');
  if (text.isEmpty())
    return false;
  bool neg = false;
  if (text.front() == u'-' || text.front() == u'+') {
    neg = text.front() == u'-';
    text.remove(0, 1);
  }
  if (text.isEmpty())
    return false;
  __int128 whole = 0;
  __int128 frac = 0;
  int fracDigits = 0;
  bool seenDot = false;
  bool anyDigit = false;
  int extra = 0;     // digits beyond the fourth decimal, as a number
  int extraLen = 0;
  for (QChar c : text) {
    if (c == u'.') {
      if (seenDot) return false;
      seenDot = true;
      continue;
    }
    if (c < u'0' || c > u'9') return false;
    anyDigit = true;
    const int d = c.unicode() - '0';
    if (!seenDot) {
      whole = whole * 10 + d;
      if (whole > (__int128)922337203685477LL) return false;
    } else if (fracDigits < 4) {
      frac = frac * 10 + d;
      ++fracDigits;
    } else if (extraLen < 9) {
      extra = extra * 10 + d;
      ++extraLen;
    }
  }
  if (!anyDigit) return false;
  while (fracDigits < 4) { frac *= 10; ++fracDigits; }
  __int128 num = (whole * Scale + frac);
  int64_t raw;
  if (extraLen > 0) {
    __int128 pow = 1;
    for (int i = 0; i < extraLen; ++i) pow *= 10;
    raw = RoundedDivide(num * pow + extra, pow, RoundMode::HalfEven);
  } else {
    raw = int64_t(num);
  }
  out = FromRaw(neg ? -raw : raw);
  return true;
}

Money Money::Parse(const QString &text, bool *ok)
{
  Money m;
  const bool good = TryParse(text, m);
  if (ok) *ok = good;
  return good ? m : Money();
}

Money Money::Rounded(int decimals, RoundMode mode) const
{
  if (decimals >= 4) return *this;
  if (decimals < 0) decimals = 0;
  int64_t unit = 1;
  for (int i = decimals; i < 4; ++i) unit *= 10;
  return FromRaw(RoundedDivide(m_raw, unit, mode) * unit);
}

QString Money::Format(int decimals, bool thousands) const
{
  if (decimals < 0) decimals = 0;
  if (decimals > 4) decimals = 4;
  const Money r = Rounded(decimals, RoundMode::HalfEven);
  const bool neg = r.m_raw < 0;
  const uint64_t a = neg ? uint64_t(0) - uint64_t(r.m_raw) : uint64_t(r.m_raw);
  QString whole = QString::number(a / Scale);
  if (thousands) {
    for (int i = whole.size() - 3; i > 0; i -= 3)
      whole.insert(i, u',');
  }
  QString out = neg ? QStringLiteral("-") + whole : whole;
  if (decimals > 0) {
    QString frac = QString::number(a % Scale).rightJustified(4, u'0').left(decimals);
    out += u'.' + frac;
  }
  return out;
}

Money Money::Mul(Money o, RoundMode mode) const
{
  return FromRaw(RoundedDivide(__int128(m_raw) * o.m_raw, Scale, mode));
}

Money Money::MulDouble(double factor, RoundMode mode) const
{
  return FromDouble(ToDouble() * factor, mode);
}

Money Money::Div(Money o, RoundMode mode) const
{
  if (o.m_raw == 0) return Money();
  return FromRaw(RoundedDivide(__int128(m_raw) * Scale, o.m_raw, mode));
}

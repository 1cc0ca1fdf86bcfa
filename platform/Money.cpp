#include "Money.h"

#include "Decimal.h"

#include <cmath>
#include <limits>

namespace {
// The rounded quotient, unbounded.
__int128 RoundedQuotient(__int128 num, __int128 den, RoundMode mode)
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
  return negative ? -q : q;
}

bool InRange(__int128 raw) { return raw <= Money::MaxRaw && raw >= -__int128(Money::MaxRaw); }

// Ten-thousandths from a decimal mantissa and exponent (value = digits * 10^exp),
// rounded with mode; UpToCent rounds to whole cents.
int64_t ScaledDecimal(__int128 digits, int exp, RoundMode mode)
{
  const int toRaw = exp + 4;  // value * 10^4 = digits * 10^toRaw
  const int unit = mode == RoundMode::UpToCent ? 2 : 0;  // UpToCent: cents, then back to ten-thousandths
  __int128 q;
  if (toRaw - unit >= 0) {
    if (toRaw - unit > 22) throw EMoneyOverflow();
    q = digits;
    for (int i = 0; i < toRaw - unit; ++i) q *= 10;
  } else {
    const int drop = unit - toRaw;
    if (drop > 30) return 0;
    __int128 den = 1;
    for (int i = 0; i < drop; ++i) den *= 10;
    q = RoundedQuotient(digits, den, mode);
  }
  if (unit) q *= 100;
  if (!InRange(q)) throw EMoneyOverflow();
  return int64_t(q);
}
} // namespace

int64_t RoundedDivide(__int128 num, __int128 den, RoundMode mode)
{
  const __int128 q = RoundedQuotient(num, den, mode);
  if (!InRange(q)) throw EMoneyOverflow();
  return int64_t(q);
}

Money Money::FromDouble(double value, RoundMode mode)
{
  if (!std::isfinite(value) || std::fabs(value) >= 1.0e15)
    throw EMoneyOverflow();
  // The double nearest to a decimal of at most four places and fifteen digits (the most
  // common amount, read from a book) is that decimal again at fifteen significant digits:
  // its ten-thousandths need no text, and no rounding but to the cent changes them.
  if (mode != RoundMode::UpToCent && std::fabs(value) < 1.0e11) {
    const qint64 raw = std::llround(value * 10000.0);
    if (double(raw) / 10000.0 == value)
      return FromRaw(raw);
  }
  // "d.dddddddddddddde±x": fifteen significant digits and the exponent.
  const QString text = QString::number(value, 'e', 14);
  const int e = text.indexOf(u'e');
  QString mantissa = text.left(e);
  const int exp = text.mid(e + 1).toInt();
  const bool neg = mantissa.startsWith(u'-');
  mantissa.remove(u'-').remove(u'.');
  const __int128 digits = mantissa.toLongLong();
  return FromRaw(ScaledDecimal(neg ? -digits : digits, exp - 14, mode));
}

bool Decimal::Parse(const QString &input, Money &out, RoundMode mode)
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
  // The value is digits * 10^exp, exactly; digits beyond those kept only tell whether
  // anything but zeros follows (sticky), enough for every rounding.
  __int128 digits = 0;
  int exp = 0;
  int kept = 0;  // decimals kept in digits
  bool seenDot = false;
  bool anyDigit = false;
  bool sticky = false;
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
      digits = digits * 10 + d;
      if (digits > __int128(Money::MaxRaw / Money::Scale))
        return false;
    } else if (kept < 13) {
      digits = digits * 10 + d;
      ++kept;
    } else if (d != 0) {
      sticky = true;
    }
  }
  if (!anyDigit) return false;
  exp = -kept;
  if (sticky) {
    digits = digits * 10 + 1;
    --exp;
  }
  try {
    out = Money::FromRaw(ScaledDecimal(neg ? -digits : digits, exp, mode));
  } catch (const EMoneyOverflow &) {
    return false;
  }
  return true;
}

bool Money::TryParse(const QString &text, Money &out) { return Decimal::Parse(text, out, RoundMode::HalfEven); }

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
  return FromRaw(RoundedDivide(m_raw, unit, mode)) * unit;
}

QString Money::ShortText() const
{
  QString text = Format(4);
  while (text.endsWith(u'0'))
    text.chop(1);
  if (text.endsWith(u'.'))
    text.chop(1);
  return text;
}

QString Money::Format(int decimals, bool thousands) const
{
  if (decimals < 0) decimals = 0;
  if (decimals > 4) decimals = 4;
  const Money r = Rounded(decimals, RoundMode::HalfEven);
  const bool neg = r.m_raw < 0;
  const uint64_t a = neg ? uint64_t(0) - uint64_t(r.m_raw) : uint64_t(r.m_raw);
  // Written backwards from the last character, in one piece: grids format every cell
  // they show with it.
  char text[40];
  char *const end = text + sizeof text;
  char *p = end;
  if (decimals > 0) {
    uint64_t frac = a % Scale;
    for (int i = 4; i > decimals; --i)
      frac /= 10;
    for (int i = 0; i < decimals; ++i, frac /= 10)
      *--p = char('0' + frac % 10);
    *--p = '.';
  }
  uint64_t whole = a / Scale;
  int digits = 0;
  do {
    if (thousands && digits > 0 && digits % 3 == 0)
      *--p = ',';
    *--p = char('0' + whole % 10);
    whole /= 10;
    ++digits;
  } while (whole != 0);
  if (neg)
    *--p = '-';
  return QString::fromLatin1(p, end - p);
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

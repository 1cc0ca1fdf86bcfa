#pragma once
// Money: an exact amount held as a 64-bit count of ten-thousandths.
// Amounts, quantities and balances are Money; floating point is used only where a
// calculation is by nature approximate (prices, rates) and enters Money through
// FromDouble with an explicit rounding mode.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <compare>

enum class RoundMode {
  HalfEven,   // banker's rounding: ties go to the even digit
  HalfUp,     // ties away from zero
  Truncate,   // towards zero
  UpToCent    // away from zero to the next cent (used for fees and instalments)
};

class Money {
public:
  static constexpr int64_t Scale = 10000;

  constexpr Money() = default;
  static constexpr Money FromRaw(int64_t raw) { Money m; m.m_raw = raw; return m; }
  static constexpr Money FromInt(int64_t units) { return FromRaw(units * Scale); }
  // Rounds a floating-point amount to ten-thousandths.
  static Money FromDouble(double value, RoundMode mode = RoundMode::HalfEven);
  // Parses "1234.5", "-1,234.5678", "+3"; digits beyond the fourth decimal are
  // rounded half-even. Answers false for anything else (empty, letters, overflow).
  static bool TryParse(const QString &text, Money &out);
  static Money Parse(const QString &text, bool *ok = nullptr);

  constexpr int64_t Raw() const { return m_raw; }
  double ToDouble() const { return double(m_raw) / double(Scale); }
  constexpr bool IsZero() const { return m_raw == 0; }

  // Rounds to the given number of decimals (0..4).
  Money Rounded(int decimals, RoundMode mode = RoundMode::HalfEven) const;
  // Fixed decimals, '.' as separator, optional thousands separators; "-0.00" never appears.
  QString Format(int decimals = 2, bool thousands = false) const;
  QString ToString() const { return Format(2); }   // "0.00"
  QString ToString4() const { return Format(4); }  // "0.0000"

  constexpr Money operator-() const { return FromRaw(-m_raw); }
  constexpr Money operator+(Money o) const { return FromRaw(m_raw + o.m_raw); }
  constexpr Money operator-(Money o) const { return FromRaw(m_raw - o.m_raw); }
  Money &operator+=(Money o) { m_raw += o.m_raw; return *this; }
  Money &operator-=(Money o) { m_raw -= o.m_raw; return *this; }
  constexpr Money operator*(int64_t k) const { return FromRaw(m_raw * k); }
  // Product of two fixed-point values (quantity times price), exact then rounded.
  Money Mul(Money o, RoundMode mode = RoundMode::HalfEven) const;
  Money MulDouble(double factor, RoundMode mode = RoundMode::HalfEven) const;
  // Quotient as a fixed-point value; division by zero gives zero.
  Money Div(Money o, RoundMode mode = RoundMode::HalfEven) const;
  Money Abs() const { return FromRaw(m_raw < 0 ? -m_raw : m_raw); }

  constexpr auto operator<=>(const Money &) const = default;

  operator QVariant() const { return QVariant::fromValue(*this); }

private:
  int64_t m_raw = 0;
};

// Divides num by den (den > 0 or < 0, never 0) with the given rounding.
int64_t RoundedDivide(__int128 num, __int128 den, RoundMode mode);

Q_DECLARE_METATYPE(Money)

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
#include <limits>
#include <stdexcept>

enum class RoundMode {
  HalfEven,   // banker's rounding: ties go to the even digit
  HalfUp,     // ties away from zero
  Truncate,   // towards zero
  UpToCent    // away from zero to the next cent (used for fees and instalments)
};

// Raised by an amount that Money cannot hold (an overflowing sum, product or
// quotient, a floating-point value out of range or not a number).
class EMoneyOverflow : public std::overflow_error {
public:
  EMoneyOverflow() : std::overflow_error("amount out of range") {}
};

// The range is symmetric: -MaxRaw .. MaxRaw ten-thousandths (about ±922 trillion), so
// that negation and Abs never overflow. Every operation that would leave it raises
// EMoneyOverflow; none wraps.
class Money {
public:
  static constexpr int64_t Scale = 10000;
  static constexpr int64_t MaxRaw = std::numeric_limits<int64_t>::max();

  constexpr Money() = default;
  static constexpr Money FromRaw(int64_t raw) { return Money(Checked(raw)); }
  static constexpr Money FromInt(int64_t units)
  {
    int64_t raw = 0;
    if (__builtin_mul_overflow(units, Scale, &raw)) throw EMoneyOverflow();
    return FromRaw(raw);
  }
  static constexpr Money Max() { return Money(MaxRaw); }
  // Rounds a floating-point amount to ten-thousandths with the mode (UpToCent rounds
  // to the cent). The value is first taken as its decimal text of 15 significant
  // digits, all a double holds, so binary noise (0.1 + 0.2) never tips a tie.
  // Raises EMoneyOverflow for a value out of range, an infinity or not a number.
  static Money FromDouble(double value, RoundMode mode = RoundMode::HalfEven);
  // Parses "1234.5", "-1,234.5678", "+3"; digits beyond the fourth decimal are
  // rounded half-even. Answers false for anything else (empty, letters, a value
  // out of range).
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
  // The shortest decimal text of the exact value: "1234.5", "-20", "0", "-0.0001".
  QString ShortText() const;

  constexpr Money operator-() const { return Money(-m_raw); }
  constexpr Money operator+(Money o) const
  {
    int64_t r = 0;
    if (__builtin_add_overflow(m_raw, o.m_raw, &r)) throw EMoneyOverflow();
    return FromRaw(r);
  }
  constexpr Money operator-(Money o) const
  {
    int64_t r = 0;
    if (__builtin_sub_overflow(m_raw, o.m_raw, &r)) throw EMoneyOverflow();
    return FromRaw(r);
  }
  Money &operator+=(Money o) { return *this = *this + o; }
  Money &operator-=(Money o) { return *this = *this - o; }
  constexpr Money operator*(int64_t k) const
  {
    int64_t r = 0;
    if (__builtin_mul_overflow(m_raw, k, &r)) throw EMoneyOverflow();
    return FromRaw(r);
  }
  // Whether the sum can be held, without raising.
  static constexpr bool CanAdd(Money a, Money b)
  {
    int64_t r = 0;
    return !__builtin_add_overflow(a.m_raw, b.m_raw, &r) && r != std::numeric_limits<int64_t>::min();
  }
  // Product of two fixed-point values (quantity times price), exact then rounded.
  Money Mul(Money o, RoundMode mode = RoundMode::HalfEven) const;
  Money MulDouble(double factor, RoundMode mode = RoundMode::HalfEven) const;
  // Quotient as a fixed-point value; division by zero gives zero.
  Money Div(Money o, RoundMode mode = RoundMode::HalfEven) const;
  Money Abs() const { return Money(m_raw < 0 ? -m_raw : m_raw); }

  constexpr auto operator<=>(const Money &) const = default;

  operator QVariant() const { return QVariant::fromValue(*this); }

private:
  constexpr explicit Money(int64_t raw) : m_raw(raw) {}
  static constexpr int64_t Checked(int64_t raw)
  {
    if (raw == std::numeric_limits<int64_t>::min()) throw EMoneyOverflow();
    return raw;
  }
  int64_t m_raw = 0;
};

// Divides num by den (den > 0 or < 0, never 0) with the given rounding; raises
// EMoneyOverflow when the quotient is outside Money's range.
int64_t RoundedDivide(__int128 num, __int128 den, RoundMode mode);

Q_DECLARE_METATYPE(Money)

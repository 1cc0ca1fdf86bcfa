#pragma once
// Figures read from files and replies (prices, rates, fees, amounts) are decimals: read
// here as the exact decimal the text writes, never through a binary double, and
// rounded to Money's four decimals with the rounding the caller names. Money::TryParse
// is this with half-even rounding.

#include "Money.h"

#include <QString>

namespace Decimal {
// Parses "1234.5", "-1,234.5678", "+3"; digits beyond the fourth decimal are rounded
// with mode. False for anything else: empty, letters, "NaN", "inf", an exponent, a
// value out of Money's range.
bool Parse(const QString &text, Money &out, RoundMode mode);
}

#pragma once
// What the entered values of a trade (securities, household goods, major assets) must be,
// and what the user is told when they are not.

#include "BondCalc.h"

#include <cmath>

namespace TradeValues {
inline constexpr char BadQuantity[] = "数量不能为零和负数";
inline constexpr char BadMoney[] = "金额不能为负数";
inline constexpr char BadPrice[] = "单价必须是0到1,000,000,000之间的数值";

// A unit price a trade can carry: a finite number from 0 to TBondCalc::MaxPrice.
inline bool PriceInRange(double price) { return std::isfinite(price) && price >= 0 && price <= TBondCalc::MaxPrice; }
}  // namespace TradeValues

#pragma once
// What the entered values of a trade (securities, household goods, major assets) must be,
// and what the user is told when they are not.

#include "BondCalc.h"
#include "sdObject.h"

#include <QString>

#include <cmath>

namespace TradeValues {
inline constexpr char BadQuantity[] = "数量不能为零和负数";
inline constexpr char BadMoney[] = "金额不能为负数";
inline constexpr char BadPrice[] = "单价必须是0到1,000,000,000之间的数值";

// A unit price a trade can carry: a finite number from 0 to TBondCalc::MaxPrice.
inline bool PriceInRange(double price) { return std::isfinite(price) && price >= 0 && price <= TBondCalc::MaxPrice; }

// A trade of the type takes units of its security, fund or bond out of the account.
inline bool TakesUnitsOut(int type)
{
  switch (type) {
  case TTT_StockOut: case TTT_StockSell: case TTT_StockBondMature: case TTT_NMarketBondOut:
  case TTT_NMarketBondSell: case TTT_NMarketBondMature: case TTT_NMarketBondCashAhead: case TTT_FundOut:
  case TTT_FundSell:
    return true;
  default:
    return false;
  }
}

// The question asked before a trade takes out more units than the account holds; the
// figures shown at decimals (whole shares, fund units and face values to the cent).
inline QString BeyondHoldingQuestion(const QString &acctName, const QString &objName, Money held, Money quantity,
                                     int decimals = 0)
{
  return QStringLiteral("账户[%1]只持有%2 %3，少于本次的数量 %4。\n仍要保存吗？")
      .arg(acctName, objName, held.Format(decimals), quantity.Format(decimals));
}
}  // namespace TradeValues

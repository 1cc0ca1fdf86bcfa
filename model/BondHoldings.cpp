/*
 * Turns the cached balances of one account into a valued holding list and offers the arithmetic
 * for coupon days and trade amounts. Load skips zero items, collects the currency item as cash and
 * makes a row of each other item, priced through KnownRate. Shares need the finished total, so
 * they are filled in a second pass. Everything is built in a local object that replaces this one
 * only at the end, which is why an early return changes nothing.
 */
#include "BondHoldings.h"

#include "AcctObjBalance.h"
#include "PriceMemory.h"
#include "TransObject.h"
#include "sdObject.h"

#include <cmath>

namespace {
// The largest amount one entry carries.
constexpr double MaxTradeAmount = 999999999999.99;

// The month and day of date in year; 29 February becomes 28 February in a common year.
QDate SameDayInYear(QDate date, int year)
{
  const int day = qMin(date.day(), QDate(year, date.month(), 1).daysInMonth());
  return QDate(year, date.month(), day);
}

QString MonthDay(QDate date)
{
  return QStringLiteral("%1月%2日").arg(date.month(), 2, 10, QChar(u'0')).arg(date.day(), 2, 10, QChar(u'0'));
}
}  // namespace

QString NextCouponDay(QDate payDate1, QDate payDate2, QDate today)
{
  const bool has1 = payDate1.isValid(), has2 = payDate2.isValid();
  if (!has1 && !has2)
    return QString();
  if (has1 != has2)
    return MonthDay(has1 ? payDate1 : payDate2);
  // Only month and day of the pay dates count. With 15 March and 15 September, 1 June gives
  // 09月15日, while on 1 October both are past and 03月15日 is shown.
  const QDate d1 = SameDayInYear(payDate1, today.year()), d2 = SameDayInYear(payDate2, today.year());
  const bool toCome1 = d1 >= today, toCome2 = d2 >= today;
  if (toCome1 && toCome2)
    return MonthDay(d2 < d1 ? d2 : d1);
  if (toCome1 || toCome2)
    return MonthDay(toCome1 ? d1 : d2);
  return MonthDay(d2 < d1 ? d2 : d1);
}

bool BondTradeAmount(int transType, double face, double price, double interest, double fee, double &amount)
{
  // Face 10000, price 101.5, interest 0.5 and fee 10 make a value of 10200: buying costs 10210,
  // selling brings 10190, maturity pays 10150.
  const double value = face * (price + interest) / 100;
  switch (transType) {
  case TTT_NMarketBondBuy: amount = value + fee; break;
  case TTT_NMarketBondSell: amount = value - fee; break;
  case TTT_NMarketBondMature: amount = price * face / 100; break;
  case TTT_NMarketBondCashAhead: amount = value; break;
  default: return false;
  }
  return std::isfinite(amount) && std::fabs(amount) <= MaxTradeAmount;
}

bool TBondHoldings::Load(int acct, int currency, QDate today)
{
  TAcctObjBalance *cache = AcctObjBalance();
  if (!cache)
    return false;
  TBondHoldings out;
  out.Currency = currency;
  bool negative = false;
  for (TAcctObjBalanceItem *item : cache->ItemsOfAcct(acct)) {
    if (item->LastSum.IsZero())
      continue;
    if (item->TransObjID == currency) {
      out.Cash += item->LastSum;
      continue;
    }
    TBondHolding h;
    h.ObjID = item->TransObjID;
    h.FaceValue = item->LastSum;
    TNMarketBondObject bond;
    if (bond.Load(h.ObjID)) {
      h.Name = bond.GetDisplayName();
      h.NextPay = NextCouponDay(bond.PayDate1, bond.PayDate2, today);
      h.EndDate = bond.EndDate;
    } else {
      h.Name = item->GetObjName();
    }
    double rate = 0;
    h.HasPrice = KnownRate(h.ObjID, currency, rate);
    if (h.HasPrice) {
      h.Value = Money::FromDouble(h.FaceValue.ToDouble() * rate);
      out.Total += h.Value;
      negative = negative || h.Value < Money();
    } else {
      ++out.Unpriced;
    }
    out.Rows.append(h);
  }
  out.Total += out.Cash;
  // A negative part would push other shares above 100 percent, and a zero total cannot be divided
  // by.
  out.ShowShares = out.Total > Money() && !negative && out.Cash >= Money();
  if (out.ShowShares)
    for (TBondHolding &h : out.Rows)
      if (h.HasPrice)
        h.Share = h.Value.ToDouble() * 100 / out.Total.ToDouble();
  *this = std::move(out);
  return true;
}

QString TBondHoldings::UnpricedNote() const
{
  return Unpriced > 0 ? QStringLiteral("%1 只债券没有价格，未计入总计").arg(Unpriced) : QString();
}

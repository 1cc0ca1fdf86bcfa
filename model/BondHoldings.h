#pragma once
// What a treasury-bond account holds, valued: the cash kept in the account and per
// bond its face value, value at the latest known price, share of the total, next
// coupon day and maturity date. A bond without a known price in the account's
// currency is marked as such and left out of the total and the shares; it is never
// valued at 1. The amounts of the bond trades (per 100 of face value) live here too.
//
// The rows live in memory, filled per call; a fill that fails leaves the previous rows
// untouched.

#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>

struct TBondHolding {
  int ObjID = 0;
  QString Name;
  Money FaceValue;
  bool HasPrice = false;
  Money Value;       // 0 without a price
  double Share = 0;  // percent of the total, shown only when ShowShares
  QString NextPay;   // "MM月dd日", empty when the bond has no pay date
  QDate EndDate;
};

class TBondHoldings {
public:
  // Fills the rows of the account (currency: the cash item) as of today; false
  // (nothing changed) when the balance cache cannot be read.
  bool Load(int acct, int currency, QDate today);

  int Currency = 0;
  Money Cash;
  Money Total;              // cash and the priced bonds
  bool ShowShares = false;  // the total is above 0 and no amount is negative
  int Unpriced = 0;
  QList<TBondHolding> Rows;

  double CashShare() const { return ShowShares ? Cash.ToDouble() * 100 / Total.ToDouble() : 0; }
  // "N 只债券没有价格，未计入总计" when a bond has no price, else empty.
  QString UnpricedNote() const;
};

// The next coupon day as "MM月dd日": with one pay date that one; with two, the first of
// them still to come this year (today counts as to come; the first on a tie), else the
// earlier of the two (next year's first). Empty when neither is set.
QString NextCouponDay(QDate payDate1, QDate payDate2, QDate today);

// The amount a bond trade of type 22 to 25 proposes for a face value at a clean price
// and accrued interest per 100 of face value: buy value + fee, sell value - fee,
// maturity price x face / 100, early cash-in the value. False for another type or a
// result that is not a finite number Money can carry.
bool BondTradeAmount(int transType, double face, double price, double interest, double fee, double &amount);

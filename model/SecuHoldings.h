#pragma once
// What a stock account holds, valued: per security the quantity, cost, latest price,
// market value, floating gain, the gain after the fee of selling, the average and the
// break-even price and the yield; the cash kept in the account; the totals.
//
// The holdings come from the balance cache, the prices from the price cache, the fees
// from the fee calculator of the account. Exchange bonds (security types 3 and 4) are
// quoted per 100 of face value: their prices are shown per 100, their market value
// uses the unit price. A security without any known price is marked as such and left
// out of the market value, the gains and the shares; it is never valued at 1.
//
// The rows live in memory, filled per call: two registers never share them, and a
// fill that fails leaves the previous rows untouched.

#include "BusinessUT.h"
#include "Money.h"

#include <QList>
#include <QString>

class TBondCalc;

struct TSecuHolding {
  int ObjID = 0;
  QString ObjName;       // code and name
  bool PerHundred = false;
  bool HasPrice = false;
  Money Amount;          // quantity (face value for bonds)
  Money Cost;
  Money TheValue;        // 0 without a price
  Money PAL;             // floating gain: value - cost
  Money PALWithFee;      // after the fee of selling
  Money Fee;             // the fee of selling the whole holding at its average price
  double Price = 0;      // average cost price (per 100 for bonds)
  double MarketPrice = 0;
  double LowPrice = 0;   // break-even price
  double ProfitRate = 0; // floating yield in percent
  double Share = 0;      // percent of the priced market value; 0 when that is not above 0
};

class TSecuHoldings {
public:
  SQL_STATEMENT(SQL_Securities,
                "select a.TransObjID, a.ObjName, b.SecuCode, b.SecuType from TBStdTransObject as a "
                "join TBSecurities as b on b.TransObjID = a.TransObjID");

  // Fills the rows of the account (its currency: the cash item); false (nothing
  // changed) when the securities cannot be read.
  bool Load(int acct, int currency, TBondCalc &calc);

  int Currency = 0;
  Money Cash;
  Money ValueTotal;  // priced holdings only
  Money CostTotal;
  Money GainTotal;   // of the priced holdings
  int Unpriced = 0;  // holdings without any known price
  QList<TSecuHolding> Rows;

  // "N 只证券没有价格，未计入市值" when a holding has no price, else empty.
  QString UnpricedNote() const;
};

// The break-even selling price of Q units bought for cost C (per 100 for bonds), and
// the fee of selling them at the average price; 0 for a quantity not above 0. The
// security's code and type are the caller's (nothing is read); a type of 0 or less (no
// security of a market, a fund) pays no fee.
double BreakEvenPrice(int security, int acct, bool perHundred, Money quantity, Money cost, const QString &code,
                      int secuType, TBondCalc &calc, Money *fee = nullptr);

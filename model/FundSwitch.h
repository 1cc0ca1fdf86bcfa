#pragma once
// A switch of fund units into another fund of the same fund account on one day: a
// redemption of the units out at the old net asset value without fee, and a
// subscription of the units in at the new value for the value switched; what the
// units in are worth less than that is the fee of the switch.
//
// Both trades are written in one database transaction: either both are in the book
// or neither is.

#include "Money.h"

#include <QDate>
#include <QString>

struct TFundSwitch {
  QDate Date;
  QString Description;
  int PersonID = 0;
  int FundAcct = 0;
  int CashAcct = 0;  // 0: the fund account's linked cash account, else the fund account
  int FromFund = 0;
  double FromNav = 0;
  Money UnitsOut;
  int ToFund = 0;
  double ToNav = 0;
  Money UnitsIn;

  // Units out times the old value, to the cent.
  Money Value() const;
  // The units in the value buys at the new value (to 0.01); 0 when the new value is
  // not above 0.
  Money ProposedUnitsIn() const;
  // Value less units in times the new value, to the cent; below 0 when more units are
  // asked for than the value buys.
  Money Fee() const;
  // The fee in percent of the value switched (four decimals); 0 when nothing is switched.
  double FeePercent() const;
};

// Saves the redemption and the subscription of a switch in one database transaction.
// True with both ids when both were written; false when either was refused or could
// not be written, and then nothing is written (Refusal::Last() names a refused value).
bool SaveFundSwitch(const TFundSwitch &change, int &saleID, int &buyID);

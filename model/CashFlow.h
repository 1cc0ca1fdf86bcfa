#pragma once
// The money that flowed into and out of the cash, deposit, card, cheque, securities,
// bond, fund and foreign-exchange accounts in a period (CashFlowSQL), one row per
// account, currency, date and transaction, with the names a page shows.

#include "Money.h"

#include <QList>
#include <QString>

class TReportSet;

struct TCashFlowRow {
  int AcctID = 0;
  QString AcctName;
  int AcctType = 0;
  int TransObjectID = 0;  // the currency moved
  QString ObjName;
  int LocalCurr = 0;  // the account's currency
  QString AcctCurrName;
  QString TransDate;  // "yyyy-MM-dd"
  int TransType = 0;
  QString TransName;
  QString CategoryName;
  QString Description;
  Money Amount;  // in TransObjectID; at or above 0 an inflow
  bool Inflow() const { return Amount.Raw() >= 0; }
};
// A period's rows are many: a list of them grows by moving its memory.
Q_DECLARE_TYPEINFO(TCashFlowRow, Q_RELOCATABLE_TYPE);

// The rows of options' first period; false with the reason when the query failed.
bool ReadCashFlow(const TReportSet &options, QList<TCashFlowRow> &rows, QString *error);

#pragma once
// The movements of household items in household-goods accounts in a period
// (PracChangeSQL), one row per account, item, date and transaction, with the names a
// page shows.

#include "Money.h"

#include <QList>
#include <QString>

class TReportSet;

struct TGoodsChange {
  int AcctID = 0;
  QString AcctName;
  int TransObjectID = 0;
  QString ObjName;
  QString TransDate;  // "yyyy-MM-dd"
  QString TransName;
  Money Amount;      // the quantity moved
  Money CurrSum;     // the transaction's money amount
  QString CurrName;  // the item's valuation currency
};

// The rows of options' first period; false with the reason when the query failed.
bool ReadGoodsChanges(const TReportSet &options, QList<TGoodsChange> &rows, QString *error);

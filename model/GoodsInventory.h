#pragma once
// The household items held at a report's end date (家居物品清单): per household-goods
// account and item the quantity above 0 and its current value from the price cache, in
// the item's, the account's and the base currency.

#include "Money.h"
#include "SqlCatalog.h"

#include <QList>
#include <QString>
#include <QStringList>

class TReportSet;

struct TGoodsHolding {
  int AcctId = 0;
  QString AcctName;
  QString AcctCurrName;  // the account's currency
  int TransObjectID = 0;
  QString PracName;
  int PracKind = 0;
  QString PracKindName;
  QString CurrName;  // the item's valuation currency
  Money Quantity;
  // The current price x the quantity, in the item's currency; 0 without a price.
  Money EstimateQuant;
  Money SumQuant;       // the current value in the account's currency; 0 when not Known
  Money BaseQuant;      // the same in the base currency; 0 when not Known
  bool Known = true;    // false: no price of the item or no rate of the account's currency
};

class TGoodsInventory {
public:
  SQL_STATEMENT(SQL_PracItem, "select a.PracName,a.Type,coalesce(c.TypeName,'') as TypeName,a.MessureObjID "
                              "from TBPracObj as a left join TBPracType as c on c.ID=a.Type where a.TransObjID=?");
};

// The holdings of options at its end date in the order account, item; missing names the
// items without a price and the currencies without a rate of the holdings listed, each
// once (they add to no current value). False with the reason when a query failed.
bool ReadGoodsInventory(const TReportSet &options, QList<TGoodsHolding> &rows, QStringList &missing, QString *error);

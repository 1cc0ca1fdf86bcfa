#pragma once
// The household goods inventory (家居物品清单表): the items held in the household-goods
// accounts at the end date, one line per item with its quantity and its estimate at the
// item's stored value, optionally grouped by account and by item kind; a group of more
// than one item closes with its current value (from the price cache) in the account's
// currency, and the report with the total current value in the base currency. An item
// without a price adds to no current value and is named under the total.

#include "BalanceSheetPage.h"
#include "GoodsInventory.h"

class TRptCheckPracFM : public TBalanceReportFm {
  Q_OBJECT
public:
  TRptCheckPracFM();
  ~TRptCheckPracFM() override;
  static void Defaults(TReportSet &s);
  QString GetTitle() override;

  // rows in the order of the page: by account and by kind as grouped, then by item.
  static QList<TGoodsHolding> Sorted(QList<TGoodsHolding> rows, bool byAcct, bool byKind);

protected:
  void BuildReport() override;
};

#pragma once
// The household goods change report (物品变动明细表): the movements of household items in
// the household-goods accounts in the period, optionally grouped by account and by item,
// each row with its activity, quantity, money amount and the item's currency, ordered by
// quantity (largest first unless ascending is set).

#include "GoodsChanges.h"
#include "ReportForm.h"

class TRptPracChangeDetailFm : public TReportFormFm {
  Q_OBJECT
public:
  TRptPracChangeDetailFm();
  ~TRptPracChangeDetailFm() override;
  static void Defaults(TReportSet &s);
  static TReportScope Scope();

  // rows in the order of the page: by account and item as grouped, then by quantity.
  static QList<TGoodsChange> Sorted(QList<TGoodsChange> rows, bool byAcct, bool byObj, bool ascending);

protected:
  void BuildReport() override;
};

#pragma once
// The major assets report (重大资产统计表): every major-asset account with a value at the
// end date, its valuation currency and its value, largest first unless ascending is
// set, and their total in the base currency. What has no known rate is named under the
// total.

#include "BalanceSheetPage.h"

class TRptBignessAssetFm : public TBalanceReportFm {
  Q_OBJECT
public:
  TRptBignessAssetFm();
  ~TRptBignessAssetFm() override;
  static void Defaults(TReportSet &s);
  QString GetTitle() override;

protected:
  void BuildReport() override;
};

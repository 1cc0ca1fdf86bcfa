#pragma once
// The assets and liabilities report (资产与负债表): at the end date, the value of every
// account other than 0.00 in three blocks, total assets by account kind, claims (loan
// accounts) and debts (accounts below zero), optionally by owner and by account, with
// their totals in the base currency and the net assets. Its chart page shows the
// composition pie of the assets (by account or account kind), the claims or the debts.
// The accounts' values go through the connection's work tables (BalanceQuant.h); the
// book is not written.

#include "BalanceSheetPage.h"

class QChartView;

class TRptTotalAssetFm : public TBalanceReportFm {
  Q_OBJECT
public:
  TRptTotalAssetFm();
  ~TRptTotalAssetFm() override;
  QString GetTitle() override;
  QPieSeries *GetPieSeries() override;
  // The page of the last build (nothing when it failed or found nothing).
  const TBandReport *LastReport() const { return m_last.get(); }

  QChartView *Chart;

protected:
  void BuildReport() override;
  void BuildChart() override;

private:
  std::shared_ptr<TBandReport> m_last;
};

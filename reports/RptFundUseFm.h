#pragma once
// The available funds report (可用资金表): the money in cash, deposit, card, cheque,
// fixed-deposit, securities, bond, fund and foreign-exchange accounts at the end date,
// per account kind and optionally per account, each kind's subtotal in the base currency
// (foreign exchange in the exchange currency) and the total in the base currency; its
// chart page shows the balances as a pie.

#include "AvailableFunds.h"
#include "BalanceSheetPage.h"

class TRptFundUseFm : public TBalanceReportFm {
  Q_OBJECT
public:
  TRptFundUseFm();
  ~TRptFundUseFm() override;
  static void Defaults(TReportSet &s);
  QString GetTitle() override;
  QPieSeries *GetPieSeries() override;

  QChartView *Chart;

protected:
  void BuildReport() override;
  void BuildChart() override;

private:
  bool ReadFunds(QList<TSheetAccount> &accounts, QStringList &missing);
};

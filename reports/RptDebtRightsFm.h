#pragma once
// The claims and debts report (债务债权表): at the end date, every account below zero (a
// debt) and every loan account above zero (a claim), by default per person with each
// person's part of a loan, optionally per account, with the totals of the claims and of
// the debts in the base currency. Its chart page shows the claims pie and the debts pie.
// The accounts' values go through the connection's work tables (BalanceQuant.h); the
// book is not written.

#include "BalanceSheetPage.h"

class QChartView;

class TRptDebtRightsFm : public TBalanceReportFm {
  Q_OBJECT
public:
  TRptDebtRightsFm();
  ~TRptDebtRightsFm() override;
  // The balance reports' defaults, grouped by person.
  static void Defaults(TReportSet &s);

  QChartView *Chart;        // the claims
  QChartView *ChartBorrow;  // the debts

protected:
  void BuildReport() override;
  void BuildChart() override;
};

#pragma once
// The cash flow report (资金流量表): the money that flowed into and out of the cash,
// deposit, card, cheque, securities, bond, fund and foreign-exchange accounts in the
// period, by transaction type, optionally per account and transaction by transaction;
// an account's subtotal in its own currency, the total in the base currency. An amount
// in a currency without a known rate adds to no sum; its currency is named under the
// total.

#include "CashFlow.h"
#include "ReportForm.h"

class TRptAcctCapitalDetailFm : public TReportFormFm {
  Q_OBJECT
public:
  TRptAcctCapitalDetailFm();
  ~TRptAcctCapitalDetailFm() override;
  static void Defaults(TReportSet &s);
  static TReportScope Scope();
  QString GetTitle() override;

  // The rows of the page: with ListDetail off those of one transaction type, currency and
  // direction (and account, when grouped by it) added up; ordered by account, or inflows
  // before outflows.
  static QList<TCashFlowRow> PageRows(QList<TCashFlowRow> rows, bool byAcct, bool detail);

protected:
  void BuildReport() override;
};

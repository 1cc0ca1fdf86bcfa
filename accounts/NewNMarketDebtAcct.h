#pragma once
// The wizard of a new treasury-bond account, "新建国债账户": basic information, the bank,
// account number and money source, and a summary to confirm. The funding list follows
// the currency chosen.

#include "InvestAcctGuide.h"

class TNewNMarketDebtAcct : public TInvestAcctGuide {
  Q_OBJECT
public:
  explicit TNewNMarketDebtAcct(QWidget *parent = nullptr);
};

#pragma once
// The wizard of a new open-end fund account, "新建开放式基金账户": basic information (a
// new currency may be added), the bank, account number and money source, and a summary
// to confirm. The funding list follows the currency chosen.

#include "InvestAcctGuide.h"

class TNewOpenFundAcct : public TInvestAcctGuide {
  Q_OBJECT
public:
  explicit TNewOpenFundAcct(QWidget *parent = nullptr);
};

#pragma once
// The wizard of a one-card account group, "新建一卡通账户": the card (bank, name, currency,
// owner), its base current-deposit sub-account, up to two more current-deposit and up to
// two fixed-deposit sub-accounts, and the summary. See TAcctGroupGuide.

#include "AcctGroupGuide.h"

class TGroupAcctPage;
class TGroupDepositPage;

class TNewOneCardAcct : public TAcctGroupGuide {
  Q_OBJECT
public:
  explicit TNewOneCardAcct(QWidget *parent = nullptr);

  TGroupAcctPage *BaseAcct;
  TGroupAcctPage *CurrAcct1;
  TGroupAcctPage *CurrAcct2;
  TGroupDepositPage *DepositAcct1;
  TGroupDepositPage *DepositAcct2;
};

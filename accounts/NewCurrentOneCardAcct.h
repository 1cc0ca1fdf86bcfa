#pragma once
// The wizard of a current passbook, "新建活期一本通账户": the passbook (bank, name,
// currency, owner), its base current-deposit sub-account, up to two more current-deposit
// sub-accounts, and the summary. See TAcctGroupGuide.

#include "AcctGroupGuide.h"

class TGroupAcctPage;
class TGroupDepositPage;

class TNewCurrentOneCardAcct : public TAcctGroupGuide {
  Q_OBJECT
public:
  explicit TNewCurrentOneCardAcct(QWidget *parent = nullptr);

  TGroupAcctPage *BaseAcct;
  TGroupAcctPage *CurrAcct1;
  TGroupAcctPage *CurrAcct2;
};

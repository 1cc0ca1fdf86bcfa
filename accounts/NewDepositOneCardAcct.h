#pragma once
// The wizard of a deposit passbook, "新建定期一本通账户": the passbook (bank, name,
// currency, owner), its base fixed-deposit sub-account, up to one more fixed-deposit
// sub-account, and the summary. See TAcctGroupGuide.

#include "AcctGroupGuide.h"

class TGroupAcctPage;
class TGroupDepositPage;

class TNewDepositOneCardAcct : public TAcctGroupGuide {
  Q_OBJECT
public:
  explicit TNewDepositOneCardAcct(QWidget *parent = nullptr);

  TGroupDepositPage *DepositAcct1;
  TGroupDepositPage *DepositAcct2;
};

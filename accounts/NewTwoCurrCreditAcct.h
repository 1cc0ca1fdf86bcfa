#pragma once
// The wizard of a dual-currency credit card, "新建双币信用卡账户": the card (bank, name,
// currency, owner) and its two credit-card sub-accounts, one per currency, each with its
// overdraft limit and opening balance, and the summary. Both cards are always written;
// they may not share a currency. No overdraft reminder is made. See TAcctGroupGuide.

#include "AcctGroupGuide.h"

class TGroupAcctPage;
class TGroupDepositPage;

class TNewTwoCurrCreditAcct : public TAcctGroupGuide {
  Q_OBJECT
public:
  explicit TNewTwoCurrCreditAcct(QWidget *parent = nullptr);

  TGroupAcctPage *BaseAcct;
  TGroupAcctPage *CurrAcct1;

protected:
  bool CheckSubPage(int index, bool forNext) override;
  void CardAccepted() override;
};

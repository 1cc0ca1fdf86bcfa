#pragma once
// The wizard of a new current-deposit account, "新建活期账户": name, description, owner
// and currency; then the bank or online bank, number, opening, funding account and the
// group the account joins. The account, its membership and its opening (a transfer
// from the funding account, else a balance adjustment) are written together.

#include "BankAcctGuide.h"

class TNewCurrentAcct : public TBankAcctGuide {
  Q_OBJECT
public:
  explicit TNewCurrentAcct(QWidget *parent = nullptr);

  bool CheckGuideData() override;
  bool SaveGuideData() override;
};

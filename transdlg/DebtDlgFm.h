#pragma once
// The common form of the loan and debt entry dialogs: a loan account paired with an
// optional money account (cash, bank or investment account without a linked cash
// account) and a person. The dialogs of lending, borrowing, repayments, collections
// and instalments derive from it and add their amounts.

#include "TransDlgFm.h"

class TKVDropDownList;

namespace TransDlg {

// The money accounts a loan is paid from or into: cash, current deposit, credit card,
// cheque, stocks, treasury bonds and open-end funds.
inline constexpr quint16 DebtMoneyAcctKinds = IncExpAcctKinds | (1 << 8) | (1 << 9) | (1 << 10);
inline constexpr quint16 DebtAcctKinds = 1 << 6;

class TDebtDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TDebtDlgFm(QWidget *parent = nullptr);

  void ResetForNew() override;
  bool ValidateInput() override;

  TKVDropDownList *SelDebtAcct;
  TKVDropDownList *SelAcct;  // the money account
  TKVDropDownList *selPerson;

protected:
  // Puts the loan, money account and person rows on the input panel.
  void AddAccountRows();
  // Fills the three lists; a stored transaction's accounts stay selectable.
  void LoadAccountLists(int loanAcct, int moneyAcct);
  // The checks of the amounts (after the date, the loan and the currencies): those of
  // the declared fields (DeclareField), and what a dialog adds.
  virtual bool ValidateAmounts() { return CheckFields(); }
  // Resets the amounts of a new entry.
  virtual void ClearAmounts() { ClearFields(); }
};

}  // namespace TransDlg

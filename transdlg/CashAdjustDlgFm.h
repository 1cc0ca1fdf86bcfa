#pragma once
// "资金开户/余额调整": an opening balance or an adjustment of an account, up ("增加")
// or down ("减少"). The amount is typed positive; a decrease is stored negative. The
// currency is the account's, chosen freely only for a foreign-exchange account, whose
// balances are kept per currency.

#include "BalaAdjustDlgFm.h"

namespace TransDlg {

class TCashAdjustDlgFm : public TBalaAdjustDlgFm {
  Q_OBJECT
public:
  explicit TCashAdjustDlgFm(QWidget *parent = nullptr);
  void FollowAccount() override;
  bool ValidateInput() override;
  bool FillTransaction() override;

  QRadioButton *RdAdd;
  QRadioButton *RdDec;

protected:
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
};

}  // namespace TransDlg

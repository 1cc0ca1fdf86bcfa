#pragma once
// "坏账": a bad debt on a loan and debt account: lent principal that cannot be
// collected ("不能收回的债权本金", stored negative) or borrowed principal that need not
// be repaid ("不必支付的债务本金", stored positive). Only loan and debt accounts are
// offered, and the currency is the loan's. No more can be written off than is owed.

#include "BalaAdjustDlgFm.h"

namespace TransDlg {

class TDebtAdjustDlgFm : public TBalaAdjustDlgFm {
  Q_OBJECT
public:
  explicit TDebtAdjustDlgFm(QWidget *parent = nullptr);
  bool ValidateInput() override;
  bool FillTransaction() override;

  QRadioButton *RdDec;
  QRadioButton *RdAdd;

protected:
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
};

}  // namespace TransDlg

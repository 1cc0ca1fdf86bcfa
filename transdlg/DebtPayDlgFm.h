#pragma once
// The dialog of a repayment of borrowed money (type 35): principal and interest paid
// on a loan, the base of the collection and instalment dialogs, which differ in their
// texts and in the transaction they record.

#include "DebtDlgFm.h"

class TKVCalcuEdit;

namespace TransDlg {

class TDebtPayDlgFm : public TDebtDlgFm {
  Q_OBJECT
public:
  explicit TDebtPayDlgFm(QWidget *parent = nullptr);

  bool FillTransaction() override;

  TKVCalcuEdit *edAmount;    // the principal
  TKVCalcuEdit *edInterest;

protected:
  TDebtPayDlgFm(int transType, QWidget *parent);
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
  int TransType() const { return m_type; }

private:
  int m_type;
};

}  // namespace TransDlg

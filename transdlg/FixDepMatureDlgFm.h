#pragma once
// "定期到期|续存": the maturity of a fixed deposit, paid out into an account or, with
// "到期续存", renewed: the money stays in the deposit and its dates move on by one term
// (the model makes the deposit its own target, whatever account was chosen).

#include "FixDepDlgBase.h"

class QCheckBox;

namespace TransDlg {

class TFixDepMatureDlgFm : public TFixDepDlgBase {
  Q_OBJECT
public:
  explicit TFixDepMatureDlgFm(QWidget *parent = nullptr);

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;
  // The principal and interest of the chosen deposit (a new maturity only).
  void ProposeDefaults();

  TKVDropDownList *selFixedAcct;
  TKVDropDownList *selCashInAcct;
  TKVCalcuEdit *edAmount;    // 到期本金
  TKVCalcuEdit *edInterest;  // 利息
  QCheckBox *RzCbContinue;   // 到期续存

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
};

}  // namespace TransDlg

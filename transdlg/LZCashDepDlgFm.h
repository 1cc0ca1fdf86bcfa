#pragma once
// "存款": money paid into a fixed deposit (an instalment of a regular-savings deposit),
// from a money account or from none.

#include "FixDepDlgBase.h"

namespace TransDlg {

class TLZCashDepDlgFm : public TFixDepDlgBase {
  Q_OBJECT
public:
  explicit TLZCashDepDlgFm(QWidget *parent = nullptr);

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;

  TKVDropDownList *selAcct;   // the deposit
  TKVDropDownList *SelCAcct;  // where the money comes from
  TKVCalcuEdit *edAmount;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
};

}  // namespace TransDlg

#pragma once
// The transfer dialog (type 4): an amount in one currency from one account to another.
// Either side may be left empty (money from or to outside the book), not both. The
// currency follows the accounts unless both are foreign-exchange accounts (or none is
// chosen); then the user picks it.

#include "TransDlgFm.h"

class QLabel;
class TKVCalcuEdit;
class TKVDropDownList;

namespace TransDlg {

inline constexpr char XferAmountRefusedText[] = "转账金额不能为零和负数";

class TCashXferDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TCashXferDlgFm(QWidget *parent = nullptr);

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;
  // After either account changed: the currency follows a side that has one of its own.
  void UpdateCurrencyState();

  TKVDropDownList *selAcctOut;
  TKVDropDownList *selAcctIn;
  QLabel *LBCurr;
  TKVDropDownList *SelCurrType;
  TKVCalcuEdit *edAmount;
  TKVDropDownList *selPerson;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
};

}  // namespace TransDlg

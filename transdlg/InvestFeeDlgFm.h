#pragma once
// The dialog of other fees or interest (type 52): one amount against a cash, bank or
// investment account, booked as a fee or as an interest income.

#include "TransDlgFm.h"

#include <memory>

class QRadioButton;
class TKVCalcuEdit;
class TKVDropDownList;

namespace TransDlg {

class TInvestFeeDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TInvestFeeDlgFm(QWidget *parent = nullptr);
  ~TInvestFeeDlgFm() override;

  void ResetForNew() override;
  bool FillTransaction() override;
  bool ValidateInput() override;

  TKVDropDownList *selInvestAcct;
  TKVDropDownList *selPerson;
  TKVCalcuEdit *edAmount;
  QRadioButton *RdDec;
  QRadioButton *RdAdd;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
};

}  // namespace TransDlg

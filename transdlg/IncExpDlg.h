#pragma once
// The dialogs that enter one amount against one account: income and expense (types 1
// and 2, the type follows the category chosen) and other fees or interest (type 52).

#include "Money.h"
#include "TransDlgFm.h"

#include <memory>

class QRadioButton;
class QToolButton;
class TCategory;
class TKVCalcuEdit;
class TKVDropDownList;
class TKVTreeCloumDropDownList;

namespace TransDlg {

class TIncExpDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TIncExpDlgFm(QWidget *parent = nullptr);
  ~TIncExpDlgFm() override;

  void ResetForNew() override;
  int ExecuteDialog(TStdTransaction *trans) override;
  bool FillTransaction() override;
  bool ValidateInput() override;
  void AfterSave(bool saved) override;

  // Drops the stored descriptions under the description field.
  void DropDescriptions();
  // Takes a picked stored description (key 0 is the none entry: an empty text).
  void TakeDescription(int key);

  TKVDropDownList *SelCategory;
  TKVDropDownList *SelAcct;
  TKVDropDownList *SelPerson;
  TKVCalcuEdit *edAmount;
  QToolButton *btn1;
  TKVTreeCloumDropDownList *selDesp;

private:
  void FillDescriptions();
  std::unique_ptr<TCategory> m_category;
};

class TInvestFeeDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TInvestFeeDlgFm(QWidget *parent = nullptr);
  ~TInvestFeeDlgFm() override;

  void ResetForNew() override;
  int ExecuteDialog(TStdTransaction *trans) override;
  bool FillTransaction() override;
  bool ValidateInput() override;

  TKVDropDownList *selInvestAcct;
  TKVDropDownList *selPerson;
  TKVCalcuEdit *edAmount;
  QRadioButton *RdDec;
  QRadioButton *RdAdd;

private:
  // The accounts that can carry a fee or an interest, in the currency of acct when
  // known; extra is kept selectable.
  void LoadAccounts(int acct, int extra);
};

// The amount typed into a money field, as stored (ten-thousandths of the value shown,
// rounded to cents); false when it is beyond what one entry may carry (MaxEntryAmount).
bool ReadAmount(const TKVCalcuEdit &edit, Money &amount);
// The same, 0 when the amount is beyond it.
Money AmountOf(const TKVCalcuEdit &edit);

}  // namespace TransDlg

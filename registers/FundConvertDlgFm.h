#pragma once
// "基金转换": units of one fund of a fund account turned into units of another on one
// day. The units in are proposed from the value switched; units in typed by hand leave
// the difference as the fee. The redemption and the subscription are saved together
// or not at all; a failed save is told and the dialog stays open.

#include "DialogForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;
struct TFundSwitch;

class TFundConvertDlgFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TFundConvertDlgFm(QWidget *parent = nullptr);

  // Shows the dialog for the fund account; true when a switch was saved.
  static bool ShowFundConvertDlg(int fundAcct);
  // Fills the lists and resets the fields for the fund account.
  void Init(int fundAcct);

  // Checks and saves; true when saved (the dialog then closes with OK).
  bool btnOKClick();
  void selAcctCloseUp();
  void SelBondCodeCloseUp();
  void edPriceExit();
  void edNewQuantityExit();

  // What the fields hold.
  TFundSwitch Values() const;
  int SaleID = 0;
  int BuyID = 0;

  TKVDatetimePicker *edTransDate;
  TKVDropDownList *selAcct, *selFundAcct, *SelBondCode, *SelNewBondCode, *selPerson;
  TKVCalcuEdit *edPrice, *edQuantity, *edNewPrice, *edNewQuantity;
  QLabel *LbFee;
  QLineEdit *edDescription;
  QPushButton *btnOK, *btnCancel;

private:
  bool Validate();
  bool m_numbersChanged = false;
  bool m_unitsInChanged = false;
};

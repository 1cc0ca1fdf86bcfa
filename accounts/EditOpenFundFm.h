#pragma once
// The open-end fund editor: name, code, currency and the two fee rates in percent
// (stored as fractions: 1.5 % is 0.015). A fund in use keeps its currency; two funds
// never share a name or a code.

#include "DialogForm.h"

#include <memory>

class QLineEdit;
class QPushButton;
class TKVCalcuEdit;
class TKVDropDownList;
class TOpenFundObj;

class TEditOpenFundFm : public TDialogForm {
  Q_OBJECT
public:
  // id 0 or below adds.
  explicit TEditOpenFundFm(int id, QWidget *parent = nullptr);
  ~TEditOpenFundFm() override;
  void btnOKClick();

  QLineEdit *edName;
  QLineEdit *edCode;
  TKVDropDownList *cbCurrency;
  TKVCalcuEdit *edSGRate;
  TKVCalcuEdit *edSHRate;
  QPushButton *btnOK;
  QPushButton *btnCancel;

protected:
  void showEvent(QShowEvent *event) override;

private:
  std::unique_ptr<TOpenFundObj> m_fund;
};

// Runs the editor: the saved fund's id, or 0.
int ExecuteOpenFundDlg(int id);

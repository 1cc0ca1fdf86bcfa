#pragma once
// The open-end fund editor: name, code, currency and the two fee rates in percent
// (stored as fractions: 1.5 % is 0.015). A fund in use keeps its currency; two funds
// never share a name or a code. "保存并新添" saves and clears the fields for another
// new fund; "保存并退出" saves and closes; "取消并退出" closes, answering the last fund
// saved, if any.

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
  // Shows the fund (0 or below: a new one).
  void ShowFund(int id);
  // "保存并退出" and "保存并新添".
  void btnOKClick();
  void btnSaveNewClick();

  QLineEdit *edName;
  QLineEdit *edCode;
  TKVDropDownList *cbCurrency;
  TKVCalcuEdit *edSGRate;
  TKVCalcuEdit *edSHRate;
  QPushButton *btnSaveNew;
  QPushButton *btnOK;  // 保存并退出
  QPushButton *btnCancel;

protected:
  void showEvent(QShowEvent *event) override;

private:
  // The checks and the save; false (after saying why) when nothing was saved.
  bool SaveFund();
  std::unique_ptr<TOpenFundObj> m_fund;
};

// Runs the editor: the saved fund's id, or 0.
int ExecuteOpenFundDlg(int id);

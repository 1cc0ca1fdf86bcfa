#pragma once
// The open-end fund editor: name, code, currency and the two fee rates in percent
// (stored as fractions: 1.5 % is 0.015). A fund in use keeps its currency; two funds
// never share a name or a code. "保存并新添" saves and clears the fields for another
// new fund; "保存并退出" saves and closes; "取消并退出" closes, answering the last fund
// saved, if any.

#include "SaveNewEditorFm.h"

#include <memory>

class QLineEdit;
class TKVCalcuEdit;
class TKVDropDownList;
class TOpenFundObj;

class TEditOpenFundFm : public TSaveNewEditorFm {
  Q_OBJECT
public:
  // id 0 or below adds.
  explicit TEditOpenFundFm(int id, QWidget *parent = nullptr);
  ~TEditOpenFundFm() override;
  // Shows the fund (0 or below: a new one).
  void ShowFund(int id);

  QLineEdit *edName;
  QLineEdit *edCode;
  TKVDropDownList *cbCurrency;
  TKVCalcuEdit *edSGRate;
  TKVCalcuEdit *edSHRate;

protected:
  bool SaveItem() override;
  void ShowItem(int id) override { ShowFund(id); }
  QWidget *FirstField() const override;

private:
  std::unique_ptr<TOpenFundObj> m_fund;
};

// Runs the editor: the saved fund's id, or 0.
int ExecuteOpenFundDlg(int id);

#pragma once
// The wizard of a new cash account, "新建现金账户": name, description, currency and
// owner on the first page, open date and opening amount on the second. The opening
// amount, when not 0, is booked as a balance adjustment of the new account.

#include "AcctGuideForm.h"

#include <memory>

class QLabel;
class QLineEdit;
class QStackedWidget;
class TAcctBasicPage;
class TAcctOpeningPage;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;
class TStdAcct;

class TNewCashAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  explicit TNewCashAcct(QWidget *parent = nullptr);
  ~TNewCashAcct() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  // The defaults of a fresh run; the run calls it before it shows the wizard.
  void PrepareGuide(int startMode = 0) override;

  TAcctBasicPage *BasicPage;
  TAcctOpeningPage *OpeningPage;
  QStackedWidget *Notebook1;
  // The pages' fields.
  QLineEdit *edtAcctName;
  QLineEdit *edtDescription;
  TKVDropDownList *edtCurrType;
  TKVDropDownList *edtOwner;
  TKVDatetimePicker *edtOpenDate;
  TKVCalcuEdit *edtOpenBalance;
  QLabel *imgHint1;
  QLabel *imgHint2;
  QLabel *imgHint3;

private:
  std::unique_ptr<TStdAcct> m_acct;
};

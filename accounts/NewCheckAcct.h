#pragma once
// The wizard of a new cheque account, "新建支票账户": basic information, the bank and
// opening, and a summary page that holds the same values as editable fields. Next
// copies a page's values into the summary, Back from the summary copies them all back;
// Finish checks and saves what the summary holds. Started with mode 1 it opens on the
// summary. The opening amount, when not 0, is booked as a balance adjustment.

#include "AcctGuideForm.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QStackedWidget;
class TAcctBankPage;
class TAcctBasicPage;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;

class TNewCheckAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  explicit TNewCheckAcct(QWidget *parent = nullptr);
  ~TNewCheckAcct() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  void PrepareGuide(int startMode = 0) override;

  TAcctBasicPage *BasicPage;  // page "One"
  TAcctBankPage *BankPage;    // page "Two"
  // Page "Last".
  QLineEdit *edtAcctName;
  QLineEdit *edtDescription;
  TKVDropDownList *edtCurrType;
  TKVDropDownList *edtOwner;
  QLineEdit *edtAcctNo;
  TKVDropDownList *edtBank;
  TKVDatetimePicker *edtOpenDate;
  TKVCalcuEdit *edtOpenBalance;
  QPushButton *btnDetail;
  QStackedWidget *Notebook1;

private:
  void CopyBasicToLast();
  void CopyBankToLast();
  void CopyLastBack();
  std::unique_ptr<TStdAcct> m_acct;
};

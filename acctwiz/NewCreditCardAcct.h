#pragma once
// The wizard of a new credit-card account, "新建信用卡账户": basic information, the bank
// and opening, the overdraft limit with its optional reminder point, and a summary to
// confirm. The account, its limit, the reminder setting and the opening are written
// together: the reminder point is stored for the saved account or not at all.

#include "AcctGuideForm.h"
#include "AcctKinds.h"

#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QStackedWidget;
class TAcctBankPage;
class TAcctBasicPage;
class TKVCalcuEdit;

class TNewCreditCardAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  explicit TNewCreditCardAcct(QWidget *parent = nullptr);
  ~TNewCreditCardAcct() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  int ExecuteGuide(int startMode) override;
  void PrepareGuide();
  // The summary of page "Last", one line per field.
  QString SummaryText() const;

  TAcctBasicPage *BasicPage;
  TAcctBankPage *BankPage;
  QWidget *LimitPage;
  TKVCalcuEdit *edtLimitation;
  QCheckBox *ckbLimitRemind;
  TKVCalcuEdit *edtLimitRemind;
  QPlainTextEdit *edtResult;
  QStackedWidget *Notebook1;

private:
  std::unique_ptr<TCreditCardAcct> m_acct;
};

#pragma once
// The wizard of a new credit-card account, "新建信用卡账户": basic information, the bank
// and opening, the overdraft limit with its optional reminder point, and a summary to
// confirm. The account, its limit, the reminder setting and the opening are written
// together: the reminder point is stored for the saved account or not at all.

#include "AcctKinds.h"
#include "BankAcctGuide.h"

class QCheckBox;
class QPlainTextEdit;
class TKVCalcuEdit;

class TNewCreditCardAcct : public TBankAcctGuide {
  Q_OBJECT
public:
  explicit TNewCreditCardAcct(QWidget *parent = nullptr);

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  // The summary of page "Last", one line per field.
  QString SummaryText() const;

  QWidget *LimitPage;
  TKVCalcuEdit *edtLimitation;
  QCheckBox *ckbLimitRemind;
  TKVCalcuEdit *edtLimitRemind;
  QPlainTextEdit *edtResult;

protected:
  void PrepareOwn() override;
};

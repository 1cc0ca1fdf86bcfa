#pragma once
// The wizard of a new household-goods account, "新建家居物品账户": one page with the
// name, description, owner and the currency the goods are valued in. The account starts
// empty: its items are entered later in its register, so no open date is stored and no
// opening balance is booked.

#include "AcctGuideForm.h"

#include <memory>

class QStackedWidget;
class TAcctBasicPage;
class TKVDatetimePicker;

class TNewPracAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  explicit TNewPracAcct(QWidget *parent = nullptr);
  ~TNewPracAcct() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  void PrepareGuide(int startMode = 0) override;

  TAcctBasicPage *BasicPage;
  TKVDatetimePicker *edtOpenDate;
  QStackedWidget *Notebook1;

private:
  std::unique_ptr<TStdAcct> m_acct;
};

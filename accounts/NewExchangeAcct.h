#pragma once
// The wizard of a new foreign-exchange account, "新建外汇交易账户": name, description,
// owner and the currency its holdings are totalled in (preset to the setting
// "ExchangeCurrency"), then the bank, number, open date and opening amount. A non-zero
// opening amount is booked as a balance adjustment in the account's currency.

#include "AcctGuideForm.h"

#include <memory>

class QStackedWidget;
class TAcctBankPage;
class TAcctBasicPage;

class TNewExchangeAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  explicit TNewExchangeAcct(QWidget *parent = nullptr);
  ~TNewExchangeAcct() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  void PrepareGuide(int startMode = 0) override;

  TAcctBasicPage *BasicPage;
  TAcctBankPage *BankPage;
  QStackedWidget *Notebook1;

private:
  std::unique_ptr<TStdAcct> m_acct;
};

#pragma once
// The wizard of a new stock account, "新建股票账户": the basic information with the
// account's market (类型), which sets its currency (for "其它" the currency is chosen),
// the money source, the trading institution and the two shareholder codes, and a
// summary to confirm.

#include "InvestAcctGuide.h"

class QComboBox;
class QLineEdit;

class TNewSecurityAcct : public TInvestAcctGuide {
  Q_OBJECT
public:
  explicit TNewSecurityAcct(QWidget *parent = nullptr);

  // The market chosen, 1-6.
  int SecuAcctType() const;

  QComboBox *edtSecuType;
  QLineEdit *edtCodea;  // 股东代码(深)
  QLineEdit *edtCodeb;  // 股东代码(沪)

protected:
  int TradeCurrency() const override;
  QString TradeCurrencyName() const override;
  void PrepareOwn() override;
  bool CheckOwn() override;
  void StoreOwn(TStdAcct &acct) override;
  QStringList OwnSummaryLines() const override;
  QStringList OwnTailLines() const override;

private:
  void TypeChanged();
  int m_shownType = 0;
};

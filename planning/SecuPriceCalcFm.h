#pragma once
// The target price calculator "证券目标收益和价格计算器": the sell price at which a
// holding of one security earns a target yield after the trading fees of its account
// (the default fees without an account), or the yield a sell price earns. Bonds of
// types 3 and 4 are quoted per 100 of face value.

#include "CalcDialog.h"

class QLabel;
class TKVDropDownList;

class TSecuPriceCalcFm : public TCalcDialog {
  Q_OBJECT
public:
  // acct 0: no account (both account labels hidden); security 0: none chosen.
  TSecuPriceCalcFm(int acct, int security, qint64 quantity, double cost, QWidget *parent = nullptr);
  ~TSecuPriceCalcFm() override;
  static int ShowSecuPriceCalc(int acct, int security, qint64 quantity, double cost, QWidget *parent = nullptr);

  enum { coSellPrice = 0, coYield = 1 };
  bool Calculate() override;

  QLabel *lblAcctCaption;
  QLabel *lblAcctName;
  TKVDropDownList *ddlSecurity;
  QLineEdit *edtCost;
  QLineEdit *edtQuantity;
  QLineEdit *edtProfitRate;
  QLineEdit *edtSellPrice;

protected:
  void OptionChanged() override;

private:
  // The number of a field, or fallback for a text that is not one.
  static double NumberOr(const QLineEdit *edit, double fallback);
  int m_acct;
};

#pragma once
// A stock account's own trading fee rates ("证券账户交易费率"): the pages of the
// account's market (A shares: both A-share grids; Shanghai or Shenzhen B shares: its
// fields); saving stores all ten rows as the account's own, the rows of other markets
// as they applied before. Accounts of other markets have no fee rates here.

#include "FeeRatesForm.h"

class QTabWidget;

class TAccountFeeSetFm : public TFeeRatesForm {
  Q_OBJECT
public:
  TAccountFeeSetFm(int account, int market, const QString &name, QWidget *parent = nullptr);
  void btnOKClick();
  QList<TFeeField> CheckOrder();

  QTabWidget *Pages;
  bool Saved = false;

  // Whether an account of the market (SecuAcctType) has fee rates of its own.
  static bool HasFeeRates(int market) { return market >= 1 && market <= 3; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  int m_account;
  int m_market;
};

// Runs the dialog for a stock account: true when the rates were saved; false at once
// for a missing account or one of market 4, 5 or 6.
bool ExecuteAccountFeeSetDlg(int account);

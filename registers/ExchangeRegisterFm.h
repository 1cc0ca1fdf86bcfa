#pragma once
// The register of a foreign-exchange account, an account that holds several currencies
// at once. Its grid lists every transaction of the account; an exchange of one currency
// for another inside the account (type 5) may be typed into the grid, with its rate
// shown as a positive number and its quote direction (which currency is quoted in the
// other) kept in the sign of the stored price. The overview values each currency held
// in the exchange currency of the settings. No running balance: the account has no one
// currency to run it in.

#include "DealFm.h"

class QTreeWidget;
class TAmountPanel;
class TPieFrame;

// The currencies an account holds, valued in one currency.
struct TCurrencyHolding {
  int Currency = 0;
  QString Name;
  Money Balance;  // in its own currency
  Money Value;    // in the valuation currency
};
struct TCurrencyHoldings {
  int ValueCurrency = 0;
  QList<TCurrencyHolding> Rows;  // in the balance cache's order
  Money Total;
  bool AnyNegative = false;
  // The share of a row in percent with two decimals; empty when the total is not above
  // 0 or any value is negative (a share of a debt says nothing).
  QString ShareText(const TCurrencyHolding &row) const;
  // Every currency of the account with a balance (over all dates) other than 0.
  static TCurrencyHoldings Load(int acctID, int valueCurrency);
};

class TExchangeRegisterFm : public TDealFm {
  Q_OBJECT
public:
  explicit TExchangeRegisterFm(QWidget *parent = nullptr);

  // The quote caption of an exchange: the currency quoted first ("卖出/买入" for a price
  // not below 0, the other way round for a negative one).
  static QString QuoteCaption(int outCurr, int inCurr, double price);
  // The signed price of a row after its currencies changed: the known rate in the row's
  // quote direction, 0 when either currency is missing or no rate is known.
  static double RateForCurrencies(int outCurr, int inCurr, bool reversed);
  // The row's signed price; whether its quote is reversed (the bought currency quoted
  // first: a negative price, or "-0" for a reversed row whose rate is not known yet);
  // and the quote click: its direction reversed (only on a row that may be edited).
  double RowPrice(int row) const;
  bool RowReversed(int row) const;
  bool FlipQuote(int row);

  TAmountPanel *pnlCurrencies = nullptr;
  QTreeWidget *dxTreeList = nullptr;
  TPieFrame *Pie = nullptr;
  const TCurrencyHoldings &Holdings() const { return m_holdings; }

protected:
  QVector<TRegCol> GridColumns() const override;
  TRegColumnTable ColumnTable() const override;
  void OpenGridQuery() override;
  void LoadAttributesPage() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool CanEditRow(int transType) const override;
  // A rate shows only on the rows that exchange currencies.
  bool ShowsCell(int transType, TRegCol column) const override;
  bool ValidateGridRow(const TGridRowEdit &edit, QString &reason) override;
  qint64 SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason) override;
  void AddByDialog() override;
  QVector<TRegCol> InitGridColumnInfo() const override;
  bool CellButtonClick(const QModelIndex &cell, QChar search) override;
  bool ValidateAttrRow(int row) override;
  bool SaveAttrRow(int row, QString &reason) override;

private:
  void BuildCurrencyPanel();
  void FillCurrencyPanel();
  // What follows a change of a row's cell: the rate after a currency, the sign after a
  // typed rate, the other amount after one amount.
  void CellChanged(const QModelIndex &cell);
  void SetPrice(int row, double price, bool reversed);
  Money AmountAt(int row, TRegCol column) const;
  TCurrencyHoldings m_holdings;
  bool m_filling = false;
};

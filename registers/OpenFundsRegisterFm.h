#pragma once
// The register of an open-end fund account: its subscriptions, redemptions, dividends
// and reinvestments with the running balance of the cash kept in the account, and an
// overview with the funds held, valued at their latest net asset value, and their pie.
// Subscriptions, redemptions, dividends and reinvestments may be typed into the grid
// when grid entry is on (the fee rate in percent in its own column); every trade also
// goes through the fund dialogs. "基金转换" switches units of one fund into another.

#include "InvestRegisterFm.h"

class TOpenFundsRegisterFm : public TInvestRegisterFm {
  Q_OBJECT
public:
  explicit TOpenFundsRegisterFm(QWidget *parent = nullptr);

  // The report windows of the holdings panel's menu, enabled once they are installed.
  static const QList<QPair<QString, const char *>> &ReportItems();
  // The switch dialog of the run (tests answer it): true when a switch was saved.
  static std::function<bool(int fundAcct)> &SwitchDialog();

  QMenu *pmOther = nullptr;

  // "基金转换": the switch dialog for the account; the list is read again after a save.
  bool ConvertFund();

protected:
  QVector<TRegCol> GridColumns() const override;
  TRegColumnTable ColumnTable() const override;
  void LoadAttributesPage() override;
  QString KindName() const override { return QStringLiteral("开放式基金"); }
  QString UnpricedNote() const override;
  void AddByDialog() override { NewTransactionOfType(29); }
  QString RefusalOfRow(const TInvestRow &row) const override;
  void ClearUnused(TInvestRow &row) const override;
  void LoadObjectList(int type, int current, TKeyListModel &list) const override;
  void RecalcRow(int row, TRegCol changed) override;
  QList<TRegCol> RecalcColumns() const override { return {TRegCol::Commission}; }
  void FillTrade(const TInvestRow &row, TStockTrans &trade) const override;

private:
  void FillDetailTree();
};

#pragma once
// The register of a treasury-bond account: its trades (clean price and accrued
// interest per 100 of face value) with the running balance of the cash kept in the
// account, and an overview with the cash and each bond's value, share, next coupon day
// and maturity date. Buys, sales, maturities, early cash-ins and interest may be typed
// into the grid when grid entry is on; every trade also goes through the bond dialogs.
// The holdings are valued in memory at every visit (TBondHoldings).

#include "BondHoldings.h"
#include "InvestRegisterFm.h"

class TNMarketDebtRegisterFm : public TInvestRegisterFm {
  Q_OBJECT
public:
  explicit TNMarketDebtRegisterFm(QWidget *parent = nullptr);

  // The report windows of the holdings panel's menu, enabled once they are installed.
  static const QList<QPair<QString, const char *>> &ReportItems();

  QMenu *pmOther = nullptr;

  const TBondHoldings &BondHoldings() const { return m_bonds; }

protected:
  QVector<TRegCol> GridColumns() const override;
  TRegColumnTable ColumnTable() const override;
  void UpdateFooterTotals() override;
  void LoadAttributesPage() override;
  QString KindName() const override { return QStringLiteral("国债"); }
  void AddByDialog() override { NewTransactionOfType(22); }
  QString RefusalOfRow(const TInvestRow &row) const override;
  void ClearUnused(TInvestRow &row) const override;
  void LoadObjectList(int type, int current, TKeyListModel &list) const override;
  void RecalcRow(int row, TRegCol changed) override;
  QList<TRegCol> RecalcColumns() const override { return {TRegCol::Commission, TRegCol::TotalFee}; }

private:
  // Values the holdings again; false (the old figures stay) when they cannot be read.
  bool LoadBondHoldings();
  void FillDetailTree();
  TBondHoldings m_bonds;
};

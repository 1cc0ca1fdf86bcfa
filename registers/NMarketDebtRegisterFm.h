#pragma once
// The register of a treasury-bond account: its trades (clean price and accrued
// interest per 100 of face value) with the running balance of the cash kept in the
// account, and an overview with the cash and each bond's value, share, next coupon day
// and maturity date. Trades are entered and edited through the bond dialogs; the
// holdings are valued in memory at every visit (TBondHoldings).

#include "BondHoldings.h"
#include "DealFm.h"

class QMenu;
class QTreeWidget;
class TAmountPanel;
class TPieFrame;

class TNMarketDebtRegisterFm : public TDealFm {
  Q_OBJECT
public:
  explicit TNMarketDebtRegisterFm(QWidget *parent = nullptr);

  // The report windows of the holdings panel's menu, enabled once they are installed.
  static const QList<QPair<QString, const char *>> &ReportItems();

  QMenu *pmOther = nullptr;
  QMenu *pmAccountDetail = nullptr;
  TAmountPanel *mpAccountDetail = nullptr;
  QTreeWidget *dxTreeList = nullptr;
  TPieFrame *Pie = nullptr;
  QLabel *lblDetailNote = nullptr;
  QLabel *LbAcctType = nullptr;

  const TBondHoldings &Holdings() const { return m_holdings; }

protected:
  QVector<TRegCol> GridColumns() const override;
  QString ColumnCaption(TRegCol column) const override;
  QString TotalCaption(TRegTotal total) const override;
  void SetupColumns() override;
  void OpenGridQuery() override;
  void UpdateFooterTotals() override;
  void LoadAttributesPage() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool AllowsGridEntry() const override { return false; }
  void AddByDialog() override { NewTransactionOfType(22); }

private:
  void BuildDetailPanel();
  // Values the holdings again; false (the old figures stay) when they cannot be read.
  bool LoadHoldings();
  void FillDetailTree();
  TBondHoldings m_holdings;
};

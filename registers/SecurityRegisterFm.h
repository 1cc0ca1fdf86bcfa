#pragma once
// The register of a stock account: its trades with the running balance of the cash
// kept in the account, an overview with the valued holdings and their pie, and a
// holdings page with gains, break-even prices and yields. Trades are entered and
// edited through the stock dialogs; the holdings are valued in memory at every visit
// (TSecuHoldings), so two open registers never share them.

#include "DealFm.h"
#include "SecuHoldings.h"

class QAction;
class QStandardItemModel;
class QTableView;
class QTreeWidget;
class TAmountPanel;
class TPieFrame;

class TSecurityRegisterFm : public TDealFm {
  Q_OBJECT
public:
  explicit TSecurityRegisterFm(QWidget *parent = nullptr);

  // The report windows of the holdings panel's menu, enabled once they are installed.
  static const QList<QPair<QString, const char *>> &ReportItems();

  QMenu *pmNewTrans = nullptr;
  QMenu *pmAccountDetail = nullptr;
  QMenu *pmHoldSecurity = nullptr;
  QAction *miResetFeeSet = nullptr;
  QAction *miAccountFeeSet = nullptr;
  QAction *miCalcPrice = nullptr;
  QAction *miSell = nullptr;
  TAmountPanel *mpAccountDetail = nullptr;
  QTreeWidget *dxTreeList = nullptr;
  TPieFrame *Pie = nullptr;
  QLabel *lblDetailNote = nullptr;
  QTableView *BrowseGrid = nullptr;
  QStandardItemModel *HoldModel = nullptr;
  QLabel *lblInfo = nullptr, *lblHoldNote = nullptr;
  QList<QLabel *> Figures;  // 市值, 资金, 总计, 总浮盈, 总实际盈亏, 总盈亏
  QLabel *LbAcctType = nullptr;

  const TSecuHoldings &Holdings() const { return m_holdings; }
  // The security of the holdings row chosen, 0 when none.
  int SelectedHolding() const;
  // The same on the holdings page, 0 on the others.
  int SelectedHoldingOnPage() const;

protected:
  QVector<TRegCol> GridColumns() const override;
  QString TotalCaption(TRegTotal total) const override;
  void SetupColumns() override;
  void OpenGridQuery() override;
  void UpdateFooterTotals() override;
  void LoadAttributesPage() override;
  void LoadThirdPage() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool AllowsGridEntry() const override { return false; }
  void AddByDialog() override { NewTransactionOfType(13); }

private:
  void BuildHoldingsPage();
  void BuildDetailPanel();
  // Values the holdings again; false (the old figures stay) when they cannot be read.
  bool LoadHoldings();
  void FillDetailTree();
  void FillHoldingsTable();
  void ShowFeeCommands();
  int Market() const;
  TSecuHoldings m_holdings;
};

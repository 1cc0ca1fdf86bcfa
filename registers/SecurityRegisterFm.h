#pragma once
// The register of a stock account: its trades with the running balance of the cash
// kept in the account, an overview with the valued holdings and their pie, and a
// holdings page with gains, break-even prices and yields. Buys, sales, bonus shares,
// rights issues, new shares, dividends and maturities may be typed into the grid when
// grid entry is on; every trade also goes through the stock dialogs. The holdings are
// valued in memory at every visit (TSecuHoldings), so two open registers never share them.

#include "InvestRegisterFm.h"

class QAction;
class QStandardItemModel;
class QTableView;

class TSecurityRegisterFm : public TInvestRegisterFm {
  Q_OBJECT
public:
  explicit TSecurityRegisterFm(QWidget *parent = nullptr);

  // The report windows of the holdings panel's menu, enabled once they are installed.
  static const QList<QPair<QString, const char *>> &ReportItems();

  QMenu *pmNewTrans = nullptr;
  QMenu *pmHoldSecurity = nullptr;
  QAction *miResetFeeSet = nullptr;
  QAction *miAccountFeeSet = nullptr;
  QAction *miCalcPrice = nullptr;
  QAction *miSell = nullptr;
  QTableView *BrowseGrid = nullptr;
  QStandardItemModel *HoldModel = nullptr;
  QLabel *lblInfo = nullptr, *lblHoldNote = nullptr;
  QList<QLabel *> Figures;  // 市值, 资金, 总计, 总浮盈, 总实际盈亏, 总盈亏
  // The security of the holdings row chosen, 0 when none.
  int SelectedHolding() const;
  // The same on the holdings page, 0 on the others.
  int SelectedHoldingOnPage() const;

protected:
  QVector<TRegCol> GridColumns() const override;
  TRegColumnTable ColumnTable() const override;
  void OpenGridQuery() override;
  void LoadAttributesPage() override;
  void LoadThirdPage() override;
  QTableView *HoldingsGrid() const override { return BrowseGrid; }
  QString KindName() const override { return QStringLiteral("股票"); }
  void AddByDialog() override { NewTransactionOfType(13); }
  QString RefusalOfRow(const TInvestRow &row) const override;
  void ClearUnused(TInvestRow &row) const override;
  void LoadObjectList(int type, int current, TKeyListModel &list) const override;
  void RecalcRow(int row, TRegCol changed) override;

private:
  void BuildHoldingsPage();
  void FillDetailTree();
  void FillHoldingsTable();
  void ShowFeeCommands();
  int Market() const;
};

#pragma once
// What the registers of the investment accounts (stocks, open-end funds) share: the
// list of trades with the running balance of the cash kept in the account, the footer
// of holdings value, cash and total, the overview with the account's attributes and a
// holdings panel (tree, pie and the report menu), the valued holdings read at every
// visit, and the menu of further transaction types on a tool-bar button.

#include "DealFm.h"
#include "SecuHoldings.h"

class QAction;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TAmountPanel;
class TPieFrame;
class TStockTrans;
enum class TObjDicKind;

// A trade row of the grid as its checks and its save read it: price and quantity at the
// register's decimals, empty amounts 0.
struct TInvestRow {
  int Type = 0;
  int Object = 0;
  int CashAcct = 0;
  double Price = 0;
  Money Quantity, Commission, Fee, Amount;
};

// What a register's grid entry takes: its trade types (type and name, in the order of
// the cell-action menu), the refusal when no object is chosen, and the decimals that
// price and quantity are kept to.
struct TInvestGridKind {
  QList<QPair<int, QString>> Trades;
  QString NoObject;
  int PriceDecimals = 3;
  int QuantityDecimals = 0;
};

class TInvestRegisterFm : public TDealFm {
  Q_OBJECT
public:
  TInvestRegisterFm(int acctKind, QWidget *parent = nullptr);

  QMenu *pmAccountDetail = nullptr;
  TAmountPanel *mpAccountDetail = nullptr;
  QTreeWidget *dxTreeList = nullptr;
  TPieFrame *Pie = nullptr;
  QLabel *lblDetailNote = nullptr;
  QLabel *LbAcctType = nullptr;
  QLabel *lblFooterNote = nullptr;  // beside "持仓市值": the holdings left out of it

  const TSecuHoldings &Holdings() const { return m_holdings; }
  // The trade types the grid takes, in the order of the cell-action menu.
  const TInvestGridKind &GridKind() const { return m_gridKind; }

  // On the holdings page: its table has rows, and prints it ("证券持仓", dated today).
  bool GetCanPrint() override;
  void PrintView() override;

protected:
  QString TotalCaption(TRegTotal total) const override;
  void OpenGridQuery() override;
  void UpdateFooterTotals() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool ValidateAttrRow(int row) override;
  bool SaveAttrRow(int row, QString &reason) override;
  // On the holdings page "查找" and "导出记录" act on its table (as "打印" does);
  // elsewhere as the base.
  void FindOnPage() override;
  void ExportPage() override;
  // The holdings page's table, nullptr for a register without one.
  virtual QTableView *HoldingsGrid() const { return nullptr; }

  // Grid entry of trades (InvestGridEntry.cpp). Rows of the register's trade types are
  // typed into the grid: the type through the cell-action menu (or its digit), the
  // object and the cash account from their lists; the amounts that follow from price
  // and quantity are proposed as they change. A row is checked, then saved through the
  // trade classes the dialogs use; a refused row stays in edit with its input. Rows of
  // other types open their dialog.
  void SetGridKind(const TInvestGridKind &kind);
  bool AllowsGridEntry() const override { return true; }
  bool CanEditRow(int transType) const override;
  bool TakesValue(TRegCol column, const QVariant &value) const override;
  // A row that moves no units (a transfer, an adjustment) shows no security, price,
  // quantity or fees.
  bool ShowsCell(int transType, TRegCol column) const override;
  bool ValidateGridRow(const TGridRowEdit &edit, QString &reason) override;
  qint64 SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason) override;
  QVector<TRegCol> InitGridColumnInfo() const override;
  bool CellButtonClick(const QModelIndex &cell, QChar search) override;
  void PrepareCAcctList(int currentAcct, TKeyListModel &list) override;
  void CellActionClick(QAction *item) override;
  // What each register says of its rows: why a row cannot be saved (empty when it
  // can), the values its type does not carry cleared before the save, the objects its
  // object cell lists, and the amounts proposed after a change of column.
  virtual QString RefusalOfRow(const TInvestRow &row) const = 0;
  virtual void ClearUnused(TInvestRow &row) const { Q_UNUSED(row); }
  virtual void LoadObjectList(int type, int current, TKeyListModel &list) const = 0;
  virtual void RecalcRow(int row, TRegCol changed) = 0;
  // Columns besides type, object, price and quantity whose change proposes amounts again.
  virtual QList<TRegCol> RecalcColumns() const { return {}; }
  // Puts the row's values into the trade.
  virtual void FillTrade(const TInvestRow &row, TStockTrans &trade) const;
  // The row's values as the recalculation reads them (the amounts as GetColumnValue gives them).
  TInvestRow RowValuesAt(int row) const;
  // Writes a proposed amount into the row in edit.
  void ProposeAmount(int row, TRegCol column, Money value);
  // A row that takes out more units than the account holds (the stored row's own units
  // counted as held) is saved only when the user says so.
  bool ConfirmWithinHolding(const TInvestRow &row, Money storedOut);

  // The kind's name in the footer: "账户类型：(currency)" and this.
  virtual QString KindName() const = 0;
  // What the market value leaves out ("N 只证券没有价格，未计入市值"), empty when
  // every holding is priced.
  virtual QString UnpricedNote() const { return m_holdings.UnpricedNote(); }
  // The overview's holdings panel with its tree columns and its report menu (caption,
  // window class); a report not installed yet is shown disabled.
  void BuildDetailPanel(const QString &title, const QStringList &headers,
                        const QList<QPair<QString, const char *>> &reports);
  // A row of the holdings tree: numbers right-aligned, those of redColumns red when
  // negative.
  QTreeWidgetItem *AddDetailRow(const QStringList &texts, std::initializer_list<int> redColumns = {});
  // Shows the pie when it has slices.
  void FinishPie();
  // The column table the investment registers share: the activity column, the object's
  // name (from the dictionary of objects), the price and the quantity at their decimals,
  // the cash account's name; the description hidden.
  static TRegColumnTable InvestColumnTable(TObjDicKind objects, int priceDecimals, int quantityDecimals);
  // Values the holdings again; false (the old figures stay) when they cannot be read.
  bool LoadHoldings();
  TSecuHoldings m_holdings;

private:
  TInvestRow RowValues(const TGridRowEdit &edit) const;
  // A recalculation after a change of the row in edit (not after its own proposals).
  void GridCellChanged(const QModelIndex &cell);
  int m_kind;
  TInvestGridKind m_gridKind;
  bool m_proposing = false;
};

// Money with two decimals and thousands separators, and a price with four.
QString InvestN2(Money m);
QString InvestN4(double d);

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

  const TSecuHoldings &Holdings() const { return m_holdings; }

  // On the holdings page: its table has rows, and prints it ("证券持仓", dated today).
  bool GetCanPrint() override;
  void PrintView() override;

protected:
  QString TotalCaption(TRegTotal total) const override;
  void OpenGridQuery() override;
  void UpdateFooterTotals() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool AllowsGridEntry() const override { return false; }
  bool ValidateAttrRow(int row) override;
  bool SaveAttrRow(int row, QString &reason) override;
  // On the holdings page "查找" and "导出记录" act on its table (as "打印" does);
  // elsewhere as the base.
  void FindOnPage() override;
  void ExportPage() override;
  // The holdings page's table, nullptr for a register without one.
  virtual QTableView *HoldingsGrid() const { return nullptr; }

  // The kind's name in the footer: "账户类型：(currency)" and this.
  virtual QString KindName() const = 0;
  // The overview's holdings panel with its tree columns and its report menu (caption,
  // window class); a report not installed yet is shown disabled.
  void BuildDetailPanel(const QString &title, const QStringList &headers,
                        const QList<QPair<QString, const char *>> &reports);
  // A row of the holdings tree: numbers right-aligned, those of redColumns red when
  // negative.
  QTreeWidgetItem *AddDetailRow(const QStringList &texts, std::initializer_list<int> redColumns = {});
  // Shows the pie when it has slices.
  void FinishPie();
  // A drop-down menu of transaction types on button (caption and type, a negative type
  // a separator); pick runs with the type chosen.
  QMenu *AddTypeMenu(QToolButton *button, const QList<QPair<QString, int>> &items, std::function<void(int)> pick);
  // The grid's columns of GridColumns, read-only, captioned: the activity column, the
  // object's name (objectName of its id), the price and the quantity at their decimals,
  // the cash account's name; the description hidden.
  QVector<TGridColumn> InvestColumns(std::function<QString(int)> objectName, int priceDecimals,
                                     int quantityDecimals) const;
  // Values the holdings again; false (the old figures stay) when they cannot be read.
  bool LoadHoldings();
  // The overview's "余额" as the holdings panel totals the account: its cash and the
  // value of the holdings that have a price (one without any is left out, never valued
  // at 1 a unit).
  void ShowAccountTotal(Money total);

  TSecuHoldings m_holdings;

private:
  int m_kind;
};

// Money with two decimals and thousands separators, and a price with four.
QString InvestN2(Money m);
QString InvestN4(double d);

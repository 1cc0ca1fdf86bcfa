#pragma once
// The finance center "财务首页", the home page of an open book: the accounts (trees of
// assets and debts or of account groups, or the summary page "HomeList.dat"), the
// recent reminders, "资产与负债" (assets, claims, debts and their pie) and
// "本月收入支出" (this month's income and expense with bars or a composition pie).
// Every figure comes from the balance cache, the price cache and the statistics'
// chart fillers; nothing is written to the book.

#include "CenterFm.h"
#include "FinanceSummary.h"
#include "TableChartPanel.h"

#include <optional>

class QTabBar;
class QTableWidget;
class TCenterChart;
class TWebBrowserEx;
class TLinkFollower;

class TFinanceCenterFm : public TCenterFm {
  Q_OBJECT
public:
  static constexpr const char *ClassNameText = WindowClass::FinanceCenter;
  // The reminder list window shown in "近期提醒", made by the planning layer; the panel
  // stays empty while none is installed.
  static std::function<TChildForm *()> &RemindListFactory();
  // The summary page's template "HomeList.dat" among the shipped navigation pages.
  static QString HomeListTemplate();
  // The summary page as written while the home page shows it.
  static QString HomeListPage();

  explicit TFinanceCenterFm(QWidget *parent = nullptr);
  ~TFinanceCenterFm() override;

  QString GetTitle() override { return QStringLiteral("财务首页"); }
  void RefreshData() override;
  void ApplyTheme(int kind) override;

  // Account area style: 0 trees, 1 summary page. Account view: 2 assets, 3 groups.
  int AcctStyle() const;
  void SetAcctStyle(int style);
  int AcctView() const { return m_acctView; }
  void SwitchViewMode();
  // 0 comparison bars, 1 income pie, 2 expense pie.
  int MonthMode() const { return m_monthMode; }
  void SetMonthMode(int mode);
  // 0 assets, 1 claims, 2 debts.
  void SetPropertyPie(int side);
  // Shows or hides a panel as its "CustomMenu" item does (2 reminders, 3 assets and
  // debts, 4 month).
  void TogglePanel(int entry);

  QTabBar *TabAcct;
  QWidget *PnlAcctByAsset;
  QTreeWidget *AssetTree;
  QTreeWidget *DebtTree;
  QLabel *LblAsset, *LblAssetTotal, *LblDebt, *LblDebtTotal, *LblAssetDebt;
  TWebBrowserEx *Web;
  THeaderPanel *mpRemind;
  QTabBar *TabProperty;
  TTableChartPanel *mpProperty;
  QTableWidget *dxTreeList;
  TCenterChart *ChartProperty;
  QTabBar *TabChart;
  TTableChartPanel *PnlChart;
  QTableWidget *dxTreeList2;
  QWidget *RzPanelChart;
  TCenterChart *Chart1;
  TCenterChart *Chart2;
  QMenu *pmProperty;
  QMenu *PopupChart;
  QAction *miRemind_, *miProperty_, *miIncExp_;
  // The summary page as last built.
  QString HomeListHtml() const { return m_homeList; }

protected:
  void InitPanelLists() override;
  void LoadPanelSettings() override;
  void SavePanelSettings() override;
  void ArrangePanels() override;
  void RefreshAccountTree() override;
  void RefreshCenterData() override;
  void FillMoreMenu() override;

private:
  // PanelVisible, by panel.
  enum Entry { EDesc = 0, EAccounts, ERemind, EProperty, EChart, EPropertyTable, EPropertyPie, EMonthTable, EMonthChart };

  void BuildPanels();
  void BuildStyleTabs();
  void BuildAssetTrees();
  void BuildAccountMenu();
  void BuildHomePage();
  void BuildRemindPanel();
  void BuildPropertyPanel();
  void BuildMonthPanel();
  void BuildMenus();
  void RefreshAccountArea(int style);
  void FillAssetDebtTrees(const QList<TCenterAcct> &accts);
  void FillGroupTree(const QList<TCenterAcct> &accts);
  // The footer names the accounts whose value is missing from the totals.
  void ShowMissingNote(const QList<TCenterAcct> &accts);
  void BuildHomeList(const QList<TCenterAcct> &accts);
  void RefreshPropertyPanel();
  void RefreshMonthPanel();
  void ShowTreeMode();
  void AssetTreeClicked(QTreeWidgetItem *item, bool debt);
  void SetPanelShown(int entry, bool shown);
  void FitWeb();
  // The book's accounts (hidden ones too): read once for the whole of a refresh, at
  // every call outside one; VisibleAccounts() leaves out the hidden ones.
  QList<TCenterAcct> AllAccounts() const;
  QList<TCenterAcct> VisibleAccounts() const;

  QList<bool> m_assetRows;  // 0-5 asset rows, 6-7 debt rows
  int m_monthMode = 0;
  int m_acctView = 2;
  int m_pieSide = 0;
  bool m_expand = false;
  QString m_homeList;
  std::optional<QList<TCenterAcct>> m_refreshAccts;  // while RefreshData runs
  TChildForm *m_remindList = nullptr;
  TLinkFollower *m_follower = nullptr;
};

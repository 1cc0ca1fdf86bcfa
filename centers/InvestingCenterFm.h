#pragma once
// The investing center "投资中心": the investment accounts (stocks, treasury bonds, open
// funds, foreign exchange) by kind, this month's investment results "投资损益" and
// today's holdings by investment category as a pie "投资组合图". Every figure comes from
// the balance cache, the price cache and the statistics' month summary; nothing is
// written to the book.

#include "CenterFm.h"
#include "Money.h"

class QTableWidget;
class TCenterChart;

class TInvestingCenterFm : public TCenterFm {
  Q_OBJECT
public:
  static constexpr const char *ClassNameText = WindowClass::InvestingCenter;
  // The account kinds the page lists: 8 stocks, 9 treasury bonds, 10 open funds,
  // 12 foreign exchange.
  static constexpr int InvestKindMask = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 12);
  static constexpr int FigureCount = 8;
  // The captions of the month table, by figure (the month summary's line order).
  static QStringList FigureCaptions();
  // A sum that stays invalid once an amount no longer fits.
  struct TCheckedSum {
    Money Value;
    bool Valid = true;
    void Add(Money amount);
  };
  // The three totals of the month figures f (FigureCount entries): realized (sales and
  // interest of securities and funds, treasury-bond interest), unrealized (securities
  // and funds) and the result (both and the foreign-exchange result).
  struct TProfitTotals {
    TCheckedSum Realized, Unrealized, Result;
  };
  static TProfitTotals ProfitTotals(const QList<Money> &f);

  explicit TInvestingCenterFm(QWidget *parent = nullptr);
  ~TInvestingCenterFm() override;

  QString GetTitle() override { return QStringLiteral("投资中心"); }
  void RefreshData() override;

  // Shows or hides a panel as its item of the right-click menu does.
  void ToggleProfitPanel() { TogglePanel(EProfit); }
  void TogglePortfolioPanel() { TogglePanel(EPortfolio); }
  void ToggleAccountPanel() { TogglePanel(EAccounts); }
  // The value cell of figure i (0..7) of the month table.
  QString FigureText(int i) const;

  THeaderPanel *MpSY;
  QTableWidget *dxTreeListSY;
  QWidget *PnlSYlFooter;
  QLabel *LbActu, *LbPAL, *LbProfit;
  THeaderPanel *mpProperty;
  TCenterChart *ChartProperty;
  QLabel *LblNoData;
  QMenu *pmChart;
  QAction *miDesc, *miAcct, *miSY, *miProperty;

protected:
  void LoadPanelSettings() override;
  void ArrangePanels() override;
  void RefreshAccountTree() override;
  void RefreshCenterData() override;
  int DefaultFuncMask() override { return 312; }
  void FillMoreMenu() override;

  // PanelVisible: 0 "开始使用", 1 "投资损益", 2 "账户", 3 "投资组合图", 4 kept as read.
  enum Entry { EDesc = 0, EProfit, EAccounts, EPortfolio, EKept, EntryCount };

private:

  void BuildPanels();
  void BuildProfitPanel();
  void BuildPortfolioPanel();
  void BuildMenus();
  void RefreshProfitPanel();
  void RefreshPortfolioPanel();
  bool m_pieHasValues = false;
};

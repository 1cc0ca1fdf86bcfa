#pragma once
// The securities window "证券代码表": the stock, fund and bond lists in three tabs,
// with one tool bar that acts on the list of the current tab (add, edit, delete follow
// that list's actions), the price window for stocks and funds, the stock list's filter
// and the code conversion of a subscribed share.

#include "ChildForm.h"

class QTabWidget;
class QToolButton;
class TNMarketBondListFm;
class TOpenFundsListFm;
class TRefListFm;
class TSecurityListFm;

class TSecurityCodeFm : public TChildForm {
  Q_OBJECT
public:
  TSecurityCodeFm();

  bool GetCanPrint() override;
  int GetPage() override;
  void SetPage(int page) override;
  void RefreshData() override;
  void PrintView() override;
  QString GetTitle() override { return QStringLiteral("证券代码表"); }

  TRefListFm *CurrentList() const;

  QTabWidget *Tabs;
  TSecurityListFm *StockList;
  TOpenFundsListFm *FundList;
  TNMarketBondListFm *BondList;
  QToolButton *btnAdd;
  QToolButton *btnEdit;
  QToolButton *btnDelete;
  QToolButton *btnPrices;
  QToolButton *btnFetch;
  QToolButton *btnOptions;
  QToolButton *btnConvert;
  QToolButton *btnFind;
  QToolButton *btnHowTo;

protected:
  // Leaving the window closes the find dialog and is always allowed.
  void KvMessage(TKvMessage &msg) override;

private:
  void TabChanged();
  void UpdateButtons();
};

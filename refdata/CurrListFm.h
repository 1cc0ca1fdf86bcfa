#pragma once
// The currency window ("货币与汇率"): the book's currencies on the tab "货币", with the
// local currency (本币) marked "√", and the exchange rates between currency pairs on
// the tab "外汇汇率". The tool bar acts on the tab shown. The local currency is never
// deleted, nor are the built-in currencies 1 to 3; making another currency the local
// one converts no stored amount.

#include "ChildForm.h"

class QAction;
class QActionGroup;
class QMenu;
class QTabWidget;
class QToolButton;
class TKVBrowseGrid;
class TKVGridModel;

class TCurrListFm : public TChildForm {
  Q_OBJECT
public:
  explicit TCurrListFm(QWidget *parent = nullptr);
  ~TCurrListFm() override;

  bool GetCanPrint() override;
  int GetPage() override;
  void SetPage(int page) override;
  void RefreshData() override;
  void PrintView() override;
  QString GetTitle() override { return windowTitle(); }
  void ApplyTheme(int kind) override;

  // The current currency (0 for none) and the current rate pair.
  int CurrentCurrency() const;
  bool CurrentPair(int &object, int &measure) const;
  // The tool bar's actions on the tab shown.
  void AddClick();
  void EditClick();
  void DeleteClick();
  void SetLocalClick();
  void PriceHistoryClick();
  // The kind filter of the "选项" menu: -1 all, 0 现钞, 1 现汇.
  void SetKindFilter(int kind);

  QTabWidget *Pages;
  TKVBrowseGrid *CurrGrid;
  TKVBrowseGrid *RateGrid;
  TKVGridModel *CurrModel;
  TKVGridModel *RateModel;
  QToolButton *btnAdd;
  QToolButton *btnEdit;
  QToolButton *btnDelete;
  QToolButton *btnSetLocal;
  QToolButton *btnOptions;
  QToolButton *btnHistory;
  QToolButton *btnHowTo;
  QMenu *OptionsMenu;

private:
  void LoadCurrencies();
  void LoadRates();
  void UpdateButtons();
  void DeleteCurrency();
  void DeleteRate();
  int m_kindFilter = -1;
};

#pragma once
// The price window "证券价格表": the closing prices of securities and the net values
// of funds, one tab each. A tab lists the prices of one day (of every object, or of the
// held ones only) or, once an object is chosen, every stored price of that object;
// picking a day again returns to the day's list. Prices are added, changed, deleted,
// shown as history and cleaned up from here.

#include "ChildForm.h"

class QAction;
class QCheckBox;
class QLabel;
class QTabWidget;
class QToolButton;
class TKVDatetimePicker;
class TKVDropDownList;
class TRefListGrid;

class TSecurityPriceFm : public TChildForm {
  Q_OBJECT
public:
  TSecurityPriceFm();

  bool GetCanPrint() override;
  int GetPage() override;
  void SetPage(int page) override;
  void RefreshData() override;
  void PrintView() override;
  QString GetTitle() override { return QStringLiteral("证券价格表"); }

  // One tab: its grid, its day, its held box and its object drop-down.
  struct TPriceTab {
    QWidget *Page = nullptr;
    TRefListGrid *Grid = nullptr;
    TKVDatetimePicker *Date = nullptr;
    QCheckBox *Held = nullptr;
    TKVDropDownList *Object = nullptr;
    bool ObjectMode = false;
  };
  TPriceTab Stocks, Funds;
  QTabWidget *Tabs;
  QToolButton *btnClean;
  QToolButton *btnFetch;
  QToolButton *btnCodes;
  QToolButton *btnEdit;
  QToolButton *btnDelete;
  QToolButton *btnAdd;
  QAction *actAdd;
  QAction *actEdit;
  QAction *actDelete;
  QAction *actHistory;

  void AddClick();
  void EditClick();
  void DeleteClick();
  void HistoryClick();
  void CleanClick();
  void LoadTab(TPriceTab &tab);

private:
  TPriceTab &Current();
  bool OnFunds() const;
  void BuildTab(TPriceTab &tab, bool funds);
  void TabChanged();
  void UpdateCommands();
};

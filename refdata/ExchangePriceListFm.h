#pragma once
// The quotation window of one currency ("<name>的外汇行情"): the stored prices of the
// currency, newest first. "修改" changes the selected one; "删除" is refused while it
// is the only one, so that no currency loses its rate.

#include "DialogForm.h"

class QPushButton;
class TKVBrowseGrid;
class TKVGridModel;

class TExchangePriceListFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TExchangePriceListFm(int currency, QWidget *parent = nullptr);
  ~TExchangePriceListFm() override;

  void LoadPrices();
  void AddClick();
  void EditClick();
  void DeleteClick();

  TKVBrowseGrid *PriceGrid;
  TKVGridModel *PriceModel;
  QPushButton *btnAdd;
  QPushButton *btnEdit;
  QPushButton *btnDelete;
  QPushButton *btnClose;

private:
  void UpdateButtons();
  int m_currency;
};

// The quotation window of the currency, modal.
void ShowExchangePriceList(int currency);

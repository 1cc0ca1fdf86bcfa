#pragma once
// Selling securities (type 14): the buy dialog over the securities the account holds,
// the fee taken from the proceeds; selling more than the account holds asks first.

#include "StockBuyDlgFm.h"

namespace TransDlg {

class TStockSellDlgFm : public TStockBuyDlgFm {
  Q_OBJECT
public:
  explicit TStockSellDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

#pragma once
// Subscribing to a new issue (type 17): the amount is price times quantity, no fee.

#include "StockDlgBase.h"

namespace TransDlg {

class TStockBuyNewDlgFm : public TStockTradeDlgBase {
  Q_OBJECT
public:
  explicit TStockBuyNewDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

#pragma once
// Bonus shares received on a held security (type 15): a quantity, no money.

#include "StockOutDlgFm.h"

namespace TransDlg {

class TStockDividDlgFm : public TStockOutDlgFm {
  Q_OBJECT
public:
  explicit TStockDividDlgFm(QWidget *parent = nullptr) : TStockOutDlgFm(TTT_StockDivid, parent) {}
};

}  // namespace TransDlg

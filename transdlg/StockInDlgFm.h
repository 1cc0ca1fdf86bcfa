#pragma once
// Securities brought into a stock account from outside (type 11), with the cost they
// carry in; the security list offers the securities of the account's market and is
// empty while no account is chosen.

#include "StockDlgBase.h"

namespace TransDlg {

class TStockInDlgFm : public TStockDlgBase {
  Q_OBJECT
public:
  explicit TStockInDlgFm(QWidget *parent = nullptr);

  TKVCalcuEdit *edAmount;
  TKVCalcuEdit *edCost;
};

}  // namespace TransDlg

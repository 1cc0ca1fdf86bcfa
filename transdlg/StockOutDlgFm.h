#pragma once
// Securities taken out of a stock account (type 12) and bonus shares received (type
// 15): a quantity of a held security. The cost taken out follows from the average
// cost; taking out more than the account holds asks first.

#include "StockDlgBase.h"

namespace TransDlg {

class TStockOutDlgFm : public TStockDlgBase {
  Q_OBJECT
public:
  explicit TStockOutDlgFm(QWidget *parent = nullptr) : TStockOutDlgFm(TTT_StockOut, parent) {}

  TKVCalcuEdit *edAmount;

protected:
  TStockOutDlgFm(int transType, QWidget *parent);
  Money UnitsOut() const override;
  QWidget *UnitsField() const override;
};

}  // namespace TransDlg

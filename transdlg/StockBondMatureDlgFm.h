#pragma once
// The redemption of an exchange-traded bond at maturity (type 19): the price is per 100
// of face value and the quantity the face value, so the amount is price x quantity / 100.
// Redeeming more than the account holds asks first.

#include "StockDlgBase.h"

namespace TransDlg {

class TStockBondMatureDlgFm : public TStockTradeDlgBase {
  Q_OBJECT
public:
  explicit TStockBondMatureDlgFm(QWidget *parent = nullptr);

protected:
  int PriceUnit() const override { return 100; }
};

}  // namespace TransDlg

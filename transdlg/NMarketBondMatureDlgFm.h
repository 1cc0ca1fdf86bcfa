#pragma once
// A held treasury bond redeemed at maturity (type 24): face value at the price per 100.

#include "NMarketBondDlgBase.h"

namespace TransDlg {

class TNMarketBondMatureDlgFm : public TNMarketBondTradeDlgBase {
  Q_OBJECT
public:
  explicit TNMarketBondMatureDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

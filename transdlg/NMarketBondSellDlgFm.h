#pragma once
// Selling held treasury bonds (type 23): face value at a clean price plus accrued interest per 100, less the fee.

#include "NMarketBondDlgBase.h"

namespace TransDlg {

class TNMarketBondSellDlgFm : public TNMarketBondTradeDlgBase {
  Q_OBJECT
public:
  explicit TNMarketBondSellDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

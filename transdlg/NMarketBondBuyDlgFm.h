#pragma once
// Buying treasury bonds (type 22): face value at a clean price plus accrued interest per 100, plus the fee.

#include "NMarketBondDlgBase.h"

namespace TransDlg {

class TNMarketBondBuyDlgFm : public TNMarketBondTradeDlgBase {
  Q_OBJECT
public:
  explicit TNMarketBondBuyDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

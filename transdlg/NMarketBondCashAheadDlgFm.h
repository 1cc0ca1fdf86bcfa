#pragma once
// A held treasury bond cashed in early (type 25): face value at a clean price plus accrued interest per 100.

#include "NMarketBondDlgBase.h"

namespace TransDlg {

class TNMarketBondCashAheadDlgFm : public TNMarketBondTradeDlgBase {
  Q_OBJECT
public:
  explicit TNMarketBondCashAheadDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

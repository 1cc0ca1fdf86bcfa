#pragma once
// A subscription of fund units (type 29): the units follow from the amount paid, the
// fee rate (the fund's own subscription rate when the fund is chosen) and the NAV.

#include "FundDlgBase.h"

namespace TransDlg {

class TFundBuyDlgFm : public TFundTradeDlgBase {
  Q_OBJECT
public:
  explicit TFundBuyDlgFm(QWidget *parent = nullptr);
  bool RecalcAmounts() override;
};

}  // namespace TransDlg

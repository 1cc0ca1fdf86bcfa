#pragma once
// A redemption of fund units (type 30): the amount received follows from the units,
// the NAV and the fee rate (the fund's own redemption rate when the fund is chosen).

#include "FundDlgBase.h"

namespace TransDlg {

class TFundSellDlgFm : public TFundTradeDlgBase {
  Q_OBJECT
public:
  explicit TFundSellDlgFm(QWidget *parent = nullptr);
  bool RecalcAmounts() override;
};

}  // namespace TransDlg

#pragma once
// Fund units brought into a fund account without money (type 27), with their cost.

#include "FundDlgBase.h"

namespace TransDlg {

class TFundInDlgFm : public TFundDlgBase {
  Q_OBJECT
public:
  explicit TFundInDlgFm(QWidget *parent = nullptr);

  TKVCalcuEdit *edQuantity;
  TKVCalcuEdit *edAmount;
};

}  // namespace TransDlg

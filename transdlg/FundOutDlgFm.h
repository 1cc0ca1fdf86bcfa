#pragma once
// Fund units taken out of a fund account without money (type 28).

#include "FundDlgBase.h"

namespace TransDlg {

class TFundOutDlgFm : public TFundDlgBase {
  Q_OBJECT
public:
  explicit TFundOutDlgFm(QWidget *parent = nullptr);

  TKVCalcuEdit *edQuantity;

protected:
  Money UnitsOut() const override;
  QWidget *UnitsField() const override;
};

}  // namespace TransDlg

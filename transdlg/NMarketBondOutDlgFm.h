#pragma once
// Held treasury bonds taken out of a bond account (type 21): the face value.

#include "NMarketBondDlgBase.h"

namespace TransDlg {

class TNMarketBondOutDlgFm : public TNMarketBondDlgBase {
  Q_OBJECT
public:
  explicit TNMarketBondOutDlgFm(QWidget *parent = nullptr);

  TKVCalcuEdit *edQuantity;

protected:
  Money UnitsOut() const override;
  QWidget *UnitsField() const override;
};

}  // namespace TransDlg

#pragma once
// Treasury bonds brought into a bond account (type 20): the face value and what the
// bonds cost.

#include "NMarketBondDlgBase.h"

namespace TransDlg {

class TNMarketBondInDlgFm : public TNMarketBondDlgBase {
  Q_OBJECT
public:
  explicit TNMarketBondInDlgFm(QWidget *parent = nullptr);

  TKVCalcuEdit *edQuantity;
  TKVCalcuEdit *edCost;
};

}  // namespace TransDlg

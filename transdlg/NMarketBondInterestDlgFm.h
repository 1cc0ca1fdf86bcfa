#pragma once
// Interest paid on a held treasury bond (type 26). A new entry is booked as income; an
// edited one keeps whether it lowered the holding's cost.

#include "NMarketBondDlgBase.h"

namespace TransDlg {

class TNMarketBondInterestDlgFm : public TNMarketBondDlgBase {
  Q_OBJECT
public:
  explicit TNMarketBondInterestDlgFm(QWidget *parent = nullptr);

  TKVCalcuEdit *edInterSum;
};

}  // namespace TransDlg

#pragma once
// The dialog of one planned instalment collected on money lent (type 38).

#include "DebtStagePayDLGFM.h"

namespace TransDlg {

class TDebtStageWithDrawalDLGFm : public TDebtStagePayDLGFM {
  Q_OBJECT
public:
  explicit TDebtStageWithDrawalDLGFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

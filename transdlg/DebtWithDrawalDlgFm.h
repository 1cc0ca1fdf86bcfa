#pragma once
// The dialog of principal and interest collected on money lent (type 36).

#include "DebtPayDlgFm.h"

namespace TransDlg {

class TDebtWithDrawalDlgFm : public TDebtPayDlgFm {
  Q_OBJECT
public:
  explicit TDebtWithDrawalDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

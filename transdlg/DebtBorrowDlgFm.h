#pragma once
// The dialog of money borrowed (type 34): the lending dialog with its own texts; the
// amount is stored negative by the model.

#include "DebtLendDlgFM.h"

namespace TransDlg {

class TDebtBorrowDlgFm : public TDebtLendDlgFM {
  Q_OBJECT
public:
  explicit TDebtBorrowDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

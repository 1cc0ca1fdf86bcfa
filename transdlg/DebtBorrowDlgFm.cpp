/*
 * Selects borrowing in the shared lending dialog by passing TTT_DebtBorrow.
 */
#include "DebtBorrowDlgFm.h"

#include "TransBase.h"

namespace TransDlg {

TDebtBorrowDlgFm::TDebtBorrowDlgFm(QWidget *parent)
  : TDebtLendDlgFM(TTT_DebtBorrow, parent)
{
}

}  // namespace TransDlg

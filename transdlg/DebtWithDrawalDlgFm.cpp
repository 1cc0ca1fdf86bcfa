/*
 * Fixes the repayment dialog to the type of collections.
 */
#include "DebtWithDrawalDlgFm.h"

#include "TransBase.h"

namespace TransDlg {

TDebtWithDrawalDlgFm::TDebtWithDrawalDlgFm(QWidget *parent)
  : TDebtPayDlgFm(TTT_Debtwithdrawal, parent)
{
}

}  // namespace TransDlg

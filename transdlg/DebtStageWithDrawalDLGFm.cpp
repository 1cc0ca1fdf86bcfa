/*
 * Fixes the instalment dialog to the collecting type, which selects its texts and entry class.
 */
#include "DebtStageWithDrawalDLGFm.h"

#include "TransBase.h"

namespace TransDlg {

TDebtStageWithDrawalDLGFm::TDebtStageWithDrawalDLGFm(QWidget *parent)
  : TDebtStagePayDLGFM(TTT_DebtStageWithdrawal, parent)
{
}

}  // namespace TransDlg

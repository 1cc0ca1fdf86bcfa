/*
 * Sets the shared insurance dialog up for a surrender: ZeroAllowed selects the NotNegative rule,
 * so 0 passes and -1 is refused.
 */
#include "InsureOverDlgFM.h"

#include "sdObject.h"

namespace TransDlg {

TInsureOverDlgFM::TInsureOverDlgFM(QWidget *parent)
  : TInsureDlgBase({.Caption = QStringLiteral("退保"),
                    .TransType = TTT_InsureOver,
                    .MoneyCaption = QStringLiteral("退保到账户"),
                    .ValueCheck = false,
                    .ZeroAllowed = true,
                    .PlainMessages = false},
                   parent)
{
}

}  // namespace TransDlg

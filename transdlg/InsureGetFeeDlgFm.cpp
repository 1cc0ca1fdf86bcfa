#include "InsureGetFeeDlgFm.h"

#include "sdObject.h"

namespace TransDlg {

TInsureGetFeeDlgFm::TInsureGetFeeDlgFm(QWidget *parent)
  : TInsureDlgBase({.Caption = QStringLiteral("领取保费"),
                    .TransType = TTT_InsureGetFee,
                    .MoneyCaption = QStringLiteral("领取账户"),
                    .ValueCheck = true,
                    .ZeroAllowed = false,
                    .PlainMessages = true},
                   parent)
{
}

}  // namespace TransDlg

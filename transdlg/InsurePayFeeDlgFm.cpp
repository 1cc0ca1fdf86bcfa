/*
 * Sets the shared insurance dialog up for a premium: a paying account that may stay empty, and the
 * value check box, which FillTransaction stores as NoSaving.
 */
#include "InsurePayFeeDlgFm.h"

#include "sdObject.h"

namespace TransDlg {

TInsurePayFeeDlgFm::TInsurePayFeeDlgFm(QWidget *parent)
  : TInsureDlgBase({.Caption = QStringLiteral("保险缴费"),
                    .TransType = TTT_InsurePayFee,
                    .MoneyCaption = QStringLiteral("支付账户"),
                    .ValueCheck = true,
                    .ZeroAllowed = false,
                    .PlainMessages = false},
                   parent)
{
}

}  // namespace TransDlg

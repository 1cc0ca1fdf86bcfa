/*
 * Sets the shared insurance dialog up for a benefit and adds a check against the policy's cash
 * value after the base has accepted the input.
 */
#include "InsureGetFeeDlgFm.h"

#include "Calculator.h"
#include "DialogFields.h"
#include "KeyDropDown.h"
#include "sdObject.h"

#include <QCheckBox>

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

bool TInsureGetFeeDlgFm::ValidateInput()
{
  if (!TInsureDlgBase::ValidateInput())
    return false;
  // With the box checked the cash value is left alone, so there is nothing to compare; ValueCheck
  // is true here, so the box exists.
  if (chkAffectBala->isChecked())
    return true;
  const int acct = SelAcct->Key();
  return ConfirmWithinHolding(HeldBeforeEntry(acct, AcctCurrency(acct, true)), DialogFields::AmountOf(*edAmount),
                              SelAcct->text(), QStringLiteral("现金价值"), 2, edAmount);
}

}  // namespace TransDlg

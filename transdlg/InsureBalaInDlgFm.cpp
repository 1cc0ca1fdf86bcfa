/*
 * Sets the shared insurance dialog up for a rise in value: no money account, no value check box,
 * and an amount above 0.
 */
#include "InsureBalaInDlgFm.h"

#include "sdObject.h"

namespace TransDlg {

TInsureBalaInDlgFm::TInsureBalaInDlgFm(QWidget *parent)
  : TInsureDlgBase({.Caption = QStringLiteral("保险价值增加"),
                    .TransType = TTT_InsureBalaIn,
                    .MoneyCaption = QString(),
                    .ValueCheck = false,
                    .ZeroAllowed = false,
                    .PlainMessages = false},
                   parent)
{
}

}  // namespace TransDlg

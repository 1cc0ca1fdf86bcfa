/*
 * Sets the shared insurance dialog up for a fall in value; the amount is typed as a positive
 * number, and TransType carries the direction.
 */
#include "InsureBalaOutDlgFm.h"

#include "sdObject.h"

namespace TransDlg {

TInsureBalaOutDlgFm::TInsureBalaOutDlgFm(QWidget *parent)
  : TInsureDlgBase({.Caption = QStringLiteral("保险价值减少"),
                    .TransType = TTT_InsureBalaOut,
                    .MoneyCaption = QString(),
                    .ValueCheck = false,
                    .ZeroAllowed = false,
                    .PlainMessages = false},
                   parent)
{
}

}  // namespace TransDlg

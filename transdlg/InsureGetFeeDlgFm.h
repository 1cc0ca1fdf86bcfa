#pragma once
// The insurance dialog "领取保费": a benefit received into a money account (type 48); its refusals come in the
// plain message box. A benefit taken from the policy's cash value that is larger than
// that value asks first.

#include "InsureDlgBase.h"

namespace TransDlg {

class TInsureGetFeeDlgFm : public TInsureDlgBase {
  Q_OBJECT
public:
  explicit TInsureGetFeeDlgFm(QWidget *parent = nullptr);
  bool ValidateInput() override;
};

}  // namespace TransDlg

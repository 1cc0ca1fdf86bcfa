#pragma once
// The insurance dialog "领取保费": a benefit received into a money account (type 48); its refusals come in the
// plain message box.

#include "InsureDlgBase.h"

namespace TransDlg {

class TInsureGetFeeDlgFm : public TInsureDlgBase {
  Q_OBJECT
public:
  explicit TInsureGetFeeDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

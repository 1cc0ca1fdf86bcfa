#pragma once
// The insurance dialog "保险价值增加": a rise in the policy's cash value (type 49).

#include "InsureDlgBase.h"

namespace TransDlg {

class TInsureBalaInDlgFm : public TInsureDlgBase {
  Q_OBJECT
public:
  explicit TInsureBalaInDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

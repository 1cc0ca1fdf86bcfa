#pragma once
// The insurance dialog "退保": the policy surrendered and its payout received (type 47); the model marks the
// account finished. A payout of 0 is allowed.

#include "InsureDlgBase.h"

namespace TransDlg {

class TInsureOverDlgFM : public TInsureDlgBase {
  Q_OBJECT
public:
  explicit TInsureOverDlgFM(QWidget *parent = nullptr);
};

}  // namespace TransDlg

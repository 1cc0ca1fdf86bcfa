#pragma once
// The insurance dialog "保险价值减少": a fall in the policy's cash value (type 50).

#include "InsureDlgBase.h"

namespace TransDlg {

class TInsureBalaOutDlgFm : public TInsureDlgBase {
  Q_OBJECT
public:
  explicit TInsureBalaOutDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

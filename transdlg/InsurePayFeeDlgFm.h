#pragma once
// The insurance dialog "保险缴费": a premium paid from a money account (type 46).

#include "InsureDlgBase.h"

namespace TransDlg {

class TInsurePayFeeDlgFm : public TInsureDlgBase {
  Q_OBJECT
public:
  explicit TInsurePayFeeDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg

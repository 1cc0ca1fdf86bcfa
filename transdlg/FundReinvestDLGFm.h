#pragma once
// A fund dividend reinvested in new units (type 32): units = dividend / NAV. The
// dividend is booked as income first, or only lowers the holding's cost.

#include "FundDlgBase.h"

class QRadioButton;

namespace TransDlg {

class TFundReinvestDLGFm : public TFundTradeDlgBase {
  Q_OBJECT
public:
  explicit TFundReinvestDLGFm(QWidget *parent = nullptr);
  bool RecalcAmounts() override;

  QRadioButton *RdCost;
  QRadioButton *RdProfit;

protected:
  void ShowAmounts(TStdTransaction &trans) override;
  void FillAmounts(TStdTransaction &trans) override;
};

}  // namespace TransDlg

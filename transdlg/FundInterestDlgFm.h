#pragma once
// A cash dividend of a held fund (type 31): booked as profit, or used to lower the
// holding's cost. The choice stays for the next entry.

#include "FundDlgBase.h"

class QRadioButton;

namespace TransDlg {

class TFundInterestDlgFm : public TFundDlgBase {
  Q_OBJECT
public:
  explicit TFundInterestDlgFm(QWidget *parent = nullptr);

  TKVCalcuEdit *edAmount;
  QRadioButton *RdProfit;
  QRadioButton *RdCost;

protected:
  void ShowAmounts(TStdTransaction &trans) override;
  void FillAmounts(TStdTransaction &trans) override;
};

}  // namespace TransDlg

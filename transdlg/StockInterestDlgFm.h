#pragma once
// A cash dividend or interest paid on a held security (type 18): booked as profit, or
// used to lower the holding's cost. The choice stays for the next entry.

#include "StockDlgBase.h"

class QRadioButton;

namespace TransDlg {

class TStockInterestDlgFm : public TStockDlgBase {
  Q_OBJECT
public:
  explicit TStockInterestDlgFm(QWidget *parent = nullptr);

  QRadioButton *RdProfit;
  QRadioButton *RdCost;
  TKVCalcuEdit *edInterSum;

protected:
  void ShowAmounts(TStdTransaction &trans) override;
  void FillAmounts(TStdTransaction &trans) override;
};

}  // namespace TransDlg

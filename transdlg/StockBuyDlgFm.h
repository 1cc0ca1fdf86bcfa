#pragma once
// Buying (type 13) and, through TStockSellDlgFm, selling (14) securities on a stock
// account: the amount, the whole fee and the commission follow from price and quantity
// by the account's fee schedule as the user leaves those fields; a hand-edited
// commission or fee moves the fee and the amount by the same difference.

#include "StockDlgBase.h"

#include <QtGlobal>

namespace TransDlg {

class TStockBuyDlgFm : public TStockTradeDlgBase {
  Q_OBJECT
public:
  explicit TStockBuyDlgFm(QWidget *parent = nullptr) : TStockBuyDlgFm(TTT_StockBuy, TCodeList::Market, true, parent) {}

  TKVCalcuEdit *edComm;
  TKVCalcuEdit *edFee;
  // The commission and fee in ten-thousandths when their field got the focus.
  qint64 CommissionOnEnter = 0;
  qint64 FeeOnEnter = 0;

  void edCommEnter();
  void edCommExit();
  void edFeeEnter();
  void edFeeExit();

protected:
  TStockBuyDlgFm(int transType, TCodeList codeList, bool codeAddNew, QWidget *parent);
  bool IsSale() const { return TransType() == TTT_StockSell; }
  bool eventFilter(QObject *watched, QEvent *event) override;
  void AccountChanged() override;
  bool RecalcAmounts() override;

private:
  // The amount after the fee moved by delta ten-thousandths.
  qint64 AmountAfter(qint64 delta) const;
};

}  // namespace TransDlg

/*
 * Sets up the buy dialog for the sell type over held securities.
 */
#include "StockSellDlgFm.h"

#include "Calculator.h"

#include "sdObject.h"

namespace TransDlg {

TStockSellDlgFm::TStockSellDlgFm(QWidget *parent) : TStockBuyDlgFm(TTT_StockSell, TCodeList::Held, false, parent) {}

}  // namespace TransDlg

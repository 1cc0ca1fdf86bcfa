/*
 * Sets up the purchase form with market bonds, both optional fields and a clean price caption.
 */
#include "NMarketBondBuyDlgFm.h"

#include "sdObject.h"

namespace TransDlg {

TNMarketBondBuyDlgFm::TNMarketBondBuyDlgFm(QWidget *parent) : TNMarketBondTradeDlgBase(TTT_NMarketBondBuy, TCodeList::Market, Interest | Fee, parent)
{
  setWindowTitle(QStringLiteral("国债买入"));
  AddBondRows("净价");
}

}  // namespace TransDlg

/*
 * Sets up the sale of held bonds, where the fee field also accepts negative values.
 */
#include "NMarketBondSellDlgFm.h"

#include "sdObject.h"

namespace TransDlg {

TNMarketBondSellDlgFm::TNMarketBondSellDlgFm(QWidget *parent) : TNMarketBondTradeDlgBase(TTT_NMarketBondSell, TCodeList::Held, Interest | Fee, parent)
{
  setWindowTitle(QStringLiteral("国债卖出"));
  AddBondRows("净价");
}

}  // namespace TransDlg

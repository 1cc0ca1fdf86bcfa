/*
 * Sets up early redemption of a held bond, with an accrued interest field but no fee.
 */
#include "NMarketBondCashAheadDlgFm.h"

#include "sdObject.h"

namespace TransDlg {

TNMarketBondCashAheadDlgFm::TNMarketBondCashAheadDlgFm(QWidget *parent) : TNMarketBondTradeDlgBase(TTT_NMarketBondCashAhead, TCodeList::Held, Interest, parent)
{
  setWindowTitle(QStringLiteral("国债提前兑取"));
  AddBondRows("净价");
}

}  // namespace TransDlg

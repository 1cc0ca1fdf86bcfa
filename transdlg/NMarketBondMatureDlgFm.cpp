/*
 * Sets up redemption at maturity with neither interest nor fee, so both count as zero.
 */
#include "NMarketBondMatureDlgFm.h"

#include "sdObject.h"

namespace TransDlg {

TNMarketBondMatureDlgFm::TNMarketBondMatureDlgFm(QWidget *parent) : TNMarketBondTradeDlgBase(TTT_NMarketBondMature, TCodeList::Held, NoField, parent)
{
  setWindowTitle(QStringLiteral("国债到期"));
  AddBondRows("全价");
}

}  // namespace TransDlg

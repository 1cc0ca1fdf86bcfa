/*
 * Sets up the subscription form over the market's securities, where new ones can be added; an
 * amount of zero passes, a negative one does not.
 */
#include "StockBuyNewDlgFm.h"

#include "Calculator.h"

#include "sdObject.h"

namespace TransDlg {

TStockBuyNewDlgFm::TStockBuyNewDlgFm(QWidget *parent) : TStockTradeDlgBase(TTT_StockBuyNew, TCodeList::Market, true, parent)
{
  setWindowTitle(QStringLiteral("买新股"));
  DeclareStockTrade("价格", nullptr, "金额不能负数", TFieldRule::NotNegative);
  AddAccountRows();
  AddFieldRows({edPrice, edQuantity, edCashSum});
  AddPersonRow();
  AddDescriptionRow();
}

}  // namespace TransDlg

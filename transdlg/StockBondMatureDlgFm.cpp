/*
 * Sets up the form for redeeming a bond the account holds; the base class calculates the amount,
 * dividing by the PriceUnit of 100.
 */
#include "StockBondMatureDlgFm.h"

#include "Calculator.h"

#include "sdObject.h"

namespace TransDlg {

TStockBondMatureDlgFm::TStockBondMatureDlgFm(QWidget *parent) : TStockTradeDlgBase(TTT_StockBondMature, TCodeList::Held, false, parent)
{
  setWindowTitle(QStringLiteral("证券到期"));
  DeclareStockTrade("价格/债券全价", "请输入成本金额", "成本金额不能为零和负数", TFieldRule::Positive);
  AddAccountRows();
  AddFieldRows({edPrice, edQuantity, edCashSum});
  AddPersonRow();
  AddDescriptionRow();
}

}  // namespace TransDlg

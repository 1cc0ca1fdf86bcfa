/*
 * Builds a trade form over held securities from the inherited price, quantity and amount.
 * Declaring comes before AddFieldRows, which skips an undeclared edit.
 */
#include "StockQuotaDlgFm.h"

#include "Calculator.h"

#include "sdObject.h"

namespace TransDlg {

TStockQuotaDlgFm::TStockQuotaDlgFm(QWidget *parent) : TStockTradeDlgBase(TTT_StockQuota, TCodeList::Held, false, parent)
{
  setWindowTitle(QStringLiteral("配股"));
  DeclareStockTrade("价格/债券全价", "请输入金额", "金额不能为零和负数", TFieldRule::Positive);
  AddAccountRows();
  AddFieldRows({edPrice, edQuantity, edCashSum});
  AddPersonRow();
  AddDescriptionRow();
}

}  // namespace TransDlg

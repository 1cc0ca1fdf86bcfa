/*
 * Records fund units brought in without a payment, as a quantity and a cost. Both fields are bound
 * to TAcctBalaAdjust rather than TStockTrans, and neither is derived from the other, so no
 * recalculation is involved.
 */
#include "FundInDlgFm.h"

#include "Calculator.h"
#include "CashTrans.h"
#include "StockTrans.h"

namespace TransDlg {

TFundInDlgFm::TFundInDlgFm(QWidget *parent) : TFundDlgBase(TTT_FundIn, TCodeList::Market, false, true, parent)
{
  setWindowTitle(QStringLiteral("基金划入"));
  edQuantity = NumberEdit("edQuantity", UnitsFormat);
  edAmount = NumberEdit("edAmount", UnitsFormat);
  DeclareField({.Edit = edQuantity, .Caption = "划入数量", .Kind = TFieldKind::Quantity, .Empty = "请输入划入数量",
                .Refused = "划入数量不能为零和负数",
                .Get = MoneyOf(&TAcctBalaAdjust::GetAmount),
                .Set = MoneyInto(&TAcctBalaAdjust::SetAmount)});
  // A cost of 0 is accepted, whereas the quantity above must be greater than 0.
  DeclareField({.Edit = edAmount, .Caption = "成本金额", .Empty = "请输入成本金额", .Refused = "成本金额不能为负数",
                .Rule = TFieldRule::NotNegative,
                .Get = MoneyOf(&TAcctBalaAdjust::GetCost),
                .Set = MoneyInto(&TAcctBalaAdjust::SetCost)});
  AddAccountRows();
  AddFieldRows({edQuantity, edAmount});
  AddPersonRow();
  AddDescriptionRow();
}

}  // namespace TransDlg

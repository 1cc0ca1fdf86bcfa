/*
 * Records fund units taken out without money, bound to the amount of a TAcctBalaAdjust. The held
 * funds are offered, and the two overrides tell the base class how many units leave and which
 * widget holds that number.
 */
#include "FundOutDlgFm.h"

#include "Calculator.h"
#include "CashTrans.h"
#include "StockTrans.h"

namespace TransDlg {

TFundOutDlgFm::TFundOutDlgFm(QWidget *parent) : TFundDlgBase(TTT_FundOut, TCodeList::Held, false, false, parent)
{
  setWindowTitle(QStringLiteral("基金划出"));
  edQuantity = NumberEdit("edQuantity", UnitsFormat);
  DeclareField({.Edit = edQuantity, .Caption = "划出数量", .Kind = TFieldKind::Quantity, .Empty = "请输入划出数量",
                .Refused = "划出数量不能为零和负数",
                .Get = MoneyOf(&TAcctBalaAdjust::GetAmount),
                .Set = MoneyInto(&TAcctBalaAdjust::SetAmount)});
  AddAccountRows();
  AddFieldRows({edQuantity});
  AddPersonRow();
  AddDescriptionRow();
}

Money TFundOutDlgFm::UnitsOut() const { return Money::FromDouble(ValueAt(*edQuantity, 2)); }
QWidget *TFundOutDlgFm::UnitsField() const { return edQuantity; }

}  // namespace TransDlg

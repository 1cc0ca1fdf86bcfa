#include "FundOutDlgFm.h"

#include "Calculator.h"
#include "CashTrans.h"
#include "StockTrans.h"

namespace TransDlg {

TFundOutDlgFm::TFundOutDlgFm(QWidget *parent) : TFundDlgBase(TTT_FundOut, TCodeList::Held, false, false, parent)
{
  setWindowTitle(QStringLiteral("基金划出"));
  edQuantity = NumberEdit("edQuantity", UnitsFormat);
  AddAccountRows();
  AddInputRow(QStringLiteral("划出数量"), edQuantity);
  AddPersonRow();
  AddDescriptionRow();
}

void TFundOutDlgFm::ShowAmounts(TStdTransaction &trans)
{
  edQuantity->SetValue(dynamic_cast<const TAcctBalaAdjust &>(trans).GetAmount().Abs().ToDouble());
}

void TFundOutDlgFm::ClearAmounts() { edQuantity->SetValue(0); }

bool TFundOutDlgFm::ValidateAmounts()
{
  double units = 0;
  return CheckNumber(edQuantity, 2, "请输入划出数量", "划出数量不能为零和负数", false, units);
}

void TFundOutDlgFm::FillAmounts(TStdTransaction &trans)
{
  dynamic_cast<TAcctBalaAdjust &>(trans).SetAmount(UnitsOut());
}

Money TFundOutDlgFm::UnitsOut() const { return Money::FromDouble(ValueAt(*edQuantity, 2)); }
QWidget *TFundOutDlgFm::UnitsField() const { return edQuantity; }

}  // namespace TransDlg

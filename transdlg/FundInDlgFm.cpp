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
  AddAccountRows();
  AddInputRow(QStringLiteral("划入数量"), edQuantity);
  AddInputRow(QStringLiteral("成本金额"), edAmount);
  AddPersonRow();
  AddDescriptionRow();
}

void TFundInDlgFm::ShowAmounts(TStdTransaction &trans)
{
  const auto &move = dynamic_cast<const TAcctBalaAdjust &>(trans);
  edQuantity->SetValue(move.GetAmount().Abs().ToDouble());
  edAmount->SetValue(move.GetCost().Abs().ToDouble());
}

void TFundInDlgFm::ClearAmounts()
{
  edQuantity->SetValue(0);
  edAmount->SetValue(0);
}

bool TFundInDlgFm::ValidateAmounts()
{
  double units = 0, cost = 0;
  return CheckNumber(edQuantity, 2, "请输入划入数量", "划入数量不能为零和负数", false, units)
         && CheckNumber(edAmount, 2, "请输入成本金额", "成本金额不能为负数", true, cost);
}

void TFundInDlgFm::FillAmounts(TStdTransaction &trans)
{
  auto &move = dynamic_cast<TAcctBalaAdjust &>(trans);
  move.SetAmount(Money::FromDouble(ValueAt(*edQuantity, 2)));
  move.SetCost(Money::FromDouble(ValueAt(*edAmount, 2)));
}

}  // namespace TransDlg

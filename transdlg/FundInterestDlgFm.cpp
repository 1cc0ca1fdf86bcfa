#include "FundInterestDlgFm.h"

#include "Calculator.h"
#include "StockTrans.h"

#include <QRadioButton>

namespace TransDlg {

TFundInterestDlgFm::TFundInterestDlgFm(QWidget *parent)
  : TFundDlgBase(TTT_FundInterest, TCodeList::Held, true, false, parent)
{
  setWindowTitle(QStringLiteral("基金现金分红"));
  edAmount = NumberEdit("edAmount", UnitsFormat);
  AddAccountRows();
  AddInputRow(QStringLiteral("金额"), edAmount);
  AddPersonRow();
  AddDescriptionRow();
  AddCostChoice(RdCost, "本次收入用于摊薄成本", RdProfit, "本次收入计提为利润", false);
}

void TFundInterestDlgFm::ShowAmounts(TStdTransaction &trans)
{
  const auto &interest = dynamic_cast<const TStockInterest &>(trans);
  edAmount->SetValue(interest.GetMoney().ToDouble());
  RdCost->setChecked(interest.ReduceCost);
  RdProfit->setChecked(!interest.ReduceCost);
}

void TFundInterestDlgFm::ClearAmounts() { edAmount->SetValue(0); }

bool TFundInterestDlgFm::ValidateAmounts()
{
  double amount = 0;
  return CheckNumber(edAmount, 2, "请输入金额", "金额不能为零和负数", false, amount);
}

void TFundInterestDlgFm::FillAmounts(TStdTransaction &trans)
{
  auto &interest = dynamic_cast<TStockInterest &>(trans);
  interest.SetMoney(Money::FromDouble(ValueAt(*edAmount, 2)));
  interest.ReduceCost = RdCost->isChecked();
}

}  // namespace TransDlg

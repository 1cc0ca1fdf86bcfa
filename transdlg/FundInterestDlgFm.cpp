/*
 * Records a cash dividend as one amount plus the choice between profit and lower cost. The amount
 * travels through its declared field; the choice has no declaration, so ShowAmounts and
 * FillAmounts carry it to and from ReduceCost.
 */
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
  DeclareField({.Edit = edAmount, .Caption = "金额", .Empty = "请输入金额", .Refused = "金额不能为零和负数",
                .Get = MoneyOf(&TStockInterest::GetMoney), .Set = MoneyInto(&TStockInterest::SetMoney)});
  AddAccountRows();
  AddFieldRows({edAmount});
  AddPersonRow();
  AddDescriptionRow();
  AddCostChoice(RdCost, "本次收入用于摊薄成本", RdProfit, "本次收入计提为利润", false);
}

void TFundInterestDlgFm::ShowAmounts(TStdTransaction &trans)
{
  ShowFields(trans);
  const bool reduceCost = dynamic_cast<const TStockInterest &>(trans).ReduceCost;
  // Both calls are needed: Qt does not let the checked button of an exclusive pair be unchecked
  // directly, only by checking the other.
  RdCost->setChecked(reduceCost);
  RdProfit->setChecked(!reduceCost);
}

void TFundInterestDlgFm::FillAmounts(TStdTransaction &trans)
{
  FillFields(trans);
  dynamic_cast<TStockInterest &>(trans).ReduceCost = RdCost->isChecked();
}

}  // namespace TransDlg

/*
 * Records a dividend turned into new units, derived as amount divided by NAV. It has no rate
 * field, so the base class neither recomputes on an account change nor fills in a fee. The choice
 * between cost and profit is carried separately as NoCost.
 */
#include "FundReinvestDLGFm.h"

#include "Calculator.h"
#include "StockTrans.h"

#include <QRadioButton>

namespace TransDlg {

TFundReinvestDLGFm::TFundReinvestDLGFm(QWidget *parent)
  : TFundTradeDlgBase(TTT_FundReInvest, TCodeList::Held, false, false, parent)
{
  setWindowTitle(QStringLiteral("基金再投资"));
  DeclareAmount("分红金额", "请输入分红金额", "交易金额不能为零和负数", false);
  DeclareUnits("再投资数量", "请输入再投资数量", "再投资数量不能为零和负数", true);
  DeclareNav();
  AddAccountRows();
  AddFieldRows({edAmount, edPrice, edQuantity});
  AddPersonRow();
  AddDescriptionRow();
  AddCostChoice(RdCost, "利息仅用于摊薄成本", RdProfit, "利息先计提为利润", true);
  DeriveFrom({edAmount, edPrice});
}

bool TFundReinvestDLGFm::RecalcAmounts()
{
  const double nav = NavOf();
  // A dividend of 100 at a NAV of 1.2345 gives 81.0045, rounded to 81.00 units; the test above
  // keeps a zero NAV out of the division.
  if (nav > 0)
    edQuantity->SetValue(Money::FromDouble(AmountOfField().ToDouble() / nav).Rounded(2).ToDouble());
  return true;
}

void TFundReinvestDLGFm::ShowAmounts(TStdTransaction &trans)
{
  TFundTradeDlgBase::ShowAmounts(trans);
  const bool noCost = dynamic_cast<const TFundReInvest &>(trans).NoCost;
  RdCost->setChecked(noCost);
  RdProfit->setChecked(!noCost);
}

void TFundReinvestDLGFm::FillAmounts(TStdTransaction &trans)
{
  TFundTradeDlgBase::FillAmounts(trans);
  // Units received for the dividend without booking it as income lower the cost.
  dynamic_cast<TFundReInvest &>(trans).NoCost = RdCost->isChecked();
}

}  // namespace TransDlg

/*
 * Takes a fund subscription and derives the units from the amount paid, the NAV and the fee rate.
 * A change of one of these three marks the units outdated, and RecalcAmounts then has
 * TStockTrans::CalcTradeMoney work them out.
 */
#include "FundBuyDlgFm.h"

#include "BondCalc.h"
#include "Calculator.h"
#include "KeyDropDown.h"
#include "StockTrans.h"

namespace TransDlg {

TFundBuyDlgFm::TFundBuyDlgFm(QWidget *parent) : TFundTradeDlgBase(TTT_FundBuy, TCodeList::Market, true, true, parent)
{
  setWindowTitle(QStringLiteral("基金申购"));
  DeclareNav();
  DeclareRate("申购费率");
  DeclareAmount("申购金额", "请输入交易金额", "交易金额不能为零和负数", false);
  DeclareUnits("申购份数", "请输入交易数量", "交易数量不能为零和负数", true);
  AddAccountRows();
  AddFieldRows({edPrice, edFee, edAmount, edQuantity});
  AddPersonRow();
  AddDescriptionRow();
  DeriveFrom({edPrice, edFee, edAmount});
}

bool TFundBuyDlgFm::RecalcAmounts()
{
  const int fund = selCode->Key();
  const double nav = NavOf();
  if (fund <= 0 || nav <= 0) {
    // Without a fund or a NAV the units become 0, so no earlier result stays visible.
    edQuantity->SetValue(0);
    return true;
  }
  Money units, money = AmountOfField(), fee, commission;
  double rate = RateOf();
  try {
    TStockTrans::CalcTradeMoney(TTT_FundBuy, units, nav, fund, FeeCalc(), selInvestAcct->Key(), money, rate, fee,
                                commission);
  } catch (...) {
    return false;
  }
  edQuantity->SetValue(units.ToDouble());
  // Kept for DeclareRate's setter, which stores it when the rate field holds 0.
  m_usedRate = rate;
  return true;
}

}  // namespace TransDlg

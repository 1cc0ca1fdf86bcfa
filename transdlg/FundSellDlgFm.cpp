/*
 * Takes a fund redemption and derives the amount received from the units, the NAV and the fee
 * rate. It mirrors the subscription: CalcTradeMoney gets the units as input here and yields the
 * money.
 */
#include "FundSellDlgFm.h"

#include "BondCalc.h"
#include "Calculator.h"
#include "KeyDropDown.h"
#include "StockTrans.h"

namespace TransDlg {

TFundSellDlgFm::TFundSellDlgFm(QWidget *parent) : TFundTradeDlgBase(TTT_FundSell, TCodeList::Held, false, true, parent)
{
  setWindowTitle(QStringLiteral("基金赎回"));
  DeclareNav();
  DeclareRate("费率");
  DeclareUnits("赎回份数", "请输入交易数量", "交易数量不能为零和负数", false);
  DeclareAmount("赎回金额", "请输入交易金额", "交易金额不能为零和负数", true);
  AddAccountRows();
  AddFieldRows({edPrice, edFee, edQuantity, edAmount});
  AddPersonRow();
  AddDescriptionRow();
  DeriveFrom({edPrice, edFee, edQuantity});
}

bool TFundSellDlgFm::RecalcAmounts()
{
  const int fund = selCode->Key();
  const double nav = NavOf();
  Money units = UnitsOf();
  if (fund <= 0 || nav <= 0 || units <= Money()) {
    // With no fund, NAV or units the amount becomes 0 and the call counts as done.
    edAmount->SetValue(0);
    return true;
  }
  Money money, fee, commission;
  double rate = RateOf();
  try {
    TStockTrans::CalcTradeMoney(TTT_FundSell, units, nav, fund, FeeCalc(), selInvestAcct->Key(), money, rate, fee,
                                commission);
  } catch (...) {
    // The amount stays as it was, and false keeps the base class's flags set.
    return false;
  }
  edAmount->SetValue(money.ToDouble());
  return true;
}

}  // namespace TransDlg

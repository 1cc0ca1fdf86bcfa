/*
 * Translates transaction codes to names and back through one constant table, and household types
 * to theme names through a switch. A name's position in the table is its code, so the table must
 * keep the order of TTransType. Unknown input gives an empty text or -1, not an exception.
 */
#include "sdObject.h"

#include <array>

static const std::array<const char *, TransTypeCount> kTransTypeNames = {
  "TTT_CashAdjust", "TTT_Inc", "TTT_Exp", "TTT_Split", "TTT_CashXfer", "TTT_CurrExchange",
  "TTT_CurrChgXfer", "TTT_Reconcile", "TTT_LZCashDeposit", "TTT_Cashwithdraw",
  "TTT_FixedDepositMature", "TTT_StockIn", "TTT_StockOut", "TTT_StockBuy", "TTT_StockSell",
  "TTT_StockDivid", "TTT_StockQuota", "TTT_StockBuyNew", "TTT_StockInterest", "TTT_StockBondMature",
  "TTT_NMarketBondIn", "TTT_NMarketBondOut", "TTT_NMarketBondBuy", "TTT_NMarketBondSell",
  "TTT_NMarketBondMature", "TTT_NMarketBondCashAhead", "TTT_NMarketInterest", "TTT_FundIn",
  "TTT_FundOut", "TTT_FundBuy", "TTT_FundSell", "TTT_FundInterest", "TTT_FundReInvest",
  "TTT_DebtLend", "TTT_DebtBorrow", "TTT_DebtPay", "TTT_Debtwithdrawal", "TTT_DebtStagePay",
  "TTT_DebtStageWithdrawal", "TTT_PracAssetBuy", "TTT_PracAssetSell", "TTT_PracInOut",
  "TTT_AssetInvest", "TTT_AssetEncash", "TTT_AssetIncrement", "TTT_AssetDevaluate",
  "TTT_InsurePayFee", "TTT_InsureOver", "TTT_InsureGetFee", "TTT_InsureBalaIn", "TTT_InsureBalaOut",
  "TTT_DebtAdjust", "TTT_InvestFee"};

QString TransTypeName(int code)
{
  // Both ends are checked before the cast: -1 as a size_t would be a huge index, and 53 is the
  // first code past the table.
  if (code < 0 || code >= TransTypeCount)
    return QString();
  return QString::fromLatin1(kTransTypeNames[size_t(code)]);
}

int TransTypeOfName(const QString &name)
{
  // A linear search from code 0; "ttt_exp" matches the third name and gives 2.
  for (int i = 0; i < TransTypeCount; ++i)
    if (name.compare(QLatin1String(kTransTypeNames[size_t(i)]), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString ThemeNameOfHousehold(int householdType)
{
  switch (householdType) {
  case 0: return QStringLiteral("温馨的家");
  case 1: return QStringLiteral("二人世界");
  case 2: return QStringLiteral("潇洒男士");
  case 3: return QStringLiteral("白领丽人");
  default: return QString();
  }
}

#pragma once
// Root of the program's non-visual classes, the program's exceptions, the transaction
// types and the themes of the household types.

#include <QString>
#include <stdexcept>

class TsdObject {
public:
  explicit TsdObject(void * /*owner*/ = nullptr) {}
  virtual ~TsdObject() = default;
};

// The program's exceptions: a message and a class name for the error log.
class EKvError : public std::runtime_error {
public:
  explicit EKvError(const QString &message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromUtf8(what()); }
  virtual const char *ClassName() const { return "EKvError"; }
};
class EDatabaseError : public EKvError {
public:
  using EKvError::EKvError;
  const char *ClassName() const override { return "EDatabaseError"; }
};
class EConvertError : public EKvError {
public:
  using EKvError::EKvError;
  const char *ClassName() const override { return "EConvertError"; }
};

// The fifty-three transaction types; the code is what the TransType columns hold.
enum TTransType : int {
  TTT_CashAdjust, TTT_Inc, TTT_Exp, TTT_Split, TTT_CashXfer, TTT_CurrExchange, TTT_CurrChgXfer,
  TTT_Reconcile, TTT_LZCashDeposit, TTT_Cashwithdraw, TTT_FixedDepositMature, TTT_StockIn,
  TTT_StockOut, TTT_StockBuy, TTT_StockSell, TTT_StockDivid, TTT_StockQuota, TTT_StockBuyNew,
  TTT_StockInterest, TTT_StockBondMature, TTT_NMarketBondIn, TTT_NMarketBondOut,
  TTT_NMarketBondBuy, TTT_NMarketBondSell, TTT_NMarketBondMature, TTT_NMarketBondCashAhead,
  TTT_NMarketInterest, TTT_FundIn, TTT_FundOut, TTT_FundBuy, TTT_FundSell, TTT_FundInterest,
  TTT_FundReInvest, TTT_DebtLend, TTT_DebtBorrow, TTT_DebtPay, TTT_Debtwithdrawal,
  TTT_DebtStagePay, TTT_DebtStageWithdrawal, TTT_PracAssetBuy, TTT_PracAssetSell, TTT_PracInOut,
  TTT_AssetInvest, TTT_AssetEncash, TTT_AssetIncrement, TTT_AssetDevaluate, TTT_InsurePayFee,
  TTT_InsureOver, TTT_InsureGetFee, TTT_InsureBalaIn, TTT_InsureBalaOut, TTT_DebtAdjust,
  TTT_InvestFee
};
constexpr int TransTypeCount = TTT_InvestFee + 1;

// "TTT_Exp" for TTT_Exp; empty for a code out of range.
QString TransTypeName(int code);
// The code of a name such as "TTT_Exp" (letter case ignored); -1 when unknown.
int TransTypeOfName(const QString &name);

// Theme name of a household type (0-3); empty for any other value.
QString ThemeNameOfHousehold(int householdType);

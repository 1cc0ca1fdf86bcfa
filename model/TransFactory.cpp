// The transaction classes by their stored type code.
#include "CashTrans.h"
#include "DepositTrans.h"
#include "GoodsTrans.h"
#include "LoanTrans.h"
#include "StockTrans.h"

// A new class can be made from a stored code only through a case in this switch; there is no table
// to register it in. Each constructor gets the store, but transType goes only to classes that
// serve several codes, and not to all of those. No row is read here, so the caller still has to
// load or fill the object, and it must test the result before using it.
std::unique_ptr<TStdTransaction> TStdTransaction::CreateByType(int transType, int store)
{
  switch (transType) {
  case TTT_CashAdjust: return std::make_unique<TAcctBalaAdjust>(store);  // the plain adjustment class
  // Both codes make the same object and neither is passed on, so the constructor cannot tell a
  // TIncExp which of the two was asked for.
  case TTT_Inc:
  case TTT_Exp: return std::make_unique<TIncExp>(store);
  case TTT_Split: return std::make_unique<TSplit>(store);
  case TTT_CashXfer: return std::make_unique<TCashXfer>(store);
  case TTT_CurrExchange: return std::make_unique<TCurrExchange>(store);
  case TTT_CurrChgXfer: return std::make_unique<TCurrChgXfer>(store);
  case TTT_Reconcile: return std::make_unique<TReconcile>(store);
  case TTT_LZCashDeposit: return std::make_unique<TFixedLZDeposit>(store);
  case TTT_Cashwithdraw: return std::make_unique<TCashwithdraw>(store);
  case TTT_FixedDepositMature: return std::make_unique<TFixedDepositMature>(store);
  case TTT_DebtAdjust: return std::make_unique<TDebtAdjust>(store);
  case TTT_InvestFee: return std::make_unique<TInvestFee>(store);
  case TTT_DebtLend: return std::make_unique<TDebtLend>(store);
  case TTT_DebtBorrow: return std::make_unique<TDebtBorrow>(store);
  case TTT_DebtPay: return std::make_unique<TDebtPay>(store);
  case TTT_Debtwithdrawal: return std::make_unique<TDebtwithdrawal>(store);
  case TTT_DebtStagePay: return std::make_unique<TDebtStagePay>(store);
  case TTT_DebtStageWithdrawal: return std::make_unique<TDebtStageWithdrawal>(store);
  // The classes that cover several kinds of object take transType as well; without it a TStockIn
  // made for TTT_FundIn could not be told from one made for TTT_StockIn.
  case TTT_StockIn:
  case TTT_NMarketBondIn:
  case TTT_FundIn: return std::make_unique<TStockIn>(store, transType);
  case TTT_StockOut:
  case TTT_NMarketBondOut:
  case TTT_FundOut: return std::make_unique<TStockOut>(store, transType);
  case TTT_StockBuy:
  case TTT_StockQuota:
  case TTT_StockBuyNew:
  case TTT_NMarketBondBuy:
  case TTT_FundBuy: return std::make_unique<TBuy>(store, transType);
  // Maturing and cashing ahead are sells here: TTT_StockBondMature and TTT_NMarketBondCashAhead
  // give a TSell whose arguments differ from those of a plain sale only in the code.
  case TTT_StockSell:
  case TTT_StockBondMature:
  case TTT_NMarketBondSell:
  case TTT_NMarketBondMature:
  case TTT_NMarketBondCashAhead:
  case TTT_FundSell: return std::make_unique<TSell>(store, transType);
  case TTT_StockDivid: return std::make_unique<TStockDivid>(store);
  case TTT_StockInterest:
  case TTT_NMarketInterest:
  case TTT_FundInterest: return std::make_unique<TStockInterest>(store, transType);
  case TTT_FundReInvest: return std::make_unique<TFundReInvest>(store);
  case TTT_PracAssetBuy: return std::make_unique<TPracAssetBuy>(store);
  case TTT_PracAssetSell: return std::make_unique<TPracAssetSell>(store);
  case TTT_PracInOut: return std::make_unique<TPracInOut>(store);
  case TTT_AssetInvest: return std::make_unique<TAssetInvest>(store);
  case TTT_AssetEncash: return std::make_unique<TAssetEncash>(store);
  case TTT_AssetIncrement: return std::make_unique<TAssetIncrement>(store);
  case TTT_AssetDevaluate: return std::make_unique<TAssetDevaluate>(store);
  case TTT_InsurePayFee: return std::make_unique<TInsurePayFee>(store);
  case TTT_InsureOver: return std::make_unique<TInsureOver>(store);
  case TTT_InsureGetFee: return std::make_unique<TInsureGetFee>(store);
  case TTT_InsureBalaIn: return std::make_unique<TInsureBalaIn>(store);
  case TTT_InsureBalaOut: return std::make_unique<TInsureBalaOut>(store);
  default: return nullptr;  // no class for this code (yet)
  }
}

// The entry dialogs of this library, attached to their transaction types, and the
// stored-description dialogs the shell's commands reach.

#include "TransDlgFm.h"

#include "AcctServices.h"
#include "AssetDevaluateDlgFM.h"
#include "AssetEncashDlgFM.h"
#include "AssetIncrementDlgFM.h"
#include "AssetInvestDlgFM.h"
#include "CashAdjustDlgFm.h"
#include "CashWithDrawDlgFm.h"
#include "CashXferDlgFm.h"
#include "CurrChgXferDlgFm.h"
#include "CurrExchangeDlgFm.h"
#include "DebtAdjustDlgFm.h"
#include "DebtBorrowDlgFm.h"
#include "DebtLendDlgFM.h"
#include "DebtStageWithDrawalDLGFm.h"
#include "DebtWithDrawalDlgFm.h"
#include "FixDepMatureDlgFm.h"
#include "FundBuyDlgFm.h"
#include "FundInDlgFm.h"
#include "FundInterestDlgFm.h"
#include "FundOutDlgFm.h"
#include "FundReinvestDLGFm.h"
#include "FundSellDlgFm.h"
#include "IncExpCaption.h"
#include "IncExpDlgFm.h"
#include "InsureBalaInDlgFm.h"
#include "InsureBalaOutDlgFm.h"
#include "InsureGetFeeDlgFm.h"
#include "InsureOverDlgFM.h"
#include "InsurePayFeeDlgFm.h"
#include "InvestFeeDlgFm.h"
#include "LZCashDepDlgFm.h"
#include "NMarketBondBuyDlgFm.h"
#include "NMarketBondCashAheadDlgFm.h"
#include "NMarketBondInDlgFm.h"
#include "NMarketBondInterestDlgFm.h"
#include "NMarketBondMatureDlgFm.h"
#include "NMarketBondOutDlgFm.h"
#include "NMarketBondSellDlgFm.h"
#include "PracAssetBuyDlgFm.h"
#include "PracAssetSellDlgFm.h"
#include "PracCheckDLGFm.h"
#include "ReconcileDlgFm.h"
#include "SplitIncExpDlgFm.h"
#include "StockBondMatureDlgFm.h"
#include "StockBuyDlgFm.h"
#include "StockBuyNewDlgFm.h"
#include "StockDividDlgFm.h"
#include "StockInDlgFm.h"
#include "StockInterestDlgFm.h"
#include "StockOutDlgFm.h"
#include "StockQuotaDlgFm.h"
#include "StockSellDlgFm.h"
#include "sdObject.h"

namespace TransDlg {

namespace {
// Each creator builds a new dialog on every call and hands over a raw pointer, which
// CreateTransDialog takes into a unique_ptr. Registering builds no dialog, so it costs only a
// table entry per type.
void RegisterStockDialogs()
{
  RegisterTransDialog(TTT_StockBuy, [] { return new TStockBuyDlgFm; });
  // The sell dialog reuses the buy dialog's code but needs its own class here, because its
  // constructor is what fixes the type and the held-securities list.
  RegisterTransDialog(TTT_StockSell, [] { return new TStockSellDlgFm; });
  RegisterTransDialog(TTT_StockBuyNew, [] { return new TStockBuyNewDlgFm; });
  RegisterTransDialog(TTT_StockQuota, [] { return new TStockQuotaDlgFm; });
  RegisterTransDialog(TTT_StockBondMature, [] { return new TStockBondMatureDlgFm; });
  RegisterTransDialog(TTT_StockIn, [] { return new TStockInDlgFm; });
  // The default constructor fixes the type to TTT_StockOut. The one taking another type is
  // protected, so a creator cannot use it to get the bonus-share variant.
  RegisterTransDialog(TTT_StockOut, [] { return new TStockOutDlgFm; });
  RegisterTransDialog(TTT_StockDivid, [] { return new TStockDividDlgFm; });
  RegisterTransDialog(TTT_StockInterest, [] { return new TStockInterestDlgFm; });
}

// A stored entry finds its dialog by the TransType() of the loaded object. For a type with no
// creator CreateTransDialog returns null, and the new, edit and plan functions then return -1
// without opening a window.
void RegisterBondDialogs()
{
  RegisterTransDialog(TTT_NMarketBondBuy, [] { return new TNMarketBondBuyDlgFm; });
  RegisterTransDialog(TTT_NMarketBondSell, [] { return new TNMarketBondSellDlgFm; });
  RegisterTransDialog(TTT_NMarketBondMature, [] { return new TNMarketBondMatureDlgFm; });
  RegisterTransDialog(TTT_NMarketBondCashAhead, [] { return new TNMarketBondCashAheadDlgFm; });
  RegisterTransDialog(TTT_NMarketBondIn, [] { return new TNMarketBondInDlgFm; });
  RegisterTransDialog(TTT_NMarketBondOut, [] { return new TNMarketBondOutDlgFm; });
  RegisterTransDialog(TTT_NMarketInterest, [] { return new TNMarketBondInterestDlgFm; });
}

// The creator map holds one creator per type, so registering a type a second time replaces the
// first dialog. Give each added line its own type constant.
void RegisterFundDialogs()
{
  RegisterTransDialog(TTT_FundBuy, [] { return new TFundBuyDlgFm; });
  RegisterTransDialog(TTT_FundSell, [] { return new TFundSellDlgFm; });
  RegisterTransDialog(TTT_FundIn, [] { return new TFundInDlgFm; });
  RegisterTransDialog(TTT_FundOut, [] { return new TFundOutDlgFm; });
  RegisterTransDialog(TTT_FundInterest, [] { return new TFundInterestDlgFm; });
  RegisterTransDialog(TTT_FundReInvest, [] { return new TFundReinvestDLGFm; });
}
}  // namespace

// Must run before the first entry is opened, since new entries, edits and planned entries look up
// their dialog in the table filled here.
void RegisterTransDialogs()
{
  // Income and expense share one class. The creator takes no type argument, so a dialog object
  // starts out the same for both.
  RegisterTransDialog(TTT_Inc, [] { return new TIncExpDlgFm; });
  RegisterTransDialog(TTT_Exp, [] { return new TIncExpDlgFm; });
  RegisterTransDialog(TTT_CashXfer, [] { return new TCashXferDlgFm; });
  RegisterTransDialog(TTT_CurrExchange, [] { return new TCurrExchangeDlgFm; });
  RegisterTransDialog(TTT_CurrChgXfer, [] { return new TCurrChgXferDlgFm; });
  RegisterTransDialog(TTT_LZCashDeposit, [] { return new TLZCashDepDlgFm; });
  RegisterTransDialog(TTT_Cashwithdraw, [] { return new TCashWithDrawDlgFm; });
  RegisterTransDialog(TTT_FixedDepositMature, [] { return new TFixDepMatureDlgFm; });
  RegisterTransDialog(TTT_CashAdjust, [] { return new TCashAdjustDlgFm; });
  RegisterTransDialog(TTT_Reconcile, [] { return new TReconcileDlgFm; });
  RegisterTransDialog(TTT_DebtAdjust, [] { return new TDebtAdjustDlgFm; });
  RegisterTransDialog(TTT_Split, [] { return new TSplitIncExpDlgFm; });
  RegisterTransDialog(TTT_InvestFee, [] { return new TInvestFeeDlgFm; });
  RegisterTransDialog(TTT_DebtLend, [] { return new TDebtLendDlgFM; });
  RegisterTransDialog(TTT_DebtBorrow, [] { return new TDebtBorrowDlgFm; });
  RegisterTransDialog(TTT_DebtPay, [] { return new TDebtPayDlgFm; });
  RegisterTransDialog(TTT_Debtwithdrawal, [] { return new TDebtWithDrawalDlgFm; });
  // ExecutePlannedTransaction names this type and TTT_DebtStageWithdrawal as exceptions: it does
  // not mark the plan executed after either of them.
  RegisterTransDialog(TTT_DebtStagePay, [] { return new TDebtStagePayDLGFM; });
  RegisterTransDialog(TTT_DebtStageWithdrawal, [] { return new TDebtStageWithDrawalDLGFm; });
  RegisterTransDialog(TTT_PracAssetBuy, [] { return new TPracAssetBuyDlgFm; });
  RegisterTransDialog(TTT_PracAssetSell, [] { return new TPracAssetSellDlgFm; });
  RegisterTransDialog(TTT_PracInOut, [] { return new TPracCheckDLGFm; });
  RegisterTransDialog(TTT_AssetInvest, [] { return new TAssetInvestDlgFM; });
  RegisterTransDialog(TTT_AssetEncash, [] { return new TAssetEncashDlgFM; });
  RegisterTransDialog(TTT_AssetIncrement, [] { return new TAssetIncrementDlgFM; });
  RegisterTransDialog(TTT_AssetDevaluate, [] { return new TAssetDevaluateDlgFM; });
  RegisterTransDialog(TTT_InsurePayFee, [] { return new TInsurePayFeeDlgFm; });
  RegisterTransDialog(TTT_InsureOver, [] { return new TInsureOverDlgFM; });
  RegisterTransDialog(TTT_InsureGetFee, [] { return new TInsureGetFeeDlgFm; });
  RegisterTransDialog(TTT_InsureBalaIn, [] { return new TInsureBalaInDlgFm; });
  RegisterTransDialog(TTT_InsureBalaOut, [] { return new TInsureBalaOutDlgFm; });
  // The order of these groups does not matter as long as each type is registered once, because
  // lookup goes by type.
  RegisterStockDialogs();
  RegisterBondDialogs();
  RegisterFundDialogs();
  // These two assignments let callers reach the description dialogs through AcctServices() without
  // including their headers. The lambdas capture nothing, so they stay valid for as long as they
  // are stored.
  AcctServices().ShowIncExpCaptionList = [] { IncExpCaptions::ShowIncExpCaptionList(); };
  // Both arguments are references, so changes made to them in the dialog reach the caller, and the
  // bool result is passed on as it is.
  AcctServices().EditIncExpCaption = [](int &id, QString &text) { return IncExpCaptions::EditIncExpCaption(id, text); };
}

}  // namespace TransDlg

// The entry dialogs of this library, attached to their transaction types, and the
// stored-description dialogs the shell's commands reach.

#include "TransDlgFm.h"

#include "AcctServices.h"
#include "CashAdjustDlgFm.h"
#include "CashWithDrawDlgFm.h"
#include "CashXferDlgFm.h"
#include "CurrChgXferDlgFm.h"
#include "CurrExchangeDlgFm.h"
#include "DebtAdjustDlgFm.h"
#include "FixDepMatureDlgFm.h"
#include "IncExpCaption.h"
#include "IncExpDlgFm.h"
#include "InvestFeeDlgFm.h"
#include "LZCashDepDlgFm.h"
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
void RegisterStockDialogs()
{
  RegisterTransDialog(TTT_StockBuy, [] { return new TStockBuyDlgFm; });
  RegisterTransDialog(TTT_StockSell, [] { return new TStockSellDlgFm; });
  RegisterTransDialog(TTT_StockBuyNew, [] { return new TStockBuyNewDlgFm; });
  RegisterTransDialog(TTT_StockQuota, [] { return new TStockQuotaDlgFm; });
  RegisterTransDialog(TTT_StockBondMature, [] { return new TStockBondMatureDlgFm; });
  RegisterTransDialog(TTT_StockIn, [] { return new TStockInDlgFm; });
  RegisterTransDialog(TTT_StockOut, [] { return new TStockOutDlgFm; });
  RegisterTransDialog(TTT_StockDivid, [] { return new TStockDividDlgFm; });
  RegisterTransDialog(TTT_StockInterest, [] { return new TStockInterestDlgFm; });
}
}  // namespace

void RegisterTransDialogs()
{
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
  RegisterStockDialogs();
  AcctServices().ShowIncExpCaptionList = [] { IncExpCaptions::ShowIncExpCaptionList(); };
  AcctServices().EditIncExpCaption = [](int &id, QString &text) { return IncExpCaptions::EditIncExpCaption(id, text); };
}

}  // namespace TransDlg

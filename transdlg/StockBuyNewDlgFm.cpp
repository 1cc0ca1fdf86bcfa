#include "StockBuyNewDlgFm.h"

#include "Calculator.h"

#include "sdObject.h"

namespace TransDlg {

TStockBuyNewDlgFm::TStockBuyNewDlgFm(QWidget *parent) : TStockTradeDlgBase(TTT_StockBuyNew, TCodeList::Market, true, parent)
{
  setWindowTitle(QStringLiteral("买新股"));
  AddTradeRows(QStringLiteral("价格"));
  AddAmountRow(QStringLiteral("金额"));
  AddPersonRow();
  AddDescriptionRow();
}

bool TStockBuyNewDlgFm::ValidateAmounts()
{
  return ValidateTrade(nullptr, "金额不能负数", true);
}

}  // namespace TransDlg

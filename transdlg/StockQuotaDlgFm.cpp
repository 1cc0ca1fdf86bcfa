#include "StockQuotaDlgFm.h"

#include "Calculator.h"

#include "sdObject.h"

namespace TransDlg {

TStockQuotaDlgFm::TStockQuotaDlgFm(QWidget *parent) : TStockTradeDlgBase(TTT_StockQuota, TCodeList::Held, false, parent)
{
  setWindowTitle(QStringLiteral("配股"));
  AddTradeRows(QStringLiteral("价格/债券全价"));
  AddAmountRow(QStringLiteral("金额"));
  AddPersonRow();
  AddDescriptionRow();
}

bool TStockQuotaDlgFm::ValidateAmounts()
{
  return ValidateTrade("请输入金额", "金额不能为零和负数", false);
}

}  // namespace TransDlg

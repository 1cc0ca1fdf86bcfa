#include "StockBondMatureDlgFm.h"

#include "Calculator.h"

#include "sdObject.h"

namespace TransDlg {

TStockBondMatureDlgFm::TStockBondMatureDlgFm(QWidget *parent) : TStockTradeDlgBase(TTT_StockBondMature, TCodeList::Held, false, parent)
{
  setWindowTitle(QStringLiteral("证券到期"));
  AddTradeRows(QStringLiteral("价格/债券全价"));
  AddAmountRow(QStringLiteral("金额"));
  AddPersonRow();
  AddDescriptionRow();
}

bool TStockBondMatureDlgFm::ValidateAmounts()
{
  return ValidateTrade("请输入成本金额", "成本金额不能为零和负数", false);
}

}  // namespace TransDlg

/*
 * Builds the form for bringing securities into an account, offering the market's securities with
 * an add-new entry and no cash account. The units moved are declared before the cost, so they are
 * also checked first.
 */
#include "StockInDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "StockTrans.h"

namespace TransDlg {

using namespace DialogFields;

TStockInDlgFm::TStockInDlgFm(QWidget *parent) : TStockDlgBase(TTT_StockIn, TCodeList::Market, false, true, parent)
{
  setWindowTitle(QStringLiteral("划入证券"));
  edAmount = AmountEdit(RzPanel1, "edAmount", QLatin1String(StockQuantityFormat));
  edCost = AmountEdit(RzPanel1, "edCost");
  edAmount->setMaxLength(8);
  edCost->setMaxLength(12);
  DeclareUnitsMoved(edAmount, "数量/总面值");
  // Zero cost is accepted and only a negative one is refused.
  DeclareField({.Edit = edCost, .Caption = "成本金额", .Empty = "请输入成本金额", .Refused = "成本金额不能为负数",
                .Rule = TFieldRule::NotNegative, .AsTyped = true, .Get = MoneyOf(&TAcctBalaAdjust::GetCost),
                .Set = MoneyInto(&TAcctBalaAdjust::SetCost)});
  AddAccountRows();
  AddFieldRows({edAmount, edCost});
  AddPersonRow();
  AddDescriptionRow();
}

}  // namespace TransDlg

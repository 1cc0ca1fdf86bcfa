/*
 * Runs the form that brings bonds into an account with their face value and cost. It offers market
 * bonds, since the account need not hold them yet, and stores both figures in a TAcctBalaAdjust,
 * the face value as its amount.
 */
#include "NMarketBondInDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"

namespace TransDlg {

using namespace DialogFields;

TNMarketBondInDlgFm::TNMarketBondInDlgFm(QWidget *parent)
  : TNMarketBondDlgBase(TTT_NMarketBondIn, TCodeList::Market, false, true, parent)
{
  setWindowTitle(QStringLiteral("国债划入"));
  edQuantity = AmountEdit(RzPanel1, "edQuantity");
  edCost = AmountEdit(RzPanel1, "edCost");
  edQuantity->setMaxLength(12);
  edCost->setMaxLength(12);
  DeclareField({.Edit = edQuantity, .Caption = "总面值", .Kind = TFieldKind::Quantity, .Empty = "请输入面值",
                .Refused = "面值不能为零或负数", .AsTyped = true, .Get = MoneyOf(&TAcctBalaAdjust::GetAmount),
                .Set = MoneyInto(&TAcctBalaAdjust::SetAmount)});
  // Unlike the face value, the cost may be zero.
  DeclareField({.Edit = edCost, .Caption = "成本金额", .Empty = "请输入成本金额", .Refused = "成本金额不能为负数",
                .Rule = TFieldRule::NotNegative, .AsTyped = true, .Get = MoneyOf(&TAcctBalaAdjust::GetCost),
                .Set = MoneyInto(&TAcctBalaAdjust::SetCost)});
  AddAccountRows();
  AddFieldRows({edQuantity, edCost});
  AddPersonRow();
  AddDescriptionRow();
}

}  // namespace TransDlg

/*
 * Runs the form for interest received on a bond. The choice is limited to bonds the account holds,
 * and the single amount field reads and writes the entry through GetMoney and SetMoney of
 * TStockTrans.
 */
#include "NMarketBondInterestDlgFm.h"

#include "DialogFields.h"
#include "StockTrans.h"

namespace TransDlg {

using namespace DialogFields;

TNMarketBondInterestDlgFm::TNMarketBondInterestDlgFm(QWidget *parent)
  : TNMarketBondDlgBase(TTT_NMarketInterest, TCodeList::Held, true, false, parent)
{
  setWindowTitle(QStringLiteral("国债利息"));
  edInterSum = AmountEdit(RzPanel1, "edInterSum");
  edInterSum->setMaxLength(12);
  DeclareField({.Edit = edInterSum, .Caption = "金额", .Empty = "请输入金额", .Refused = "金额不能为零和负数",
                .AsTyped = true, .Get = MoneyOf(&TStockTrans::GetMoney), .Set = MoneyInto(&TStockTrans::SetMoney)});
  AddAccountRows();
  AddFieldRows({edInterSum});
  AddPersonRow();
  AddDescriptionRow();
}

}  // namespace TransDlg

/*
 * Runs the form that takes held bonds out of an account by face value. The quantity is stored as
 * the amount of a TAcctBalaAdjust, and the two overrides give the base class the typed figure and
 * its field.
 */
#include "NMarketBondOutDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"

namespace TransDlg {

using namespace DialogFields;

TNMarketBondOutDlgFm::TNMarketBondOutDlgFm(QWidget *parent)
  : TNMarketBondDlgBase(TTT_NMarketBondOut, TCodeList::Held, false, false, parent)
{
  setWindowTitle(QStringLiteral("国债划出"));
  edQuantity = AmountEdit(RzPanel1, "edQuantity");
  edQuantity->setMaxLength(12);
  DeclareField({.Edit = edQuantity, .Caption = "总面值", .Kind = TFieldKind::Quantity, .Empty = "请输入总面值",
                .Refused = "总面值不能为零和负数", .AsTyped = true, .Get = MoneyOf(&TAcctBalaAdjust::GetAmount),
                .Set = MoneyInto(&TAcctBalaAdjust::SetAmount)});
  AddAccountRows();
  AddFieldRows({edQuantity});
  AddPersonRow();
  AddDescriptionRow();
}

// Face value serves as the unit count here.
Money TNMarketBondOutDlgFm::UnitsOut() const { return AmountOf(*edQuantity); }
QWidget *TNMarketBondOutDlgFm::UnitsField() const { return edQuantity; }

}  // namespace TransDlg

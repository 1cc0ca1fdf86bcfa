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
  AddAccountRows();
  AddInputRow(QStringLiteral("总面值"), edQuantity);
  AddPersonRow();
  AddDescriptionRow();
}

void TNMarketBondOutDlgFm::ShowAmounts(TStdTransaction &trans)
{
  edQuantity->SetValue(dynamic_cast<const TAcctBalaAdjust &>(trans).GetAmount().ToDouble());
}

void TNMarketBondOutDlgFm::ClearAmounts() { edQuantity->SetValue(0); }

bool TNMarketBondOutDlgFm::ValidateAmounts()
{
  Money face;
  if (edQuantity->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入总面值"), edQuantity);
  if (!CheckAmount(edQuantity, face))
    return false;
  if (face <= Money())
    return Refuse(QStringLiteral("总面值不能为零和负数"), edQuantity);
  return true;
}

void TNMarketBondOutDlgFm::FillAmounts(TStdTransaction &trans)
{
  dynamic_cast<TAcctBalaAdjust &>(trans).SetAmount(UnitsOut());
}

Money TNMarketBondOutDlgFm::UnitsOut() const { return AmountOf(*edQuantity); }
QWidget *TNMarketBondOutDlgFm::UnitsField() const { return edQuantity; }

}  // namespace TransDlg

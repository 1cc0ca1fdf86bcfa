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
  AddAccountRows();
  AddInputRow(QStringLiteral("总面值"), edQuantity);
  AddInputRow(QStringLiteral("成本金额"), edCost);
  AddPersonRow();
  AddDescriptionRow();
}

void TNMarketBondInDlgFm::ShowAmounts(TStdTransaction &trans)
{
  const auto &move = dynamic_cast<const TAcctBalaAdjust &>(trans);
  edQuantity->SetValue(move.GetAmount().ToDouble());
  edCost->SetValue(move.GetCost().ToDouble());
}

void TNMarketBondInDlgFm::ClearAmounts()
{
  edQuantity->SetValue(0);
  edCost->SetValue(0);
}

bool TNMarketBondInDlgFm::ValidateAmounts()
{
  Money face, cost;
  if (edQuantity->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入面值"), edQuantity);
  if (!CheckAmount(edQuantity, face))
    return false;
  if (face <= Money())
    return Refuse(QStringLiteral("面值不能为零或负数"), edQuantity);
  if (edCost->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入成本金额"), edCost);
  if (!CheckAmount(edCost, cost))
    return false;
  if (cost < Money())
    return Refuse(QStringLiteral("成本金额不能为负数"), edCost);
  return true;
}

void TNMarketBondInDlgFm::FillAmounts(TStdTransaction &trans)
{
  auto &move = dynamic_cast<TAcctBalaAdjust &>(trans);
  move.SetAmount(AmountOf(*edQuantity));
  move.SetCost(AmountOf(*edCost));
}

}  // namespace TransDlg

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
  AddAccountRows();
  AddInputRow(QStringLiteral("数量/总面值"), edAmount);
  AddInputRow(QStringLiteral("成本金额"), edCost);
  AddPersonRow();
  AddDescriptionRow();
}

void TStockInDlgFm::ShowAmounts(TStdTransaction &trans)
{
  const auto &move = dynamic_cast<const TAcctBalaAdjust &>(trans);
  edAmount->SetValue(move.GetAmount().ToDouble());
  edCost->SetValue(move.GetCost().ToDouble());
}

void TStockInDlgFm::ClearAmounts()
{
  edAmount->SetValue(0);
  edCost->SetValue(0);
}

bool TStockInDlgFm::ValidateAmounts()
{
  if (!CheckQuantity(edAmount))
    return false;
  if (edCost->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入成本金额"), edCost);
  Money cost;
  if (!CheckAmount(edCost, cost))
    return false;
  if (cost < Money())
    return Refuse(QStringLiteral("成本金额不能为负数"), edCost);
  return true;
}

void TStockInDlgFm::FillAmounts(TStdTransaction &trans)
{
  auto &move = dynamic_cast<TAcctBalaAdjust &>(trans);
  move.SetAmount(WholeUnits(*edAmount));
  move.SetCost(AmountOf(*edCost));
}

}  // namespace TransDlg

#include "StockOutDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "StockTrans.h"

namespace TransDlg {

using namespace DialogFields;

TStockOutDlgFm::TStockOutDlgFm(int transType, QWidget *parent)
  : TStockDlgBase(transType, TCodeList::Held, false, transType == TTT_StockDivid, parent)
{
  setWindowTitle(transType == TTT_StockDivid ? QStringLiteral("送股") : QStringLiteral("划出证券"));
  edAmount = AmountEdit(RzPanel1, "edAmount", QLatin1String(StockQuantityFormat));
  edAmount->setMaxLength(8);
  AddAccountRows();
  AddInputRow(QStringLiteral("数量/总面值"), edAmount);
  AddPersonRow();
  AddDescriptionRow();
}

void TStockOutDlgFm::ShowAmounts(TStdTransaction &trans)
{
  if (const auto *move = dynamic_cast<const TAcctBalaAdjust *>(&trans))
    edAmount->SetValue(move->GetAmount().ToDouble());
  else
    edAmount->SetValue(dynamic_cast<const TStockTrans &>(trans).GetQuantity().ToDouble());
}

void TStockOutDlgFm::ClearAmounts() { edAmount->SetValue(0); }

bool TStockOutDlgFm::ValidateAmounts() { return CheckQuantity(edAmount); }

Money TStockOutDlgFm::UnitsOut() const { return WholeUnits(*edAmount); }
QWidget *TStockOutDlgFm::UnitsField() const { return edAmount; }

void TStockOutDlgFm::FillAmounts(TStdTransaction &trans)
{
  if (auto *move = dynamic_cast<TAcctBalaAdjust *>(&trans))
    move->SetAmount(WholeUnits(*edAmount));
  else
    dynamic_cast<TStockTrans &>(trans).SetQuantity(WholeUnits(*edAmount));
}

}  // namespace TransDlg

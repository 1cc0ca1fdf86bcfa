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
  AddAccountRows();
  AddInputRow(QStringLiteral("金额"), edInterSum);
  AddPersonRow();
  AddDescriptionRow();
}

void TNMarketBondInterestDlgFm::ShowAmounts(TStdTransaction &trans)
{
  edInterSum->SetValue(dynamic_cast<const TStockTrans &>(trans).GetMoney().ToDouble());
}

void TNMarketBondInterestDlgFm::ClearAmounts() { edInterSum->SetValue(0); }

bool TNMarketBondInterestDlgFm::ValidateAmounts()
{
  Money amount;
  if (edInterSum->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入金额"), edInterSum);
  if (!CheckAmount(edInterSum, amount))
    return false;
  if (amount <= Money())
    return Refuse(QStringLiteral("金额不能为零和负数"), edInterSum);
  return true;
}

void TNMarketBondInterestDlgFm::FillAmounts(TStdTransaction &trans)
{
  dynamic_cast<TStockTrans &>(trans).SetMoney(AmountOf(*edInterSum));
}

}  // namespace TransDlg

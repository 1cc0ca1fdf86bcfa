#include "StockInterestDlgFm.h"

#include "DialogFields.h"
#include "StockTrans.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QRadioButton>

namespace TransDlg {

using namespace DialogFields;

TStockInterestDlgFm::TStockInterestDlgFm(QWidget *parent)
  : TStockDlgBase(TTT_StockInterest, TCodeList::Held, true, false, parent)
{
  setWindowTitle(QStringLiteral("证券利息红利"));
  auto *kinds = new QWidget(RzPanel1);
  auto *kindLayout = new QVBoxLayout(kinds);
  kindLayout->setContentsMargins(0, 0, 0, 0);
  RdProfit = new QRadioButton(QStringLiteral("本次收入计提为利润"), kinds);
  RdCost = new QRadioButton(QStringLiteral("本次收入用于摊薄成本"), kinds);
  RdProfit->setObjectName(QStringLiteral("RdProfit"));
  RdCost->setObjectName(QStringLiteral("RdCost"));
  RdProfit->setChecked(true);
  kindLayout->addWidget(RdProfit);
  kindLayout->addWidget(RdCost);
  InputLayout()->addWidget(kinds, InputLayout()->rowCount(), 0, 1, 2);
  edInterSum = AmountEdit(RzPanel1, "edInterSum");
  edInterSum->setMaxLength(12);
  AddAccountRows();
  AddInputRow(QStringLiteral("金额"), edInterSum);
  AddPersonRow();
  AddDescriptionRow();
}

void TStockInterestDlgFm::ShowAmounts(TStdTransaction &trans)
{
  const auto &interest = dynamic_cast<const TStockInterest &>(trans);
  edInterSum->SetValue(interest.GetMoney().ToDouble());
  RdCost->setChecked(interest.ReduceCost);
  RdProfit->setChecked(!interest.ReduceCost);
}

void TStockInterestDlgFm::ClearAmounts() { edInterSum->SetValue(0); }

bool TStockInterestDlgFm::ValidateAmounts()
{
  if (edInterSum->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入金额"), edInterSum);
  Money amount;
  if (!CheckAmount(edInterSum, amount))
    return false;
  if (amount <= Money())
    return Refuse(QStringLiteral("金额不能为零和负数"), edInterSum);
  return true;
}

void TStockInterestDlgFm::FillAmounts(TStdTransaction &trans)
{
  auto &interest = dynamic_cast<TStockInterest &>(trans);
  interest.SetMoney(AmountOf(*edInterSum));
  interest.ReduceCost = RdCost->isChecked();
}

}  // namespace TransDlg

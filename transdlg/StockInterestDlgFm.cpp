/*
 * Builds the form for income on a held security, with a cash account and a choice between profit
 * and cost reduction. The amount travels through the declared field table, while the choice is
 * copied to and from the entry's ReduceCost by the two overrides.
 */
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
  // Placed before AddAccountRows, so the choice sits directly under the date row; it spans both
  // the caption and the field column.
  InputLayout()->addWidget(kinds, InputLayout()->rowCount(), 0, 1, 2);
  edInterSum = AmountEdit(RzPanel1, "edInterSum");
  edInterSum->setMaxLength(12);
  DeclareField({.Edit = edInterSum, .Caption = "金额", .Empty = "请输入金额", .Refused = "金额不能为零和负数",
                .AsTyped = true, .Get = MoneyOf(&TStockInterest::GetMoney),
                .Set = MoneyInto(&TStockInterest::SetMoney)});
  AddAccountRows();
  AddFieldRows({edInterSum});
  AddPersonRow();
  AddDescriptionRow();
}

void TStockInterestDlgFm::ShowAmounts(TStdTransaction &trans)
{
  ShowFields(trans);
  // The reference cast throws std::bad_cast if the entry is not a TStockInterest.
  const bool reduceCost = dynamic_cast<const TStockInterest &>(trans).ReduceCost;
  RdCost->setChecked(reduceCost);
  RdProfit->setChecked(!reduceCost);
}

void TStockInterestDlgFm::FillAmounts(TStdTransaction &trans)
{
  // The radio buttons are no declared field, so FillFields does not reach them.
  FillFields(trans);
  dynamic_cast<TStockInterest &>(trans).ReduceCost = RdCost->isChecked();
}

}  // namespace TransDlg

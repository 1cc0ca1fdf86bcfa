/*
 * Arranges the goods purchase form and copies entries to and from it; the inputs, the checks and
 * the price times quantity come from TPracDlgBase. FillTransaction stores the accounts and figures
 * but no item. SaveModel in the base class first obtains the item from the picker, then passes its
 * ID to PutItem and saves the entry.
 */
#include "PracAssetBuyDlgFm.h"

#include "DatetimePicker.h"
#include "DialogFields.h"
#include "GoodsTrans.h"
#include "PracItemPicker.h"
#include "sdObject.h"

#include <QComboBox>

namespace TransDlg {

using namespace DialogFields;

TPracAssetBuyDlgFm::TPracAssetBuyDlgFm(QWidget *parent)
  : TPracDlgBase(TKind::Buy, parent)
  , SelObjectClass(Picker()->SelObjectClass)
  , SelObject(Picker()->SelObject)
{
  setWindowTitle(QStringLiteral("家居物品购买"));
  AddHeading(QStringLiteral(" 物品基本资料 "));
  AddInputRow(QStringLiteral("物品种类"), SelObjectClass);
  AddInputRow(QStringLiteral("物品名称"), SelObject);
  AddInputRow(QStringLiteral("购买数量"), edQuantity);
  AddInputRow(QStringLiteral("购买价格"), EdPrice);
  AddHintRow(QStringLiteral("如选项中没有您购买的物品，直接在种类与品名框中输入即可。"));
  AddHeading(QStringLiteral(" 购买登记 "));
  // The date row goes to the current end of the layout, so this call must stand between the
  // heading and the amount row.
  MoveDateRowHere();
  AddInputRow(QStringLiteral("金额"), edAmount);
  AddInputRow(QStringLiteral("物品账户"), SelPracAcct);
  AddInputRow(QStringLiteral("付款账户"), SelAcct);
  AddDescriptionRow();
  AddHintRow(QStringLiteral("付款账户为购买物品的实际付款账户。如果只需要登记物品在册数量，不需要登记付款情况，不选付款账户即可。"));
}

int TPracAssetBuyDlgFm::GoodsAcctOf(const TStdTransaction &trans) const
{
  const auto *buy = dynamic_cast<const TPracAssetBuy *>(&trans);
  return buy ? buy->GoodsAcct : 0;
}

int TPracAssetBuyDlgFm::MoneyAcctOf(const TStdTransaction &trans) const
{
  const auto *buy = dynamic_cast<const TPracAssetBuy *>(&trans);
  return buy ? buy->CashAcct : 0;
}

bool TPracAssetBuyDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *buy = dynamic_cast<TPracAssetBuy *>(&trans);
  // Returning before any control is touched leaves the form unchanged for an entry of another
  // type.
  if (!buy || trans.TransType() != TTT_PracAssetBuy)
    return false;
  AcctID = buy->GoodsAcct;
  SelPracAcct->SetKey(buy->GoodsAcct);
  SelAcct->SetKey(buy->CashAcct);
  Picker()->ShowItem(buy->ItemObjectID);
  ShowFigures(&trans);
  return true;
}

std::unique_ptr<TStdTransaction> TPracAssetBuyDlgFm::MakeTransaction() { return std::make_unique<TPracAssetBuy>(Mode); }

bool TPracAssetBuyDlgFm::FillTransaction()
{
  auto &buy = dynamic_cast<TPracAssetBuy &>(*Transaction);
  buy.GoodsAcct = SelPracAcct->Key();
  FillFields(buy);
  // Without a payment account 0 is stored, and the purchase only registers the goods.
  buy.CashAcct = qMax(0, SelAcct->Key());
  return true;
}

void TPracAssetBuyDlgFm::PutItem(TStdTransaction &trans, int itemID)
{
  dynamic_cast<TPracAssetBuy &>(trans).ItemObjectID = itemID;
}

}  // namespace TransDlg

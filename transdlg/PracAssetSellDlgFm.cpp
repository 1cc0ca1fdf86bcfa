/*
 * Runs the goods sale form with a list of existing items in place of the kind and name picker.
 * Picking an item calls ItemPicked in the base class, which fills in the item's value as the price
 * and recalculates the amount. As there is no picker, CheckItem tests the choice here,
 * FillTransaction stores the item itself, and SaveModel saves the entry directly.
 */
#include "PracAssetSellDlgFm.h"

#include "DialogFields.h"
#include "DicFill.h"
#include "GoodsTrans.h"
#include "sdObject.h"

namespace TransDlg {

using namespace DialogFields;

TPracAssetSellDlgFm::TPracAssetSellDlgFm(QWidget *parent)
  : TPracDlgBase(TKind::Sell, parent)
{
  setWindowTitle(QStringLiteral("家居物品卖出"));
  SelObject = KeyDropDown(RzPanel1, "SelObject");
  SelObject->AllowNone = false;
  SelObject->OnAddNew = AddNewOfKind(QStringLiteral("PRACOBJ"), SelObject->Items());
  SelObject->OnCloseUp = [this] { ItemPicked(SelObject->Key()); };
  AddInputRow(QStringLiteral("家居物品账户"), SelPracAcct);
  AddInputRow(QStringLiteral("资金账户"), SelAcct);
  AddInputRow(QStringLiteral("家居物品"), SelObject);
  AddInputRow(QStringLiteral("价格"), EdPrice);
  AddInputRow(QStringLiteral("数量"), edQuantity);
  AddInputRow(QStringLiteral("金额"), edAmount);
  AddDescriptionRow();
}

void TPracAssetSellDlgFm::LoadLists(const TStdTransaction *trans)
{
  // The base class fills the account lists, using the overrides below to find the accounts of a
  // stored entry.
  TPracDlgBase::LoadLists(trans);
  LoadPracObjDropDown(SelObject->Items(), AllPracKinds);
}

int TPracAssetSellDlgFm::GoodsAcctOf(const TStdTransaction &trans) const
{
  const auto *sell = dynamic_cast<const TPracAssetSell *>(&trans);
  return sell ? sell->GoodsAcct : 0;
}

int TPracAssetSellDlgFm::MoneyAcctOf(const TStdTransaction &trans) const
{
  const auto *sell = dynamic_cast<const TPracAssetSell *>(&trans);
  return sell ? sell->CashAcct : 0;
}

void TPracAssetSellDlgFm::ResetForNew()
{
  TPracDlgBase::ResetForNew();
  // The base class resets only the picker's item, which a sale lacks, so this list is cleared
  // here.
  SelObject->SetKey(0);
}

bool TPracAssetSellDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *sell = dynamic_cast<TPracAssetSell *>(&trans);
  if (!sell || trans.TransType() != TTT_PracAssetSell)
    return false;
  AcctID = sell->GoodsAcct;
  SelPracAcct->SetKey(sell->GoodsAcct);
  SelAcct->SetKey(sell->CashAcct);
  SelObject->SetKey(sell->ItemObjectID);
  ShowFigures(&trans);
  return true;
}

std::unique_ptr<TStdTransaction> TPracAssetSellDlgFm::MakeTransaction()
{
  return std::make_unique<TPracAssetSell>(Mode);
}

bool TPracAssetSellDlgFm::CheckItem()
{
  // The base ValidateInput calls this after the account and currency checks and before the field
  // checks. Refuse runs only when no item is chosen.
  return SelObject->Key() > 0 || Refuse(QStringLiteral("请选择一种家庭物品"), SelObject);
}

bool TPracAssetSellDlgFm::ValidateInput()
{
  // The base checks come first, so the account and item keys are positive when the holding is
  // looked up.
  if (!TPracDlgBase::ValidateInput())
    return false;
  const int acct = SelPracAcct->Key(), item = SelObject->Key();
  return ConfirmWithinHolding(HeldBeforeEntry(acct, item), AmountOf(*edQuantity), SelPracAcct->text(),
                              SelObject->text(), 0, edQuantity);
}

bool TPracAssetSellDlgFm::FillTransaction()
{
  auto &sell = dynamic_cast<TPracAssetSell &>(*Transaction);
  sell.GoodsAcct = SelPracAcct->Key();
  sell.ItemObjectID = SelObject->Key();
  FillFields(sell);
  sell.CashAcct = qMax(0, SelAcct->Key());
  return true;
}

}  // namespace TransDlg

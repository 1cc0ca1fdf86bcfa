#include "PracCheckDLGFm.h"

#include "DialogFields.h"
#include "GoodsTrans.h"
#include "PracItemPicker.h"
#include "sdObject.h"

#include <QComboBox>

namespace TransDlg {

using namespace DialogFields;

TPracCheckDLGFm::TPracCheckDLGFm(QWidget *parent)
  : TPracDlgBase(TKind::Check, parent)
  , SelObjectClass(Picker()->SelObjectClass)
  , SelObject(Picker()->SelObject)
{
  setWindowTitle(QStringLiteral("家居物品清点"));
  EdPrice->setMaxLength(12);
  AddInputRow(QStringLiteral("家居物品账户"), SelPracAcct);
  AddInputRow(QStringLiteral("物品种类"), SelObjectClass);
  AddInputRow(QStringLiteral("物品名称"), SelObject);
  AddInputRow(QStringLiteral("单件现价"), EdPrice);
  AddInputRow(QStringLiteral("实际数量"), edQuantity);
  AddDescriptionRow();
  AddHintRow(QStringLiteral("物品种类和名称可以下拉选择，也可直接输入。"));
}

int TPracCheckDLGFm::GoodsAcctOf(const TStdTransaction &trans) const
{
  const auto *check = dynamic_cast<const TPracInOut *>(&trans);
  return check ? check->AcctID : 0;
}

bool TPracCheckDLGFm::ShowTransaction(TStdTransaction &trans)
{
  auto *check = dynamic_cast<TPracInOut *>(&trans);
  if (!check || trans.TransType() != TTT_PracInOut)
    return false;
  AcctID = check->AcctID;
  SelPracAcct->SetKey(check->AcctID);
  Picker()->ShowItem(check->TransObjectID);
  ShowFigures(&trans);
  return true;
}

std::unique_ptr<TStdTransaction> TPracCheckDLGFm::MakeTransaction() { return std::make_unique<TPracInOut>(Mode); }

// The item is known only once it is made or updated with the entry (PutItem).
bool TPracCheckDLGFm::FillTransaction() { return true; }

void TPracCheckDLGFm::PutItem(TStdTransaction &trans, int itemID)
{
  auto &check = dynamic_cast<TPracInOut &>(trans);
  // The change is reckoned from the count of this item in this account before the
  // entry: item and account first.
  check.TransObjectID = itemID;
  check.SetAccount(SelPracAcct->Key());
  FillFields(check);
}

}  // namespace TransDlg

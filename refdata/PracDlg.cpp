/*
 * Edits a household item: its name, kind, currency, current price and description. AddEditorBody
 * receives SaveItem and a call of ShowItem(0) as callbacks, the latter blanking the fields for a
 * new item. ItemID links the two: ShowItem sets it, and SaveItem reads it to decide between
 * changing a stored item and adding one.
 */
#include "PracDlg.h"

#include "BusinessUT.h"
#include "Calculator.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "PracTypeDlg.h"
#include "TransObject.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TPracDlg::TPracDlg(QWidget *parent)
  : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("家居物品品名及现价"));
  auto *form = new QFormLayout;
  form->setSpacing(8);
  edName = DialogFields::TextEdit(pnlDlgClient, "edName", 50);
  SelType = DialogFields::KeyDropDown(pnlDlgClient, "SelType");
  SelType->AllowNone = true;
  SelType->OnAddNew = AddNewOfKind(QStringLiteral("PracType"), SelType->Items());
  SelCurr = DialogFields::KeyDropDown(pnlDlgClient, "SelCurr");
  SelCurr->OnAddNew = AddNewOfKind(QStringLiteral("Currency"), SelCurr->Items());
  edValue = DialogFields::AmountEdit(pnlDlgClient, "edValue");
  edValue->setMaxLength(12);
  edDescription = DialogFields::TextEdit(pnlDlgClient, "edDescription", 100);
  form->addRow(QStringLiteral("物品名称"), edName);
  form->addRow(QStringLiteral("物品分类"), SelType);
  form->addRow(QStringLiteral("币种"), SelCurr);
  form->addRow(QStringLiteral("现价"), edValue);
  form->addRow(QStringLiteral("说明"), edDescription);
  AddEditorBody(
      *this, form, [this] { return SaveItem(); }, [this] { ShowItem(0); }, LastSaved, btnSaveNew, btnSaveExit,
      btnCancel);

  // The kind list offers the kinds an item can have: not "<所有物品>".
  LoadPracTypeDropDown(SelType->Items());
  // Removed before the none entry goes in, so the search for key 0 cannot hit that entry instead.
  // A negative index means there is nothing to remove.
  if (const int all = SelType->Items().IndexOfKey(0); all >= 0)
    SelType->Items().Delete(all);
  SelType->InsertNoneEntry();
  LoadCurrencyDropDown(SelCurr->Items());

  setMinimumWidth(440);
  ShowItem(0);
}

void TPracDlg::ShowItem(int id)
{
  TPracObject item;
  // An id that cannot be loaded is treated as 0, which turns the dialog to a new item.
  if (id > 0 && !item.Load(id))
    id = 0;
  ItemID = id;
  if (id > 0) {
    SelType->SetKey(item.Type);
    SelCurr->SetKey(item.MessureObjID);
    edDescription->setText(item.Description);
    edName->setText(item.PracName);
    edValue->SetValue(item.Value.ToDouble());
  } else {
    edName->clear();
    edDescription->clear();
    edValue->SetValue(0);
    // A currency already chosen is kept for the next new item; the book's base currency fills in
    // when there is none.
    if (SelCurr->Key() <= 0)
      SelCurr->SetKey(BookBaseCurrency());
  }
  edName->setFocus();
}

bool TPracDlg::SaveItem()
{
  TPracObject item;
  // The stored item is loaded again before the fields are copied over it, so values the dialog
  // does not show, such as InitValue, survive the save.
  if (ItemID > 0 && !item.Load(ItemID))
    return Refuse(QStringLiteral("保存失败！"));
  const QString name = edName->text().trimmed();
  if (name.isEmpty())
    return Refuse(QStringLiteral("请输入物品名称！"), edName);
  if (item.NameExists(name)) {
    edName->selectAll();
    return Refuse(QStringLiteral("物品名称") + name + QStringLiteral("已经存在"), edName);
  }
  if (SelType->Key() <= 0)
    return Refuse(QStringLiteral("请选择物品分类"), SelType);
  if (SelCurr->Key() <= 0)
    return Refuse(QStringLiteral("请选择一种货币"), SelCurr);
  Money value;
  // Money() is zero, so a price of 0 is accepted and a negative one refused.
  if (!DialogFields::ReadAmount(*edValue, value) || value < Money())
    return Refuse(QStringLiteral("请输入正确的现价"), edValue);
  // The first price becomes the initial value; later price changes leave it alone.
  if (ItemID <= 0)
    item.InitValue = value;
  item.SetPracType(SelType->Key());
  item.SetMeasureCurrency(SelCurr->Key());
  item.Description = edDescription->text().trimmed();
  item.PracName = name;
  item.Value = value;
  if (!item.Save())
    return Refuse(QStringLiteral("保存失败！"));
  // Taken after Save, when a new item has its id; ItemID then makes another save change this same
  // item.
  LastSaved = ItemID = item.ID;
  return true;
}

int TPracDlg::ShowNewPracDlg()
{
  TPracDlg dlg;
  dlg.exec();
  return dlg.LastSaved;
}

int TPracDlg::ShowEditPracDlg(int itemID)
{
  TPracDlg dlg;
  dlg.ShowItem(itemID);
  // A dialog that was not accepted gives -1, whereas ShowNewPracDlg returns LastSaved however it
  // was closed.
  return dlg.exec() == QDialog::Accepted ? dlg.LastSaved : -1;
}

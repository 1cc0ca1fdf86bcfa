/*
 * Offers household items and kinds in two editable boxes and writes the item they name into the
 * book. Each row carries its id as item data, and a choice is read back by looking the shown text
 * up in the list, so typed text equal to a listed name counts as a pick. LoadLists or ShowItem
 * fills the boxes and KindPicked reloads the items for a kind. Refusal has to pass before MakeItem
 * runs, as MakeItem itself tests for neither empty nor duplicate names.
 */
#include "PracItemPicker.h"

#include "DicFill.h"
#include "DicList.h"
#include "KeyDropDown.h"
#include "TransObject.h"

#include <QComboBox>
#include <QLineEdit>

namespace TransDlg {

namespace {
// Kinds below this id stand for all kinds and are given to no new item.
constexpr int FirstOwnKind = 2;

QComboBox *TypingBox(QWidget *parent, const char *name, int maxLength)
{
  auto *box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  // Otherwise Enter would add the typed text as a row without an id, which KeyOfText would then
  // find and read as key 0.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMaxVisibleItems(20);
  box->lineEdit()->setMaxLength(maxLength);
  return box;
}

// Qt makes the first row added to an empty box current, so callers set the selection after
// filling.
void Fill(QComboBox *box, const TKeyStrings &items)
{
  box->clear();
  for (const TKeyItem &item : items)
    box->addItem(ParseItemText(item.Text).Column1, item.Key);
}

// The key of the entry whose text the box shows, or fallback.
int KeyOfText(const QComboBox *box, int fallback)
{
  const QString text = box->currentText().trimmed();
  if (text.isEmpty())
    return fallback;
  const int row = box->findText(text, Qt::MatchExactly);
  return row < 0 ? fallback : box->itemData(row).toInt();
}

void SelectKey(QComboBox *box, int key)
{
  // 0 is looked up like other keys, since it is the id of the entry for all kinds; an unknown key
  // ends with an empty box.
  const int row = key < 0 ? -1 : box->findData(key);
  box->setCurrentIndex(row);
  if (row < 0)
    box->setEditText(QString());
}
}  // namespace

Money ItemValue(int itemID)
{
  if (itemID <= 0)
    return Money();
  TPracObject item;
  return item.Load(itemID) ? item.Value : Money();
}

TPracItemPicker::TPracItemPicker(QWidget *parent)
  : SelObjectClass(TypingBox(parent, "SelObjectClass", TPracType::NameMaxLen))
  , SelObject(TypingBox(parent, "SelObject", 50))
{
}

void TPracItemPicker::LoadLists()
{
  TKeyStrings kinds;
  LoadPracTypeStrings(kinds);
  Fill(SelObjectClass, kinds);
  TKeyStrings items;
  LoadPracObjStrings(items, AllPracKinds);
  Fill(SelObject, items);
  SelectKey(SelObjectClass, -1);
  SelectKey(SelObject, -1);
}

void TPracItemPicker::KindPicked()
{
  // Read before Fill, which clears the box and with it the pick.
  const int kept = SelectedItemID();
  TKeyStrings items;
  LoadPracObjStrings(items, qMax(AllPracKinds, SelectedKindID()));
  Fill(SelObject, items);
  SelectKey(SelObject, kept > 0 ? kept : -1);
}

int TPracItemPicker::SelectedItemID() const { return qMax(0, KeyOfText(SelObject, 0)); }
int TPracItemPicker::SelectedKindID() const { return KeyOfText(SelObjectClass, -1); }
void TPracItemPicker::SelectItem(int id) { SelectKey(SelObject, id); }
void TPracItemPicker::SelectKind(int id) { SelectKey(SelObjectClass, id); }
QString TPracItemPicker::ItemText() const { return SelObject->currentText().trimmed(); }
QString TPracItemPicker::KindText() const { return SelObjectClass->currentText().trimmed(); }

QString TPracItemPicker::Refusal(QWidget **field) const
{
  if (SelectedItemID() > 0)
    return {};
  *field = SelObject;
  if (ItemText().isEmpty())
    return QStringLiteral("请选择或输入家庭物品名称");
  *field = SelObjectClass;
  const int kind = SelectedKindID();
  // Kind 0 or 1 is refused; -1 passes only with typed text, which then names a new kind.
  if ((kind >= 0 && kind < FirstOwnKind) || (kind < 0 && KindText().isEmpty()))
    return QStringLiteral("请选择或输入物品种类名称");
  // The item box lists the picked kind's items only: a name of another kind's item
  // is no new item.
  TPracObject item;
  if (item.NameExists(ItemText())) {
    *field = SelObject;
    return QStringLiteral("物品名称") + ItemText() + QStringLiteral("已经存在");
  }
  return {};
}

int TPracItemPicker::CreateKindFromInput()
{
  TPracType kind;
  kind.TypeName = KindText();
  return kind.Save() ? kind.ID : 0;
}

int TPracItemPicker::MakeItem(int currency, Money price, bool setInitValue)
{
  TPracObject item;
  if (const int picked = SelectedItemID(); picked > 0) {
    if (!item.Load(picked))
      return 0;
  } else {
    // Kind 5 is used as it is, while -1 makes a kind first. If the item then fails to save, only
    // the caller's rollback removes that kind.
    const int kind = SelectedKindID();
    const int kindID = kind >= FirstOwnKind ? kind : CreateKindFromInput();
    if (kindID <= 0)
      return 0;
    item.SetPracType(kindID);
    item.PracName = ItemText();
    item.Description.clear();
  }
  item.Value = price;
  if (setInitValue)
    item.InitValue = price;
  item.SetMeasureCurrency(currency);
  return item.Save() ? item.ID : 0;
}

// The kind is selected before KindPicked, which loads the items by it; the item can be selected
// only after that.
void TPracItemPicker::ShowItem(int itemID)
{
  TPracObject item;
  const int kind = item.Load(itemID) ? item.Type : -1;
  TKeyStrings kinds;
  LoadPracTypeStrings(kinds);
  Fill(SelObjectClass, kinds);
  SelectKind(kind);
  KindPicked();
  SelectItem(itemID);
}

}  // namespace TransDlg

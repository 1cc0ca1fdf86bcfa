#pragma once
// The two boxes of the goods purchase and stock-taking in which the user picks a
// household item and its kind from the book's lists or types new names. A kind whose
// id is below 2 ("<所有物品>") stands for all kinds: the item box then lists every item.
// A typed kind and item are made in the book only by MakeItem, inside the database
// transaction that saves the entry, so that a refused entry leaves no kind or item
// behind.

#include "Money.h"

#include <QString>

class QComboBox;
class QWidget;

namespace TransDlg {

class TPracItemPicker {
public:
  // The boxes are made as children of parent, named SelObjectClass and SelObject.
  explicit TPracItemPicker(QWidget *parent);

  QComboBox *SelObjectClass;
  QComboBox *SelObject;

  // Refills the kind box with every kind and the item box with the kind's items.
  void LoadLists();
  // After a pick of a kind: the items of that kind; the item picked before stays
  // picked when the new list holds it.
  void KindPicked();
  // The id of the item whose name the item box shows, 0 when it shows typed text or
  // nothing.
  int SelectedItemID() const;
  // The id of the kind the kind box shows (0 for "<所有物品>"), -1 when none.
  int SelectedKindID() const;
  void SelectItem(int id);
  void SelectKind(int id);
  QString ItemText() const;
  QString KindText() const;

  // Why the boxes cannot name an item (the message and the box to focus), empty when
  // they can: a typed item needs its name and a kind of its own, and its name must be
  // new among the items of every kind.
  QString Refusal(QWidget **field) const;

  // Makes or updates the item the boxes name: a picked item takes the price as its
  // current value (and as its initial value when setInitValue) and the currency; a
  // typed one is made with that value, under the picked kind or a new kind of the
  // typed name. Runs inside the caller's database transaction. The item's id, 0 when
  // it could not be written.
  int MakeItem(int currency, Money price, bool setInitValue);
  // After the entry was saved: the lists again, with the item and its kind picked.
  void ShowItem(int itemID);

private:
  int CreateKindFromInput();
};

// The current value of an item, 0 when it cannot be read.
Money ItemValue(int itemID);

}  // namespace TransDlg

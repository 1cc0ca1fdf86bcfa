#pragma once
// The household-item dialog ("家居物品品名及现价"): adds items one after another or
// changes one. A new item's initial price is the price entered; later changes move
// only its current price. Item names are unique across all kinds.

#include "DialogForm.h"

class QLineEdit;
class QPushButton;
class TKVCalcuEdit;
class TKVDropDownList;

class TPracDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TPracDlg(QWidget *parent = nullptr);

  // Shows the item (0: a new one: name, description and price cleared, the kind kept,
  // the currency the book's base currency when none is chosen).
  void ShowItem(int id);
  // Checks and saves; false when refused or the save failed (the user has been told).
  bool SaveItem();

  QLineEdit *edName;
  TKVDropDownList *SelType;
  TKVDropDownList *SelCurr;
  TKVCalcuEdit *edValue;
  QLineEdit *edDescription;
  QPushButton *btnSaveNew;
  QPushButton *btnSaveExit;
  QPushButton *btnCancel;

  int ItemID = 0;
  int LastSaved = -1;

  // The dialog on new items: the id of the last one saved, -1 when none was.
  static int ShowNewPracDlg();
  // The dialog on one item: when it ends with OK the id of the last item saved, else -1.
  static int ShowEditPracDlg(int itemID);
};

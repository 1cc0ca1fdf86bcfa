#pragma once
// The revaluation dialog of the household-goods register ("物品折旧"): a new current
// value for one item the account holds. Only items the account still holds are
// offered; the initial value is shown beside it and never changes here.

#include "DialogForm.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class TKVCalcuEdit;
class TPracObject;

class TPracDepDlgFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TPracDepDlgFm(int acctID, QWidget *parent = nullptr);
  ~TPracDepDlgFm() override;

  // Fills the item list with the account's items held (a count other than 0 over all
  // dates) and shows the item (none for -1 or an item not offered).
  void ShowItem(int itemID);
  // "保存": nothing while no item is chosen; refuses a price that is no number or below
  // 0; "物品现价修改成功。" and OK only when the save went through.
  bool SaveValue();
  int ItemID() const;

  QComboBox *SelObject;
  QLabel *lblOriginalPrice;
  TKVCalcuEdit *EdPrice;
  QPushButton *btnSave;
  QPushButton *btnClose;

  // The items an account holds with their names: a count other than 0 over all dates.
  static QList<QPair<QString, int>> HeldItems(int acctID);

private:
  void ItemChosen();
  int m_acctID;
  std::unique_ptr<TPracObject> m_item;
};

// The dialog on an account (item -1: none chosen); true when it was closed with OK.
bool ShowPracDepDlg(int itemID, int acctID);

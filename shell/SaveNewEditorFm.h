#pragma once
// The small editors of one item of a list (a fund, a bond, ...) with the program's three
// buttons: "保存并新添" saves and shows an empty item for the next one, "保存并退出" saves
// and closes, "取消并退出" closes, answering the last item saved (SavedID), if any. A
// refused save keeps what was typed. The subclass builds its fields, places the buttons
// with EditorButtons and shows its first item.

#include "DialogForm.h"

class QBoxLayout;
class QPushButton;

class TSaveNewEditorFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TSaveNewEditorFm(QWidget *parent = nullptr);

  // "保存并退出" and "保存并新添".
  void btnOKClick();
  void btnSaveNewClick();

  QPushButton *btnSaveNew;
  QPushButton *btnOK;  // 保存并退出
  QPushButton *btnCancel;

protected:
  // The three buttons, right-aligned in a row.
  QBoxLayout *EditorButtons();
  // The checks and the save; false (after saying why) when nothing was saved.
  virtual bool SaveItem() = 0;
  // Shows the item of id (0 or below: a new one).
  virtual void ShowItem(int id) = 0;
  // The field that takes the focus on a new item.
  virtual QWidget *FirstField() const = 0;
  void showEvent(QShowEvent *event) override;
};

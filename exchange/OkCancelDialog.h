#pragma once
// The base of the book maintenance dialogs: a row of "确定", "取消" and "帮助" under the
// dialog's own controls, and one switch for every button and edit of the dialog while a
// file operation runs (EnableControls).

#include "DialogForm.h"

class QHBoxLayout;
class QLineEdit;
class QPushButton;

class TOkCancelDialogFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TOkCancelDialogFm(QWidget *parent = nullptr);

  // Every push button and line edit of the dialog on or off. While they are off a
  // file operation runs: the dialog cannot be closed (reject does nothing).
  void EnableControls(bool on);
  void reject() override;

  QPushButton *BtnOk;
  QPushButton *BtnCancel;
  QPushButton *BtnHelp;

protected:
  // The row of buttons, for a subclass that adds one of its own.
  QHBoxLayout *ButtonRow() const { return m_buttons; }
  // Call at the end of the subclass's constructor: the button row goes under its
  // controls.
  void AddButtonRow();
  // A path edit with a "浏览..." button beside it, in a row; answers the row's widget.
  QWidget *PathRow(QLineEdit *&edit, QPushButton *&browse, const char *editName, const char *browseName);

private:
  QHBoxLayout *m_buttons;
  bool m_working = false;
};

#pragma once
// The list of the stored descriptions: adds, edits and deletes them through the
// description dialog; a deletion the book refuses is told and the entry stays.

#include "DialogForm.h"

class QListWidget;
class QPushButton;

namespace TransDlg {

class TIncExpCapionEditDlgFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TIncExpCapionEditDlgFm(QWidget *parent = nullptr);

  void btnNewClick();
  void EditClick();
  void btndelClick();

  QListWidget *RzlbName;
  QPushButton *btnNew;
  QPushButton *RzBitBtn1;
  QPushButton *btndel;
  QPushButton *btnCancel;
  QPushButton *btnHelp;
};

}  // namespace TransDlg

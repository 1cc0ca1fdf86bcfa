#pragma once
// The stored descriptions that the description drop-downs offer: a dialog that adds or
// edits one, and a list that adds, edits and deletes them. A change the book refuses
// is told to the user and is not shown as done.

#include "DialogForm.h"

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TIncExpCaption;
class TKeyListModel;

namespace TransDlg {

class TIncExpCapionDlgFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TIncExpCapionDlgFm(QWidget *parent = nullptr);
  ~TIncExpCapionDlgFm() override;

  // Loads the description (an id below 0: a new one) into the dialog.
  void LoadCaption(int id);
  void RzBtnSaveClick();
  TIncExpCaption &Caption() { return *m_caption; }

  QLabel *lbName;
  QLineEdit *RzEditName;
  QPushButton *RzBtnSave;
  QPushButton *RzBtnCancel;

protected:
  void showEvent(QShowEvent *event) override;

private:
  std::unique_ptr<TIncExpCaption> m_caption;
};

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

namespace IncExpCaptions {
// True when the user saved: id and text then hold the saved description.
bool EditIncExpCaption(int &id, QString &text);
// A new description for a drop-down: true and its id when saved (the drop-down's items
// reloaded), false and id -1 when cancelled.
bool AddIncExpCaption(int &id, TKeyListModel &dropDown);
// Shows the list; true only when it ended with OK.
bool ShowIncExpCaptionList();
}

}  // namespace TransDlg

#pragma once
// The dialog that adds or edits one stored description ("备选收支说明"): a name that
// is empty or already stored is refused; a change the book refuses is told to the user
// and the dialog stays open.

#include "DialogForm.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TIncExpCaption;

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

}  // namespace TransDlg

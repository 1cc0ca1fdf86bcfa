#pragma once
// The settlement dialog ("账簿结算"): a date and the name of the settlement copy. The
// book is first copied there (a copy named "... 结算备份.kv4k", which backup pruning
// never touches); only then is it settled, in one database transaction, and reopened.
// A copy that fails stops the settlement before anything changes.

#include "DialogForm.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class TBook;
class TKVDatetimePicker;

class TCheckBookDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TCheckBookDlg(TBook &book, QWidget *parent = nullptr);

  // "确定"; true when the book was settled and reopened.
  bool RzButtonOkClick();
  // Does nothing while the copy or the settlement runs.
  void reject() override;

  TKVDatetimePicker *DateEdit;
  QLineEdit *btnBakFile;
  QPushButton *btnBrowse;
  QProgressBar *ProgressBar;
  QPushButton *RzButtonOk;
  QPushButton *RzButtonCancel;
  QPushButton *btnHelp;

private:
  void Enable(bool on);
  TBook &m_book;
  bool m_working = false;
};

void ShowCheckBookDialog();

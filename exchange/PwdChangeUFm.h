#pragma once
// The password dialog of the open book ("密码设置"): the old password when the book has
// one (six tries), the new one twice. Both new fields empty remove the password. The
// password only guards opening the book in this program; the file is not encrypted,
// and the dialog says so.

#include "OkCancelDialog.h"

class QLabel;
class TBook;

class TPwdChangeFm : public TOkCancelDialogFm {
  Q_OBJECT
public:
  static constexpr int MaxTries = 6;

  explicit TPwdChangeFm(TBook &book, QWidget *parent = nullptr);

  // "确定": checks the old password, compares the new ones and stores the new one.
  void BtnOkClick();

  QLineEdit *edOld;
  QLineEdit *edNew1;
  QLineEdit *edNew2;

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool HasPassword() const;
  TBook &m_book;
  int m_failures = 0;
};

// Raises EKvError "必须打开一个账薄才能修改密码！" when no book is open; otherwise shows
// the dialog and answers its result.
int ShowBookPasswordDialog();

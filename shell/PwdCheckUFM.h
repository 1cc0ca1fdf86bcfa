#pragma once
// The book password prompt.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TpwdCheckFm : public QDialog {
  Q_OBJECT
public:
  explicit TpwdCheckFm(QWidget *parent = nullptr);
  void SetBookName(const QString &bookName);
  QString Password() const;

  QLineEdit *edBookName;
  QLineEdit *edPwd;
  QPushButton *RzButton1;  // "确定"
  QPushButton *RzButton2;  // "取消"

protected:
  void showEvent(QShowEvent *event) override;
};

// Shows the prompt with bookName: 1 and the typed text on OK, 2 on Cancel (password is
// then left as it was).
int ShowPasswordDialog(const QString &bookName, QString &password);

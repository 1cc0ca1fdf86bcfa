/*
 * Asks for a book's password in a small modal form and hands the typed text back.
 * ShowPasswordDialog creates the form, puts the book's name into it and reads the text only after
 * OK. Nothing is compared here: what was typed is returned as it stands.
 */
#include "PwdCheckUFM.h"

#include "DialogPlace.h"

#include "BookPassword.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TpwdCheckFm::TpwdCheckFm(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("密码输入"));
  setObjectName(QStringLiteral("pwdCheckFm"));

  edBookName = new QLineEdit(this);
  edBookName->setObjectName(QStringLiteral("edBookName"));
  edBookName->setReadOnly(true);
  // Tab and mouse clicks pass this field by, so typing goes to the password.
  edBookName->setFocusPolicy(Qt::NoFocus);
  edBookName->setFrame(false);
  // Shown in the form's colour, like a label.
  QPalette pal = edBookName->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Window));
  edBookName->setPalette(pal);

  edPwd = new QLineEdit(this);
  edPwd->setObjectName(QStringLiteral("edPwd"));
  edPwd->setEchoMode(QLineEdit::Password);
  edPwd->setMaxLength(MaxBookPasswordLength);

  auto *fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("账薄"), this), 0, 0);
  fields->addWidget(edBookName, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
  fields->addWidget(edPwd, 1, 1);

  RzButton1 = new QPushButton(QStringLiteral("确定"), this);
  RzButton1->setObjectName(QStringLiteral("RzButton1"));
  RzButton1->setDefault(true);  // Enter
  RzButton2 = new QPushButton(QStringLiteral("取消"), this);
  RzButton2->setObjectName(QStringLiteral("RzButton2"));
  // Push buttons in a dialog are auto-default, so a focused Cancel would take Enter; without that,
  // Enter still means OK.
  RzButton2->setAutoDefault(false);
  connect(RzButton1, &QPushButton::clicked, this, &QDialog::accept);
  connect(RzButton2, &QPushButton::clicked, this, &QDialog::reject);  // as Escape does
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(RzButton1);
  buttons->addWidget(RzButton2);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(new QLabel(QStringLiteral("该账薄设有密码，请输入正确的密码。"), this));
  layout->addWidget(new QLabel(QStringLiteral("输入时请注意大小写和空格。"), this));
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog border: no resizing
}

void TpwdCheckFm::SetBookName(const QString &bookName)
{
  edBookName->setText(bookName);
  // setText leaves the cursor at the end, which would show only the tail of a long name.
  edBookName->setCursorPosition(0);
}

QString TpwdCheckFm::Password() const
{
  return edPwd->text();
}

void TpwdCheckFm::showEvent(QShowEvent *event)
{
  // The base class may place the dialog itself, so the move has to follow it. On a 1920x1040 area
  // at 0,0 a form of 300x160 goes to 959-149 = 810 and 519-79 = 440.
  QDialog::showEvent(event);
  if (const QScreen *s = screen())  // centred on the desktop
    move(s->availableGeometry().center() - rect().center());
  edPwd->setFocus();
}

int ShowPasswordDialog(const QString &bookName, QString &password)
{
  TpwdCheckFm form(DialogPlace::Owner());
  form.SetBookName(bookName);
  // Escape and closing the window count as Cancel. OK with an empty field still answers 1, with an
  // empty password.
  if (form.exec() != QDialog::Accepted)
    return 2;
  password = form.Password();
  return 1;
}

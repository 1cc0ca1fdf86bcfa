/*
 * Sets, changes or removes the password of the open book. ShowBookPasswordDialog insists on an
 * open book and runs the form; each showing resets the fields and the failure count, and
 * BtnOkClick checks the old password, compares the new ones and stores the result. The form keeps
 * a reference to the book, which must outlive it, and asks the book for its hash each time instead
 * of remembering whether there is one.
 */
#include "PwdChangeUFm.h"

#include "Book.h"
#include "BookDialogHost.h"
#include "BookPassword.h"
#include "DialogFields.h"
#include "DialogPlace.h"
#include "ErrProcess.h"
#include "sdUtils.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit *PasswordEdit(QWidget *parent, const char *name)
{
  QLineEdit *edit = DialogFields::TextEdit(parent, name, MaxBookPasswordLength);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QLabel *Wrapped(const QString &text, QWidget *parent)
{
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}
} // namespace

TPwdChangeFm::TPwdChangeFm(TBook &book, QWidget *parent) : TOkCancelDialogFm(parent), m_book(book)
{
  setObjectName(QStringLiteral("TPwdChangeFm"));
  setWindowTitle(QStringLiteral("密码设置"));
  QVBoxLayout *layout = ClientLayout();
  layout->addWidget(new QLabel(QStringLiteral("请输入您要设置的密码:"), pnlDlgClient));
  auto *fields = new QFormLayout;
  edOld = PasswordEdit(pnlDlgClient, "edOld");
  edNew1 = PasswordEdit(pnlDlgClient, "edNew1");
  edNew2 = PasswordEdit(pnlDlgClient, "edNew2");
  fields->addRow(QStringLiteral("旧密码"), edOld);
  fields->addRow(QStringLiteral("新密码"), edNew1);
  fields->addRow(QStringLiteral("确认新密码"), edNew2);
  layout->addLayout(fields);
  layout->addWidget(Wrapped(QStringLiteral("请确信您不会忘记您所设的密码，否则您将不能打开此账簿。"), pnlDlgClient));
  layout->addWidget(Wrapped(QStringLiteral("注意: 要取消密码设定，只需要使新密码和确认新密码为空即可；密码区分大小写。"),
                            pnlDlgClient));
  layout->addWidget(Wrapped(QStringLiteral("密码只在本软件中打开账簿时检查，账簿文件本身并不加密。"), pnlDlgClient));
  connect(BtnOk, &QPushButton::clicked, this, &TPwdChangeFm::BtnOkClick);
  AddButtonRow();
  setMinimumWidth(380);
}

bool TPwdChangeFm::HasPassword() const
{
  return !m_book.GetPasswordHash().isEmpty();
}

void TPwdChangeFm::showEvent(QShowEvent *event)
{
  TOkCancelDialogFm::showEvent(event);
  edOld->clear();
  edNew1->clear();
  edNew2->clear();
  m_failures = 0;
  // A book without a password has nothing to check, so the old field is off and typing starts in
  // the first new one.
  edOld->setEnabled(HasPassword());
  (HasPassword() ? edOld : edNew1)->setFocus();
}

void TPwdChangeFm::BtnOkClick()
{
  // Blanks around a password are never part of it, the old one as the new one.
  if (HasPassword() && !PasswordMatches(edOld->text().trimmed(), m_book.GetPasswordHash())) {
    // Counted before the comparison: with MaxTries 6, wrong entries one to five keep the dialog
    // open and the sixth closes it as cancelled.
    if (++m_failures < MaxTries) {
      Refuse(QStringLiteral("旧密码不正确！"), edOld);
      return;
    }
    ShowMsg(QStringLiteral("密码校验失败！"), QString(), MB::ICONWARNING);
    reject();
    return;
  }
  // The texts are compared as typed, before trimming, so "abc" and "abc " count as different.
  if (edNew1->text() != edNew2->text()) {
    Refuse(QStringLiteral("确认新密码和新密码不同！"), edNew1);
    return;
  }
  try {
    // Two equal fields holding just blanks trim to an empty text, which removes the password like
    // two empty ones.
    m_book.SetPassword(edNew1->text().trimmed());
  } catch (const std::exception &e) {
    // The dialog stays open after a failure, with the fields as typed, so the user can try again.
    TErrProcess::LogException(e, QString());
    ShowErrorMsg(QStringLiteral("密码修改失败！"), QStringLiteral("E_00801"));
    return;
  }
  ShowMsg(QStringLiteral("密码修改成功！"), QString(), MB::ICONINFORMATION);
  accept();
}

int ShowBookPasswordDialog()
{
  TBook *book = BookDialogHost().Book;
  if (!book || !book->IsOpen())
    throw EKvError(QStringLiteral("必须打开一个账薄才能修改密码！"));
  TPwdChangeFm form(*book, DialogPlace::Owner());
  return RunBookDialog(form);
}

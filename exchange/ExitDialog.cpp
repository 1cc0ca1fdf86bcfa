/*
 * Asks how to leave the program and turns the result code of a modal dialog into a TExitAnswer.
 * The buttons do nothing but end the dialog with a code of their own, and ConfirmExit maps that
 * code for its caller. A code it does not know counts as cancelling, so the program is left only
 * on a clear choice.
 */
#include "ExitDialog.h"

#include "Book.h"
#include "BookDialogHost.h"
#include "DialogFields.h"
#include "DialogPlace.h"
#include "MainForm.h"
#include "sdUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TExitDialogFm::TExitDialogFm(const TBook *book, QWidget *parent) : TDialogForm(parent)
{
  setObjectName(QStringLiteral("TExitDialogFm"));
  setWindowTitle(QStringLiteral("退出"));
  QVBoxLayout *layout = ClientLayout();
  auto *advice = new QLabel(QStringLiteral("    推荐您在退出软件前备份账簿文件，以备由于意外掉电等事故损坏当前使用的账簿时使您的损失降到最低。"),
                            pnlDlgClient);
  advice->setWordWrap(true);
  layout->addWidget(advice);
  lblLastBackupInfo = new QLabel(LastBackupText(book), pnlDlgClient);
  lblLastBackupInfo->setObjectName(QStringLiteral("lblLastBackupInfo"));
  layout->addWidget(lblLastBackupInfo);
  btnBackup = DialogFields::Button(QStringLiteral("备份后退出"), "btnBackup", pnlDlgClient);
  btnClose = DialogFields::Button(QStringLiteral("直接退出"), "btnClose", pnlDlgClient);
  btnAbort = DialogFields::Button(QStringLiteral("取消"), "btnAbort", pnlDlgClient);
  btnBackup->setDefault(true);
  // These two end the dialog through their own connections below, each with its own code, so they
  // get no standard kind.
  SetButtonKind(btnBackup, TDlgButton::None);
  SetButtonKind(btnClose, TDlgButton::None);
  SetButtonKind(btnAbort, TDlgButton::Cancel);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton *b : {btnBackup, btnClose, btnAbort})
    buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(btnBackup, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  // Yes is 2, which keeps it apart from QDialog's Rejected (0) and Accepted (1).
  connect(btnClose, &QPushButton::clicked, this, [this] { done(TExitDialogFm::Yes); });
  connect(btnAbort, &QPushButton::clicked, this, &QDialog::reject);  // Escape too
  setMinimumWidth(400);
  FinishCreate();
}

QString TExitDialogFm::LastBackupText(const TBook *book)
{
  if (!book || !book->IsOpen())
    return QString();
  const QDateTime newest = book->LatestBackupDate();
  // The limit itself still counts as known: 1949-10-01 is shown as a date, the day before it as
  // "(未知)".
  const bool known = newest.isValid() && newest.date() >= QDate(1949, 10, 1);
  return QStringLiteral("上次备份日期：") + (known ? DateTimeToCnStr(newest) : QStringLiteral("(未知)"));
}

TExitAnswer ConfirmExit(bool canBackUp)
{
  // The host's book may be null here; LastBackupText then leaves the label empty.
  TExitDialogFm form(BookDialogHost().Book, DialogPlace::Owner());
  // The button is greyed, not hidden, so the other two answers remain open to the user.
  form.btnBackup->setEnabled(canBackUp);
  switch (RunBookDialog(form)) {
  case QDialog::Accepted:
    return TExitAnswer::BackupAndExit;
  case TExitDialogFm::Yes:
    return TExitAnswer::Exit;
  default:
    return TExitAnswer::Cancel;
  }
}

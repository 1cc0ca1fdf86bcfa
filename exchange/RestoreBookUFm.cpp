/*
 * Replaces the open book by a backup picked from the list or with a file dialog. ShowRestoreDialog
 * asks the host whether the current book may be left and runs the form; showing it fills the list,
 * and the buttons and a double click end in RestoreFile. That closes the book through the host,
 * lets the book object copy and reopen it, and goes back to the old book on failure. The list rows
 * and BookRecs share their index and must be filled together.
 */
#include "RestoreBookUFm.h"

#include "Book.h"
#include "BookDialogHost.h"
#include "DialogFields.h"
#include "DialogPlace.h"
#include "sdUtils.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kBackupExt = QStringLiteral(".kv4k");
}

TRestoreBookFm::TRestoreBookFm(TBook &book, QWidget *parent) : TOkCancelDialogFm(parent), m_book(book)
{
  setObjectName(QStringLiteral("TRestoreBookFm"));
  setWindowTitle(QStringLiteral("账薄恢复"));
  QVBoxLayout *layout = ClientLayout();
  layout->addWidget(new QLabel(QStringLiteral("将备份后的账簿恢复到当前打开的账簿。"), pnlDlgClient));
  edPath = DialogFields::TextEdit(pnlDlgClient, "edPath", 1024);
  edPath->setReadOnly(true);
  edPath->setText(QDir::toNativeSeparators(TBook::BackupPath()));
  layout->addWidget(edPath);
  auto *row = new QHBoxLayout;
  lbBookList = new QListWidget(pnlDlgClient);
  lbBookList->setObjectName(QStringLiteral("lbBookList"));
  lbBookList->setMinimumSize(320, 200);
  row->addWidget(lbBookList, 1);
  auto *side = new QVBoxLayout;
  BtnRestore = DialogFields::Button(QStringLiteral("恢复"), "BtnRestore", pnlDlgClient);
  btnOther = DialogFields::Button(QStringLiteral("恢复其它账薄..."), "btnOther", pnlDlgClient);
  SetButtonKind(BtnRestore, TDlgButton::None);
  SetButtonKind(btnOther, TDlgButton::None);
  // The wider caption sets the width of both, with room for the theme's padding.
  const int width = btnOther->fontMetrics().horizontalAdvance(btnOther->text()) + 32;
  for (QPushButton *b : {BtnRestore, btnOther})
    b->setMinimumWidth(width);
  side->addWidget(BtnRestore);
  side->addWidget(btnOther);
  side->addStretch();
  row->addLayout(side);
  layout->addLayout(row);
  BtnOk->setText(QStringLiteral("关闭"));
  // "确定" serves as the close button here and ends in reject(); the Accepted result comes from
  // RestoreFile after a success.
  SetButtonKind(BtnOk, TDlgButton::Cancel);
  BtnCancel->hide();
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::reject);
  connect(lbBookList, &QListWidget::currentRowChanged, this, &TRestoreBookFm::UpdateButtons);
  // Going through click() keeps the button's state in force: a disabled button ignores it.
  connect(lbBookList, &QListWidget::itemDoubleClicked, this, [this] { BtnRestore->click(); });
  connect(BtnRestore, &QPushButton::clicked, this, [this] {
    const QString path = BookRecFileName(BookRecs, lbBookList->currentRow());
    if (!path.isEmpty())
      RestoreFile(path);
  });
  connect(btnOther, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QString(), TBook::BackupPath(),
                                                      QStringLiteral("备份账簿(*%1)").arg(kBackupExt));
    // A cancelled file dialog answers an empty name, which ends the matter without a message.
    if (!file.isEmpty())
      RestoreFile(file);
  });
  AddButtonRow();
}

void TRestoreBookFm::showEvent(QShowEvent *event)
{
  TOkCancelDialogFm::showEvent(event);
  FillList();
  lbBookList->setFocus();
}

void TRestoreBookFm::FillList()
{
  lbBookList->clear();
  ClearBookRecList(BookRecs);
  BookRecs = ListBookFiles(TBook::BackupPath(), kBackupExt, true);
  // The rows follow the order of BookRecs, since "恢复" finds the file by its row number; sorting
  // the widget would restore the wrong backup.
  for (const TBookRec &rec : BookRecs)
    lbBookList->addItem(rec.Name);
  if (lbBookList->count() > 0)
    lbBookList->setCurrentRow(0);
  // Called directly because an empty list that stays empty changes no current row and so sends no
  // signal; the button must still go off.
  UpdateButtons();
}

void TRestoreBookFm::UpdateButtons()
{
  BtnRestore->setEnabled(lbBookList->currentRow() >= 0);
}

bool TRestoreBookFm::RestoreFile(const QString &backup)
{
  // All refusals come before the book is closed, so a missing file or a "no" leaves the open book
  // untouched.
  if (!QFileInfo(backup).isFile()) {
    ShowErrorMsg(QStringLiteral("备份账薄 ") + backup + QStringLiteral(" 不存在！"), QStringLiteral("E_00701"));
    return false;
  }
  if (!m_book.IsOpen()) {
    ShowMsg(QStringLiteral("请打开一个账薄!"), QString(), MB::ICONWARNING);
    return false;
  }
  if (!AskYesNo(QStringLiteral("软件将关闭当前账簿并恢复备份，\r当前账簿将被覆盖，继续吗？")))
    return false;
  TBookDialogHost &host = BookDialogHost();
  // Copied before the close: the path is needed afterwards as the target of the restore and for
  // opening the book again.
  const QString book = m_book.FileName;
  const QString name = QFileInfo(backup).fileName();
  // The check and the copy run on a thread of their own while the window paints;
  // meanwhile the dialog cannot be closed.
  EnableControls(false);
  // The destructor gives the controls back on every way out, exceptions included. UpdateButtons
  // comes second, since enabling everything could turn on "恢复" with no row selected. The lock
  // declared further down is destroyed first, so it is gone before the user can act again.
  struct TEnableAgain {
    TRestoreBookFm *dlg;
    ~TEnableAgain()
    {
      dlg->EnableControls(true);
      dlg->UpdateButtons();
    }
  } enableAgain{this};
  // Closed for the restore, the book stays locked against other instances until it is
  // open here again.
  const TBook::TKeepLock keep(m_book);
  host.CloseBook();
  // The restored book is opened with every test of an opening; when it does not open,
  // the book as it was is put back.
  bool restored = false;
  // An exception leaves restored false and so, after its message, takes the same way back as a
  // plain failure.
  try {
    restored = m_book.RestoreBook(backup, book, false, [&host, &book] { return host.OpenBook(book, false); });
  } catch (const std::exception &e) {
    ShowErrorMsg(QStringLiteral("备份账薄 ") + name + QStringLiteral(" 恢复失败！") + QString::fromUtf8(e.what()),
                 QStringLiteral("E_00702"));
  }
  // RestoreBook may already have put back and opened the old book; it is opened here just when
  // that did not happen.
  if (!restored) {
    // The book file is as it was: the user gets it back.
    if (!m_book.IsOpen())
      host.OpenBook(book, false);
    return false;
  }
  // Hidden first, so that the success message does not stand over a dialog that still offers a
  // restore.
  hide();
  ShowMsg(QStringLiteral("备份账薄 ") + name + QStringLiteral(" 恢复成功！"), QString(), MB::ICONINFORMATION);
  done(QDialog::Accepted);
  return true;
}

void ShowRestoreDialog()
{
  TBookDialogHost &host = BookDialogHost();
  // Asked before the form appears, because RestoreFile closes the book without putting this
  // question itself.
  if (!host.Book || !host.MayLeaveCurrent())
    return;
  TRestoreBookFm form(*host.Book, DialogPlace::Owner());
  RunBookDialog(form);
}

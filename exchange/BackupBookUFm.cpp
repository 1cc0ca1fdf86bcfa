/*
 * Lets the user choose a book and a target file and has the book object write the backup. Setting
 * a source also proposes a dated target, and each edit of either path decides again whether the OK
 * button is enabled. A click checks both paths, locks the controls during the backup, reports the
 * result and unlocks them, leaving the dialog open. Paths are shown with native separators and
 * read back through Plain with forward slashes.
 */
#include "BackupBookUFm.h"

#include "Book.h"
#include "BookDialogHost.h"
#include "DialogPlace.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Plain(const QLineEdit *edit)
{
  return QDir::fromNativeSeparators(edit->text().trimmed());
}

QGroupBox *Group(const QString &caption, QWidget *row, QWidget *parent)
{
  auto *group = new QGroupBox(caption, parent);
  (new QVBoxLayout(group))->addWidget(row);
  return group;
}
} // namespace

TBackupBookFm::TBackupBookFm(TBook &book, QWidget *parent) : TOkCancelDialogFm(parent), m_book(book)
{
  setObjectName(QStringLiteral("TBackupBookFm"));
  setWindowTitle(QStringLiteral("账薄备份"));
  QVBoxLayout *layout = ClientLayout();
  layout->addWidget(new QLabel(QStringLiteral("请及时备份账薄，以保证您可以在发生意外的情况下恢复您的数据。"), pnlDlgClient));
  layout->addWidget(Group(QStringLiteral(" 请选择要备份的账薄 "), PathRow(edSBookName, BtnSBrowse, "edSBookName", "BtnSBrowse"),
                          pnlDlgClient));
  layout->addWidget(Group(QStringLiteral(" 请选择备份后的文件名 "),
                          PathRow(edDBookName, BtnDBrowse, "edDBookName", "BtnDBrowse"), pnlDlgClient));
  BtnOk->setText(QStringLiteral("备份"));
  BtnCancel->setText(QStringLiteral("关闭"));
  const TSettings *s = Settings();
  // The path rows are built before this because SetSource writes into both edits. The change
  // signals are connected only afterwards, so the constructor calls UpdateOk itself at its end.
  SetSource(s ? s->GetDefaultDB() : m_book.FileName);
  connect(edSBookName, &QLineEdit::textChanged, this, &TBackupBookFm::UpdateOk);
  connect(edDBookName, &QLineEdit::textChanged, this, &TBackupBookFm::UpdateOk);
  connect(BtnOk, &QPushButton::clicked, this, &TBackupBookFm::BtnOkClick);
  connect(BtnSBrowse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QString(), TBook::DataDir(),
                                                      QStringLiteral("账薄文件(*.kv4);;所有文件(*)"));
    if (!file.isEmpty())
      TakeBrowsedSource(file);
  });
  connect(BtnDBrowse, &QPushButton::clicked, this, [this] {
    // A dialog object instead of the static call, because the default suffix has to be set: a name
    // typed without an extension gets kv4k.
    QFileDialog dialog(this, QString(), TBook::BackupPath(), QStringLiteral("账薄文件(*.kv4k);;所有文件(*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("kv4k"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      edDBookName->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
  });
  AddButtonRow();
  setMinimumWidth(480);
  UpdateOk();
}

void TBackupBookFm::SetSource(const QString &path)
{
  edSBookName->setText(QDir::toNativeSeparators(path.trimmed()));
  // Replaces whatever target was there, also one typed by hand. An empty source clears the target,
  // which keeps OK disabled.
  edDBookName->setText(path.trimmed().isEmpty() ? QString()
                                                : QDir::toNativeSeparators(m_book.DatedBackupName(path.trimmed())));
}

void TBackupBookFm::UpdateOk()
{
  BtnOk->setEnabled(!Plain(edSBookName).isEmpty() && !Plain(edDBookName).isEmpty());
}

// A refused file leaves both edits as they were.
bool TBackupBookFm::TakeBrowsedSource(const QString &file)
{
  if (!QFileInfo::exists(file)) {
    ShowErrorMsg(QStringLiteral("账薄 ") + file + QStringLiteral(" 不存在！"), QStringLiteral("E_00602"));
    return false;
  }
  if (file.contains(QStringLiteral("~$"))) {
    ShowErrorMsg(QStringLiteral("你不能选择临时文件！"), QStringLiteral("E_00601"));
    return false;
  }
  SetSource(file);
  return true;
}

bool TBackupBookFm::BtnOkClick()
{
  // The paths are read once, so the checks and the backup work on the same two strings.
  const QString source = Plain(edSBookName);
  const QString target = Plain(edDBookName);
  if (!QFileInfo(source).isFile()) {
    ShowErrorMsg(QStringLiteral("账薄 ") + source + QStringLiteral(" 不存在！"), QStringLiteral("E_00605"));
    edSBookName->setFocus();
    return false;
  }
  // Also the same file under another spelling of its path.
  if (source.compare(target, Qt::CaseInsensitive) == 0 ||
      QFileInfo(source).absoluteFilePath().compare(QFileInfo(target).absoluteFilePath(), Qt::CaseInsensitive) == 0 ||
      (QFileInfo::exists(target) && QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())) {
    ShowErrorMsg(QStringLiteral("备份文件和源文件不能相同！"), QStringLiteral("E_00604"));
    edDBookName->setFocus();
    return false;
  }
  // Locked until the result has been reported, so the paths cannot be edited meanwhile.
  EnableControls(false);
  bool ok = false;
  // A std::exception ends as a message here, so the code below still unlocks the controls and
  // false is returned.
  try {
    QString why;
    // On failure why may hold a reason; it is added to the message only when it is not empty.
    ok = m_book.BackupBook(source, target, false, &why);
    if (ok)
      ShowMsg(QStringLiteral("备份成功！"), QString(), MB::ICONINFORMATION);
    else if (why.isEmpty())
      ShowMsg(QStringLiteral("备份失败！"), QString(), MB::ICONWARNING);
    else
      ShowMsg(QStringLiteral("备份失败！%1。").arg(why), QString(), MB::ICONWARNING);
  } catch (const std::exception &e) {
    ShowErrorMsg(QStringLiteral("备份失败：") + QString::fromUtf8(e.what()), QStringLiteral("E_00603"));
  }
  // Runs after a failed backup too.
  BookDialogHost().RefreshCurrent();
  EnableControls(true);
  // Comes after the unlocking, so that OK again depends on the two paths. The focus follows last
  // because a disabled button cannot take it.
  UpdateOk();
  BtnOk->setFocus();
  return ok;
}

void ShowBackupDialog()
{
  TBookDialogHost &host = BookDialogHost();
  // The book is tested first, so without one the current window is not asked whether it may be
  // left.
  if (!host.Book || !host.MayLeaveCurrent())
    return;
  TBackupBookFm form(*host.Book, DialogPlace::Owner());
  RunBookDialog(form);
}

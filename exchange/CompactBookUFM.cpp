/*
 * Lets the user choose a book file and compacts it in place, with a backup taken beforehand if
 * wanted. The path field is the one source of the file name: browsing only fills it, and the OK
 * handler reads it afresh, so a typed path and a picked one take the same way. That handler checks
 * the file, switches the controls off, has the book object back up and then compact, and closes
 * the dialog only on success. After a failure the dialog stays open for another try.
 */
#include "CompactBookUFM.h"

#include "Book.h"
#include "BookDialogHost.h"
#include "DialogPlace.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCompactBookFm::TCompactBookFm(TBook &book, QWidget *parent) : TOkCancelDialogFm(parent), m_book(book)
{
  setObjectName(QStringLiteral("TCompactBookFm"));
  setWindowTitle(QStringLiteral("账薄整理"));
  QVBoxLayout *layout = ClientLayout();
  auto *text = new QLabel(QStringLiteral("您可以整理账薄中的交易记录，这样可以让您的账薄运行更快。如果账薄中的数据过多，"
                                         "整理后仍不理想，您可以考虑结算账薄。"),
                          pnlDlgClient);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto *group = new QGroupBox(QStringLiteral(" 请选择要整理的账薄 "), pnlDlgClient);
  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(PathRow(edBookName, BtnBrowse, "edBookName", "BtnBrowse"));
  layout->addWidget(group);
  chkBackup = new QCheckBox(QStringLiteral("整理前先备份"), pnlDlgClient);
  chkBackup->setObjectName(QStringLiteral("chkBackup"));
  chkBackup->setChecked(true);
  layout->addWidget(chkBackup);
  const TSettings *s = Settings();
  // Without settings the field starts with the file name of the book object instead of the default
  // book.
  edBookName->setText(s ? s->GetDefaultDB() : m_book.FileName);
  connect(edBookName, &QLineEdit::textChanged, this, &TCompactBookFm::UpdateOk);
  connect(BtnOk, &QPushButton::clicked, this, &TCompactBookFm::BtnOkClick);
  connect(BtnBrowse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择账簿文件"), TBook::DataDir(),
                                                      QStringLiteral("账薄文件(*.kv4)"));
    if (!file.isEmpty())
      TakeBrowsedFile(file);
  });
  AddButtonRow();
  // The first text was set before textChanged was connected, so the state of the OK button has to
  // be worked out once here.
  UpdateOk();
}

void TCompactBookFm::UpdateOk()
{
  // Blanks alone count as empty, in line with the trimming in BtnOkClick.
  BtnOk->setEnabled(!edBookName->text().trimmed().isEmpty());
}

bool TCompactBookFm::TakeBrowsedFile(const QString &file)
{
  if (!QFileInfo::exists(file)) {
    ShowErrorMsg(QStringLiteral("账薄 ") + file + QStringLiteral(" 不存在！"), QStringLiteral("E_00502"));
    return false;
  }
  if (file.contains(QStringLiteral("~$"))) {
    ShowErrorMsg(QStringLiteral("你不能选择临时文件！"), QStringLiteral("E_00501"));
    return false;
  }
  edBookName->setText(QDir::toNativeSeparators(file));
  return true;
}

// The backup before compacting. Declining to replace today's backup keeps that one,
// and the compaction goes on; a backup that fails stops it.
bool TCompactBookFm::BackUpFirst(const QString &path, QString &why)
{
  const QString target = m_book.DatedBackupName(path);
  // The question comes up only when the target exists. A "no" answers true although nothing was
  // written, because the caller reads true as leave to compact.
  if (QFileInfo::exists(target) &&
      !AskYesNo(QStringLiteral("备份账簿 ") + QFileInfo(target).fileName() + QStringLiteral(" 已经存在，是否覆盖？")))
    return true;
  return m_book.BackupBook(path, target, true, &why);
}

void TCompactBookFm::BtnOkClick()
{
  const QString path = QDir::fromNativeSeparators(edBookName->text().trimmed());
  // isFile is false for a folder as well as for a missing path, so both stop here, before any
  // control is switched off.
  if (!QFileInfo(path).isFile()) {
    ShowErrorMsg(QStringLiteral("账薄整理失败：账薄 ") + path + QStringLiteral(" 不存在！"), QStringLiteral("E_00504"));
    edBookName->setFocus();
    return;
  }
  EnableControls(false);
  // Success is only noted here and acted on at the end, so that the controls are switched on again
  // on every outcome before the dialog closes.
  bool done = false;
  try {
    // A working snapshot typed by hand is refused by the compaction itself; it is
    // never backed up under the book's name first.
    const bool snapshot = QFileInfo(path).fileName().contains(QStringLiteral("~$"));
    QString why;
    // Captures why by reference, because the text is filled in by the conditions below, after this
    // lambda is made. An empty reason adds nothing to the message.
    const auto cause = [&why] { return why.isEmpty() ? QString() : QStringLiteral("%1。").arg(why); };
    // The order matters: BackUpFirst runs only for a ticked box and a file that is no snapshot,
    // and CompactBook is reached only if no wanted backup failed.
    if (chkBackup->isChecked() && !snapshot && !BackUpFirst(path, why)) {
      ShowErrorMsg(QStringLiteral("账薄整理失败：账薄 ") + path + QStringLiteral(" 没有备份成功，没有整理。") + cause(),
                   QStringLiteral("E_00503"));
    } else if (!m_book.CompactBook(path, QString(), &why)) {
      ShowErrorMsg(QStringLiteral("账薄整理失败：账薄 ") + path + QStringLiteral(" 没有整理成功。") + cause(),
                   QStringLiteral("E_00503"));
    } else {
      BookDialogHost().RefreshCurrent();
      ShowMsg(QStringLiteral("账薄整理成功！"), QString(), MB::ICONINFORMATION);
      done = true;
    }
  } catch (const std::exception &e) {
    ShowErrorMsg(QStringLiteral("账薄整理失败：") + QString::fromUtf8(e.what()), QStringLiteral("E_00503"));
  }
  EnableControls(true);
  // The OK button also depends on the path text, so its state is set again after the general
  // switch.
  UpdateOk();
  if (done)
    accept();
}

void ShowCompactDialog()
{
  TBookDialogHost &host = BookDialogHost();
  if (!host.Book || !host.MayLeaveCurrent())
    return;
  TCompactBookFm form(*host.Book, DialogPlace::Owner());
  RunBookDialog(form);
}

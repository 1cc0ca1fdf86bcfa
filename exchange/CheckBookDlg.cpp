#include "CheckBookDlg.h"

#include "Book.h"
#include "BookDialogHost.h"
#include "CheckBook.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DialogPlace.h"
#include "FileWork.h"
#include "ProgressForm.h"
#include "sdUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {
struct TWaitCursor {
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TCheckBookDlg::TCheckBookDlg(TBook &book, QWidget *parent) : TDialogForm(parent), m_book(book)
{
  setObjectName(QStringLiteral("TCheckBookDlg"));
  setWindowTitle(QStringLiteral("账簿结算"));
  auto *fields = new QFormLayout;
  DateEdit = new TKVDatetimePicker(pnlDlgClient);
  DateEdit->setObjectName(QStringLiteral("DateEdit"));
  DateEdit->setDate(Clock::Today());
  fields->addRow(QStringLiteral("结算日期"), DateEdit);
  auto *pathRow = new QHBoxLayout;
  btnBakFile = DialogFields::TextEdit(pnlDlgClient, "btnBakFile", 1024);
  btnBakFile->setMinimumWidth(440);
  btnBakFile->setText(QDir::toNativeSeparators(m_book.SettlementCopyName(m_book.FileName)));
  btnBrowse = DialogFields::Button(QStringLiteral("..."), "btnBrowse", pnlDlgClient);
  btnBrowse->setMaximumWidth(btnBrowse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
  SetButtonKind(btnBrowse, TDlgButton::None);
  pathRow->addWidget(btnBakFile, 1);
  pathRow->addWidget(btnBrowse);
  fields->addRow(QStringLiteral("备份账簿"), pathRow);
  ClientLayout()->addLayout(fields);
  ProgressBar = new QProgressBar(pnlDlgClient);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->hide();
  ClientLayout()->addWidget(ProgressBar);

  RzButtonOk = DialogFields::Button(QStringLiteral("确定"), "RzButtonOk", pnlDlgClient);
  RzButtonOk->setDefault(true);
  RzButtonCancel = DialogFields::Button(QStringLiteral("取消"), "RzButtonCancel", pnlDlgClient);
  btnHelp = DialogFields::Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton *b : {RzButtonOk, RzButtonCancel, btnHelp})
    buttons->addWidget(b);
  ClientLayout()->addLayout(buttons);
  connect(RzButtonOk, &QPushButton::clicked, this, &TCheckBookDlg::RzButtonOkClick);
  connect(RzButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnBrowse, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, QStringLiteral("备份结算账簿"), TBook::BackupPath(), QStringLiteral("备份账簿(*.kv4k)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("kv4k"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      btnBakFile->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
  });
  FinishCreate();
}


void TCheckBookDlg::reject()
{
  if (!m_working)
    TDialogForm::reject();
}

void TCheckBookDlg::Enable(bool on)
{
  m_working = !on;
  for (QWidget *w : std::initializer_list<QWidget *>{DateEdit, btnBakFile, btnBrowse, RzButtonOk, RzButtonCancel})
    w->setEnabled(on);
}

bool TCheckBookDlg::RzButtonOkClick()
{
  const QDate date = DateEdit->date();
  if (!IsValidDate(date))
    return Refuse(QStringLiteral("请输入结算日期！"), DateEdit);
  const QString copy = QDir::fromNativeSeparators(btnBakFile->text().trimmed());
  if (copy.isEmpty())
    return Refuse(QStringLiteral("请输入备份账簿文件名！"), btnBakFile);
  TBookDialogHost &host = BookDialogHost();
  const QString path = m_book.FileName;
  if (!m_book.IsOpen() || path.isEmpty())
    return Refuse(QStringLiteral("请打开一个账薄!"));
  if (QFileInfo(copy).absoluteFilePath().compare(QFileInfo(path).absoluteFilePath(), Qt::CaseInsensitive) == 0)
    return Refuse(QStringLiteral("备份文件和源文件不能相同！"), btnBakFile);
  Enable(false);
  struct TEnableAgain {
    TCheckBookDlg *dlg;
    ~TEnableAgain()
    {
      dlg->ProgressBar->hide();
      dlg->Enable(true);
    }
  } enableAgain{this};
  TWaitCursor wait;
  // The copy and the settlement run on a thread of their own; the bar shows how far
  // they got, and the windows keep painting meanwhile.
  // The bar names its step ("正在备份账簿", then "正在结算账簿"), as each starts at 0.
  const FileWork::TWaiterScope bar([this](const QString &text, const std::function<bool(int)> &waitFor,
                                          const TFileWorkProgress &progress) {
    ProgressBar->setFormat(text.section(u'，', 0, 0) + QStringLiteral("  %p%"));
    ProgressBar->setRange(0, 1000);
    ProgressBar->setValue(0);
    ProgressBar->show();
    // Until the settlement has counted its rows, the bar only shows that it works.
    WaitForWork(waitFor, progress, [this](int permille) {
      ProgressBar->setRange(0, permille < 0 ? 0 : 1000);
      ProgressBar->setValue(qMax(permille, 0));
    });
  });
  // From the copy to the end of the settlement, a mark beside the book tells an opening
  // after a kill that the book was not settled.
  auto mark = std::make_unique<TBook::TSettlementMark>(path);
  // The copy first: without it nothing is settled.
  bool copied = false;
  QString why;
  try {
    copied = m_book.BackupBook(path, copy, true, &why);
  } catch (const std::exception &e) {
    why = QString::fromUtf8(e.what());
  }
  if (!copied) {
    ShowErrorMsg(QStringLiteral("账簿没有结算：不能把结算备份写到 %1。%2").arg(QDir::toNativeSeparators(copy), why),
                 QStringLiteral("E_00603"));
    return false;
  }
  // The book is closed while it is settled (its windows saved, nothing else writes
  // to it) and opened again afterwards, settled or as it was. Its lock stays held all
  // the while: no other instance opens it in between.
  const TBook::TKeepLock keep(m_book);
  host.CloseBook();
  TCheckBook check;
  check.SetCheckDate(date);
  const bool settled = check.ExecuteOnFile(path);
  mark.reset();
  const bool reopened = host.OpenBook(path, true);
  if (!settled) {
    ShowMsg(check.Error.isEmpty() ? QStringLiteral("账簿结算失败，账簿没有改动。结算前的账簿已备份到 %1。")
                                        .arg(QDir::toNativeSeparators(copy))
                                  : check.Error,
            QString(), MB::ICONWARNING);
    return false;
  }
  if (!reopened) {
    ShowMsg(QStringLiteral("账簿已结算，但没有能重新打开。"), QString(), MB::ICONWARNING);
    return false;
  }
  ShowMsg(QStringLiteral("结算成功！"), QString(), MB::ICONINFORMATION);
  accept();
  return true;
}

void ShowCheckBookDialog()
{
  TBookDialogHost &host = BookDialogHost();
  if (!host.Book || !host.Book->IsOpen() || !host.MayLeaveCurrent())
    return;
  TCheckBookDlg form(*host.Book, DialogPlace::Owner());
  RunBookDialog(form);
}

/*
 * Runs the user's import of an exchange file into the book, and a second import without this
 * dialog for the rebuild of a book. The dialog collects a file name and a set of sections, and its
 * OK button takes them through CheckInput, EnableInputs(false), DoImport and EnableInputs(true)
 * before it closes. DoImport leaves the skipped count and the error text in m_skipped and
 * m_failure, because the importer itself is gone when the closing message is built. Progress
 * messages reach the dialog through event() while the import runs.
 */
#include "ImportDataFm.h"

#include "Book.h"
#include "BookDialogHost.h"
#include "BookExchange.h"
#include "Clock.h"
#include "DialogPlace.h"
#include "ErrProcess.h"
#include "Import.h"
#include "KvMessages.h"
#include "ProgressForm.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The order matters here. PathRow creates edName and edBrowser, so it comes before the connections
// that use them. The object name must be set before InitControls loads the options stored under
// it, and AddButtonRow follows the other controls so that the buttons sit below them.
TImportDataFm::TImportDataFm(QWidget *parent) : TOkCancelDialogFm(parent)
{
  setObjectName(QStringLiteral("TImportDataFm"));
  setWindowTitle(QStringLiteral("导入数据"));
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("导入文件名:"), PathRow(edName, edBrowser, "edName", "edBrowser"));
  ClientLayout()->addLayout(form);
  OPtionsGroup = new QGroupBox(QStringLiteral(" 导入数据选项 "), pnlDlgClient);
  OPtionsGroup->setObjectName(QStringLiteral("OPtionsGroup"));
  chkExchangePrice = m_sections.Build(OPtionsGroup, pnlDlgClient);
  P = new QProgressBar(pnlDlgClient);
  P->setObjectName(QStringLiteral("P"));
  ClientLayout()->addWidget(OPtionsGroup);
  ClientLayout()->addWidget(P);
  connect(BtnOk, &QPushButton::clicked, this, &TImportDataFm::BtnOkClick);
  connect(edBrowser, &QPushButton::clicked, this, [this] {
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), edName->text().trimmed(), QStringLiteral("XML文件(*.xml *.XML)"));
    if (!file.isEmpty())
      edName->setText(QDir::toNativeSeparators(file));
  });
  AddButtonRow();
  setMinimumWidth(480);
  InitControls();
}

QString TImportDataFm::DayFile(const QString &folder, const QDate &date)
{
  // Month and day carry no leading zero: 5 March 2024 gives "2024年3月5日".
  const QString base = QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
  const QDir dir(folder);
  // the export writes ".xml"; a file copied from elsewhere may carry ".XML"
  for (const QString &entry : dir.entryList(QDir::Files))
    if (entry.compare(base + QStringLiteral(".xml"), Qt::CaseInsensitive) == 0 && entry.startsWith(base))
      return dir.filePath(entry);
  return dir.filePath(base + QStringLiteral(".XML"));
}

void TImportDataFm::InitControls()
{
  const TSettings *settings = Settings();
  // Without settings the current directory stands in for the data folder.
  edName->setText(DayFile(settings ? settings->DataDir() : QDir::currentPath(), Clock::Today()));
  TImport options;
  options.OptionSection = objectName();
  options.LoadOptions();
  ShowSections(options.Sections);
  P->hide();
}

void TImportDataFm::ShowSections(quint16 sections) { m_sections.Show(sections); }

quint16 TImportDataFm::ReadSections() const { return m_sections.Read(); }

bool TImportDataFm::CheckInput()
{
  const QString name = edName->text().trimmed();
  if (name.isEmpty() || !QFileInfo::exists(name)) {
    Refuse(name.isEmpty() ? QStringLiteral("请输入导入文件路径和文件名！") : QStringLiteral("您输入的数据文件不存在！"),
           edName);
    edName->selectAll();
    return false;
  }
  if (!QFileInfo(name).isFile()) {
    Refuse(QStringLiteral("您输入的不是普通的数据文件（而是文件夹、管道或设备），不能导入！"), edName);
    edName->selectAll();
    return false;
  }
  // the hidden exchange-rate choice does not count
  if (!m_sections.AnyChosen())
    return Refuse(QStringLiteral("请至少选择一种导入数据！"), m_sections.Box(TInOut::AcctInfo));
  return true;
}

// EnableControls covers only push buttons and line edits, so the section group is switched
// separately. The repaint is immediate because DoImport follows in the same call, before control
// returns to the event loop.
void TImportDataFm::EnableInputs(bool on)
{
  EnableControls(on);
  OPtionsGroup->setEnabled(on);
  P->setVisible(!on);
  if (!on) {
    m_progress.Reset(P);
  } else {
    CloseProgress();
    edName->setFocus();
    BtnOk->setFocus();
  }
  repaint();
}

int TImportDataFm::DoImport()
{
  TImport importer;
  importer.OptionSection = objectName();
  importer.AskConfirm = true;
  importer.Sections = ReadSections();
  // the question is asked with the progress window off the screen; the next progress
  // message brings it back
  importer.BeforeQuestion = [] { CloseProgress(); };
  const int result = importer.ImportFromFile(edName->text().trimmed(), this);
  m_skipped = importer.SkippedRecords;
  m_failure = importer.ErrorText();
  // A failed (-1) or declined (-2) import leaves the stored choice as it was.
  if (result >= 0)
    importer.SaveOptions();
  return result;
}

bool TImportDataFm::BtnOkClick()
{
  if (!CheckInput())
    return false;
  EnableInputs(false);
  m_skipped = 0;
  m_failure.clear();
  // Starting from Failed sends an exception into the same branch as a reported failure. If the
  // import itself threw, m_failure is still empty and the plain message is shown.
  int result = TImport::Failed;
  try {
    result = DoImport();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TImportDataFm"));
  }
  // The progress window goes and the controls come back before any message appears. A declined
  // import (-2) then closes the dialog with no message.
  EnableInputs(true);
  if (result == TImport::Imported) {
    BookDialogHost().RebuildAcctNav();
    ShowMsg(m_skipped == 0
                ? QStringLiteral("导入成功")
                : QStringLiteral("导入成功\n有%1条记录无法读取或保存，没有导入（原因见日志）").arg(m_skipped),
            QString(), MB::ICONWARNING);
    accept();
  } else {
    if (result == TImport::Failed)
      ShowErrorMsg(m_failure.isEmpty() ? QStringLiteral("导入失败！") : QStringLiteral("导入失败！\n") + m_failure,
                   QStringLiteral("E_01001"));
    EnableControls(true);
    QDialog::reject();
  }
  return true;
}

// the progress window comes up with the import's first records, after its question
bool TImportDataFm::event(QEvent *event)
{
  // An event that Handle takes stops here; the rest must go on to the base class or the dialog
  // would no longer react to them.
  return m_progress.Handle(event, P, QStringLiteral("正在导入数据...")) || TOkCancelDialogFm::event(event);
}

void ShowImportDataDialog(QWidget *parent)
{
  TBookDialogHost &host = BookDialogHost();
  if (!host.Book || !host.MayLeaveCurrent())
    return;
  TImportDataFm form(parent ? parent : DialogPlace::Owner());
  if (RunBookDialog(form) == QDialog::Accepted)
    host.RefreshCurrent();
}

int ImportBookFromFile(const TImportRequest &request)
{
  TImport importer;
  importer.SelectAllSections();
  importer.OptionSection.clear();
  // The base lists are cleared before the file is read, and a failure to clear them ends the
  // import at once.
  if (request.clearBaseLists && !TImport::ClearBookBaseLists())
    return TImport::Failed;
  const int result = importer.ImportFromFile(request.file, TProgressForm::Instance());
  // An unsuccessful result goes to the log, while skipped records of a successful import are told
  // to the user.
  if (result != TImport::Imported)
    TErrProcess::LogText(QStringLiteral("导入失败：") + importer.ErrorText());
  else if (importer.SkippedRecords > 0)
    ShowMsg(QStringLiteral("有%1条记录无法读取或保存，没有导入（原因见日志）").arg(importer.SkippedRecords), QString(),
            MB::ICONWARNING);
  return result;
}

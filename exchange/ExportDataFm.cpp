/*
 * Gathers the choices for an XML export, checks them and runs TExport with them, either from a
 * dialog or directly for a caller's request. In the dialog a click passes CheckInput and then
 * DoExport, which settles the target file, fills a TExport from the controls and runs it. The
 * dialog hands itself to the exporter, and its event method feeds the progress messages to
 * m_progress. The result code of DoExport decides whether the dialog stays open for a correction
 * or closes. Section choices are loaded at the start and saved after a success under the same
 * name, the dialog's object name.
 */
#include "ExportDataFm.h"

#include "Book.h"
#include "BookDialogHost.h"
#include "BookExchange.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "ExchangeDialogParts.h"
#include "DialogPlace.h"
#include "DicList.h"
#include "ErrProcess.h"
#include "Export.h"
#include "KvMessages.h"
#include "ProgressForm.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Looks for a forward slash only, so the path has to be in Qt's form; DoExport converts the typed
// text before it comes here.
QString WithSlash(const QString &folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }
}

TExportDataFm::TExportDataFm(QWidget *parent) : TOkCancelDialogFm(parent)
{
  setObjectName(QStringLiteral("TExportDataFm"));
  setWindowTitle(QStringLiteral("数据导出"));
  RzPageControl1 = new QTabWidget(pnlDlgClient);
  RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));

  auto *basic = new QWidget(RzPageControl1);
  auto *form = new QFormLayout(basic);
  form->addRow(QStringLiteral("导出文件："), PathRow(edName, btnBrowser, "edName", "btnBrowser"));
  cbAddTransType = new QComboBox(basic);
  cbAddTransType->setObjectName(QStringLiteral("cbAddTransType"));
  cbAddTransType->addItems({QStringLiteral("增加"), QStringLiteral("删除并覆盖")});
  form->addRow(QStringLiteral("导入时时间段内数据："), cbAddTransType);
  cbAccount = new QComboBox(basic);
  cbAccount->setObjectName(QStringLiteral("cbAccount"));
  form->addRow(QStringLiteral("导出账户："), cbAccount);
  dpkBeginDate = new TKVDatetimePicker(basic);
  dpkBeginDate->setObjectName(QStringLiteral("dpkBeginDate"));
  dpkEndDate = new TKVDatetimePicker(basic);
  dpkEndDate->setObjectName(QStringLiteral("dpkEndDate"));
  auto *dates = new QHBoxLayout;
  dates->addWidget(dpkBeginDate);
  dates->addWidget(new QLabel(QStringLiteral("至"), basic));
  dates->addWidget(dpkEndDate);
  dates->addStretch();
  form->addRow(QStringLiteral("交易日期："), dates);
  chkUpdateAcctBala = new QCheckBox(QStringLiteral("导入时更新账户余额"), basic);
  chkUpdateAcctBala->setObjectName(QStringLiteral("chkUpdateAcctBala"));
  chkUpdateAcctBala->hide();
  RzPageControl1->addTab(basic, QStringLiteral("基本"));

  m_options = new QWidget(RzPageControl1);
  chkExchangePrice = m_sections.Build(m_options, pnlDlgClient);
  RzPageControl1->addTab(m_options, QStringLiteral("数据选项"));

  P = new QProgressBar(pnlDlgClient);
  P->setObjectName(QStringLiteral("P"));
  ClientLayout()->addWidget(RzPageControl1);
  ClientLayout()->addWidget(P);
  connect(BtnOk, &QPushButton::clicked, this, &TExportDataFm::BtnOkClick);
  connect(btnBrowser, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, QString(), edName->text().trimmed(), QStringLiteral("XML文件(*.xml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      edName->setText(dialog.selectedFiles().first());
  });
  AddButtonRow();
  setMinimumWidth(520);
  // Comes last because it fills controls from both pages and hides the bar, all of which must
  // exist by now.
  InitControls();
}

void TExportDataFm::InitControls()
{
  const QDate today = Clock::Today();
  const TSettings *settings = Settings();
  const QString folder = settings ? WithSlash(settings->DataDir()) : QString();
  // Month and day are not padded: the fifth of March ends in "3月5日.xml".
  edName->setText(folder + QStringLiteral("%1年%2月%3日.xml").arg(today.year()).arg(today.month()).arg(today.day()));
  cbAddTransType->setCurrentIndex(0);
  // The box is hidden, so this fixes what DoExport reads from it: unticked sets KeepAcctOnlineBala
  // to true.
  chkUpdateAcctBala->setChecked(false);
  FillAccounts();
  dpkEndDate->setDate(today);
  dpkBeginDate->setDate(QDate(today.year(), 1, 1));
  // This TExport serves only to read the saved choices. Its section name is set before loading and
  // must match the one DoExport saves under, or the choices would not come back.
  TExport options;
  options.OptionSection = objectName();
  options.LoadOptions();
  m_sections.Show(options.Sections);
  P->hide();
}

void TExportDataFm::FillAccounts()
{
  cbAccount->clear();
  // The item data 0 stands for all accounts and goes into AccountFilter as it is.
  cbAccount->addItem(QStringLiteral("<所有账户>"), 0);
  for (const TAcctRow &acct : TDicList::Accts({.Hidden = true, .WrittenOff = true}))
    cbAccount->addItem(acct.Name, acct.ID);
  cbAccount->setCurrentIndex(0);
}

quint16 TExportDataFm::ReadSections() const { return m_sections.Read(); }

bool TExportDataFm::CheckInput()
{
  if (edName->text().trimmed().isEmpty()) {
    Refuse(QStringLiteral("请输入导出文件名！"), edName);
    edName->selectAll();
    return false;
  }
  if (cbAccount->currentIndex() < 0)
    return Refuse(QStringLiteral("请选择需要导出数据的账户！"), cbAccount);
  if (!dpkBeginDate->HasValidDate())
    return Refuse(QStringLiteral("请输入正确的日期格式！"), dpkBeginDate);
  if (!dpkEndDate->HasValidDate())
    return Refuse(QStringLiteral("请输入正确的日期格式！"), dpkEndDate);
  // Compared only after both dates have proved valid. Equal dates pass and give a period of one
  // day.
  if (dpkBeginDate->date() > dpkEndDate->date())
    return Refuse(QStringLiteral("请输入正确的时间段，结束日期不能小于开始日期！"), dpkEndDate);
  // the hidden exchange-rate choice does not count
  if (!m_sections.AnyChosen())
    return Refuse(QStringLiteral("请至少选择一种导出数据！"), m_sections.Box(TInOut::AcctInfo));
  return true;
}

void TExportDataFm::SetWorking(bool on)
{
  EnableControls(!on);
  RzPageControl1->setEnabled(!on);
  // This box sits on pnlDlgClient, outside the tab widget, so disabling the pages does not reach
  // it.
  chkExchangePrice->setEnabled(!on);
  P->setVisible(on);
  if (on) {
    // Without the reset a second run would go on counting from the first one's parts.
    m_progress.Reset(P);
    ShowProgress(1, 0, QStringLiteral("正在导出数据..."));
  } else {
    CloseProgress();
    // Focus is set after the controls are enabled again, because a disabled button cannot take it.
    BtnOk->setFocus();
  }
}

bool TExportDataFm::BtnOkClick()
{
  if (!CheckInput())
    return false;
  const int result = DoExport();
  // With -1 the user has already had a message or declined to overwrite, so nothing more is shown
  // and the dialog stays open.
  if (result == -1)
    return false;
  if (result < 0)
    ShowErrorMsg(m_failure.isEmpty() ? QStringLiteral("导出失败！") : QStringLiteral("导出失败！\n") + m_failure,
                 QStringLiteral("E_00902"));
  else
    ShowMsg(QStringLiteral("导出成功"), QString(), MB::ICONWARNING);
  // A failed export closes the dialog as well, once its message has been shown.
  accept();
  return true;
}

int TExportDataFm::DoExport()
{
  const QString text = QDir::fromNativeSeparators(edName->text().trimmed());
  // "D:/out/a.xml" has its last slash at 6, which gives the file "a.xml" and the folder "D:/out/".
  // Without a slash the index is -1, so mid(0) takes the whole text as the file name and the
  // folder stays empty.
  const qsizetype slash = text.lastIndexOf(u'/');
  const QString file = text.mid(slash + 1).trimmed();
  if (file.isEmpty()) {
    Refuse(QStringLiteral("请在路径后输入文件名！"), edName);
    return -1;
  }
  QString folder = slash >= 0 ? text.left(slash + 1) : QString();
  if (folder.trimmed().isEmpty()) {
    const TBookDialogHost &host = BookDialogHost();
    // A bare file name goes beside the current book, or into the working directory when there is
    // no book object.
    folder = host.Book ? QFileInfo(host.Book->FileName).absolutePath() : QDir::currentPath();
  }
  // mkpath creates missing parent folders too and also succeeds when the folder is already there.
  if (!QDir().mkpath(folder)) {
    Refuse(QStringLiteral("不能创建输入的路径，请重新输入！"), edName);
    return -1;
  }
  const QString target = WithSlash(folder) + file;
  // exists() follows links and is false for one whose target is gone, so isSymLink has to be asked
  // separately.
  const QFileInfo existing(target);
  // only a regular file is replaced: a folder, link or pipe of that name is not one
  const bool other = existing.isSymLink() || (existing.exists() && !existing.isFile());
  if (other || !existing.exists()) {
    // Tries out whether the name can be created before the long export starts. NewOnly makes the
    // open fail if a file has appeared meanwhile, and the empty probe is removed again, so it
    // leaves nothing behind if the export fails.
    QFile probe(target);
    if (other || !probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      RzPageControl1->setCurrentIndex(0);
      edName->setFocus();
      ShowErrorMsg(QStringLiteral("创建导出文件出现错误，请重新输入导出文件名！"), QStringLiteral("E_00901"));
      return -1;
    }
    probe.close();
    probe.remove();
  } else if (ShowMsg(QStringLiteral("文件已经存在，是否覆盖？"), QString(), MB::YESNO | MB::ICONQUESTION) != ID::YES) {
    return -1;
  }
  TExport exporter;
  exporter.OptionSection = objectName();
  exporter.Sections = ReadSections();
  // The first entry, "增加", becomes 1 and the second, "删除并覆盖", becomes 2.
  exporter.AddTransType = cbAddTransType->currentIndex() + 1;
  exporter.KeepAcctOnlineBala = !chkUpdateAcctBala->isChecked();
  const int index = cbAccount->findText(cbAccount->currentText());
  exporter.AccountFilter = index >= 0 ? cbAccount->itemData(index).toInt() : 0;
  exporter.BeginDate = dpkBeginDate->date();
  exporter.EndDate = dpkEndDate->date();
  // the controls are off and the progress shown only while the export runs
  SetWorking(true);
  m_failure.clear();
  // Starts as failed, so an exception that skips the assignment below still leaves -2 and not a
  // success.
  int result = -2;
  try {
    result = exporter.ExportToFile(target, this);
    m_failure = exporter.ErrorText();
  } catch (const std::exception &e) {
    m_failure = QString::fromUtf8(e.what());
  }
  // Reached after a caught exception too, so the controls come back on and the progress window
  // closes either way.
  SetWorking(false);
  if (result >= 0)
    exporter.SaveOptions();
  return result;
}

bool TExportDataFm::event(QEvent *event)
{
  // A progress message ends here; any other event must go on to the base class, or the dialog
  // would stop working as a window.
  return m_progress.Handle(event, P, QStringLiteral("正在导出数据...")) || TOkCancelDialogFm::event(event);
}

void ShowExportDataDialog(QWidget *parent)
{
  TBookDialogHost &host = BookDialogHost();
  if (!host.Book || !host.MayLeaveCurrent())
    return;
  TExportDataFm form(parent ? parent : DialogPlace::Owner());
  RunBookDialog(form);
}

int ExportBookToFile(const TExportRequest &request)
{
  TExport exporter;
  exporter.Sections = 0;
  exporter.SelectAllSections();
  exporter.AccountFilter = 0;
  // A request without a valid start date reaches back to 1899-12-30; the end date is passed on as
  // given.
  exporter.BeginDate = request.startDate.isValid() ? request.startDate : QDate(1899, 12, 30);
  exporter.EndDate = request.endDate;
  exporter.SetSourceBookVersion(request.sourceVersion);
  exporter.SetUpgradeMode(request.upgradeMode);
  // With no dialog to take the progress, the progress window itself is handed over.
  const int result = exporter.ExportToFile(request.file, TProgressForm::Instance());
  // Any result but 0 is logged without a message box, and the caller gets the code unchanged.
  if (result != 0)
    TErrProcess::LogText(QStringLiteral("导出失败：") + exporter.ErrorText());
  return result;
}

/*
 * Fetches the offer list, shows it and downloads the ticked plug-ins one after another.
 * RequestList, started by the timer or by a silent opening, fills m_offers, and FillList reduces
 * them to m_listed. BtnOkClick copies the ticked ones into m_queue; StartNextDownload and
 * DownloadEnded then take turns until FinishQueue. m_busy means that a queue is wanted, m_thread
 * that a download still runs; after a stop the thread outlasts m_busy, so code that closes or
 * starts something has to look at both.
 */
#include "UpdatePluginDlg.h"

#include "Clock.h"
#include "Http.h"
#include "SettingUT.h"
#include "Signature.h"
#include "StartUp.h"
#include "WebDownloader.h"
#include "sdUtils.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TThreadDownPlug::TThreadDownPlug(const QString &url, qint64 maxBytes, int timeoutMs, QObject *parent)
  : QThread(parent), Url(url), m_maxBytes(maxBytes), m_timeoutMs(timeoutMs)
{}

// Runs in the worker thread. The dialog reads the results after finished has arrived, so the
// fields need no lock. The signature is not requested when the library failed.
void TThreadDownPlug::run()
{
  Success = Http::GetSecure(Url, Library, m_maxBytes, m_timeoutMs) &&
            Http::GetSecure(Url + QStringLiteral(".sig"), Sig, PluginOffers::MaxSignatureBytes, m_timeoutMs);
}

TUpdatePluginDlgFm::TUpdatePluginDlgFm(bool silent, int pluginId, QWidget *parent)
  : TOkCancelDialogFm(parent), m_pluginId(pluginId), m_silent(silent)
{
  setObjectName(QStringLiteral("TUpdatePluginDlgFm"));
  setWindowTitle(QStringLiteral("插件联网更新"));
  auto *panels = new QHBoxLayout;
  panels->addWidget(BuildListPanel(), 1);
  panels->addWidget(BuildDescriptionPanel(), 1);
  ClientLayout()->addLayout(panels, 1);
  lbInfo = new QLabel(pnlDlgClient);
  lbInfo->setObjectName(QStringLiteral("lbInfo"));
  lbInfo->setWordWrap(true);
  ClientLayout()->addWidget(lbInfo);
  tmrStart = new QTimer(this);
  tmrStart->setSingleShot(true);
  // Half a second lets the window appear before the request begins.
  tmrStart->setInterval(500);
  connect(tmrStart, &QTimer::timeout, this, &TUpdatePluginDlgFm::RequestList);
  BtnHelp->hide();
  // Cuts the button's existing connections to this dialog, so that CancelClick alone decides
  // whether a click stops the queue or closes.
  disconnect(BtnCancel, &QPushButton::clicked, this, nullptr);
  connect(BtnCancel, &QPushButton::clicked, this, &TUpdatePluginDlgFm::CancelClick);
  connect(BtnOk, &QPushButton::clicked, this, &TUpdatePluginDlgFm::BtnOkClick);
  AddButtonRow();
  resize(520, 340);
}

TUpdatePluginDlgFm::~TUpdatePluginDlgFm()
{
  // reject() keeps the dialog while a download runs; an owner destroying it anyway
  // waits for the download rather than leave the thread behind.
  if (m_thread) {
    // Disconnected first, so that no DownloadEnded reaches a dialog being destroyed; the wait must
    // come before the delete, as destroying a running QThread ends the program.
    m_thread->disconnect(this);
    m_thread->wait();
    delete m_thread;
  }
}

QWidget *TUpdatePluginDlgFm::BuildListPanel()
{
  auto *panel = new QWidget(pnlDlgClient);
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *label = new QLabel(QStringLiteral("插件列表"), panel);
  CheckListPlug = new QListWidget(panel);
  CheckListPlug->setObjectName(QStringLiteral("CheckListPlug"));
  label->setBuddy(CheckListPlug);
  layout->addWidget(label);
  layout->addWidget(CheckListPlug, 1);
  connect(CheckListPlug, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) { ShowOffer(item); });
  return panel;
}

QWidget *TUpdatePluginDlgFm::BuildDescriptionPanel()
{
  auto *group = new QGroupBox(QStringLiteral("插件描述"), pnlDlgClient);
  auto *layout = new QVBoxLayout(group);
  lbPlugInfo = new QPlainTextEdit(group);
  lbPlugInfo->setObjectName(QStringLiteral("lbPlugInfo"));
  lbPlugInfo->setReadOnly(true);
  layout->addWidget(lbPlugInfo);
  return group;
}

void TUpdatePluginDlgFm::showEvent(QShowEvent *event)
{
  TOkCancelDialogFm::showEvent(event);
  // A silent opening has its list before it is shown, and a second showing keeps the one it has;
  // neither asks again.
  if (!m_requested)
    tmrStart->start();
}

bool TUpdatePluginDlgFm::RequestList()
{
  tmrStart->stop();
  m_requested = true;
  lbInfo->setText(QStringLiteral("正在获取插件更新信息..."));
  BtnOk->setEnabled(false);  // nothing to take before the list is there
  const QString root = TOnlineSettings::ServiceUrl();
  QByteArray reply;
  // An empty root sends no request. The smaller of the two size limits holds, and m_listRequest
  // lets CancelClick end the request while it runs.
  const bool fetched =
      !root.isEmpty() && Http::GetSecure(PluginOffers::ListUrl(root, StartUpUnit::BuildDateCode(), Clock::Now()), reply,
                                         std::min(PluginOffers::MaxListBytes, TOnlineSettings::MaxReplyBytes()),
                                         TOnlineSettings::TimeoutMs(), &m_listRequest);
  // CancelClick closes the dialog itself, so there is neither a message nor a second reject()
  // here.
  if (m_listStopped)
    return false;
  if (!fetched || !PluginOffers::LooksLikeList(reply)) {
    qWarning("plug-in update: %s", fetched ? "the reply is no offer list" : "the offer list could not be fetched");
    if (!m_silent) {
      hide();
      ShowErrorMsg(QStringLiteral("获取插件更新信息失败！\r\r请检查您的网络连接或者稍后再试！"),
                   QStringLiteral("E_01601"));
    }
    reject();
    return false;
  }
  m_offers = PluginOffers::Read(reply, Clock::Today());
  FillList();
  BtnOk->setEnabled(true);
  if (m_listed.isEmpty() && m_silent) {
    reject();
    return false;
  }
  lbInfo->setText(m_listed.isEmpty() ? QStringLiteral("当前没有可更新的插件")
                                     : QStringLiteral("请选择某项插件查看具体信息"));
  return true;
}

void TUpdatePluginDlgFm::FillList()
{
  // The plug-ins are read anew each time: after a download the installed version has changed, and
  // its offer drops out of the list.
  m_plugins.Reload();
  QList<TPlugin> installed;
  for (int i = 0; i < m_plugins.Count(); ++i)
    installed.append(*m_plugins.GetItem(i));
  const QString folder = Settings() ? Settings()->PluginDir() : QString();
  m_listed = PluginOffers::Listed(m_offers, installed, m_pluginId, folder);
  CheckListPlug->clear();
  lbPlugInfo->clear();
  for (int i = 0; i < m_listed.size(); ++i) {
    auto *item = new QListWidgetItem(m_listed[i].Name, CheckListPlug);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    // The item carries its index in m_listed, which OfferOf turns back into the offer; m_listed
    // may therefore change only together with the items.
    item->setData(Qt::UserRole, i);
  }
}

const RUpdatePlugInfo *TUpdatePluginDlgFm::OfferOf(const QListWidgetItem *item) const
{
  const int index = item ? item->data(Qt::UserRole).toInt() : -1;
  // The pointer leads into m_listed and holds until the next FillList; whoever needs the offer
  // longer copies it, as BtnOkClick does.
  return index >= 0 && index < m_listed.size() ? &m_listed[index] : nullptr;
}

void TUpdatePluginDlgFm::ShowOffer(QListWidgetItem *item)
{
  const RUpdatePlugInfo *offer = OfferOf(item);
  if (!offer)
    return;
  lbPlugInfo->setPlainText(offer->Description + u'\n' + QStringLiteral("发布日期：") +
                           offer->PubDate.toString(QStringLiteral("yyyy年M月d日")));
}

void TUpdatePluginDlgFm::SetListEnabled(bool on)
{
  CheckListPlug->setEnabled(on);
  BtnOk->setEnabled(on);
}

void TUpdatePluginDlgFm::BtnOkClick()
{
  if (m_busy)
    return;
  if (!Signature::HasProgramKey()) {
    // nothing could be installed: nothing is downloaded
    lbInfo->setText(QString::fromUtf8(Signature::NoKeyText));
    return;
  }
  SetListEnabled(false);
  m_busy = true;
  m_failed.clear();
  m_queue.clear();
  // The queue takes copies, since FillList may rebuild m_listed while downloads are still to come.
  for (int i = 0; i < CheckListPlug->count(); ++i)
    if (const RUpdatePlugInfo *offer = OfferOf(CheckListPlug->item(i));
        offer && CheckListPlug->item(i)->checkState() == Qt::Checked)
      m_queue.append(*offer);
  // A download stopped a moment ago may still run: its end starts this queue.
  if (!m_thread)
    StartNextDownload();
}

void TUpdatePluginDlgFm::StartNextDownload()
{
  // With nothing ticked the queue is empty from the start, and the dialog closes with OK at once.
  if (m_queue.isEmpty()) {
    FinishQueue();
    return;
  }
  m_current = m_queue.takeFirst();
  lbInfo->setText(QStringLiteral("正在下载插件[") + m_current.Name + QStringLiteral("]..."));
  m_thread = new TThreadDownPlug(m_current.URL, TOnlineSettings::MaxReplyBytes(), TOnlineSettings::TimeoutMs(), this);
  // The dialog lives in the window's thread, so DownloadEnded runs there too and may touch the
  // widgets.
  connect(m_thread, &QThread::finished, this, &TUpdatePluginDlgFm::DownloadEnded);
  m_thread->start();
}

void TUpdatePluginDlgFm::DownloadEnded()
{
  TThreadDownPlug *thread = m_thread;
  // Cleared before anything else, so that StartNextDownload can store the next thread and reject()
  // no longer sees a running one.
  m_thread = nullptr;
  // This text stands when the download itself failed, as && then skips Install.
  QString why = QStringLiteral("the download failed");
  const bool installed =
      thread->Success &&
      PluginOffers::Install(
          m_current.Target, thread->Library, thread->Sig,
          [](const QByteArray &data, const QByteArray &signature) { return Signature::Verify(data, signature); }, &why);
  // Released after Install has read Library and Sig from it.
  thread->deleteLater();
  if (installed)
    ++m_installed;
  else
    qWarning("plug-in update: %s not installed: %s", qPrintable(m_current.URL), qPrintable(why));
  lbInfo->setText(lbInfo->text() + (installed ? QStringLiteral("....成功！") : QStringLiteral("....失败！")));
  if (!installed)
    m_failed << lbInfo->text();
  // After a stop m_busy is false and the chain ends here, unless "确定" was pressed again meanwhile:
  // then the new queue starts now.
  if (m_busy)
    StartNextDownload();
  else if (installed)
    FillList();  // stopped: the list shows what is still to be had
}

void TUpdatePluginDlgFm::FinishQueue()
{
  // Cleared first, because a dialog that stays open to show its failures could not be closed while
  // it is set.
  m_busy = false;
  if (m_failed.isEmpty()) {
    SetListEnabled(true);
    accept();
    return;
  }
  // What failed stays on view, with what is still to be had.
  FillList();
  SetListEnabled(true);
  lbInfo->setText(m_failed.join(u'\n'));
}

void TUpdatePluginDlgFm::CancelClick()
{
  if (!m_busy) {
    if (m_listRequest.Running()) {
      // Set before the stop, so that RequestList finds it when the broken-off request returns.
      m_listStopped = true;
      m_listRequest.Stop();
    }
    reject();
    return;
  }
  // The running thread is left alone. With three ticked and a stop during the second, the second
  // is still installed if its signature matches and the third is not requested; closing works once
  // the second has ended.
  m_busy = false;
  m_queue.clear();
  SetListEnabled(true);
}

void TUpdatePluginDlgFm::reject()
{
  // Escape and the window's close button arrive here as well. The thread is tested on its own
  // because a stopped queue has already cleared m_busy; a refused close is not made up for later.
  if (!m_busy && !m_thread)
    TOkCancelDialogFm::reject();
}

bool ShowPluginUpdateDlg(bool silent, int pluginId)
{
  // without a service address nothing is asked; the menu's command says why
  if (const QString problem = TOnlineSettings::ServiceProblem(); !problem.isEmpty()) {
    if (!silent)
      ShowMsg(problem, QString(), MB::OK | MB::ICONINFORMATION);
    return false;
  }
  TUpdatePluginDlgFm dialog(silent, pluginId);
  // A silent check is shown only when it has something to offer.
  if (silent && !dialog.RequestList())
    return false;
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // A dialog closed after a stop answers Cancel, so the count tells whether the plug-ins changed
  // all the same.
  return accepted || dialog.InstalledCount() > 0;
}

void InstallPluginUpdate() { BookExchange().ShowPluginUpdateDlg = ShowPluginUpdateDlg; }

#pragma once
// "插件联网更新": asks the maker's plug-in page which online-bank plug-ins are offered,
// lists those missing here or newer than the installed ones (all of them ticked), and
// downloads the ticked ones one at a time in a worker thread (TThreadDownPlug). Each
// download is installed into the plug-in folder only after its signature checks out.
//
// While downloads run the list and "确定" are off and the dialog cannot be closed;
// "取消" then stops the queue: the running download finishes (and is installed when
// sound), no further one starts, and the dialog stays open. When every download went
// well the dialog closes with OK; otherwise it stays open, naming the failed ones, with
// the list of what is still to be had.
//
// Opened silently (the check at start) it says nothing when the list cannot be had or
// offers nothing new, and is then never shown.
//
// Downloads are checked against the program's key (Signature::ProgramKey); without one
// "确定" downloads nothing and says why. Without a service address (ShowPluginUpdateDlg)
// the dialog is not opened and nothing is asked; the menu's command says why.

#include "Http.h"
#include "OkCancelDialog.h"
#include "PluginOffers.h"

#include <QThread>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTimer;

// Downloads one library and its detached signature (the address + ".sig") over https,
// touching nothing but its own fields; Success tells whether both arrived whole.
class TThreadDownPlug : public QThread {
  Q_OBJECT
public:
  TThreadDownPlug(const QString &url, qint64 maxBytes, int timeoutMs, QObject *parent = nullptr);
  const QString Url;
  QByteArray Library;
  QByteArray Sig;  // the detached signature
  bool Success = false;

protected:
  void run() override;

private:
  const qint64 m_maxBytes;
  const int m_timeoutMs;
};

class TUpdatePluginDlgFm : public TOkCancelDialogFm {
  Q_OBJECT
public:
  // pluginId: the plug-in asked for, 0 for all.
  TUpdatePluginDlgFm(bool silent, int pluginId, QWidget *parent = nullptr);
  ~TUpdatePluginDlgFm() override;

  // Asks for the offer list and lists the offers (the first tick of the timer does it
  // once the dialog is shown). False when there is nothing to show: the list could not
  // be had (said unless silent) or, silently, offers nothing new; the dialog has then
  // closed with Cancel.
  bool RequestList();
  // "确定": downloads the ticked offers in list order.
  void BtnOkClick();
  // "取消": stops the downloads while busy, else closes (ending a list request that
  // still runs, which then says nothing).
  void CancelClick();
  // Closing is refused while a download runs.
  void reject() override;

  bool Busy() const { return m_busy; }
  bool Downloading() const { return m_thread != nullptr; }
  // How many plug-ins this dialog installed.
  int InstalledCount() const { return m_installed; }
  // The offer an item of the list carries.
  const RUpdatePlugInfo *OfferOf(const QListWidgetItem *item) const;

  QListWidget *CheckListPlug;
  QLabel *lbInfo;
  QPlainTextEdit *lbPlugInfo;
  QTimer *tmrStart;

protected:
  void showEvent(QShowEvent *event) override;

private:
  QWidget *BuildListPanel();
  QWidget *BuildDescriptionPanel();
  void FillList();
  void ShowOffer(QListWidgetItem *item);
  void SetListEnabled(bool on);
  void StartNextDownload();
  void DownloadEnded();
  void FinishQueue();

  TPluginList m_plugins;
  QList<RUpdatePlugInfo> m_offers;
  QList<RUpdatePlugInfo> m_listed;  // item i carries m_listed[i]
  QList<RUpdatePlugInfo> m_queue;
  RUpdatePlugInfo m_current;
  TThreadDownPlug *m_thread = nullptr;
  Http::TStop m_listRequest;
  bool m_listStopped = false;
  QStringList m_failed;  // the info lines of the failed downloads of this run
  int m_installed = 0;
  int m_pluginId;
  bool m_silent;
  bool m_busy = false;
  bool m_requested = false;
};

// The dialog as the program opens it: true when it closed with OK after its downloads,
// or when it installed a plug-in before the user stopped it (the caller then reloads
// its plug-ins).
bool ShowPluginUpdateDlg(bool silent, int pluginId);
// Puts the dialog into the shell's registry.
void InstallPluginUpdate();

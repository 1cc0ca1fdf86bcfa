#pragma once
// What the shell needs of the book-file dialogs, the data exchange and the online
// services. Those belong to layers above the shell: the book-file dialogs of exchange/
// fill their entries when the program starts (InstallBookFileDialogs), and tests fill what
// they try. An entry nobody filled answers as the missing service would: nothing done,
// a failure where a result is asked for; the online services also tell the user that
// they are not available.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// One item of the maker's news: its text is shown in the news strip, its link in the
// system browser.
struct TNewsItem {
  int id = 0;
  QString html;
  QString link;
};

// The online services that a build may lack.
enum class TOnlineService { Update, Plugins, PluginUpdate };
// What the user is told when a service is missing.
QString OnlineServiceMissingText(TOnlineService service);
// Tells the user (a message box through the prompter) that the service is not
// available in this program.
void OnlineServiceMissing(TOnlineService service);

// An installed online-banking plug-in.
struct TPlugin {
  QString Name;
  int ID = 0;
  QString Version;
  int Type = 0;
  QString File;
};

// A whole-book export (every section), as the rebuild of an old book asks for it.
struct TExportRequest {
  QString file;
  QString sourceVersion;                 // the book's version
  bool upgradeMode = true;
  QDate startDate;                       // none: from the first record
  QDate endDate = QDate(3000, 1, 1);
};

// A whole-book import (every section) into the open book.
struct TImportRequest {
  QString file;
  bool clearBaseLists = true;  // the new book's persons, accounts and user categories go first
};

struct TBookExchangeServices {
  // The new and open book dialog; repeats until a book is open or the user cancels.
  std::function<void()> OpenOrCreateBook = [] {};
  // The exit dialog: 1 exit directly, 0 back up and exit, 2 cancel. Without the
  // dialog the program exits directly.
  std::function<int()> ConfirmExit = [] { return 1; };
  // The book-file and data-exchange dialogs: empty until installed, and the commands
  // that open them are disabled meanwhile.
  std::function<void()> ShowCompactDialog;
  std::function<void()> ShowBackupDialog;
  std::function<void()> ShowRestoreDialog;
  std::function<void()> ShowPasswordDialog;
  std::function<void()> ShowCheckBookDialog;
  std::function<void(QWidget *)> ShowImportDataDialog;
  std::function<void(QWidget *)> ShowExportDataDialog;

  // 0 when written; -2 on failure.
  std::function<int(const TExportRequest &)> ExportToFile = [](const TExportRequest &) { return -2; };
  // 0 when imported; anything else is a failure.
  std::function<int(const TImportRequest &)> ImportFromFile = [](const TImportRequest &) { return -1; };

  // The book-upgrade progress window.
  std::function<void(const QString &bookFileName)> ShowUpgradeBookProgress = [](const QString &) {};
  std::function<void(const QString &text)> SetUpgradeInfo = [](const QString &) {};
  std::function<void(int step)> StepUpgradeProgress = [](int) {};  // -1 resets the bar
  std::function<void()> CloseUpgradeBookProgress = [] {};

  // The online services. Until they are installed each of them tells the user that
  // it is not available (OnlineServiceMissing) and answers that nothing was done.
  // The online update window (page 0 to 3): the number of records updated.
  std::function<int(int page, bool hideOneStep)> ShowOnlineUpdate = [](int, bool) {
    OnlineServiceMissing(TOnlineService::Update);
    return 0;
  };
  // Online-banking plug-ins. The scan lists the installed plug-ins; none is loaded
  // before its signature checks out, and none at all while no plug-in service is
  // installed.
  std::function<QList<TPlugin>()> ScanPlugins = [] { return QList<TPlugin>(); };
  std::function<QString(int pluginId)> PluginNameOfID = [](int) { return QStringLiteral("未知"); };
  std::function<bool(int pluginId, const QString &login, int mode, const QString &acctName, const QString &extra)>
      ExecutePlugin = [](int, const QString &, int, const QString &, const QString &) {
        OnlineServiceMissing(TOnlineService::Plugins);
        return false;
      };
  // A silent check (at start-up) says nothing when the service is missing.
  std::function<bool(bool silent, int pluginId)> ShowPluginUpdateDlg = [](bool silent, int) {
    if (!silent)
      OnlineServiceMissing(TOnlineService::PluginUpdate);
    return false;
  };
  // The program upgrade: true when the separate upgrade program has taken over. Empty
  // until installed; 在线升级 and 离线升级 are disabled meanwhile. A silent check (at
  // start) tells nothing but the service's hint and question. prepare closes the open
  // book just before the hand-over; when it answers false nothing is handed over.
  using TUpgradePrepare = std::function<bool()>;
  std::function<bool(bool silent, const TUpgradePrepare &prepare)> CheckOnlineUpgrade;
  std::function<bool(const QString &patchFile, const TUpgradePrepare &prepare)> CheckPatchFile;

  // The news service. A fetch runs in a worker and reports by posting the news message
  // to the main window with the refresh interval in minutes; nothing fetches by default.
  std::function<void(QObject *mainWindow)> StartNewsFetch = [](QObject *) {};
  // The next item of the fetched news (the list moves on at each call); none when empty.
  std::function<std::optional<TNewsItem>()> NextNewsItem = [] { return std::optional<TNewsItem>(); };
  // Where a click on the news picture leads; empty for the product page.
  std::function<QString()> NewsPictureLink = [] { return QString(); };
};

// The registry; app/ assigns its entries. Reset puts every entry back to its default.
TBookExchangeServices &BookExchange();
void ResetBookExchange();

// The installed online-bank plug-ins as the registry's scan lists them. Made for name
// look-ups and runs; Reload scans again.
class TPluginList {
public:
  TPluginList() { Reload(); }
  void Reload() { m_items = BookExchange().ScanPlugins(); }
  int Count() const { return int(m_items.size()); }
  // The plug-in at index; none out of range.
  const TPlugin *GetItem(int index) const;
  int IndexOfID(int id) const;
  // Its name; "未知" when no plug-in has the id.
  QString NameOfID(int id) const;
  // Runs the plug-in of that id online for one login (mode 4 updates all accounts of
  // the login) and imports its reply; true when data was imported. A missing plug-in
  // service tells the user and answers false.
  bool Execute(int id, const QString &clientNo, const QString &acctNo, const QString &acctName, int mode);

private:
  QList<TPlugin> m_items;
};

#pragma once
// The program's help: topics are our own HTML pages in the help folder, shown in the
// program's own help window. THelpCtr maps a window's class name to its topic through
// the map file "HelpID.dll" of the help folder: despite its extension a plain UTF-8
// text of lines "ClassName=PAGE", where PAGE is a path inside the help folder written
// with '\' or '/', for example "TBudGetFm=WEB\402.htm". Names compare without regard to
// case; a missing map file leaves every window on the default topic.
//
// Only pages inside the help folder are shown. A link to the web leaves the program:
// it opens in the system browser (OpenInSystemBrowser).

#include "Browser.h"  // OpenInSystemBrowser

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QTextBrowser;
class QToolButton;


// The help window: one top-level window with a browser of the help folder's pages.
class THelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit THelpWindow(const QString &helpDir, QWidget *parent = nullptr);
  // Shows the topic file (an absolute path inside the help folder).
  void ShowPage(const QString &file);
  QTextBrowser *Browser() const { return m_browser; }
  // What a click on a link does: a page of the help folder is shown, a web address goes
  // to the system browser, anything else is ignored. True when it was followed.
  bool FollowLink(const QUrl &link);

private:
  QString m_helpDir;  // canonical
  QTextBrowser *m_browser;
  QToolButton *m_back, *m_forward;
};

class THelpCtr {
public:
  static constexpr char MapFileName[] = "HelpID.dll";
  static constexpr char DefaultPage[] = "WEB\\001.htm";
  static constexpr char BondBuyClass[] = "TNMarketBondBuyDlgFm";
  static constexpr char BondBuyPage[] = "WEB\\d0917.htm";
  static constexpr char MissingText[] = "帮助文件已经丢失或者损坏，您可能需要重新安装软件！";
  static constexpr char MissingErrNo[] = "E_01501";

  // helpDir: the folder of the topics and the map file; ownerClass: the class name of
  // the window that owns the help ("TUnknown" for none).
  explicit THelpCtr(const QString &helpDir, const QString &ownerClass = QStringLiteral("TUnknown"));
  ~THelpCtr();
  THelpCtr(const THelpCtr &) = delete;
  THelpCtr &operator=(const THelpCtr &) = delete;

  // The program's help folder (the shipped data's "help").
  static QString DefaultHelpDir();

  QString HelpDir() const { return m_helpDir; }
  QString OwnerPage() const { return m_ownerPage; }
  // The topic of a class name: the map's page, "WEB\d0917.htm" for the bond purchase
  // dialog, the default topic for any other name.
  QString PageOf(const QString &name) const;
  // The file of a page inside the help folder; empty for a page that lies outside it
  // (absolute, "..") or is no file.
  QString PageFile(const QString &page) const;

  // Whether the help has a page of its own for a topic (a class name the map names, or
  // a page), one that is there; false for a name that would only get the default topic.
  bool NamesTopic(const QString &topic) const;
  // A topic without '.' is a class name and is looked up; one with '.' is a page. A page
  // that cannot be shown is reported with error E_01501; false then. Asked from a modal
  // dialog, the page shows in a help window of that dialog, which the user can use
  // while the dialog waits.
  bool ShowHelpTopic(const QString &topic);
  bool ShowHelp() { return ShowHelpTopic(m_ownerPage); }

  // The help window that showed the last topic (none before): the one made at the first
  // request and kept, or a modal dialog's own.
  THelpWindow *Viewer() const { return m_shown.data(); }

private:
  void LoadMap();

  QString m_helpDir;
  QString m_ownerClass;
  QString m_ownerPage;
  QHash<QString, QString> m_map;  // upper-case class name -> page
  std::unique_ptr<THelpWindow> m_viewer;
  QPointer<THelpWindow> m_shown;
};

#pragma once
// Two singleton pages of the main window, each one browser in the child-window frame:
//   TKnowLedgeBaseFm "知识库": the maker's online finance knowledge base. Remote pages
//     are not shown inside the program: the home address opens in the system browser
//     when the page is first opened and with "主页"; the page itself says so.
//   TFrmGuideMap "快乐理财游": our own introductory tour, the shipped page
//     "html/guide/guide.htm".
// Closing either only hides it (the controller keeps singleton pages for the run).

#include "ChildForm.h"

#include <QUrl>

class QTextBrowser;
class QToolButton;

// The knowledge base's home address on host ("https://name", no path):
// host + "/Default.aspx?productid=1&ver=5.15&from=software".
QUrl KnowledgeBaseHome(const QString &host);
// The host: the setting "KnowledgeBaseHost" of the program's ini file (section "Korvane")
// when it is an http(s) address, else DefaultKnowledgeBaseHost.
inline constexpr char DefaultKnowledgeBaseHost[] = "https://kb.korvane.org";
QString KnowledgeBaseHost();

// A browser page in the child-window frame: context menu off, the browser takes the
// focus when the page is shown, links to the web go to the system browser and links to
// files of the page's own folder are followed.
class TBrowserPage : public TChildForm {
  Q_OBJECT
public:
  explicit TBrowserPage(const QString &title);
  QString GetTitle() override { return m_title; }
  QTextBrowser *Browser() const { return m_browser; }
  bool FollowLink(const QUrl &link);

protected:
  void showEvent(QShowEvent *event) override;

private:
  QString m_title;
  QTextBrowser *m_browser;
};

class TKnowLedgeBaseFm : public TBrowserPage {
  Q_OBJECT
public:
  TKnowLedgeBaseFm();
  QUrl Home() const { return m_home; }
  QToolButton *HomeButton() const { return m_homeButton; }
  // Opens the home address in the system browser.
  void GoHome();

private:
  QUrl m_home;
  QToolButton *m_homeButton;
};

class TFrmGuideMap : public TBrowserPage {
  Q_OBJECT
public:
  TFrmGuideMap();
  // The shipped tour page.
  static QString GuideFile();
};

// Registers both pages' window classes with the main controller's factories.
void RegisterGuidePages();

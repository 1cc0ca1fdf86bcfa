#pragma once
// The program's HTML views. Every page shown is one of the program's own files (or text
// it generated): nothing remote is ever fetched into the program, and pages run no
// scripts.
//   TWebBrowserEx  the page browser of the navigation pane and the finance center. A
//                  click on a link hands its raw address to LinkClicked, also
//                  for addresses that are no valid URL ("$Acct|3"); a web address
//                  ("http://", "https://") goes to the system browser instead.
//   TsdHTMLViewer  static blocks of HTML: no frame, no scroll bars, no selection; a
//                  press gives the focus to its parent and the wheel scrolls the parent.
//   TsdScrollBox   a scroll box that does not jump when a child control takes the focus.

#include <QScrollArea>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

namespace KvHtml {
// Elements whose start tag carries style="display:none" removed with their content (the
// text engine shows hidden elements otherwise).
QString StripHidden(const QString &html);
// Whether a link address is a web address that belongs in the system browser: a valid
// http or https address with a host, by its scheme (a "$" command never is). The one
// test of this for every page of the program.
bool IsWebAddress(const QString &href);
bool IsWebAddress(const QUrl &url);
}

// Opens an address in the user's web browser, the one way the program does so. Tests
// replace the browser with SetSystemBrowserHook; a null hook returns to the system's.
bool OpenInSystemBrowser(const QUrl &url);
void SetSystemBrowserHook(std::function<bool(const QUrl &url)> hook);

class TWebBrowserEx : public QTextBrowser {
  Q_OBJECT
public:
  explicit TWebBrowserEx(QWidget *parent = nullptr);

  // Shows the page file (UTF-8, or GBK); false, with an empty page, when it cannot be
  // read. Relative pictures are looked up beside the page, then in ResourceDirs.
  bool NavigateTo(const QString &path);
  // Shows generated text as if it were a page of folder dir.
  void ShowHtml(const QString &html, const QString &dir);
  // The page file shown last (empty after ShowHtml).
  QString CurrentPage() const { return m_page; }
  // Further folders where the pages' pictures are found.
  QStringList ResourceDirs;

  // Replaces the context menu when set (called with the global position).
  std::function<void(const QPoint &globalPos)> OnShowContextMenu;
  // Takes the web addresses of the page's links when set, instead of the system browser.
  std::function<void(const QString &href)> OnWebLink;

signals:
  // A click on a link that is no web address: its raw text as the page wrote it.
  void LinkClicked(const QString &rawHref);

protected:
  QVariant loadResource(int type, const QUrl &name) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  void Follow(const QString &href);
  QString m_page;
  QString m_dir;
  QString m_pressedAnchor;
};

class TsdHTMLViewer : public TWebBrowserEx {
  Q_OBJECT
public:
  explicit TsdHTMLViewer(QWidget *parent = nullptr);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
};

class TsdScrollBox : public QScrollArea {
  Q_OBJECT
public:
  explicit TsdScrollBox(QWidget *parent = nullptr);

protected:
  bool focusNextPrevChild(bool next) override;
};

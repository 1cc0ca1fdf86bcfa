#pragma once
// A browser page in the child-window frame, the base of the knowledge base and the tour.

#include "ChildForm.h"

#include <QUrl>

class QTextBrowser;

// A browser page in the child-window frame: context menu off, the browser takes the
// focus when the page is shown, links to the web go to the system browser and links to
// files of the page's own folder are followed.
class TBrowserPage : public TChildForm {
  Q_OBJECT
public:
  explicit TBrowserPage(const QString &title);
  QString GetTitle() override { return m_title; }
  QTextBrowser *Browser() const { return m_browser; }
  virtual bool FollowLink(const QUrl &link);
  // http and https addresses: they open in the system browser.
  static bool IsWebPage(const QUrl &url);

protected:
  void showEvent(QShowEvent *event) override;

private:
  QString m_title;
  QTextBrowser *m_browser;
};

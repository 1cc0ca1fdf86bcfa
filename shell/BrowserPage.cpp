/*
 * Hosts a text browser in the child-window frame and passes its link clicks to FollowLink, which
 * hands web addresses to the system browser and loads local files only from the current page's
 * folder or below it.
 */
#include "BrowserPage.h"

#include "Browser.h"
#include "Help.h"

#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

bool TBrowserPage::IsWebPage(const QUrl &url) { return KvHtml::IsWebAddress(url); }

TBrowserPage::TBrowserPage(const QString &title) : m_title(title)
{
  auto *caption = new QLabel(title, PnlBorderTop);
  caption->setObjectName(QStringLiteral("lblTitle"));
  CaptionRow()->insertWidget(0, caption);
  m_browser = new QTextBrowser(pnlChildClientArea);
  m_browser->setObjectName(QStringLiteral("WebBrowser"));
  // With its own link handling off, the browser just reports a click through anchorClicked, so
  // FollowLink or an override decides.
  m_browser->setOpenLinks(false);
  m_browser->setContextMenuPolicy(Qt::NoContextMenu);
  ClientLayout()->addWidget(m_browser, 1);
  connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) { FollowLink(link); });
}

bool TBrowserPage::FollowLink(const QUrl &link)
{
  if (IsWebPage(link))
    return OpenInSystemBrowser(link);
  const QUrl source = m_browser->source();
  const QUrl target = source.resolved(link);
  if (!source.isLocalFile() || !target.isLocalFile())
    return false;
  // Only pages of the page's own folder: the shipped pages link to each other.
  const QString folder = QFileInfo(source.toLocalFile()).canonicalPath();
  // The canonical path has .. parts and symbolic links resolved and is empty for a missing file,
  // so from /help/a.html the link ../x.html becomes /x.html and is refused.
  const QString file = QFileInfo(target.toLocalFile()).canonicalFilePath();
  if (folder.isEmpty() || !file.startsWith(folder + u'/') || !QFileInfo(file).isFile())
    return false;
  QUrl shown = QUrl::fromLocalFile(file);
  // toLocalFile dropped the fragment; without it the page would not open at its anchor.
  shown.setFragment(target.fragment());
  m_browser->setSource(shown);
  return true;
}

void TBrowserPage::showEvent(QShowEvent *event)
{
  TChildForm::showEvent(event);
  m_browser->setFocus();
}

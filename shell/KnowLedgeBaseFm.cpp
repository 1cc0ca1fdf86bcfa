/*
 * Runs a small browser on top of Http::GetText. Load fetches an address and displays the result,
 * Navigate also records it in the history, and LoadEntry revisits a recorded entry for back,
 * forward and refresh. m_index is the current entry, -1 before the first. Events are still handled
 * during a fetch, so m_loading turns away a second load, and Stop leaves its mark in m_stopped for
 * Load to find when the fetch returns.
 */
#include "KnowLedgeBaseFm.h"

#include "Help.h"
#include "Paths.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

QUrl KnowledgeBaseHome(const QString &host)
{
  if (host.isEmpty())
    return QUrl();
  QUrl url(host);
  url.setPath(QStringLiteral("/Default.aspx"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("productid"), QStringLiteral("1"));
  query.addQueryItem(QStringLiteral("ver"), QLatin1String(TSettings::ProjectVersion));
  query.addQueryItem(QStringLiteral("from"), QStringLiteral("software"));
  url.setQuery(query);
  return url;
}

QString KnowledgeBaseHost()
{
  if (TSettings *s = Settings()) {
    const QString host = s->IniFile().ReadString(QLatin1String(TSettings::IniSection),
                                                 QStringLiteral("KnowledgeBaseHost"), QString()).trimmed();
    const QUrl url(host);
    if (TBrowserPage::IsWebPage(url) && !url.host().isEmpty())
      return host;
  }
  return QString();
}

QString TKnowLedgeBaseFm::NotConnectedPage()
{
  return QStringLiteral("<html><head><title>%1</title></head><body bgcolor=\"#FFFFFF\"><table width=\"100%\" "
                        "cellpadding=\"3\" cellspacing=\"5\"><tr><td align=\"left\" valign=\"middle\" "
                        "width=\"100%\"><font face=\"宋体\" size=\"2\">未能连接到dare知识库，您可能需要检查网络连接状况。"
                        "</font></td></tr></table></body></html>")
      .arg(QString::fromUtf8(NotConnectedTitle));
}

// The home address is fixed here for the life of the page; a changed setting reaches only a page
// made afterwards.
TKnowLedgeBaseFm::TKnowLedgeBaseFm() : TBrowserPage(QStringLiteral("知识库")), m_home(KnowledgeBaseHome(KnowledgeBaseHost()))
{
  m_back = AddButton("btnBack", QStringLiteral("后退"));
  m_forward = AddButton("btnForward", QStringLiteral("前进"));
  m_stop = AddButton("btnStop", QStringLiteral("停止"));
  m_refresh = AddButton("btnRefresh", QStringLiteral("刷新"));
  m_homeButton = AddButton("btnHome", QStringLiteral("主页"));
  ToolBarRow()->addStretch(1);
  connect(m_back, &QToolButton::clicked, this, &TKnowLedgeBaseFm::GoBack);
  connect(m_forward, &QToolButton::clicked, this, &TKnowLedgeBaseFm::GoForward);
  connect(m_stop, &QToolButton::clicked, this, &TKnowLedgeBaseFm::Stop);
  connect(m_refresh, &QToolButton::clicked, this, &TKnowLedgeBaseFm::Refresh);
  connect(m_homeButton, &QToolButton::clicked, this, &TKnowLedgeBaseFm::GoHome);
  Browser()->setHtml(QStringLiteral("<p>正在连接dare知识库……</p>"));
  UpdateButtons();
}

QToolButton *TKnowLedgeBaseFm::AddButton(const char *name, const QString &caption)
{
  auto *button = new QToolButton(pnlChildToolBar);
  button->setObjectName(QLatin1String(name));
  button->setText(caption);
  button->setAutoRaise(true);
  ToolBarRow()->addWidget(button);
  return button;
}

void TKnowLedgeBaseFm::showEvent(QShowEvent *event)
{
  TBrowserPage::showEvent(event);
  // The home page is read once the page is on screen, not while it is being made.
  if (!m_started) {
    // Set before the timer is queued, so hiding and showing the page again does not ask for the
    // home page a second time.
    m_started = true;
    QPointer<TKnowLedgeBaseFm> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self && self->m_index < 0 && !self->m_loading)
        self->GoHome();
    });
  }
}

bool TKnowLedgeBaseFm::OnOwnHost(const QUrl &url) const
{
  return url.isValid() && url.scheme().compare(m_home.scheme(), Qt::CaseInsensitive) == 0 &&
         url.host().compare(m_home.host(), Qt::CaseInsensitive) == 0 && url.port() == m_home.port();
}

TKnowLedgeBaseFm::TLoad TKnowLedgeBaseFm::Load(const QUrl &url)
{
  m_loading = true;
  // Cleared for each load, or a stop from an earlier one would discard this result.
  m_stopped = false;
  UpdateButtons();
  // The page can be deleted while GetText waits, so no member may be touched after the call until
  // self has been tested.
  QPointer<TKnowLedgeBaseFm> self(this);
  const QString text = Http::GetText(url.toString(QUrl::FullyEncoded), TimeoutMs, &m_request);
  if (!self)  // closed with its book meanwhile
    return TLoad::Stopped;
  m_loading = false;
  UpdateButtons();
  if (m_stopped)
    return TLoad::Stopped;
  const bool connected = text.contains(QLatin1String(PageMark));
  // Shown as HTML only: the browser runs no script, and links come back to FollowLink.
  Browser()->setHtml(connected ? text : NotConnectedPage());
  // Relative pictures resolve to the web address, which the browser does not read.
  Browser()->document()->setBaseUrl(url);
  return connected ? TLoad::Shown : TLoad::NotConnected;
}

bool TKnowLedgeBaseFm::Navigate(const QUrl &url)
{
  if (m_loading || !OnOwnHost(url))
    return false;
  const TLoad loaded = Load(url);
  // Stopped also stands for a page deleted during the load, so this return has to come before any
  // member is used.
  if (loaded == TLoad::Stopped)
    return false;
  // The history keeps where the user went, as a browser does, also when it failed.
  while (m_history.size() > m_index + 1)
    m_history.removeLast();
  // Entries ahead of the current one are gone by now: with A, B, C and m_index 1, going to D
  // leaves A, B, D and m_index 2.
  m_history.append(url);
  m_index = int(m_history.size()) - 1;
  UpdateButtons();
  return loaded == TLoad::Shown;
}

bool TKnowLedgeBaseFm::LoadEntry(int index)
{
  if (m_loading || index < 0 || index >= m_history.size())
    return false;
  if (Load(m_history[index]) == TLoad::Stopped)
    return false;
  // Moved only after the load, so a stopped one keeps the old place; an entry that gave the
  // could-not-connect page still becomes current and can be refreshed.
  m_index = index;
  UpdateButtons();
  return true;
}

void TKnowLedgeBaseFm::GoHome()
{
  if (m_home.isEmpty()) {
    Browser()->setHtml(QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(NoHostText).toHtmlEscaped()));
    return;
  }
  Navigate(m_home);
}
// At either end of the history the index falls out of range and LoadEntry refuses it, so these two
// need no check.
void TKnowLedgeBaseFm::GoBack() { LoadEntry(m_index - 1); }
void TKnowLedgeBaseFm::GoForward() { LoadEntry(m_index + 1); }

void TKnowLedgeBaseFm::Refresh()
{
  if (m_index >= 0)
    LoadEntry(m_index);
}

void TKnowLedgeBaseFm::Stop()
{
  if (!m_loading)
    return;
  // Marked before the request is ended, so Load finds the flag set when GetText returns.
  m_stopped = true;
  m_request.Stop();
}

bool TKnowLedgeBaseFm::FollowLink(const QUrl &link)
{
  if (link.isEmpty() || link.toString().contains(u'$'))
    return false;  // commands: a remote page runs nothing here
  // A bare "#name" only scrolls. Resolved against Current() it would count as a page of the host
  // and be fetched again.
  if (link.scheme().isEmpty() && link.host().isEmpty() && link.path().isEmpty() && link.hasFragment()) {
    Browser()->scrollToAnchor(link.fragment());
    return true;
  }
  const QUrl target = Current().resolved(link);
  if (OnOwnHost(target))
    return Navigate(target);
  if (IsWebPage(target))
    return OpenInSystemBrowser(target);
  return false;  // files and other schemes
}

// Derives the buttons from m_loading, m_index and the history size, so it must run after each
// change of these. With three entries and m_index 1, back and forward are both on; before the
// first page m_index + 1 is 0, not below size 0, so forward is off.
void TKnowLedgeBaseFm::UpdateButtons()
{
  m_back->setEnabled(!m_loading && m_index > 0);
  m_forward->setEnabled(!m_loading && m_index + 1 < m_history.size());
  m_stop->setEnabled(m_loading);
  m_refresh->setEnabled(!m_loading && m_index >= 0);
  m_homeButton->setEnabled(!m_loading);
}

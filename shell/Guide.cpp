#include "Guide.h"

#include "Help.h"
#include "Paths.h"
#include "SettingUT.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

bool IsWebAddress(const QUrl &url)
{
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https");
}

} // namespace

QUrl KnowledgeBaseHome(const QString &host)
{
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
    if (IsWebAddress(url) && !url.host().isEmpty())
      return host;
  }
  return QLatin1String(DefaultKnowledgeBaseHost);
}

// ---- the browser page ------------------------------------------------------------------

TBrowserPage::TBrowserPage(const QString &title) : m_title(title)
{
  auto *caption = new QLabel(title, PnlBorderTop);
  caption->setObjectName(QStringLiteral("lblTitle"));
  CaptionRow()->insertWidget(0, caption);
  m_browser = new QTextBrowser(pnlChildClientArea);
  m_browser->setObjectName(QStringLiteral("WebBrowser"));
  m_browser->setOpenLinks(false);
  m_browser->setContextMenuPolicy(Qt::NoContextMenu);
  ClientLayout()->addWidget(m_browser, 1);
  connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) { FollowLink(link); });
}

bool TBrowserPage::FollowLink(const QUrl &link)
{
  if (IsWebAddress(link))
    return OpenInSystemBrowser(link);
  const QUrl source = m_browser->source();
  const QUrl target = source.resolved(link);
  if (!source.isLocalFile() || !target.isLocalFile())
    return false;
  // Only pages of the page's own folder: the shipped pages link to each other.
  const QString folder = QFileInfo(source.toLocalFile()).canonicalPath();
  const QString file = QFileInfo(target.toLocalFile()).canonicalFilePath();
  if (folder.isEmpty() || !file.startsWith(folder + u'/') || !QFileInfo(file).isFile())
    return false;
  QUrl shown = QUrl::fromLocalFile(file);
  shown.setFragment(target.fragment());
  m_browser->setSource(shown);
  return true;
}

void TBrowserPage::showEvent(QShowEvent *event)
{
  TChildForm::showEvent(event);
  m_browser->setFocus();
}

// ---- the knowledge base ----------------------------------------------------------------

TKnowLedgeBaseFm::TKnowLedgeBaseFm() : TBrowserPage(QStringLiteral("知识库")), m_home(KnowledgeBaseHome(KnowledgeBaseHost()))
{
  m_homeButton = new QToolButton(pnlChildToolBar);
  m_homeButton->setObjectName(QStringLiteral("btnHome"));
  m_homeButton->setText(QStringLiteral("主页"));
  m_homeButton->setAutoRaise(true);
  ToolBarRow()->addWidget(m_homeButton);
  ToolBarRow()->addStretch(1);
  connect(m_homeButton, &QToolButton::clicked, this, &TKnowLedgeBaseFm::GoHome);
  const QString link = m_home.toString(QUrl::FullyEncoded).toHtmlEscaped();
  Browser()->setHtml(QStringLiteral("<html><head><title>知识库</title></head><body bgcolor=\"#FFFFFF\">"
                                    "<p>dare知识库在您的网页浏览器中打开。</p>"
                                    "<p>没有看到知识库页面时，请点击<a href=\"%1\">打开dare知识库</a>，"
                                    "或检查网络连接状况。</p></body></html>")
                         .arg(link));
  GoHome();
}

void TKnowLedgeBaseFm::GoHome()
{
  OpenInSystemBrowser(m_home);
}

// ---- the guide -------------------------------------------------------------------------

TFrmGuideMap::TFrmGuideMap() : TBrowserPage(QStringLiteral("快乐理财游"))
{
  pnlChildToolBar->hide();  // the tour has no tool buttons
  const QString file = GuideFile();
  if (QFileInfo(file).isFile())
    Browser()->setSource(QUrl::fromLocalFile(file));
  else
    Browser()->setHtml(QStringLiteral("<p>找不到快乐理财游的页面，您可能需要重新安装软件。</p>"));
}

QString TFrmGuideMap::GuideFile()
{
  return Paths::DataPath(QStringLiteral("html/guide/guide.htm"));
}

void RegisterGuidePages()
{
  ChildForms::Register(QStringLiteral("TKnowLedgeBaseFm"), [] { return new TKnowLedgeBaseFm; });
  ChildForms::Register(QStringLiteral("TFrmGuideMap"), [] { return new TFrmGuideMap; });
}

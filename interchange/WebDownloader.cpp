/*
 * Reads the online settings with their fallbacks and runs one secure GET at a time under those
 * limits. The service root is validated at each call, so a method address is either https or
 * empty, and an empty one ends a download before any request. A body is kept only after the
 * request and the acceptance callback both succeeded.
 */
#include "WebDownloader.h"

#include "Http.h"
#include "Paths.h"
#include "SettingUT.h"

#include <QDir>
#include <QUrl>

namespace {
QString OnlineSetting(const char *key)
{
  TSettings *settings = Settings();
  // Missing settings read as an empty value, so callers fall back to their defaults.
  if (!settings)
    return QString();
  return settings->IniFile().ReadString(QString::fromLatin1(TOnlineSettings::Section), QString::fromLatin1(key),
                                        QString());
}
}

namespace {
// The address set: the setting, else the build's; empty when none is.
QString ServiceSetting()
{
  const QString text = OnlineSetting("ServiceURL").trimmed();
  return text.isEmpty() ? QString::fromLatin1(TOnlineSettings::DefaultServiceUrl) : text;
}
}  // namespace

QString TOnlineSettings::ServiceProblem()
{
  if (ServiceSetting().isEmpty())
    return QString::fromUtf8(NoServiceText);
  return ServiceUrl().isEmpty() ? QString::fromUtf8(NotHttpsText) : QString();
}

QString TOnlineSettings::ServiceUrl()
{
  QString text = ServiceSetting();
  if (text.isEmpty())
    return QString();
  const QUrl url(text);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    return QString();
  while (text.endsWith(u'/'))
    text.chop(1);
  return text;
}

int TOnlineSettings::TimeoutMs()
{
  bool ok = false;
  const int value = OnlineSetting("TimeoutMs").toInt(&ok);
  // An absent, non-numeric, zero or negative value gives the default.
  return ok && value > 0 ? value : DefaultTimeoutMs;
}

qint64 TOnlineSettings::MaxReplyBytes()
{
  bool ok = false;
  const qint64 value = OnlineSetting("MaxReplyBytes").toLongLong(&ok);
  return ok && value > 0 ? value : DefaultMaxReplyBytes;
}

QString TOnlineSettings::CacheFolder()
{
  const QString folder = Paths::UserPath(QStringLiteral("Data/Stock"));
  QDir().mkpath(folder);
  return folder;
}

bool TOnlineSettings::IsOnServiceHost(const QString &address, const QString &root)
{
  const QUrl url(address);
  const QUrl service(root);
  return url.isValid() && url.scheme() == QLatin1String("https") && service.scheme() == QLatin1String("https") &&
         !service.host().isEmpty() && url.host().compare(service.host(), Qt::CaseInsensitive) == 0 &&
         url.port(443) == service.port(443);
}

TWebDownloader::TWebDownloader() : m_stop(new Http::TStop) {}
// Deleted here because the header only declares Http::TStop.
TWebDownloader::~TWebDownloader() { delete m_stop; }

QString TWebDownloader::MethodUrl(const QString &method)
{
  const QString root = TOnlineSettings::ServiceUrl();
  return root.isEmpty() ? QString() : root + QLatin1String(ServicePath) + method;
}

bool TWebDownloader::Running() const { return m_stop->Running(); }

bool TWebDownloader::Download(const QString &url)
{
  m_aborted = false;
  m_body.clear();
  QByteArray body;
  // m_aborted is tested again after the request, since Abort can be called while it waits.
  if (url.isEmpty() ||
      !Http::GetSecure(url, body, TOnlineSettings::MaxReplyBytes(), TOnlineSettings::TimeoutMs(), m_stop) || m_aborted)
    return false;
  if (OnComplete && !OnComplete(url, body))
    return false;
  m_body = body;
  return true;
}

void TWebDownloader::Abort()
{
  // The flag is set before the stop, so Download sees it once the request returns.
  m_aborted = true;
  m_stop->Stop();
}

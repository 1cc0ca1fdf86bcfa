/*
 * Runs blocking GETs, each with its own network manager and event loop. The other functions all go
 * through Fetch, which succeeds only on a 2xx answer, and then decode, store or pass on the body.
 * A time-out, a stop request and an oversized body end alike: they abort the reply, whose finished
 * signal leaves the loop.
 */
#include "Http.h"

#include "Gbk.h"
#include "RegularFile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace Http {

bool Fetch(const QString &url, int timeoutMs, QByteArray &body, TStop *stop, qint64 maxBytes)
{
  const QUrl u(url);
  if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
    return false;
  QNetworkAccessManager nam;
  QNetworkRequest req(u);
  req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Webstall"));
  // Redirects never go from https down to http, so the scheme check in GetSecure holds for the
  // whole chain.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply *reply = nam.get(req);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  bool tooLarge = false;
  if (maxBytes >= 0) {
    const auto cut = [reply, maxBytes, &tooLarge](qint64 received) {
      if (received > maxBytes && !tooLarge) {
        // Set before abort(), whose signals can re-enter this lambda.
        tooLarge = true;
        reply->abort();
      }
    };
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [cut](qint64 received, qint64) { cut(received); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [reply, cut] { cut(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
  }
  // Started once and not restarted by progress: timeoutMs bounds the whole transfer.
  timer.start(timeoutMs);
  if (stop)
    stop->m_abort = [reply] { reply->abort(); };
  loop.exec();
  // The lambda holds the reply, so it must go before the reply does.
  if (stop)
    stop->m_abort = nullptr;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  bool ok = !tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
  if (ok)
    body = reply->readAll();
  if (maxBytes >= 0 && body.size() > maxBytes) {
    body.clear();
    ok = false;
  }
  reply->deleteLater();
  return ok;
}

QString GetText(const QString &url, int timeoutMs, TStop *stop)
{
  QByteArray body;
  if (!Fetch(url, timeoutMs, body, stop, -1))
    return QString();
  return Gbk::DecodeFile(body);
}

bool DownloadToFile(const QString &url, const QString &file, int timeoutMs)
{
  QByteArray body;
  if (!Fetch(url, timeoutMs, body, nullptr, -1))
    return false;
  return RegularFile::Write(file, body);  // a short write (full disk) keeps nothing
}

bool GetSecure(const QString &url, QByteArray &body, qint64 maxBytes, int timeoutMs, TStop *stop)
{
  // Fetch may fail without touching body; old content would then survive.
  body.clear();
  const QUrl address(url);
  if (address.scheme() != QLatin1String("https") || address.host().isEmpty())
    return false;
  return Fetch(url, timeoutMs, body, stop, maxBytes);
}

} // namespace Http

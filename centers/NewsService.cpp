/*
 * Fetches a news page and its picture and serves the result to the main window through three
 * callbacks that InstallNewsService sets. FetchNews parses the reply into the shared list News(),
 * records the picture entry and posts NewsArrived with the minutes from the reply. The strip then
 * asks for items one at a time and for the picture's link, and IsServiceAddress decides on each
 * address before it is fetched or handed out.
 */
#include "NewsService.h"

#include "BookExchange.h"
#include "DurableFile.h"
#include "KvMessages.h"
#include "NewsList.h"
#include "Paths.h"
#include "SettingUT.h"
#include "StartUp.h"
#include "WebDownloader.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The largest news picture kept.
constexpr qint64 kMaxPictureBytes = qint64(1) << 20;

TAdPicture &AdPicture()
{
  static TAdPicture picture;
  return picture;
}

// body is changed only on success. A reply of exactly limit bytes is still accepted, one byte more
// is refused.
bool FetchNewsPage(const QString &url, QByteArray &body, qint64 limit)
{
  TWebDownloader downloader;
  if (!downloader.Download(url) || downloader.Body().size() > limit)
    return false;
  body = downloader.Body();
  return true;
}

// A refused address or a failed download returns before the target is touched, so a picture kept
// earlier stays.
void KeepPicture(const QString &url)
{
  QByteArray bytes;
  if (!IsServiceAddress(url) || !FetchNewsPage(url, bytes, kMaxPictureBytes)) {
    qWarning("news: picture %s not taken", qPrintable(url));
    return;
  }
  const QString target = Paths::UserPath(QStringLiteral("picture/DownAd.gif"));
  QDir().mkpath(QFileInfo(target).path());
  QString error;
  if (!DurableFile::Replace(
          target,
          [&bytes](const QString &temp, QString *) {
            QFile f(temp);
            // A short write counts as a failure too, because write returns the number of bytes
            // written.
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
          },
          &error))
    qWarning("news: picture not written: %s", qPrintable(error));
}

void FetchNews(QObject *mainWindow)
{
  if (!Settings() || !Settings()->ShowNews)
    return;
  const QString root = TOnlineSettings::ServiceUrl();
  if (root.isEmpty())
    return;
  QUrl url(root + QStringLiteral("/getNews.aspx"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("ProductID"), QStringLiteral("0003"));
  query.addQueryItem(QStringLiteral("Version"), QStringLiteral("5.15.") + StartUpUnit::BuildDateCode());
  url.setQuery(query);
  QByteArray body;
  int minutes = 0;
  TAdPicture picture;
  if (!FetchNewsPage(url.toString(), body, TOnlineSettings::MaxReplyBytes()) ||
      !News().ReadReply(body, TOnlineSettings::MaxReplyBytes(), minutes, picture))
    return;
  if (!picture.pictureUrl.isEmpty()) {
    AdPicture() = picture;
    KeepPicture(picture.pictureUrl);
  }
  // Reached only after a reply was read, so a failed fetch sends no message.
  PostKvMessage(mainWindow, KvMsg::NewsArrived, 0, minutes);
}

// Title and text are escaped, so a "<" in the news shows as that character and does not start a
// tag.
QString PlainHtml(const TNews &news)
{
  QString html = QStringLiteral("<b>%1</b>").arg(news.title.toHtmlEscaped());
  if (!news.text.isEmpty())
    html += QStringLiteral(" ") + news.text.toHtmlEscaped();
  return html;
}
}  // namespace

TNewsList &News()
{
  static TNewsList list;
  return list;
}

bool IsServiceAddress(const QString &address)
{
  return TOnlineSettings::IsOnServiceHost(address, TOnlineSettings::ServiceUrl());
}

void InstallNewsService()
{
  BookExchange().StartNewsFetch = FetchNews;
  BookExchange().NextNewsItem = []() -> std::optional<TNewsItem> {
    const std::optional<TNews> next = News().NextNews();
    if (!next)
      return std::nullopt;
    TNewsItem item;
    // The mask keeps the low 31 bits, so the id is never negative: 0x80000005 becomes 5.
    item.id = qHash(next->id) & 0x7fffffff;
    item.html = PlainHtml(*next);
    // An item with a foreign address is still shown, just without a link.
    item.link = IsServiceAddress(next->url) ? next->url : QString();
    return item;
  };
  BookExchange().NewsPictureLink = [] {
    const QString link = AdPicture().href;
    return IsServiceAddress(link) ? link : QString();
  };
}

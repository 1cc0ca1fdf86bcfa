/*
 * Holds a rotating list of news items with the ids already read, and fills it from an XML reply.
 * The public list operations each take m_lock themselves, while ValidIndex takes no lock and
 * relies on its caller holding it. ReadReply works through those operations and must not hold
 * m_lock around them, since QMutex is not recursive and would deadlock.
 */
#include "NewsList.h"

#include "XmlSafeReader.h"

#include <QMutexLocker>
#include <algorithm>

void TNewsList::AddNews(const TNews &news)
{
  QMutexLocker lock(&m_lock);
  m_items.append(news);
}

int TNewsList::Count() const
{
  QMutexLocker lock(&m_lock);
  return int(m_items.size());
}

std::optional<TNews> TNewsList::CurrentNews() const
{
  QMutexLocker lock(&m_lock);
  return ValidIndex() ? std::optional<TNews>(m_items[m_index]) : std::nullopt;
}

std::optional<TNews> TNewsList::NextNews()
{
  QMutexLocker lock(&m_lock);
  if (m_items.isEmpty())
    return std::nullopt;
  // The index starts at -1, so the first call shows item 0. ValidIndex also stops at 255, so a
  // longer list wraps after its 256th item.
  ++m_index;
  if (!ValidIndex())
    m_index = 0;
  return m_items[m_index];
}

std::optional<TNews> TNewsList::RemoveCurrentNews()
{
  QMutexLocker lock(&m_lock);
  if (ValidIndex()) {
    m_read.append(m_items[m_index].id);
    // The next item slides into the same index: removing B from A, B, C at index 1 makes C
    // current.
    m_items.removeAt(m_index);
  }
  if (!ValidIndex())
    m_index = 0;
  return ValidIndex() ? std::optional<TNews>(m_items[m_index]) : std::nullopt;
}

bool TNewsList::IsNewsRead(const QString &id) const
{
  QMutexLocker lock(&m_lock);
  return m_read.contains(id, Qt::CaseInsensitive);
}

std::optional<TNews> TNewsList::FindNews(const QString &id) const
{
  QMutexLocker lock(&m_lock);
  for (const TNews &n : m_items)
    if (n.id == id)
      return n;
  return std::nullopt;
}

bool TNewsList::ReadReply(const QByteArray &bytes, qint64 maxBytes, int &minutes, TAdPicture &picture)
{
  TXmlDocument doc;
  TXmlSafeReader reader(maxBytes);
  if (reader.Read(bytes, QStringLiteral("COMMENDLIST"), doc) != TXmlSafeReader::Ok) {
    qWarning("news: reply refused: %s", qPrintable(reader.ErrorText()));
    return false;
  }
  bool ok = false;
  const qlonglong interval = doc.Root()->Get(QStringLiteral("INTERVAL")).trimmed().toLongLong(&ok);
  if (!ok) {
    qWarning("news: reply without a usable INTERVAL");
    return false;
  }
  // Clamped while still 64 bits wide, so the cast cannot overflow: -5 gives 0, 20000 gives 10080.
  minutes = int(std::clamp<qlonglong>(interval, 0, MaxIntervalMinutes));
  for (const TXmlElement *e : doc.Root()->Children()) {
    if (e->Name().compare(QLatin1String("COMMEND"), Qt::CaseInsensitive) == 0) {
      TNews news;
      news.id = e->Get(QStringLiteral("ID"));
      // Items are added as they are read, so an id repeated within one reply is caught too.
      if (news.id.isEmpty() || IsNewsRead(news.id) || FindNews(news.id))
        continue;
      news.url = e->Get(QStringLiteral("URL"));
      news.navStyle = e->Get(QStringLiteral("NavStyle"));
      news.title = e->Get(QStringLiteral("Title"));
      news.text = e->Text().trimmed();
      news.pubDate = QDate::fromString(e->Get(QStringLiteral("PubDate")).left(10), Qt::ISODate);
      AddNews(news);
    } else if (e->Name().compare(QLatin1String("PICTURE"), Qt::CaseInsensitive) == 0) {
      picture = {e->Get(QStringLiteral("ID")), e->Get(QStringLiteral("HREF")), e->Text().trimmed()};
    }
  }
  return true;
}

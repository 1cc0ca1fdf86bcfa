#pragma once
// The maker's news: the list the news strip of the main window rotates through, the
// ids already read, and the reader of the news page's reply. The list is shared between
// the fetch and the main window; every operation holds its lock.
//
// A reply is XML: COMMENDLIST with the attribute INTERVAL (minutes until the next
// fetch), children COMMEND (attributes ID, URL, NavStyle, Title, PubDate; text: the
// news text) and PICTURE (attributes ID, HREF; text: the picture's address).

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>

struct TNews {
  QString id;
  QString url;
  QString navStyle;
  QString title;
  QString text;
  QDate pubDate;
};

struct TAdPicture {
  QString id;
  QString href;
  QString pictureUrl;
};

class TNewsList {
public:
  // The longest refresh interval taken from a reply, in minutes (one week); a longer
  // one is cut to it, so that it always fits a timer in milliseconds.
  static constexpr int MaxIntervalMinutes = 7 * 24 * 60;

  void AddNews(const TNews &news);
  int Count() const;
  std::optional<TNews> CurrentNews() const;
  // Moves to the next item (the first after the last) and answers it; none when empty.
  std::optional<TNews> NextNews();
  // Records the current item's id as read and removes it; answers the item then current.
  std::optional<TNews> RemoveCurrentNews();
  bool IsNewsRead(const QString &id) const;
  std::optional<TNews> FindNews(const QString &id) const;

  // Reads a reply: adds each item neither read nor listed and takes the picture. False,
  // with nothing changed, when the reply is malformed or its INTERVAL is missing or not
  // a number; minutes then holds the interval, clamped to 0 .. MaxIntervalMinutes.
  bool ReadReply(const QByteArray &bytes, qint64 maxBytes, int &minutes, TAdPicture &picture);

private:
  bool ValidIndex() const { return m_index >= 0 && m_index < m_items.size() && m_index <= 255; }

  mutable QMutex m_lock;
  QList<TNews> m_items;
  QStringList m_read;
  int m_index = -1;
};

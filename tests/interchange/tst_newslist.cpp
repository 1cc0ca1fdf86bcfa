/*
 * Builds news replies as XML, feeds them to a TNewsList and checks the ids, interval and picture
 * that come out. Each row of reply_data() carries the reply bytes and the expected outcome, and
 * reply() runs one row against a list in which the item "r" has already been read. rotation()
 * fills a list by hand with AddNews() to check the order of NextNews() and RemoveCurrentNews().
 */
#include "KvTest.h"
#include "NewsList.h"

namespace {
QByteArray NewsXml(const QString &interval, const QStringList &ids)
{
  QString items;
  for (const QString &id : ids)
    items += QStringLiteral("<COMMEND ID=\"%1\" URL=\"https://news.example.cn/%1\" Title=\"标题%1\" "
                            "PubDate=\"2024-06-01\">新闻%1</COMMEND>")
                 .arg(id);
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><COMMENDLIST INTERVAL=\"%1\">%2"
                        "<PICTURE ID=\"7\" HREF=\"https://news.example.cn/ad\">https://news.example.cn/ad.png</PICTURE>"
                        "</COMMENDLIST>")
      .arg(interval, items)
      .toUtf8();
}

// Calls NextNews() once per item, relying on the list being a ring, so each id turns up once; the
// list's current item moves along the way.
QStringList Ids(TNewsList &list)
{
  QStringList ids;
  for (int i = 0; i < list.Count(); ++i)
    ids << list.NextNews()->id;
  ids.sort();  // where the rotation starts is the rotation test's business
  return ids;
}
}  // namespace

class TestNewsList : public QObject {
  Q_OBJECT
private slots:
  void reply_data();
  void reply();
  void rotation();
};

void TestNewsList::reply_data()
{
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<int>("minutes");
  QTest::addColumn<QStringList>("listed");

  QTest::newRow("two items") << NewsXml("30", {"1", "2"}) << true << 30 << QStringList{"1", "2"};
  // -1 is what reply() puts into the interval beforehand, so a refused reply has to leave that
  // output untouched.
  QTest::newRow("interval abc adds nothing") << NewsXml("abc", {"1", "2"}) << false << -1 << QStringList();
  // reply() has read the item as "r" in lower case, so the row also demands that ids match
  // regardless of case.
  QTest::newRow("read id is not added again") << NewsXml("30", {"R", "3"}) << true << 30 << QStringList{"3"};
  QTest::newRow("listed id is not added twice") << NewsXml("30", {"4", "4"}) << true << 30 << QStringList{"4"};
  QTest::newRow("huge interval is clamped")
      << NewsXml("35792", {"1"}) << true << TNewsList::MaxIntervalMinutes << QStringList{"1"};
  QTest::newRow("negative interval stops") << NewsXml("-5", {"1"}) << true << 0 << QStringList{"1"};
  QTest::newRow("wrong root") << QByteArray("<NEWS INTERVAL=\"5\"/>") << false << -1 << QStringList();
}

void TestNewsList::reply()
{
  QFETCH(QByteArray, bytes);
  QFETCH(bool, accepted);
  QFETCH(int, minutes);
  QFETCH(QStringList, listed);

  TNewsList list;
  TAdPicture picture;
  int got = -1;
  QVERIFY(list.ReadReply(NewsXml("5", {"r"}), 1 << 20, got, picture));
  list.NextNews();
  QVERIFY(!list.RemoveCurrentNews());  // "r" is read now
  // Both outputs are reset, or the checks below could pass on values left by the first reply.
  picture = TAdPicture();
  got = -1;

  QCOMPARE(list.ReadReply(bytes, 1 << 20, got, picture), accepted);
  QCOMPARE(got, minutes);
  QCOMPARE(Ids(list), listed);
  QCOMPARE(picture.pictureUrl.isEmpty(), !accepted);
  if (!listed.isEmpty())
    QCOMPARE(list.FindNews(listed.first())->text, QStringLiteral("新闻") + listed.first());
}

void TestNewsList::rotation()
{
  TNewsList list;
  QVERIFY(!list.NextNews());
  QVERIFY(!list.CurrentNews());
  for (const char *id : {"a", "b"}) {
    TNews news;
    news.id = QString::fromLatin1(id);
    list.AddNews(news);
  }
  QCOMPARE(list.NextNews()->id, QStringLiteral("a"));
  QCOMPARE(list.NextNews()->id, QStringLiteral("b"));
  QCOMPARE(list.NextNews()->id, QStringLiteral("a"));  // the first after the last
  // The ring has wrapped to "a", which is removed; the call returns the item that becomes current.
  QCOMPARE(list.RemoveCurrentNews()->id, QStringLiteral("b"));
  QVERIFY(list.IsNewsRead(QStringLiteral("A")));
  QVERIFY(!list.RemoveCurrentNews());  // the only item gone: an empty list
  QCOMPARE(list.Count(), 0);
  QVERIFY(!list.NextNews());
}

QTEST_GUILESS_MAIN(TestNewsList)
#include "tst_newslist.moc"

/*
 * Runs a news fetch against a local HTTPS server that plays the news page, then checks what came
 * out of it. Each data row sets the news switch and the picture's host, starts the fetch with a
 * catcher object as the receiving window, and delivers the posted message by hand. The row then
 * compares the requests the server saw, the interval posted, the picture file on disk and the
 * links of the queued items. The registry and the news list are emptied at the end, because the
 * next row uses them again.
 */
#include "BookExchange.h"
#include "FakeHttpsServer.h"
#include "KVIniFile.h"
#include "KvMessages.h"
#include "KvTest.h"
#include "NewsList.h"
#include "NewsService.h"
#include "Paths.h"
#include "SettingUT.h"
#include "StartUp.h"

#include <QApplication>
#include <QFile>

namespace {

// Catches the news message posted to the main window.
class TNewsCatcher : public QObject {
public:
  QList<qintptr> minutes;
  bool event(QEvent *e) override
  {
    if (TKvMessage *m = AsKvMessage(e); m && m->Msg() == KvMsg::NewsArrived) {
      // LParam carries the interval in minutes, so the list records both how many messages came
      // and their values.
      minutes << m->LParam;
      return true;
    }
    return QObject::event(e);
  }
};
}  // namespace

// The fetch for the news strip runs against the news page only once news are turned on.
class TestNewsService : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { KvTest::FakeHttpsServer::Trust(); }
  void fetch_data();
  void fetch();
};

void TestNewsService::fetch_data()
{
  QTest::addColumn<bool>("showNews");
  QTest::addColumn<QString>("pictureHost");  // "{root}" is the service's own
  QTest::addColumn<bool>("pictureKept");
  QTest::newRow("news off: nothing asked") << false << "{root}" << false;
  QTest::newRow("news on") << true << "{root}" << true;
  QTest::newRow("picture from another host") << true << "https://elsewhere.example.cn" << false;
}

void TestNewsService::fetch()
{
  QFETCH(bool, showNews);
  QFETCH(QString, pictureHost);
  QFETCH(bool, pictureKept);

  // A picture left by an earlier row would make the exists check below pass or fail wrongly.
  QFile::remove(Paths::UserPath(QStringLiteral("picture/DownAd.gif")));
  TSettings settings;
  settings.SetShowNews(showNews);
  std::unique_ptr<KvTest::FakeHttpsServer> server;
  // The handler captures the pointer by reference because the feed needs Root(), which is known
  // only once the server exists.
  server = std::make_unique<KvTest::FakeHttpsServer>([&](const QByteArray &path) -> QByteArray {
    if (path.startsWith("/getNews.aspx?"))
      return KvTest::HttpReply(
          200, QStringLiteral("<COMMENDLIST INTERVAL=\"99999999\">"
                              "<COMMEND ID=\"%3-1\" URL=\"%1/n/1\" Title=\"新闻一\">正文一</COMMEND>"
                              "<COMMEND ID=\"%3-2\" URL=\"https://elsewhere.example.cn/n/2\" Title=\"新闻二\"/>"
                              "<PICTURE ID=\"9\" HREF=\"%1/ad\">%2/ad.gif</PICTURE></COMMENDLIST>")
                   .arg(server->Root(), QString(pictureHost).replace("{root}", server->Root()),
                        QString::fromLatin1(QTest::currentDataTag()))
                   .toUtf8());
    if (path == "/ad.gif")
      return KvTest::HttpReply(200, "GIF89a");
    return KvTest::HttpReply(200, "");
  });
  settings.IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"), server->Root());

  InstallNewsService();
  TNewsCatcher window;
  BookExchange().StartNewsFetch(&window);
  // No event loop runs here, so the posted message is delivered explicitly before the checks.
  QCoreApplication::sendPostedEvents(&window);

  QCOMPARE(server->Paths().isEmpty(), !showNews);
  if (showNews)
    QCOMPARE(server->Paths().first(),
             QStringLiteral("/getNews.aspx?ProductID=0003&Version=5.15.") + StartUpUnit::BuildDateCode());
  // The feed asks for 99999999 minutes; the message must carry the upper limit instead.
  QCOMPARE(window.minutes, showNews ? QList<qintptr>{TNewsList::MaxIntervalMinutes} : QList<qintptr>());
  QCOMPARE(QFile::exists(Paths::UserPath(QStringLiteral("picture/DownAd.gif"))), pictureKept);
  if (showNews) {
    const std::optional<TNewsItem> first = BookExchange().NextNewsItem();
    const std::optional<TNewsItem> second = BookExchange().NextNewsItem();
    QVERIFY(first && second);
    // Sorted so the check does not depend on item order; the emptied link of the second item sorts
    // first.
    QStringList links{first->link, second->link};
    links.sort();
    QCOMPARE(links, (QStringList{QString(), server->Root() + "/n/1"}));  // only the service's host opens
    QCOMPARE(BookExchange().NewsPictureLink(), server->Root() + "/ad");
  }
  // Each row's ids are its own: the items read here stay read.
  while (News().Count() > 0) {
    News().NextNews();
    News().RemoveCurrentNews();
  }
  ResetBookExchange();
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestNewsService>(argc, argv);
}
#include "tst_newsservice.moc"

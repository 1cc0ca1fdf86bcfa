/*
 * Runs the HTTP text fetch and the file download against a server inside the test that answers
 * with one prepared reply. A server given an empty reply stands for one that stays silent, which
 * the time-out and stop tests need to keep a request open. Failure shows as an empty text from
 * GetText and as false from DownloadToFile.
 */
#include "FakeHttpServer.h"
#include "Gbk.h"
#include "Http.h"
#include "KvTest.h"

#include <QElapsedTimer>
#include <QTimer>

using FakeServer = KvTest::FakeHttpServer;
using KvTest::HttpReply;

class TestHttp : public QObject {
  Q_OBJECT
private slots:
  void getText_data();
  void getText();
  void downloadReplacesOnlyAWholeFile();
  void timeOutGivesNothing();
  void stopEndsTheRequest();
  void onlyWebAddresses();
};

void TestHttp::getText_data()
{
  QTest::addColumn<QByteArray>("reply");
  QTest::addColumn<QString>("text");
  QTest::newRow("utf-8") << HttpReply(200, QStringLiteral("版本=4.6").toUtf8()) << QStringLiteral("版本=4.6");
  // These bytes are not valid UTF-8, so the text comes out right only if the reply is decoded as
  // GBK.
  QTest::newRow("gbk") << HttpReply(200, Gbk::Encode(QStringLiteral("基金净值"))) << QStringLiteral("基金净值");
  // An error status gives no text, though the reply has a body.
  QTest::newRow("not found") << HttpReply(404, "missing") << QString();
  QTest::newRow("proxy wants a password") << HttpReply(407, "auth") << QString();
}

void TestHttp::getText()
{
  QFETCH(QByteArray, reply);
  QFETCH(QString, text);
  FakeServer server(reply);
  QCOMPARE(Http::GetText(server.Url()), text);
  QVERIFY(server.request().contains("User-Agent: Webstall"));
}

void TestHttp::downloadReplacesOnlyAWholeFile()
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("update.ini"));
  {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  FakeServer bad(HttpReply(500, "partial"));
  QVERIFY(!Http::DownloadToFile(bad.Url(), file));
  FakeServer good(HttpReply(200, "[Version]\r\nDate=20261214\r\n"));
  QVERIFY(Http::DownloadToFile(good.Url(), file));
  QFile f(file);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("[Version]\r\nDate=20261214\r\n"));
  // Hidden files are listed too, so a temporary file left behind would show.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"update.ini"}));
}

void TestHttp::timeOutGivesNothing()
{
  FakeServer silent{QByteArray()};
  QElapsedTimer t;
  t.start();
  QCOMPARE(Http::GetText(silent.Url(), 200), QString());
  QVERIFY(t.elapsed() < 5000);
}

void TestHttp::stopEndsTheRequest()
{
  FakeServer silent{QByteArray()};
  Http::TStop stop;
  QVERIFY(!stop.Running());
  stop.Stop();  // outside a request: nothing
  bool runningMeanwhile = false;
  // GetText must run an event loop while it waits, or this does not fire and the request lasts its
  // full 60 seconds.
  QTimer::singleShot(0, [&] {
    runningMeanwhile = stop.Running();
    stop.Stop();
  });
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(Http::GetText(silent.Url(), 60000, &stop), QString());
  QVERIFY(clock.elapsed() < 30000);  // ended by the stop, not by the time-out
  QVERIFY(runningMeanwhile);
  QVERIFY(!stop.Running());
}

void TestHttp::onlyWebAddresses()
{
  // This path exists on a Unix system, so an empty text means the scheme was refused, not that the
  // file was missing.
  QCOMPARE(Http::GetText(QStringLiteral("file:///etc/passwd")), QString());
  QCOMPARE(Http::GetText(QStringLiteral("not a url")), QString());
}

KV_TEST_MAIN(TestHttp)
#include "tst_http.moc"

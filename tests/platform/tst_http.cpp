#include "Gbk.h"
#include "Http.h"
#include "KvTest.h"

#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP server on 127.0.0.1 that answers every request with one canned reply
// (or never answers, to test the time-out).
class FakeServer : public QObject {
public:
  explicit FakeServer(QByteArray reply) : m_reply(std::move(reply))
  {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket *s = m_server.nextPendingConnection();
      connect(s, &QTcpSocket::readyRead, s, [this, s] {
        m_request += s->readAll();
        if (!m_request.contains("\r\n\r\n") || m_reply.isEmpty())
          return;
        s->write(m_reply);
        s->disconnectFromHost();
      });
    });
  }
  QString Url(const QString &path = QStringLiteral("/x")) const
  {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
  }
  QByteArray request() const { return m_request; }

private:
  QTcpServer m_server;
  QByteArray m_reply;
  QByteArray m_request;
};

static QByteArray Reply(int status, const QByteArray &body)
{
  return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

class TestHttp : public QObject {
  Q_OBJECT
private slots:
  void getText_data();
  void getText();
  void downloadReplacesOnlyAWholeFile();
  void timeOutGivesNothing();
  void onlyWebAddresses();
};

void TestHttp::getText_data()
{
  QTest::addColumn<QByteArray>("reply");
  QTest::addColumn<QString>("text");
  QTest::newRow("utf-8") << Reply(200, QStringLiteral("版本=4.6").toUtf8()) << QStringLiteral("版本=4.6");
  QTest::newRow("gbk") << Reply(200, Gbk::Encode(QStringLiteral("基金净值"))) << QStringLiteral("基金净值");
  QTest::newRow("not found") << Reply(404, "missing") << QString();
  QTest::newRow("proxy wants a password") << Reply(407, "auth") << QString();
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
  FakeServer bad(Reply(500, "partial"));
  QVERIFY(!Http::DownloadToFile(bad.Url(), file));
  FakeServer good(Reply(200, "[Version]\r\nDate=20261214\r\n"));
  QVERIFY(Http::DownloadToFile(good.Url(), file));
  QFile f(file);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("[Version]\r\nDate=20261214\r\n"));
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

void TestHttp::onlyWebAddresses()
{
  QCOMPARE(Http::GetText(QStringLiteral("file:///etc/passwd")), QString());
  QCOMPARE(Http::GetText(QStringLiteral("not a url")), QString());
}

KV_TEST_MAIN(TestHttp)
#include "tst_http.moc"

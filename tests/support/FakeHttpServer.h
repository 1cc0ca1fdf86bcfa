#pragma once
// A small HTTP server on 127.0.0.1 for tests: it answers each request with the reply its
// responder gives for the request's path (an empty reply: no answer at all, to test a
// time-out), and counts the requests. Link the test with Qt6::Network.

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <utility>

namespace KvTest {

// A whole HTTP/1.1 reply with the status and body.
inline QByteArray HttpReply(int status, const QByteArray &body)
{
  return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

class FakeHttpServer : public QObject {
public:
  using Responder = std::function<QByteArray(const QByteArray &path)>;
  explicit FakeHttpServer(Responder responder) : m_responder(std::move(responder))
  {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket *s = m_server.nextPendingConnection();
      auto *received = new QByteArray;
      connect(s, &QTcpSocket::destroyed, s, [received] { delete received; });
      connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QTcpSocket::readyRead, s, [this, s, received] {
        *received += s->readAll();
        if (!received->contains("\r\n\r\n"))
          return;
        m_request = *received;
        ++m_requests;
        const QByteArray path = received->split(' ').value(1);
        const QByteArray reply = m_responder(path);
        if (reply.isEmpty())
          return;
        s->write(reply);
        s->disconnectFromHost();
      });
    });
  }
  // Every request gets the same reply.
  explicit FakeHttpServer(const QByteArray &reply) : FakeHttpServer([reply](const QByteArray &) { return reply; }) {}

  QString Url(const QString &path = QStringLiteral("/x")) const
  {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
  }
  // The last request as received, and how many came.
  QByteArray request() const { return m_request; }
  int Requests() const { return m_requests; }

private:
  QTcpServer m_server;
  Responder m_responder;
  QByteArray m_request;
  int m_requests = 0;
};
}

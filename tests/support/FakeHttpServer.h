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

// Answers the requests that reach socket: each whole request (up to its blank line) goes
// to answer, whose reply is written back (an empty one: no answer). With closeAfter the
// connection closes after a reply.
inline void ServeRequests(QTcpSocket *socket, std::function<QByteArray(const QByteArray &request)> answer,
                          bool closeAfter)
{
  auto *received = new QByteArray;
  QObject::connect(socket, &QTcpSocket::destroyed, socket, [received] { delete received; });
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received, answer, closeAfter] {
    *received += socket->readAll();
    if (!received->contains("\r\n\r\n"))
      return;
    const QByteArray reply = answer(*received);
    received->clear();
    if (reply.isEmpty())
      return;
    socket->write(reply);
    if (closeAfter)
      socket->disconnectFromHost();
  });
}

class FakeHttpServer : public QObject {
public:
  using Responder = std::function<QByteArray(const QByteArray &path)>;
  explicit FakeHttpServer(Responder responder) : m_responder(std::move(responder))
  {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      ServeRequests(
          m_server.nextPendingConnection(),
          [this](const QByteArray &request) {
            m_request = request;
            ++m_requests;
            return m_responder(request.split(' ').value(1));
          },
          true);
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

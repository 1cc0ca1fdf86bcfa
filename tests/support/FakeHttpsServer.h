#pragma once
// A small HTTPS server on 127.0.0.1 for tests, with a certificate that only the tests
// trust (Trust() makes it the one authority of the program's requests). It answers each
// request with the reply its responder gives for the path (an empty reply: no answer,
// to test a time-out) and counts the requests. Link the test with Qt6::Network.

#include "FakeHttpServer.h"

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace KvTest {

class FakeHttpsServer : public QObject {
public:
  using Responder = std::function<QByteArray(const QByteArray &path)>;
  explicit FakeHttpsServer(Responder responder) : m_responder(std::move(responder))
  {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(Certificate());
    config.setPrivateKey(QSslKey(KeyPem(), QSsl::Ec));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(config);
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
      // The client ends at Content-Length; closing early could cut the TLS stream.
      while (QTcpSocket *s = m_server.nextPendingConnection())
        ServeRequests(
            s,
            [this](const QByteArray &request) {
              ++m_requests;
              const QByteArray path = request.split(' ').value(1);
              m_paths << QString::fromLatin1(path);
              return m_responder(path);
            },
            false);
    });
  }

  static QSslCertificate Certificate() { return QSslCertificate(CertPem()); }
  // Makes the test certificate the only authority the program's requests accept.
  static void Trust()
  {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates({Certificate()});
    QSslConfiguration::setDefaultConfiguration(config);
  }

  QString Root() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }
  int Requests() const { return m_requests; }
  QStringList Paths() const { return m_paths; }

private:
  static QByteArray CertPem()
  {
    return QByteArray("-----BEGIN CERTIFICATE-----\n"
                      "MIIBkDCCATagAwIBAgIUWGr0tuldr7JYGWDK4Rb79VD/GRAwCgYIKoZIzj0EAwIw\n"
                      "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNjE2MDMxOVoYDzIxMjYxMTIy\n"
                      "MTYwMzE5WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
                      "PQMBBwNCAATGI/IwKMmiMud8qdTMDlfRMSmvnyZRFgfBeFfBxoC/jgiPrQHU2jbe\n"
                      "VfICEteUVaHSwHtgCxaMSntYU3AeiG1oo2QwYjAdBgNVHQ4EFgQUGePf1dqN1+o5\n"
                      "pE8Y+fO+qzjxGYkwHwYDVR0jBBgwFoAUGePf1dqN1+o5pE8Y+fO+qzjxGYkwDwYD\n"
                      "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC\n"
                      "IQDpJ8LpE6bmwscIj9Qjkne9wlvbmhSLGXufN64SoQdCLgIgWRYyTNbhztNedKzI\n"
                      "vSiDMK8WY9x2FwX4BlMGuqaEbC4=\n"
                      "-----END CERTIFICATE-----\n");
  }
  static QByteArray KeyPem()
  {
    return QByteArray("-----BEGIN PRIVATE KEY-----\n"
                      "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgrj+fxQ9NNr1Lcymj\n"
                      "YYADgILUZEreEN5fVaA3nlzNLN+hRANCAATGI/IwKMmiMud8qdTMDlfRMSmvnyZR\n"
                      "FgfBeFfBxoC/jgiPrQHU2jbeVfICEteUVaHSwHtgCxaMSntYU3AeiG1o\n"
                      "-----END PRIVATE KEY-----\n");
  }
  QSslServer m_server;
  Responder m_responder;
  int m_requests = 0;
  QStringList m_paths;
};
}

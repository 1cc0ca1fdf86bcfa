#pragma once
// A key pair a test makes for itself, to sign what the code under test must check
// (downloads are checked against a public key; the test hands over its own).

#include <QByteArray>
#include <sodium.h>

namespace KvTest {

struct TSigner {
  QByteArray pk = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
  QByteArray sk = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
  TSigner()
  {
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pk.data()), reinterpret_cast<unsigned char *>(sk.data()));
  }
  QByteArray Sign(const QByteArray &data) const
  {
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
                         reinterpret_cast<const unsigned char *>(sk.constData()));
    return sig;
  }
};

}

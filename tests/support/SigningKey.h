#pragma once
// Test support: a fresh Ed25519 key pair (libsodium) that signs data as the maker signs
// a download, for the tests of signature checks, and a scope that makes a test's key
// the program's. Link the test with PkgConfig::SODIUM.

#include "Signature.h"

#include <QByteArray>
#include <sodium.h>

namespace KvTest {
struct SigningKey {
  QByteArray pk = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
  QByteArray sk = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
  SigningKey()
  {
    if (sodium_init() >= 0)
      crypto_sign_keypair(reinterpret_cast<unsigned char *>(pk.data()), reinterpret_cast<unsigned char *>(sk.data()));
  }
  // The detached signature of data (64 raw bytes).
  QByteArray Sign(const QByteArray &data) const
  {
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
                         reinterpret_cast<const unsigned char *>(sk.constData()));
    return sig;
  }
};

// Makes key the program's key (Signature::SetRunTimeKey) for as long as it lives.
class ProgramKeyScope {
public:
  explicit ProgramKeyScope(const QByteArray &key) { Signature::SetRunTimeKey(key); }
  ~ProgramKeyScope() { Signature::SetRunTimeKey(QByteArray()); }
  ProgramKeyScope(const ProgramKeyScope &) = delete;
  ProgramKeyScope &operator=(const ProgramKeyScope &) = delete;
};
}  // namespace KvTest

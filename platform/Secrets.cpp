#include "Secrets.h"

#include "Paths.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

namespace Secrets {

static const char kPrefix[] = "KVS1:";

QString KeyFilePath()
{
  return Paths::UserPath(QStringLiteral("secret.key"));
}

static bool LoadKey(QByteArray &key)
{
  if (sodium_init() < 0)
    return false;
  QFile f(KeyFilePath());
  if (f.exists()) {
    if (!f.open(QIODevice::ReadOnly))
      return false;
    key = f.readAll();
    return key.size() == crypto_secretbox_KEYBYTES;
  }
  key.resize(crypto_secretbox_KEYBYTES);
  crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
  // Unbuffered, so that a short write on a full disk is seen and no cut key is kept.
  QSaveFile out(KeyFilePath());
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return false;
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (out.write(key) != key.size() || !out.commit())
    return false;
  QFile::setPermissions(KeyFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

bool IsProtected(const QString &stored)
{
  return stored.startsWith(QLatin1String(kPrefix));
}

QString Protect(const QString &plain, bool *ok)
{
  if (ok) *ok = true;
  if (plain.isEmpty())
    return QString();
  QByteArray key;
  if (!LoadKey(key)) {
    if (ok) *ok = false;
    return QString();
  }
  const QByteArray msg = plain.toUtf8();
  QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
  auto *nonce = reinterpret_cast<unsigned char *>(box.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char *>(msg.constData()), msg.size(), nonce,
                        reinterpret_cast<const unsigned char *>(key.constData()));
  sodium_memzero(key.data(), key.size());
  return QLatin1String(kPrefix) + QString::fromLatin1(box.toBase64());
}

QString Unprotect(const QString &stored, bool *ok)
{
  if (ok) *ok = true;
  if (!IsProtected(stored))
    return stored;
  if (ok) *ok = false;
  const QByteArray box = QByteArray::fromBase64(stored.mid(int(sizeof(kPrefix)) - 1).toLatin1());
  if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
    return QString();
  QByteArray key;
  if (!LoadKey(key))
    return QString();
  const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
  const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
  QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                            nonce + crypto_secretbox_NONCEBYTES, cipherLen, nonce,
                                            reinterpret_cast<const unsigned char *>(key.constData()));
  sodium_memzero(key.data(), key.size());
  if (rc != 0)
    return QString();
  if (ok) *ok = true;
  return QString::fromUtf8(plain);
}

} // namespace Secrets

#include "Secrets.h"

#include "DurableFile.h"
#include "Paths.h"
#include "RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Secrets {

static const char kPrefix[] = "KVS1:";

QString KeyFilePath()
{
  return Paths::UserPath(QStringLiteral("secret.key"));
}

namespace {

enum class KeyFile { Missing, Read, Unusable };

KeyFile ReadKey(QByteArray &key)
{
  const QString path = KeyFilePath();
  if (RegularFile::KindOf(path) == RegularFile::Kind::Missing)
    return KeyFile::Missing;
  // Only a regular file of its own is a key: a link there is not followed, a FIFO
  // not waited on.
  if (!RegularFile::Read(path, key, crypto_secretbox_KEYBYTES))
    return KeyFile::Unusable;
  return key.size() == crypto_secretbox_KEYBYTES ? KeyFile::Read : KeyFile::Unusable;
}

// Writes all of data to a new file of the user's alone and syncs it; false (and the
// file removed) when any of it could not be written.
bool WriteNewFile(const QByteArray &path, const QByteArray &data)
{
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += n;
  }
  const bool ok = done == data.size() && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok) {
    ::unlink(path.constData());
    return false;
  }
  return true;
}

// Makes the key once for all processes of the user: a complete key file is written
// under a temporary name and linked to the key's name, which fails when another
// process linked its key first; then that key is the one read and used.
bool MakeKey(QByteArray &key)
{
  key.resize(crypto_secretbox_KEYBYTES);
  crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
  const QString path = KeyFilePath();
  const QByteArray tmp = QFile::encodeName(DurableFile::TempNameBeside(path));
  if (!WriteNewFile(tmp, key))
    return false;
  const bool linked = ::link(tmp.constData(), QFile::encodeName(path).constData()) == 0;
  const int error = errno;
  ::unlink(tmp.constData());
  if (linked) {
    DurableFile::SyncDir(QFileInfo(path).absolutePath());
    return true;
  }
  sodium_memzero(key.data(), key.size());
  return error == EEXIST && ReadKey(key) == KeyFile::Read;
}

// The user's key; made when there is none yet and create is set.
bool LoadKey(QByteArray &key, bool create)
{
  if (sodium_init() < 0)
    return false;
  switch (ReadKey(key)) {
  case KeyFile::Read:
    return true;
  case KeyFile::Missing:
    return create && MakeKey(key);
  case KeyFile::Unusable:
    break;
  }
  return false;
}

} // namespace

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
  if (!LoadKey(key, true)) {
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
  if (!LoadKey(key, false))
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

/*
 * Opens and reads regular files only, and replaces files whole. The type is checked on the open
 * descriptor, not on the path, so the file examined is the file used. Read and the QFile form of
 * Open both go through the descriptor form; Write never opens its target but fills a temporary
 * file for DurableFile::Replace.
 */
#include "RegularFile.h"

#include "DurableFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

void SetError(QString *error, const QString &what, const QString &path, int err)
{
  if (error)
    *error = QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(err)));
}

bool WriteAll(int fd, const QByteArray &bytes)
{
  qsizetype done = 0;
  // write may take fewer bytes than asked, so each round goes on from where the last one stopped.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

}  // namespace

Kind KindOf(const QString &path)
{
  struct stat st {};
  // lstat looks at the link itself, so a link to a regular file is Other; so is a path that cannot
  // be examined.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Other;
  return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
}

int Open(const QString &path, int flags, QString *error, unsigned mode)
{
  // O_NONBLOCK keeps the open from waiting on a FIFO; it is cleared once the file proves regular.
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode_t(mode));
  if (fd < 0) {
    // O_NOFOLLOW answers ELOOP for a link; say plainly what was refused.
    const int err = errno;
    SetError(error, err == ELOOP ? QStringLiteral("not a regular file (a link)") : QStringLiteral("cannot open"), path,
             err);
    // Building the message may change errno, so the caller's value is put back.
    errno = err;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    SetError(error, QStringLiteral("not a regular file"), path, EINVAL);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool Open(QFile &file, QIODevice::OpenMode mode, QString *error)
{
  int flags = O_RDONLY;
  // Only Append passes O_CREAT; the other modes fail on a missing file.
  if (mode & QIODevice::Append)
    flags = O_WRONLY | O_APPEND | O_CREAT;
  else if (mode & QIODevice::WriteOnly)
    flags = (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
  const int fd = Open(file.fileName(), flags, error, 0644);
  if (fd < 0)
    return false;
  // On success file owns the descriptor and closes it; on failure it is still ours to close.
  if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    if (error)
      *error = file.errorString();
    return false;
  }
  return true;
}

bool Read(const QString &path, QByteArray &bytes, qint64 maxBytes, QString *error)
{
  bytes.clear();
  const int fd = Open(path, O_RDONLY, error);
  if (fd < 0)
    return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && st.st_size > maxBytes) {
    ok = false;
    if (error)
      *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes);
  } else if (ok) {
    char buf[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0) {
        ok = false;
        SetError(error, QStringLiteral("cannot read"), path, errno);
        break;
      }
      if (n == 0)
        break;
      // With a limit of 100 and 90 bytes held, a read of 20 more fails here.
      if (bytes.size() + n > maxBytes) {  // grew while read
        ok = false;
        if (error)
          *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes);
        break;
      }
      bytes.append(buf, n);
    }
  }
  ::close(fd);
  if (!ok)
    bytes.clear();
  return ok;
}

bool Write(const QString &path, const QByteArray &bytes, QString *error, int perms)
{
  struct stat st {};
  // An existing regular file keeps its permissions; perms counts only for a new name or one held
  // by something else.
  if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
    perms = int(QFile::permissions(path));
  return DurableFile::Replace(
      path,
      [&bytes](const QString &tmp, QString *err) {
        const int fd =
            ::open(QFile::encodeName(tmp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
          SetError(err, QStringLiteral("cannot create"), tmp, errno);
          return false;
        }
        const bool written = WriteAll(fd, bytes);
        // Saved first because close may overwrite errno; close runs even after a failed write.
        const int writeErr = errno;
        if (::close(fd) != 0 || !written) {
          SetError(err, QStringLiteral("cannot write"), tmp, written ? errno : writeErr);
          return false;
        }
        return true;
      },
      error, perms);
}

}  // namespace RegularFile

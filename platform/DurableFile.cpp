/*
 * Writes files so that a crash leaves either the old or the new content under the target name.
 * Replace and CreateOnce let a Writer callback fill a hidden temporary file in the target's
 * folder, sync it, put it in place by rename or hard link, and then sync the folder. CopyFile is
 * Replace with CopyContents as the writer. Temporary files left by an interrupted run are
 * recognised by their name and deleted by the RemoveLeftoverTemps functions.
 */
#include "DurableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DurableFile {

namespace {

// Reads errno, so call it straight after the failed call, before any cleanup can overwrite the
// value.
QString ErrnoText(const QString &what, const QString &path)
{
  return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool SyncFd(const QString &path, int flags)
{
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool RenameFile(const QString &from, const QString &to)
{
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

// For /data/book.db this gives a name such as /data/.book.db.0123456789ab.tmp. It stays in the
// same folder because neither rename nor link works across file systems.
QString TempNameBeside(const QString &target)
{
  const QFileInfo fi(target);
  return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + u'.' +
         QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
}

// The reverse of TempNameBeside: ".book.db.0123456789ab.tmp-journal" gives "book.db", and a name
// of another form gives an empty string. Change the pattern and the name format together, or
// leftovers will no longer be found.
QString TempTargetName(const QString &fileName)
{
  static const QRegularExpression form(QStringLiteral("^\\.(.+)\\.[0-9a-f]{12}\\.tmp(-journal)?$"));
  const QRegularExpressionMatch m = form.match(fileName);
  return m.hasMatch() ? m.captured(1) : QString();
}

bool IsTempNameOf(const QString &fileName, const QString &targetName)
{
  // Without the test for empty, an ordinary file name would count as a temporary of an empty
  // target.
  return !targetName.isEmpty() && TempTargetName(fileName) == targetName;
}

bool SyncFile(const QString &path) { return SyncFd(path, O_RDONLY); }

bool SyncDir(const QString &dir) { return SyncFd(dir, O_RDONLY | O_DIRECTORY); }

// Compares device and inode, so two hard links, or a symbolic link and its destination, are the
// same file. If either path cannot be examined the answer is false, even for two equal paths.
bool SameFile(const QString &a, const QString &b)
{
  struct stat sa {};
  struct stat sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int RemoveLeftoverTemps(const QString &folder, const std::function<bool(const QString &target)> &ofTarget,
                        qint64 minAgeSecs)
{
  const QDir dir(folder);
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minAgeSecs);
  int removed = 0;
  for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QString target = TempTargetName(fi.fileName());
    if (target.isEmpty() || !ofTarget(target))
      continue;
    // A minimum age spares temporaries that a running write may still be using: with 3600, a file
    // changed within the last hour stays. With 0 the age is not looked at.
    if (minAgeSecs > 0 && !(fi.lastModified().toUTC() < before))
      continue;
    if (QFile::remove(fi.absoluteFilePath()))
      ++removed;
  }
  return removed;
}

int RemoveLeftoverTempsUnder(const QString &root, const QStringList &skipped, qint64 minAgeSecs)
{
  QStringList skip;
  for (const QString &s : skipped)
    skip << QDir::cleanPath(QDir(root).absoluteFilePath(s));
  int removed = 0;
  // Folders still to be visited. A skipped folder is not added, which leaves out everything below
  // it too; the root itself is swept in any case.
  QStringList folders{QDir::cleanPath(QDir(root).absolutePath())};
  while (!folders.isEmpty()) {
    const QString folder = folders.takeLast();
    removed += RemoveLeftoverTemps(
        folder, [](const QString &) { return true; }, minAgeSecs);
    const QDir dir(folder);
    // Folders only, never through a link: nothing outside the root is swept.
    for (const QFileInfo &sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
      const QString path = QDir::cleanPath(sub.absoluteFilePath());
      if (!skip.contains(path))
        folders << path;
    }
  }
  return removed;
}

void RemoveWithJournal(const QString &path)
{
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

namespace {
// Writes the new content of target at tmp and syncs it; false with err set when any
// of it failed.
bool WriteSynced(const QString &target, const QString &tmp, const Writer &write, QString &err)
{
  if (!write(tmp, &err))
    return false;
  if (!QFileInfo(tmp).isFile()) {
    err = QStringLiteral("no file was written for %1").arg(target);
    return false;
  }
  // The content must be on the disk before the caller gives it the target's name; otherwise a
  // power loss could leave that name on an incomplete file.
  if (!SyncFile(tmp)) {
    err = ErrnoText(QStringLiteral("cannot sync"), tmp);
    return false;
  }
  return true;
}
} // namespace

// On failure the temporary is removed and error, if given, is set. False does not always mean that
// the old content is still there: when just the final folder sync fails, the new file is already
// in place.
bool Replace(const QString &target, const Writer &write, QString *error, int perms)
{
  QString err;
  const QString tmp = TempNameBeside(target);
  bool ok = WriteSynced(target, tmp, write, err);
  // Set before the rename, so the file does not appear under the target name with the temporary's
  // permissions.
  if (ok && perms >= 0)
    QFile::setPermissions(tmp, QFileDevice::Permissions(perms));
  // A journal left beside the target belongs to the content being replaced: SQLite
  // would play it back onto the new file at its next opening. It is set aside while
  // the new file goes in, and put back when that fails.
  const QString journal = target + QStringLiteral("-journal");
  const QString journalAside = tmp + QStringLiteral("-journal");
  bool journalMoved = false;
  if (ok && QFileInfo::exists(journal)) {
    journalMoved = RenameFile(journal, journalAside);
    if (!journalMoved) {
      ok = false;
      err = ErrnoText(QStringLiteral("cannot set aside"), journal);
    }
  }
  if (ok && !RenameFile(tmp, target)) {
    ok = false;
    err = ErrnoText(QStringLiteral("cannot replace"), target);
    // Once the journal is back in place the flag is cleared, and the cleanup below may delete both
    // temporary names.
    if (journalMoved && RenameFile(journalAside, journal))
      journalMoved = false;
  }
  if (ok && journalMoved)
    QFile::remove(journalAside);
  if (!ok) {
    if (journalMoved)
      QFile::remove(tmp);  // the target's own journal could not be put back: keep it
    else
      RemoveWithJournal(tmp);
    if (error)
      *error = err.isEmpty() ? QStringLiteral("cannot write %1").arg(target) : err;
    return false;
  }
  // The rename is only durable once the folder's entry is on the disk.
  if (!SyncDir(QFileInfo(target).absolutePath())) {
    if (error)
      *error = ErrnoText(QStringLiteral("cannot sync folder of"), target);
    return false;
  }
  return true;
}

// Creates the target if it does not exist yet. An existing target is left as it is and also counts
// as success, so true does not tell whose content is there.
bool CreateOnce(const QString &target, const Writer &write, QString *error)
{
  QString err;
  const QString tmp = TempNameBeside(target);
  bool ok = WriteSynced(target, tmp, write, err);
  // link fails when the name exists, where rename would overwrite it. Of two writers racing for
  // the name, the first one's content stays.
  if (ok && ::link(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0 &&
      errno != EEXIST) {
    ok = false;
    err = ErrnoText(QStringLiteral("cannot create"), target);
  }
  // Removes just the temporary name; the content lives on under the target's hard link.
  RemoveWithJournal(tmp);
  if (ok && !SyncDir(QFileInfo(target).absolutePath())) {
    ok = false;
    err = ErrnoText(QStringLiteral("cannot sync folder of"), target);
  }
  if (!ok && error)
    *error = err.isEmpty() ? QStringLiteral("cannot write %1").arg(target) : err;
  return ok;
}

bool CopyContents(const QString &source, const QString &dest, QString *error, const std::function<bool()> &stop)
{
  const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    if (error) *error = ErrnoText(QStringLiteral("cannot read"), source);
    return false;
  }
  // O_EXCL refuses an existing destination. The file removed after a failure further down is
  // therefore one that this call created.
  const int out = ::open(QFile::encodeName(dest).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    if (error) *error = ErrnoText(QStringLiteral("cannot create"), dest);
    ::close(in);
    return false;
  }
  bool ok = true;
  bool kernel = true;
  // Pieces small enough that a stop is noticed within a fraction of a second.
  const size_t piece = stop ? size_t(8) << 20 : size_t(1) << 30;
  for (;;) {
    if (stop && stop()) {
      ok = false;
      if (error) *error = QStringLiteral("stopped copying to %1").arg(dest);
      break;
    }
    ssize_t n;
    if (kernel) {
      // With null offsets the call advances the positions of both files, so the read and write
      // fallback can go on from there without copying anything twice.
      n = ::copy_file_range(in, nullptr, out, nullptr, piece, 0);
      if (n < 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP)) {
        kernel = false;  // not on this file system: copy through a buffer from where we are
        continue;
      }
    } else {
      char buf[1 << 16];
      n = ::read(in, buf, sizeof buf);
      // write may take less than it was given: of 65536 bytes it might accept 40000, and the next
      // round sends the other 25536.
      for (ssize_t done = 0; n > 0 && done < n;) {
        const ssize_t w = ::write(out, buf + done, size_t(n - done));
        if (w < 0) {
          if (errno == EINTR) continue;
          // Passes the failed write to the shared error branch below, with errno still set by
          // write.
          n = -1;
          break;
        }
        done += w;
      }
    }
    if (n == 0)
      break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      if (error) *error = ErrnoText(QStringLiteral("cannot copy to"), dest);
      break;
    }
  }
  ::close(in);
  // Some file systems report a write error no earlier than at close, so its result counts too. An
  // error found before it is kept.
  if (::close(out) != 0 && ok) {
    ok = false;
    if (error) *error = ErrnoText(QStringLiteral("cannot write"), dest);
  }
  if (!ok)
    QFile::remove(dest);
  return ok;
}

bool CopyFile(const QString &source, const QString &target, QString *error)
{
  if (!QFileInfo(source).isFile()) {
    if (error) *error = QStringLiteral("no file %1").arg(source);
    return false;
  }
  // The owner may write to the copy even if the source is read-only: mode 0444 becomes 0644.
  const int perms = int(QFile::permissions(source) | QFileDevice::WriteOwner);
  return Replace(
      target, [&](const QString &tmp, QString *err) { return CopyContents(source, tmp, err); }, error, perms);
}

} // namespace DurableFile

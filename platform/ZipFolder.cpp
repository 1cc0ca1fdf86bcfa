/*
 * Unpacks a zip archive into a work folder and renames that folder into place. A caller makes a
 * QTemporaryDir from WorkPattern, fills it with Unpack and hands it to Place. Unpack lets
 * ListEntries check the names of the whole archive before Extract writes the first file, so a bad
 * name in the last entry still leaves the folder empty. A failure during extraction leaves partial
 * files behind, which the caller's temporary folder has to take away.
 */
#include "ZipFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// zip_discard frees the archive without writing anything back, which fits an archive opened
// read-only.
struct TZipCloser {
  void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct TZipFileCloser {
  void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using TZip = std::unique_ptr<zip_t, TZipCloser>;
using TZipFile = std::unique_ptr<zip_file_t, TZipFileCloser>;

// One file of the archive: its index and the relative name it gets in the folder.
struct TZipEntry {
  zip_uint64_t index;
  QString name;
};

// The relative name an entry unpacks to (its plain file name in the flat layout);
// empty for a folder entry. False for a name that must not be unpacked at all.
bool EntryTarget(const QString &entry, ZipFolder::TLayout layout, QString &target)
{
  if (entry.isEmpty() || entry.startsWith(u'/') || entry.contains(u'\\') || entry.contains(u':'))
    return false;
  // "a/b.png" gives the parts "a" and "b.png", so the target is "b.png" when flat and "a/b.png"
  // with folders. "a/" ends in an empty part and counts as a folder; "a//b" has an empty part in
  // the middle and is refused.
  const QStringList parts = entry.split(u'/');
  for (int i = 0; i < parts.size(); ++i) {
    const QString &part = parts[i];
    const bool last = i == parts.size() - 1;
    if (part == QStringLiteral("..") || part == QStringLiteral(".") || (part.isEmpty() && !last))
      return false;
    for (const QChar c : part)
      if (c.category() == QChar::Other_Control)
        return false;
  }
  if (parts.last().isEmpty())
    target.clear();
  else
    target = layout == ZipFolder::TLayout::Flat ? parts.last() : entry;
  return true;
}

// Attributes that cannot be read count as a link, so the entry is refused. For Unix entries the
// file mode sits in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, whose type bits 0xA000 are
// S_IFLNK.
bool IsLink(zip_t *zip, zip_uint64_t index)
{
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
    return true;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool SyncPath(const QString &path, bool folder)
{
  const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// What an install that was killed half-way left behind (never in use an hour later).
void RemoveStaleWork(const QString &parent)
{
  const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-3600);
  // The names begin with a dot, hence QDir::Hidden. A link is skipped so that the folder it points
  // to is not emptied.
  for (const QFileInfo &stale :
       QDir(parent).entryInfoList({QStringLiteral(".install-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
    if (!stale.isSymLink() && stale.lastModified().toUTC() < limit)
      QDir(stale.absoluteFilePath()).removeRecursively();
}

ZipFolder::TResult Refused(ZipFolder::TError error, const QString &entry = QString())
{
  ZipFolder::TResult result;
  result.Error = error;
  result.Entry = entry;
  return result;
}

ZipFolder::TResult ListEntries(zip_t *zip, ZipFolder::TLayout layout, const ZipFolder::TLimits &limits,
                               QList<TZipEntry> &entries)
{
  // Folder entries count too. With a limit of 100, 100 entries pass and 101 are refused.
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0 || count > limits.MaxEntries)
    return Refused(ZipFolder::TError::TooManyEntries);
  QSet<QString> names;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    const char *raw = zip_get_name(zip, i, ZIP_FL_ENC_GUESS);
    const QString entry = QString::fromUtf8(raw ? raw : "");
    QString target;
    if (!raw || !EntryTarget(entry, layout, target) || IsLink(zip, i))
      return Refused(ZipFolder::TError::BadName, entry);
    if (target.isEmpty())
      continue;  // a folder
    // Names are compared in lower case and after flattening: "a/Logo.png" and "b/logo.png" collide
    // in the flat layout.
    if (names.contains(target.toLower()))
      return Refused(ZipFolder::TError::DuplicateName, target);
    names.insert(target.toLower());
    entries.append({i, target});
  }
  return {};
}

// Copies one entry to a new file; total runs on across the entries of one Unpack call.
ZipFolder::TResult Extract(zip_t *zip, const TZipEntry &entry, const QString &target, const ZipFolder::TLimits &limits,
                           qint64 &total)
{
  TZipFile in(zip_fopen_index(zip, entry.index, 0));
  if (!in)
    return Refused(ZipFolder::TError::Damaged);
  // Folders are made only here, for a file that needs them, so an empty folder in the archive
  // leaves no trace.
  if (!QDir().mkpath(QFileInfo(target).path()))
    return Refused(ZipFolder::TError::CannotWrite);
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return Refused(ZipFolder::TError::CannotWrite);
  char buffer[65536];
  qint64 written = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
    if (n < 0)
      return Refused(ZipFolder::TError::Damaged);
    if (n == 0)
      break;
    written += n;
    total += n;
    // Counts the bytes really unpacked, not the size the archive declares, and does so before
    // writing. With a limit of 100000 bytes, a full first block of 65536 is written and a full
    // second one, making 131072, is refused.
    if (written > limits.MaxEntryBytes || total > limits.MaxTotalBytes)
      return Refused(ZipFolder::TError::TooBig);
    if (out.write(buffer, n) != n)
      return Refused(ZipFolder::TError::CannotWrite);
  }
  // flush hands QFile's own buffer to the system first; fsync alone would miss those bytes.
  if (!out.flush() || ::fsync(out.handle()) != 0)
    return Refused(ZipFolder::TError::CannotWrite);
  out.close();
  return out.error() == QFileDevice::NoError ? ZipFolder::TResult() : Refused(ZipFolder::TError::CannotWrite);
}

}

namespace ZipFolder {

TResult Unpack(const QString &archive, const QString &folder, TLayout layout, const TLimits &limits)
{
  int code = 0;
  TZip zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!zip)
    return Refused(TError::Damaged);
  QList<TZipEntry> entries;
  if (TResult listed = ListEntries(zip.get(), layout, limits, entries); !listed)
    return listed;
  qint64 total = 0;
  for (const TZipEntry &entry : entries)
    if (TResult done = Extract(zip.get(), entry, folder + u'/' + entry.name, limits, total); !done)
      return done;
  return {};
}

// The work folder shares target's parent because a rename cannot cross file systems.
QString WorkPattern(const QString &target)
{
  return QFileInfo(target).absolutePath() + QStringLiteral("/.install-XXXXXX");
}

bool Place(QTemporaryDir &work, const QString &target)
{
  // The folder is synced before the rename, so that a crash does not leave target naming a folder
  // whose entries never reached the disk.
  if (!SyncPath(work.path(), true))
    return false;
  const QByteArray from = QFile::encodeName(work.path());
  const QByteArray to = QFile::encodeName(target);
  const QFileInfo existing(target);
  bool placed = false;
  // exists() follows links and is false for a dangling one, so isSymLink() is asked as well.
  if (existing.exists() || existing.isSymLink()) {
    if (!existing.isDir() || existing.isSymLink())
      return false;
    // The old folder now sits in the temporary folder, which goes with it.
    placed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0;
  } else {
    // RENAME_NOREPLACE makes the call fail if something took the name since the check above.
    placed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
    // The folder now lives under target's name, so the temporary folder has nothing left to
    // remove.
    if (placed)
      work.setAutoRemove(false);
  }
  if (placed) {
    // Makes the rename itself durable. The result is not used, as the new folder is already in
    // place.
    SyncPath(existing.absolutePath(), true);
    // After an exchange the old folder bears a work name too, so it may already go here if it was
    // last modified over an hour ago.
    RemoveStaleWork(existing.absolutePath());
  }
  return placed;
}

}

#include "ThemePackage.h"

#include "ColorScheme.h"
#include "KVIniFile.h"
#include "Paths.h"
#include "Prompt.h"
#include "Themes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

struct TZipCloser {
  void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct TZipFileCloser {
  void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using TZip = std::unique_ptr<zip_t, TZipCloser>;
using TZipFile = std::unique_ptr<zip_file_t, TZipFileCloser>;

// One file of the package: its index and the name it gets in the theme folder.
struct TEntry {
  zip_uint64_t index;
  QString name;
};

// The file name an entry unpacks to; empty for a folder entry. False for a name that
// must not be unpacked at all.
bool EntryFileName(const QString &entry, QString &fileName)
{
  if (entry.isEmpty() || entry.startsWith(u'/') || entry.contains(u'\\') || entry.contains(u':'))
    return false;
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
  fileName = parts.last();
  return true;
}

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

class TInstaller {
public:
  QString Error;

  QString Install(const QString &fileName)
  {
    const QFileInfo package(fileName);
    if (!package.isFile())
      return Fail(QStringLiteral("主题包不存在"));
    if (package.size() > Themes::MaxPackageBytes)
      return Fail(QStringLiteral("主题包太大"));
    int code = 0;
    TZip zip(zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip)
      return Fail(QStringLiteral("主题包已损坏"));
    QList<TEntry> entries;
    if (!ListEntries(zip.get(), entries))
      return {};

    const QString root = TColorScheme::InstallDir();
    if (!Paths::EnsureDir(root))
      return Fail(QStringLiteral("无法创建主题文件夹"));
    RemoveStaleWork(root);
    QTemporaryDir work(root + QStringLiteral(".install-XXXXXX"));
    if (!work.isValid())
      return Fail(QStringLiteral("无法写入主题文件夹"));
    for (const TEntry &entry : entries)
      if (!Extract(zip.get(), entry, work.path() + u'/' + entry.name))
        return {};

    const QString name = TKVIniFile(work.path() + QStringLiteral("/Theme.ini"))
                             .ReadString(QStringLiteral("ThemeInfo"), QStringLiteral("ThemeName"), QString());
    if (name.isEmpty())
      return Fail(QStringLiteral("主题包没有主题名称"));
    if (!TColorScheme::IsPlainThemeName(name))
      return Fail(QStringLiteral("主题名称不合适"));
    if (!SyncPath(work.path(), true) || !Place(work, root + name))
      return {};
    SyncPath(root, true);
    return name;
  }

private:
  QString Fail(const QString &why)
  {
    Error = why;
    return {};
  }
  bool Refuse(const QString &why)
  {
    Error = why;
    return false;
  }

  // What an install that was killed half-way left behind (never in use an hour later).
  static void RemoveStaleWork(const QString &root)
  {
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QFileInfo &stale : QDir(root).entryInfoList({QStringLiteral(".install-*")},
                                                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
      if (!stale.isSymLink() && stale.lastModified().toUTC() < limit)
        QDir(stale.absoluteFilePath()).removeRecursively();
  }

  bool ListEntries(zip_t *zip, QList<TEntry> &entries)
  {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || count > Themes::MaxEntries)
      return Refuse(QStringLiteral("主题包的文件太多"));
    QSet<QString> names;
    bool hasIni = false;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
      const char *raw = zip_get_name(zip, i, ZIP_FL_ENC_GUESS);
      QString fileName;
      if (!raw || !EntryFileName(QString::fromUtf8(raw), fileName) || IsLink(zip, i))
        return Refuse(QStringLiteral("主题包含有不允许的文件名：%1").arg(QString::fromUtf8(raw ? raw : "")));
      if (fileName.isEmpty())
        continue;  // a folder
      if (names.contains(fileName.toLower()))
        return Refuse(QStringLiteral("主题包含有重名的文件：%1").arg(fileName));
      names.insert(fileName.toLower());
      if (fileName.compare(QStringLiteral("Theme.ini"), Qt::CaseInsensitive) == 0) {
        hasIni = true;
        fileName = QStringLiteral("Theme.ini");
      }
      entries.append({i, fileName});
    }
    if (!hasIni)
      return Refuse(QStringLiteral("主题包中没有Theme.ini"));
    return true;
  }

  bool Extract(zip_t *zip, const TEntry &entry, const QString &target)
  {
    TZipFile in(zip_fopen_index(zip, entry.index, 0));
    if (!in)
      return Refuse(QStringLiteral("主题包已损坏"));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return Refuse(QStringLiteral("无法写入主题文件夹"));
    char buffer[65536];
    qint64 written = 0;
    for (;;) {
      const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
      if (n < 0)
        return Refuse(QStringLiteral("主题包已损坏"));
      if (n == 0)
        break;
      written += n;
      m_total += n;
      if (written > Themes::MaxEntryBytes || m_total > Themes::MaxThemeBytes)
        return Refuse(QStringLiteral("主题包太大"));
      if (out.write(buffer, n) != n)
        return Refuse(QStringLiteral("无法写入主题文件夹"));
    }
    if (!out.flush() || ::fsync(out.handle()) != 0)
      return Refuse(QStringLiteral("无法写入主题文件夹"));
    out.close();
    return out.error() == QFileDevice::NoError || Refuse(QStringLiteral("无法写入主题文件夹"));
  }

  // The complete folder takes the theme's place; a theme of that name is swapped out in
  // one step and removed only afterwards.
  bool Place(QTemporaryDir &work, const QString &target)
  {
    const QByteArray from = QFile::encodeName(work.path());
    const QByteArray to = QFile::encodeName(target);
    const QFileInfo existing(target);
    if (existing.exists() || existing.isSymLink()) {
      if (!existing.isDir() || existing.isSymLink())
        return Refuse(QStringLiteral("主题文件夹中已有同名的文件"));
      if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0)
        return Refuse(QStringLiteral("无法替换已安装的主题"));
      return true;  // the old theme now sits in the temporary folder, which goes with it
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
      return Refuse(QStringLiteral("无法写入主题文件夹"));
    work.setAutoRemove(false);
    return true;
  }

  qint64 m_total = 0;
};

} // namespace

namespace Themes {

QString InstallThemePackage(const QString &fileName, QString *error)
{
  TInstaller installer;
  const QString name = installer.Install(fileName);
  if (error)
    *error = installer.Error;
  return name;
}

bool InstallOfferedPackage(const QString &fileName)
{
  const QString shown = QFileInfo(fileName).fileName();
  if (Prompt::Ask({QStringLiteral("是否安装并使用主题包“%1”？").arg(shown), QString(), MB::YESNO | MB::ICONQUESTION}) !=
      ID::YES)
    return false;
  QString error;
  const QString name = InstallThemePackage(fileName, &error);
  if (name.isEmpty()) {
    Prompt::Ask({QStringLiteral("主题包“%1”无法安装：%2。").arg(shown, error), QString(), MB::ICONWARNING});
    return false;
  }
  return SwitchTheme(name);
}

} // namespace Themes

/*
 * Installs a theme package and, when the user agrees, switches to it. TInstaller unpacks into a
 * temporary folder and checks the contents there, so an installed theme of the same name is not
 * touched before the final Place. InstallOfferedPackage wraps this in a question and a warning.
 */
#include "ThemePackage.h"

#include "ColorScheme.h"
#include "KVIniFile.h"
#include "Paths.h"
#include "Prompt.h"
#include "Themes.h"
#include "ZipFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString ThemeRefusal(const ZipFolder::TResult &result)
{
  switch (result.Error) {
  case ZipFolder::TError::None: return QString();
  case ZipFolder::TError::Damaged: return QStringLiteral("主题包已损坏");
  case ZipFolder::TError::TooManyEntries: return QStringLiteral("主题包的文件太多");
  case ZipFolder::TError::BadName: return QStringLiteral("主题包含有不允许的文件名：%1").arg(result.Entry);
  case ZipFolder::TError::DuplicateName: return QStringLiteral("主题包含有重名的文件：%1").arg(result.Entry);
  case ZipFolder::TError::TooBig: return QStringLiteral("主题包太大");
  case ZipFolder::TError::CannotWrite: break;
  }
  return QStringLiteral("无法写入主题文件夹");
}

// The unpacked package's "Theme.ini" (its name matched without regard to case) gets
// that exact name. False when there is none.
bool NameThemeIni(const QString &folder)
{
  // QDir matches name filters without regard to case unless told otherwise, so "THEME.INI" is
  // found too.
  const QStringList found = QDir(folder).entryList({QStringLiteral("Theme.ini")}, QDir::Files | QDir::Hidden);
  if (found.isEmpty())
    return false;
  return found.first() == QStringLiteral("Theme.ini") ||
         QFile::rename(folder + u'/' + found.first(), folder + QStringLiteral("/Theme.ini"));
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

    const QString root = TColorScheme::InstallDir();
    if (!Paths::EnsureDir(root))
      return Fail(QStringLiteral("无法创建主题文件夹"));
    // Lies inside the install folder and is removed by its destructor when a later check fails.
    QTemporaryDir work(ZipFolder::WorkPattern(root + QStringLiteral("theme")));
    if (!work.isValid())
      return Fail(QStringLiteral("无法写入主题文件夹"));
    const ZipFolder::TLimits limits{Themes::MaxEntries, Themes::MaxEntryBytes, Themes::MaxThemeBytes};
    if (const ZipFolder::TResult unpacked = ZipFolder::Unpack(fileName, work.path(), ZipFolder::TLayout::Flat, limits);
        !unpacked)
      return Fail(ThemeRefusal(unpacked));
    if (!NameThemeIni(work.path()))
      return Fail(QStringLiteral("主题包中没有Theme.ini"));

    const QString name = TKVIniFile(work.path() + QStringLiteral("/Theme.ini"))
                             .ReadString(QStringLiteral("ThemeInfo"), QStringLiteral("ThemeName"), QString());
    if (name.isEmpty())
      return Fail(QStringLiteral("主题包没有主题名称"));
    // The name comes from inside the package and becomes a folder name under root, so it must pass
    // before it is used in a path.
    if (!TColorScheme::IsPlainThemeName(name))
      return Fail(QStringLiteral("主题名称不合适"));
    const QFileInfo existing(root + name);
    // isSymLink is asked separately because exists is false for a link whose target is gone. An
    // ordinary folder passes and is the case of replacing an installed theme.
    if ((existing.exists() || existing.isSymLink()) && (!existing.isDir() || existing.isSymLink()))
      return Fail(QStringLiteral("主题文件夹中已有同名的文件"));
    if (!ZipFolder::Place(work, root + name))
      return Fail(QStringLiteral("无法替换已安装的主题"));
    return name;
  }

private:
  // Returns the empty name that callers take as failure, with the reason left in Error.
  QString Fail(const QString &why)
  {
    Error = why;
    return {};
  }
};

} // namespace

namespace Themes {

QString InstallThemePackage(const QString &fileName, QString *error)
{
  TInstaller installer;
  const QString name = installer.Install(fileName);
  // Written on success as well, when it becomes empty.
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
    // Both texts go in with one arg call, so a "%2" in the file name is not taken for a
    // placeholder.
    Prompt::Ask({QStringLiteral("主题包“%1”无法安装：%2。").arg(shown, error), QString(), MB::ICONWARNING});
    return false;
  }
  return SwitchTheme(name);
}

} // namespace Themes

/*
 * Both roots are worked out afresh on each call and nothing is cached, so a changed environment
 * variable counts from the next call. The writing side creates its folder as it answers; the
 * reading side only looks, and may answer a path that does not exist.
 */
#include "Paths.h"

#include "RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef KORVANE_SOURCE_DATA_DIR
#define KORVANE_SOURCE_DATA_DIR ""
#endif

namespace Paths {

bool EnsureDir(const QString &path)
{
  return !path.isEmpty() && QDir().mkpath(path);
}

bool WriteWholeFile(const QString &path, const QString &text)
{
  if (!EnsureDir(QFileInfo(path).absolutePath()))
    return false;
  // The name is replaced: a link there is not followed, a FIFO not waited on.
  return RegularFile::Write(path, text.toUtf8());
}

QString UserRoot()
{
  QString root = qEnvironmentVariable("KORVANE_HOME");
  if (root.isEmpty()) {
    root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty())
      root = QDir::homePath() + QStringLiteral("/.local/share");
    root += QStringLiteral("/korvane");
  }
  // A relative KORVANE_HOME is taken from the current folder: "kv/" in /tmp gives "/tmp/kv".
  root = QDir::cleanPath(QDir(root).absolutePath());
  EnsureDir(root);
  return root;
}

QString UserPath(const QString &relative)
{
  return UserRoot() + u'/' + relative;
}

QString DataRoot()
{
  const QString env = qEnvironmentVariable("KORVANE_DATA");
  if (!env.isEmpty())
    return QDir::cleanPath(env);
  // applicationDirPath needs the application object, so before it exists the installed folder is
  // not tried.
  if (QCoreApplication::instance()) {
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/korvane");
    if (QFileInfo(installed).isDir())
      return QDir::cleanPath(installed);
  }
  return QDir::cleanPath(QStringLiteral(KORVANE_SOURCE_DATA_DIR));
}

QString DataPath(const QString &relative)
{
  return DataRoot() + u'/' + relative;
}

} // namespace Paths

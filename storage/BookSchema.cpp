#include "BookSchema.h"

#include "DBAccess.h"
#include "Paths.h"
#include "SharedUpgrade.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace BookSchema {

static QString ReadScript(const QString &name)
{
  QFile f(Paths::DataPath(QStringLiteral("sql/") + name));
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(f.readAll());
}

QString BookScript()
{
  const QString schema = ReadScript(QStringLiteral("book.sql"));
  const QString presets = ReadScript(QStringLiteral("book-presets.sql"));
  if (schema.isEmpty() || presets.isEmpty())
    return QString();
  return schema + u'\n' + presets;
}

QString SharedScript()
{
  return ReadScript(QStringLiteral("kvlink.sql"));
}

int ScriptStamp(const QString &script)
{
  const QByteArray h = QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha1);
  const quint32 v = (quint32(uchar(h[0])) << 24) | (quint32(uchar(h[1])) << 16) | (quint32(uchar(h[2])) << 8) | uchar(h[3]);
  return int(v & 0x7FFFFFFF) | 1;  // never 0, the stamp of an unstamped database
}

bool BuildDatabase(const QString &path, const QString &script, QString *error)
{
  if (script.isEmpty()) {
    if (error) *error = QStringLiteral("the program's database scripts are missing (%1)").arg(Paths::DataPath(QStringLiteral("sql")));
    return false;
  }
  Paths::EnsureDir(QFileInfo(path).absolutePath());
  const QString tmp = QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() + u'.' +
                      QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
  bool ok;
  {
    QFile touch(tmp);
    ok = touch.open(QIODevice::WriteOnly);
  }
  if (ok) {
    TDBConnect c;
    c.SetBookPath(tmp);
    try {
      c.Open();
      ok = c.ExecScript(QStringLiteral("BEGIN;") + script + QStringLiteral("\n;PRAGMA user_version=%1;COMMIT;").arg(ScriptStamp(script)), error);
    } catch (const std::exception &e) {
      if (error) *error = QString::fromUtf8(e.what());
      ok = false;
    }
    c.Close();
  } else if (error) {
    *error = QStringLiteral("cannot write %1").arg(tmp);
  }
  if (ok)
    ok = std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok)
    QFile::remove(tmp);
  return ok;
}

static int StampOf(const QString &path)
{
  TDBConnect c;
  try {
    c.SetBookPath(path);
    c.Open();
  } catch (...) {
    return -1;
  }
  TBaseQuery q(&c);
  const QString v = q.GetValue(QStringLiteral("PRAGMA user_version"), QStringLiteral("user_version"));
  return v.isEmpty() ? -1 : v.toInt();
}

QString EnsureTemplate(const QString &folder, QString *error)
{
  const QString path = QDir(folder).filePath(QString::fromLatin1(TemplateFileName));
  const QString script = BookScript();
  if (QFileInfo(path).isFile() && !script.isEmpty() && StampOf(path) == ScriptStamp(script))
    return path;
  return BuildDatabase(path, script, error) ? path : QString();
}

QString EnsureSharedDatabase(const QString &folder, QString *error)
{
  const QString path = QDir(folder).filePath(QString::fromLatin1(SharedFileName));
  if (QFileInfo(path).isFile())
    return path;
  return BuildDatabase(path, SharedScript(), error) ? path : QString();
}

bool AttachShared(TDBConnect &connect, const QString &sharedPath, QString *error)
{
  if (!TSharedUpgrade::Upgrade(sharedPath, error))
    return false;
  return connect.Attach(sharedPath, QString::fromLatin1(SharedSchema), error);
}

} // namespace BookSchema

/*
 * Joins the SQL scripts into one text and turns it into database files. Builds run through
 * ScriptWriter, which fills a temporary file that DurableFile then puts at the wanted path.
 * EnsureTemplate compares the stamp stored in the file with that of the current script to decide
 * on a rebuild, while EnsureSharedDatabase asks only whether the file is there. AttachShared
 * upgrades the shared file first and attaches it only if that worked.
 */
#include "BookSchema.h"

#include "BookUpgrade.h"

#include "DBAccess.h"
#include "DurableFile.h"
#include "Paths.h"
#include "SharedUpgrade.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
  // The sum scripts create tables and triggers but fill nothing, so they stand before the presets:
  // the triggers then count the rows the presets insert. The schema comes first because the
  // indexes and triggers need its tables.
  return schema + u'\n' + TBookUpgrade::AccountIndexesScript() + TBookUpgrade::StatementTransIndexScript() +
         TBookUpgrade::StatementAcctIndexesScript() + TBookUpgrade::StatementSumsScript() +
         TBookUpgrade::DaySumsScript() + u'\n' + presets;
}

QString SharedScript()
{
  return ReadScript(QStringLiteral("kvlink.sql"));
}

int ScriptStamp(const QString &script)
{
  const QByteArray h = QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha1);
  // The first four hash bytes, highest first, become a positive int. Bytes 80 00 00 02 give
  // 0x80000002, the mask leaves 2, and setting the last bit gives 3. The uchar casts prevent sign
  // extension of bytes from 0x80 up.
  const quint32 v = (quint32(uchar(h[0])) << 24) | (quint32(uchar(h[1])) << 16) | (quint32(uchar(h[2])) << 8) | uchar(h[3]);
  return int(v & 0x7FFFFFFF) | 1;  // never 0, the stamp of an unstamped database
}

static DurableFile::Writer ScriptWriter(const QString &script, const TBuildStep &finish)
{
  return [script, finish](const QString &tmp, QString *e) {
    {
      QFile touch(tmp);
      if (!touch.open(QIODevice::WriteOnly)) {
        *e = touch.errorString();
        return false;
      }
    }
    TDBConnect c;
    try {
      c.SetBookPath(tmp);
      c.Open(true);
      // The stamp is set in the script's own transaction, so a stamped file holds the whole
      // script. The line break before the semicolon keeps a closing "--" comment from swallowing
      // it. finish runs after the commit, and its failure fails the write.
      return c.ExecScript(QStringLiteral("BEGIN;") + script + QStringLiteral("\n;PRAGMA user_version=%1;COMMIT;").arg(ScriptStamp(script)), e)
             && (!finish || finish(c, e));
    } catch (const std::exception &ex) {
      *e = QString::fromUtf8(ex.what());
      return false;
    }
  };
}

static bool ScriptsThere(const QString &path, const QString &script, QString *error)
{
  if (script.isEmpty()) {
    if (error) *error = QStringLiteral("the program's database scripts are missing (%1)").arg(Paths::DataPath(QStringLiteral("sql")));
    return false;
  }
  Paths::EnsureDir(QFileInfo(path).absolutePath());
  return true;
}

bool BuildDatabase(const QString &path, const QString &script, QString *error, const TBuildStep &finish)
{
  return ScriptsThere(path, script, error) && DurableFile::Replace(path, ScriptWriter(script, finish), error);
}

// A database that another process of the user may be making at the same moment: made
// once, and the one made first is the one every process uses.
static bool BuildDatabaseOnce(const QString &path, const QString &script, QString *error, const TBuildStep &finish = {})
{
  return ScriptsThere(path, script, error) && DurableFile::CreateOnce(path, ScriptWriter(script, finish), error);
}

static int StampOf(const QString &path)
{
  TDBConnect c;
  try {
    c.SetBookPath(path);
    c.Open();
  } catch (...) {
    // A stamp is never negative, so -1 matches none and EnsureTemplate rebuilds the file.
    return -1;
  }
  TBaseQuery q(&c);
  const QString v = q.GetValue(QStringLiteral("PRAGMA user_version"), QStringLiteral("user_version"));
  return v.isEmpty() ? -1 : v.toInt();
}

static TBuildStep &TemplateFinisher()
{
  static TBuildStep finish;
  return finish;
}

void SetTemplateFinisher(TBuildStep finish)
{
  // The stamp covers the scripts alone, so a finisher set while the template is current takes
  // effect only at the next build.
  TemplateFinisher() = std::move(finish);
}

QString EnsureTemplate(const QString &folder, QString *error)
{
  const QString path = QDir(folder).filePath(QString::fromLatin1(TemplateFileName));
  const QString script = BookScript();
  if (!QFileInfo::exists(path))
    return BuildDatabaseOnce(path, script, error, TemplateFinisher()) ? path : QString();
  // When the scripts cannot be read, even an existing template is not returned: the build below
  // fails and reports them missing.
  if (QFileInfo(path).isFile() && !script.isEmpty() && StampOf(path) == ScriptStamp(script))
    return path;
  return BuildDatabase(path, script, error, TemplateFinisher()) ? path : QString();
}

QString EnsureSharedDatabase(const QString &folder, QString *error)
{
  const QString path = QDir(folder).filePath(QString::fromLatin1(SharedFileName));
  if (QFileInfo(path).isFile())
    return path;
  return BuildDatabaseOnce(path, SharedScript(), error) && QFileInfo(path).isFile() ? path : QString();
}

bool AttachShared(TDBConnect &connect, const QString &sharedPath, QString *error)
{
  if (!TSharedUpgrade::Upgrade(sharedPath, error))
    return false;
  return connect.Attach(sharedPath, QString::fromLatin1(SharedSchema), error);
}

} // namespace BookSchema

#include "KvTest.h"

#include "BookSchema.h"
#include "BusinessUT.h"
#include "ErrProcess.h"
#include "Paths.h"
#include "SqlCatalog.h"

#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sqlite3.h>

namespace KvTest {

void Exec(const QString &sql, const QVariantList &params)
{
  TKvQuery q;
  if (!q.ExecSQL(sql, params))
    qFatal("fixture statement failed: %s", qPrintable(sql));
}

int Count(const QString &sql, const QVariantList &params)
{
  TKvQuery q;
  if (!q.OpenSQL(sql, params) || q.Eof())
    return -1;
  return q.Field(0).AsInteger();
}

QStringList PlanSearches(const QString &sql, const QVariantList &params)
{
  TRowCursor plan(CurrentConnection(), QStringLiteral("explain query plan ") + sql, params);
  QStringList searches;
  while (plan.Next()) {
    const QString detail = plan.Field(3).AsString();
    if (detail.startsWith(QLatin1String("SEARCH ")) || detail.startsWith(QLatin1String("SCAN ")))
      searches << detail;
  }
  return searches;
}

QString BookContent()
{
  TKvQuery q;
  QStringList tables;
  q.ForEachRow(QStringLiteral("select name from sqlite_master where type='table' order by name"), {},
               [&tables](const TRowCursor &row) { tables << row.Field(0).AsString(); });
  QStringList rows;
  for (const QString &table : tables)
    q.ForEachRow(QStringLiteral("select * from \"%1\"").arg(table), {}, [&](const TRowCursor &row) {
      QString line = table + u':';
      for (int i = 0; i < row.FieldCount(); ++i)
        line += row.Field(i).AsString() + u'|';
      rows << line;
    });
  rows.sort();
  return rows.join(u'\n');
}

QString Home() { return Paths::UserRoot(); }

QString ReadLog()
{
  QFile f(TErrProcess::LogFilePath());
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(f.readAll());
}

void ClearLog() { QFile::remove(TErrProcess::LogFilePath()); }

int LogEntryCount() { return int(ReadLog().count(QString(45, u'-'))); }

QList<QPair<QString, QStringList>> ReadTableColumns(const QString &file)
{
  QList<QPair<QString, QStringList>> out;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    qFatal("cannot read %s", qPrintable(f.fileName()));
  for (const QByteArray &raw : f.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
      continue;
    out.append({line.section(u':', 0, 0).trimmed(), line.section(u':', 1).split(u' ', Qt::SkipEmptyParts)});
  }
  return out;
}

void RunScript(TDBConnect &connect, const QString &script)
{
  QString error;
  TDbTransaction transaction(&connect);
  if (!transaction.Begun() || !connect.ExecScript(script, &error) || !transaction.Commit())
    qFatal("fixture script failed: %s", qPrintable(error.isEmpty() ? connect.LastError() : error));
}

int PrepareCatalogued(TDBConnect &connect, QStringList *failures, const QStringList &prefixes)
{
  // The connection's own work tables (TEMP tables and their indexes) are made first, as
  // their users make them before their statements run.
  for (const char *start : {"create temp table ", "create index if not exists temp."})
    for (const TSqlEntry &e : SqlCatalog::All())
      if (e.text.startsWith(QLatin1String(start), Qt::CaseInsensitive))
        sqlite3_exec(connect.Handle(), e.text.toUtf8().constData(), nullptr, nullptr, nullptr);
  int prepared = 0;
  for (const TSqlEntry &e : SqlCatalog::All()) {
    if (!prefixes.isEmpty() && std::none_of(prefixes.begin(), prefixes.end(), [&](const QString &p) { return e.name.startsWith(p); }))
      continue;
    ++prepared;
    sqlite3_stmt *st = nullptr;
    const QByteArray text = e.text.toUtf8();
    if (sqlite3_prepare_v2(connect.Handle(), text.constData(), -1, &st, nullptr) != SQLITE_OK)
      failures->append(e.name + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(connect.Handle())));
    sqlite3_finalize(st);
  }
  return prepared;
}

ScratchBook::ScratchBook(const QString &script, const QString &fileName)
    : m_path(m_dir.filePath(fileName)), m_connect(std::make_unique<TDBConnect>())
{
  { QFile f(m_path); f.open(QIODevice::WriteOnly); }
  m_connect->SetBookPath(m_path);
  m_connect->Open();
  if (!script.isEmpty())
    RunScript(*m_connect, script);
  BindConnection(m_connect.get());
}

ScratchBook::ScratchBook(FromFile, const QString &source, const QString &fileName)
    : m_path(m_dir.filePath(fileName)), m_connect(std::make_unique<TDBConnect>())
{
  if (!QFile::copy(source, m_path))
    qFatal("cannot copy %s", qPrintable(source));
  QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
  m_connect->SetBookPath(m_path);
  m_connect->Open();
  BindConnection(m_connect.get());
}

QString TemplateBook::TemplatePath()
{
  QString error;
  const QString path = BookSchema::EnsureTemplate(Home() + QStringLiteral("/Data"), &error);
  if (path.isEmpty())
    qFatal("cannot build the template book: %s", qPrintable(error));
  return path;
}

QString TemplateBook::SharedPath()
{
  QString error;
  const QString path = BookSchema::EnsureSharedDatabase(Home() + QStringLiteral("/Data"), &error);
  if (path.isEmpty())
    qFatal("cannot build the shared database: %s", qPrintable(error));
  return path;
}

TemplateBook::TemplateBook(const QString &fileName) : ScratchBook(FromFile{}, TemplatePath(), fileName)
{
  QString error;
  if (!BookSchema::AttachShared(*m_connect, SharedPath(), &error))
    qFatal("cannot attach the shared database: %s", qPrintable(error));
}

ScratchBook::~ScratchBook()
{
  ReleaseConnection(m_connect.get());
}

FullDisk::FullDisk()
{
  m_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim;
  getrlimit(RLIMIT_FSIZE, &lim);
  m_soft = lim.rlim_cur;
  lim.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &lim);
}

FullDisk::~FullDisk()
{
  struct rlimit lim;
  getrlimit(RLIMIT_FSIZE, &lim);
  lim.rlim_cur = rlim_t(m_soft);
  setrlimit(RLIMIT_FSIZE, &lim);
  std::signal(SIGXFSZ, m_handler);
}

namespace {
// Sets or clears the immutable flag of path; answers whether that was done.
bool SetImmutable(const QString &path, bool on)
{
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}
} // namespace

ReadOnlyPath::ReadOnlyPath(const QString &path) : m_path(path)
{
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0)
    return;
  m_mode = int(st.st_mode & 07777);
  const mode_t readOnly = S_ISDIR(st.st_mode) ? (S_IRUSR | S_IXUSR) : S_IRUSR;
  if (::chmod(name.constData(), readOnly) != 0)
    return;
  if (::geteuid() == 0) {
    m_immutable = SetImmutable(path, true);
    m_ok = m_immutable;
    if (!m_ok)
      qWarning("ReadOnlyPath: %s cannot be made immutable (no ext4-like file system or no "
               "CAP_LINUX_IMMUTABLE?)", name.constData());
  } else {
    m_ok = true;
  }
}

ReadOnlyPath::~ReadOnlyPath()
{
  if (m_immutable)
    SetImmutable(m_path, false);
  if (m_mode != 0)
    ::chmod(QFile::encodeName(m_path).constData(), mode_t(m_mode));
}

} // namespace KvTest

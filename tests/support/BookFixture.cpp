#include "BookFixture.h"

#include "BookContext.h"
#include "BookSnapshot.h"
#include "BusinessUT.h"
#include "DurableFile.h"
#include "KvTest.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <chrono>
#include <cstdio>

namespace KvTest {

QString DataDir() { return TBook::DataDir(); }
QString BackupDir() { return TBook::BackupPath(); }

QString NewBook(const QString &name)
{
  const QString path = DataDir() + name;
  QFile::remove(path);
  Paths::EnsureDir(DataDir());
  if (!DurableFile::CopyFile(TemplateBook::TemplatePath(), path))
    qFatal("cannot make %s", qPrintable(path));
  return path;
}

void ExecOnBook(const QString &book, const QString &sql, const QVariantList &params)
{
  TDBConnect c;
  c.SetBookPath(book);
  c.Open();
  TBaseQuery q(&c);
  if (!q.ExecSQL(sql, params))
    qFatal("fixture statement failed: %s", qPrintable(sql));
}

QString ValueOnBook(const QString &book, const QString &sql)
{
  TDBConnect c;
  c.SetBookPath(book);
  c.Open();
  TBaseQuery q(&c);
  return q.GetValue(sql, QStringLiteral("v"));
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(path));
  f.write(bytes);
}

void SetModified(const QString &path, const QDateTime &when)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(when, QFileDevice::FileModificationTime))
    qFatal("cannot date %s", qPrintable(path));
}

void WriteDatedFile(const QString &path, const QByteArray &bytes, const QDateTime &when)
{
  WriteFile(path, bytes);
  SetModified(path, when);
}

void BookFixture::StartBook()
{
  m_connect = std::make_unique<TDBConnect>();
  m_book = std::make_unique<TBook>(m_connect.get());
  ClearLog();
}

void BookFixture::FinishBook()
{
  m_book.reset();
  m_connect.reset();
  BookServices::Clear();
  BookContext::FreeAll();
  SetCurrentConnection(nullptr);
  QFile::remove(BackupDir());  // a file some cases put in the folder's place
  QDir(DataDir()).removeRecursively();
  QDir(BackupDir()).removeRecursively();
}

HeldCheck::HeldCheck()
{
  TBookSnapshot::SetPauseForTests([state = m_state] {
    std::unique_lock<std::mutex> lock(state->mutex);
    state->timedOut = !state->changed.wait_for(lock, std::chrono::seconds(10), [&state] { return state->released; });
  });
}

HeldCheck::~HeldCheck()
{
  Release();
  TBookSnapshot::SetPauseForTests(nullptr);
}

void HeldCheck::Release()
{
  {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->released = true;
  }
  m_state->changed.notify_all();
}

bool HeldCheck::TimedOut()
{
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->timedOut;
}

Child::Child(const QString &role, const QString &path)
{
  m_p.start(QCoreApplication::applicationFilePath(), {role, path});
}

Child::~Child()
{
  if (m_p.state() != QProcess::NotRunning)
    Kill();
}

bool Child::Says(const QByteArray &greeting)
{
  return m_p.waitForReadyRead(20000) && m_p.readLine().trimmed() == greeting;
}

bool Child::Kill()
{
  m_p.kill();
  return m_p.waitForFinished(10000);
}

void Child::CloseInput()
{
  m_p.closeWriteChannel();
}

bool Child::Finish()
{
  m_p.closeWriteChannel();
  return m_p.waitForFinished(20000);
}

int HoldLockUntilInputCloses(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QLockFile lock(QString::fromLocal8Bit(argv[2]));
  if (!lock.tryLock(0))
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  WaitForInputToClose();
  return 0;
}

void WaitForInputToClose()
{
  char buf[16];
  while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
  }
}

} // namespace KvTest

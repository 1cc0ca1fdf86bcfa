#include "KvTest.h"

#include "BusinessUT.h"
#include "ErrProcess.h"
#include "Paths.h"

#include <QFile>

namespace KvTest {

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

ScratchBook::ScratchBook(const QString &script, const QString &fileName)
    : m_path(m_dir.filePath(fileName)), m_connect(std::make_unique<TDBConnect>())
{
  { QFile f(m_path); f.open(QIODevice::WriteOnly); }
  m_connect->SetBookPath(m_path);
  m_connect->Open();
  if (!script.isEmpty()) {
    QString error;
    if (!m_connect->ExecScript(script, &error))
      qFatal("fixture script failed: %s", qPrintable(error));
  }
  SetCurrentConnection(m_connect.get());
}

ScratchBook::~ScratchBook()
{
  if (CurrentConnection() == m_connect.get())
    SetCurrentConnection(nullptr);
}

} // namespace KvTest

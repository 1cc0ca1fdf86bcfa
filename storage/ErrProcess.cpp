#include "ErrProcess.h"

#include "Clock.h"
#include "Paths.h"
#include "RegularFile.h"
#include "sdObject.h"

#include <QFile>
#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

static const char kCrLf[] = "\r\n";

QString TErrProcess::LogFilePath()
{
  return Paths::UserPath(QStringLiteral("KV4Log.txt"));
}

// The entry on standard error, for when the log file cannot take it.
static void ToStandardError(const QByteArray &entry) noexcept
{
  std::fwrite(entry.constData(), 1, size_t(entry.size()), stderr);
  std::fflush(stderr);
}

// Appends an entry to the log; when the file cannot be opened or written (a full
// disk, a read-only folder) the entry goes to standard error. Never raises: callers
// log from inside their own failure paths.
static void Append(const QString &entry) noexcept
{
  try {
    const QByteArray bytes = entry.toUtf8();
    QFile f(TErrProcess::LogFilePath());
    // Only a regular file of its own: a link there is not followed, a FIFO not waited on.
    if (RegularFile::Open(f, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
      const qint64 end = f.size();
      if (f.write(bytes) == bytes.size())
        return;
      f.resize(end);  // no half entry
    }
    ToStandardError(bytes);
  } catch (...) {
    ToStandardError("KV4Log: an entry could not be written\n");
  }
}

static QString Header(const QString &message)
{
  QString s;
  s += QLatin1String(kCrLf);
  s += QString(45, u'-') + QLatin1String(kCrLf);
  s += QStringLiteral("时间：") + Clock::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1String(kCrLf);
  s += QStringLiteral("错误信息：") + message + QLatin1String(kCrLf);
  return s;
}

void TErrProcess::LogText(const QString &message) noexcept
{
  try {
    Append(Header(message));
  } catch (...) {
    ToStandardError("KV4Log: an entry could not be made\n");
  }
}

QString TErrProcess::ExceptionClassName(const std::exception &e)
{
  if (auto *kv = dynamic_cast<const EKvError *>(&e))
    return QString::fromLatin1(kv->ClassName());
  int status = 0;
  char *name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  QString out = QString::fromLatin1(status == 0 && name ? name : typeid(e).name());
  std::free(name);
  return out;
}

void TErrProcess::LogException(const std::exception &e, const QString &debugText) noexcept
{
  try {
    QString s = Header(QString::fromUtf8(e.what()));
    s += QStringLiteral("错误对象：") + ExceptionClassName(e) + QLatin1String(kCrLf);
    s += QLatin1String(kCrLf);
    s += QStringLiteral("调试信息：") + debugText + QLatin1String(kCrLf);
    Append(s);
  } catch (...) {
    ToStandardError("KV4Log: an entry could not be made\n");
  }
}

void TErrProcess::LogException(const QString &debugText) noexcept
{
  std::exception_ptr p = std::current_exception();
  if (!p)
    return;
  try {
    std::rethrow_exception(p);
  } catch (const std::exception &e) {
    LogException(e, debugText);
  } catch (...) {
    LogException(std::runtime_error("unknown exception"), debugText);
  }
}

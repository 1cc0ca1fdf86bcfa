#include "ErrProcess.h"

#include "Clock.h"
#include "Paths.h"
#include "sdObject.h"

#include <QFile>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

static const char kCrLf[] = "\r\n";

QString TErrProcess::LogFilePath()
{
  return Paths::UserPath(QStringLiteral("KV4Log.txt"));
}

static void Append(const QString &entry)
{
  QFile f(TErrProcess::LogFilePath());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
    throw EKvError(QStringLiteral("无法写入错误日志：%1").arg(f.fileName()));
  f.write(entry.toUtf8());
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

void TErrProcess::LogText(const QString &message)
{
  Append(Header(message));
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

void TErrProcess::LogException(const std::exception &e, const QString &debugText)
{
  QString s = Header(QString::fromUtf8(e.what()));
  s += QStringLiteral("错误对象：") + ExceptionClassName(e) + QLatin1String(kCrLf);
  s += QLatin1String(kCrLf);
  s += QStringLiteral("调试信息：") + debugText + QLatin1String(kCrLf);
  Append(s);
}

void TErrProcess::LogException(const QString &debugText)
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

#pragma once
// The error log "KV4Log.txt" in the per-user root. Entries are only appended:
//
//   (empty line)
//   ---------------------------------------------
//   时间：2006-06-05 14:03:22
//   错误信息：<message>
//   错误对象：<exception class>        (exceptions only)
//   (empty line)                       (exceptions only)
//   调试信息：<debug text>             (exceptions only)
//
// Lines end with CR LF; the file is UTF-8. Bound values of a statement never reach it.
// Logging never raises (callers log from inside their failure paths): an entry that
// the file cannot take (a full disk, a read-only folder) goes to standard error.

#include <QString>
#include <exception>

class TErrProcess {
public:
  static QString LogFilePath();
  static void LogText(const QString &message) noexcept;
  static void LogException(const std::exception &e, const QString &debugText) noexcept;
  // The exception being handled (inside a catch block); nothing when there is none.
  static void LogException(const QString &debugText) noexcept;
  // Message and class name of an exception as the log writes them.
  static QString ExceptionClassName(const std::exception &e);
};

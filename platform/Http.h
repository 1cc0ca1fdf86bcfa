#pragma once
// Blocking HTTP helpers for the main thread: each waits in a local event loop with a
// time-out. The user agent is "Webstall".

#include <QString>

namespace Http {
constexpr int DefaultTimeoutMs = 30000;
// The body of a GET as text (UTF-8 when valid, else GBK); empty on any failure,
// including a proxy that asks for credentials (status 407).
QString GetText(const QString &url, int timeoutMs = DefaultTimeoutMs);
// Downloads into file; the file is replaced only when the whole body arrived.
bool DownloadToFile(const QString &url, const QString &file, int timeoutMs = DefaultTimeoutMs);
}

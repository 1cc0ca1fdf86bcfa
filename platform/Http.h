#pragma once
// Blocking HTTP helpers for the main thread: each waits in a local event loop with a
// time-out. The user agent is "Webstall".

#include <QByteArray>
#include <QString>
#include <functional>

namespace Http {
constexpr int DefaultTimeoutMs = 30000;
// Ends a request early from the user's side (a "停止" button): Stop() during the request
// aborts it, which then fails as on a time-out. Outside a request it does nothing.
class TStop {
public:
  void Stop()
  {
    if (m_abort)
      m_abort();
  }
  bool Running() const { return bool(m_abort); }

private:
  friend bool Fetch(const QString &url, int timeoutMs, QByteArray &body, TStop *stop, qint64 maxBytes);
  std::function<void()> m_abort;
};
// The body of a GET as text (UTF-8 when valid, else GBK); empty on any failure,
// including a proxy that asks for credentials (status 407).
QString GetText(const QString &url, int timeoutMs = DefaultTimeoutMs, TStop *stop = nullptr);
// The raw body of a GET of an https address, checked against the system's (or the
// configured) certificate authorities; false on any failure, on a body longer than
// maxBytes (the transfer is cut off as soon as it goes beyond) and on an address that
// is not https with a host.
bool GetSecure(const QString &url, QByteArray &body, qint64 maxBytes, int timeoutMs = DefaultTimeoutMs,
               TStop *stop = nullptr);
// Downloads into file; the file is replaced only when the whole body arrived.
bool DownloadToFile(const QString &url, const QString &file, int timeoutMs = DefaultTimeoutMs);
}

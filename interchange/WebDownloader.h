#pragma once
// TWebDownloader: fetches one address of the online services at a time and hands back
// the reply's bytes. It waits in a local event loop, so the windows stay alive; "中止"
// (Abort) or the time-out ends a request that never completes, and nothing is then
// handed back. Every request is a fresh GET over https with the certificate checked;
// plain http addresses are refused, and a reply longer than the size limit is cut off
// and refused.
//
// The addresses and limits are settings of section "OnlineUpdate" of "Korvane.ini":
// "ServiceURL" (the https root of the calculator service), "TimeoutMs" and
// "MaxReplyBytes". Without a ServiceURL the root is the one the build was given
// (KORVANE_SERVICE_URL), by default none: then no request is made at all, and every
// online command says so (ServiceProblem).

#include "BuildOptions.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace Http {
class TStop;
}

struct TOnlineSettings {
  static constexpr char Section[] = "OnlineUpdate";
  static constexpr char DefaultServiceUrl[] = KORVANE_BUILD_SERVICE_URL;
  static constexpr char NoServiceText[] =
      "没有设置联网服务的地址，不能联网。请在Korvane.ini的[OnlineUpdate]一节中用ServiceURL设置服务的https地址。";
  static constexpr char NotHttpsText[] = "联网服务的地址必须是https地址，不能联网。";
  static constexpr int DefaultTimeoutMs = 60000;
  static constexpr qint64 DefaultMaxReplyBytes = qint64(32) << 20;  // 32 MiB

  // The service root without a trailing '/'; empty when the setting is not an https
  // address (then nothing is fetched).
  static QString ServiceUrl();
  // Why no request can be made: NoServiceText when no address is set, NotHttpsText when
  // the address set is not an https address with a host; empty when ServiceUrl() is one.
  static QString ServiceProblem();
  static int TimeoutMs();
  static qint64 MaxReplyBytes();
  // The folder of the daily price replies in the user's data folder (created).
  static QString CacheFolder();
  // Whether an address from a reply may be opened or fetched: https on the host and
  // port of root (an https service address).
  static bool IsOnServiceHost(const QString &address, const QString &root);
};

class TWebDownloader {
public:
  // The path of the calculator web service under the service root.
  static constexpr char ServicePath[] = "/webservice/caculator/getcaculatorparam.asmx/";

  TWebDownloader();
  ~TWebDownloader();
  TWebDownloader(const TWebDownloader &) = delete;
  TWebDownloader &operator=(const TWebDownloader &) = delete;

  // Decides whether a reply that arrived is the page asked for (address, body).
  std::function<bool(const QString &url, const QByteArray &body)> OnComplete;

  // The full address of a method of the calculator service; empty when the service
  // root is not a valid https setting.
  static QString MethodUrl(const QString &method);

  // Fetches url; true when the reply arrived whole within the limits and OnComplete
  // (when set) accepted it. Body() then holds it.
  bool Download(const QString &url);
  // Ends the running request; Download then answers false.
  void Abort();
  bool Aborted() const { return m_aborted; }
  bool Running() const;
  const QByteArray &Body() const { return m_body; }

private:
  Http::TStop *m_stop;
  QByteArray m_body;
  bool m_aborted = false;
};

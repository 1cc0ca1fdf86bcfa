#pragma once
// The singleton page "知识库": the maker's online finance knowledge base, read through the
// program's HTTP layer and shown as plain HTML (no scripts, no link commands). Pages of
// the knowledge base's host are followed inside with "后退", "前进", "停止", "刷新" and
// "主页"; other web links open in the system browser. A page that cannot be read, or is
// not the knowledge base's, gives the could-not-connect page. Closing it only hides it
// (the controller keeps singleton pages for the run).

#include "BrowserPage.h"
#include "Http.h"

#include <QList>
#include <QUrl>

class QToolButton;

// The knowledge base's home address on host ("https://name", no path):
// host + "/Default.aspx?productid=1&ver=5.15&from=software"; empty without a host.
QUrl KnowledgeBaseHome(const QString &host);
// The host: the setting "KnowledgeBaseHost" of the program's ini file (section "Korvane")
// when it is an http(s) address with a host, else empty. There is no built-in host: a
// name nobody here owns would answer for the knowledge base, so without the setting the
// page requests nothing and says why.
QString KnowledgeBaseHost();

class TKnowLedgeBaseFm : public TBrowserPage {
  Q_OBJECT
public:
  // Every page of the knowledge base carries this text; a page without it (an error
  // page of a proxy, another site) counts as not connected.
  static constexpr char PageMark[] = "ruvi";
  static constexpr char NotConnectedTitle[] = "未能连接到dare知识库";
  static QString NotConnectedPage();
  static constexpr char NoHostText[] =
      "没有设置知识库的地址，不能联网。请在Korvane.ini的[Korvane]一节中用KnowledgeBaseHost设置知识库的https地址。";

  TKnowLedgeBaseFm();
  QUrl Home() const { return m_home; }
  // The address shown now; empty before the first page.
  QUrl Current() const { return m_index >= 0 ? m_history[m_index] : QUrl(); }
  bool Loading() const { return m_loading; }
  int TimeoutMs = Http::DefaultTimeoutMs;

  QToolButton *BackButton() const { return m_back; }
  QToolButton *ForwardButton() const { return m_forward; }
  QToolButton *StopButton() const { return m_stop; }
  QToolButton *RefreshButton() const { return m_refresh; }
  QToolButton *HomeButton() const { return m_homeButton; }

  // Shows a page of the knowledge base's host (others are refused) and records it in
  // the history; false when it could not be shown.
  bool Navigate(const QUrl &url);
  void GoHome();
  void GoBack();
  void GoForward();
  // Reads the page shown again (only when one is shown).
  void Refresh();
  // Ends the reading under way; the page shown before stays, and so does the history.
  void Stop();
  // Links of the knowledge base's host are followed inside, other web links open in the
  // system browser; nothing else is followed.
  bool FollowLink(const QUrl &link) override;

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool OnOwnHost(const QUrl &url) const;
  enum class TLoad { Shown, NotConnected, Stopped };
  // Reads url and shows it (the could-not-connect page when the knowledge base did not
  // answer); a stopped reading shows nothing new.
  TLoad Load(const QUrl &url);
  // Goes to history entry index; false when the reading was stopped (nothing moved).
  bool LoadEntry(int index);
  void UpdateButtons();
  QToolButton *AddButton(const char *name, const QString &caption);
  QUrl m_home;
  QList<QUrl> m_history;
  int m_index = -1;
  bool m_loading = false;
  bool m_started = false;
  bool m_stopped = false;
  Http::TStop m_request;
  QToolButton *m_back, *m_forward, *m_stop, *m_refresh, *m_homeButton;
};

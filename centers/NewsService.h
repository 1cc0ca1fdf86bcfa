#pragma once
// The maker's news for the main window's news strip. InstallNewsService fills the
// shell's registry: the fetch asks the news page "/getNews.aspx" under the https service
// root of the "OnlineUpdate" settings, but only while the user has turned news on (the
// setting ShowNews, "显示软件新闻（从网上获取）" on the settings dialog's system page).
// The news picture comes only from the service's host over https, size-limited, and is
// kept in the user's data folder; a news link or the picture's link opens only when it
// is an https address on that host. A news item shows its title and text as plain text.

#include <QString>

class TNewsList;

// The one news list of the program.
TNewsList &News();
// Whether an address from a reply may be opened or fetched: https on the service's host.
bool IsServiceAddress(const QString &address);
void InstallNewsService();

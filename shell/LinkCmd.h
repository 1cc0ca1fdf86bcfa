#pragma once
// The commands that the program's pages carry in their links. Any link whose text
// contains "$" is a command: what follows the last "$" (with "," read as "|") is a
// page link (a window class, optionally "|" and a number: an object id, or a page when
// negative; "Acct|n" opens the register of account n) or a "_" command of the command
// table, or "_" and the name of a transaction type, which enters a new transaction of
// that type.
//
// Commands run only from the program's own pages: a page with no address (made by the
// program), or a local file that the program ships or generates. A page from anywhere else
// gets no command run; web addresses open in the system browser.

#include "Commands.h"
#include "sdObject.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTextBrowser;

class THTMLNavigate : public TsdObject {
public:
  explicit THTMLNavigate(TCommandContext &context) : m_context(context) {}
  // False when the text has no "$" (the page host lets the browser navigate); true for
  // every other text, whatever the command did.
  bool HandleLink(const QString &linkText);

private:
  void OpenPageLink(const QString &cmd);
  void RunCommand(const QString &cmd);
  TCommandContext &m_context;
};

// What a page host does with a followed link.
enum class TLinkAction {
  Navigate,          // load the address in the host (a local page without "$")
  Handled,           // a command of an own page; the host's navigation is cancelled
  OpenedExternally,  // a web address, handed to the system browser
  Refused            // a command from a page that is not the program's, or an address the host does not load
};

namespace LinkCmd {
// The folders whose pages may run commands; by default the settings' shipped data
// folder and the folder of the generated navigation pages. Tests may set their own;
// an empty list restores the default.
void SetOwnPageRoots(const QStringList &folders);
QStringList OwnPageRoots();
// Whether a page shown from this address is the program's own: no address, or a local
// file inside an own folder (links and ".." resolved).
bool IsOwnPage(const QUrl &page);
// A page host's answer to a link followed on the page shown from origin.
TLinkAction FollowLink(TCommandContext &context, const QUrl &origin, const QString &link);
// The same for a link of the page a browser shows: an error of the command is reported,
// and a page link is loaded into the browser, if it is still there.
TLinkAction FollowOnPage(TCommandContext &context, QTextBrowser *browser, const QString &link);
// Whether a "$" link can do something now: its window class is registered or its
// command available ("Acct" links always can). Links without "$" can.
bool LinkAvailable(const QString &link);
// The page with every "$" link that cannot do anything now turned into grey text, so
// that a page never offers a link that does nothing.
QString GreyUnavailableLinks(const QString &html);
}

// Makes a text browser follow its links as a page host: a click or Enter on a link
// reads the link's own text (an address such as "$Acct|12" is no valid URL and reaches
// QTextBrowser's own signal empty), then loads it, runs it or hands it on.
class TLinkFollower : public QObject {
  Q_OBJECT
public:
  TLinkFollower(QTextBrowser *browser, TCommandContext &context);
  // The answer to the last link followed, for the host and its tests.
  TLinkAction LastAction() const { return m_last; }
  void Follow(const QString &link);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<QTextBrowser> m_browser;
  QObject *m_viewport;  // compared only, never called
  TCommandContext &m_context;
  TLinkAction m_last = TLinkAction::Refused;
};

#include "LinkCmd.h"
#include <QRegularExpression>
#include "Browser.h"
#include "ChildForm.h"

#include "ErrProcess.h"
#include "MainCtrl.h"
#include "NavPane.h"
#include "Paths.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "WindowClasses.h"
#include "sdUtils.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <climits>
#include <exception>
#include <optional>

namespace {

std::optional<QStringList> &RootsOverride()
{
  static std::optional<QStringList> roots;
  return roots;
}

// The path with links and ".." resolved; a file that does not exist (yet) is named
// in its folder's real path.
QString RealPath(const QString &path)
{
  const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  const QString real = info.canonicalFilePath();
  if (!real.isEmpty())
    return real;
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

bool InsideFolder(const QString &path, const QString &folder)
{
  const QString root = RealPath(folder);
  return !root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

} // namespace

// ---- the interpreter ----

bool THTMLNavigate::HandleLink(const QString &linkText)
{
  const qsizetype dollar = linkText.lastIndexOf(QLatin1Char('$'));
  if (dollar < 0)
    return false;
  QString cmd = linkText.mid(dollar + 1);
  cmd.replace(QLatin1Char(','), QLatin1Char('|'));
  if (cmd.startsWith(QLatin1Char('_')))
    RunCommand(cmd);
  else
    OpenPageLink(cmd);
  return true;
}

void THTMLNavigate::OpenPageLink(const QString &cmd)
{
  TMainCtrl *ctrl = m_context.Ctrl;
  const qsizetype bar = cmd.indexOf(QLatin1Char('|'));
  const QString name = bar < 0 ? cmd : cmd.left(bar);
  bool ok = false;
  int n = bar < 0 ? 0 : cmd.mid(bar + 1).toInt(&ok);
  if (!ok)
    n = 0;
  if (!ctrl || name.isEmpty())
    return;
  if (n < 0) {
    if (n != INT_MIN)  // no page of that number, and its negation does not exist
      ctrl->ShowChild(name, 0, false, -n);
  } else if (name.compare(QLatin1String("Acct"), Qt::CaseInsensitive) == 0) {
    if (n > 0)
      Commands::OpenAccountRegister(m_context, n);
    else
      ctrl->ShowChild(QString::fromLatin1(WindowClass::WasteBook), 0, false, 0);
  } else if (cmd.contains(QLatin1String(WindowClass::Navigate)) && n == 0) {
    ctrl->ShowChild(name, 0, false, 1);
  } else {
    ctrl->ShowChild(name, n, false, 0);
  }
}

void THTMLNavigate::RunCommand(const QString &cmd)
{
  if (const TCommand *command = Commands::FindLink(cmd)) {
    Commands::Run(*command, m_context);
    return;
  }
  if (!cmd.startsWith(QLatin1String("_TTT_"), Qt::CaseInsensitive) || !m_context.BookOpen())
    return;
  // A dialog's failure stays on this path: the page goes on.
  try {
    const int type = TransTypeOfName(cmd.mid(1));
    if (type >= 0)
      TransDlgs::NewTransaction(type, 0, 0, 0);
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QString());
  } catch (...) {
  }
}

// ---- the page hosts' part ----

namespace LinkCmd {

void SetOwnPageRoots(const QStringList &folders)
{
  if (folders.isEmpty())
    RootsOverride().reset();
  else
    RootsOverride() = folders;
}

bool LinkAvailable(const QString &link)
{
  const qsizetype dollar = link.lastIndexOf(QLatin1Char('$'));
  if (dollar < 0)
    return true;
  QString cmd = link.mid(dollar + 1);
  cmd.replace(QLatin1Char(','), QLatin1Char('|'));
  if (cmd.startsWith(QLatin1Char('_'))) {
    if (const TCommand *command = Commands::FindLink(cmd))
      return Commands::Available(*command);
    if (cmd.startsWith(QLatin1String("_TTT_"), Qt::CaseInsensitive)) {
      const int type = TransTypeOfName(cmd.mid(1));
      return type >= 0 && TransDlgs::Has(type);
    }
    return false;
  }
  const QString name = cmd.section(QLatin1Char('|'), 0, 0);
  return name.compare(QLatin1String("Acct"), Qt::CaseInsensitive) == 0 || WindowClasses::CanOpen(name);
}

QString GreyUnavailableLinks(const QString &html)
{
  static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"]*\\$[^\"]*)\"[^>]*>(.*?)</a>"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  QString out;
  qsizetype from = 0;
  for (auto it = link.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (LinkAvailable(m.captured(1)))
      continue;
    out += html.mid(from, m.capturedStart() - from);
    static const QRegularExpression picture(QStringLiteral("<img[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    out += QStringLiteral("<span style=\"color:gray\">%1</span>").arg(m.captured(2).remove(picture));
    from = m.capturedEnd();
  }
  return out + html.mid(from);
}


QStringList OwnPageRoots()
{
  if (RootsOverride())
    return *RootsOverride();
  const TSettings *s = Settings();
  if (!s)
    return {};
  // The shipped data (pages, centers, help) and the folder of the pages the program
  // generates. Nothing else of the user folder: installed themes (packages from
  // elsewhere) and the books' folder hold pages the program did not write.
  // The shipped folder is the one the pages are read from (Paths::DataRoot), which is
  // the settings' data folder.
  return {QDir::cleanPath(Paths::DataRoot()), TNavPane::GeneratedDir()};
}

bool IsOwnPage(const QUrl &page)
{
  if (page.isEmpty())
    return true;
  if (!page.isLocalFile())
    return false;
  const QString path = RealPath(page.toLocalFile());
  for (const QString &root : OwnPageRoots())
    if (InsideFolder(path, root))
      return true;
  return false;
}

TLinkAction FollowLink(TCommandContext &context, const QUrl &origin, const QString &link)
{
  if (!link.contains(QLatin1Char('$'))) {
    if (KvHtml::IsWebAddress(link)) {
      const QUrl url(link.trimmed(), QUrl::StrictMode);
      Commands::OpenAddress(url);
      return TLinkAction::OpenedExternally;
    }
    return IsOwnPage(origin) ? TLinkAction::Navigate : TLinkAction::Refused;
  }
  if (!IsOwnPage(origin))
    return TLinkAction::Refused;
  THTMLNavigate navigate(context);
  navigate.HandleLink(link);
  return TLinkAction::Handled;
}

} // namespace LinkCmd

// ---- a text browser as a page host ----

TLinkFollower::TLinkFollower(QTextBrowser *browser, TCommandContext &context)
    : QObject(browser), m_browser(browser), m_viewport(browser->viewport()), m_context(context)
{
  browser->setOpenLinks(false);
  browser->viewport()->installEventFilter(this);
  // Enter on a focused link: the link's text is the selected anchor's.
  connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
    const QString href = m_browser->textCursor().charFormat().anchorHref();
    Follow(href.isEmpty() ? url.toString() : href);
  });
}

bool TLinkFollower::eventFilter(QObject *watched, QEvent *event)
{
  // The viewport is compared as a plain object first: while the browser is being
  // destroyed it still sends events, and it is no browser any more.
  if (watched == m_viewport && event->type() == QEvent::MouseButtonRelease && m_browser) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QString href =
        mouse->button() == Qt::LeftButton ? m_browser->anchorAt(mouse->position().toPoint()) : QString();
    if (!href.isEmpty()) {
      Follow(href);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

TLinkAction LinkCmd::FollowOnPage(TCommandContext &context, QTextBrowser *browser, const QString &link)
{
  if (!browser || link.isEmpty())
    return TLinkAction::Refused;
  const QUrl origin = browser->source();
  // A command's dialog runs its own event loop, in which the page may be closed.
  const QPointer<QTextBrowser> page(browser);
  TLinkAction action = TLinkAction::Handled;
  try {
    action = FollowLink(context, origin, link);
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QString());
    ShowMsg(QString::fromUtf8(e.what()), QString(), MB::ICONWARNING);
  }
  if (page && action == TLinkAction::Navigate)
    page->setSource(origin.resolved(QUrl(link)));
  return action;
}

void TLinkFollower::Follow(const QString &link)
{
  if (!m_browser || link.isEmpty())
    return;
  // The command may close the page and this follower with it.
  const QPointer<TLinkFollower> alive(this);
  const TLinkAction action = LinkCmd::FollowOnPage(m_context, m_browser, link);
  if (alive)
    m_last = action;
}

#include "Browser.h"

#include "Gbk.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QUrl>

namespace KvHtml {

QString StripHidden(const QString &html)
{
  static const QRegularExpression hiddenTag(
    QStringLiteral(R"(<([A-Za-z][A-Za-z0-9]*)\b[^>]*style\s*=\s*"\s*display\s*:\s*none\s*;?\s*"[^>]*>)"),
    QRegularExpression::CaseInsensitiveOption);
  QString out = html;
  for (QRegularExpressionMatch m = hiddenTag.match(out); m.hasMatch(); m = hiddenTag.match(out, m.capturedStart())) {
    const QString tag = m.captured(1);
    const QRegularExpression open(QStringLiteral("<%1\\b").arg(tag), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression close(QStringLiteral("</%1\\s*>").arg(tag), QRegularExpression::CaseInsensitiveOption);
    // Find the end tag that closes this element, counting nested ones of the same name.
    qsizetype pos = m.capturedEnd();
    qsizetype end = m.capturedEnd();  // a tag without end tag goes alone
    for (int depth = 1; depth > 0;) {
      const QRegularExpressionMatch c = close.match(out, pos);
      if (!c.hasMatch())
        break;
      const QRegularExpressionMatch o = open.match(out, pos);
      if (o.hasMatch() && o.capturedStart() < c.capturedStart()) {
        ++depth;
        pos = o.capturedEnd();
      } else {
        --depth;
        pos = c.capturedEnd();
        if (depth == 0)
          end = pos;
      }
    }
    out.remove(m.capturedStart(), end - m.capturedStart());
  }
  return out;
}

bool IsWebAddress(const QUrl &url)
{
  // The scheme decides, never the text: "file:///x#http://" or "javascript:…//http://"
  // stay inside. QUrl gives the scheme in lower case.
  const QString scheme = url.scheme();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool IsWebAddress(const QString &href)
{
  if (href.contains(u'$'))
    return false;
  return IsWebAddress(QUrl(href.trimmed(), QUrl::StrictMode));
}

} // namespace KvHtml

TWebBrowserEx::TWebBrowserEx(QWidget *parent) : QTextBrowser(parent)
{
  setOpenLinks(false);
  setOpenExternalLinks(false);
  // Keyboard activation of a link arrives here; its address may not parse as a URL, so
  // the address is read from the document at the cursor.
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
    const QString raw = textCursor().charFormat().anchorHref();
    Follow(raw.isEmpty() ? url.toString() : raw);
  });
}

namespace {
std::function<bool(const QUrl &)> &BrowserHook()
{
  static std::function<bool(const QUrl &)> hook;
  return hook;
}
}

bool OpenInSystemBrowser(const QUrl &url)
{
  if (BrowserHook())
    return BrowserHook()(url);
  return QDesktopServices::openUrl(url);
}

void SetSystemBrowserHook(std::function<bool(const QUrl &)> hook)
{
  BrowserHook() = std::move(hook);
}

bool TWebBrowserEx::NavigateTo(const QString &path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowHtml(QString(), QFileInfo(path).absolutePath());
    m_page.clear();
    return false;
  }
  ShowHtml(Gbk::DecodeFile(file.readAll()), QFileInfo(path).absolutePath());
  m_page = QFileInfo(path).absoluteFilePath();
  return true;
}

void TWebBrowserEx::ShowHtml(const QString &html, const QString &dir)
{
  m_page.clear();
  m_dir = dir;
  document()->setBaseUrl(QUrl::fromLocalFile(dir + u'/'));
  setHtml(KvHtml::StripHidden(html));
}

QVariant TWebBrowserEx::loadResource(int type, const QUrl &name)
{
  // Only the pages' own pictures and style sheets, from the page's folder or the
  // resource folders; never anything remote.
  if (!name.isLocalFile() && !name.isRelative())
    return {};
  QString relative = name.isLocalFile() ? name.toLocalFile() : name.path();
  if (name.isLocalFile() && relative.startsWith(m_dir + u'/'))
    relative = relative.mid(m_dir.size() + 1);
  if (QFileInfo(relative).isAbsolute() || relative.contains(QLatin1String("..")))
    return {};
  QStringList dirs{m_dir};
  dirs += ResourceDirs;
  for (const QString &dir : std::as_const(dirs)) {
    QFile file(QDir(dir).filePath(relative));
    if (!dir.isEmpty() && file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
        return Gbk::DecodeFile(bytes);
      return bytes;
    }
  }
  return {};
}

void TWebBrowserEx::mousePressEvent(QMouseEvent *event)
{
  m_pressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
  if (m_pressedAnchor.isEmpty())
    QTextBrowser::mousePressEvent(event);
}

void TWebBrowserEx::mouseReleaseEvent(QMouseEvent *event)
{
  // Links are followed here, with the raw address the page wrote: the base class would
  // hand an address that is no valid URL over as an empty one.
  const QString pressed = std::exchange(m_pressedAnchor, QString());
  if (!pressed.isEmpty()) {
    if (event->button() == Qt::LeftButton && anchorAt(event->position().toPoint()) == pressed)
      Follow(pressed);
    return;
  }
  QTextBrowser::mouseReleaseEvent(event);
}

void TWebBrowserEx::contextMenuEvent(QContextMenuEvent *event)
{
  if (OnShowContextMenu) {
    OnShowContextMenu(event->globalPos());
    event->accept();
    return;
  }
  QTextBrowser::contextMenuEvent(event);
}

void TWebBrowserEx::Follow(const QString &href)
{
  if (href.isEmpty())
    return;
  if (KvHtml::IsWebAddress(href)) {
    if (OnWebLink)
      OnWebLink(href);
    else
      OpenInSystemBrowser(QUrl(href));
    return;
  }
  emit LinkClicked(href);
}

// ---- the HTML viewer ----

TsdHTMLViewer::TsdHTMLViewer(QWidget *parent) : TWebBrowserEx(parent)
{
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse);
}

void TsdHTMLViewer::mousePressEvent(QMouseEvent *event)
{
  TWebBrowserEx::mousePressEvent(event);
  if (parentWidget())
    parentWidget()->setFocus(Qt::MouseFocusReason);
  else
    setFocus(Qt::MouseFocusReason);
}

void TsdHTMLViewer::wheelEvent(QWheelEvent *event)
{
  TWebBrowserEx::wheelEvent(event);
  event->ignore();  // the page around the viewer scrolls too
}

// ---- the scroll box ----

TsdScrollBox::TsdScrollBox(QWidget *parent) : QScrollArea(parent) {}

bool TsdScrollBox::focusNextPrevChild(bool next)
{
  // Moves the focus without bringing the focused control into view.
  return QWidget::focusNextPrevChild(next);
}

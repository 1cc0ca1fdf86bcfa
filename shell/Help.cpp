/*
 * Turns a help topic into a page file and shows it. A topic is either a class name, looked up in
 * the map read at construction, or a page path; PageFile makes a canonical file of the page and
 * answers empty when it may not be shown, which ShowHelpTopic reports instead of opening a window.
 * Links clicked inside the window go through FollowLink, which applies the same folder test. Both
 * compare canonical paths, so symbolic links are resolved before the prefixes are compared.
 */
#include "Help.h"

#include "DialogPlace.h"

#include "Paths.h"
#include "sdUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool OpensOutside(const QUrl &url)
{
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto");
}

QString Canonical(const QString &path)
{
  // canonicalFilePath is empty for a path that does not exist. The cleaned absolute path stands in
  // then, so a missing file still has a path to compare and is turned down later by isFile.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}

// Whether file (canonical) lies inside the folder (canonical).
bool InsideCanonical(const QString &file, const QString &folder)
{
  // The added '/' keeps siblings out: for the folder /a/help, /a/help/WEB/001.htm passes and
  // /a/help2/x.htm does not.
  return !file.isEmpty() && file.startsWith(folder + u'/');
}

// The path of relative inside folder with each name spelt as on disk: the map and the
// program name pages without regard to letter case ("web\\z30.htm" is "WEB/z30.htm"),
// as the topics were written for a file system that ignores it. A name that matches
// nothing is kept as it stands.
QString OnDiskCase(const QString &folder, const QString &relative)
{
  QString path = folder;
  // With "web/z30.htm" on a case-sensitive disk that holds WEB/z30.htm, "web" is not found, the
  // listing gives WEB, and z30.htm exists as written, so the result ends in WEB/z30.htm. An exact
  // spelling wins, as the folder is listed only when that is missing.
  for (const QString &name : relative.split(u'/', Qt::SkipEmptyParts)) {
    QString found = name;
    if (!QFileInfo::exists(path + u'/' + name)) {
      const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
      for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
          found = entry;
          break;
        }
    }
    path += u'/' + found;
  }
  return path;
}

} // namespace

// ---- the help window ---------------------------------------------------------------------

THelpWindow::THelpWindow(const QString &helpDir, QWidget *parent) : QWidget(parent, Qt::Window), m_helpDir(Canonical(helpDir))
{
  setObjectName(QStringLiteral("THelpWindow"));
  setWindowTitle(DefaultCaption() + QStringLiteral(" 帮助"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto *tools = new QHBoxLayout;
  m_back = new QToolButton(this);
  m_back->setText(QStringLiteral("后退"));
  m_forward = new QToolButton(this);
  m_forward->setText(QStringLiteral("前进"));
  auto *contents = new QToolButton(this);
  contents->setText(QStringLiteral("目录"));
  tools->addWidget(m_back);
  tools->addWidget(m_forward);
  tools->addWidget(contents);
  tools->addStretch(1);
  layout->addLayout(tools);
  m_browser = new QTextBrowser(this);
  m_browser->setObjectName(QStringLiteral("HelpBrowser"));
  // The browser then loads no link by itself; it emits anchorClicked, and each click is decided by
  // FollowLink.
  m_browser->setOpenLinks(false);
  m_browser->setContextMenuPolicy(Qt::NoContextMenu);
  layout->addWidget(m_browser, 1);
  m_back->setEnabled(false);
  m_forward->setEnabled(false);
  connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
  connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
  connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
  connect(contents, &QToolButton::clicked, this, [this] {
    FollowLink(QUrl::fromLocalFile(m_helpDir + QStringLiteral("/WEB/001.htm")));
  });
  connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) { FollowLink(link); });
  resize(760, 560);
}

void THelpWindow::ShowPage(const QString &file)
{
  m_browser->setSource(QUrl::fromLocalFile(file));
  show();
  raise();
  activateWindow();
}

bool THelpWindow::FollowLink(const QUrl &link)
{
  if (OpensOutside(link))
    return OpenInSystemBrowser(link);
  // A relative link counts from the page shown: 402.htm clicked on WEB/001.htm means WEB/402.htm.
  const QUrl target = m_browser->source().resolved(link);
  if (!target.isLocalFile())
    return false;
  const QString file = Canonical(target.toLocalFile());
  if (!InsideCanonical(file, m_helpDir) || !QFileInfo(file).isFile())
    return false;
  // The canonical path carries no fragment, so it is put back here for the browser to scroll to.
  QUrl shown = QUrl::fromLocalFile(file);
  shown.setFragment(target.fragment());
  m_browser->setSource(shown);
  return true;
}

// ---- the help object ---------------------------------------------------------------------

THelpCtr::THelpCtr(const QString &helpDir, const QString &ownerClass)
    : m_helpDir(QDir::cleanPath(helpDir)), m_ownerClass(ownerClass.isEmpty() ? QStringLiteral("TUnknown") : ownerClass)
{
  // The map has to be loaded before PageOf looks up the owner's page in it.
  LoadMap();
  m_ownerPage = PageOf(m_ownerClass);
}

THelpCtr::~THelpCtr() = default;

QString THelpCtr::DefaultHelpDir()
{
  return Paths::DataPath(QStringLiteral("help"));
}

void THelpCtr::LoadMap()
{
  QFile file(m_helpDir + u'/' + QLatin1String(MapFileName));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
      continue;
    // Keys are kept in upper case because the lookups convert the name the same way:
    // "TBudGetFm=WEB\402.htm" is stored under TBUDGETFM.
    const QString key = line.left(eq).trimmed().toUpper();
    if (!key.isEmpty() && !m_map.contains(key))  // the first line of a name counts
      m_map.insert(key, line.mid(eq + 1).trimmed());
  }
}

QString THelpCtr::PageOf(const QString &name) const
{
  // Decided before the map is asked, so a map line for this class does not change its page.
  if (name.compare(QLatin1String(BondBuyClass), Qt::CaseInsensitive) == 0)
    return QLatin1String(BondBuyPage);
  // A name the map lacks and a name with nothing after its '=' both give an empty page here, and
  // so the default topic.
  const QString page = m_map.value(name.trimmed().toUpper());
  return page.isEmpty() ? QLatin1String(DefaultPage) : page;
}

QString THelpCtr::PageFile(const QString &page) const
{
  QString relative = page.trimmed();
  relative.replace(u'\\', u'/');
  const qsizetype hash = relative.indexOf(u'#');
  if (hash >= 0)
    relative.truncate(hash);
  // Must follow the replacement of '\', or "..\x.htm" would be a single component and not be
  // recognised. A ".." is refused even where the path would end inside the folder again, as in
  // "WEB\..\WEB\001.htm".
  if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.split(u'/').contains(QStringLiteral("..")))
    return QString();
  const QString folder = Canonical(m_helpDir);
  const QString file = Canonical(OnDiskCase(folder, relative));
  if (!InsideCanonical(file, folder) || !QFileInfo(file).isFile())
    return QString();
  return file;
}

bool THelpCtr::NamesTopic(const QString &topic) const
{
  const bool page = topic.contains(u'.');
  const bool named = page || topic.compare(QLatin1String(BondBuyClass), Qt::CaseInsensitive) == 0
                     || !m_map.value(topic.trimmed().toUpper()).isEmpty();
  return named && !PageFile(page ? topic : PageOf(topic)).isEmpty();
}

bool THelpCtr::ShowHelpTopic(const QString &topic)
{
  const QString page = topic.contains(u'.') ? topic : PageOf(topic);
  const QString file = PageFile(page);
  if (file.isEmpty()) {
    ShowErrorMsg(QString::fromUtf8(MissingText), QLatin1String(MissingErrNo));
    return false;
  }
  // A modal dialog lets the user use only itself and its own windows.
  THelpWindow *viewer = nullptr;
  if (QWidget *modal = QApplication::activeModalWidget()) {
    // The viewer is a direct child of the dialog, so a second request from the same dialog finds
    // and reuses it, and it is deleted together with the dialog.
    viewer = modal->findChild<THelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer) {
      viewer = new THelpWindow(m_helpDir, modal);
      DialogPlace::CenterOver(viewer, modal);
    }
  } else {
    if (!m_viewer) {
      m_viewer = std::make_unique<THelpWindow>(m_helpDir);
      // Opens over the program's window, not where the window manager puts new windows.
      DialogPlace::CenterOver(m_viewer.get(), DialogPlace::Owner(m_viewer.get()));
    }
    viewer = m_viewer.get();
  }
  // m_shown is a guarded pointer: once a dialog has taken its viewer with it, Viewer() answers
  // null and not a dangling pointer.
  m_shown = viewer;
  viewer->ShowPage(file);
  return true;
}

/*
 * Runs the news strip: it turns items and links taken from BookExchange into a text view and a
 * picture label, and sends clicks to the system browser. The constructor only builds and hides
 * things; NewsArrived sets the picture, shows an item and starts the timers. From then on one
 * timer moves to the next item and the other starts fetches, both through the main thread's event
 * loop. The item held in m_current decides whether the view is refilled and which link a click on
 * "#" opens.
 */
#include "News.h"

#include "Browser.h"
#include "Commands.h"
#include "Help.h"
#include "Paths.h"
#include "RegularFile.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TNewsView::TNewsView(QWidget *parent) : QTextBrowser(parent)
{
  setObjectName(QStringLiteral("WebAd"));
  // With link opening off, QTextBrowser still emits anchorClicked, so each click reaches
  // FollowLink while the view keeps its page.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QVariant TNewsView::loadResource(int, const QUrl &)
{
  // Fetched text may name files or addresses: the view loads none of them.
  return QVariant();
}

TNewsStrip::TNewsStrip(QObject *mainWindow, QWidget *pnlWeb, QWidget *panelParent)
  : QObject(mainWindow), m_mainWindow(mainWindow), m_pnlWeb(pnlWeb),
    m_imgAd(pnlWeb ? pnlWeb->findChild<QLabel *>(QStringLiteral("ImgAD")) : nullptr),
    m_pnlAd(new QWidget(panelParent)), m_webAd(new TNewsView(m_pnlAd))
{
  m_pnlAd->setObjectName(QStringLiteral("PnlAd"));
  m_pnlAd->setFixedHeight(22);
  auto *layout = new QVBoxLayout(m_pnlAd);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(m_webAd);
  m_pnlAd->hide();
  if (m_pnlWeb)
    m_pnlWeb->hide();
  if (m_imgAd)
    m_imgAd->installEventFilter(this);
  connect(m_webAd, &QTextBrowser::anchorClicked, this, &TNewsStrip::FollowLink);

  m_tmrNews.setInterval(NewsIntervalMs);
  // NewsArrived replaces this interval with its own before it starts the timer.
  m_tmrGetNews.setInterval(GetNewsIntervalMs);
  connect(&m_tmrNews, &QTimer::timeout, this, [this] {
    m_tmrNews.stop();
    ShowNextItem();
    m_tmrNews.start();
  });
  connect(&m_tmrGetNews, &QTimer::timeout, this, &TNewsStrip::GetNews);
}

QString TNewsStrip::PictureFile()
{
  const QString downloaded = Paths::UserPath(QStringLiteral("picture/DownAd.gif"));
  // Only a regular file of ours: a link there is not followed, a FIFO not waited on.
  return RegularFile::KindOf(downloaded) == RegularFile::Kind::Regular
             ? downloaded
             : Paths::DataPath(QStringLiteral("picture/DefaultDownAd.gif"));
}

void TNewsStrip::GetNews()
{
  m_tmrGetNews.stop();
  BookExchange().StartNewsFetch(m_mainWindow);
  m_tmrGetNews.start();
}

void TNewsStrip::NewsArrived(int minutes)
{
  if (m_imgAd && m_pnlWeb) {
    QPixmap picture;
    if (!picture.load(PictureFile()))
      picture = QPixmap();  // a broken picture leaves the panel empty
    m_imgAd->setPixmap(picture);
    m_pnlWeb->setVisible(!picture.isNull());
  }
  ShowNextItem();
  // Starting a running timer begins its interval anew, so the item just shown gets its full 20
  // seconds.
  m_tmrNews.start();
  if (minutes > 0) {
    // Minutes to milliseconds: 5 gives 300000.
    m_tmrGetNews.setInterval(minutes * 60000);
    m_tmrGetNews.start();
  } else {
    m_tmrGetNews.stop();
  }
}

bool TNewsStrip::ShowNextItem()
{
  const std::optional<TNewsItem> next = BookExchange().NextNewsItem();
  if (!next)
    return false;
  // An item with the id already on show is not set again, which keeps the view from being laid out
  // anew; the answer is still true, because an item exists.
  if (next->id != m_current.id) {
    m_current = *next;
    m_webAd->setHtml(m_current.html);
    m_pnlAd->show();
  }
  return true;
}

void TNewsStrip::FollowLink(const QUrl &url)
{
  // The view never navigates: only a blank page is allowed, and that changes nothing.
  const QString address = url.toString();
  if (address.toLower().contains(QStringLiteral("about:blank")))
    return;
  // The current item's link must be read before ShowNextItem below replaces m_current.
  const QString target = address.endsWith(u'#') ? m_current.link : address;
  // Only web addresses leave the program; a file or program address is ignored.
  if (KvHtml::IsWebAddress(target))
    OpenInSystemBrowser(QUrl(target));
  if (!ShowNextItem())
    m_pnlAd->hide();
}

bool TNewsStrip::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == m_imgAd && event->type() == QEvent::MouseButtonRelease) {
    const QString link = BookExchange().NewsPictureLink();
    // A picture link that is no web address falls back to the home page, so a click opens a page
    // either way.
    OpenInSystemBrowser(KvHtml::IsWebAddress(link) ? QUrl(link) : Commands::HomePageUrl());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

#pragma once
// The news strip of the main window: a small view of the current news item under the
// client area (PnlAd with WebAd) and a news picture at the foot of the navigation pane
// (PnlWeb with ImgAD). Both stay hidden and both timers stay off until news arrive (the
// news message 0x1415); nothing in the program starts a fetch by itself.
//
// WebAd shows the program's own text only: it loads no resources and follows no link.
// A click on a link is cancelled; web addresses open in the system browser, an address
// ending in "#" opens the current item's link there, and the strip moves on.

#include "BookExchange.h"

#include <QObject>
#include <QTextBrowser>
#include <QTimer>

class QLabel;

// The view of one news item.
class TNewsView : public QTextBrowser {
  Q_OBJECT
public:
  explicit TNewsView(QWidget *parent = nullptr);

protected:
  QVariant loadResource(int type, const QUrl &name) override;
};

class TNewsStrip : public QObject {
  Q_OBJECT
public:
  static constexpr int NewsIntervalMs = 20000;
  static constexpr int GetNewsIntervalMs = 1000;

  // mainWindow receives the fetch's message; pnlWeb is the pane's picture panel (holding
  // the label ImgAD). PnlAd is made here: place Panel() in the window.
  TNewsStrip(QObject *mainWindow, QWidget *pnlWeb, QWidget *panelParent);

  QWidget *Panel() const { return m_pnlAd; }
  TNewsView *View() const { return m_webAd; }
  QTimer &TmrNews() { return m_tmrNews; }
  QTimer &TmrGetNews() { return m_tmrGetNews; }
  int CurrentID() const { return m_current.id; }

  // News arrived; minutes: the refresh interval (0 stops the refresh).
  void NewsArrived(int minutes);
  // Shows the next item when it differs from the current one; false when there is none.
  bool ShowNextItem();
  // A click on a link of the view.
  void FollowLink(const QUrl &url);
  // The picture files: the downloaded one, else the shipped default.
  static QString PictureFile();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void GetNews();

  QObject *m_mainWindow;
  QWidget *m_pnlWeb;
  QLabel *m_imgAd;
  QWidget *m_pnlAd;
  TNewsView *m_webAd;
  QTimer m_tmrNews, m_tmrGetNews;
  TNewsItem m_current;
};

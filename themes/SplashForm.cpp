/*
 * Makes, paints and frees the one splash window. The functions in Themes share g_splash, a
 * QPointer that turns null by itself when the window is deleted, including on closing through
 * WA_DeleteOnClose.
 */
#include "SplashForm.h"

#include "Themes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<TSplashForm> g_splash;
}

TSplashForm::TSplashForm(QWidget *parent)
  : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
    m_picture(Themes::UI().Splash())
{
  setObjectName(QStringLiteral("SplashForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(m_picture.isNull() ? QSize(455, 285) : m_picture.deviceIndependentSize().toSize());
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TSplashForm::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  if (m_picture.isNull())
    painter.fillRect(rect(), palette().window());
  else
    painter.drawPixmap(rect(), m_picture);
}

namespace Themes {

bool ShowSplash()
{
  try {
    if (!g_splash) {
      g_splash = new TSplashForm;
    } else if (g_splash->Picture().isNull()) {
      // The first call shows the window even without a picture, filled with the palette colour;
      // later calls leave such a window as it is.
      return true;
    }
    g_splash->show();
    g_splash->raise();
    // Paints immediately instead of waiting for an event loop that start-up work may hold up.
    g_splash->repaint();
    QCoreApplication::processEvents();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

void CloseSplash()
{
  if (g_splash)
    delete g_splash.data();
}

TSplashForm *SplashForm()
{
  return g_splash.data();
}

} // namespace Themes

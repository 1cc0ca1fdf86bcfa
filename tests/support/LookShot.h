#pragma once
// Pictures of windows for a look by eye (the *_look tools, not tests).

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace KvLook {
// Shows the widget, lets it paint, and saves its picture as name in folder.
inline bool Save(QWidget *widget, const QDir &folder, const QString &name)
{
  widget->show();
  QApplication::processEvents();
  return widget->grab().save(folder.filePath(name));
}

// Lets the windows paint and saves a picture of the whole screen (window frames and
// dialogs over their windows included) as name in folder.
inline bool SaveScreen(const QDir &folder, const QString &name)
{
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  QScreen *screen = QGuiApplication::primaryScreen();
  return screen && screen->grabWindow(0).save(folder.filePath(name));
}

// Runs the event loop for ms: timers fire and the loop waits, so idle work runs too.
inline void RunLoop(int ms)
{
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
}

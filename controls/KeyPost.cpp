/*
 * Queues the key press in Qt's event loop, which owns and deletes it.
 */
#include "KeyPost.h"

#include <QCoreApplication>
#include <QKeyEvent>

void PostKeyDown(QObject *window, int key)
{
  if (window)
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

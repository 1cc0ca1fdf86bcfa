#include "DialogPlace.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace DialogPlace {

QWidget *Owner(const QWidget *except)
{
  if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != except)
    return modal;
  if (QWidget *active = QApplication::activeWindow(); active && active != except)
    return active;
  QWidget *found = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w == except || !w->isVisible() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
      continue;
    if (qobject_cast<QMainWindow *>(w))
      return w;
    if (!found)
      found = w;
  }
  return found;
}

void CenterOver(QWidget *window, QWidget *owner)
{
  if (!window || !owner || window->testAttribute(Qt::WA_Moved))
    return;
  owner = owner->window();
  // A window of fixed size, or sized by its maker, is placed by that size (at least its
  // minimum); another may not be laid out yet and takes the size it asks for.
  const bool sized = window->minimumSize() == window->maximumSize() || window->testAttribute(Qt::WA_Resized);
  const QSize size = (sized ? window->size() : window->size().expandedTo(window->sizeHint())).expandedTo(window->minimumSize());
  QRect rect(QPoint(), size);
  const QScreen *screen = owner->screen();
  // A window asked to be maximized fills the screen, whether or not the window manager has
  // done it yet: a question at start-up comes before the main window is laid out.
  rect.moveCenter(owner->isMaximized() && screen ? screen->availableGeometry().center() : owner->frameGeometry().center());
  if (screen) {
    const QRect area = screen->availableGeometry();
    rect.moveLeft(qBound(area.left(), rect.left(), qMax(area.left(), area.right() - rect.width() + 1)));
    rect.moveTop(qBound(area.top(), rect.top(), qMax(area.top(), area.bottom() - rect.height() + 1)));
  }
  window->move(rect.topLeft());
}

} // namespace DialogPlace

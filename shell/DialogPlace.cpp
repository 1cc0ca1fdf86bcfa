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
  // A window being shown, or of fixed size, is placed by its size; another may not be
  // laid out yet and will take at least its size hint.
  const bool sized = window->isVisible() || window->minimumSize() == window->maximumSize();
  const QSize size = sized ? window->size() : window->size().expandedTo(window->sizeHint()).expandedTo(window->minimumSize());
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

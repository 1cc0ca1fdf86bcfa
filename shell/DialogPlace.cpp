#include "DialogPlace.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QEvent>
#include <QWindow>

namespace {
// Asks once more for the window's place when it is first exposed, then goes.
class TPlaceKeeper : public QObject {
public:
  explicit TPlaceKeeper(QWidget *window) : QObject(window->windowHandle()), m_window(window)
  {
    window->windowHandle()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    auto *native = qobject_cast<QWindow *>(watched);
    if (event->type() == QEvent::Expose && native && native->isExposed()) {
      const QPoint at = m_window->geometry().topLeft();
      // A position equal to the one Qt holds would not reach the window manager.
      native->setPosition(at + QPoint(1, 0));
      native->setPosition(at);
      deleteLater();
      native->removeEventFilter(this);
    }
    return false;
  }

private:
  QWidget *m_window;
};
}  // namespace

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
  // A window being shown, of fixed size, or sized by its maker, is placed by that size (at
  // least its minimum); another may not be laid out yet and takes the size it asks for.
  const bool sized = window->isVisible() || window->minimumSize() == window->maximumSize() ||
                     window->testAttribute(Qt::WA_Resized);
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

void BindTo(QWidget *window, QWidget *owner)
{
  if (!window || !owner || !window->windowHandle())
    return;
  QWidget *top = owner->window();
  if (top != window && top->windowHandle())
    window->windowHandle()->setTransientParent(top->windowHandle());
  // The place asked for before the window was mapped can be lost on the way to the
  // window manager (a dialog opened from a double-click in a register's grid opened
  // at the corner): once the window shows, it is asked for again.
  new TPlaceKeeper(window);
}

} // namespace DialogPlace

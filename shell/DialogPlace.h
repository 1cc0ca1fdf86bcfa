#pragma once
// Where a dialog, message box or tool window opens: over the window it belongs to.
// A window manager places a window that has no owner where it likes (Openbox: the
// screen's top-left corner), so every such window gets an owner, or is placed over
// one before it shows.

class QWidget;

namespace DialogPlace {
// The window a new dialog belongs to: the modal dialog in front (whether or not the
// window manager has activated it yet), else the active window, else the program's
// main window; none when no window is shown. except (the window being placed) is
// never its own owner.
QWidget *Owner(const QWidget *except = nullptr);
// Centers window over owner (clamped to owner's screen), unless window was placed
// explicitly already. Nothing for a null owner.
void CenterOver(QWidget *window, QWidget *owner);
// Makes a window without a parent the owner's dialog for the window manager (call it
// before the window is mapped), and asks for the window's place once more when it is
// first exposed: the place asked for before mapping can be lost on the way (Openbox put
// a dialog opened from a double-click in a register's grid at the screen's corner).
// Nothing for a null owner or a window without its native window yet.
void BindTo(QWidget *window, QWidget *owner);
}

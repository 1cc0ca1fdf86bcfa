#pragma once
// Where a point of a widget is on the screen, by the widget's own geometry.
//
// QWidget::mapToGlobal asks the native window, whose position can be stale: under a
// window manager that frames shaped windows (Openbox), a frameless dialog with cut
// corners is later reported at 0,0 while it stays where it was placed, and every list
// or menu placed by mapToGlobal opened in the corner of the screen. The widget keeps its
// window's position as it was placed and moved, so pop-ups are placed from that.

#include <QPoint>
#include <QRect>
#include <QWidget>

inline QPoint ScreenPoint(const QWidget *widget, const QPoint &local)
{
  const QWidget *top = widget->window();
  return top->geometry().topLeft() + widget->mapTo(top, local);
}

// The widget's rectangle on the screen.
inline QRect ScreenRect(const QWidget *widget)
{
  return QRect(ScreenPoint(widget, QPoint(0, 0)), widget->size());
}

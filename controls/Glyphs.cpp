/*
 * Draws small antialiased shapes on a transparent square pixmap. The coordinates are fractions of
 * the requested size, so the shapes scale with it.
 */
#include "Glyphs.h"

#include <QPainter>
#include <QPolygonF>

namespace {
QPixmap Blank(int size)
{
  QPixmap pixmap(size, size);
  // A new QPixmap has undefined content, so it must be filled before anything is painted on it.
  pixmap.fill(Qt::transparent);
  return pixmap;
}
}

namespace Glyphs {

QPixmap Close(int size, const QColor &color)
{
  QPixmap pixmap = Blank(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, 1.6));
  const qreal m = size * 0.3;
  painter.drawLine(QPointF(m, m), QPointF(size - m, size - m));
  painter.drawLine(QPointF(size - m, m), QPointF(m, size - m));
  return pixmap;
}

QPixmap Operate(int size, const QColor &color)
{
  QPixmap pixmap = Blank(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  const qreal m = size * 0.28;
  // At size 16 the top edge runs from x 4.48 to 11.52 at y 6.08, and the tip is at (8, 10.88).
  painter.drawPolygon(QPolygonF({QPointF(m, size * 0.38), QPointF(size - m, size * 0.38),
                                 QPointF(size / 2.0, size * 0.68)}));
  return pixmap;
}

QPixmap Arrow(int size, bool left, const QColor &color)
{
  QPixmap pixmap = Blank(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  const qreal m = size * 0.3;
  // Left and right differ just in swapping tip and base: at size 18 a left arrow has its tip at x
  // 5.4 and its base at 12.6.
  const qreal tip = left ? m : size - m;
  const qreal base = left ? size - m : m;
  painter.drawPolygon(
      QPolygonF({QPointF(base, m), QPointF(base, size - m), QPointF(tip, size / 2.0)}));
  return pixmap;
}

}

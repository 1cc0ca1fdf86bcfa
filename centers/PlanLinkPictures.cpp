/*
 * Paints four small icons into 32 by 32 pixmaps, each tinted from a single colour. Draw checks the
 * number, prepares a transparent, antialiased pixmap and hands its painter to one of four helpers.
 * The helpers use fixed pixel coordinates laid out for that size, so changing Size alone would not
 * scale them. Later strokes cover earlier ones, which makes the order of the calls part of each
 * picture.
 */
#include "PlanLinkPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace PlanLinkPictures {
namespace {
void DrawCalendar(QPainter &p, const QColor &color)
{
  p.setPen(QPen(color, 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(4.5, 6.5, 23, 21), 2, 2);
  p.fillRect(QRectF(5, 7, 22, 6), color);
  p.setPen(QPen(color.darker(130), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 4), QPointF(10, 9));
  p.drawLine(QPointF(22, 4), QPointF(22, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Day cells: the columns start at x 8, 12.5, 17 and 21.5 and the last row ends at y 25.5, inside
  // the frame.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      p.drawRect(QRectF(8 + col * 4.5, 15.5 + row * 3.8, 2.6, 2.4));
}

void DrawBudget(QPainter &p, const QColor &color)
{
  p.setPen(QPen(color, 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5.5, 3.5, 21, 25));
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const double heights[] = {8, 13, 6, 16};
  // The bars stand on y = 25: a height of 16 starts at 9, just under the heading line at 7.5.
  for (int i = 0; i < 4; ++i)
    p.drawRect(QRectF(8.5 + i * 4.3, 25 - heights[i], 3, heights[i]));
  p.setPen(QPen(color.darker(140), 1.2));
  p.drawLine(QPointF(8, 7.5), QPointF(24, 7.5));
}

void DrawGoal(QPainter &p, const QColor &color)
{
  p.setPen(Qt::NoPen);
  const QPointF centre(15, 17);
  // Radii 12, 8 and 4, largest first, because each disc paints over the middle of the one before.
  for (int ring = 0; ring < 3; ++ring) {
    p.setBrush(ring % 2 ? QColor(Qt::white) : color);
    const double r = 12 - ring * 4;
    p.drawEllipse(centre, r, r);
  }
  p.setBrush(Qt::white);
  p.drawEllipse(centre, 1.5, 1.5);
  p.setPen(QPen(color.darker(150), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 17), QPointF(27, 5));
  p.drawLine(QPointF(27, 5), QPointF(23, 5));
  p.drawLine(QPointF(27, 5), QPointF(27, 9));
}

void DrawRemind(QPainter &p, const QColor &color)
{
  QPainterPath bell;
  bell.moveTo(6, 24);
  bell.cubicTo(9, 21, 8, 16, 9, 12);
  bell.cubicTo(10, 6, 22, 6, 23, 12);
  bell.cubicTo(24, 16, 23, 21, 26, 24);
  bell.closeSubpath();
  p.setPen(QPen(color.darker(130), 1.2));
  p.setBrush(color);
  p.drawPath(bell);
  p.drawEllipse(QPointF(16, 26.5), 2.5, 2.5);
  p.drawEllipse(QPointF(16, 5.5), 1.8, 1.8);
  p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12, 13), QPointF(12.5, 19));
}
}

QPixmap Draw(int picture, const QColor &color)
{
  // With this range check done, the default branch below can only mean Remind.
  if (picture < Calendar || picture > Remind)
    return QPixmap();
  QPixmap pm(Size, Size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (picture) {
  case Calendar: DrawCalendar(p, color); break;
  case Budget: DrawBudget(p, color); break;
  case Goal: DrawGoal(p, color); break;
  default: DrawRemind(p, color); break;
  }
  return pm;
}
}

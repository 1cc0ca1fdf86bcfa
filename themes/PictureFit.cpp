/*
 * Works out where a picture goes in a box and draws it there. FittedPictureRect does the
 * arithmetic alone; the pixmap form of DrawPictureFitted paints by its result, and the file form
 * loads the picture and hands over to the pixmap form.
 */
#include "PictureFit.h"

#include "Themes.h"

#include <QPainter>
#include <cmath>

QRect FittedPictureRect(QSize picture, QSize box)
{
  const int W = box.width(), H = box.height(), w = picture.width(), h = picture.height();
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0)
    return {};
  const double rw = double(w) / W, rh = double(h) / H;
  if (rw <= 1 && rh <= 1)
    return QRect((W - w) / 2, (H - h) / 2, w, h);
  // Rectangles are left, top, right, bottom with the right and bottom edges outside;
  // halves round to even.
  auto edges = [](int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); };
  if (rw >= rh) {
    // A 400 x 200 picture in a 200 x 200 box has rw 2 and rh 1: scaled is 100, d is 50, and the
    // result is 198 x 100 at (1, 50). The pixel left free at each side is where the frame goes.
    const int scaled = int(std::lrint(h / rw));
    const int d = (H - scaled) / 2;
    return d > 0 ? edges(1, d, W - 1, scaled + d) : edges(1, 1, W - 1, H - 1);
  }
  const int scaled = int(std::lrint(w / rh));
  const int d = (W - scaled) / 2;
  return d > 0 ? edges(d, 1, d + scaled, H - 1) : edges(1, 1, W - 1, H - 1);
}

QPixmap DrawPictureFitted(const QPixmap &picture, QSize box, bool frame, const QColor &background)
{
  if (picture.isNull() || box.isEmpty())
    return {};
  QPixmap result(box);
  result.fill(background);
  QPainter painter(&result);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect target = FittedPictureRect(picture.size(), box);
  if (target.size() == picture.size())
    painter.drawPixmap(target.topLeft(), picture);
  else
    painter.drawPixmap(target, picture);
  if (frame) {
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel beyond the rectangle's size, hence the smaller box.
    painter.drawRect(QRect(QPoint(0, 0), box - QSize(1, 1)));
  }
  return result;
}

QPixmap DrawPictureFitted(const QString &file, QSize box, bool frame)
{
  const QString found = TThemeUIFm::PictureFile(file);
  QPixmap picture;
  if (found.isEmpty() || !picture.load(found))
    return {};
  return DrawPictureFitted(picture, box, frame, Qt::white);
}

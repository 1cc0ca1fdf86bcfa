/*
 * Paints a pixmap in a widget, either tiled over the whole area or drawn once in a computed
 * rectangle. The setters store state and, where needed, trigger a repaint or resize; paintEvent
 * asks TileOrigins first and uses DestRect when it gets no tiles. Picture sizes are taken in
 * device-independent pixels, so they compare directly with the widget's own.
 */
#include "KVImage.h"

#include <QPainter>

TKVImage::TKVImage(QWidget *parent) : QWidget(parent)
{
  resize(105, 105);
}

void TKVImage::SetPicture(const QPixmap &picture)
{
  FPicture = picture;
  ApplyAutoSize();
  update();
}

void TKVImage::SetAutoSize(bool on)
{
  if (FAutoSize == on)
    return;
  FAutoSize = on;
  ApplyAutoSize();
}

void TKVImage::SetCenter(bool on)
{
  if (FCenter != on) {
    FCenter = on;
    update();
  }
}

void TKVImage::SetStretch(bool on)
{
  if (FStretch != on) {
    FStretch = on;
    update();
  }
}

void TKVImage::SetProportional(bool on)
{
  if (FProportional != on) {
    FProportional = on;
    update();
  }
}

void TKVImage::SetStretchIsTiled(bool on)
{
  if (FStretchIsTiled == on)
    return;
  FStretchIsTiled = on;
  if (FStretch)
    update();
}

void TKVImage::ApplyAutoSize()
{
  if (FAutoSize && !FPicture.isNull())
    resize(FPicture.deviceIndependentSize().toSize());
}

QVector<QPoint> TKVImage::TileOrigins() const
{
  QVector<QPoint> origins;
  const QSize size = FPicture.deviceIndependentSize().toSize();
  // The size test also keeps the loops below finite, as a zero step would never advance. A 10 by
  // 10 picture in a 25 by 15 widget gives six origins: x 0, 10, 20 and y 0, 10.
  if (!FStretch || !FStretchIsTiled || size.width() <= 0 || size.height() <= 0)
    return origins;
  for (int y = 0; y < height(); y += size.height())
    for (int x = 0; x < width(); x += size.width())
      origins.append(QPoint(x, y));
  return origins;
}

QRect TKVImage::DestRect() const
{
  const QSize pic = FPicture.deviceIndependentSize().toSize();
  int w = pic.width();
  int h = pic.height();
  const int cw = width();
  const int ch = height();
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      const double ratio = double(w) / h;
      // Fits the longer side first, then the other if that still overflows: 200 by 100 in 100 by
      // 20 gives 100 by 50, then 40 by 20.
      if (w > h) {
        w = cw;
        h = int(cw / ratio);
        if (h > ch) {
          h = ch;
          w = int(ch * ratio);
        }
      } else {
        h = ch;
        w = int(ch * ratio);
        if (w > cw) {
          w = cw;
          h = int(cw / ratio);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  QRect rect(0, 0, w, h);
  if (FCenter)
    rect.moveTo((cw - w) / 2, (ch - h) / 2);
  return rect;
}

void TKVImage::paintEvent(QPaintEvent *)
{
  if (FPicture.isNull())
    return;
  QPainter painter(this);
  const QVector<QPoint> tiles = TileOrigins();
  if (!tiles.isEmpty()) {
    for (const QPoint &origin : tiles)
      painter.drawPixmap(origin, FPicture);
    return;
  }
  painter.drawPixmap(DestRect(), FPicture);
}

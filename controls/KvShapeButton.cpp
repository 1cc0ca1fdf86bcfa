/*
 * Draws a picture and swaps in the hot picture while the mouse is inside. The swap overwrites
 * FPicture itself, so the normal picture waits in FSavedPicture until the mouse leaves.
 */
#include "KvShapeButton.h"

#include <QPainter>

TKvShapeButton::TKvShapeButton(QWidget *parent) : QAbstractButton(parent)
{
  setCursor(Qt::PointingHandCursor);
}

void TKvShapeButton::SetPicture(const QPixmap &picture)
{
  FPicture = picture;
  // A picture set during the hover must replace the saved one too, or leaving would bring back the
  // old picture.
  if (FHot)
    FSavedPicture = picture;
  updateGeometry();
  update();
}

QSize TKvShapeButton::sizeHint() const
{
  // A 32-pixel picture with a device pixel ratio of 2 asks for 16.
  return FPicture.isNull() ? QSize(16, 16) : FPicture.deviceIndependentSize().toSize();
}

void TKvShapeButton::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  if (!FPicture.isNull()) {
    const QSize size = FPicture.deviceIndependentSize().toSize();
    // A pressed button sinks by one pixel.
    const int shift = isDown() ? 1 : 0;
    painter.drawPixmap((width() - size.width()) / 2 + shift,
                       (height() - size.height()) / 2 + shift, FPicture);
  }
  if (!text().isEmpty())
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void TKvShapeButton::enterEvent(QEnterEvent *event)
{
  QAbstractButton::enterEvent(event);
  if (!FHot) {
    FHot = true;
    FSavedPicture = FPicture;
    if (!FHotPicture.isNull()) {
      FPicture = FHotPicture;
      update();
    }
  }
  emit MouseEnter();
}

void TKvShapeButton::leaveEvent(QEvent *event)
{
  QAbstractButton::leaveEvent(event);
  if (FHot) {
    FHot = false;
    FPicture = FSavedPicture;
    update();
  }
  emit MouseLeave();
}

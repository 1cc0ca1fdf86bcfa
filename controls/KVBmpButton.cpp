/*
 * Shows one current picture and swaps it as the mouse enters, presses, releases and leaves. Every
 * swap goes through Show, which also resizes the widget, while FNormalPicture keeps what to return
 * to.
 */
#include "KVBmpButton.h"

#include <QMouseEvent>
#include <QPainter>

TKVBmpButton::TKVBmpButton(QWidget *parent) : QWidget(parent) {}

// A null picture changes nothing, so a button without a hot picture keeps the one it shows.
void TKVBmpButton::Show(const QPixmap &picture)
{
  if (picture.isNull())
    return;
  FPicture = picture;
  // The button sizes itself to its picture.
  const QSize size = picture.deviceIndependentSize().toSize();
  if (size != this->size())
    resize(size);
  updateGeometry();
  update();
}

void TKVBmpButton::SetPicture(const QPixmap &picture)
{
  FNormalPicture = picture;
  Show(picture);
}

void TKVBmpButton::SetDown(bool down)
{
  if (FDown == down)
    return;
  // The state is stored even without latching; only the picture depends on FAllowDown.
  FDown = down;
  if (!FAllowDown)
    return;
  Show(down ? FDownPicture : FNormalPicture);
}

QSize TKVBmpButton::sizeHint() const
{
  return FPicture.isNull() ? QSize(16, 16) : FPicture.deviceIndependentSize().toSize();
}

void TKVBmpButton::paintEvent(QPaintEvent *)
{
  if (FPicture.isNull())
    return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, FPicture);
}

void TKVBmpButton::enterEvent(QEnterEvent *event)
{
  QWidget::enterEvent(event);
  if (!FDown) {
    // Saved before the hot picture covers it, for leaveEvent to restore.
    FNormalPicture = FPicture;
    Show(FHotPicture);
  }
  emit MouseEnter();
}

void TKVBmpButton::leaveEvent(QEvent *event)
{
  QWidget::leaveEvent(event);
  // A latched button keeps its down picture when the mouse leaves.
  if (!(FDown && FAllowDown)) {
    FDown = false;
    FPressed = false;
    Show(FNormalPicture);
  }
  emit MouseLeave();
}

void TKVBmpButton::mousePressEvent(QMouseEvent *event)
{
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  if (!FDown && !FDownPicture.isNull()) {
    Show(FDownPicture);
    FPressed = true;
    if (FAllowDown)
      FDown = true;
  }
  emit pressed();
}

void TKVBmpButton::mouseReleaseEvent(QMouseEvent *event)
{
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  if (!FAllowDown && !FDown && FPressed) {
    Show(FHotPicture.isNull() ? FNormalPicture : FHotPicture);
    FPressed = false;
  }
  emit released();
  // The release also arrives here when the mouse was dragged off the button; that is no click.
  if (rect().contains(event->position().toPoint()))
    emit clicked();
}

#pragma once
// A picture button with hot and pressed pictures and an optional latched state
// (caption buttons of the windows, the month arrows of the pop-up calendar).

#include <QPixmap>
#include <QWidget>

class TKVBmpButton : public QWidget {
  Q_OBJECT
public:
  explicit TKVBmpButton(QWidget *parent = nullptr);

  // The picture shown now; setting it also makes it the normal picture.
  const QPixmap &Picture() const { return FPicture; }
  void SetPicture(const QPixmap &picture);
  const QPixmap &HotPicture() const { return FHotPicture; }
  void SetHotPicture(const QPixmap &picture) { FHotPicture = picture; }
  const QPixmap &DownPicture() const { return FDownPicture; }
  void SetDownPicture(const QPixmap &picture) { FDownPicture = picture; }
  bool AllowDown() const { return FAllowDown; }
  void SetAllowDown(bool on) { FAllowDown = on; }
  bool Down() const { return FDown; }
  void SetDown(bool down);

  QSize sizeHint() const override;

signals:
  void MouseEnter();
  void MouseLeave();
  void pressed();
  void released();
  void clicked();

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void Show(const QPixmap &picture);
  QPixmap FPicture;
  QPixmap FNormalPicture;
  QPixmap FHotPicture;
  QPixmap FDownPicture;
  bool FAllowDown = false;
  bool FDown = false;
  bool FPressed = false;
};

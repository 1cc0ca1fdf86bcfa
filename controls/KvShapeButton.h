#pragma once
// A picture button with a hot picture (the month arrows of the date field's drop-down
// calendar).

#include <QAbstractButton>
#include <QPixmap>

class TKvShapeButton : public QAbstractButton {
  Q_OBJECT
public:
  explicit TKvShapeButton(QWidget *parent = nullptr);

  const QPixmap &Picture() const { return FPicture; }
  void SetPicture(const QPixmap &picture);
  const QPixmap &HotPicture() const { return FHotPicture; }
  void SetHotPicture(const QPixmap &picture) { FHotPicture = picture; }
  // Kept for the themes; not shown.
  const QPixmap &DownPicture() const { return FDownPicture; }
  void SetDownPicture(const QPixmap &picture) { FDownPicture = picture; }

  QSize sizeHint() const override;

signals:
  void MouseEnter();
  void MouseLeave();

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  QPixmap FPicture;
  QPixmap FSavedPicture;
  QPixmap FHotPicture;
  QPixmap FDownPicture;
  bool FHot = false;
};

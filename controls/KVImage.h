#pragma once
// An image control whose stretched picture can be tiled, made for the border and
// caption pieces of skinned windows. No window uses it yet: the dialog base and the
// child windows draw their borders themselves.

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

class TKVImage : public QWidget {
  Q_OBJECT
public:
  explicit TKVImage(QWidget *parent = nullptr);

  const QPixmap &Picture() const { return FPicture; }
  void SetPicture(const QPixmap &picture);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool on);
  bool Center() const { return FCenter; }
  void SetCenter(bool on);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool on);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool on);
  bool StretchIsTiled() const { return FStretchIsTiled; }
  void SetStretchIsTiled(bool on);

  // Top-left corners of the tiles drawn; empty when the picture is not tiled.
  QVector<QPoint> TileOrigins() const;
  // Where the untiled picture is drawn.
  QRect DestRect() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void ApplyAutoSize();
  QPixmap FPicture;
  bool FAutoSize = false;
  bool FCenter = false;
  bool FStretch = false;
  bool FProportional = false;
  bool FStretchIsTiled = false;
};

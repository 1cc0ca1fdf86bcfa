#pragma once
// A panel with a coloured title bar, a picture and a drop-down button that opens a
// menu (the attribute, state, balance and pie blocks of a register's overview page).
// Child widgets go below the title bar.

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QMenu>
#include <QWidget>

enum TPictureAlign { paLeft, paRight };

class TAmountPanel : public QWidget {
  Q_OBJECT
public:
  explicit TAmountPanel(QWidget *parent = nullptr);

  QString Title() const { return FTitle; }
  virtual void SetTitle(const QString &title);
  bool HasRound() const { return FHasRound; }
  virtual void SetHasRound(bool on);
  QColor HeaderColor() const { return FHeaderColor; }
  virtual void SetHeaderColor(const QColor &color);
  QColor HeaderFontColor() const { return FHeaderFontColor; }
  virtual void SetHeaderFontColor(const QColor &color);
  virtual int GetHeaderHeight() const;
  int HeaderHeight() const { return GetHeaderHeight(); }
  QMenu *HeadPopupMenu() const { return FHeadPopupMenu; }
  virtual void SetHeadPopupMenu(QMenu *menu);
  QColor MainColor() const { return FMainColor; }
  virtual void SetMainColor(const QColor &color);
  const QPixmap &Picture() const { return FPicture; }
  virtual void SetPicture(const QPixmap &picture);
  TPictureAlign PictureAlign() const { return FPictureAlign; }
  virtual void SetPictureAlign(TPictureAlign align);
  QColor PopUpBtnColor() const { return FPopUpBtnColor; }
  virtual void SetPopUpBtnColor(const QColor &color);
  QColor PopUpBtnFontColor() const { return FPopUpBtnFontColor; }
  virtual void SetPopUpBtnFontColor(const QColor &color);
  QString PopUpBtnText() const { return FPopUpBtnText; }
  virtual void SetPopUpBtnText(const QString &text);

  // Geometry of the title bar as painted: the drop-down button's left edge (the
  // width when there is no button) and the picture's rectangle.
  int ButtonLeft() const;
  bool HasButton() const;
  QRect PictureRect() const;

signals:
  void ImageClick();
  // The menu was popped up at this screen point (its right edge).
  void MenuShown(const QPoint &rightTop);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void Changed();
  void UpdateShape();
  QString FTitle;
  bool FHasRound = true;
  QColor FHeaderColor;
  QColor FHeaderFontColor;
  QPointer<QMenu> FHeadPopupMenu;
  QColor FMainColor;
  QPixmap FPicture;
  TPictureAlign FPictureAlign = paRight;
  QColor FPopUpBtnColor;
  QColor FPopUpBtnFontColor;
  QString FPopUpBtnText;
};

#pragma once
// A captioned box with close and operate buttons (the blocks of the center pages).
// Child widgets go into the body below the title bar (the panel's contents margins).

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QMenu;
class QToolButton;

class THeaderPanel : public QWidget {
  Q_OBJECT
public:
  explicit THeaderPanel(QWidget *parent = nullptr);

  QString Title() const { return FTitle; }
  void SetTitle(const QString &title);
  QColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(const QColor &color);
  QFont HeaderFont() const { return FHeaderFont; }
  void SetHeaderFont(const QFont &font);
  QColor HeaderFontColor() const { return FHeaderFontColor; }
  void SetHeaderFontColor(const QColor &color);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int height);
  QColor HeaderLineColor() const { return FHeaderLineColor; }
  void SetHeaderLineColor(const QColor &color);
  int HeaderLineWidth() const { return FHeaderLineWidth; }
  void SetHeaderLineWidth(int width);
  // Stored for the themes; not drawn.
  QPixmap HeaderPicture() const { return FHeaderPicture; }
  void SetHeaderPicture(const QPixmap &picture);
  QColor MainColor() const { return FMainColor; }
  void SetMainColor(const QColor &color);
  QColor InnerBorderColor() const { return FInnerBorderColor; }
  void SetInnerBorderColor(const QColor &color);
  int InnerBorderWidth() const { return FInnerBorderWidth; }
  void SetInnerBorderWidth(int width);
  QColor OuterBorderColor() const { return FOuterBorderColor; }
  void SetOuterBorderColor(const QColor &color);
  int OuterBorderWidth() const { return FOuterBorderWidth; }
  void SetOuterBorderWidth(int width);
  bool HideCloseBtn() const { return FHideCloseBtn; }
  void SetHideCloseBtn(bool hide);
  bool HideOperateBtn() const { return FHideOperateBtn; }
  void SetHideOperateBtn(bool hide);
  void SetClosePicture(const QPixmap &picture);
  void SetOperatePicture(const QPixmap &picture);

  // Sizes the panel so that its body is w wide or h high.
  void SetClientWidth(int w);
  void SetClientHeight(int h);
  // The close button's logic: asks BeforeClose, then reports CloseClick.
  void ClickClose();
  void ClickOperate();
  // The menu the operate button pops up (after OperateClick); none by default.
  QMenu *OperateMenu() const;
  void SetOperateMenu(QMenu *menu);

  QToolButton *CloseButton() const { return FCloseBtn; }
  QToolButton *OperateButton() const { return FOperateBtn; }

signals:
  // A handler clears *closed to keep the panel.
  void BeforeClose(bool *closed);
  void CloseClick();
  // The screen point where the form pops its menu up.
  void OperateClick(const QPoint &buttonPoint);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  int Border() const { return FOuterBorderWidth + FInnerBorderWidth; }
  void Relayout();
  void Changed();
  QString FTitle;
  QColor FHeaderColor;
  QFont FHeaderFont;
  QColor FHeaderFontColor;
  int FHeaderHeight = 20;
  QColor FHeaderLineColor;
  int FHeaderLineWidth = 1;
  QPixmap FHeaderPicture;
  QColor FMainColor;
  QColor FInnerBorderColor;
  int FInnerBorderWidth = 0;
  QColor FOuterBorderColor;
  int FOuterBorderWidth = 1;
  bool FHideCloseBtn = false;
  bool FHideOperateBtn = false;
  QToolButton *FCloseBtn;
  QToolButton *FOperateBtn;
  QPointer<QMenu> FOperateMenu;
};

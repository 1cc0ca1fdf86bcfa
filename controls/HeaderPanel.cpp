/*
 * Lays out and paints a captioned panel: two nested borders, a title bar with two flat buttons, a
 * separating line and a body for child widgets. The setters store a value and act only when it
 * differs; those that alter geometry go through Changed, the others just repaint. Relayout turns
 * the stored sizes into button positions and contents margins, and paintEvent works from the same
 * sizes and from the buttons' positions, so a layout must come before a paint. Button clicks leave
 * the panel as signals.
 */
#include "HeaderPanel.h"

#include "Glyphs.h"
#include "ScreenPoint.h"
#include "SetIfChanged.h"

#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {
// The parent owns the button. With no focus policy, a click on it leaves the keyboard focus in the
// field where it was.
QToolButton *FlatButton(QWidget *parent, const QPixmap &glyph)
{
  auto *button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIcon(QIcon(glyph));
  button->setStyleSheet("QToolButton { border: none; background: transparent; }");
  return button;
}

}

THeaderPanel::THeaderPanel(QWidget *parent)
    : QWidget(parent), FTitle(QStringLiteral("标题")), FHeaderColor(227, 234, 206),
      FHeaderFont(QStringLiteral("宋体"), 9, QFont::Bold), FHeaderFontColor(Qt::white),
      FHeaderLineColor(90, 125, 90), FMainColor(Qt::white), FInnerBorderColor(Qt::white),
      FOuterBorderColor(Qt::gray)
{
  // Both buttons must exist before the first Relayout, which uses them without a check.
  FCloseBtn = FlatButton(this, Glyphs::Close(16, Qt::white));
  FOperateBtn = FlatButton(this, Glyphs::Operate(16, Qt::white));
  FCloseBtn->setToolTip(QStringLiteral("关闭"));
  connect(FCloseBtn, &QToolButton::clicked, this, &THeaderPanel::ClickClose);
  connect(FOperateBtn, &QToolButton::clicked, this, &THeaderPanel::ClickOperate);
  resize(185, 41);
  // A widget not yet shown gets its resize event only when it is shown, so the first layout is
  // made directly.
  Relayout();
}

// For values that move the buttons or the body: a repaint alone would leave the contents margins
// at the old sizes.
void THeaderPanel::Changed()
{
  Relayout();
  update();
}

void THeaderPanel::SetTitle(const QString &title)
{
  if (SetIfChanged(FTitle, title))
    update();
}
void THeaderPanel::SetHeaderColor(const QColor &color)
{
  if (SetIfChanged(FHeaderColor, color))
    update();
}
void THeaderPanel::SetHeaderFont(const QFont &font)
{
  if (SetIfChanged(FHeaderFont, font))
    update();
}
void THeaderPanel::SetHeaderFontColor(const QColor &color)
{
  if (SetIfChanged(FHeaderFontColor, color))
    update();
}
void THeaderPanel::SetHeaderHeight(int height)
{
  if (SetIfChanged(FHeaderHeight, qMax(0, height)))
    Changed();
}
void THeaderPanel::SetHeaderLineColor(const QColor &color)
{
  if (SetIfChanged(FHeaderLineColor, color))
    update();
}
void THeaderPanel::SetHeaderLineWidth(int width)
{
  if (SetIfChanged(FHeaderLineWidth, qMax(0, width)))
    Changed();
}
// QPixmap has no equality operator, so the picture is stored without a comparison.
void THeaderPanel::SetHeaderPicture(const QPixmap &picture)
{
  FHeaderPicture = picture;
  update();
}
void THeaderPanel::SetMainColor(const QColor &color)
{
  if (SetIfChanged(FMainColor, color))
    update();
}
void THeaderPanel::SetInnerBorderColor(const QColor &color)
{
  if (SetIfChanged(FInnerBorderColor, color))
    update();
}
void THeaderPanel::SetInnerBorderWidth(int width)
{
  if (SetIfChanged(FInnerBorderWidth, qMax(0, width)))
    Changed();
}
void THeaderPanel::SetOuterBorderColor(const QColor &color)
{
  if (SetIfChanged(FOuterBorderColor, color))
    update();
}
void THeaderPanel::SetOuterBorderWidth(int width)
{
  if (SetIfChanged(FOuterBorderWidth, qMax(0, width)))
    Changed();
}
void THeaderPanel::SetHideCloseBtn(bool hide)
{
  if (SetIfChanged(FHideCloseBtn, hide))
    Changed();
}
void THeaderPanel::SetHideOperateBtn(bool hide)
{
  if (SetIfChanged(FHideOperateBtn, hide))
    Changed();
}
void THeaderPanel::SetClosePicture(const QPixmap &picture)
{
  FCloseBtn->setIcon(QIcon(picture));
}
void THeaderPanel::SetOperatePicture(const QPixmap &picture)
{
  FOperateBtn->setIcon(QIcon(picture));
}

// With the default border of 1, a body 183 wide makes a panel 185 wide. Later changes of the
// border do not keep the body's size.
void THeaderPanel::SetClientWidth(int w)
{
  resize(w + 2 * Border(), height());
}

void THeaderPanel::SetClientHeight(int h)
{
  resize(width(), h + 2 * Border() + FHeaderHeight + FHeaderLineWidth);
}

// With no handler connected, closed stays true and CloseClick follows. The handler gets a pointer
// to a local variable, so it must be connected directly, not queued. The panel does not hide
// itself.
void THeaderPanel::ClickClose()
{
  bool closed = true;
  emit BeforeClose(&closed);
  if (closed)
    emit CloseClick();
}

QMenu *THeaderPanel::OperateMenu() const { return FOperateMenu; }
void THeaderPanel::SetOperateMenu(QMenu *menu) { FOperateMenu = menu; }

void THeaderPanel::ClickOperate()
{
  const QRect button = FOperateBtn->geometry();
  const QPoint point = ScreenPoint(this, QPoint(button.x() + button.width(), FHeaderHeight));
  // Emitted before the menu is tested, so a handler can still set or replace the menu for this
  // very click. The QPointer reads null once the menu has been deleted.
  emit OperateClick(point);
  if (FOperateMenu)
    FOperateMenu->popup(point);
}

// Works from the right edge. At width 185, border 1 and header height 20 the buttons are 20 by 18,
// the close button lies at 185 - 1 - 20 - 2 = 162 and the operate button at 162 - 4 - 20 = 138.
// With the close button hidden, the operate button takes its place at 162.
void THeaderPanel::Relayout()
{
  const int b = Border();
  const int side = FHeaderHeight;
  FCloseBtn->setFixedSize(side, qMax(0, side - 2));
  FOperateBtn->setFixedSize(side, qMax(0, side - 2));
  FCloseBtn->setIconSize(QSize(qMax(0, side - 4), qMax(0, side - 4)));
  FOperateBtn->setIconSize(FCloseBtn->iconSize());
  const int closeLeft = width() - b - FCloseBtn->width() - 2;
  FCloseBtn->move(closeLeft, b + 1);
  const int operateLeft = FHideCloseBtn ? closeLeft : closeLeft - 4 - FOperateBtn->width();
  FOperateBtn->move(operateLeft, b + 1);
  FCloseBtn->setVisible(!FHideCloseBtn);
  FOperateBtn->setVisible(!FHideOperateBtn);
  // Brings the buttons above child widgets that were added after them.
  FCloseBtn->raise();
  FOperateBtn->raise();
  // The body below the title bar and its line, inside the borders.
  setContentsMargins(b, b + FHeaderHeight + FHeaderLineWidth, b, b);
}

void THeaderPanel::resizeEvent(QResizeEvent *event)
{
  QWidget::resizeEvent(event);
  Relayout();
}

// Paints from the outside in: each border is a full fill, and what the next fill leaves uncovered
// remains as its frame.
void THeaderPanel::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  const int b = Border();
  const int w = width();
  const int h = height();
  QRect rect = this->rect();
  if (FOuterBorderWidth > 0) {
    painter.fillRect(rect, FOuterBorderColor);
    rect.adjust(FOuterBorderWidth, FOuterBorderWidth, -FOuterBorderWidth, -FOuterBorderWidth);
  }
  if (FInnerBorderWidth > 0)
    painter.fillRect(rect, FInnerBorderColor);
  // A QRect made of two points includes both corners, hence the - 1 at the right and bottom.
  painter.fillRect(QRect(QPoint(b, b), QPoint(w - b - 1, b + FHeaderHeight - 1)), FHeaderColor);
  const int bodyTop = b + FHeaderHeight + FHeaderLineWidth;
  painter.fillRect(QRect(QPoint(b, bodyTop), QPoint(w - b - 1, h - b - 1)), FMainColor);
  if (FHeaderLineWidth > 0)
    painter.fillRect(QRect(b, b + FHeaderHeight, w - 2 * b, FHeaderLineWidth), FHeaderLineColor);
  if (!FTitle.trimmed().isEmpty()) {
    painter.setFont(FHeaderFont);
    painter.setPen(FHeaderFontColor);
    // With both buttons shown at width 185 this is 138 - 2 = 136, so the title has 129 pixels from
    // x = 7.
    const int right = (FHideOperateBtn ? FCloseBtn->x() : FOperateBtn->x()) - 2;
    // Centred in the title bar, so that a taller font is not cut off.
    painter.drawText(QRect(b + 6, b, qMax(0, right - b - 6), FHeaderHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FTitle);
  }
}

/*
 * Draws a panel with a coloured title bar and works out which part of the bar a click hit.
 * Painting and mouse handling both take their geometry from GetHeaderHeight, ButtonLeft and
 * PictureRect, so what is drawn and what reacts stay in step. Setters that only alter looks ask
 * for a repaint, while a change of font or corner style goes through Changed, which also renews
 * the child margins and the widget's mask.
 */
#include "AmountPanel.h"

#include "ScreenPoint.h"
#include "SetIfChanged.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

// The separator of the drop-down button: the button colour lightened by adding
// 0x292529 to its 0x00BBGGRR value, as the themes compute it.
QColor SeparatorColor(const QColor &button)
{
  const quint32 value = quint32(button.red()) | quint32(button.green()) << 8 |
                        quint32(button.blue()) << 16;
  // Added as one 24-bit number, so a channel that overflows carries into the next and the mask
  // drops what leaves blue. The default 148,178,148 becomes 189,215,189, while white wraps round
  // to 40,37,41.
  const quint32 sum = (value + 2696489u) & 0xFFFFFFu;
  return QColor(int(sum & 0xFF), int(sum >> 8 & 0xFF), int(sum >> 16 & 0xFF));
}
}

TAmountPanel::TAmountPanel(QWidget *parent)
    : QWidget(parent), FTitle(QStringLiteral("标题")), FHeaderColor(90, 125, 90),
      FHeaderFontColor(Qt::white), FMainColor(Qt::white), FPopUpBtnColor(148, 178, 148),
      FPopUpBtnFontColor(palette().color(QPalette::WindowText)),
      FPopUpBtnText(QStringLiteral("操作"))
{
  // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(200, 200);
  Changed();
}

int TAmountPanel::GetHeaderHeight() const
{
  return fontMetrics().height() + 8;
}

void TAmountPanel::Changed()
{
  // The top margin keeps a layout's children below the title bar and grows with the font.
  setContentsMargins(0, GetHeaderHeight(), 1, 0);
  UpdateShape();
  update();
}

void TAmountPanel::SetTitle(const QString &title)
{
  if (SetIfChanged(FTitle, title))
    update();
}
void TAmountPanel::SetHasRound(bool on)
{
  if (SetIfChanged(FHasRound, on))
    Changed();
}
void TAmountPanel::SetHeaderColor(const QColor &color)
{
  if (SetIfChanged(FHeaderColor, color))
    update();
}
void TAmountPanel::SetHeaderFontColor(const QColor &color)
{
  if (SetIfChanged(FHeaderFontColor, color))
    update();
}
void TAmountPanel::SetHeadPopupMenu(QMenu *menu)
{
  if (FHeadPopupMenu != menu) {
    FHeadPopupMenu = menu;
    update();
  }
}
void TAmountPanel::SetMainColor(const QColor &color)
{
  if (SetIfChanged(FMainColor, color))
    update();
}
void TAmountPanel::SetPicture(const QPixmap &picture)
{
  FPicture = picture;
  update();
}
void TAmountPanel::SetPictureAlign(TPictureAlign align)
{
  if (SetIfChanged(FPictureAlign, align))
    update();
}
void TAmountPanel::SetPopUpBtnColor(const QColor &color)
{
  if (SetIfChanged(FPopUpBtnColor, color))
    update();
}
void TAmountPanel::SetPopUpBtnFontColor(const QColor &color)
{
  if (SetIfChanged(FPopUpBtnFontColor, color))
    update();
}
void TAmountPanel::SetPopUpBtnText(const QString &text)
{
  if (SetIfChanged(FPopUpBtnText, text))
    update();
}

bool TAmountPanel::HasButton() const
{
  // The panel does not own the menu: once it is deleted the QPointer turns null and there is no
  // button, just as for a menu without actions.
  return FHeadPopupMenu && !FHeadPopupMenu->actions().isEmpty();
}

int TAmountPanel::ButtonLeft() const
{
  if (!HasButton())
    return width();
  // Of the 28 pixels, 6 lie left of the text and 22 hold the arrow: at width 200 a text 24 wide
  // puts the left edge at 148.
  return width() - (fontMetrics().horizontalAdvance(FPopUpBtnText) + 28);
}

QRect TAmountPanel::PictureRect() const
{
  if (FPicture.isNull())
    return QRect();
  const QSize size = FPicture.deviceIndependentSize().toSize();
  // A right-hand picture ends 2 pixels before the button: 16 wide with the button at 148, it
  // starts at 130.
  const int left = FPictureAlign == paRight ? ButtonLeft() - size.width() - 2 : 6;
  return QRect(QPoint(left, 2), size);
}

void TAmountPanel::UpdateShape()
{
  const int hh = GetHeaderHeight();
  QRegion region;
  if (FHasRound) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), hh), 7.5, 7.5);
    region = QRegion(path.toFillPolygon().toPolygon());
  } else {
    region = QRegion(0, 0, width(), hh);
  }
  // Starts halfway down the bar and so covers its lower rounded corners; only the top two stay
  // round.
  region += QRegion(0, hh / 2, width(), height() - hh / 2);
  setMask(region);
}

void TAmountPanel::resizeEvent(QResizeEvent *event)
{
  QWidget::resizeEvent(event);
  // The mask is fixed in widget coordinates and does not follow the size, so it is rebuilt here;
  // the margins do not depend on it.
  UpdateShape();
}

void TAmountPanel::changeEvent(QEvent *event)
{
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    Changed();
}

void TAmountPanel::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  const int hh = GetHeaderHeight();
  const int w = width();
  painter.fillRect(rect(), FMainColor);
  painter.fillRect(QRect(0, 0, w, hh), FHeaderColor);
  const int buttonLeft = ButtonLeft();
  const QRect picture = PictureRect();
  if (!FTitle.trimmed().isEmpty()) {
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(FHeaderFontColor);
    const int x = 6 + (FPictureAlign == paLeft && !picture.isNull() ? picture.width() + 1 : 0);
    const int right = FPictureAlign == paRight && !picture.isNull() ? picture.left() : buttonLeft;
    // The title stops at a right-hand picture or else at the button; qMax keeps the width from
    // going negative on a narrow panel.
    painter.drawText(QRect(x, 0, qMax(0, right - x), hh),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FTitle);
  }
  if (!picture.isNull())
    painter.drawPixmap(picture.topLeft(), FPicture);
  if (HasButton()) {
    painter.fillRect(QRect(buttonLeft, 0, w - buttonLeft, hh), FPopUpBtnColor);
    if (FPopUpBtnColor != FMainColor) {
      painter.setPen(SeparatorColor(FPopUpBtnColor));
      painter.drawLine(buttonLeft, 0, buttonLeft, hh - 1);
    }
    if (!FPopUpBtnText.trimmed().isEmpty()) {
      // The title may have left the bold font set, but ButtonLeft measured this text in the plain
      // one.
      painter.setFont(font());
      painter.setPen(FPopUpBtnFontColor);
      painter.drawText(QRect(buttonLeft + 6, 0, w - buttonLeft - 6, hh),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FPopUpBtnText);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({QPoint(w - 18, hh / 2), QPoint(w - 10, hh / 2),
                                  QPoint(w - 14, hh / 2 + 4)}));
  }
  // With a button the colour of the body there is no separator; a line under the whole bar divides
  // the two instead.
  if (FPopUpBtnColor == FMainColor) {
    painter.setPen(Qt::black);
    painter.drawLine(2, hh - 1, w - 4, hh - 1);
  }
}

void TAmountPanel::mousePressEvent(QMouseEvent *event)
{
  if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  const int hh = GetHeaderHeight();
  const int w = width();
  if (HasButton() && p.x() >= ButtonLeft() + 2 && p.x() <= w - 2 && p.y() >= 2 &&
      p.y() <= hh - 2) {
    const QPoint rightTop = ScreenPoint(this, QPoint(w - 1, hh));
    QMenu *menu = FHeadPopupMenu;
    // Shifted left by the menu's width so that its right edge meets the panel's. popup returns at
    // once, so MenuShown goes out while the menu is open.
    menu->popup(rightTop - QPoint(menu->sizeHint().width(), 0));
    emit MenuShown(rightTop);
  }
  const QRect picture = PictureRect();
  if (!picture.isNull() && p.x() >= picture.left() && p.x() <= picture.right() + 1 &&
      p.y() >= 2 && p.y() <= picture.height() + 2)
    emit ImageClick();
}

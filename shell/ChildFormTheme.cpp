/*
 * Dresses a child window in the current theme and repeats this for the program's child windows
 * after a switch. ApplyChildFormTheme, reached through TChildForm::ApplyTheme, sizes the frame
 * from its pictures and then sets palettes, fonts, style sheets and panel colours on the controls
 * present at that moment. The border pictures are drawn by event filters that are installed once
 * per form and read the theme at paint time, so a later call only resets values and repaints.
 */
#include "ChildFormTheme.h"
#include "AmountPanel.h"
#include "GridView.h"
#include "HeaderPanel.h"

#include "ChildForm.h"
#include "MainCtrl.h"
#include "Themes.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>

namespace {

// Draws a border strip from its three pictures: the first at the start, the last at the
// end and the middle one repeated between them. The pictures are taken at each paint,
// so a strip always shows the current theme.
class TBorderStrip : public QObject {
public:
  // The strip is also the parent, so the filter lives as long as the widget it paints.
  TBorderStrip(QWidget *strip, Qt::Orientation orientation, QString first, QString middle, QString last)
      : QObject(strip), m_orientation(orientation), m_first(std::move(first)), m_middle(std::move(middle)),
        m_last(std::move(last))
  {
    setObjectName(QStringLiteral("BorderStrip"));
    strip->installEventFilter(this);
  }

  // The filter runs before the strip's own paint handler, and returning false lets that handler
  // follow. The painter must be gone by then, which its scope ensures, as a device takes only one
  // active painter at a time.
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::Paint) {
      auto *strip = static_cast<QWidget *>(watched);
      QPainter painter(strip);
      const TThemeUIFm &ui = Themes::UI();
      const QPixmap first = m_first.isEmpty() ? QPixmap() : ui.Picture(m_first);
      const QPixmap last = m_last.isEmpty() ? QPixmap() : ui.Picture(m_last);
      const QPixmap middle = ui.Picture(m_middle);
      const QRect r = strip->rect();
      if (m_orientation == Qt::Horizontal) {
        // A null pixmap has width 0, so an absent end picture leaves its space to the middle one.
        // On a strip 800 wide with ends of 20 and 100, the middle fills 20 to 700; where the ends
        // meet or overlap it is left out.
        const int left = first.width(), right = r.width() - last.width();
        if (!middle.isNull() && right > left)
          painter.drawTiledPixmap(QRect(left, 0, right - left, r.height()), middle);
        if (!first.isNull())
          painter.drawPixmap(0, 0, first);
        if (!last.isNull())
          painter.drawPixmap(right, 0, last);
      } else if (!middle.isNull()) {
        painter.drawTiledPixmap(r, middle);
      }
    }
    return false;
  }

private:
  Qt::Orientation m_orientation;
  QString m_first, m_middle, m_last;
};

void InstallStrips(TChildForm &form)
{
  // The four strips are installed together, so finding one on the top border stands for all.
  // Without this test each theme change would add another set of filters and draw the borders
  // again.
  if (form.PnlBorderTop->findChild<QObject *>(QStringLiteral("BorderStrip"), Qt::FindDirectChildrenOnly))
    return;
  new TBorderStrip(form.PnlBorderTop, Qt::Horizontal, QStringLiteral("ChildFormBorderTopLeft.bmp"),
                   QStringLiteral("ChildFormBorderTopCenter.bmp"), QStringLiteral("ChildFormBorderTopRight.bmp"));
  new TBorderStrip(form.pnlBorderBottom, Qt::Horizontal, QStringLiteral("ChildFormBorderBottomLeft.bmp"),
                   QStringLiteral("ChildFormBorderBottomCenter.bmp"),
                   QStringLiteral("ChildFormBorderBottomRight.bmp"));
  new TBorderStrip(form.pnlBorderLeft, Qt::Vertical, {}, QStringLiteral("ChildFormBorderLeft.bmp"), {});
  new TBorderStrip(form.pnlBorderRight, Qt::Vertical, {}, QStringLiteral("ChildFormBorderRight.bmp"), {});
}

void SetButtonPictures(QToolButton *button, const QString &normal, const QString &hot, bool transparent)
{
  const QPixmap picture = Themes::UI().Picture(normal);
  QIcon icon(picture);
  // Active is the icon mode of an auto-raise button under the mouse, so the hot picture appears
  // without any event code.
  icon.addPixmap(Themes::UI().Picture(hot), QIcon::Active);
  button->setIcon(icon);
  button->setIconSize(picture.size());
  button->setFixedSize(picture.size());
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setStyleSheet(transparent ? QStringLiteral("QToolButton { border: none; background: transparent; }")
                                    : QStringLiteral("QToolButton { border: none; }"));
}

// A plain child widget does not paint its Window colour unless autoFillBackground is on, so the
// palette alone would not show.
void SetFill(QWidget *widget, TColor color)
{
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Themes::ToQColor(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

} // namespace

void ApplyChildFormTheme(TChildForm &form)
{
  const TChildFormTheme &t = Themes::Scheme().ChildForm;
  const TThemeUIFm &ui = Themes::UI();

  const QString menuStyle = Themes::MenuStyleSheet(Themes::Scheme().Menu);
  for (QMenu *menu : form.findChildren<QMenu *>())
    menu->setStyleSheet(menuStyle);
  for (QMenuBar *bar : form.findChildren<QMenuBar *>())
    bar->setStyleSheet(menuStyle);

  // The frame follows its pictures.
  InstallStrips(form);
  // These sizes replace the fixed 32 and 3 pixels of the form's constructor; the left corner
  // picture gives the height of its whole strip.
  form.PnlBorderTop->setFixedHeight(ui.Picture(QStringLiteral("ChildFormBorderTopLeft.bmp")).height());
  form.pnlBorderBottom->setFixedHeight(ui.Picture(QStringLiteral("ChildFormBorderBottomLeft.bmp")).height());
  form.pnlBorderLeft->setFixedWidth(ui.Picture(QStringLiteral("ChildFormBorderLeft.bmp")).width());
  form.pnlBorderRight->setFixedWidth(ui.Picture(QStringLiteral("ChildFormBorderRight.bmp")).width());
  SetButtonPictures(form.sbCloseChild, QStringLiteral("ChildFormCaptionCloseBtnNormal.bmp"),
                    QStringLiteral("ChildFormCaptionCloseBtnHot.bmp"), t.CaptionBtnTransparent);
  SetButtonPictures(form.sbHelp, QStringLiteral("ChildFormCaptionHelpBtnNormal.bmp"),
                    QStringLiteral("ChildFormCaptionHelpBtnHot.bmp"), t.CaptionBtnTransparent);

  SetFill(&form, t.BGColor);
  SetFill(form.pnlChildClientArea, t.BGColor);

  // Caption row: texts from the left margin, buttons from the right one.
  form.CaptionRow()->setContentsMargins(t.CaptionTextLeftMargin, 0, t.CaptionBtnRightMargin, 0);
  QFont captionFont = form.PnlBorderTop->font();
  captionFont.setPointSize(t.CaptionTextSize);
  captionFont.setBold(t.CaptionTextStyle.Bold);
  captionFont.setItalic(t.CaptionTextStyle.Italic);
  captionFont.setUnderline(t.CaptionTextStyle.Underline);
  captionFont.setStrikeOut(t.CaptionTextStyle.StrikeOut);
  // Only labels standing directly in the caption row are touched; one added later keeps the
  // inherited font until the theme is applied again.
  for (QLabel *label : form.PnlBorderTop->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
    label->setFont(captionFont);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Themes::ToQColor(t.CaptionTextColor));
    label->setPalette(palette);
  }

  // The hover, pressed and disabled rules weigh the same in a style sheet, so the later one wins:
  // a pressed button under the mouse shows %4, not %3. Keep this order.
  form.pnlChildToolBar->setStyleSheet(
      QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid transparent; padding: 2px 6px; }"
                     "QToolButton:hover { background: %3; }"
                     "QToolButton:pressed, QToolButton:checked { background: %4; }"
                     "QToolButton:disabled { color: %5; }")
          .arg(Themes::CssColor(t.ToolBtnColor), Themes::CssColor(t.ToolBtnCaptionColor),
               Themes::CssColor(t.ToolBtnHotTrackColor), Themes::CssColor(t.ToolBtnHighlightColor),
               Themes::DisabledTextColor(t.ToolBtnCaptionColor, t.ToolBtnColor)));
  // The search covers grids at any depth of the form, but one made after this call needs its own
  // StyleBrowseGrid.
  for (TKVBrowseGrid *grid : form.findChildren<TKVBrowseGrid *>())
    TChildForm::StyleBrowseGrid(grid);
  // Captioned panels (the centers', a register's overview page) wear the panel header.
  const QColor header = Themes::ToQColor(t.PanelHeaderColor), headerText = Themes::ToQColor(t.PanelHeaderFontColor);
  for (THeaderPanel *panel : form.findChildren<THeaderPanel *>()) {
    panel->SetHeaderColor(header);
    panel->SetHeaderFontColor(headerText);
  }
  // Their "操作" button is a tool button of the theme on the panel header.
  for (TAmountPanel *panel : form.findChildren<TAmountPanel *>()) {
    panel->SetHeaderColor(header);
    panel->SetHeaderFontColor(headerText);
    panel->SetPopUpBtnColor(Themes::ToQColor(t.ToolBtnHighlightColor));
    panel->SetPopUpBtnFontColor(Themes::ToQColor(t.ToolBtnCaptionColor));
  }
  // The strip looks up its pictures while painting, so a repaint is what brings the new ones onto
  // the screen.
  form.PnlBorderTop->update();
}

void ReapplyChildThemes(const TChildClassRegistry &registry)
{
  // allWidgets also returns hidden windows, so a Persistent page that is closed at the moment is
  // themed too.
  for (QWidget *widget : QApplication::allWidgets()) {
    auto *form = qobject_cast<TChildForm *>(widget);
    if (!form)
      continue;
    int group = 0, index = 0;
    // A window the registry does not know uses ClassIndex for both numbers, so with ClassIndex 3
    // it gets 3 whether it is pinned or not.
    if (!registry.Lookup(form->ClassName, form->ObjectID, group, index))
      group = index = form->ClassIndex;
    form->ApplyTheme(form->Pinned ? index : group);
  }
}

/*
 * Draws laid-out report pages to a printer or to a scrolling preview, both through PaintBandPage,
 * so they share fonts, colours and text fitting. The preview gets its first pages from ShowLayout
 * at once, and a timer lays out the rest in batches, emitting PagesChanged as the count grows.
 * Painting never lays out pages itself; navigation and zoom changes request the pages they need
 * first. Scale turns page points into screen pixels for both the canvas size and the drawing.
 */
#include "ReportPreview.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr double PointsPerInch = 72.0;
constexpr int PageGap = 12;  // pixels around and between the pages on screen
constexpr double TitlePoints = 14, TextPoints = 9;
}

void PaintBandPage(QPainter &painter, const TBandPage &page, double scale, const TCellStyler &styler)
{
  painter.save();
  painter.scale(scale, scale);
  // Sizes are points of the page, as the cells' rectangles. A device turns a font's point
  // size into its own pixels (a printer of 1200 dpi into 150 for 9 points) before the
  // painter's scale applies; the size given to the font is therefore one that the device
  // turns into that many page points.
  QPaintDevice *device = painter.device();
  // At 1200 dpi, 9 points become 9 * 72 / 1200 = 0.54, which the device turns back into 9 units
  // before scaling. The fallback of 72 leaves sizes unchanged.
  const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : PointsPerInch;
  const auto pageSize = [dpi](double points) { return points * PointsPerInch / dpi; };
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  const QPen frame(QColor(0x80, 0x80, 0x80), 0.5);
  for (const TBandCell &cell : page.Cells) {
    TCellLook look;
    // With a styler set, a tagged cell takes its whole look from it, so the red for negative
    // amounts applies to the other cells.
    if (styler && !cell.Tag.isEmpty())
      styler(cell, look);
    else if (cell.Negative)
      look.Font = Qt::red;
    if (cell.Framed)
      painter.fillRect(cell.Rect, look.Back);
    // One font object serves all cells, so weight and size are set anew for each; otherwise a
    // title's bold or a shrunken size would carry over.
    font.setBold(look.Bold);
    const QRectF box = cell.Rect.adjusted(3 + ((cell.Align & Qt::AlignLeft) ? cell.Indent : 0), 0, -3, 0);
    const double points = cell.Tag == u"1" ? TitlePoints : TextPoints;
    font.setPointSizeF(pageSize(points));
    // A text wider than its cell is drawn smaller rather than cut (a narrow amount column).
    const double width = QFontMetricsF(font, device).horizontalAdvance(cell.Text);
    // The width is measured with the corrected font, so it is in page points like the box. A
    // 9-point text 120 wide in a box of 80 drops to 6 points; below 5 it shrinks no further and
    // may not fit. A box without positive width keeps the normal size.
    if (width > box.width() && box.width() > 0)
      font.setPointSizeF(pageSize(std::max(points * box.width() / width, 5.0)));
    painter.setFont(font);
    painter.setPen(look.Font);
    painter.drawText(box, int(cell.Align) | Qt::TextSingleLine, cell.Text);
    // The frame is drawn last so that neither the background nor the text covers it.
    if (cell.Framed) {
      painter.setPen(frame);
      painter.drawRect(cell.Rect);
    }
  }
  // Undoes the scale; a caller that draws several pages with one painter would otherwise multiply
  // it page by page.
  painter.restore();
}

bool PrintBandLayout(TBandLayout &layout, QPagedPaintDevice &device, const TCellStyler &styler)
{
  // The page count is final only after the whole layout is done, and the loop below depends on it.
  layout.LayoutAll();
  QPainter painter;
  if (!painter.begin(&device))
    return false;
  const QSizeF size = layout.Report().PageSize;
  const QRect target = painter.viewport();
  // The smaller ratio keeps the page's proportions and fits it whole: a viewport of 4960 by 7016
  // for a page of 595.3 by 841.9 gives about 8.33.
  const double scale = std::min(target.width() / size.width(), target.height() / size.height());
  for (int i = 0; i < layout.PageCount(); ++i) {
    // The device already has its first page when painting begins, so a new one is requested from
    // the second page on.
    if (i > 0 && !device.newPage())
      return false;
    PaintBandPage(painter, layout.Page(i), scale, styler);
  }
  return painter.end();
}

// ---- the canvas -------------------------------------------------------------------------

class TPreviewCanvas : public QWidget {
public:
  explicit TPreviewCanvas(TReportPreview *owner) : QWidget(owner), m_owner(owner) {}

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const TBandLayout *layout = m_owner->m_layout.get();
    if (!layout)
      return;
    const double scale = m_owner->Scale();
    const QSizeF pageSize = layout->Report().PageSize * scale;
    const int pages = m_owner->m_mode == TReportPreview::TZoomMode::TwoPages ? 2 : 1;
    for (int i = 0; i < pages; ++i) {
      const int index = m_owner->m_page + i;
      // In two-page mode the last page may have no neighbour, and its place stays grey.
      if (index >= layout->PageCount())
        break;
      // The offset is in pixels, so it is applied before PaintBandPage scales. UpdateCanvas sizes
      // the canvas by the same gaps; change both together.
      const QPointF origin(PageGap + i * (pageSize.width() + PageGap), PageGap);
      p.fillRect(QRectF(origin, pageSize), Qt::white);
      p.save();
      p.translate(origin);
      PaintBandPage(p, layout->Page(index), scale, m_owner->m_styler);
      p.restore();
    }
  }

private:
  TReportPreview *m_owner;
};

TReportPreview::TReportPreview(QWidget *parent) : QScrollArea(parent), m_canvas(new TPreviewCanvas(this))
{
  setWidget(m_canvas);
  setWidgetResizable(false);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Bars that are always shown keep the viewport's size independent of the canvas. Bars that came
  // and went would alter the room the fitted modes measure and cause further resizes.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // An interval of 0 fires once pending events are handled, so layout proceeds between user
  // actions.
  m_more.setInterval(0);
  connect(&m_more, &QTimer::timeout, this, &TReportPreview::LayoutMore);
  UpdateCanvas();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::ShowLayout(std::shared_ptr<TBandLayout> layout)
{
  m_layout = std::move(layout);
  m_page = 0;
  if (m_layout) {
    m_layout->LayoutUntil(m_mode == TZoomMode::TwoPages ? 2 : 1);
    if (!m_layout->Done())
      m_more.start();
  }
  UpdateCanvas();
  emit PagesChanged();
}

void TReportPreview::Clear()
{
  m_more.stop();
  ShowLayout(nullptr);
}

void TReportPreview::SetStyler(TCellStyler styler)
{
  m_styler = std::move(styler);
  m_canvas->update();
}

void TReportPreview::LayoutMore()
{
  if (!m_layout || m_layout->Done()) {
    m_more.stop();
    return;
  }
  // At most 50 pages per tick, so a long report does not block the window until it is complete.
  for (int i = 0; i < 50 && m_layout->LayoutNextPage(); ++i) {
  }
  if (m_layout->Done())
    m_more.stop();
  emit PagesChanged();
}

int TReportPreview::PageCount() const
{
  return m_layout ? m_layout->PageCount() : 0;
}

void TReportPreview::GoToPage(int index)
{
  if (!m_layout)
    return;
  // PageCount covers the pages laid out so far, so the layout must advance before the range test;
  // otherwise a valid later page would be refused. An index past the end leaves the current page
  // shown.
  m_layout->LayoutUntil(index + 1);
  if (index < 0 || index >= m_layout->PageCount())
    return;
  m_page = index;
  verticalScrollBar()->setValue(0);
  m_canvas->update();
  emit PagesChanged();
}

double TReportPreview::Scale() const
{
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  const double base = dpi / PointsPerInch;
  const QSizeF page = m_layout ? m_layout->Report().PageSize : QSizeF(595.3, 841.9);
  // Leaves one gap at each edge; the two-page case takes off another for the gap between the
  // pages. The fitted modes never go below 10 percent.
  const QSize room = viewport()->size() - QSize(2 * PageGap, 2 * PageGap);
  switch (m_mode) {
  case TZoomMode::FitWidth: return std::max(0.1 * base, room.width() / page.width());
  case TZoomMode::OnePage:
    return std::max(0.1 * base, std::min(room.width() / page.width(), room.height() / page.height()));
  case TZoomMode::TwoPages:
    return std::max(0.1 * base, std::min((room.width() - PageGap) / (2 * page.width()), room.height() / page.height()));
  case TZoomMode::Percent: break;
  }
  return base * m_percent / 100.0;
}

int TReportPreview::Zoom() const
{
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  // Inverts Scale, so fitted modes report a percentage too: at 96 dpi a scale of 1.0 is 75
  // percent.
  return qRound(Scale() / (dpi / PointsPerInch) * 100.0);
}

void TReportPreview::SetZoom(int percent)
{
  m_percent = percent;
  m_mode = TZoomMode::Percent;
  UpdateCanvas();
}

void TReportPreview::SetZoomMode(TZoomMode mode)
{
  m_mode = mode;
  // The neighbour page must exist before the repaint, because the canvas skips pages not yet laid
  // out.
  if (m_layout && mode == TZoomMode::TwoPages)
    m_layout->LayoutUntil(m_page + 2);
  UpdateCanvas();
}

void TReportPreview::UpdateCanvas()
{
  const double scale = Scale();
  const QSizeF page = (m_layout ? m_layout->Report().PageSize : QSizeF(595.3, 841.9)) * scale;
  const int pages = m_mode == TZoomMode::TwoPages ? 2 : 1;
  // Two pages of 595.3 points at scale 1 need 1190.6 plus three gaps of 12, cut to 1226 pixels.
  m_canvas->resize(int(pages * page.width() + (pages + 1) * PageGap), int(page.height() + 2 * PageGap));
  m_canvas->update();
}

void TReportPreview::resizeEvent(QResizeEvent *event)
{
  QScrollArea::resizeEvent(event);
  // A fixed percentage does not depend on the viewport, so its canvas keeps its size.
  if (m_mode != TZoomMode::Percent)
    UpdateCanvas();
}

#pragma once
// The preview of a laid-out report: one page (or two side by side) at a zoom of 10 to
// 500 %, or fitted to the width or to one page. It shows page 1 as soon as it is laid
// out and lays the remaining pages out while the program is idle. Cells are painted in
// the look the styler gives them (the report text styles); the same painting serves
// the printer and PDF output.

#include "BandReport.h"

#include <QColor>
#include <QScrollArea>
#include <QTimer>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;

// A report style colour (0x00BBGGRR) on screen, and back.
inline QColor ReportColor(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline quint32 ReportColorValue(const QColor &c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; }

struct TCellLook {
  QColor Back = Qt::white;
  QColor Font = Qt::black;
  bool Bold = false;
};
using TCellStyler = std::function<void(const TBandCell &cell, TCellLook &look)>;

// Paints one page with its top-left corner at the painter's origin, scale device
// pixels per point.
void PaintBandPage(QPainter &painter, const TBandPage &page, double scale, const TCellStyler &styler);
// Prints every page of the layout (laying out what is missing) on the device, one page
// each, scaled to the device's page. False when the device could not be painted on.
bool PrintBandLayout(TBandLayout &layout, QPagedPaintDevice &device, const TCellStyler &styler);

class TReportPreview : public QScrollArea {
  Q_OBJECT
public:
  enum class TZoomMode { Percent, FitWidth, OnePage, TwoPages };
  explicit TReportPreview(QWidget *parent = nullptr);
  ~TReportPreview() override;

  // Shows the report: page 1 at once, the rest laid out in the background.
  void ShowLayout(std::shared_ptr<TBandLayout> layout);
  void Clear();
  std::shared_ptr<TBandLayout> Layout() const { return m_layout; }
  void SetStyler(TCellStyler styler);
  const TCellStyler &Styler() const { return m_styler; }

  int PageCount() const;
  int PageIndex() const { return m_page; }
  void GoToPage(int index);
  void NextPage() { GoToPage(m_page + 1); }
  void PriorPage() { GoToPage(m_page - 1); }
  // The zoom in percent that the page is shown at (also in the fitting modes).
  int Zoom() const;
  // A percent zoom; values outside 10-500 are the caller's to refuse.
  void SetZoom(int percent);
  void SetZoomMode(TZoomMode mode);
  TZoomMode ZoomMode() const { return m_mode; }

signals:
  void PagesChanged();

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  friend class TPreviewCanvas;
  void LayoutMore();
  void UpdateCanvas();
  double Scale() const;  // device pixels per point
  std::shared_ptr<TBandLayout> m_layout;
  TCellStyler m_styler;
  QWidget *m_canvas;
  QTimer m_more;
  int m_page = 0;
  int m_percent = 100;
  TZoomMode m_mode = TZoomMode::Percent;
};

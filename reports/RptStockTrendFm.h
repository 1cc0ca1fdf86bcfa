#pragma once
// 市值大势分析图: a line chart of the daily market value of the chosen securities
// accounts, the cash of their fund accounts and their sum, in the base currency, set
// against the Shanghai composite and the Shenzhen component index scaled onto the
// portfolio's value. A check box per line shows or hides it; the labels show the values
// of the last point, or of the point under the mouse. It keeps its period in the report
// settings file like a report, but has no report page, print or options.

#include "ChildForm.h"
#include "StockTrend.h"

#include <memory>

class QChart;
class QChartView;
class QCheckBox;
class QGraphicsLineItem;
class QComboBox;
class QLabel;
class QLineSeries;
class QToolButton;
class QValueAxis;
class TReportPeriodFrame;
class TReportSet;

class TRptStockTrendFM : public TChildForm {
  Q_OBJECT
public:
  TRptStockTrendFM();
  ~TRptStockTrendFM() override;
  QString GetTitle() override { return QStringLiteral("市值大势分析图"); }
  void RefreshData() override;
  // Reads the points of the period again and draws them.
  void Rebuild();
  // Draws the ticked lines of the points read.
  void Draw();
  // The mouse at pos of the chart view: inside the plotting area the marker stands at
  // its x and the labels show the values of the point under it; outside it is hidden.
  void Chart1MouseMove(const QPointF &pos);
  // Shift both bounds of the left axis by a tenth of its range, when there are two
  // points or more.
  void UpBtnClick() { ScrollAxis(1); }
  void DownBtnClick() { ScrollAxis(-1); }

  const QVector<TStockTrendPoint> &Points() const { return m_points; }
  // The lines of the chart: total, market value, cash, Shanghai, Shenzhen.
  QLineSeries *Line(int index) const { return m_lines[index]; }
  // The labels of the chart's bottom axis.
  QStringList Labels() const { return m_labels; }
  TReportSet &ReportSet() { return *m_set; }
  QValueAxis *LeftAxis() const { return m_axis; }
  QLabel *ValueLabel(int index) const { return m_values[index]; }
  QGraphicsLineItem *IdxLine() const { return m_idxLine; }

  QComboBox *AcctTypeCM;
  TReportPeriodFrame *Period;
  QCheckBox *CBzichan, *CBshizhi, *CByue, *CBhuzhi, *CBshenzhi;
  QLabel *LbDate, *Label3, *lblNote;
  QChartView *Chart1;
  QToolButton *UpBtn, *DownBtn;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void SaveSet();
  void ScrollAxis(int direction);
  void ShowPoint(int index);
  std::unique_ptr<TReportSet> m_set;
  QVector<TStockTrendPoint> m_points;
  QLineSeries *m_lines[5] = {};
  QLabel *m_values[5] = {};
  QStringList m_labels;
  QValueAxis *m_axis = nullptr;
  QGraphicsLineItem *m_idxLine = nullptr;
};

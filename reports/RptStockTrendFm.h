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
class QComboBox;
class QLabel;
class QLineSeries;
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

  const QVector<TStockTrendPoint> &Points() const { return m_points; }
  // The lines of the chart: total, market value, cash, Shanghai, Shenzhen.
  QLineSeries *Line(int index) const { return m_lines[index]; }
  // The labels of the chart's bottom axis.
  QStringList Labels() const { return m_labels; }
  TReportSet &ReportSet() { return *m_set; }

  QComboBox *AcctTypeCM;
  TReportPeriodFrame *Period;
  QCheckBox *CBzichan, *CBshizhi, *CByue, *CBhuzhi, *CBshenzhi;
  QLabel *LbDate, *Label3, *lblNote;
  QChartView *Chart1;

private:
  void SaveSet();
  std::unique_ptr<TReportSet> m_set;
  QVector<TStockTrendPoint> m_points;
  QLineSeries *m_lines[5] = {};
  QLabel *m_values[5] = {};
  QStringList m_labels;
};

#pragma once
// The monthly income and expense trend (月收支走势图): for a range of whole months, one
// point per month with rows for income, expense and their balance, as three lines. It
// has no report page, only its chart, and reads the rows of the income and expense
// report. The period is chosen in the month-range frame beside 刷新 and taken when the
// chart is rebuilt.
//
// Unlike most reports it does not keep a chart the book has outgrown: shown again after
// the book changed, it builds again (its row says so).

#include "IncExpItems.h"
#include "ReportForm.h"
#include "Statistic.h"

class QLineSeries;
class TChartPager;
class TReportPeriodFrame;

// One point of the trend: a month "yyyy-MM" and its figures in the base currency.
struct TIncExpTidePoint {
  QString Month;
  Money Income, Expense, Balance;
};

class TRptIncExpTideFm : public TReportFormFm {
  Q_OBJECT
public:
  static constexpr int PointsPerPage = 12;

  TRptIncExpTideFm();
  ~TRptIncExpTideFm() override;
  // The default options beyond the scope of the income and expense reports.
  static void Defaults(TReportSet &s);

  QChart *GetBarChart() override;
  void ApplyTheme(int kind) override;
  // The points of the last build, by month.
  const QVector<TIncExpTidePoint> &Points() const { return m_points; }
  // The months of the rows, in month order, with their figures.
  static QVector<TIncExpTidePoint> PointsOf(const QVector<RIncExpItem> &items);

  TReportPeriodFrame *ReportDateSelOption;
  QChartView *Bar;
  TChartPager *Pager;
  QLabel *lblTitle;

protected:
  void BuildChart() override;

private:
  TStatistic m_stat;
  TIncExpItems m_items;
  QVector<TIncExpTidePoint> m_points;
};

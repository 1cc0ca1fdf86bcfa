#pragma once
// The monthly average income and expense (月平均收支): per category (and person on demand)
// what a calendar month of the period brings in or costs on average, with the kinds'
// subtotals, the persons' totals and the total, in the base currency. Its chart page
// shows the averages of income or of expense as bars, with their sum as a last bar, and
// as a pie.

#include "ReportForm.h"
#include "Statistic.h"

class QRadioButton;
class TChartPager;

class TRptMonthIncExpFm : public TReportFormFm {
  Q_OBJECT
public:
  TRptMonthIncExpFm();
  ~TRptMonthIncExpFm() override;
  static void Defaults(TReportSet &s);

  QPieSeries *GetPieSeries() override { return m_pie; }
  QChart *GetBarChart() override;
  // The bars of the last chart build: label and value.
  QList<QPair<QString, double>> BarsShown() const;

  QRadioButton *RzRBInc, *RzRBexp;
  QChartView *BarView, *PieView;
  TChartPager *Pager;

protected:
  void BuildReport() override;
  void BuildChart() override;

private:
  TStatistic m_stat;
  QPieSeries *m_pie = nullptr;
};

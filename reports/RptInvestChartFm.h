#pragma once
// The portfolio chart (投资组合图): a pie of what the book's investments are worth today
// by investment category in the base currency, the same pie as the investing center's;
// "无数据" in its title when the book holds no investment. It has no report page.

#include "ReportForm.h"

class TRptinvestChartFM : public TReportFormFm {
  Q_OBJECT
public:
  TRptinvestChartFM();
  ~TRptinvestChartFM() override;
  QPieSeries *GetPieSeries() override;

  QChartView *PieChart;

protected:
  void BuildChart() override;
};

#pragma once
// The income and expense of two periods side by side (两段时间收支对比): per category the
// amount of the first period, of the second and their difference (first minus second),
// with each kind's subtotal and the total, in the base currency. Its chart page shows
// both periods as bars per category. The second period has its own preset list with
// "去年同期", which follows the first period.

#include "ReportForm.h"
#include "Statistic.h"

class TChartPager;

class TRptCompareIncExpFm : public TReportFormFm {
  Q_OBJECT
public:
  TRptCompareIncExpFm();
  ~TRptCompareIncExpFm() override;
  static void Defaults(TReportSet &s);
  // A period as "2024年06月01日到2024年06月30日".
  static QString PeriodText(const QDate &begin, const QDate &end);

  QChart *GetBarChart() override;

  QChartView *Bar;
  TChartPager *Pager;

protected:
  void BuildReport() override;
  void BuildChart() override;

private:
  TStatistic m_stat;
};

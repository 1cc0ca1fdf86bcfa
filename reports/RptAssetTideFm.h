#pragma once
// The monthly asset trend (月资产变化走势图): for a range of whole months, what the chosen
// accounts hold at each month's end in the base currency as three lines: assets,
// liabilities and net assets. A month in which no account moved has no point of its own;
// a month whose holdings lack a price on or before its end is shown without points and
// named under the chart. It has no report page. Shown again after the book changed, it
// builds again (its row says so).

#include "AssetTrend.h"
#include "ReportForm.h"
#include "Statistic.h"

class TChartPager;
class TReportPeriodFrame;

class TRptAssetTideFm : public TReportFormFm {
  Q_OBJECT
public:
  static constexpr int PointsPerPage = 12;

  TRptAssetTideFm();
  ~TRptAssetTideFm() override;
  static void Defaults(TReportSet &s);
  // The scope of the trend: every account type but household goods, any object.
  static TReportScope Scope();

  QChart *GetBarChart() override;
  const QVector<TAssetMonthPoint> &Points() const { return m_points; }

  TReportPeriodFrame *ReportDateSelOption;
  QChartView *Bar;
  TChartPager *Pager;
  QLabel *lblNote;

protected:
  void BuildChart() override;

private:
  TStatistic m_stat;
  QVector<TAssetMonthPoint> m_points;
};

/*
 * Draws the monthly asset trend as three lines, under a heading row with title, note and pager.
 * BuildChart reads the points into m_points, fills the series, fits the value axis and then hands
 * the finished chart to the view and the pager. A failed read empties the points and stops before
 * the chart is replaced.
 */
#include "RptAssetTideFm.h"

#include "ChartPager.h"
#include "QuickOptionPanel.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

TRptAssetTideFm::TRptAssetTideFm() : TReportFormFm(ReportRow(WindowClass::RptAssetTide))
{
  ReportDateSelOption = QuickOptions()->Period(QStringLiteral("ReportDateSelOption"));
  auto *top = new QHBoxLayout;
  top->setContentsMargins(6, 4, 8, 2);
  auto *title = new QLabel(QStringLiteral("月资产变化走势"), TabSheet2);
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  lblNote = new QLabel(TabSheet2);
  lblNote->setStyleSheet(QStringLiteral("color: red"));
  Pager = new TChartPager(PointsPerPage, TabSheet2);
  top->addWidget(title);
  top->addStretch();
  top->addWidget(lblNote);
  top->addWidget(Pager);
  ChartLayout()->addLayout(top);
  Bar = NewChartView(TabSheet2, ChartLayout());
  HookChartView(Bar, false);
}

TRptAssetTideFm::~TRptAssetTideFm() = default;

TReportScope TRptAssetTideFm::Scope()
{
  TReportScope scope;
  scope.ReportKind = 1;
  scope.ObjectKind = 0;
  scope.AcctTypes = QStringLiteral("1,2,3,4,5,6,7,8,9,10,12,13");
  scope.DateSect = DateSectThisMonth;
  return scope;
}

void TRptAssetTideFm::Defaults(TReportSet &s)
{
  s.ShowObjectPage = s.ShowPersonPage = s.AllowGroupByAcct = s.AllowGroupByPerson = s.ShowMonthRange = true;
  s.AllowGroupByObj = s.AllowGroupByCategory = s.AllowOrderByDate = s.AllowOrderBySum = s.ShowCategoryPage = false;
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ObjSetStr.clear();
  s.SecuTypeStr.clear();
  s.GroupByObj = s.GroupByAcct = s.GroupByCategory = s.GroupByPerson = false;
  s.DateOrderAscending = s.SumOrderAscending = false;
}

QChart *TRptAssetTideFm::GetBarChart()
{
  return Bar->chart();
}

void TRptAssetTideFm::BuildChart()
{
  TReportFormFm::BuildChart();
  if (!ReadAssetTrend(m_stat, ReportSet(), m_points)) {
    m_points.clear();
    BuildFailed(GetTitle());
    return;
  }
  auto *chart = new QChart;
  QLineSeries *assets = NewLineSeries(chart, QStringLiteral("资产"), QColor(0x00, 0xA0, 0x00));
  QLineSeries *liabilities = NewLineSeries(chart, QStringLiteral("负债"), Qt::red);
  QLineSeries *net = NewLineSeries(chart, QStringLiteral("净资产"), QColor(0x33, 0x66, 0xCC), 5);
  QStringList months, unpriced;
  // Starting both at 0 keeps the zero line within the range. Assets of 300 and liabilities of 500
  // give a net of -200, so the axis has to cover -200 to 500.
  double low = 0, high = 0;
  for (int i = 0; i < m_points.size(); ++i) {
    const TAssetMonthPoint &p = m_points[i];
    // Month holds year times 100 plus month: 202403 splits into 2024 and 3, and the padding makes
    // it 2024年03月.
    const QString label = QStringLiteral("%1年%2月").arg(p.Month / 100).arg(p.Month % 100, 2, 10, QLatin1Char('0'));
    months << label;
    if (!p.Priced) {
      // The label is already in months, so the month keeps its place on the axis and later points
      // stay at their index; the lines simply run on from the month before to the one after.
      unpriced << label;
      continue;  // a month without prices is missing, not valued at zero
    }
    assets->append(i, p.Assets.ToDouble());
    liabilities->append(i, p.Liabilities.ToDouble());
    net->append(i, p.Net.ToDouble());
    low = std::min({low, p.Net.ToDouble(), p.Liabilities.ToDouble()});
    high = std::max({high, p.Assets.ToDouble(), p.Net.ToDouble(), p.Liabilities.ToDouble()});
  }
  QValueAxis *axisY = AddOnAxes(chart, {assets, liabilities, net}, months);
  SetWholeNumberRange(axisY, low, high);
  chart->legend()->setAlignment(Qt::AlignBottom);
  ApplyChartFonts(chart);
  ReplaceChart(Bar, chart);
  // The pager has to be given the new chart on every build, since the one it had before is no
  // longer shown.
  Pager->SetChart(chart);
  HintChart(Bar);
  // Set on each successful build, also to an empty text, so that a note from an earlier period
  // does not stay.
  lblNote->setText(unpriced.isEmpty() ? QString()
                                      : QStringLiteral("%1缺少月末价格，未画出").arg(unpriced.join(u'、')));
  SaveSettings();
}

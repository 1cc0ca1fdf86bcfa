/*
 * Shows the investments as a single pie on the chart page: each build takes fresh data from
 * FillInvestmentPie, makes a new chart of it and replaces the one in the view.
 */
#include "RptInvestChartFm.h"

#include "InvestChart.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>
#include <QPieSeries>

TRptinvestChartFM::TRptinvestChartFM() : TReportFormFm(ReportRow(WindowClass::RptInvestChart))
{
  PieChart = NewChartView(TabSheet2, ChartLayout());
  // An empty chart stands in until the first build; GetPieSeries then finds no series and returns
  // null.
  PieChart->setChart(new QChart);
  HookChartView(PieChart, true);
}

TRptinvestChartFM::~TRptinvestChartFM() = default;

QPieSeries *TRptinvestChartFM::GetPieSeries()
{
  QChart *chart = PieChart->chart();
  return chart && !chart->series().isEmpty() ? qobject_cast<QPieSeries *>(chart->series().first()) : nullptr;
}

void TRptinvestChartFM::BuildChart()
{
  TReportFormFm::BuildChart();
  TChartData data = FillInvestmentPie();
  if (data.Series.isEmpty() || data.Series.first().Points.isEmpty())
    data.Title << QStringLiteral("无数据");
  QChart *chart = NewPieChart(data);
  ApplyChartFonts(chart);
  ReplaceChart(PieChart, chart);
  HintChart(PieChart);
}

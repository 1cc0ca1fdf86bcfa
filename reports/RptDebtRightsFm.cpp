#include "RptDebtRightsFm.h"

#include "BalanceSheetPage.h"
#include "CompositionChart.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>

TRptDebtRightsFm::TRptDebtRightsFm() : TReportFormFm(ReportRow(WindowClass::RptDebtRights))
{
  Chart = NewChartView(TabSheet2, ChartLayout());
  Chart->setChart(new QChart);
  HookChartView(Chart, true);
  ChartBorrow = NewChartView(TabSheet2, ChartLayout());
  ChartBorrow->setChart(new QChart);
  HookChartView(ChartBorrow, true);
}

TRptDebtRightsFm::~TRptDebtRightsFm() = default;

TReportScope TRptDebtRightsFm::Scope()
{
  TReportScope scope;
  scope.ReportKind = 12;
  scope.ObjectKind = 0;
  scope.AcctTypes = QStringLiteral("1,2,3,4,5,6,7,8,9,10,12,13");
  scope.DateSect = 0;  // 所有: up to the last transaction
  return scope;
}

void TRptDebtRightsFm::Defaults(TReportSet &s)
{
  s.ShowObjectPage = s.ShowPersonPage = s.ShowSumPage = s.AllowGroupByAcct = s.AllowGroupByPerson = true;
  s.AllowGroupByObj = s.AllowGroupByCategory = s.AllowOrderByDate = s.AllowOrderBySum = s.ShowCategoryPage = false;
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ObjSetStr.clear();
  s.SecuTypeStr.clear();
  s.GroupByPerson = true;
  s.GroupByObj = s.GroupByAcct = s.GroupByCategory = s.Showdescribe = s.ListDetail = false;
  s.DateOrderAscending = s.SumOrderAscending = false;
}

void TRptDebtRightsFm::BuildReport()
{
  TReportFormFm::BuildReport();
  const bool byAcct = ReportSet().GroupByAcct, byPerson = ReportSet().GroupByPerson;
  QList<TDebtLine> lines;
  QStringList missing;
  QString error;
  if (!ReadDebtSheet(ReportSet(), byPerson, lines, missing, &error)) {
    BuildFailed(error);
    return;
  }
  std::shared_ptr<TBandReport> report = NewReport();
  report->PageHead = QStringLiteral("截止日期：") + ReportSet().EndDate().toString(QStringLiteral("yyyy-MM-dd"));
  report->Columns = DebtSheetColumns(byAcct, byPerson);
  StretchColumns(report->Columns, 523);
  WriteDebtSheet(*report, lines, byAcct, byPerson, missing);
  report->RemoveHiddenColumns();
  ShowReport(report);
}

void TRptDebtRightsFm::BuildChart()
{
  QList<TSheetAccount> accounts;
  QStringList missing;
  QString error;
  if (!ReadAssetSheet(ReportSet(), accounts, missing, &error)) {
    BuildFailed(error);
    return;
  }
  const QList<TBalanceRow> rows = BasePieRows(accounts);
  for (const auto &[view, side] :
       {std::pair{Chart, int(CompositionClaims)}, std::pair{ChartBorrow, int(CompositionDebts)}}) {
    TChartData data;
    FillCompositionPie(data, side, false, rows);
    QChart *chart = NewPieChart(data);
    ApplyChartFonts(chart);
    ReplaceChart(view, chart);
    HintChart(view);
  }
}

#include "RptTotalAssetFm.h"

#include "BalanceSheetPage.h"
#include "CompositionChart.h"
#include "QuickOptionPanel.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QPieSeries>
#include <QRadioButton>
#include <QVBoxLayout>

TRptTotalAssetFm::TRptTotalAssetFm() : TReportFormFm(ReportRow(WindowClass::RptTotalAsset))
{
  Chart = NewChartView(TabSheet2, ChartLayout());
  Chart->setChart(new QChart);
  HookChartView(Chart, true);
}

TRptTotalAssetFm::~TRptTotalAssetFm() = default;

TReportScope TRptTotalAssetFm::Scope()
{
  TReportScope scope;
  scope.ReportKind = 0;
  scope.ObjectKind = 0;
  scope.AcctTypes = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13");
  scope.DateSect = 0;  // 所有: up to the last transaction
  return scope;
}

void TRptTotalAssetFm::Defaults(TReportSet &s)
{
  s.ShowObjectPage = s.ShowPersonPage = s.ShowSumPage = s.AllowGroupByAcct = s.AllowGroupByPerson = true;
  s.AllowGroupByObj = s.AllowGroupByCategory = s.AllowOrderByDate = s.AllowOrderBySum = s.ShowCategoryPage = false;
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ObjSetStr.clear();
  s.SecuTypeStr.clear();
  s.GroupByObj = s.GroupByAcct = s.GroupByCategory = s.GroupByPerson = false;
  s.DateOrderAscending = s.SumOrderAscending = false;
}

QString TRptTotalAssetFm::GetTitle() { return QStringLiteral("资产与负债表"); }

QPieSeries *TRptTotalAssetFm::GetPieSeries()
{
  QChart *chart = Chart->chart();
  return chart && !chart->series().isEmpty() ? qobject_cast<QPieSeries *>(chart->series().first()) : nullptr;
}

void TRptTotalAssetFm::BuildReport()
{
  TReportFormFm::BuildReport();
  m_last.reset();
  QList<TSheetAccount> accounts;
  QStringList missing;
  QString error;
  if (!ReadAssetSheet(ReportSet(), accounts, missing, &error)) {
    BuildFailed(error);
    return;
  }
  std::shared_ptr<TBandReport> report = NewReport();
  report->Title = GetTitle();
  report->PageHead = QStringLiteral("截止日期：") + ReportSet().EndDate().toString(QStringLiteral("yyyy-MM-dd"));
  const bool byAcct = ReportSet().GroupByAcct, byPerson = ReportSet().GroupByPerson;
  report->Columns = BalanceSheetColumns(byAcct, byPerson);
  StretchColumns(report->Columns, 523);
  WriteBalanceSheet(*report, accounts, byAcct, byPerson, missing);
  report->RemoveHiddenColumns();
  m_last = report;
  ShowReport(report);
}

void TRptTotalAssetFm::BuildChart()
{
  int side = CompositionAssets;
  for (int i = 0; i < 3; ++i)
    if (QRadioButton *button = QuickOptions()->ChoiceButton(QStringLiteral("RdoType"), i);
        button && button->isChecked())
      side = i;
  const QCheckBox *byKind = QuickOptions()->CheckBox(QStringLiteral("CkAcctType"));
  QList<TSheetAccount> accounts;
  QStringList missing;
  QString error;
  if (!ReadAssetSheet(ReportSet(), accounts, missing, &error)) {
    BuildFailed(error);
    return;
  }
  TChartData data;
  FillCompositionPie(data, side, byKind && byKind->isChecked(), BasePieRows(accounts));
  QChart *chart = NewPieChart(data);
  ApplyChartFonts(chart);
  ReplaceChart(Chart, chart);
  HintChart(Chart);
}

#include "RptDebtRightsFm.h"

#include "BalanceSheetPage.h"
#include "CompositionChart.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>

TRptDebtRightsFm::TRptDebtRightsFm() : TBalanceReportFm(ReportRow(WindowClass::RptDebtRights))
{
  Chart = AddPieView();
  ChartBorrow = AddPieView();
}

TRptDebtRightsFm::~TRptDebtRightsFm() = default;

void TRptDebtRightsFm::Defaults(TReportSet &s)
{
  TBalanceReportFm::Defaults(s);
  s.GroupByPerson = true;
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
  report->PageHead = EndDateLine();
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
  if (!ReadSheet(accounts, missing))
    return;
  ShowPie(Chart, CompositionClaims, false, accounts);
  ShowPie(ChartBorrow, CompositionDebts, false, accounts);
}

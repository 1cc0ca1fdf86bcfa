/*
 * Builds the claims and debts page from debt lines, and two pies from a separate read of the sheet
 * accounts. Page and charts share only the report settings, so each can be built without the
 * other.
 */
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
  const TReportSet &s = ReportSet();
  QList<TDebtLine> lines;
  QStringList missing;
  QString error;
  // The person grouping shapes the lines already while they are read, so changing it needs a new
  // read and not just a new layout.
  if (!ReadDebtSheet(s, s.GroupByPerson, lines, missing, &error)) {
    BuildFailed(error);
    return;
  }
  std::shared_ptr<TBandReport> report = NewReport();
  report->PageHead = EndDateLine();
  report->Columns = DebtSheetColumns(s);
  StretchColumns(report->Columns, 523);
  WriteDebtSheet(*report, lines, s, missing);
  report->RemoveHiddenColumns();
  ShowReport(report);
}

void TRptDebtRightsFm::BuildChart()
{
  QList<TSheetAccount> accounts;
  QStringList missing;
  // One read feeds both pies; if it fails, both keep the charts they had.
  if (!ReadSheet(accounts, missing))
    return;
  ShowPie(Chart, CompositionClaims, false, accounts);
  ShowPie(ChartBorrow, CompositionDebts, false, accounts);
}

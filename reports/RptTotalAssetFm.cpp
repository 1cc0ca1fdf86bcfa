/*
 * Page and composition pie both start from the accounts that ReadSheet delivers, each build
 * reading them anew and stopping when the read fails. The grouping settings shape the page, while
 * the quick options choose what the pie shows.
 */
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

TRptTotalAssetFm::TRptTotalAssetFm() : TBalanceReportFm(ReportRow(WindowClass::RptTotalAsset)) { Chart = AddPieView(); }

TRptTotalAssetFm::~TRptTotalAssetFm() = default;

QString TRptTotalAssetFm::GetTitle() { return QStringLiteral("资产与负债表"); }

// Looks the series up in the chart now shown instead of keeping a pointer; gives null when the
// chart is empty or its first series is no pie.
QPieSeries *TRptTotalAssetFm::GetPieSeries()
{
  QChart *chart = Chart->chart();
  return chart && !chart->series().isEmpty() ? qobject_cast<QPieSeries *>(chart->series().first()) : nullptr;
}

void TRptTotalAssetFm::BuildReport()
{
  TReportFormFm::BuildReport();
  // Dropped before reading, so that LastReport() does not return an older page after a failed
  // read.
  m_last.reset();
  QList<TSheetAccount> accounts;
  QStringList missing;
  if (!ReadSheet(accounts, missing))
    return;
  std::shared_ptr<TBandReport> report = NewReport();
  report->Title = GetTitle();
  report->PageHead = EndDateLine();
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
  // Assets are the fallback when no button is checked. A button's position is itself the side
  // handed to ShowPie.
  int side = CompositionAssets;
  for (int i = 0; i < 3; ++i)
    if (QRadioButton *button = QuickOptions()->ChoiceButton(QStringLiteral("RdoType"), i);
        button && button->isChecked())
      side = i;
  const QCheckBox *byKind = QuickOptions()->CheckBox(QStringLiteral("CkAcctType"));
  QList<TSheetAccount> accounts;
  QStringList missing;
  if (ReadSheet(accounts, missing))
    ShowPie(Chart, side, byKind && byKind->isChecked(), accounts);
}

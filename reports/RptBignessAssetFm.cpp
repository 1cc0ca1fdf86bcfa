/*
 * Lists the accounts that ReadSheet returns, sorted by value, with a total below. Each row shows
 * the value in the account's own currency while the total adds up BaseQuant, so the column need
 * not add up to the figure beneath it.
 */
#include "RptBignessAssetFm.h"

#include "BusinessUT.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <algorithm>

TRptBignessAssetFm::TRptBignessAssetFm() : TBalanceReportFm(ReportRow(WindowClass::RptBignessAsset)) {}

TRptBignessAssetFm::~TRptBignessAssetFm() = default;

QString TRptBignessAssetFm::GetTitle() { return QStringLiteral("重大资产统计表"); }

void TRptBignessAssetFm::Defaults(TReportSet &s)
{
  TBalanceReportFm::Defaults(s);
  // Set after the base class's defaults so that these values hold.
  s.AllowGroupByAcct = s.AllowGroupByPerson = false;
  s.AllowOrderBySum = true;
}

void TRptBignessAssetFm::BuildReport()
{
  TReportFormFm::BuildReport();
  QList<TSheetAccount> accounts;
  QStringList missing;
  if (!ReadSheet(accounts, missing))
    return;
  const bool ascending = ReportSet().SumOrderAscending;
  // Descending order swaps the operands instead of negating the result, so equal values still
  // compare as equal and keep the order they were read in.
  std::stable_sort(accounts.begin(), accounts.end(), [ascending](const TSheetAccount &a, const TSheetAccount &b) {
    return ascending ? a.AcctQuant < b.AcctQuant : b.AcctQuant < a.AcctQuant;
  });
  std::shared_ptr<TBandReport> report = NewReport();
  report->Title = GetTitle();
  report->PageHead = EndDateLine();
  report->GrandTotal = false;
  report->Columns = {{QStringLiteral("资产名称"), 220, false},
                     {QStringLiteral("估值币种"), 120, false},
                     {QStringLiteral("当前价值"), 183, true}};
  Money total;
  for (const TSheetAccount &a : accounts) {
    report->Rows << TBandRow{a.AcctName, a.CurrName, TBandReport::AmountValue(a.AcctQuant)};
    report->Looks << TBandRowLook{};
    total += a.BaseQuant;
  }
  // Without accounts the page gets neither a total nor the line about missing rates.
  if (!accounts.isEmpty()) {
    report->Rows << TBandRow{QStringLiteral("总计"), BookBaseCurrencyName(), TBandReport::AmountValue(total)};
    report->Looks << TBandRowLook{QStringLiteral("6")};
    if (!missing.isEmpty()) {
      report->Rows << TBandRow{MissingRatesLine(missing), QString(), QVariant()};
      report->Looks << TBandRowLook{QStringLiteral("5"), 0, true};
    }
  }
  ShowReport(report);
}

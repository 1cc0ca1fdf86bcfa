/*
 * Writes the available funds as a page grouped by account kind and draws them as a pie. Both go
 * through ReadFunds, which reports a failure itself, so its callers only have to return.
 * BuildReport walks the accounts kind by kind and sends each row through TFundWriter. The accounts
 * must therefore arrive with each kind in one run.
 */
#include "RptFundUseFm.h"

#include "BusinessUT.h"
#include "ExchangeSetting.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>
#include <QPieSeries>

namespace {
// The rows of the available funds page, each with its look.
class TFundWriter {
public:
  explicit TFundWriter(TBandReport &report) : m_report(report) {}
  void Line(const QString &kind, const QString &acct, const QString &curr, Money amount, const QString &tag)
  {
    Add({kind, acct, curr, TBandReport::AmountValue(amount)}, tag, false);
  }
  void Head(const QString &text) { Add({text, QString(), QString(), QVariant()}, QStringLiteral("5"), true); }

private:
  // Each row is added together with its look; writing to only one of the lists would shift the
  // looks of the rows after it.
  void Add(const TBandRow &row, const QString &tag, bool span)
  {
    m_report.Rows << row;
    m_report.Looks << TBandRowLook{tag, 0, span};
  }
  TBandReport &m_report;
};
}  // namespace

TRptFundUseFm::TRptFundUseFm() : TBalanceReportFm(ReportRow(WindowClass::RptFundUse)) { Chart = AddPieView(); }

TRptFundUseFm::~TRptFundUseFm() = default;

QString TRptFundUseFm::GetTitle() { return QStringLiteral("可用资金表"); }

QPieSeries *TRptFundUseFm::GetPieSeries()
{
  QChart *chart = Chart->chart();
  // Gives null for a view without a chart, a chart without series, or a first series that is not a
  // pie, so callers have to check.
  return chart && !chart->series().isEmpty() ? qobject_cast<QPieSeries *>(chart->series().first()) : nullptr;
}

void TRptFundUseFm::Defaults(TReportSet &s)
{
  TBalanceReportFm::Defaults(s);
  s.ShowPersonPage = s.AllowGroupByPerson = false;
  s.GroupByAcct = true;
}

bool TRptFundUseFm::ReadFunds(QList<TSheetAccount> &accounts, QStringList &missing)
{
  QString error;
  if (ReadAvailableFunds(ReportSet(), accounts, missing, &error))
    return true;
  BuildFailed(error);
  return false;
}

void TRptFundUseFm::BuildReport()
{
  TReportFormFm::BuildReport();
  QList<TSheetAccount> accounts;
  QStringList missing;
  if (!ReadFunds(accounts, missing))
    return;
  const bool byAcct = ReportSet().GroupByAcct;
  std::shared_ptr<TBandReport> report = NewReport();
  report->Title = GetTitle();
  report->PageHead = EndDateLine();
  // The total is written below as a row of its own.
  report->GrandTotal = false;
  // The account column gets a width of 0 when accounts are not listed. Rows carry all four cells
  // regardless, so hidden columns may be removed only after the last row is written.
  report->Columns = {{QStringLiteral("账户类型"), 120, false},
                     {QStringLiteral("账户"), byAcct ? 150.0 : 0.0, false},
                     {QStringLiteral("币种"), 90, false},
                     {QStringLiteral("市值/余额"), 113, true}};
  StretchColumns(report->Columns, 523);
  TFundWriter out(*report);
  const QString base = BookBaseCurrencyName();
  const QString exchange = TransObjectNames({ExchangeCurrencySetting()}).constFirst();
  Money total;
  const qsizetype n = accounts.size();
  // Each pass handles one kind, from kind up to but not including kindEnd, and the loop advances
  // by the assignment at its end. Kinds 1, 1, 12 give the ranges 0 to 2 and 2 to 3.
  for (qsizetype kind = 0; kind < n;) {
    const qsizetype kindEnd =
        GroupEnd(accounts, kind, n, [](const TSheetAccount &a, const TSheetAccount &b) { return a.AType == b.AType; });
    const QString name = CompositionKindName(accounts[kind].AType);
    // Kind 12 is summed in the exchange currency, the other kinds in the base currency, so the
    // subtotals cannot simply be added up to the total.
    const QString kindCurr = accounts[kind].AType == 12 ? exchange : base;
    Money sum;
    for (qsizetype i = kind; i < kindEnd; ++i) {
      // Two amounts per account are kept apart: SumQuant counts in the currency of the kind's
      // subtotal, BaseQuant in the base currency for the total.
      sum += accounts[i].SumQuant;
      total += accounts[i].BaseQuant;
    }
    if (!byAcct) {
      out.Line(name, QString(), kindCurr, sum, QStringLiteral("4"));
    } else {
      out.Head(name);
      for (qsizetype i = kind; i < kindEnd; ++i)
        out.Line(QString(), accounts[i].AcctName, accounts[i].CurrName, accounts[i].AcctQuant, QStringLiteral("4"));
      // A kind with a single account gets no subtotal, so its amount appears only in the account's
      // own currency.
      if (kindEnd - kind > 1)
        out.Line(name + QStringLiteral("小计"), QString(), kindCurr, sum, QStringLiteral("5"));
    }
    kind = kindEnd;
  }
  // Without accounts the page has neither a total nor a line on missing rates.
  if (n > 0) {
    out.Line(QStringLiteral("总计"), QString(), base, total, QStringLiteral("6"));
    if (!missing.isEmpty())
      out.Head(MissingRatesLine(missing));
  }
  report->RemoveHiddenColumns();
  ShowReport(report);
}

void TRptFundUseFm::BuildChart()
{
  QList<TSheetAccount> accounts;
  QStringList missing;
  if (ReadFunds(accounts, missing))
    ShowPie(Chart, CompositionAssets, false, accounts, QStringLiteral("可用资金图 (") + BookBaseCurrencyName() + u')');
}

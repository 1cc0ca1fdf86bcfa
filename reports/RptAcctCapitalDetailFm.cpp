/*
 * Turns the cash flow rows of the report set into a banded page. BuildReport reads them, PageRows
 * merges and orders them, and one loop then writes them group by group, followed by the total. Two
 * pairs of sums run along in that loop, one converted into the account's currency and one into the
 * base currency. The loop finds an account's end by comparing neighbours, so it depends on the
 * order PageRows leaves.
 */
#include "RptAcctCapitalDetailFm.h"

#include "BalanceQuant.h"
#include "BusinessUT.h"
#include "PriceMemory.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <algorithm>

namespace {
// Cells are addressed by these indexes, so the order must match report->Columns in BuildReport.
enum TCapitalCol { ColType, ColCategory, ColDate, ColDescription, ColIn, ColOut, ColCurrency, ColCount };

// Adds amount of currency from, converted into to, to sum; without a known rate nothing,
// and from is noted in unrated.
void AddConverted(Money &sum, Money amount, int from, int to, QList<int> &unrated)
{
  double rate = 1;
  // Subtotals and total share one list, so a currency that fails for both, or in many rows, is
  // still named once.
  if (KnownRate(from, to, rate))
    sum += amount.MulDouble(rate, RoundMode::HalfUp);
  else if (!unrated.contains(from))
    unrated.append(from);
}

TBandRow CapitalRow(const QString &first, Money in, Money out, const QString &currency)
{
  TBandRow row(ColCount);
  row[ColType] = first;
  row[ColIn] = TBandReport::AmountValue(in);
  row[ColOut] = TBandReport::AmountValue(out);
  row[ColCurrency] = currency;
  return row;
}
}  // namespace

TRptAcctCapitalDetailFm::TRptAcctCapitalDetailFm() : TReportFormFm(ReportRow(WindowClass::RptAcctCapitalDetail)) {}

TRptAcctCapitalDetailFm::~TRptAcctCapitalDetailFm() = default;

TReportScope TRptAcctCapitalDetailFm::Scope()
{
  TReportScope scope;
  scope.ReportKind = 3;
  scope.ObjectKind = 1;
  // The same account types stand here as numbers and in AcctTypes as text; keep the two in step.
  scope.AcctKinds = {1, 2, 3, 4, 8, 9, 10, 12};
  scope.AcctTypes = QStringLiteral("1,2,3,4,8,9,10,12");
  scope.DateSect = 0;
  return scope;
}

void TRptAcctCapitalDetailFm::Defaults(TReportSet &s)
{
  s.ShowObjectPage = s.ShowPersonPage = s.AllowGroupByAcct = s.ShowCategoryPage = true;
  s.AllowGroupByObj = s.AllowGroupByCategory = s.AllowGroupByPerson = s.AllowOrderBySum = false;
  s.ListDetail = s.ListChild = s.Showdescribe = true;
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ObjSetStr.clear();
  s.SecuTypeStr.clear();
  s.GroupByAcct = s.GroupByObj = s.GroupByCategory = s.GroupByPerson = false;
  s.DateOrderAscending = true;
  s.SumOrderAscending = false;
}

QString TRptAcctCapitalDetailFm::GetTitle() { return QStringLiteral("资金流量表"); }

QList<TCashFlowRow> TRptAcctCapitalDetailFm::PageRows(QList<TCashFlowRow> rows, bool byAcct, bool detail)
{
  if (!detail) {
    QList<TCashFlowRow> sums;
    for (const TCashFlowRow &r : rows) {
      // Direction is part of the key so that flows of one type do not cancel out: inflows of 100
      // and 50 become one row of 150, while an outflow of that type keeps its own row.
      auto same = std::find_if(sums.begin(), sums.end(), [&](const TCashFlowRow &s) {
        return (!byAcct || s.AcctID == r.AcctID) && s.TransType == r.TransType && s.TransObjectID == r.TransObjectID &&
               s.Inflow() == r.Inflow();
      });
      if (same == sums.end()) {
        sums.append(r);
        // A merged row stands for several transactions, so what belongs to a single one is
        // blanked; the other fields stay those of the first row met.
        sums.last().CategoryName.clear();
        sums.last().Description.clear();
        sums.last().TransDate.clear();
      } else {
        same->Amount += r.Amount;
      }
    }
    rows = sums;
  }
  // The sort is stable, so rows with equal keys keep the order they were read in. By account, the
  // ID in the key brings an account's rows together; otherwise false sorts before true, which puts
  // inflows first.
  std::stable_sort(rows.begin(), rows.end(), [byAcct](const TCashFlowRow &a, const TCashFlowRow &b) {
    if (byAcct)
      return std::pair(a.AcctType, a.AcctID) < std::pair(b.AcctType, b.AcctID);
    return std::pair(!a.Inflow(), a.AcctType) < std::pair(!b.Inflow(), b.AcctType);
  });
  return rows;
}

void TRptAcctCapitalDetailFm::BuildReport()
{
  TReportFormFm::BuildReport();
  QList<TCashFlowRow> read;
  QString error;
  if (!ReadCashFlow(ReportSet(), read, &error)) {
    BuildFailed(error);
    return;
  }
  const TReportSet &s = ReportSet();
  const bool byAcct = s.GroupByAcct, detail = s.ListDetail;
  std::shared_ptr<TBandReport> report = NewReport();
  report->Title = GetTitle();
  report->PageHead = FromToLine();
  report->GrandTotal = false;
  // An unwanted column gets width 0 but keeps its place, so the enum indexes hold while the rows
  // are filled; RemoveHiddenColumns may run only after the last row is written.
  report->Columns = {{QStringLiteral("交易类型"), 90, false},
                     {QStringLiteral("收支项目"), detail ? 80.0 : 0.0, false},
                     {QStringLiteral("交易日期"), detail ? 70.0 : 0.0, false},
                     {QStringLiteral("说明"), detail && s.Showdescribe ? 100.0 : 0.0, false},
                     {QStringLiteral("流入金额"), 90, true},
                     {QStringLiteral("流出金额"), 90, true},
                     {QStringLiteral("币种"), 60, false}};
  StretchColumns(report->Columns, 523);
  const QList<TCashFlowRow> rows = PageRows(std::move(read), byAcct, detail);
  const int base = BookBaseCurrency();
  QList<int> unrated;
  Money inAll, outAll;
  const auto add = [&report](const TBandRow &row, const QString &tag, bool span = false) {
    report->Rows << row;
    report->Looks << TBandRowLook{tag, 0, span};
  };
  for (qsizetype i = 0; i < rows.size();) {
    qsizetype end = i + 1;
    // Without grouping by account this loop does not run and the whole list becomes one group,
    // with neither head nor subtotal.
    while (byAcct && end < rows.size() && rows[end].AcctID == rows[i].AcctID)
      ++end;
    if (!byAcct)
      end = rows.size();
    if (byAcct) {
      TBandRow head(ColCount);
      head[ColType] = rows[i].AcctName;
      add(head, QStringLiteral("5"), true);
    }
    Money groupIn, groupOut;
    for (qsizetype k = i; k < end; ++k) {
      const TCashFlowRow &r = rows[k];
      const Money in = r.Inflow() ? r.Amount : Money(), out = r.Inflow() ? Money() : -r.Amount;
      TBandRow row = CapitalRow(r.TransName, in, out, r.ObjName);
      row[ColCategory] = r.CategoryName;
      row[ColDate] = r.TransDate;
      row[ColDescription] = r.Description;
      // CapitalRow fills both amount cells; the one of the other direction is emptied so that it
      // does not show a zero amount.
      if (r.Inflow())
        row[ColOut] = QVariant();
      else
        row[ColIn] = QVariant();
      add(row, QStringLiteral("4"));
      // Each amount is converted twice straight from its own currency, and rounded each time, so
      // the total is not derived from the subtotals.
      AddConverted(r.Inflow() ? groupIn : groupOut, r.Inflow() ? in : out, r.TransObjectID, r.LocalCurr, unrated);
      AddConverted(r.Inflow() ? inAll : outAll, r.Inflow() ? in : out, r.TransObjectID, base, unrated);
    }
    if (byAcct)
      add(CapitalRow(QStringLiteral("小计（按%1）").arg(rows[i].AcctCurrName), groupIn, groupOut, QString()),
          QStringLiteral("5"), true);
    i = end;
  }
  if (!rows.isEmpty()) {
    add(CapitalRow(QStringLiteral("合计（按%1）").arg(BookBaseCurrencyName()), inAll, outAll, QString()),
        QStringLiteral("6"), true);
    if (!unrated.isEmpty()) {
      TBandRow note(ColCount);
      note[ColType] = MissingRatesLine(TransObjectNames(unrated));
      add(note, QStringLiteral("4"), true);
    }
  }
  report->RemoveHiddenColumns();
  ShowReport(report);
}

/*
 * Lists household goods with their quantity and present value at the report's end date, grouped by
 * account, by kind, by both or not at all. BuildReport reads the holdings, Sorted puts them in
 * group order, and three nested loops then walk index ranges for account, kind and item. GroupEnd
 * finds where a run of matching rows stops, so the rows must be sorted by the same two switches
 * the loops use. TInventoryWriter adds each finished row together with its look.
 */
#include "RptCheckPracFm.h"

#include "BusinessUT.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <algorithm>

namespace {
// The order must match the columns set in BuildReport; InvColCount is the row width.
enum TInventoryCol { InvAcct, InvKind, InvItem, InvQuant, InvCurr, InvValue, InvColCount };

// The rows of the inventory page, each with its look.
class TInventoryWriter {
public:
  // Heads and sums write their caption into first, the first column shown.
  TInventoryWriter(TBandReport &report, int first) : m_report(report), m_first(first) {}
  void Head(const QString &text, double indent)
  {
    TBandRow row(InvColCount);
    row[m_first] = text;
    Add(row, QStringLiteral("5"), indent, true);
  }
  void Line(const QString &name, Money quantity, const QString &curr, Money value)
  {
    Add({QString(), QString(), name, TBandReport::AmountValue(quantity), curr, TBandReport::AmountValue(value)},
        QStringLiteral("4"), 0, false);
  }
  void Sum(const QString &caption, const QString &curr, Money value, const QString &tag)
  {
    TBandRow row(InvColCount);
    row[m_first] = caption;
    row[InvCurr] = curr;
    row[InvValue] = TBandReport::AmountValue(value);
    Add(row, tag, 0, false);
  }

private:
  void Add(const TBandRow &row, const QString &tag, double indent, bool span)
  {
    m_report.Rows << row;
    m_report.Looks << TBandRowLook{tag, indent, span};
  }
  TBandReport &m_report;
  int m_first;
};

// Adds one field over the rows from "from" up to but not including "to". The member pointer lets
// the same loop serve quantities, estimates and amounts in account or base currency.
Money SumOf(const QList<TGoodsHolding> &rows, qsizetype from, qsizetype to, Money TGoodsHolding::*field)
{
  Money sum;
  for (qsizetype i = from; i < to; ++i)
    sum += rows[i].*field;
  return sum;
}
}  // namespace

TRptCheckPracFM::TRptCheckPracFM() : TBalanceReportFm(ReportRow(WindowClass::RptCheckPrac)) {}

TRptCheckPracFM::~TRptCheckPracFM() = default;

QString TRptCheckPracFM::GetTitle() { return QStringLiteral("家居物品清单表"); }

void TRptCheckPracFM::Defaults(TReportSet &s)
{
  s.ShowObjectPage = s.ShowPersonPage = s.AllowGroupByAcct = true;
  s.AllowGroupByObj = s.AllowGroupByCategory = s.AllowGroupByPerson = s.AllowOrderByDate = s.AllowOrderBySum =
      s.ShowCategoryPage = false;
  // The filters are emptied too, so that no selection left in the settings narrows the list.
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ObjSetStr.clear();
  s.SecuTypeStr.clear();
  s.GroupByObj = s.GroupByAcct = s.GroupByPracKind = s.GroupByCategory = s.GroupByPerson = false;
  s.DateOrderAscending = s.SumOrderAscending = false;
}

QList<TGoodsHolding> TRptCheckPracFM::Sorted(QList<TGoodsHolding> rows, bool byAcct, bool byKind)
{
  std::stable_sort(rows.begin(), rows.end(), [=](const TGoodsHolding &a, const TGoodsHolding &b) {
    // A switched-off grouping drops out of the comparison. The object id is the last key in every
    // case, so rows of one item lie side by side within their group and can be joined into one
    // line.
    if (byAcct && a.AcctId != b.AcctId)
      return a.AcctId < b.AcctId;
    if (byKind && a.PracKind != b.PracKind)
      return a.PracKind < b.PracKind;
    return a.TransObjectID < b.TransObjectID;
  });
  return rows;
}

void TRptCheckPracFM::BuildReport()
{
  TReportFormFm::BuildReport();
  QList<TGoodsHolding> read;
  QStringList missing;
  QString error;
  if (!ReadGoodsInventory(ReportSet(), read, missing, &error)) {
    BuildFailed(error);
    return;
  }
  const bool byAcct = ReportSet().GroupByAcct, byKind = ReportSet().GroupByPracKind;
  std::shared_ptr<TBandReport> report = NewReport();
  report->Title = GetTitle();
  report->PageHead = EndDateLine();
  report->GrandTotal = false;
  // A width of 0 marks a column as hidden when its grouping is off; rows are still written with
  // all six cells.
  report->Columns = {{QStringLiteral("账户"), byAcct ? 100.0 : 0.0, false},
                     {QStringLiteral("物品种类"), byKind ? 90.0 : 0.0, false},
                     {QStringLiteral("物品"), 120, false},
                     {QStringLiteral("数量"), 70, true},
                     {QStringLiteral("币种"), 60, false},
                     {QStringLiteral("现值总额"), 110, true}};
  StretchColumns(report->Columns, 523);
  const QList<TGoodsHolding> rows = Sorted(read, byAcct, byKind);
  // Captions go into the leftmost column that stays visible: account, else kind, else item.
  TInventoryWriter out(*report, byAcct ? InvAcct : byKind ? InvKind : InvItem);
  const qsizetype n = rows.size();
  // Without the account grouping a kind's accounts may differ in currency: its
  // subtotal is then in the base currency.
  const QString base = BookBaseCurrencyName();
  // No step in the loop head: each level jumps to the end of its range at the bottom. Without
  // account grouping there is one range from 0 to n.
  for (qsizetype acct = 0; acct < n;) {
    const qsizetype acctEnd =
        byAcct ? GroupEnd(rows, acct, n,
                          [](const TGoodsHolding &a, const TGoodsHolding &b) { return a.AcctId == b.AcctId; })
               : n;
    if (byAcct)
      out.Head(rows[acct].AcctName, 0);
    int acctItems = 0;
    for (qsizetype kind = acct; kind < acctEnd;) {
      const qsizetype kindEnd =
          byKind ? GroupEnd(rows, kind, acctEnd,
                            [](const TGoodsHolding &a, const TGoodsHolding &b) { return a.PracKind == b.PracKind; })
                 : acctEnd;
      if (byKind)
        out.Head(rows[kind].PracKindName, byAcct ? 12 : 0);
      int kindItems = 0;
      for (qsizetype item = kind; item < kindEnd;) {
        // One item held in several accounts becomes a single line when accounts are not grouped: 2
        // and 3 pieces show as 5. Name and currency come from the first row of the run.
        const qsizetype itemEnd = GroupEnd(rows, item, kindEnd, [](const TGoodsHolding &a, const TGoodsHolding &b) {
          return a.TransObjectID == b.TransObjectID;
        });
        out.Line(rows[item].PracName, SumOf(rows, item, itemEnd, &TGoodsHolding::Quantity), rows[item].CurrName,
                 SumOf(rows, item, itemEnd, &TGoodsHolding::EstimateQuant));
        ++kindItems;
        item = itemEnd;
      }
      // A subtotal under a single line would only repeat it.
      if (byKind && kindItems > 1)
        out.Sum(rows[kind].PracKindName + QStringLiteral("小计"), byAcct ? rows[kind].AcctCurrName : base,
                SumOf(rows, kind, kindEnd, byAcct ? &TGoodsHolding::SumQuant : &TGoodsHolding::BaseQuant),
                QStringLiteral("5"));
      // Counts the lines written, not the rows read, so rows joined into one item do not bring up
      // an account subtotal.
      acctItems += kindItems;
      kind = kindEnd;
    }
    // All rows of this range belong to one account, so SumQuant can be added up and shown under
    // that account's currency.
    if (byAcct && acctItems > 1)
      out.Sum(rows[acct].AcctName + QStringLiteral("小计"), rows[acct].AcctCurrName,
              SumOf(rows, acct, acctEnd, &TGoodsHolding::SumQuant), QStringLiteral("5"));
    acct = acctEnd;
  }
  if (n > 0) {
    // Accounts may differ in currency, so the total takes the base amounts whatever the grouping.
    out.Sum(QStringLiteral("总计"), base, SumOf(rows, 0, n, &TGoodsHolding::BaseQuant), QStringLiteral("6"));
    if (!missing.isEmpty())
      out.Head(MissingRatesLine(missing), 0);
  }
  // Must come after the last row: the writer stores cells by fixed positions, which would no
  // longer fit once columns are gone.
  report->RemoveHiddenColumns();
  ShowReport(report);
}

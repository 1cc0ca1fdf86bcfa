/*
 * Turns balance rows into the points of a pie. TCompositionRows::Read joins the book's account
 * list with the sums in the balance cache, FillBalancePie converts and adds up the rows of an
 * account, keeps the accounts of the asked side and sorts them, and FillCompositionPie resets the
 * chart and titles it before that. FillBalancePie appends to the title without clearing it, so its
 * caller decides what stands there first.
 */
#include "CompositionChart.h"

#include "AcctObjBalance.h"
#include "BalanceQuant.h"
#include "BusinessUT.h"
#include "Gbk.h"
#include "PriceMemory.h"
#include "ReportSet.h"

#include <QMap>
#include <algorithm>
#include <cmath>

QString CompositionKindName(int acctType)
{
  static const char *const names[] = {"",     "现金", "活期", "信用卡", "个人支票",   "定期",     "债权", "重大资产",
                                      "股票", "国债", "开放式基金", "家居物品", "外汇交易", "保险", "", "债务"};
  // The index is the kind itself, so the empty entries at 0 and 14 hold the places of the later
  // names.
  return acctType >= 0 && acctType < int(std::size(names)) ? QString::fromUtf8(names[acctType]) : QString();
}

namespace {

// A slice before it is drawn: the amount in ten-thousandths of the base currency.
// Amounts are kept as doubles: the pie draws doubles, and a sum of balances beyond the
// range of Money must still draw rather than fail.
struct TSliceNode {
  QString Name;
  double Amount = 0;
};

constexpr int BiggestSlices = 8;
constexpr int LongNameBytes = 10;

// An amount of exactly 0 belongs to no side, and a loan account below 0 is a debt, not a claim.
bool Belongs(int side, int acctType, double amount)
{
  switch (side) {
  case CompositionAssets: return acctType != 6 && amount > 0;
  case CompositionClaims: return acctType == 6 && amount > 0;
  case CompositionDebts: return amount < 0;
  default: return false;
  }
}

void AddNoData(TChartData &chart)
{
  chart.Title << QString() << QStringLiteral("无数据");
}

TChartSeries &FirstSeries(TChartData &chart)
{
  if (chart.Series.isEmpty())
    chart.Series.append(TChartSeries());
  return chart.Series.first();
}

} // namespace

void FillBalancePie(const QList<TBalanceRow> &rows, TChartData &chart, int side, bool byKind)
{
  TChartSeries &series = FirstSeries(chart);
  series.Points.clear();
  const int base = BookBaseCurrency();

  // The accounts from the last row to the first, each with its rows' converted sum.
  // A holding without a known rate or price adds to no slice; it is named under the title.
  QList<TSliceNode> nodes;
  QList<int> missing;
  // Notes an object without a rate once, in the order met, however many rows hold it.
  const auto rate = [&missing](int from, int to, double &factor) {
    if (KnownRate(from, to, factor))
      return true;
    if (!missing.contains(from))
      missing.append(from);
    return false;
  };
  // The inner loop does the stepping: it takes at least the row at i and stops at the next
  // account. Rows of one account that were not adjacent would become two slices.
  for (qsizetype i = rows.size() - 1; i >= 0;) {
    const TBalanceRow &account = rows[i];
    double amount = 0;
    for (; i >= 0 && rows[i].AcctId == account.AcctId; --i) {
      const TBalanceRow &row = rows[i];
      double toAcct = 1;
      double toBase = 1;
      // Rounding after each product matters: raw 10001 at 0.5 and then 7 gives 5001 and then
      // 35007, while one rounding at the end would give 35004.
      if (rate(row.TransObjectID, row.LocalCurr, toAcct) && rate(row.LocalCurr, base, toBase))
        amount += std::round(std::round(double(row.Bala.Raw()) * toAcct) * toBase);
    }
    // The side is tested on the signed sum; the slice then takes its absolute value, so that debts
    // draw as positive sizes.
    if (Belongs(side, account.AcctType, amount))
      nodes.append({byKind ? CompositionKindName(account.AcctType) : account.AcctName, std::fabs(amount)});
  }
  if (!missing.isEmpty()) {
    chart.Title << MissingRatesLine(TransObjectNames(missing));
  }
  if (nodes.isEmpty()) {
    AddNoData(chart);
    return;
  }
  // Joining comes after the side test, so an account in debt does not reduce the assets of its
  // kind.
  if (byKind) {
    QList<TSliceNode> merged;
    for (const TSliceNode &node : std::as_const(nodes)) {
      auto same = std::find_if(merged.begin(), merged.end(), [&node](const TSliceNode &m) { return m.Name == node.Name; });
      if (same == merged.end())
        merged.append(node);
      else
        same->Amount += node.Amount;
    }
    nodes = merged;
  }
  // Stable, so equal amounts stay in the order collected above, last account first.
  std::stable_sort(nodes.begin(), nodes.end(), [](const TSliceNode &a, const TSliceNode &b) { return a.Amount > b.Amount; });

  double rest = 0;
  bool longName = false;
  for (qsizetype i = 0; i < nodes.size(); ++i) {
    // Names that end up in the joined slice count here too, so one long name among them also turns
    // the marks off.
    longName = longName || Gbk::ByteLength(nodes[i].Name) > LongNameBytes;
    if (i < BiggestSlices)
      series.Points.append({nodes[i].Name, nodes[i].Amount / double(Money::Scale)});
    else
      rest += nodes[i].Amount;
  }
  // Slice amounts are above 0, so this holds exactly when there are more than eight: ten nodes
  // give eight slices and one joined from two.
  if (rest > 0)
    series.Points.append({QStringLiteral("其它"), rest / double(Money::Scale)});
  chart.ShowMarks = !longName;
}

QList<TBalanceRow> TCompositionRows::Read(const TReportSet *options)
{
  QList<TBalanceRow> rows;
  TAcctObjBalance *cache = AcctObjBalance();
  if (!cache)
    return rows;
  TStatistic stat;
  if (options) {
    stat.PrepareFilters(*options);
  } else {
    TReportSet all;
    all.AcctTypeSetStr = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13");
    stat.PrepareFilters(all);
  }
  if (!stat.Open(TStatistic::Bind(SQL_Accounts, stat.FilterValues())))
    return rows;
  struct TAcct {
    QString Name;
    int Type = 0;
    int Currency = 0;
  };
  QMap<int, TAcct> accounts;
  TBaseQuery &q = stat.Query();
  for (q.First(); !q.Eof(); q.Next())
    accounts.insert(q.FieldByName(QStringLiteral("ID")).AsInteger(),
                    {q.FieldByName(QStringLiteral("Name")).AsString(), q.FieldByName(QStringLiteral("AcctType")).AsInteger(),
                     q.FieldByName(QStringLiteral("CurrType")).AsInteger()});
  // The cache holds its items in account order, so each account's rows come together.
  for (const TAcctObjBalanceItem *item : cache->Items()) {
    const auto acct = accounts.constFind(item->AcctID);
    // Leaves out items of accounts the query did not return (hidden or filtered out), zero sums,
    // and objects outside the filter.
    if (acct == accounts.cend() || !item->Counts || item->CurrentSum.IsZero() || !stat.ObjFilter().Matches(item->TransObjID))
      continue;
    rows.append({item->AcctID, acct->Name, acct->Type, acct->Currency, item->TransObjID, item->CurrentSum});
  }
  return rows;
}

void FillCompositionPie(TChartData &chart, int side, bool byKind, const TReportSet *options)
{
  FillCompositionPie(chart, side, byKind, TCompositionRows::Read(options));
}

void FillCompositionPie(TChartData &chart, int side, bool byKind, const QList<TBalanceRow> &rows)
{
  static const char *const titles[] = {"资产构成图 (", "债权构成图 (", "债务构成图 ("};
  chart.Title.clear();
  FirstSeries(chart).Points.clear();
  chart.ShowMarks = true;
  // Must precede the use of side as an index into titles; a side out of range leaves the chart
  // with no title and no points.
  if (side < CompositionAssets || side > CompositionDebts)
    return;
  chart.Title << QString::fromUtf8(titles[side]) + BookBaseCurrencyName() + u')';
  // Claims hold kind 6 alone, so naming them by kind would join them into a single slice; byKind
  // is therefore dropped for the other sides.
  if (rows.isEmpty())
    AddNoData(chart);
  else
    FillBalancePie(rows, chart, side, byKind && side == CompositionAssets);
}

/*
 * Prices are loaded once into memory, then the holdings before the period and their changes by
 * month are read, and the changes are added in month order to one running map. ValueOn turns that
 * map into a point at each month's end, looking up rates through RateOn. TDatedPrices answers only
 * from what Load has read and sorted, so Load has to come first.
 */
#include "AssetTrend.h"

#include "BusinessUT.h"
#include "DBAccess.h"
#include "ReportSet.h"
#include "Statistic.h"

#include <algorithm>
#include <map>

bool TDatedPrices::Load()
{
  m_prices.clear();
  for (const char *sql : {SQL_Prices, SQL_Quotes}) {
    TRowCursor rows(CurrentConnection(), QString::fromUtf8(sql));
    const auto field = [&rows](const char *name) { return rows.FieldByName(QString::fromLatin1(name)); };
    while (rows.Next()) {
      const Money objectQuant = field("ObjectQuant").AsCurrency();
      // Keeps the division below from running on a quantity that reads as zero Money.
      if (objectQuant.IsZero())
        continue;
      const QDate day = QDate::fromString(field("PriceDate").AsString().left(10), Qt::ISODate);
      // Price of one unit: 250 for a quantity of 100 is stored as 2.5.
      const double price = field("MessureQuant").AsCurrency().ToDouble() / objectQuant.ToDouble();
      m_prices[PairKey(field("ObjectID").AsInteger(), field("MessureObjectID").AsInteger())].append({day, price});
    }
    if (rows.Failed())
      return false;
  }
  // Oldest first; of one day the quote, read after the book's price, is the one taken.
  for (QVector<TDated> &list : m_prices)
    std::stable_sort(list.begin(), list.end(), [](const TDated &a, const TDated &b) { return a.Day < b.Day; });
  return true;
}

bool TDatedPrices::PriceOn(int object, int measure, const QDate &day, double &price) const
{
  const auto at = m_prices.constFind(PairKey(object, measure));
  if (at == m_prices.constEnd())
    return false;
  const QVector<TDated> &list = *at;
  // The last price dated on or before day.
  const auto after = std::upper_bound(list.begin(), list.end(), day,
                                      [](const QDate &d, const TDated &p) { return d < p.Day; });
  // With prices of 1 and 10 March, 5 March finds the 10th and steps back to the 1st; for 28
  // February the search stops at the beginning and there is no price.
  if (after == list.begin())
    return false;
  price = std::prev(after)->Price;
  return true;
}

bool TDatedPrices::RateOn(int a, int b, const QDate &day, double &rate) const
{
  rate = 1;
  if (a == b)
    return true;
  double price = 0;
  if (PriceOn(a, b, day, price)) {
    rate = price;
    return true;
  }
  // Used only when the direct pair has no price. A reverse price of 8 gives 0.125; a zero one is
  // refused, as it has no inverse.
  if (PriceOn(b, a, day, price) && price != 0) {
    rate = 1 / price;
    return true;
  }
  return false;
}

namespace {
QDate MonthEnd(int month)
{
  // Going by the next month's first day handles every month length: 202402 gives 2024-02-29.
  const QDate first(month / 100, month % 100, 1);
  return first.addMonths(1).addDays(-1);
}

int MonthOf(const QDate &d) { return d.year() * 100 + d.month(); }

struct THolding {
  int Acct = 0, Object = 0, Currency = 0;
  bool operator<(const THolding &o) const { return std::tie(Acct, Object, Currency) < std::tie(o.Acct, o.Object, o.Currency); }
};

// What the holdings amount to on day: per account, each object at its price in the
// account's currency, then at the rate into the base currency.
TAssetMonthPoint ValueOn(int month, const QDate &day, const std::map<THolding, Money> &held, const TDatedPrices &prices,
                         int base)
{
  TAssetMonthPoint point;
  point.Month = month;
  std::map<int, Money> accounts;
  for (const auto &[h, quantity] : held) {
    // A position that has been emptied needs no price, so it must not mark the month unpriced.
    if (quantity.IsZero())
      continue;
    double toCurrency = 1, toBase = 1;
    // One missing rate leaves just this holding out of the sums; the point is still returned,
    // flagged as incomplete.
    if (!prices.RateOn(h.Object, h.Currency, day, toCurrency) || !prices.RateOn(h.Currency, base, day, toBase)) {
      point.Priced = false;
      continue;
    }
    accounts[h.Acct] += quantity.MulDouble(toCurrency).MulDouble(toBase);
  }
  // Holdings are netted within an account before the split: 500 and -200 in one account give
  // assets of 300, not assets of 500 and liabilities of 200.
  for (const auto &[acct, value] : accounts) {
    if (value.Raw() > 0)
      point.Assets += value;
    else
      point.Liabilities -= value;
  }
  point.Net = point.Assets - point.Liabilities;
  return point;
}
}  // namespace

namespace {
// Adds the rows of call to the holdings: into changes by month, or into held when
// changes is null. False when the query failed.
bool ReadHoldings(const TSqlCall &call, std::map<THolding, Money> *held,
                  std::map<int, std::map<THolding, Money>> *changes)
{
  if (!call.Valid())
    return false;
  TRowCursor rows(CurrentConnection(), call.Sql, call.Params);
  const auto field = [&rows](const char *name) { return rows.FieldByName(QString::fromLatin1(name)); };
  const int base = BookBaseCurrency();
  while (rows.Next()) {
    const int currency = field("LocalCurr").AsInteger();
    // A row without a positive currency is taken to be in the base currency. Rows with the same
    // account, object and currency add up under one key.
    const THolding h{field("AcctId").AsInteger(), field("TransObjectID").AsInteger(), currency > 0 ? currency : base};
    (changes ? (*changes)[field("TransMonth").AsInteger()] : *held)[h] += field("Bala").AsCurrency();
  }
  return !rows.Failed();
}
}  // namespace

bool ReadAssetTrend(TStatistic &stat, const TReportSet &options, QVector<TAssetMonthPoint> &points)
{
  points.clear();
  TDatedPrices prices;
  std::map<THolding, Money> held;  // at the end of the month before the begin
  std::map<int, std::map<THolding, Money>> changes;  // by month
  if (!prices.Load() || !ReadHoldings(stat.OpeningHoldingsSQL(options), &held, nullptr)
      || !ReadHoldings(stat.MonthlyHoldingsSQL(options), nullptr, &changes))
    return false;
  const int base = BookBaseCurrency();
  const int endMonth = MonthOf(options.EndDate());
  int last = 0;
  // The map yields months in ascending order, so held carries each month's result into the next.
  for (const auto &[month, moved] : changes) {
    for (const auto &[h, amount] : moved)
      held[h] += amount;
    last = month;
    points << ValueOn(month, std::min(MonthEnd(month), options.EndDate()), held, prices, base);
  }
  // When nothing moved, last stays 0 and the opening holdings alone make the single point. With a
  // last movement in 202404 and an end in 202406, only 202406 is added, not 202405.
  if (last < endMonth)
    points << ValueOn(endMonth, options.EndDate(), held, prices, base);
  return true;
}

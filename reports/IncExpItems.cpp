/*
 * Reads the income and expense rows a report asks for, completes them with names and base currency
 * amounts, and sorts them. Read runs the query, drops zero and out-of-range rows, and fills Items
 * and Unrated; its last step is Sort in report order. Names and exchange rates are each looked up
 * once per id and kept for the duration of one Read. Sort works on the rows in place, so it can be
 * called again with another order without a new query.
 */
#include "IncExpItems.h"

#include "BusinessUT.h"
#include "DicTableUT.h"
#include "PriceMemory.h"
#include "ReportSet.h"
#include "Statistic.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace {
QString OrNone(const QString &name) { return name.trimmed().isEmpty() ? QStringLiteral("无") : name; }

// A limit of the amount range: none when empty or not a number.
std::optional<Money> Limit(const QString &text)
{
  Money m;
  if (text.trimmed().isEmpty() || !Money::TryParse(text.trimmed(), m))
    return std::nullopt;
  return m;
}

// The names the rows are shown with, looked up once per id.
class TNames {
public:
  TNames() : m_dic(DicTableList()) {}
  QString Acct(int id) { return Cached(m_accts, id, [this, id] { return m_dic ? m_dic->AcctTable().NameOf(id) : QString(); }); }
  QString Person(int id)
  {
    return Cached(m_persons, id, [this, id] { return m_dic ? m_dic->PersonTable().NameOf(id) : QString(); });
  }
  QString Category(int id)
  {
    return Cached(m_cates, id, [this, id] { return m_dic ? m_dic->CategoryTable().NameOf(id) : QString(); });
  }
  QString Currency(int id)
  {
    return Cached(m_currs, id, [this, id] {
      const QString name = m_dic ? m_dic->TransObjectTable().Currencies().NameOf(id) : QString();
      return name.isEmpty() ? QString::number(id) : name;
    });
  }

private:
  // An empty result is kept too, so an unknown id is not looked up again.
  template <class F> static QString Cached(QHash<int, QString> &cache, int id, F look)
  {
    const auto it = cache.constFind(id);
    if (it != cache.constEnd())
      return *it;
    return cache.insert(id, look()).value();
  }
  TDicTableList *m_dic;
  QHash<int, QString> m_accts, m_persons, m_cates, m_currs;
};
}

// Codes other than 1 to 3 share the last name.
QString TIncExpItems::KindName(int ctype)
{
  switch (ctype) {
  case 1: return QStringLiteral("收入");
  case 2: return QStringLiteral("支出");
  case 3: return QStringLiteral("投资");
  default: return QStringLiteral("其它");
  }
}

bool TIncExpItems::InAmountRange(Money absQuant, const TReportSet &options)
{
  if (!options.EnabledTransSum)
    return true;
  const std::optional<Money> min = Limit(options.TransMinSum);
  const std::optional<Money> max = Limit(options.TransMaxSum);
  // Both limits are exclusive: with a minimum of 100, exactly 100 is left out and 100.01 passes. A
  // limit that is empty or cannot be parsed leaves its side open.
  return (!min || absQuant > *min) && (!max || absQuant < *max);
}

bool TIncExpItems::Read(TStatistic &stat, const TReportSet &options)
{
  // Cleared before the query is opened, so a failed read leaves both lists empty instead of
  // showing the previous rows.
  Items.clear();
  Unrated.clear();
  if (!stat.Open(stat.IncExpSQL(options)))
    return false;
  TBaseQuery &q = stat.Query();
  const int base = BookBaseCurrency();
  TNames names;
  QHash<int, std::pair<bool, double>> rates;
  const auto field = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name)); };
  for (q.First(); !q.Eof(); q.Next()) {
    RIncExpItem item;
    item.Quant = field("Quant").AsCurrency();
    // Tested before any rate is looked up, so a currency that occurs only in skipped rows is not
    // listed in Unrated.
    if (item.Quant.IsZero() || !InAmountRange(field("absQuant").AsCurrency(), options))
      continue;
    item.TransID = field("TransID").AsInteger();
    item.TransDate = field("TransDate").AsDate();
    item.AcctID = field("AcctID").AsInteger();
    item.CategoryID = field("CategoryID").AsInteger();
    item.CType = field("CType").AsInteger();
    item.CName = field("CName").AsString();
    item.FatherID = field("FatherID").AsInteger();
    item.TransObjectID = field("TransObjectID").AsInteger();
    item.PersonID = field("PersonID").AsInteger();
    item.Description = field("Description").AsString().left(DescriptionLength);
    // A text for the empty description gives that group a visible name when rows are grouped by
    // description.
    if (item.Description.isEmpty() && options.GroupByDescri)
      item.Description = QStringLiteral("无");
    const QString father = item.FatherID != 0 ? names.Category(item.FatherID) : QString();
    // A category without a parent, or whose parent has no name, stands as its own parent in the
    // output.
    item.FatherCName = father.isEmpty() ? item.CName : father;
    item.AcctName = OrNone(names.Acct(item.AcctID));
    item.Currency = names.Currency(item.TransObjectID);
    item.Person = OrNone(names.Person(item.PersonID));
    auto rate = rates.constFind(item.TransObjectID);
    // Failed lookups are stored as well, which is why each currency enters Unrated at most once.
    if (rate == rates.constEnd()) {
      double r = 1;
      const bool known = KnownRate(item.TransObjectID, base, r);
      rate = rates.insert(item.TransObjectID, {known, r});
      if (!known)
        Unrated << names.Currency(item.TransObjectID);
    }
    item.Rated = rate->first;
    // A row without a rate stays in Items with its original Quant, but adds zero to sums in the
    // base currency; Rated tells it from a real zero.
    item.LocalQuant = item.Rated ? item.Quant.MulDouble(rate->second) : Money();
    Items << item;
  }
  Sort(TOrder::Report, options);
  return true;
}

void TIncExpItems::Sort(TOrder order, const TReportSet &options)
{
  // Each comparison answers <0, 0 or >0; the first that differs decides, and rows that
  // tie everywhere keep the order of date and transaction.
  using TCompare = int (*)(const RIncExpItem &, const RIncExpItem &);
  QVector<TCompare> keys;
// Subtracting two truth values gives -1, 0 or 1 using only < and >, so it works for dates too and
// cannot overflow as subtracting ids could.
#define KV_KEY(EXPR) [](const RIncExpItem &a, const RIncExpItem &b) { return (a.EXPR > b.EXPR) - (a.EXPR < b.EXPR); }
  const TCompare date = KV_KEY(TransDate);
  const TCompare dateDesc = [](const RIncExpItem &a, const RIncExpItem &b) { return (b.TransDate > a.TransDate) - (b.TransDate < a.TransDate); };
  const TCompare quant = [](const RIncExpItem &a, const RIncExpItem &b) { return (a.Quant > b.Quant) - (a.Quant < b.Quant); };
  // Quant is compared with its sign, so -20 comes before -500 here, and after it in the ascending
  // order.
  const TCompare quantDesc = [](const RIncExpItem &a, const RIncExpItem &b) { return (b.Quant > a.Quant) - (b.Quant < a.Quant); };
  switch (order) {
  case TOrder::Report:
    // The keys follow the nesting of the report's groups, so the rows of one group end up
    // adjacent. Grouping by person and ordering by sum, for example, compares CType, PersonID,
    // Quant, then date and TransID.
    keys << KV_KEY(CType);
    if (options.GroupByAcct)
      keys << KV_KEY(AcctID);
    if (options.GroupByPerson)
      keys << KV_KEY(PersonID);
    if (options.GroupByCategory) {
      keys << KV_KEY(FatherID);
      if (options.ListChild)
        keys << KV_KEY(CategoryID);
    }
    if (options.GroupByDescri)
      keys << [](const RIncExpItem &a, const RIncExpItem &b) { return a.Description.compare(b.Description); };
    // Added before the sum: when both orders are on, the sum only decides among rows of the same
    // day.
    if (options.AllowOrderByDate)
      keys << (options.DateOrderAscending ? date : dateDesc);
    if (options.AllowOrderBySum)
      keys << (options.SumOrderAscending ? quant : quantDesc);
    break;
  case TOrder::Date: break;
  case TOrder::Person: keys << KV_KEY(PersonID); break;
  case TOrder::Category: keys << KV_KEY(CategoryID); break;
  }
  // After a descending date key this ascending one finds only equal dates, so TransID decides
  // there.
  keys << date << KV_KEY(TransID);
#undef KV_KEY
  std::stable_sort(Items.begin(), Items.end(), [&keys](const RIncExpItem &a, const RIncExpItem &b) {
    for (TCompare key : keys)
      if (const int c = key(a, b))
        return c < 0;
    // Rows equal in every key must answer false, as the sort requires a strict ordering.
    return false;
  });
}

#include "IncExpItems.h"

#include "BusinessUT.h"
#include "DBAccess.h"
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
  return (!min || absQuant > *min) && (!max || absQuant < *max);
}

bool TIncExpItems::Read(TStatistic &stat, const TReportSet &options)
{
  Items.clear();
  Unrated.clear();
  const TSqlCall call = stat.IncExpSQL(options);
  if (!call.Valid())
    return false;
  // Read forward once, one row held at a time, each field found once.
  TRowCursor rows(CurrentConnection(), call.Sql, call.Params);
  if (rows.Failed())
    return false;
  const auto field = [&rows](const char *name) { return rows.FindField(QString::fromLatin1(name)); };
  const TField quant = field("Quant"), absQuant = field("absQuant"), transID = field("TransID"),
               transDate = field("TransDate"), acctID = field("AcctID"), categoryID = field("CategoryID"),
               ctype = field("CType"), cname = field("CName"), fatherID = field("FatherID"),
               objectID = field("TransObjectID"), personID = field("PersonID"), description = field("Description");
  const int base = BookBaseCurrency();
  TNames names;
  QHash<int, std::pair<bool, double>> rates;
  while (rows.Next()) {
    RIncExpItem item;
    item.Quant = quant.AsCurrency();
    if (item.Quant.IsZero() || !InAmountRange(absQuant.AsCurrency(), options))
      continue;
    item.TransID = transID.AsInteger();
    // The day as stored: a date-time of the field would ask the time zone each row.
    item.TransDate = QDate::fromString(transDate.AsString().left(10), Qt::ISODate);
    item.AcctID = acctID.AsInteger();
    item.CategoryID = categoryID.AsInteger();
    item.CType = ctype.AsInteger();
    item.CName = cname.AsString();
    item.FatherID = fatherID.AsInteger();
    item.TransObjectID = objectID.AsInteger();
    item.PersonID = personID.AsInteger();
    item.Description = description.AsString().left(DescriptionLength);
    if (item.Description.isEmpty() && options.GroupByDescri)
      item.Description = QStringLiteral("无");
    const QString father = item.FatherID != 0 ? names.Category(item.FatherID) : QString();
    item.FatherCName = father.isEmpty() ? item.CName : father;
    item.AcctName = OrNone(names.Acct(item.AcctID));
    item.Currency = names.Currency(item.TransObjectID);
    item.Person = OrNone(names.Person(item.PersonID));
    auto rate = rates.constFind(item.TransObjectID);
    if (rate == rates.constEnd()) {
      double r = 1;
      const bool known = KnownRate(item.TransObjectID, base, r);
      rate = rates.insert(item.TransObjectID, {known, r});
      if (!known)
        Unrated << names.Currency(item.TransObjectID);
    }
    item.Rated = rate->first;
    item.LocalQuant = item.Rated ? item.Quant.MulDouble(rate->second) : Money();
    Items.append(std::move(item));
  }
  if (rows.Failed())
    return false;
  Sort(TOrder::Report, options);
  return true;
}

void TIncExpItems::Sort(TOrder order, const TReportSet &options)
{
  // Each comparison answers <0, 0 or >0; the first that differs decides, and rows that
  // tie everywhere keep the order of date and transaction.
  using TCompare = int (*)(const RIncExpItem &, const RIncExpItem &);
  QVector<TCompare> keys;
#define KV_KEY(EXPR) [](const RIncExpItem &a, const RIncExpItem &b) { return (a.EXPR > b.EXPR) - (a.EXPR < b.EXPR); }
  const TCompare date = KV_KEY(TransDate);
  const TCompare dateDesc = [](const RIncExpItem &a, const RIncExpItem &b) { return (b.TransDate > a.TransDate) - (b.TransDate < a.TransDate); };
  const TCompare quant = [](const RIncExpItem &a, const RIncExpItem &b) { return (a.Quant > b.Quant) - (a.Quant < b.Quant); };
  const TCompare quantDesc = [](const RIncExpItem &a, const RIncExpItem &b) { return (b.Quant > a.Quant) - (b.Quant < a.Quant); };
  switch (order) {
  case TOrder::Report:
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
    if (options.AllowOrderByDate)
      keys << (options.DateOrderAscending ? date : dateDesc);
    if (options.AllowOrderBySum)
      keys << (options.SumOrderAscending ? quant : quantDesc);
    break;
  case TOrder::Date: break;
  case TOrder::Person: keys << KV_KEY(PersonID); break;
  case TOrder::Category: keys << KV_KEY(CategoryID); break;
  }
  keys << date << KV_KEY(TransID);
#undef KV_KEY
  std::stable_sort(Items.begin(), Items.end(), [&keys](const RIncExpItem &a, const RIncExpItem &b) {
    for (TCompare key : keys)
      if (const int c = key(a, b))
        return c < 0;
    return false;
  });
}

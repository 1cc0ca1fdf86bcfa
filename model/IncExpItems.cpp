#include "IncExpItems.h"

#include "BusinessUT.h"
#include "DBAccess.h"
#include "DicTableUT.h"
#include "PriceMemory.h"
#include "ReportSet.h"
#include "Statistic.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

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

namespace {
// A category as IncExp's rows are counted and named by it.
struct TRowCategory {
  int CType = 0;
  int Father = 0;  // the parent, the category itself for a top one
  QString Name;
};

// The categories of the book by id, read once per reading of the rows; false when the
// query failed (the query layer has logged it).
bool ReadCategories(QHash<int, TRowCategory> &categories)
{
  TRowCursor rows(CurrentConnection(), TStatistic::IncExpCategoriesSQL());
  while (rows.Next()) {
    TRowCategory c;
    const int id = rows.Field(0).AsInteger();
    // A parent of 0 makes a top category; an empty parent column none at all.
    c.Father = rows.Field(1).IsNull() ? 0 : rows.Field(1).AsInteger() == 0 ? id : rows.Field(1).AsInteger();
    c.Name = rows.Field(2).AsString();
    c.CType = rows.Field(3).AsInteger();
    categories.insert(id, c);
  }
  return !rows.Failed();
}

// The ids a statement gives in its first column; false when the query failed.
class TIdSet {
public:
  bool Read(const TSqlCall &call)
  {
    if (!call.Valid())
      return false;
    TRowCursor rows(CurrentConnection(), call.Sql, call.Params);
    while (rows.Next()) {
      const qint64 id = rows.Field(0).AsLargeInt();
      if (id >= 0 && id < (1 << 24)) {
        if (size_t(id) >= m_has.size())
          m_has.resize(size_t(id) + 1, false);
        m_has[size_t(id)] = true;
      } else {
        m_others.insert(id);
      }
    }
    return !rows.Failed();
  }
  bool Contains(qint64 id) const
  {
    return id >= 0 && size_t(id) < m_has.size() ? m_has[size_t(id)] : m_others.contains(id);
  }

private:
  std::vector<bool> m_has;  // the small ids
  QSet<qint64> m_others;
};

// A stored date as the day and what follows it: the day as yyyymmdd (0 when the text
// does not start with one) and the rest of the text (the whole text then).
struct TStoredDate {
  int Day = 0;
  QDate Date;
  QString Rest;
};

TStoredDate ParseStoredDate(QByteArrayView text)
{
  TStoredDate d;
  const auto digits = [&text](int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
      const char c = text[i];
      if (c < '0' || c > '9')
        return -1;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
    const int y = digits(0, 4), m = digits(5, 2), day = digits(8, 2);
    if (y > 0 && m > 0 && day > 0 && QDate::isValid(y, m, day)) {
      d.Day = y * 10000 + m * 100 + day;
      d.Date = QDate(y, m, day);
      if (text.size() > 10)
        d.Rest = QString::fromUtf8(text.sliced(10));
      return d;
    }
  }
  d.Rest = QString::fromUtf8(text);
  d.Date = QDate::fromString(d.Rest.left(10), Qt::ISODate);
  return d;
}

// What makes statement rows one item: the transaction, account, currency, category and
// the stored date (as IncExp groups them).
struct TRowKey {
  qint64 Trans;
  int Acct, Object, Category, Day;
  QString Rest;
  bool operator==(const TRowKey &o) const
  {
    return Trans == o.Trans && Acct == o.Acct && Object == o.Object && Category == o.Category && Day == o.Day
        && Rest == o.Rest;
  }
};


// An amount at a rate to the base currency, rounded as Money::MulDouble rounds it. At
// a rate of 1 an amount of fewer than 16 digits is its own result: MulDouble keeps its
// fifteen significant digits.
Money ConvertedByRate(const Money &quant, double rate)
{
  constexpr qint64 Exact = 1000000000000000;
  if (rate == 1.0 && quant.Raw() > -Exact && quant.Raw() < Exact)
    return quant;
  return quant.MulDouble(rate);
}

// Adds up the items of one key that stand side by side into the first of them.
void AddUpEqual(QVector<RIncExpItem> &items, QVector<TRowKey> &keys)
{
  qsizetype kept = 0;
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (kept > 0 && keys[i] == keys[kept - 1]) {
      items[kept - 1].Quant += items[i].Quant;
      continue;
    }
    if (kept != i) {
      items[kept] = std::move(items[i]);
      keys[kept] = std::move(keys[i]);
    }
    ++kept;
  }
  items.resize(kept);
  keys.resize(kept);
}

// Keeps the items of a non-zero amount in the amount range (with their keys), names them
// and converts them to the base currency; notes the currencies without a rate.
void KeepShown(TIncExpItems &items, QVector<TRowKey> &keys, const TReportSet &options)
{
  QVector<RIncExpItem> &list = items.Items;
  // The items of a non-zero amount in the amount range, named and in the base currency.
  const int base = BookBaseCurrency();
  TNames names;
  QHash<int, std::pair<bool, double>> rates;
  QHash<int, int> unrated;  // currency without a rate: its first item's account
  qsizetype kept = 0;
  for (qsizetype i = 0; i < list.size(); ++i) {
    RIncExpItem &item = list[i];
    if (item.Quant.IsZero() || !TIncExpItems::InAmountRange(item.Quant.Abs(), options))
      continue;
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
    }
    item.Rated = rate->first;
    item.LocalQuant = !item.Rated ? Money() : ConvertedByRate(item.Quant, rate->second);
    if (!item.Rated) {
      auto first = unrated.find(item.TransObjectID);
      if (first == unrated.end())
        unrated.insert(item.TransObjectID, item.AcctID);
      else
        *first = std::min(*first, item.AcctID);
    }
    if (kept != i) {
      list[kept] = std::move(item);
      keys[kept] = std::move(keys[i]);
    }
    ++kept;
  }
  list.resize(kept);
  keys.resize(kept);
  // Currencies without a rate in the order the statement's rows name them: by account,
  // then by currency.
  QList<std::pair<int, int>> order;
  for (auto u = unrated.cbegin(); u != unrated.cend(); ++u)
    order.append({u.value(), u.key()});
  std::sort(order.begin(), order.end());
  for (const auto &u : order)
    items.Unrated << names.Currency(u.second);
}
}  // namespace

bool TIncExpItems::Read(TStatistic &stat, const TReportSet &options)
{
  Items.clear();
  Unrated.clear();
  const TSqlCall call = stat.IncExpSingleRowsSQL(options);
  if (!call.Valid())
    return false;
  QHash<int, TRowCategory> categories;
  TIdSet accts, currencies;
  if (!ReadCategories(categories) || !accts.Read(stat.IncExpAcctsSQL(options))
      || !currencies.Read(stat.IncExpCurrenciesSQL(options)))
    return false;
  // Read forward once, one row held at a time, the rows of one item added up as they come.
  TRowCursor rows(CurrentConnection(), call.Sql, call.Params);
  if (rows.Failed())
    return false;
  const auto field = [&rows](const char *name) { return rows.FindField(QString::fromLatin1(name)); };
  const TField transID = field("TransID"), acctID = field("AcctID"), objectID = field("TransObjectID"),
               transDate = field("TransDate"), amount = field("Amount"), categoryID = field("CategoryID"),
               transType = field("TransType"), personID = field("PersonID"), description = field("Description"),
               typeName = field("TypeName");
  // The values read in place, through a field only when they are not what is expected.
  const auto integer = [&rows](const TField &f) {
    qint64 v = 0;
    return rows.IntegerAt(f.Index(), v) ? v : f.AsLargeInt();
  };
  const auto text = [&rows](const TField &f) {
    QByteArrayView utf8;
    return rows.Utf8At(f.Index(), utf8) ? QString::fromUtf8(utf8) : f.AsString();
  };
  QVector<TRowKey> keys;
  while (rows.Next()) {
    const qint64 acct = integer(acctID), object = integer(objectID);
    if (!accts.Contains(acct) || !currencies.Contains(object))
      continue;
    const int type = int(integer(transType));
    const bool loan = type == 37 || type == 38;
    const int cate = int(integer(categoryID));
    const auto category = categories.constFind(cate);
    const bool known = category != categories.constEnd();
    if (!loan && (!known || (category->CType != 1 && category->CType != 2)))
      continue;  // neither an income nor an expense
    QByteArrayView dateText;
    const TStoredDate date = rows.Utf8At(transDate.Index(), dateText) ? ParseStoredDate(dateText)
                                                                      : ParseStoredDate(transDate.AsString().toUtf8());
    qint64 raw = 0;
    RIncExpItem item;
    item.Quant = rows.IntegerAt(amount.Index(), raw) ? Money::FromRaw(raw) : amount.AsCurrency();
    TRowKey key{integer(transID), int(acct), int(object), known ? cate : 0, date.Day, date.Rest};
    item.TransID = int(key.Trans);
    item.TransDate = date.Date;
    item.AcctID = key.Acct;
    item.TransObjectID = key.Object;
    item.PersonID = int(integer(personID));
    if (loan) {
      item.CType = type == 37 ? 2 : 1;
      item.CName = text(typeName);
    } else {
      item.CType = category->CType;
      item.CategoryID = cate;
      item.FatherID = category->Father;
      item.CName = category->Name;
    }
    item.Description = text(description).left(DescriptionLength);
    keys.append(std::move(key));
    Items.append(std::move(item));
  }
  if (rows.Failed()) {
    Items.clear();
    return false;
  }
  // The rows of one key are added up once an order puts them side by side. Every key of
  // the report's order but the amount follows from the rows' key, and the rows that tie
  // in the report's order are put in the order of IncExp's rows: account, currency,
  // stored date, transaction, category. With the amount among the keys the rows are
  // first put in the order of their keys.
  const auto stored = [this, &keys] {
    QVector<QString> rests;
    rests.reserve(keys.size());
    for (const TRowKey &k : keys)
      rests.append(k.Rest);
    return QVector<TKey>{[this](qsizetype i) { return qint64(Items[i].AcctID); },
                         [this](qsizetype i) { return qint64(Items[i].TransObjectID); },
                         [&keys](qsizetype i) { return qint64(keys[i].Day); },
                         [ranks = Ranks(rests)](qsizetype i) { return qint64(ranks[size_t(i)]); },
                         [&keys](qsizetype i) { return keys[i].Trans; },
                         [&keys](qsizetype i) { return qint64(keys[i].Category); }};
  };
  const auto arrange = [this, &keys](const QVector<TKey> &order) {
    QVector<TRowKey> sorted;
    sorted.reserve(keys.size());
    for (const qsizetype i : Arrange(order))
      sorted.append(std::move(keys[i]));
    keys = std::move(sorted);
  };
  if (options.AllowOrderBySum) {
    arrange(stored());
    AddUpEqual(Items, keys);
    KeepShown(*this, keys, options);
    arrange(Keys(TOrder::Report, options) + stored());
  } else {
    arrange(Keys(TOrder::Report, options) + stored());
    AddUpEqual(Items, keys);
    KeepShown(*this, keys, options);
  }
  return true;
}

QVector<TIncExpItems::TKey> TIncExpItems::Keys(TOrder order, const TReportSet &options) const
{
  // The first key that differs decides.
  QVector<TKey> keys;
#define KV_KEY(EXPR) [this](qsizetype i) { return qint64(Items[i].EXPR); }
  const TKey date = KV_KEY(TransDate.toJulianDay());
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
    if (options.GroupByDescri) {
      QVector<QString> texts;
      texts.reserve(Items.size());
      for (const RIncExpItem &it : Items)
        texts.append(it.Description);
      keys << [ranks = Ranks(texts)](qsizetype i) { return qint64(ranks[size_t(i)]); };
    }
    if (options.AllowOrderByDate)
      // x ^ -1 (that is, -1 - x) turns an order round without overflow.
      keys << (options.DateOrderAscending ? date : TKey(KV_KEY(TransDate.toJulianDay() ^ -1)));
    if (options.AllowOrderBySum)
      keys << (options.SumOrderAscending ? TKey(KV_KEY(Quant.Raw())) : TKey(KV_KEY(Quant.Raw() ^ -1)));
    break;
  case TOrder::Date: break;
  case TOrder::Person: keys << KV_KEY(PersonID); break;
  case TOrder::Category: keys << KV_KEY(CategoryID); break;
  }
  keys << date << KV_KEY(TransID);
#undef KV_KEY
  return keys;
}

std::vector<int> TIncExpItems::Ranks(const QVector<QString> &texts)
{
  std::vector<int> ranks(size_t(texts.size()), 0);
  QHash<QString, int> rankOf;
  for (const QString &t : texts)
    rankOf.insert(t, 0);
  if (rankOf.size() < 2)
    return ranks;
  QStringList distinct = rankOf.keys();
  std::sort(distinct.begin(), distinct.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
  for (int i = 0; i < distinct.size(); ++i)
    rankOf[distinct[i]] = i;
  for (size_t i = 0; i < ranks.size(); ++i)
    ranks[i] = rankOf.value(texts[qsizetype(i)]);
  return ranks;
}

std::vector<qsizetype> TIncExpItems::Arrange(const QVector<TKey> &keys)
{
  // The keys of every item side by side, then the positions sorted by them: items that
  // tie in every key keep their order, and only the items' places move.
  const size_t n = size_t(Items.size()), width = size_t(keys.size());
  std::vector<qint64> values(n * width);
  for (size_t k = 0; k < width; ++k)
    for (size_t i = 0; i < n; ++i)
      values[i * width + k] = keys[qsizetype(k)](qsizetype(i));
  std::vector<qsizetype> order(n);
  std::iota(order.begin(), order.end(), qsizetype(0));
  std::sort(order.begin(), order.end(), [&values, width](qsizetype a, qsizetype b) {
    const qint64 *x = values.data() + size_t(a) * width, *y = values.data() + size_t(b) * width;
    for (size_t k = 0; k < width; ++k)
      if (x[k] != y[k])
        return x[k] < y[k];
    return a < b;
  });
  QVector<RIncExpItem> sorted;
  sorted.reserve(Items.size());
  for (const qsizetype i : order)
    sorted.append(std::move(Items[i]));
  Items = std::move(sorted);
  return order;
}

void TIncExpItems::Sort(TOrder order, const TReportSet &options)
{
  Arrange(Keys(order, options));
}

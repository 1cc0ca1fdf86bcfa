#include "IncExpItems.h"

#include "BookContext.h"
#include "BusinessUT.h"
#include "DBAccess.h"
#include "DicTableUT.h"
#include "KeyOrder.h"
#include "PriceMemory.h"
#include "ReportSet.h"
#include "Statistic.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <map>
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

// The names the rows are shown with, looked up once per id; an account or person without
// a name is shown as "无". A name answered stands in the cache: it is copied before the
// next is asked for.
class TNames {
public:
  TNames() : m_dic(DicTableList()) {}
  const QString &Acct(int id)
  {
    return Cached(m_accts, id, [this, id] { return OrNone(m_dic ? m_dic->AcctTable().NameOf(id) : QString()); });
  }
  const QString &Person(int id)
  {
    return Cached(m_persons, id, [this, id] { return OrNone(m_dic ? m_dic->PersonTable().NameOf(id) : QString()); });
  }
  const QString &Category(int id)
  {
    return Cached(m_cates, id, [this, id] { return m_dic ? m_dic->CategoryTable().NameOf(id) : QString(); });
  }
  // Whether the category is missing from the book's categories (as read at its opening
  // and kept since).
  bool CategoryGone(int id) { return m_dic && Category(id).isEmpty(); }
  const QString &Currency(int id)
  {
    return Cached(m_currs, id, [this, id] {
      const QString name = m_dic ? m_dic->TransObjectTable().Currencies().NameOf(id) : QString();
      return name.isEmpty() ? QString::number(id) : name;
    });
  }

private:
  template <class F> static const QString &Cached(QHash<int, QString> &cache, int id, F look)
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
// A text column of the cursor's row read in place, through its field only when it is
// not a text.
QString TextIn(const TRowCursor &cursor, int col)
{
  QByteArrayView utf8;
  return cursor.Utf8At(col, utf8) ? QString::fromUtf8(utf8) : cursor.Field(col).AsString();
}

// A category as IncExp's rows are counted and named by it.
struct TRowCategory {
  int CType = 0;
  int Father = 0;  // the parent, the category itself for a top one
  QString Name;
};
using TRowCategories = QHash<int, TRowCategory>;

// The categories of the book by id; false when the query failed (the query layer has
// logged it).
bool ReadCategories(TRowCategories &categories)
{
  TRowCursor rows(CurrentConnection(), TStatistic::IncExpCategoriesSQL());
  while (rows.Next()) {
    TRowCategory c;
    const int id = int(rows.IntegerOf(0));
    // A parent of 0 makes a top category; an empty parent column none at all.
    bool noFather = false;
    const qint64 father = rows.IntegerOf(1, &noFather);
    c.Father = noFather ? 0 : father == 0 ? id : int(father);
    c.Name = TextIn(rows, 2);
    c.CType = int(rows.IntegerOf(3));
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
      const qint64 id = rows.IntegerOf(0);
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

// What the rows are tested against, kept for the open book (a book service frees it at
// closing) and read again once the book changed (DataVersion, raised by every committed
// change of accounts, categories and currencies): the categories, and the accounts and
// currencies that count under each filter asked for.
class TIncExpBasis {
public:
  // The book's categories; nullptr when the query failed.
  const TRowCategories *Categories()
  {
    Follow();
    if (!m_categories) {
      TRowCategories read;
      if (!ReadCategories(read))
        return nullptr;
      m_categories = std::move(read);
    }
    return &*m_categories;
  }
  // The ids call gives; nullptr when the query failed.
  const TIdSet *Ids(const TSqlCall &call)
  {
    Follow();
    QString key = call.Sql;
    for (const QVariant &value : call.Params)
      key += QChar(0) + value.toString();
    auto found = m_ids.constFind(key);
    if (found == m_ids.constEnd()) {
      TIdSet read;
      if (!read.Read(call))
        return nullptr;
      if (m_ids.size() >= MaxFilters)
        m_ids.clear();
      found = m_ids.insert(key, std::move(read));
    }
    return &*found;
  }

  // How many rows the last reading kept: room the next one asks for at once, so that
  // the rows are not moved as they grow.
  size_t RowsRead = 0;

private:
  static constexpr int MaxFilters = 16;
  // Forgets what was read before the book's last change.
  void Follow()
  {
    const TDBConnect *connect = CurrentConnection();
    if (m_version == DataVersion() && m_connect == connect)
      return;
    m_version = DataVersion();
    m_connect = connect;
    m_categories.reset();
    m_ids.clear();
  }
  int m_version = 0;
  const TDBConnect *m_connect = nullptr;
  std::optional<TRowCategories> m_categories;
  QHash<QString, TIdSet> m_ids;  // by statement and values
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

// A statement row as it is read, before the rows of one item are added up: the fields an
// order reads (named as RIncExpItem names them) and what else makes the rows one item,
// with its texts kept apart.
// The numbers of 32 bits stand together before the wider ones, without padding between.
struct TRawRow {
  int TransID = 0, AcctID = 0, TransObjectID = 0, PersonID = 0, CType = 0, CategoryID = 0, FatherID = 0;
  int Cate = 0;                    // the category as stored (0 when unknown)
  int Day = 0;                     // the stored date's day, yyyymmdd (0 when it has none)
  int Rest = 0;                    // what follows the day in the stored date: its place in the rests ("" first)
  QDate TransDate;
  Money Quant;
  qint64 Trans = 0;                // the transaction as stored
  qsizetype TextAt = 0;            // its description's UTF-8 bytes in the descriptions
  qsizetype TextSize = 0;
  const QString *CName = nullptr;  // its category's (or instalment type's) name
};
static_assert(sizeof(TRawRow) == 10 * sizeof(int) + 6 * 8);

bool SameItem(const TRawRow &a, const TRawRow &b)
{
  return a.Trans == b.Trans && a.AcctID == b.AcctID && a.TransObjectID == b.TransObjectID && a.Cate == b.Cate &&
         a.Day == b.Day && a.Rest == b.Rest;
}

// The rows' descriptions as the statement gives them, their UTF-8 bytes one after the
// other: a row holds where its bytes are. The texts are made when the items are, in
// the items' order, so that the page reads them from neighbouring memory.
class TDescriptions {
public:
  void Add(TRawRow &row, QByteArrayView utf8)
  {
    row.TextAt = m_bytes.size();
    row.TextSize = utf8.size();
    m_bytes.append(utf8);
  }
  // The text a report shows of a row's description: at most DescriptionLength
  // characters; "无" for none when the rows are grouped by description.
  QString Of(const TRawRow &row, bool grouped) const
  {
    QString text = QString::fromUtf8(QByteArrayView(m_bytes).sliced(row.TextAt, row.TextSize))
                       .left(TIncExpItems::DescriptionLength);
    if (text.isEmpty() && grouped)
      text = QStringLiteral("无");
    return text;
  }

  QByteArrayView Bytes(const TRawRow &row) const { return QByteArrayView(m_bytes).sliced(row.TextAt, row.TextSize); }

  // Asks for a row's bytes ahead of their reading.
  void Prefetch(const TRawRow &row) const { __builtin_prefetch(m_bytes.constData() + row.TextAt); }

private:
  QByteArray m_bytes;
};

// The texts of rows as the items are made one after the other: a row whose bytes are
// those of the row before shares its text (neighbours in a report often have one
// description), which is made once.
class TTextRun {
public:
  TTextRun(const TDescriptions &texts, bool grouped) : m_texts(texts), m_grouped(grouped) {}
  const QString &Of(const TRawRow &row)
  {
    const QByteArrayView bytes = m_texts.Bytes(row);
    if (!m_made || bytes != m_bytes) {
      m_text = m_texts.Of(row, m_grouped);
      m_bytes = bytes;
      m_made = true;
    }
    return m_text;
  }

private:
  const TDescriptions &m_texts;
  const bool m_grouped;
  bool m_made = false;
  QByteArrayView m_bytes;
  QString m_text;
};

// The keys of an order for an item or a row (at most TIncExpItems::MaxKeys), the first
// that differs deciding; descrRank is the place of its description among the
// descriptions. x ^ -1 (that is, -1 - x) turns an order round without overflow.
template <class T> int OrderKeys(TIncExpItems::TOrder order, const TReportSet &o, const T &it, int descrRank, qint64 *v)
{
  int k = 0;
  const qint64 day = it.TransDate.toJulianDay();
  switch (order) {
  case TIncExpItems::TOrder::Report:
    v[k++] = it.CType;
    if (o.GroupByAcct)
      v[k++] = it.AcctID;
    if (o.GroupByPerson)
      v[k++] = it.PersonID;
    if (o.GroupByCategory) {
      v[k++] = it.FatherID;
      if (o.ListChild)
        v[k++] = it.CategoryID;
    }
    if (o.GroupByDescri)
      v[k++] = descrRank;
    if (o.AllowOrderByDate)
      v[k++] = o.DateOrderAscending ? day : day ^ -1;
    if (o.AllowOrderBySum)
      v[k++] = o.SumOrderAscending ? it.Quant.Raw() : it.Quant.Raw() ^ -1;
    break;
  case TIncExpItems::TOrder::Date: break;
  case TIncExpItems::TOrder::Person: v[k++] = it.PersonID; break;
  case TIncExpItems::TOrder::Category: v[k++] = it.CategoryID; break;
  }
  v[k++] = day;
  v[k++] = it.TransID;
  return k;
}

// Each text's place among the texts sorted (equal texts share one).
std::vector<int> Ranks(const std::vector<const QString *> &texts)
{
  std::vector<int> ranks(texts.size(), 0);
  QHash<QString, int> rankOf;
  for (const QString *t : texts)
    rankOf.insert(*t, 0);
  if (rankOf.size() < 2)
    return ranks;
  QStringList distinct = rankOf.keys();
  std::sort(distinct.begin(), distinct.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
  for (int i = 0; i < distinct.size(); ++i)
    rankOf[distinct[i]] = i;
  for (size_t i = 0; i < texts.size(); ++i)
    ranks[i] = rankOf.value(*texts[i]);
  return ranks;
}

// How far ahead a walk in an order other than memory's asks for what it reads next.
constexpr size_t ReadAhead = 8;

template <class T> void Permute(T &list, const std::vector<qsizetype> &order)
{
  T sorted;
  sorted.reserve(list.size());
  const auto *from = std::as_const(list).data();
  for (size_t i = 0; i < order.size(); ++i) {
    if (i + ReadAhead < order.size())
      __builtin_prefetch(from + order[i + ReadAhead]);
    sorted.push_back(std::move(list[order[i]]));
  }
  list = std::move(sorted);
}

// Adds up the rows of one item that stand side by side in order (positions in rows)
// into the first of them; answers the order of the rows kept.
std::vector<qsizetype> AddUpSameItems(std::vector<TRawRow> &rows, std::vector<qsizetype> order)
{
  size_t kept = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const TRawRow &row = rows[size_t(order[i])];
    if (kept > 0 && SameItem(row, rows[size_t(order[kept - 1])]))
      rows[size_t(order[kept - 1])].Quant += row.Quant;
    else
      order[kept++] = order[i];
  }
  order.resize(kept);
  return order;
}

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

// The items of the rows in order (positions in rows), those of one item side by side
// added up, of a non-zero amount in the amount range, named and in the base currency,
// with the currencies without a rate noted.
void MakeItems(TIncExpItems &items, const std::vector<TRawRow> &rows, const std::vector<qsizetype> &order,
               const TDescriptions &texts, const TReportSet &options)
{
  const int base = BookBaseCurrency();
  TNames names;
  QHash<int, std::pair<bool, double>> rates;
  QHash<int, int> unrated;  // currency without a rate: its first item's account
  items.Items.reserve(qsizetype(order.size()));
  TTextRun shownTexts(texts, options.GroupByDescri);
  for (size_t next = 0; next < order.size();) {
    const size_t i = next;
    const TRawRow &row = rows[size_t(order[i])];
    // The rows are read out of memory's order: each is asked for ahead, its text after.
    if (i + 2 * ReadAhead < order.size()) {
      const char *ahead = reinterpret_cast<const char *>(&rows[size_t(order[i + 2 * ReadAhead])]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(TRawRow) - 1);
    }
    if (i + ReadAhead < order.size())
      texts.Prefetch(rows[size_t(order[i + ReadAhead])]);
    // The rows of one item side by side are added up into it.
    Money quant = row.Quant;
    for (++next; next < order.size() && SameItem(rows[size_t(order[next])], row); ++next)
      quant += rows[size_t(order[next])].Quant;
    if (quant.IsZero() || !TIncExpItems::InAmountRange(quant.Abs(), options))
      continue;
    RIncExpItem &item = items.Items.emplace_back();  // made in its place
    item.TransID = row.TransID;
    item.TransDate = row.TransDate;
    item.AcctID = row.AcctID;
    item.CategoryID = row.CategoryID;
    item.CType = row.CType;
    item.CName = *row.CName;
    item.FatherID = row.FatherID;
    // A category whose parent is gone (a book from elsewhere can hold one) stands as a
    // category of its own, not under a parent named after it.
    if (item.FatherID != 0 && item.FatherID != item.CategoryID && names.CategoryGone(item.FatherID))
      item.FatherID = item.CategoryID;
    item.TransObjectID = row.TransObjectID;
    item.PersonID = row.PersonID;
    item.Quant = quant;
    item.Description = shownTexts.Of(row);
    if (item.FatherID != 0 && item.FatherID != item.CategoryID) {
      item.FatherCName = names.Category(item.FatherID);
    } else {
      item.FatherCName = item.CName;
    }
    item.AcctName = names.Acct(item.AcctID);
    item.Currency = names.Currency(item.TransObjectID);
    item.Person = names.Person(item.PersonID);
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
  }
  // Currencies without a rate in the order the statement's rows name them: by account,
  // then by currency.
  QList<std::pair<int, int>> named;
  for (auto u = unrated.cbegin(); u != unrated.cend(); ++u)
    named.append({u.value(), u.key()});
  std::sort(named.begin(), named.end());
  for (const auto &u : named)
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
  TIncExpBasis &basis = BookContext::Ensure<TIncExpBasis>();
  const TRowCategories *known = basis.Categories();
  const TIdSet *accts = basis.Ids(stat.IncExpAcctsSQL(options));
  const TIdSet *currencies = basis.Ids(stat.IncExpCurrenciesSQL(options));
  if (!known || !accts || !currencies)
    return false;
  const TRowCategories &categories = *known;
  // Read forward once, one row held at a time.
  TRowCursor cursor(CurrentConnection(), call.Sql, call.Params);
  if (cursor.Failed())
    return false;
  const auto field = [&cursor](const char *name) { return cursor.FindField(QString::fromLatin1(name)); };
  const TField transID = field("TransID"), acctID = field("AcctID"), objectID = field("TransObjectID"),
               transDate = field("TransDate"), amount = field("Amount"), categoryID = field("CategoryID"),
               transType = field("TransType"), personID = field("PersonID"), description = field("Description"),
               typeName = field("TypeName");
  const auto integer = [&cursor](const TField &f) { return cursor.IntegerOf(f.Index()); };
  const auto text = [&cursor](const TField &f) { return TextIn(cursor, f.Index()); };
  const auto utf8 = [&cursor](const TField &f, QByteArray &other) { return cursor.Utf8Of(f.Index(), other); };
  std::vector<TRawRow> rows;
  rows.reserve(basis.RowsRead);
  TDescriptions texts;
  QByteArray otherText;              // a description that is no text as stored
  std::map<int, QString> typeNames;  // an instalment type's name
  QStringList rests{QString()};      // what follows the days of the stored dates
  QHash<QString, int> restOf{{QString(), 0}};
  while (cursor.Next()) {
    const qint64 acct = integer(acctID), object = integer(objectID);
    if (!accts->Contains(acct) || !currencies->Contains(object))
      continue;
    const int type = int(integer(transType));
    const bool loan = type == 37 || type == 38;
    const int cate = int(integer(categoryID));
    const auto category = categories.constFind(cate);
    const bool known = category != categories.constEnd();
    if (!loan && (!known || (category->CType != 1 && category->CType != 2)))
      continue;  // neither an income nor an expense
    QByteArray heldDate;
    const TStoredDate date = ParseStoredDate(cursor.Utf8Of(transDate.Index(), heldDate));
    TRawRow row;
    row.Quant = cursor.AmountOf(amount.Index());
    row.Trans = integer(transID);
    row.TransID = int(row.Trans);
    row.TransDate = date.Date;
    row.AcctID = int(acct);
    row.TransObjectID = int(object);
    row.PersonID = int(integer(personID));
    row.Cate = known ? cate : 0;
    row.Day = date.Day;
    if (!date.Rest.isEmpty()) {
      auto at = restOf.constFind(date.Rest);
      if (at == restOf.constEnd()) {
        at = restOf.insert(date.Rest, int(rests.size()));
        rests << date.Rest;
      }
      row.Rest = *at;
    }
    if (loan) {
      row.CType = type == 37 ? 2 : 1;
      auto name = typeNames.find(type);
      if (name == typeNames.end())
        name = typeNames.emplace(type, text(typeName)).first;
      row.CName = &name->second;
    } else {
      row.CType = category->CType;
      row.CategoryID = cate;
      row.FatherID = category->Father;
      row.CName = &category->Name;
    }
    texts.Add(row, utf8(description, otherText));
    rows.push_back(row);
  }
  if (cursor.Failed())
    return false;
  basis.RowsRead = rows.size();
  // The rows of one item are added up once an order puts them side by side. Every key
  // of the report's order but the amount follows from what makes the rows one item, and
  // the rows that tie in it are put in the order of IncExp's rows: account, currency,
  // stored date, transaction, category. With the amount among the keys the rows are
  // first put in that order alone.
  const std::vector<int> restRanks = Ranks([&rests] {
    std::vector<const QString *> list;
    for (const QString &r : rests)
      list.push_back(&r);
    return list;
  }());
  // The stored day is the Julian day of its date, in the order of yyyymmdd (0, for none,
  // before every day): the same key as the date's in the report's order, which the sort
  // then leaves out.
  const auto stored = [&restRanks](const TRawRow &r, qint64 *v) {
    v[0] = r.AcctID;
    v[1] = r.TransObjectID;
    v[2] = r.Day == 0 ? 0 : r.TransDate.toJulianDay();
    v[3] = restRanks[size_t(r.Rest)];
    v[4] = r.Trans;
    v[5] = r.Cate;
    return 6;
  };
  // The rows are put in order through their positions; they stay where they were read.
  std::vector<qsizetype> kept(rows.size());
  if (options.AllowOrderBySum)
    kept = AddUpSameItems(rows, KeyOrder::SortedPositions(qsizetype(rows.size()), [&](qsizetype i, qint64 *v) {
                            return stored(rows[size_t(i)], v);
                          }));
  else
    std::iota(kept.begin(), kept.end(), 0);
  std::vector<int> descrRanks;
  if (options.GroupByDescri) {
    std::vector<QString> shown;
    shown.reserve(kept.size());
    for (const qsizetype r : kept)
      shown.push_back(texts.Of(rows[size_t(r)], true));
    std::vector<const QString *> list;
    list.reserve(shown.size());
    for (const QString &t : shown)
      list.push_back(&t);
    descrRanks = Ranks(list);
  }
  // Rows already in the order of IncExp's rows keep it where they tie: the sort keeps the
  // order of positions that tie, so it needs only the report's keys, fewer to compare.
  const bool inStoredOrder = options.AllowOrderBySum;
  std::vector<qsizetype> order = KeyOrder::SortedPositions(qsizetype(kept.size()), [&](qsizetype i, qint64 *v) {
    const TRawRow &r = rows[size_t(kept[size_t(i)])];
    const int k = OrderKeys(TOrder::Report, options, r, descrRanks.empty() ? 0 : descrRanks[size_t(i)], v);
    return inStoredOrder ? k : k + stored(r, v + k);
  });
  for (qsizetype &at : order)
    at = kept[size_t(at)];
  MakeItems(*this, rows, order, texts, options);
  return true;
}

void TIncExpItems::Sort(TOrder order, const TReportSet &options)
{
  std::vector<int> descrRanks;
  if (order == TOrder::Report && options.GroupByDescri) {
    std::vector<const QString *> list;
    list.reserve(size_t(Items.size()));
    for (const RIncExpItem &it : std::as_const(Items))
      list.push_back(&it.Description);
    descrRanks = Ranks(list);
  }
  const QVector<RIncExpItem> &items = Items;
  const std::vector<qsizetype> positions = KeyOrder::SortedPositions(Items.size(), [&](qsizetype i, qint64 *v) {
    return OrderKeys(order, options, items[i], descrRanks.empty() ? 0 : descrRanks[size_t(i)], v);
  });
  Permute(Items, positions);
}

void RegisterIncExpService()
{
  TBookService service;
  service.name = QStringLiteral("income and expense basis");
  service.closeStep = BookCloseStep::Caches;
  service.close = [] { BookContext::Free<TIncExpBasis>(); };
  service.free = [] { BookContext::Free<TIncExpBasis>(); };
  BookServices::Register(service);
}

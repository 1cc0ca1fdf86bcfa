/*
 * Reads, writes and prunes prices held in two tables, and reads and writes deposit rates. Save and
 * SaveQuote check the values, then in one transaction write the book price to TBStdPrice and, for
 * securities and funds, the dated quote to TBSecuPrice. The price cache is changed in callbacks
 * passed to TDbTransaction::AfterCommit, so it follows what was committed. Currencies take their
 * own path: their history lies in TBStdPrice itself, and deleting a quote can change the current
 * rate.
 */
#include "Price.h"

#include "AcctObjBalance.h"
#include "BondCalc.h"
#include "Clock.h"
#include "ErrProcess.h"
#include "PriceMemory.h"
#include "Refusal.h"
#include "TransObjNotify.h"
#include "sdUtils.h"

namespace {
// The object kinds (TBStdTransObject.ObjectTypeID) that have quotes.
constexpr int KindCurrency = 1;
constexpr int KindPrac = 2;
constexpr int KindSecurity = 3;
constexpr int KindFund = 4;

bool HasQuotes(int kind)
{
  // These two kinds have a code under which TBSecuPrice files their quotes; a currency's dated
  // quotes are rows of TBStdPrice instead.
  return kind == KindSecurity || kind == KindFund;
}

// Takes the price of object in measure from the current row of q, its amount from
// the column priceField.
void TakePriceRow(TPrice &price, TKvQuery &q, int object, int measure, const QString &priceField)
{
  price.ObjectID = object;
  price.MessureObjectID = measure;
  price.ObjectQuant = q.FieldByName(QStringLiteral("ObjectQuant")).AsCurrency();
  price.MessureQuant = q.FieldByName(priceField).AsCurrency();
  price.PriceDate = q.FieldByName(QStringLiteral("PriceDate")).AsDate();
  // The key belongs to the table the row was read from, which may be TBStdPrice or TBSecuPrice.
  price.ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
  price.Loaded = true;
}
}

// ---- TPrice ---------------------------------------------------------------------------

void TPrice::Clear()
{
  TBaseObject::Clear();
  // While the TPrice constructor runs, these virtual calls reach TPrice's own defaults, because
  // C++ does not dispatch to a subclass not yet constructed. Each subclass constructor therefore
  // calls Clear() again: a TBondprice first gets quantity 1, then 100.
  ObjectQuant = DefaultObjectQuant();
  MessureObjectID = DefaultMeasure();
  MessureQuant = Money();
  PriceDate = Clock::Today();
  ObjectID = 0;
  Loaded = false;
}

bool TPrice::LoadAt(int object, int lookup, const QDate &date)
{
  try {
    TKvQuery &q = Query();
    // The book price wins over a quote of the same date. Both lookups need the exact day; no
    // nearby date is tried.
    if (q.OpenSQL(Sql(SQL_StdPriceAt), {date, object}) && !q.Eof()) {
      TakePriceRow(*this, q, object, q.FieldByName(QStringLiteral("MessureObjectID")).AsInteger(),
                   QStringLiteral("MessureQuant"));
      return true;
    }
    // plBond has no quote statement, so that lookup ends with the book price.
    const char *quote = lookup == plSecurity ? SQL_SecuQuoteAt : lookup == plFund ? SQL_FundQuoteAt : nullptr;
    if (!quote || !q.OpenSQL(Sql(quote), {date, object}) || q.Eof())
      return false;
    TakePriceRow(*this, q, object, q.FieldByName(QStringLiteral("CurrType")).AsInteger(), QStringLiteral("Price"));
    return true;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TPrice.LoadAt"));
    return false;
  }
}

QString TPrice::CodeOf(int kind)
{
  TKvQuery q;
  // A missing row gives a null string, which Save takes as having no quote to write.
  if (!q.OpenSQL(Sql(kind == KindSecurity ? SQL_SecuCode : SQL_FundCode), {ObjectID}) || q.Eof())
    return QString();
  return q.FieldByName(QStringLiteral("Code")).AsString();
}

bool TPrice::WriteQuote(int kind, const QString &code, bool noDelete)
{
  TKvQuery q;
  // Deleting first turns the insert into a replacement. With noDelete the insert stands alone,
  // which suits a caller that knows the day has no quote yet.
  if (!noDelete && !q.ExecSQL(Sql(SQL_DeleteQuote), {kind, code, PriceDate}))
    return false;
  return q.ExecSQL(Sql(SQL_InsertQuote), {code, PriceDate, MessureQuant, ObjectQuant, MessureObjectID, kind});
}

// The book keeps one price per object other than a currency. An older price than the
// stored one replaces it only when it is dated today or later (so a price dated in the
// future does not stay the book price for ever). A currency keeps every quote of a pair
// with its date, one a day, and its newest quote is its rate; a rate given without a
// date (AlwaysReplaces) changes the newest quote. The cache takes what the table holds.
bool TPrice::WriteBookPrice(int kind)
{
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_Pair), {ObjectID, MessureObjectID}))
    return false;
  // SQL_Pair sorts by date descending, so the current row is the newest one of the pair.
  const bool stored = !q.Eof();
  const QDate newest = stored ? q.FieldByName(QStringLiteral("PriceDate")).AsDate() : QDate();
  const bool pairOnly = kind == KindCurrency;
  // TCurrencyPrice::Save arrives here with 2003-01-01. If the newest quote is dated 10 May, the
  // price takes that date, so the delete and insert below replace that very row; a pair with no
  // row keeps the fixed date.
  if (pairOnly && stored && AlwaysReplaces())
    PriceDate = newest;
  // Example with today 10 May: against a stored price of 9 May, one dated 8 May is left out;
  // against a stored price of 12 May, one dated 10 May replaces it. Leaving it out still returns
  // true, so the caller can commit the dated quote.
  if (!pairOnly && stored && !AlwaysReplaces() && PriceDate < newest && PriceDate < Clock::Today()) {
    ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    return true;
  }
  // A currency loses just the row of this pair and day. Other kinds lose all rows of the object,
  // whatever the measure, so the insert leaves exactly one.
  const bool deleted = pairOnly ? q.ExecSQL(Sql(SQL_DeletePairOn), {ObjectID, MessureObjectID, PriceDate})
                                : q.ExecSQL(Sql(SQL_DeleteObject), {ObjectID});
  if (!deleted || !q.ExecSQL(Sql(SQL_InsertStd), {PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant}))
    return false;
  ID = int(q.LastInsertId());
  if (pairOnly && stored && PriceDate < newest)
    return true;  // kept in the history; the newer quote stays the rate
  // Copied to locals because naming members inside the lambda would capture this, and the object
  // may have changed or gone by the time the callback runs.
  const int object = ObjectID, measure = MessureObjectID;
  const Money mq = MessureQuant, oq = ObjectQuant;
  const QDate date = PriceDate;
  TDbTransaction::AfterCommit(q.Connection(), [=] {
    if (TPriceMemory *prices = PriceMemory())
      prices->Store(object, measure, !pairOnly, mq, oq, date);
    else
      IncDataVersion();
  });
  return true;
}

QString TPrice::RefusalOfValues() const
{
  if (!IsValidDate(PriceDate))
    return QStringLiteral("价格的日期无效");
  // Must come before the division below, which needs a quantity other than 0.
  if (ObjectQuant <= Money())
    return QStringLiteral("价格对应的数量必须大于0");
  // A negative price is kept as 0 by the save.
  if (MessureQuant.ToDouble() / ObjectQuant.ToDouble() > TBondCalc::MaxPrice)
    return QStringLiteral("价格必须是0到1,000,000,000之间的数值");
  return {};
}

bool TPrice::Save()
{
  if (MessureObjectID <= 0)
    return false;
  if (const QString why = RefusalOfValues(); !why.isEmpty())
    return Refusal::Refuse(why);
  if (MessureQuant < Money())
    MessureQuant = Money();
  // WriteBookPrice sets ID before the commit, so the old value is needed if a later step fails.
  const int oldID = ID;
  bool done = false;
  try {
    TDbTransaction work(Query().Connection());
    TKvQuery q;
    if (work.Begun() && q.OpenSQL(Sql(SQL_ObjectKind), {ObjectID})) {
      // A price of no stored object would never be read back.
      const int kind = q.Eof() ? 0 : q.FieldByName(QStringLiteral("ObjectTypeID")).AsInteger();
      if (kind == 0)
        TErrProcess::LogText(QStringLiteral("没有这个交易对象：") + QString::number(ObjectID));
      // Stays null for kinds without quotes, which makes the chain below skip WriteQuote.
      const QString code = HasQuotes(kind) ? CodeOf(kind) : QString();
      // The commit comes last, so one failed step keeps both tables from being changed.
      done = kind != 0 && WriteBookPrice(kind) && (code.isNull() || WriteQuote(kind, code, false)) && work.Commit();
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TPrice.Save"));
    done = false;
  }
  if (!done) {
    ID = oldID;
    return false;
  }
  Loaded = true;
  return true;
}

bool TPrice::SaveQuote(int kind, const QString &code, bool noDelete)
{
  if (MessureObjectID < 1)
    return false;
  if (const QString why = RefusalOfValues(); !why.isEmpty())
    return Refusal::Refuse(why);
  if (MessureQuant < Money())
    MessureQuant = Money();
  try {
    TDbTransaction work(Query().Connection());
    if (!work.Begun())
      return false;
    // The kind and code come from the caller and are not looked up as in Save.
    if (HasQuotes(kind) && !WriteQuote(kind, code, noDelete))
      return false;
    return WriteBookPrice(kind) && work.Commit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TPrice.SaveQuote"));
    return false;
  }
}

bool TPrice::Delete()
{
  try {
    TDbTransaction work(Query().Connection());
    TKvQuery q;
    if (!work.Begun() || !q.OpenSQL(Sql(SQL_ObjectKind), {ObjectID}))
      return false;
    const bool currency = !q.Eof() && q.FieldByName(QStringLiteral("ObjectTypeID")).AsInteger() == KindCurrency;
    // ObjectID is bound twice because the statement looks for the code in both TBSecurities and
    // TBOpenFund. TBStdPrice is touched for currencies only.
    return q.ExecSQL(Sql(SQL_DeleteQuoteOfObject), {PriceDate, ObjectID, ObjectID})
           && (!currency || DeleteCurrencyQuote(q)) && work.Commit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TPrice.Delete"));
    return false;
  }
}

// Runs inside the transaction opened by Delete, and reads the pair again after deleting to find
// which quote is now the newest.
bool TPrice::DeleteCurrencyQuote(TKvQuery &q)
{
  if (!q.ExecSQL(Sql(SQL_DeletePairOn), {ObjectID, MessureObjectID, PriceDate})
      || !q.OpenSQL(Sql(SQL_Pair), {ObjectID, MessureObjectID}))
    return false;
  const int object = ObjectID, measure = MessureObjectID;
  // With quotes of 1 and 3 May, deleting 3 May makes 1 May the cached rate; deleting 1 May stores
  // 3 May again. When no quote is left, the pair leaves the cache.
  const bool left = !q.Eof();
  const Money mq = left ? q.FieldByName(QStringLiteral("MessureQuant")).AsCurrency() : Money();
  const Money oq = left ? q.FieldByName(QStringLiteral("ObjectQuant")).AsCurrency() : Money();
  const QDate date = left ? q.FieldByName(QStringLiteral("PriceDate")).AsDate() : QDate();
  TDbTransaction::AfterCommit(q.Connection(), [=] {
    TPriceMemory *prices = PriceMemory();
    if (!prices)
      IncDataVersion();
    else if (left)
      prices->Store(object, measure, false, mq, oq, date);
    else
      prices->RemovePair(object, measure);
  });
  return true;
}

// Removes all dates of the pair, unlike Delete, which works on one day.
bool TPrice::DeletePairRows()
{
  try {
    TDbTransaction work(Query().Connection());
    TKvQuery q;
    if (!work.Begun() || !q.ExecSQL(Sql(SQL_DeletePair), {ObjectID, MessureObjectID}))
      return false;
    const int object = ObjectID, measure = MessureObjectID;
    TDbTransaction::AfterCommit(q.Connection(), [object, measure] {
      if (TPriceMemory *prices = PriceMemory())
        prices->RemovePair(object, measure);
      IncDataVersion();
    });
    return work.Commit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TPrice.Delete"));
    return false;
  }
}

// ---- currency pairs and household item values ---------------------------------------

bool TCurrencyPrice::LoadPair(int object, int measure)
{
  TKvQuery &q = Query();
  if (!q.OpenSQL(Sql(SQL_Pair), {object, measure}) || q.Eof())
    return false;
  // Only the first row is taken, which is the newest quote and thus the current rate.
  TakePriceRow(*this, q, object, measure, QStringLiteral("MessureQuant"));
  return true;
}

bool TCurrencyPrice::Save()
{
  // Set before the base save, where WriteBookPrice exchanges it for the newest stored date if the
  // pair has a row.
  PriceDate = FixedPriceDate();
  return TPrice::Save();
}

bool TPracPrice::Save()
{
  // The fixed date would lose to a newer stored row, but AlwaysReplaces() turns that age test off.
  PriceDate = FixedPriceDate();
  return TPrice::Save();
}

std::unique_ptr<TPrice> MakeSecurityPrice(int secuType, int ownCurrency)
{
  std::unique_ptr<TPrice> price;
  if (secuType == 3 || secuType == 4)
    price = std::make_unique<TBondprice>();
  else if (secuType == 8 || secuType == 10)
    price = std::make_unique<TSecuritiesPrice_HB>();
  else if (secuType == 7 || secuType == 9)
    price = std::make_unique<TSecuritiesPrice_SB>();
  else
    price = std::make_unique<TPrice>();
  // Overrides the measure set by the constructor; a later Clear() brings the class default back.
  price->MessureObjectID = SecurityMarketOf(secuType, ownCurrency).Currency;
  return price;
}

// ---- pruning ---------------------------------------------------------------------------

namespace {
// The quotes dated from the first day to the last one, both included; without a first
// day, every quote up to the last day.
bool Prune(const char *stdSql, const char *quoteSql, const QDate &first, const QDate &last)
{
  // Both statements number their parameters ?1 and ?2, so one list serves the two.
  const QVariantList days{DateBoundText(first), DateBoundText(last, true)};
  try {
    TDbTransaction work(CurrentConnection());
    TKvQuery q;
    if (!work.Begun() || !q.ExecSQL(Sql(stdSql), days) || !q.ExecSQL(Sql(quoteSql), days))
      return false;
    TDbTransaction::AfterCommit(CurrentConnection(), [] {
      // The deletes do not tell which objects lost a price, so the whole cache is read again.
      if (TPriceMemory *prices = PriceMemory())
        prices->Load();
    });
    return work.Commit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("PruneQuotes"));
    return false;
  }
}
}

bool PruneSecuQuotes(const QDate &before)
{
  // The given day itself is kept: 2024-03-01 prunes up to and including 2024-02-29.
  return Prune(TPricePruner::SQL_PruneSecuStd, TPricePruner::SQL_PruneSecuQuotes, QDate(), before.addDays(-1));
}

bool PruneFundQuotes(const QDate &before)
{
  return Prune(TPricePruner::SQL_PruneFundStd, TPricePruner::SQL_PruneFundQuotes, QDate(), before.addDays(-1));
}

bool PruneSecuQuotesBetween(const QDate &last, const QDate &first)
{
  // The parameters come last day first, while Prune expects the first day first; swapping them
  // would give a wrong range.
  return Prune(TPricePruner::SQL_PruneSecuStd, TPricePruner::SQL_PruneSecuQuotes, first, last);
}

bool PruneFundQuotesBetween(const QDate &last, const QDate &first)
{
  return Prune(TPricePruner::SQL_PruneFundStd, TPricePruner::SQL_PruneFundQuotes, first, last);
}

// ---- deposit rates -----------------------------------------------------------------------

bool OpenDepositRates(TBaseQuery *query)
{
  return query && query->OpenSQL(Sql(TDepositRates::SQL_All));
}

QList<TDepositRate> DepositRates()
{
  QList<TDepositRate> rates;
  TKvQuery q;
  // A failed query and an empty table both give an empty list.
  if (!OpenDepositRates(&q))
    return rates;
  // The fields are fetched once and read on each pass, which relies on a TField following the
  // query's current row.
  const TField curr = q.FieldByName(QStringLiteral("CurrType")), type = q.FieldByName(QStringLiteral("DepoType"));
  const TField time = q.FieldByName(QStringLiteral("DepoTime")), rate = q.FieldByName(QStringLiteral("ARate"));
  for (; !q.Eof(); q.Next())
    rates.append({curr.AsInteger(), type.AsInteger(), time.AsInteger(), rate.AsInteger()});
  return rates;
}

int ReadDepositRate(int currType, int depoType, int depoTime)
{
  TKvQuery q;
  // -1 keeps a missing rate apart from a stored rate of 0; a failed query gives -1 too.
  if (!q.OpenSQL(Sql(TDepositRates::SQL_Read), {currType, depoType, depoTime}) || q.Eof())
    return -1;
  return q.FieldByName(QStringLiteral("ARate")).AsInteger();
}

bool WriteDepositRate(int currType, int depoType, int depoTime, int rate, TBaseQuery *query)
{
  TKvQuery own;
  // The transaction below is opened on the connection of whichever query is used, so the check and
  // the write share it.
  TBaseQuery &q = query ? *query : own;
  try {
    TDbTransaction work(q.Connection());
    if (!work.Begun())
      return false;
    const bool present = q.HasRows(Sql(TDepositRates::SQL_Read), {currType, depoType, depoTime});
    // Both statements take the rate first and then the three keys, so the same list fits either.
    if (!q.ExecSQL(Sql(present ? TDepositRates::SQL_Update : TDepositRates::SQL_Insert),
                   {rate, currType, depoType, depoTime}))
      return false;
    return work.Commit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("WriteDepositRate"));
    return false;
  }
}

/*
 * Keeps price entries in one list and answers conversion rates from it. Two hashes lead from an
 * ordered pair, and from an object, to the position of its first entry in m_entries, so removing
 * entries shifts positions and calls for Reindex. Put, Store and Load end in Write, which adds or
 * overwrites a pair. GetRate and KnownRate build on DirectRate and try ways through other
 * currencies when there is no direct price. When a book opens, the service first brings the stored
 * prices up to date and then loads them.
 */
#include "PriceMemory.h"

#include "BookContext.h"

#include "TransObjNotify.h"

void TPriceMemory::Clear()
{
  m_entries.clear();
  m_pairIndex.clear();
  m_firstOfObject.clear();
  m_objectCurrency.clear();
  IncDataVersion();
}

void TPriceMemory::Index(int i)
{
  const TPriceEntry &e = m_entries[i];
  // insert replaces the value of an existing key, so the entry indexed last wins; Reindex relies
  // on that by running backwards.
  m_pairIndex.insert(PairKey(e.ObjectID, e.MessureObjectID), i);
  m_firstOfObject.insert(e.ObjectID, i);
}

void TPriceMemory::Reindex()
{
  m_pairIndex.clear();
  m_firstOfObject.clear();
  // From the back, so that the first entry of a key is the one kept.
  for (int i = int(m_entries.size()) - 1; i >= 0; --i)
    Index(i);
}

int TPriceMemory::IndexOf(int object, int measure) const
{
  return m_pairIndex.value(PairKey(object, measure), -1);
}

void TPriceMemory::Add(int object, int measure, Money measureQuant, Money objectQuant, const QDate &date)
{
  m_entries.append({date, measure, measureQuant, object, objectQuant});
  const int i = int(m_entries.size()) - 1;
  // The hashes take new keys only, so with a repeated pair they go on pointing at the earlier
  // entry, as they would after a Reindex.
  if (!m_pairIndex.contains(PairKey(object, measure)))
    m_pairIndex.insert(PairKey(object, measure), i);
  if (!m_firstOfObject.contains(object))
    m_firstOfObject.insert(object, i);
}

void TPriceMemory::Write(int object, int measure, bool replaceAll, Money measureQuant, Money objectQuant,
                         const QDate &date, bool force, bool raise)
{
  if (replaceAll) {
    // An object priced in this pair only keeps its entry, which takes the new price:
    // a bulk of saves then never reindexes the whole cache once per price.
    if (OnlyPairOf(object, measure))
      force = true;
    else
      RemoveObject(object);
  }
  // Looked up after the removal, which shifts positions and may have taken the pair away.
  const int i = IndexOf(object, measure);
  // A missing pair is added whatever its date. An entry of 10 May keeps its price against one of 9
  // May unless force is set, while a second price of 10 May replaces the first.
  if (i < 0) {
    Add(object, measure, measureQuant, objectQuant, date);
  } else if (force || !(m_entries[i].PriceDate > date)) {
    m_entries[i].PriceDate = date;
    m_entries[i].MessureQuant = measureQuant;
    m_entries[i].ObjectQuant = objectQuant;
  }
  if (raise)
    IncDataVersion();
}

void TPriceMemory::Put(int object, int measure, bool replaceAll, Money measureQuant, Money objectQuant,
                       const QDate &date)
{
  Write(object, measure, replaceAll, measureQuant, objectQuant, date, false);
}

void TPriceMemory::Store(int object, int measure, bool replaceAll, Money measureQuant, Money objectQuant,
                         const QDate &date)
{
  Write(object, measure, replaceAll, measureQuant, objectQuant, date, true);
}

bool TPriceMemory::OnlyPairOf(int object, int measure) const
{
  // The pair's entry must be the object's first; then the scan need only look behind it for a
  // second one. A repeated entry of the same pair counts as a second one too.
  const int i = IndexOf(object, measure);
  if (i < 0 || m_firstOfObject.value(object, -1) != i)
    return false;
  for (qsizetype j = i + 1; j < m_entries.size(); ++j)
    if (m_entries[j].ObjectID == object)
      return false;
  return true;
}

void TPriceMemory::RemoveObject(int object)
{
  // An object without entries costs no reindexing and no raise of the data version. Entries that
  // use the object as their measure stay; ForgetObject drops those as well.
  if (!m_firstOfObject.contains(object))
    return;
  m_entries.removeIf([object](const TPriceEntry &e) { return e.ObjectID == object; });
  Reindex();
  IncDataVersion();
}

void TPriceMemory::RemovePair(int object, int measure)
{
  if (IndexOf(object, measure) < 0)
    return;
  m_entries.removeIf([object, measure](const TPriceEntry &e) {
    return e.ObjectID == object && e.MessureObjectID == measure;
  });
  Reindex();
  IncDataVersion();
}

void TPriceMemory::ForgetObject(int object)
{
  m_entries.removeIf([object](const TPriceEntry &e) { return e.ObjectID == object || e.MessureObjectID == object; });
  Reindex();
  m_objectCurrency.remove(object);
  IncDataVersion();
}

void TPriceMemory::SetObjectCurrency(int object, int currency)
{
  m_objectCurrency.insert(object, currency);
  IncDataVersion();
}

bool TPriceMemory::Load()
{
  // The cache is emptied before the query runs, so a failed load leaves no prices of an earlier
  // state behind.
  Clear();
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_Load)))
    return false;
  m_entries.reserve(q.RecordCount());
  // Newest first: the first row of each pair stays. One raise of the data version (by
  // Clear) stands for the whole load.
  for (q.First(); !q.Eof(); q.Next())
    Write(q.FieldByName(QStringLiteral("ObjectID")).AsInteger(),
          q.FieldByName(QStringLiteral("MessureObjectID")).AsInteger(), false,
          q.FieldByName(QStringLiteral("MessureQuant")).AsCurrency(),
          q.FieldByName(QStringLiteral("ObjectQuant")).AsCurrency(),
          q.FieldByName(QStringLiteral("PriceDate")).AsDate(), false, false);
  if (!q.OpenSQL(QString::fromUtf8(SQL_ObjectCurrencies)))
    return false;
  for (q.First(); !q.Eof(); q.Next()) {
    const int id = q.FieldByName(QStringLiteral("TransObjID")).AsInteger();
    int currency = q.FieldByName(QStringLiteral("CurrType")).AsInteger();
    // For a security the stored currency is just an input: the currency of the market found from
    // it and the security type takes its place.
    if (q.FieldByName(QStringLiteral("Kind")).AsInteger() == 3)
      currency = SecurityMarketOf(q.FieldByName(QStringLiteral("SecuType")).AsInteger(), currency).Currency;
    // Should an object turn up in more than one of the joined selects, its first row counts.
    if (!m_objectCurrency.contains(id))
      m_objectCurrency.insert(id, currency);
  }
  return true;
}

bool TPriceMemory::SyncSecuPrices()
{
  TKvQuery q;
  if (q.GetValue(QString::fromUtf8(SQL_QuotedPricesCurrent), QStringLiteral("Current")) == u"1")
    return true;
  // The delete and both inserts belong together: Commit is reached only when the three have
  // succeeded, so a price table stripped of its quotes is not committed.
  TDbTransaction tx(CurrentConnection());
  if (!q.ExecSQL(QString::fromUtf8(SQL_DeleteQuotedPrices)) || !q.ExecSQL(QString::fromUtf8(SQL_InsertNewestSecuPrices))
      || !q.ExecSQL(QString::fromUtf8(SQL_InsertNewestFundPrices)))
    return false;
  return tx.Commit();
}

bool TPriceMemory::GetPairPrice(int object, int measure, Money &price, QDate &date) const
{
  // Both outputs are set first, so a false answer leaves price 1 and an invalid date.
  price = Money::FromInt(1);
  date = QDate();
  if (object == measure)
    return false;
  const int i = IndexOf(object, measure);
  if (i < 0)
    return false;
  // When 100 units of the object are worth 650 of the measure, the price is 650 / 100 = 6.5.
  price = m_entries[i].MessureQuant.Div(m_entries[i].ObjectQuant);
  date = m_entries[i].PriceDate;
  return true;
}

bool TPriceMemory::DirectRate(int a, int b, double &rate) const
{
  rate = 1.0;
  if (a == b)
    return false;
  const int ab = IndexOf(a, b);
  // An entry of b in a serves as well, turned round: 100 b worth 650 a make one a worth 100 / 650,
  // about 0.154 b. Its divisor is therefore MessureQuant, not ObjectQuant.
  const int ba = IndexOf(b, a);
  const bool abUsable = ab >= 0 && !m_entries[ab].ObjectQuant.IsZero();
  const bool baUsable = ba >= 0 && !m_entries[ba].MessureQuant.IsZero();
  // An entry whose divisor is 0 gives no usable rate. Put keeps one entry per ordered
  // pair; entries appended with Add may repeat a pair, and then a later one of the
  // same pair may still serve: the list is searched in order.
  if ((ab >= 0 && !abUsable) || (ba >= 0 && !baUsable)) {
    for (const TPriceEntry &e : m_entries) {
      if (e.ObjectID == a && e.MessureObjectID == b && !e.ObjectQuant.IsZero()) {
        rate = e.MessureQuant.ToDouble() / e.ObjectQuant.ToDouble();
        return true;
      }
      if (e.ObjectID == b && e.MessureObjectID == a && !e.MessureQuant.IsZero()) {
        rate = e.ObjectQuant.ToDouble() / e.MessureQuant.ToDouble();
        return true;
      }
    }
    return false;
  }
  // With both directions usable, the one nearer the front of the list wins; after Load, which
  // reads newest first, that is not the older one.
  if (abUsable && (!baUsable || ab < ba)) {
    rate = m_entries[ab].MessureQuant.ToDouble() / m_entries[ab].ObjectQuant.ToDouble();
    return true;
  }
  if (baUsable) {
    rate = m_entries[ba].ObjectQuant.ToDouble() / m_entries[ba].MessureQuant.ToDouble();
    return true;
  }
  return false;
}

int TPriceMemory::ObjectCurrency(int object) const
{
  const int i = m_firstOfObject.value(object, -1);
  if (i >= 0)
    return m_entries[i].MessureObjectID;
  return m_objectCurrency.value(object, -1);
}

double TPriceMemory::GetRate(int a, int b) const
{
  double rate = 1.0;
  // KnownRate leaves its guess in rate even when it answers false, and that guess is what is
  // returned here.
  KnownRate(a, b, rate);
  return rate;
}

bool TPriceMemory::KnownRate(int a, int b, double &rate) const
{
  rate = 1.0;
  if (a == b)
    return true;
  if (DirectRate(a, b, rate))
    return true;
  // Through the base currency (object 1).
  double x = 1.0, y = 1.0;
  // With one a worth 8 and one b worth 2 of object 1, the rate is 8 / 2 = 4. A b priced at 0
  // cannot divide, so x is then taken alone.
  if (DirectRate(a, 1, x) && DirectRate(b, 1, y)) {
    rate = y == 0.0 ? x : x / y;
    return true;
  }
  const int c = ObjectCurrency(a);
  if (c > 0) {
    double r = 1.0;
    // Without a price of a in its own currency, one unit of a counts as one unit of c.
    if (!DirectRate(a, c, r))
      r = 1.0;
    double cb = 1.0;
    // With one a worth 10 c and one c worth 7 b, the rate is 10 * 7 = 70.
    if (DirectRate(c, b, cb)) {
      rate = r * cb;
      return true;
    }
    if (DirectRate(c, 1, x) && DirectRate(b, 1, y)) {
      rate = y == 0.0 ? r * x : r * x / y;
      return true;
    }
    rate = r;  // the value in the object's own currency: a guess for b
    return false;
  }
  // Reached only when a has no currency, since the block above returns on each of its ways. With
  // one a worth 2 d and one d worth 3 b, the rate is 3 * 2 = 6.
  const int d = ObjectCurrency(b);
  if (d > 0 && DirectRate(d, b, x) && DirectRate(a, d, y)) {
    rate = x * y;
    return true;
  }
  rate = 1.0;
  return false;
}

TPriceMemory *PriceMemory()
{
  return BookContext::Find<TPriceMemory>();
}

bool KnownRate(int a, int b, double &rate)
{
  rate = 1.0;
  if (a == b)
    return true;
  const TPriceMemory *prices = PriceMemory();
  return prices && prices->KnownRate(a, b, rate);
}

double GetRate(int a, int b)
{
  if (a == b)
    return 1.0;
  const TPriceMemory *prices = PriceMemory();
  return prices ? prices->GetRate(a, b) : 1.0;
}

void RegisterPriceService()
{
  TBookService service;
  service.name = QStringLiteral("prices");
  service.order = BookServiceOrder::Prices;
  service.openStep = BookOpenStep::Upgraded;
  service.open = [](TBook &) {
    // Load reads the table that SyncSecuPrices writes, so it has to come second. It runs whatever
    // the sync answered and then takes the prices as they are stored.
    TPriceMemory &prices = BookContext::Ensure<TPriceMemory>();
    prices.SyncSecuPrices();
    prices.Load();
  };
  service.closeStep = BookCloseStep::Caches;
  service.close = [] {
    if (TPriceMemory *prices = PriceMemory())
      prices->Clear();
  };
  service.free = [] { BookContext::Free<TPriceMemory>(); };
  BookServices::Register(service);
}

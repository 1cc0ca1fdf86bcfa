#include "PriceMemory.h"

#include "BookContext.h"

int TPriceMemory::IndexOf(int object, int measure) const
{
  for (int i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].ObjectID == object && m_entries[i].MessureObjectID == measure)
      return i;
  return -1;
}

void TPriceMemory::Add(int object, int measure, Money measureQuant, Money objectQuant, const QDate &date)
{
  m_entries.append({date, measure, measureQuant, object, objectQuant});
}

void TPriceMemory::Put(int object, int measure, bool replaceAll, Money measureQuant, Money objectQuant,
                       const QDate &date)
{
  if (replaceAll)
    RemoveObject(object);
  const int i = IndexOf(object, measure);
  if (i < 0) {
    Add(object, measure, measureQuant, objectQuant, date);
  } else if (!(m_entries[i].PriceDate > date)) {
    m_entries[i].PriceDate = date;
    m_entries[i].MessureQuant = measureQuant;
    m_entries[i].ObjectQuant = objectQuant;
  }
  IncDataVersion();
}

void TPriceMemory::RemoveObject(int object)
{
  m_entries.removeIf([object](const TPriceEntry &e) { return e.ObjectID == object; });
}

bool TPriceMemory::Load()
{
  Clear();
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_Load)))
    return false;
  for (q.First(); !q.Eof(); q.Next())
    Put(q.FieldByName(QStringLiteral("ObjectID")).AsInteger(),
        q.FieldByName(QStringLiteral("MessureObjectID")).AsInteger(), false,
        q.FieldByName(QStringLiteral("MessureQuant")).AsCurrency(),
        q.FieldByName(QStringLiteral("ObjectQuant")).AsCurrency(),
        q.FieldByName(QStringLiteral("PriceDate")).AsDate());
  return true;
}

bool TPriceMemory::SyncSecuPrices()
{
  TKvQuery q;
  if (q.GetValue(QString::fromUtf8(SQL_QuotedPricesCurrent), QStringLiteral("Current")) == u"1")
    return true;
  TDbTransaction tx(CurrentConnection());
  if (!q.ExecSQL(QString::fromUtf8(SQL_DeleteQuotedPrices)) || !q.ExecSQL(QString::fromUtf8(SQL_InsertNewestSecuPrices))
      || !q.ExecSQL(QString::fromUtf8(SQL_InsertNewestFundPrices)))
    return false;
  return tx.Commit();
}

bool TPriceMemory::GetPairPrice(int object, int measure, Money &price, QDate &date) const
{
  price = Money::FromInt(1);
  date = QDate();
  if (object == measure)
    return false;
  const int i = IndexOf(object, measure);
  if (i < 0)
    return false;
  price = m_entries[i].MessureQuant.Div(m_entries[i].ObjectQuant);
  date = m_entries[i].PriceDate;
  return true;
}

bool TPriceMemory::DirectRate(int a, int b, double &rate) const
{
  rate = 1.0;
  if (a == b)
    return false;
  for (const TPriceEntry &e : m_entries) {
    // An entry whose divisor is 0 gives no usable rate; the search goes on.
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

int TPriceMemory::ObjectCurrency(int object) const
{
  for (const TPriceEntry &e : m_entries)
    if (e.ObjectID == object)
      return e.MessureObjectID;
  return -1;
}

double TPriceMemory::GetRate(int a, int b) const
{
  if (a == b)
    return 1.0;
  double rate = 1.0;
  if (DirectRate(a, b, rate))
    return rate;
  // Through the base currency (object 1).
  double x = 1.0, y = 1.0;
  if (DirectRate(a, 1, x) && DirectRate(b, 1, y))
    return y == 0.0 ? x : x / y;
  const int c = ObjectCurrency(a);
  if (c > 0) {
    double r = 1.0;
    if (!DirectRate(a, c, r))
      r = 1.0;
    double cb = 1.0;
    if (DirectRate(c, b, cb))
      return r * cb;
    if (DirectRate(c, 1, x) && DirectRate(b, 1, y))
      return y == 0.0 ? r * x : r * x / y;
    return r;
  }
  const int d = ObjectCurrency(b);
  if (d > 0 && DirectRate(d, b, x) && DirectRate(a, d, y))
    return x * y;
  return 1.0;
}

TPriceMemory *PriceMemory()
{
  return BookContext::Find<TPriceMemory>();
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

#pragma once
// The price cache: the newest price of every pair of objects that the book keeps in
// TBStdPrice, held in memory, and the conversion factor between any two objects
// (GetRate) that balances and reports use for valuations and currency conversion.
// Object 1 is the base currency.

#include "BusinessUT.h"
#include "Money.h"

#include <QDate>
#include <QHash>
#include <QVector>

// ObjectQuant units of ObjectID are worth MessureQuant units of MessureObjectID.
struct TPriceEntry {
  QDate PriceDate;
  int MessureObjectID = 0;
  Money MessureQuant;
  int ObjectID = 0;
  Money ObjectQuant;
};

// The newest quote of every security and of every open-end fund of the book, as rows
// of TBStdPrice (PriceDate, ObjectID, MessureQuant, MessureObjectID, ObjectQuant):
// one per code even when a day has two, found through the index on (ObjType, SecuCode, PriceDate) with one seek per security or fund.
#define KV_NEWEST_SECU_PRICES                                                                                \
  "select q.PriceDate, c.TransObjID, q.Price, q.CurrType, q.ObjectQuant from TBSecurities as c "            \
  "join TBSecuPrice as q on q.ID=(select ID from TBSecuPrice where ObjType=3 and SecuCode=c.SecuCode "      \
  "order by PriceDate desc, ID desc limit 1)"
#define KV_NEWEST_FUND_PRICES                                                                                \
  "select q.PriceDate, c.TransObjID, q.Price, q.CurrType, q.ObjectQuant from TBOpenFund as c "              \
  "join TBSecuPrice as q on q.ID=(select ID from TBSecuPrice where ObjType=4 and SecuCode=c.Code "          \
  "order by PriceDate desc, ID desc limit 1)"
#define KV_QUOTED_STD_PRICES                                                                                 \
  "select PriceDate, ObjectID, MessureQuant, MessureObjectID, ObjectQuant from TBStdPrice "                 \
  "where ObjectID in (select TransObjID from TBStdTransObject where ObjectTypeID in (3,4))"

class TPriceMemory : public TsdObject {
public:
  SQL_STATEMENT(SQL_Load,
                "select a.TransObjID as ObjectID,b.MessureObjectID,b.MessureQuant,b.ObjectQuant,b.PriceDate "
                "from TBStdTransObject as a, TBStdPrice as b where b.ObjectID=a.TransObjID order by b.PriceDate desc");
  SQL_STATEMENT(SQL_DeleteQuotedPrices,
                "delete from TBStdPrice where ObjectID in (select TransObjID from TBStdTransObject where ObjectTypeID in (3,4))");
  // 1 when the quoted prices of the book already are the newest quotes (row for row),
  // so that opening a book writes nothing when no quote has changed.
  SQL_STATEMENT(SQL_QuotedPricesCurrent,
                "select not exists (select * from (" KV_NEWEST_SECU_PRICES " union all " KV_NEWEST_FUND_PRICES
                " except " KV_QUOTED_STD_PRICES ")) "
                "and not exists (select * from (" KV_QUOTED_STD_PRICES " except " KV_NEWEST_SECU_PRICES
                " except " KV_NEWEST_FUND_PRICES ")) "
                "and (select count(*) from (" KV_QUOTED_STD_PRICES ")) = "
                "(select count(*) from (" KV_NEWEST_SECU_PRICES " union all " KV_NEWEST_FUND_PRICES ")) as Current");
  SQL_STATEMENT(SQL_InsertNewestSecuPrices,
                "insert into TBStdPrice (PriceDate,ObjectID,MessureQuant,MessureObjectID,ObjectQuant) "
                KV_NEWEST_SECU_PRICES);
  SQL_STATEMENT(SQL_InsertNewestFundPrices,
                "insert into TBStdPrice (PriceDate,ObjectID,MessureQuant,MessureObjectID,ObjectQuant) "
                KV_NEWEST_FUND_PRICES);

  // The currency each security, fund, bond and household item is kept in, for the
  // objects that have no price yet.
  SQL_STATEMENT(SQL_ObjectCurrencies,
                "select 3 as Kind, TransObjID, SecuType, CurrType from TBSecurities "
                "union all select 4, TransObjID, 0, CurrType from TBOpenFund "
                "union all select 5, TransObjID, 0, CurrType from TBDebtObject "
                "union all select 2, TransObjID, 0, MessureObjID from TBPracObj");

  // Every change of the cache raises the data version.
  void Clear();
  int Count() const { return int(m_entries.size()); }
  const TPriceEntry &Entry(int index) const { return m_entries[index]; }

  // The first entry of exactly this direction, else -1.
  int IndexOf(int object, int measure) const;
  void Add(int object, int measure, Money measureQuant, Money objectQuant, const QDate &date);
  // One entry per ordered pair: a missing pair is added, an existing one overwritten
  // unless it is dated later. replaceAll first drops every entry of the object.
  void Put(int object, int measure, bool replaceAll, Money measureQuant, Money objectQuant, const QDate &date);
  // As Put, but the pair takes the given price whatever its date: the cache then
  // holds what the book's price table holds after a save.
  void Store(int object, int measure, bool replaceAll, Money measureQuant, Money objectQuant, const QDate &date);
  void RemoveObject(int object);
  void RemovePair(int object, int measure);
  // Drops every entry that names the object on either side, and its currency.
  void ForgetObject(int object);
  // The currency of an object without a price (see ObjectCurrency).
  void SetObjectCurrency(int object, int currency);

  // Reads the newest price of every pair from TBStdPrice, and the currencies of the
  // objects.
  bool Load();
  // Makes the newest quote of every security and fund code its book price, in one
  // transaction.
  bool SyncSecuPrices();

  // Price of one unit of object in units of measure (this direction only).
  bool GetPairPrice(int object, int measure, Money &price, QDate &date) const;
  // Rate of one unit of a in units of b from the first entry of either direction.
  bool DirectRate(int a, int b, double &rate) const;
  // The currency an object is priced in: from its first entry, else the currency the
  // object is kept in (a household item's value currency); -1 when unknown.
  int ObjectCurrency(int object) const;
  // Factor that converts one unit of a into units of b; 1 when nothing is known.
  double GetRate(int a, int b) const;
  // The factor of GetRate when the cache knows a way from a to b; false (rate 1) where
  // GetRate would only guess.
  bool KnownRate(int a, int b, double &rate) const;

private:
  static qint64 PairKey(int object, int measure) { return (qint64(object) << 32) | quint32(measure); }
  void Reindex();
  void Index(int i);
  // Whether the pair's entry is the object's only one.
  bool OnlyPairOf(int object, int measure) const;
  void Write(int object, int measure, bool replaceAll, Money measureQuant, Money objectQuant, const QDate &date,
             bool force, bool raise = true);

  QVector<TPriceEntry> m_entries;
  QHash<qint64, int> m_pairIndex;     // ordered pair -> its first entry
  QHash<int, int> m_firstOfObject;    // object -> its first entry
  QHash<int, int> m_objectCurrency;   // object -> the currency it is kept in
};

// The open book's price cache, or nullptr.
TPriceMemory *PriceMemory();
// GetRate of the open book's price cache; 1 without one (or for a = b).
double GetRate(int a, int b);
// KnownRate of the open book's price cache; only a = b is known without one.
bool KnownRate(int a, int b, double &rate);
// Registers the book service "prices": at every opening (after the upgrade steps) the
// newest quotes become book prices and the cache is loaded; closing empties it.
void RegisterPriceService();

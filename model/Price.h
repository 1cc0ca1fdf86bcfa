#pragma once
// Prices of transaction objects: the newest price of every object (of every pair for
// currencies) in TBStdPrice, and the dated quote history of securities and funds by
// code in TBSecuPrice (a table of the shared database). The price cache mirrors
// TBStdPrice: after every save the two hold the same price.
//
// Deposit rates live in HBRate, also in the shared database.

#include "BusinessUT.h"
#include "Money.h"

#include <QDate>
#include <QList>

// The kinds LoadAt looks prices up by.
enum TPriceLookup : int { plSecurity = 1, plFund = 2, plBond = 3 };

class TPrice : public TBaseObject {
public:
  SQL_STATEMENT(SQL_StdPriceAt, "select * from TBStdPrice where PriceDate=? and ObjectID=?");
  SQL_STATEMENT(SQL_SecuQuoteAt,
                "select * from TBSecuPrice where ObjType=3 and PriceDate=? and "
                "SecuCode=(select SecuCode from TBSecurities where TransObjID=?)");
  SQL_STATEMENT(SQL_FundQuoteAt,
                "select * from TBSecuPrice where ObjType=4 and PriceDate=? and "
                "SecuCode=(select Code from TBOpenFund where TransObjID=?)");
  SQL_STATEMENT(SQL_Pair, "select * from TBStdPrice where ObjectID=? and MessureObjectID=? order by PriceDate desc");
  SQL_STATEMENT(SQL_ObjectKind, "select ObjectTypeID from TBStdTransObject where TransObjID=?");
  SQL_STATEMENT(SQL_DeletePair, "delete from TBStdPrice where ObjectID=? and MessureObjectID=?");
  SQL_STATEMENT(SQL_DeletePairOn, "delete from TBStdPrice where ObjectID=? and MessureObjectID=? and PriceDate=?");
  SQL_STATEMENT(SQL_DeleteObject, "delete from TBStdPrice where ObjectID=?");
  SQL_STATEMENT(SQL_InsertStd,
                "insert into TBStdPrice (PriceDate,ObjectID,MessureObjectID,ObjectQuant,MessureQuant) "
                "values (?,?,?,?,?)");
  SQL_STATEMENT(SQL_SecuCode, "select SecuCode as Code from TBSecurities where TransObjID=?");
  SQL_STATEMENT(SQL_FundCode, "select Code from TBOpenFund where TransObjID=?");
  SQL_STATEMENT(SQL_DeleteQuote, "delete from TBSecuPrice where ObjType=? and SecuCode=? and PriceDate=?");
  SQL_STATEMENT(SQL_InsertQuote,
                "insert into TBSecuPrice (SecuCode,PriceDate,Price,ObjectQuant,CurrType,ObjType) "
                "values (?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_DeleteQuoteOfObject,
                "delete from TBSecuPrice where PriceDate=? and "
                "((SecuCode=(select SecuCode from TBSecurities where TransObjID=?) and ObjType=3) or "
                "(SecuCode=(select Code from TBOpenFund where TransObjID=?) and ObjType=4))");

  TPrice() { TPrice::Clear(); }
  // Prices are read with LoadAt and LoadPair.
  bool Load(int) override { return false; }
  void Clear() override;
  // Writes the book price (unless an older price than the book's, dated before today)
  // and, for securities and funds, the quote of its date; the price cache follows
  // once the work is committed. A negative MessureQuant is kept as 0. False with
  // MessureObjectID <= 0, when RefusalOfValues refuses (nothing written, the reason in
  // Refusal::Last) or when nothing was committed.
  bool Save() override;
  // Why the price cannot be saved, empty when it can: a date the book cannot record
  // (after 1899-12-30, before 3000-01-01), a quantity (ObjectQuant) not above 0, or a
  // price per unit above TBondCalc::MaxPrice.
  QString RefusalOfValues() const;
  // Deletes the quote of the price's date; the book price stays. A currency's quote of
  // the date goes from its dated quotes, and the newest left becomes its rate.
  bool Delete() override;

  // The price of the object on that exact date: the book price, else for a security
  // or fund its quote.
  bool LoadAt(int object, int lookup, const QDate &date);
  // The quote an online download fetched (ObjectID, PriceDate, MessureQuant and the
  // class's MessureObjectID filled in): the quote of kind 3 or 4 under the code,
  // replacing one of the same date unless noDelete, and the book price as Save
  // writes it; refused as Save refuses.
  bool SaveQuote(int kind, const QString &code, bool noDelete = false);

  Money ObjectQuant;
  int MessureObjectID = 1;
  Money MessureQuant;
  QDate PriceDate;
  int ObjectID = 0;

protected:
  // The defaults of the class.
  virtual Money DefaultObjectQuant() const { return Money::FromInt(1); }
  virtual int DefaultMeasure() const { return 1; }
  // Kinds with one stored price per object or pair replace it at every save.
  virtual bool AlwaysReplaces() const { return false; }
  // Deletes the pair's book price and its cache entry.
  bool DeletePairRows();

private:
  bool WriteBookPrice(int kind);
  bool DeleteCurrencyQuote(TKvQuery &q);
  bool WriteQuote(int kind, const QString &code, bool noDelete);
  QString CodeOf(int kind);
};

// Securities quoted in currency object 2 and 3.
class TSecuritiesPrice_HB : public TPrice {
public:
  TSecuritiesPrice_HB() { TSecuritiesPrice_HB::Clear(); }

protected:
  int DefaultMeasure() const override { return 2; }
};

class TSecuritiesPrice_SB : public TPrice {
public:
  TSecuritiesPrice_SB() { TSecuritiesPrice_SB::Clear(); }

protected:
  int DefaultMeasure() const override { return 3; }
};

// Bond prices per 100.
class TBondprice : public TPrice {
public:
  TBondprice() { TBondprice::Clear(); }

protected:
  Money DefaultObjectQuant() const override { return Money::FromInt(100); }
};

// The exchange rate of a currency pair; one row per pair, always dated 2003-01-01.
class TCurrencyPrice : public TPrice {
public:
  TCurrencyPrice() { TCurrencyPrice::Clear(); }
  bool LoadPair(int object, int measure);
  bool Save() override;
  // Deletes the pair's rows and its cache entry.
  bool Delete() override { return DeletePairRows(); }

protected:
  bool AlwaysReplaces() const override { return true; }
};

// The value of a household item; one row per item, always dated 2003-01-01.
class TPracPrice : public TPrice {
public:
  TPracPrice() { TPracPrice::Clear(); }
  bool Save() override;
  bool Delete() override { return DeletePairRows(); }

protected:
  bool AlwaysReplaces() const override { return true; }
};

// The date every exchange rate and household item value carries.
inline QDate FixedPriceDate() { return QDate(2003, 1, 1); }

// The price class of a security type (bonds per 100, B and H shares and NASDAQ
// shares in their currency); its measure is the security's currency.
std::unique_ptr<TPrice> MakeSecurityPrice(int secuType, int ownCurrency);

// Book prices and quotes dated before a day (or in a range of days) of the
// securities or funds that no statement uses; the price cache is read again after.
struct TPricePruner {
  SQL_STATEMENT(SQL_PruneSecuStd,
                "delete from TBStdPrice where PriceDate>=?1 and PriceDate" KV_UP_TO_DAY("?2") " "
                "and ObjectID in (select TransObjID from TBStdTransObject where ObjectTypeID=3) "
                "and ObjectID in (select TransObjID from TBSecurities) "
                "and ObjectID not in (select TransObjectID from TBStatement where TransObjectID is not null)");
  SQL_STATEMENT(SQL_PruneSecuQuotes,
                "delete from TBSecuPrice where ObjType=3 and PriceDate>=?1 and PriceDate" KV_UP_TO_DAY("?2") " "
                "and SecuCode in (select SecuCode from TBSecurities "
                "where TransObjID not in (select TransObjectID from TBStatement where TransObjectID is not null) "
                "and TransObjID in (select TransObjID from TBStdTransObject where ObjectTypeID=3))");
  SQL_STATEMENT(SQL_PruneFundStd,
                "delete from TBStdPrice where PriceDate>=?1 and PriceDate" KV_UP_TO_DAY("?2") " "
                "and ObjectID in (select TransObjID from TBStdTransObject where ObjectTypeID=4) "
                "and ObjectID in (select TransObjID from TBOpenFund) "
                "and ObjectID not in (select TransObjectID from TBStatement where TransObjectID is not null)");
  SQL_STATEMENT(SQL_PruneFundQuotes,
                "delete from TBSecuPrice where ObjType=4 and PriceDate>=?1 and PriceDate" KV_UP_TO_DAY("?2") " "
                "and SecuCode in (select Code from TBOpenFund "
                "where TransObjID not in (select TransObjectID from TBStatement where TransObjectID is not null) "
                "and TransObjID in (select TransObjID from TBStdTransObject where ObjectTypeID=4))");
};
bool PruneSecuQuotes(const QDate &before);
bool PruneFundQuotes(const QDate &before);
// Both days included.
bool PruneSecuQuotesBetween(const QDate &last, const QDate &first);
bool PruneFundQuotesBetween(const QDate &last, const QDate &first);

// ---- deposit rates (yearly rate in percent x 10000: 2.25 % is 22500) -------------------
struct TDepositRates {
  SQL_STATEMENT(SQL_All, "select * from HBRate");
  SQL_STATEMENT(SQL_Read, "select ARate from HBRate where CurrType=? and DepoType=? and DepoTime=?");
  SQL_STATEMENT(SQL_Update, "update HBRate set ARate=? where CurrType=? and DepoType=? and DepoTime=?");
  SQL_STATEMENT(SQL_Insert, "insert into HBRate (ARate,CurrType,DepoType,DepoTime) values (?,?,?,?)");
};
// Every rate into the query; false without one.
bool OpenDepositRates(TBaseQuery *query);
// A stored rate of a currency, deposit type and term.
struct TDepositRate {
  int CurrType = 0;
  int DepoType = 0;
  int DepoTime = 0;
  int Rate = 0;
  bool operator==(const TDepositRate &) const = default;
};
// Every stored rate, in the table's order.
QList<TDepositRate> DepositRates();
// The rate, or -1 when the book has none for the combination.
int ReadDepositRate(int currType, int depoType, int depoTime);
// Replaces or adds the rate, through the given query or one of its own.
bool WriteDepositRate(int currType, int depoType, int depoTime, int rate, TBaseQuery *query = nullptr);

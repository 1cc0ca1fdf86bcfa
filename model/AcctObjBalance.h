#pragma once
// The balance cache: for every pair of account and transaction object that has
// statement rows in the open book, the total amount (all dates), the amount up to
// today and the total cost, so that registers, lists and reports read balances
// without summing statement rows. Built when a book opens, kept current by the
// transaction base (Post after every commit), freed when the book closes.
//
// Sums are exact (Money). Valuations of holdings convert through the price cache.

#include "BusinessUT.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <utility>

class TAcctObjBalanceItem : public TsdObject {
public:
  SQL_STATEMENT(SQL_ObjName, "select ObjName from TBStdTransObject where TransObjID=?");

  Money LastSum;     // all rows of the pair
  Money CurrentSum;  // rows dated up to today
  Money LastCost;    // cost of all rows
  bool Counts = true;  // false for an insurance account without a saving part
  QString AcctName;
  int AcctID = 0;
  int TransObjID = 0;
  QString CurrName;
  int CurrType = 0;  // the account's currency; 0 until known

  // The object's name, read once from the book when it is not known yet.
  QString GetObjName();
  void SetObjName(const QString &name) { m_objName = name; }

private:
  QString m_objName;
};

// One amount (and cost) of a statement row dated Date, as Post takes it.
struct TBalancePosting {
  int AcctID = 0;
  int TransObjID = 0;
  Money Amount;
  Money Cost;
  QDate Date;
};

// A named whole value of a valuation list (name -> value, as the investment pages
// and reports take them).
struct TNamedValue {
  QString Name;
  qint64 Value = 0;
  bool operator==(const TNamedValue &) const = default;
};
using TNamedValues = QList<TNamedValue>;

struct TCostPriceRec {
  QString Name;
  double Cost = 0.0;
  double Value = 0.0;  // 0 without a known price
  bool HasPrice = true;
};

class TAcctObjBalance : public TsdObject {
public:
  // One row per pair of the book's statements (the mirror account -1 left out), with
  // the account's kind, currency and name and the object's kind and name. Zero marks
  // an insurance account without a saving part, whose amounts do not count.
  // The sums of all dates are the book's own per-pair sums (TBStatementSum, kept by the
  // statement table's triggers), so an opening reads a row per pair, not the statement
  // rows. The sums up to today (?1) are those less the rows dated later or not dated,
  // which the date index finds: few.
  SQL_STATEMENT(LoadSQL,
                "select s.AcctID, s.TransObjectID, b.AcctType, b.CurrType, b.Name, "
                "(select ChineseName from TBCurrency where ID=b.CurrType) as CurrName, "
                "e.ObjectTypeID, e.ObjName as TransName, "
                "coalesce((select not AsSave from TBInsure where AcctID=s.AcctID limit 1), 0) as Zero, "
                "s.LastSum, s.LastCost, s.LastSum - coalesce(f.LaterSum, 0) as CurrenctSum "
                "from TBStatementSum as s "
                "left join (select AcctID, TransObjectID, sum(Amount) as LaterSum from ("
                "select AcctID, TransObjectID, Amount from TBStatement where TransDate>?1 "
                "union all select AcctID, TransObjectID, Amount from TBStatement where TransDate is null) "
                "group by AcctID, TransObjectID) as f "
                "on f.AcctID=s.AcctID and f.TransObjectID=s.TransObjectID "
                "join TBStdAcct as b on b.ID=s.AcctID "
                "join TBStdTransObject as e on e.TransObjID=s.TransObjectID "
                "order by s.AcctID, s.TransObjectID");
  SQL_STATEMENT(SQL_InsureAsSave, "select AsSave from TBInsure where AcctID=?");
  SQL_STATEMENT(SQL_AcctCurrency, "select CurrType from TBStdAcct where ID=?");
  SQL_STATEMENT(SQL_AcctKinds, "select ID, AcctType, HideFlag from TBStdAcct");
  SQL_STATEMENT(SQL_FundsUsed,
                "select f.TransObjID, "
                "(select Price from TBSecuPrice where ObjType=4 and SecuCode=f.Code and PriceDate<=? "
                "order by PriceDate desc limit 1) as Price "
                "from TBOpenFund as f where exists (select 1 from TBStatement s where s.TransObjectID=f.TransObjID) "
                "order by f.TransObjID");
  SQL_STATEMENT(
      SQL_BondsUsed,
      "select TransObjID, DebtName from TBDebtObject "
      "where exists (select 1 from TBStatement s where s.TransObjectID=TBDebtObject.TransObjID) order by DebtName");
  SQL_STATEMENT(
      SQL_SecuritiesUsed,
      "select a.ObjectTypeID, b.TransObjID, b.SecuType from TBStdTransObject as a, TBSecurities as b "
      "where a.TransObjID=b.TransObjID and exists (select 1 from TBStatement s where s.TransObjectID=b.TransObjID)");
  SQL_STATEMENT(SQL_SecuritiesOfGroup,
                "select b.SecuType, a.TransObjID, b.SecuCode, b.SecuName, b.CurrType, "
                "(select Price from TBSecuPrice where ObjType=3 and SecuCode=b.SecuCode and PriceDate<=? "
                "order by PriceDate desc limit 1) as Price "
                "from TBStdTransObject as a, TBSecurities as b "
                "where a.TransObjID=b.TransObjID and a.ObjectTypeID=3 and b.SecuType between ? and ? "
                "order by a.TransObjID");
  SQL_STATEMENT(SQL_SecurityCostAndValue,
                "select a.TransObjectID as TransObjID, d.SecuType as BondType, d.SecuCode as BondId, "
                "d.SecuName as BondName, sum(a.Amount) as Amount, sum(a.Cost) as Cost, "
                "(select Price from TBSecuPrice where ObjType=3 and SecuCode=d.SecuCode and PriceDate<=? "
                "order by PriceDate desc limit 1) as Price "
                "from TBStatement as a join TBStdAcct as b on a.AcctID=b.ID "
                "join TBStdTransObject as c on a.TransObjectID=c.TransObjID "
                "join TBSecurities as d on a.TransObjectID=d.TransObjID "
                "where b.HideFlag=0 and c.ObjectTypeID=3 and b.CurrType=? and a.TransDate<=? "
                "group by a.TransObjectID, d.SecuType, d.SecuCode, d.SecuName order by a.TransObjectID");

  TAcctObjBalance() = default;
  ~TAcctObjBalance() override;

  // Empties the cache and fills it again from the book with one aggregate query,
  // counting "up to today" from the day it runs. False when the query fails (the
  // cache is then empty).
  bool LoadFromQuery();
  bool Reload() { return LoadFromQuery(); }
  void Clear();
  bool Loading() const { return m_loading; }
  int Count() const { return int(m_items.size()); }

  // "%10d%10d" of account and object: the key the pages and lists show.
  static QString MakeKey(int acct, int obj);
  // The item of the pair, made when missing. Outside a load a new item of an
  // insurance account takes Counts from its saving part.
  TAcctObjBalanceItem *GetItem(int acct, int obj);
  TAcctObjBalanceItem *FindItem(int acct, int obj) const;
  // Adds amount (and cost) of a statement row dated date. The item of a pair whose
  // sums both come back to 0 is removed (nullptr is answered); a new pair's item is
  // answered even when its sums are 0.
  // A sum that would leave Money's range raises EMoneyOverflow and leaves the item as
  // it was.
  TAcctObjBalanceItem *Post(int acct, int obj, Money amount, const QDate &date, Money cost = Money());
  // Whether posting the rows in turn keeps every sum within Money's range; a save
  // asks this before it commits rows that Post could not count.
  bool CanPost(const QList<TBalancePosting> &postings) const;
  bool RemoveItem(int acct, int obj);
  // Drops every item of the account; answers how many.
  int RemoveAcct(int acct);
  // Every item in key order (account, then object); the cache keeps owning them.
  QList<TAcctObjBalanceItem *> Items() const;
  QList<TAcctObjBalanceItem *> ItemsOfAcct(int acct) const;
  void CopyItemsTo(QList<QPair<QString, TAcctObjBalanceItem *>> &list) const;
  void RenameObject(int obj, const QString &name);

  // The account's balance in its own currency: money at 1, holdings at their cached
  // price. A holding whose price the cache does not know is left out, and counted in
  // unpriced when given. allDates uses LastSum, otherwise CurrentSum.
  Money GetAcctBalance(int acct, bool allDates, int *unpriced = nullptr);
  // amount converted from the account's currency into currency; without a known rate
  // 0, and known (when given) is false.
  Money ToCurrency(int acct, int currency, Money amount, bool *known = nullptr);
  // The same from the currency from (0: the amount as it stands), for callers that hold
  // the account's currency already.
  static Money ConvertCurrency(int from, int currency, Money amount, bool *known = nullptr);
  // "-2," + every object held in one of the accounts + "," ... + "-1" (each once);
  // "-1" for an empty list.
  QString HeldObjectIDs(const QStringList &accts) const;

  // Valuations for the investment pages and reports (whole numbers; *100 where the
  // caller shows cents).
  // A holding without a known rate or price counts 0; its object is added to missing.
  void ValueByInvestKind(TNamedValues &result, int currency, QList<int> *missing = nullptr);
  void BondValues(TNamedValues &result, int currency, int acctCurrency);
  void FundValues(TNamedValues &result, int acctCurrency, const QDate &date);
  void SecurityValues(TNamedValues &result, int marketGroup, const QDate &date, bool atCost);
  // The securities held in accounts of the currency up to date, with cost and value
  // (a security without a quote has no value); false when they cannot be read.
  bool SecurityCostAndValue(QList<TCostPriceRec> &result, int acctCurrency, const QDate &date);

private:
  using Key = std::pair<int, int>;
  int EnsureCurrType(TAcctObjBalanceItem &item);
  bool InsureCounts(int acct);
  std::map<Key, std::unique_ptr<TAcctObjBalanceItem>> m_items;
  bool m_loading = false;
};

// The open book's balance cache, or nullptr while no book is open.
TAcctObjBalance *AcctObjBalance();
// Makes the cache when missing and loads it from the open book.
bool BuildAcctObjBalance();
// HeldObjectIDs of the open book's cache ("-1" without one or for an empty list).
QString HeldObjectIDs(const QStringList &accts);
// The note under a total that leaves out the value of the named accounts (a holding
// without a price, a balance without an exchange rate); empty for no name.
QString MissingValueNote(const QStringList &accountNames);
// Orders entries by value, ascending; equal values end in reverse order.
void SortByObjectValue(TNamedValues &list);
// Registers the book service "balance": the cache is built at every opening and freed
// at closing.
void RegisterBalanceService();

#pragma once
// The rows of the income and expense journal ("收支流水账"), read for its window: every
// transaction of a visible account over a range of dates, narrowed by what the search
// panel asks, with its money in and out; the reading of the rows' keys and totals, the
// groups of "分组统计" with their sums, and the rows of one group.

#include "DayPlaces.h"
#include "Money.h"
#include "SqlCatalog.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

class TDBConnect;
class TRowCursor;

// The rule of the journal's money in and out, on the columns of a transaction T (a table
// alias): its account, its flow class, its signed amount and the money it moves. Every
// reading of the journal works them out through these, the statements of its rows and
// groups as the reading of its keys and totals.
//
// Its account: its first account when set, else its second.
#define KV_JOURNAL_ACCT(T) "(case when coalesce(" T ".AcctNo1,0)<>0 then " T ".AcctNo1 else " T ".AcctNo2 end)"
// Its flow class (Cacct): 1 only the first account, 2 only the second, 0 a transfer.
#define KV_JOURNAL_CACCT_OF(T)                                                                       \
  "(case when " T ".TransType<11 or " T ".TransType=52 then (case when coalesce(" T ".AcctNo2,0)=0 " \
  "then 1 when coalesce(" T ".AcctNo1,0)=0 then 2 else 0 end) else (case when coalesce(" T           \
  ".Sum2,0)=0 then 0 else 2 end) end)"
// Its signed amount (SumAmount, expenses negative) for the flow class Cacct: both sums
// for type 9, else the second account's sum for class 2 and the first one's otherwise.
#define KV_JOURNAL_AMOUNT_OF(T, Cacct)                                                                                \
  "(case when " T ".TransType=9 then coalesce(" T ".Sum1,0)+coalesce(" T ".Sum2,0) when " Cacct "=2 then coalesce(" T \
  ".Sum2,0) else coalesce(" T ".Sum1,0) end)"
// The money it moves (Flow) for the flow class Cacct: its signed amount, in when
// positive and out when negative; nothing for a transfer. (The class is looked at once.)
#define KV_JOURNAL_FLOW_OF(T, Cacct) \
  "(case " Cacct                     \
  " when 1 then " KV_JOURNAL_AMOUNT_OF(T, "1") " when 2 then " KV_JOURNAL_AMOUNT_OF(T, "2") " else 0 end)"

#define KV_JOURNAL_CACCT KV_JOURNAL_CACCT_OF("a") " as Cacct "
// An account the journal lists, with the prefix T of its columns ("f." or none): neither
// hidden nor written off.
#define KV_JOURNAL_LISTS(T) T "HideFlag=0 and " T "WriteOff=0"
// The transactions a of a visible account f (KV_JOURNAL_ACCT) dated within ?1..?2, read
// with the columns Columns (Cacct among them).
#define KV_JOURNAL_OF_VISIBLE(Columns)                                                    \
  "select " Columns " from TBTransaction as a join TBTransType as b on b.ID=a.TransType " \
  "join TBStdAcct as f on f.ID=" KV_JOURNAL_ACCT("a") " "
#define KV_JOURNAL_VISIBLE_DAYS "where a.TDate>=?1 and a.TDate" KV_UP_TO_DAY("?2") " and " KV_JOURNAL_LISTS("f.")
// The rows of Inner (TransType, Sum1, Sum2 and Cacct among their columns) with their
// signed amount, the money they move and that money as money in and out.
#define KV_JOURNAL_FLOWS(Inner)                                                                \
  "select e.*, case when e.Flow>0 then e.Flow else 0 end as Inc, "                             \
  "case when e.Flow<0 then -e.Flow else 0 end as Exp from (select d.*, " KV_JOURNAL_AMOUNT_OF( \
      "d", "d.Cacct") " as SumAmount, " KV_JOURNAL_FLOW_OF("d", "d.Cacct") " as Flow from (" Inner ") as d) as e "

// Every transaction of a visible account (its first account when set, else its second)
// dated within ?1..?2, with its flow class Cacct, its signed amount and its money in and
// out; with ?3 set, only the rows the search panel's values ?4..?13 let through; in no
// order.
#define KV_JOURNAL_COLUMNS                                                                       \
  "a.ID as TransId, substr(a.TDate,1,10) as TransDate, a.TransType, a.PersonID, a.Description, " \
  "a.Sum1, a.Sum2, f.ID as XX, f.Name as AcctName, f.CurrType, c.ChineseName as CurrName, "      \
  "p.Name as Person, case when a.TransType in (1,2) then g.CName else b.Name end as CategoryName, "
#define KV_JOURNAL_NAMES                                                                       \
  "left join TBCategory as g on g.ID=a.CategoryID left join TBPerson as p on p.ID=a.PersonID " \
  "left join TBCurrency as c on c.TransObjID=f.CurrType "
#define KV_JOURNAL_ROWS                                                                          \
  KV_JOURNAL_FLOWS(KV_JOURNAL_OF_VISIBLE(KV_JOURNAL_COLUMNS KV_JOURNAL_CACCT)                    \
                       KV_JOURNAL_NAMES KV_JOURNAL_VISIBLE_DAYS)                                 \
  "where (?3=0 or ((?4='' or e.TransDate like ?4 escape '\\' or e.AcctName like ?4 escape '\\' " \
  "or e.CategoryName like ?4 escape '\\' or e.CurrName like ?4 escape '\\' "                     \
  "or e.Person like ?4 escape '\\' or e.Description like ?4 escape '\\' "                        \
  "or (?5=1 and abs(e.SumAmount)=?6)) "                                                          \
  "and (?7=0 or e.XX=?7) and (?8=0 or e.PersonID=?8) "                                           \
  "and (?9='' or instr(lower(?9), lower(e.CategoryName))>0) "                                    \
  "and (?10=0 or e.SumAmount>=?11) and (?12=0 or e.SumAmount<=?13)))"

class TJournalList {
public:
  // The rows in the journal's order.
  SQL_STATEMENT(SQL_Journal, KV_JOURNAL_ROWS " order by e.TransDate, e.TransId");
  // The journal's rows in order, with only what finds a row again (the key and the day as
  // the number yyyymmdd) and what the totals add.
#define KV_JOURNAL_STEP "select TransId, cast(replace(TransDate,'-','') as integer) as Day, CurrType, Inc, Exp from ("
  SQL_STATEMENT(SQL_Steps, KV_JOURNAL_STEP KV_JOURNAL_ROWS ") order by TransDate, TransId");
  // The transactions dated within ?1..?2 in the order of the date index (stored date,
  // then id), with what a step of the unfiltered journal is worked out from: the type, the
  // account (XX) and the money moved (Flow); the visible accounts with their currencies,
  // and the transaction types, they are checked against as KV_JOURNAL_OF_VISIBLE joins them.
#define KV_JOURNAL_PLAIN_COLUMNS                                                     \
  "a.ID, a.TDate, a.TransType, " KV_JOURNAL_ACCT("a") " as XX, " KV_JOURNAL_FLOW_OF( \
      "a", KV_JOURNAL_CACCT_OF("a")) " as Flow"
  SQL_STATEMENT(SQL_PlainTransactions, "select " KV_JOURNAL_PLAIN_COLUMNS " from TBTransaction as a where a.TDate>=?1 "
                                       "and a.TDate" KV_UP_TO_DAY("?2") " order by a.TDate, a.ID");
  // The transactions of a visible account (KV_JOURNAL_ACCT) dated within ?1..?2, in no
  // order, with what the days of the unfiltered journal are worked out from: the account
  // (XX), the stored date, the type and the money moved (Flow). They are read as ranges of
  // the first account's index, which holds every column read here, so no row of the table
  // is visited: those of each visible first account, then those without a first account
  // (none, then 0), whose second account is looked at in the index entry. (Searching the
  // second account's index instead would walk every transfer into a visible account only
  // to drop it.)
#define KV_JOURNAL_VISIBLE_IDS "(select ID from TBStdAcct where " KV_JOURNAL_LISTS("") ")"
#define KV_JOURNAL_DAY_RANGE(Acct, Which)                                            \
  "select a." Acct " as XX, a.TDate, a.TransType, " KV_JOURNAL_FLOW_OF(              \
      "a", KV_JOURNAL_CACCT_OF("a")) " as Flow from TBTransaction as a where " Which \
                                     " and a.TDate>=?1 and a.TDate" KV_UP_TO_DAY("?2")
#define KV_JOURNAL_VISIBLE_FIRST \
  KV_JOURNAL_DAY_RANGE("AcctNo1", "a.AcctNo1 in " KV_JOURNAL_VISIBLE_IDS " and a.AcctNo1<>0")
#define KV_JOURNAL_WITHOUT_FIRST(First) \
  KV_JOURNAL_DAY_RANGE("AcctNo2", First " and +a.AcctNo2 in " KV_JOURNAL_VISIBLE_IDS)
  SQL_STATEMENT(SQL_DayRows, KV_JOURNAL_VISIBLE_FIRST " union all " KV_JOURNAL_WITHOUT_FIRST(
                                 "a.AcctNo1 is null") " union all " KV_JOURNAL_WITHOUT_FIRST("a.AcctNo1=0"));
  // How many transaction types and currencies are listed more than once: a row of the
  // journal per listing.
  SQL_STATEMENT(SQL_RepeatedListings,
                "select (select count(*) from (select ID from TBTransType group by ID having count(*)>1)) + "
                "(select count(*) from (select TransObjID from TBCurrency group by TransObjID having count(*)>1))");
  SQL_STATEMENT(SQL_VisibleAccts, "select ID, CurrType from TBStdAcct where " KV_JOURNAL_LISTS(""));
  SQL_STATEMENT(SQL_TransTypes, "select ID from TBTransType where ID is not null");
  // The unfiltered journal (params of SQL_Journal, ?3 0) by its days, read without its
  // rows: how many rows each day holds, and the money in and out per account currency.
  struct TDays {
    TDayPlaces Places;
    QHash<int, std::pair<Money, Money>> Flows;
  };
  // Reads days; false when the journal is to be read row by row instead (a type or a
  // currency listed more than once, a stored date that is not a day) or the reading
  // failed.
  static bool ReadDays(TDBConnect *connect, const QVariantList &params, TDays &days);
  // The place of the first row of the day of transaction id in the journal of days; -1
  // when the journal has no such day. (A run of rows is read as whole days.)
  static int PlaceOf(TDBConnect *connect, const TDayPlaces &days, qint64 id);

  // The rows in no order, for the groups.
  SQL_STATEMENT(SQL_Rows, KV_JOURNAL_ROWS);

  // Calls step for each row of SQL_Steps with params (of SQL_PlainTransactions when
  // params set no filter: ?3 is 0), in the journal's order: its key
  // (TransId), its date as the number yyyymmdd, its account's currency and its money in
  // and out.
  static void ForEachStep(
      TDBConnect *connect, const QVariantList &params,
      const std::function<void(qint64 transId, qint32 day, int currency, const Money &inc, const Money &exp)> &step);

  // Every group of the rows of the statement rows (with params) by fields, the outermost
  // first (columns of the journal's rows, checked by the caller), per account currency:
  // each row of the reading holds the fields' values G0, G1..., CurrType, the count N and
  // the sums Inc and Exp, ordered by the fields.
  static void ForEachGroupSum(TDBConnect *connect, const QString &rows, const QVariantList &params,
                              const QStringList &fields, const std::function<void(const TRowCursor &)> &group);
  // The statement of the rows of one group in the journal's order: the rows of rows
  // whose fields hold the values bound from ?firstValue on, in the order of fields.
  static QString GroupRowsSql(const QString &rows, const QStringList &fields, int firstValue);
};
#undef KV_JOURNAL_ROWS
#undef KV_JOURNAL_STEP
#undef KV_JOURNAL_FLOWS
#undef KV_JOURNAL_COLUMNS
#undef KV_JOURNAL_NAMES
#undef KV_JOURNAL_VISIBLE_DAYS
#undef KV_JOURNAL_OF_VISIBLE
#undef KV_JOURNAL_CACCT
#undef KV_JOURNAL_ACCT
#undef KV_JOURNAL_PLAIN_COLUMNS
#undef KV_JOURNAL_DAY_RANGE
#undef KV_JOURNAL_WITHOUT_FIRST
#undef KV_JOURNAL_VISIBLE_FIRST
#undef KV_JOURNAL_VISIBLE_IDS
#undef KV_JOURNAL_LISTS
#undef KV_JOURNAL_CACCT_OF
#undef KV_JOURNAL_AMOUNT_OF
#undef KV_JOURNAL_FLOW_OF

#pragma once
// The rows of the income and expense journal ("收支流水账"), read for its window: every
// transaction of a visible account over a range of dates, narrowed by what the search
// panel asks, with its money in and out; the reading of the rows' keys and totals, the
// groups of "分组统计" with their sums, and the rows of one group.

#include "Money.h"
#include "SqlCatalog.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

class TDBConnect;
class TRowCursor;

// The flow class Cacct of a transaction a: 1 only the first account, 2 only the second,
// 0 a transfer.
#define KV_JOURNAL_CACCT                                                                         \
  "case when a.TransType<11 or a.TransType=52 then (case when coalesce(a.AcctNo2,0)=0 then 1 "   \
  "when coalesce(a.AcctNo1,0)=0 then 2 else 0 end) else (case when coalesce(a.Sum2,0)=0 then 0 " \
  "else 2 end) end as Cacct "
// The transactions a of a visible account f (a's first account when set, else its second)
// dated within ?1..?2, read with the columns Columns (Cacct among them).
#define KV_JOURNAL_OF_VISIBLE(Columns)                                                    \
  "select " Columns " from TBTransaction as a join TBTransType as b on b.ID=a.TransType " \
  "join TBStdAcct as f on f.ID=(case when coalesce(a.AcctNo1,0)<>0 then a.AcctNo1 else a.AcctNo2 end) "
#define KV_JOURNAL_VISIBLE_DAYS "where a.TDate>=?1 and a.TDate" KV_UP_TO_DAY("?2") " and f.HideFlag=0 and f.WriteOff=0"
// The rows of Inner (TransType, Sum1, Sum2 and Cacct among their columns) with their
// signed amount and their money in and out.
#define KV_JOURNAL_FLOWS(Inner)                                                                   \
  "select e.*, case when e.Cacct in (1,2) and e.SumAmount>0 then e.SumAmount else 0 end as Inc, " \
  "case when e.Cacct in (1,2) and e.SumAmount<0 then -e.SumAmount else 0 end as Exp from ("       \
  "select d.*, case when d.TransType=9 then coalesce(d.Sum1,0)+coalesce(d.Sum2,0) "               \
  "when d.Cacct=2 then coalesce(d.Sum2,0) else coalesce(d.Sum1,0) end as SumAmount from (" Inner ") as d) as e "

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
  // then id), with what a step of the unfiltered journal is worked out from (FlowOf); the
  // visible accounts with their currencies, and the transaction types, they are checked
  // against as KV_JOURNAL_OF_VISIBLE joins them.
  SQL_STATEMENT(SQL_PlainTransactions,
                "select a.ID, a.TDate, a.TransType, a.AcctNo1, a.AcctNo2, a.Sum1, a.Sum2 "
                "from TBTransaction as a where a.TDate>=?1 and a.TDate" KV_UP_TO_DAY("?2") " order by a.TDate, a.ID");
  SQL_STATEMENT(SQL_VisibleAccts, "select ID, CurrType from TBStdAcct where HideFlag=0 and WriteOff=0");
  SQL_STATEMENT(SQL_TransTypes, "select ID from TBTransType where ID is not null");
  // The rows in no order, for the groups.
  SQL_STATEMENT(SQL_Rows, KV_JOURNAL_ROWS);

  // A transaction's flow class (Cacct), signed amount (SumAmount) and money in and out,
  // worked out as KV_JOURNAL_CACCT and KV_JOURNAL_FLOWS work them out; an empty account
  // or amount is 0.
  struct TFlow {
    int Cacct = 0;
    Money Amount, Inc, Exp;
  };
  static TFlow FlowOf(qint64 transType, qint64 acctNo1, qint64 acctNo2, const Money &sum1, const Money &sum2);

  // Calls step for each row of SQL_Steps with params (of SQL_PlainTransactions, worked
  // out by FlowOf, when params set no filter: ?3 is 0), in the journal's order: its key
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

#pragma once
// The lists of transactions that the register windows show: one row per transaction
// header of the book that touches the register's account within a date range, with the
// columns the register grid reads, the counter account (XX) and, where the register
// keeps a running balance, the signed amount of the row (IterBala). Each kind of
// register has its own statement; every one is a single statement for the whole list,
// ordered by date and then transaction id (the order of the running-balance keys).
//
// Values are bound: ?1 the account, ?2 the first date, ?3 the last date (both
// inclusive, dates "yyyy-MM-dd"; a row stored with a time of day on the last date is
// in: "< ?3 || '~'", '~' sorting after every time), ?4 the currency of a money register.
//
// Common columns: the account as AcctID (AID in the money list); XX, the counter
// account: AcctNo1 when it is not the register's account and above 0, else 0 when
// AcctNo2 is the register's account, else AcctNo2; TransName, the type's name;
// Transdate, the header date; and the header's own columns.

#include "BusinessUT.h"
#include "SqlCatalog.h"

#include <QDate>
#include <memory>

class TIterBalance;

// The kinds of register list.
enum class TRegisterList { Cash, Invest, FixedDeposit, Debt, Asset, Prac, Insure, Exchange };

class TTranslList : public TBaseListQ {
public:
  // Cash, current deposit, credit card and cheque registers: the rows of one currency.
  // Inc and Exp are the absolute amounts entering and leaving the account in that
  // currency (null when the row moves none of it), Iterbala the signed amount,
  // CategoryName the category (types 1 and 2), else "counter account|type name" when
  // there is a counter account, else the type name.
#define KV_CASH_LIST_ROWS                                                                         \
  "select e.*, coalesce(nullif(e.Inc, 0), -e.Exp) as Iterbala, "                                  \
  "case when e.TransType in (1, 2) then g.CName when e.XX > 0 then f.Name || '|' || e.TransName " \
  "else e.TransName end as CategoryName "                                                         \
  "from (select a.ID, a.ID as TransId, "                                                          \
  "case when a.AcctNo1 <> ?1 and a.AcctNo1 > 0 then a.AcctNo1 when a.AcctNo2 = ?1 then 0 "        \
  "else a.AcctNo2 end as XX, "                                                                    \
  "a.AcctNo1, a.AcctNo2, a.Description, a.TransType, a.PersonID, a.FIID, a.TDate as TransDate, "  \
  "?1 as AID, a.CategoryID, a.AssetID1, a.AssetID2, a.Sum1, a.Sum2, "                             \
  "case when a.AcctNo1 = ?1 and a.AssetID1 = ?4 and a.Sum1 > 0 then a.Sum1 "                      \
  "when a.AcctNo2 = ?1 and a.AssetID2 = ?4 and a.Sum2 > 0 then a.Sum2 end as Inc, "               \
  "case when a.AcctNo1 = ?1 and a.AssetID1 = ?4 and a.Sum1 < 0 then -a.Sum1 "                     \
  "when a.AcctNo2 = ?1 and a.AssetID2 = ?4 and a.Sum2 < 0 then -a.Sum2 end as Exp, "              \
  "b.Name as TransName "                                                                          \
  "from TBTransaction as a join TBTransType as b on a.TransType = b.ID "                          \
  "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~') as e "     \
  "left join TBStdAcct as f on e.XX = f.ID left join TBCategory as g on e.CategoryID = g.ID "
  SQL_STATEMENT(SQL_CashList, KV_CASH_LIST_ROWS "order by e.TransDate, e.ID");
  // The same rows in the order of the running balance's keys: by day (a row's time of
  // day does not count), then by id. A register reads a run of whole days with it.
  SQL_STATEMENT(SQL_CashDays, KV_CASH_LIST_ROWS "order by substr(e.TransDate, 1, 10), e.ID");
#undef KV_CASH_LIST_ROWS

  // Stock, treasury bond and open-end fund registers. Quantity is |Sum1| for the types
  // 11 to 32 (else null), AMT the absolute money (Sum2 for those types, else the side of
  // the register's account), CAcct the money account of the row, IterBala the sum of
  // the account's own money rows (in its currency, not the holdings) of the transaction
  // within the range, CategoryName "counter account|type name" or the type name alone.
#define KV_INVEST_LIST_ROWS                                                                               \
  "select a.ID, ?1 as AcctID, a.TDate as Transdate, "                                                     \
  "case when a.AcctNo1 <> ?1 and a.AcctNo1 > 0 then a.AcctNo1 when a.AcctNo2 = ?1 then 0 "                \
  "else a.AcctNo2 end as XX, "                                                                            \
  "case when a.AcctNo1 = ?1 then a.AssetID1 when a.AcctNo2 = ?1 then a.AssetID2 end as TransObjectID, "   \
  "case when a.TransType between 11 and 32 then abs(a.Sum1) end as Quantity, "                            \
  "abs(case when a.TransType between 11 and 32 then a.Sum2 when a.AcctNo1 = ?1 then a.Sum1 "              \
  "else a.Sum2 end) as AMT, "                                                                             \
  "a.TransType, a.AcctNo1, a.AcctNo2, a.AssetID1, a.AssetID2, a.Sum1, a.Sum2, a.CategoryID, "             \
  "a.Price, a.Description, a.PersonID, a.Commission, a.TotalFee, a.FIID, "                                \
  "case when a.TransType between 11 and 32 then (case when a.AcctNo2 = ?1 then 0 else a.AcctNo2 end) "    \
  "when a.AcctNo1 <> ?1 then a.AcctNo1 when a.AcctNo2 = ?1 then 0 else a.AcctNo2 end as CAcct, "          \
  "b.Name as TransName, c.ASum as IterBala, "                                                             \
  "coalesce((select Name from TBStdAcct where ID = (case when a.AcctNo1 <> ?1 and a.AcctNo1 > 0 "         \
  "then a.AcctNo1 when a.AcctNo2 = ?1 then 0 else a.AcctNo2 end)) || '|', '') || b.Name as CategoryName " \
  "from TBTransaction as a join TBTransType as b on a.TransType = b.ID "                                  \
  "left join (select TransID, sum(Amount) as ASum from TBStatement "                                      \
  "where AcctID = ?1 and TransObjectID = (select CurrType from TBStdAcct where ID = ?1) "                 \
  "and TransDate >= ?2 and TransDate < ?3 || '~' group by TransID) as c on c.TransID = a.ID "             \
  "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~' "
  SQL_STATEMENT(SQL_InvestList, KV_INVEST_LIST_ROWS "order by a.TDate, a.ID");
  // The same rows in the order of the running balance's keys (as SQL_CashDays).
  SQL_STATEMENT(SQL_InvestDays, KV_INVEST_LIST_ROWS "order by substr(a.TDate, 1, 10), a.ID");
#undef KV_INVEST_LIST_ROWS

  // The running balance's reading of SQL_InvestList, with its values bound and the
  // account's currency as ?4: the key and IterBala of every row, nothing else and in no
  // order (TIterBalance puts its steps in key order). The money rows of a transaction
  // are found through the transaction (they carry its date); the unary + keeps the
  // planner off the account's index, which would walk all of the account's money rows
  // for every transaction.
  SQL_STATEMENT(SQL_InvestSteps,
                "select a.TDate as TransDate, a.ID, "
                "(select sum(s.Amount) from TBStatement as s where s.TransID = a.ID and +s.AcctID = ?1 "
                "and +s.TransObjectID = ?4) as IterBala "
                "from TBTransaction as a "
                "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~' "
                "and a.TransType in (select ID from TBTransType)");

  // The running balance's reading of a money register: the key and the signed amount
  // (IterBala) of every row of SQL_CashList, with the same values bound, without the
  // names, the other columns and the order (TIterBalance puts its steps in key order).
  // The rows of the account's first side, then those of its second side alone, each
  // read from its account index without a visit to the table (the indexes hold every
  // column read here).
#define KV_CASH_ITERBALA                                                                     \
  "coalesce(nullif(case when a.AcctNo1 = ?1 and a.AssetID1 = ?4 and a.Sum1 > 0 then a.Sum1 " \
  "when a.AcctNo2 = ?1 and a.AssetID2 = ?4 and a.Sum2 > 0 then a.Sum2 end, 0), "             \
  "-(case when a.AcctNo1 = ?1 and a.AssetID1 = ?4 and a.Sum1 < 0 then -a.Sum1 "              \
  "when a.AcctNo2 = ?1 and a.AssetID2 = ?4 and a.Sum2 < 0 then -a.Sum2 end))"
#define KV_CASH_STEP_RANGE                                               \
  "from TBTransaction as a where a.TDate >= ?2 and a.TDate < ?3 || '~' " \
  "and a.TransType in (select ID from TBTransType) "
#define KV_CASH_STEP_ROWS "select a.TDate as TransDate, a.ID, " KV_CASH_ITERBALA " as IterBala " KV_CASH_STEP_RANGE
  SQL_STATEMENT(SQL_CashSteps, KV_CASH_STEP_ROWS "and a.AcctNo1 = ?1 union all " KV_CASH_STEP_ROWS
                                                 "and a.AcctNo2 = ?1 and a.AcctNo1 is not ?1");
  // The rows of SQL_CashSteps (with the same values) by day, in no order, for a register
  // that reads its days' sums and not its rows: the book's day sums of the account
  // (TBTransDaySum, kept as the book is written), by day and currency: how many rows
  // (N), the sum of their amounts (Net) and of their absolute values (Moved). A row that
  // has the account on both sides is counted once, with its first side's amount, and is
  // listed once more (Part 1) with that amount (Net) and its own IterBala (Moved), for
  // the reader to put right. A day whose sums are no longer exact (a real number: they
  // left 64 bits) is listed with Part 2. The rows' types are not looked up: every
  // stored row has a listed type.
#define KV_CASH_BOTH_SIDES                                               \
  "select a.TDate, a.AssetID1, 0, a.Sum1, " KV_CASH_ITERBALA ", 1 "      \
  "from TBTransaction as a where a.TDate >= ?2 and a.TDate < ?3 || '~' " \
  "and a.AcctNo2 = ?1 and +a.AcctNo1 = ?1"
  SQL_STATEMENT(SQL_CashDaySums, "select TDate as TransDate, nullif(Curr, -1) as Curr, Rows as N, Net, Moved, "
                                 "case when typeof(Net) = 'integer' and typeof(Moved) = 'integer' then 0 else 2 end "
                                 "as Part "
                                 "from TBTransDaySum where AcctID = ?1 and TDate >= ?2 and TDate < ?3 || '~' "
                                 "union all " KV_CASH_BOTH_SIDES);
#undef KV_CASH_BOTH_SIDES
#undef KV_CASH_STEP_ROWS
#undef KV_CASH_STEP_RANGE
#undef KV_CASH_ITERBALA
  // The stored date of a transaction.
  SQL_STATEMENT(SQL_TransDate, "select TDate from TBTransaction where ID = ?");

  // Fixed deposit register. Corpus is the principal moved on the deposit (Inc in, Decr
  // out), Interest |Sum2| - |Sum1| when Sum2 is not 0, Iterbala the sum of the
  // account's own statement rows of the transaction within the range; a transaction
  // without such a row is not listed. Exp repeats Decr for the register's columns;
  // CategoryName is "counter account|type name", or the type name without one.
  SQL_STATEMENT(SQL_FixedDepositList,
                "select d.*, case when d.Corpus > 0 then d.Corpus else 0 end as Inc, "
                "case when d.Corpus < 0 then -d.Corpus else 0 end as Decr, "
                "case when d.Corpus < 0 then -d.Corpus else 0 end as Exp, "
                "case when d.XX > 0 then (select Name from TBStdAcct where ID = d.XX) || '|' || d.TransName "
                "else d.TransName end as CategoryName "
                "from (select a.ID, ?1 as AcctID, a.TDate as Transdate, a.AssetID1 as TransObjectID, "
                "case when a.AcctNo1 = ?1 then (case when a.AcctNo1 = a.AcctNo2 then 0 else a.Sum1 end) "
                "when a.AcctNo2 = ?1 then a.Sum2 else 0 end as Corpus, "
                "case when a.Sum2 <> 0 then abs(a.Sum2) - abs(a.Sum1) else 0 end as Interest, "
                "a.TransType, a.AcctNo1, a.AcctNo2, a.AssetID1, a.AssetID2, a.Sum1, a.Sum2, a.CategoryID, "
                "case when a.AcctNo1 <> ?1 and a.AcctNo1 > 0 then a.AcctNo1 when a.AcctNo2 = ?1 then 0 "
                "else a.AcctNo2 end as XX, "
                "case when a.AcctNo1 <> ?1 then a.AcctNo1 else a.AcctNo2 end as CAcct, "
                "a.Description, a.PersonID, a.FIID, b.Name as TransName, c.ASum as Iterbala "
                "from TBTransaction as a join TBTransType as b on a.TransType = b.ID "
                "join (select TransID, sum(Amount) as ASum from TBStatement "
                "where AcctID = ?1 and TransDate >= ?2 and TransDate < ?3 || '~' group by TransID) as c on c.TransID = a.ID "
                "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~') as d "
                "order by d.Transdate, d.ID");

  // The interest of a loan's transaction t within the range: the sum of its mirror
  // rows of category 52 or 53 (ISum of SQL_DebtList; SQL_DebtInterestAmounts reads the same rows).
#define KV_DEBT_INTEREST(t)                                                                   \
  "(select sum(s.Amount) from TBStatement as s where s.TransID = " t ".ID and s.AcctID = -1 " \
  "and s.CategoryID in (52, 53) and s.TransDate >= ?2 and s.TransDate < ?3 || '~')"
#define KV_DEBT_INTEREST_OF_T KV_DEBT_INTEREST("t")

  // Loan register. Corpus and IterBala come from the loan account's own statement rows
  // of the transaction, Interest from its mirror rows of category 52 or 53 (ISum signed),
  // Charge is Inc + Decr + interest. TransID is the transaction's id; CategoryName is
  // "counter account|type name", or the type name without a counter account. The sums of
  // a transaction are read through the transaction (a few rows of the days read, not
  // every mirror row of the book), once a row: the inner list is not merged into the
  // outer one ("limit -1"), which would read them again for every column they make.
  SQL_STATEMENT(SQL_DebtList,
                "select d.*, d.Inc + d.Decr + coalesce(d.Interest, 0) as Charge, "
                "coalesce((select Name from TBStdAcct where ID = d.XX) || '|', '') || d.TransName as CategoryName "
                "from (select a.ID, a.ID as TransID, ?1 as AcctID, a.TDate as Transdate, "
                "a.AssetID1 as TransObjectID, abs(a.ASum) as Corpus, a.ASum as IterBala, "
                "case when a.AcctNo1 <> ?1 and a.AcctNo1 > 0 then a.AcctNo1 when a.AcctNo2 = ?1 then 0 "
                "else a.AcctNo2 end as XX, "
                "case when a.ASum > 0 then a.ASum else 0 end as Inc, "
                "case when a.ASum < 0 then -a.ASum else 0 end as Decr, abs(a.ISum) as Interest, "
                "a.TransType, a.AcctNo1, a.AcctNo2, a.AssetID1, a.AssetID2, a.Sum1, a.Sum2, a.ISum, a.CategoryID, "
                "case when a.AcctNo1 <> ?1 then a.AcctNo1 else a.AcctNo2 end as CAcct, "
                "a.Description, a.PersonID, a.FIID, b.Name as TransName "
                "from (select t.*, (select sum(s.Amount) from TBStatement as s where s.TransID = t.ID "
                "and +s.AcctID = ?1 and s.TransDate >= ?2 and s.TransDate < ?3 || '~') as ASum, " KV_DEBT_INTEREST_OF_T
                " as ISum "
                "from TBTransaction as t where (t.AcctNo1 = ?1 or t.AcctNo2 = ?1) and t.TDate >= ?2 "
                "and t.TDate < ?3 || '~' limit -1) as a left join TBTransType as b on b.ID = a.TransType) as d "
                "order by d.Transdate, d.ID");

  // Major asset register: Inc and Decr from Sum1, IterBala = Sum1, AMT = |Sum2|.
  SQL_STATEMENT(SQL_AssetList,
                "select a.ID, ?1 as AcctID, a.TDate as Transdate, "
                "case when a.AcctNo1 <> ?1 and a.AcctNo1 > 0 then a.AcctNo1 when a.AcctNo2 = ?1 then 0 "
                "else a.AcctNo2 end as XX, "
                "case when a.Sum1 > 0 then a.Sum1 else 0 end as Inc, "
                "case when a.Sum1 < 0 then -a.Sum1 else 0 end as Decr, a.Sum1 as IterBala, abs(a.Sum2) as AMT, "
                "a.TransType, a.AcctNo1, a.AcctNo2, a.AssetID1, a.AssetID2, a.Sum1, a.Sum2, a.CategoryID, "
                "a.Description, a.PersonID, a.FIID, b.Name as TransName "
                "from TBTransaction as a join TBTransType as b on b.ID = a.TransType "
                "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~' "
                "order by a.TDate, a.ID");

  // The sum of the account's own statement rows of the transaction a within the range,
  // read through the transaction (a few rows) rather than from every row of the account.
#define KV_OWN_ROWS "s.TransID = a.ID and +s.AcctID = ?1 and s.TransDate >= ?2 and s.TransDate < ?3 || '~'"
#define KV_OWN_SUM "(select sum(s.Amount) from TBStatement as s where " KV_OWN_ROWS ")"

  // Household goods register: Quantity = Sum1, AMT = |Sum2|, PriceQuant the unit price in
  // ten-thousandths (as amounts are kept), CAcct = AcctNo2 for the
  // types 39 and 40 (an item bought or sold), IterBala the sum of the account's own
  // statement rows of the transaction within the range.
#define KV_PRAC_LIST_ROWS                                                                               \
  "select a.ID, ?1 as AcctID, a.TDate as Transdate, "                                                   \
  "case when a.AcctNo1 <> ?1 and a.AcctNo1 > 0 then a.AcctNo1 when a.AcctNo2 = ?1 then 0 "              \
  "else a.AcctNo2 end as XX, "                                                                          \
  "case when a.AcctNo1 = ?1 then a.AssetID1 when a.AcctNo2 = ?1 then a.AssetID2 end as TransObjectID, " \
  "a.Sum1 as Quantity, abs(a.Sum2) as AMT, "                                                            \
  "a.TransType, a.AcctNo1, a.AcctNo2, a.AssetID1, a.AssetID2, a.Sum1, a.Sum2, a.CategoryID, "           \
  "a.Price, a.Price*10000 as PriceQuant, a.Description, a.PersonID, a.FIID, b.Name as TransName, "      \
  "case when a.TransType in (39, 40) then a.AcctNo2 end as CAcct, " KV_OWN_SUM " as IterBala "          \
  "from TBTransaction as a join TBTransType as b on b.ID = a.TransType "                                \
  "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~' "
  SQL_STATEMENT(SQL_PracList, KV_PRAC_LIST_ROWS "order by a.TDate, a.ID");
  // The same rows in the order of the running balance's keys (as SQL_CashDays).
  SQL_STATEMENT(SQL_PracDays, KV_PRAC_LIST_ROWS "order by substr(a.TDate, 1, 10), a.ID");
#undef KV_PRAC_LIST_ROWS

  // Insurance register: Iterbala the sum of the account's own statement rows of the
  // transaction within the range (a transaction without one is not listed); Inc is
  // |Sum1| when the account is AcctNo2, else the positive part of Sum1; Decr the
  // absolute negative part of Sum1 unless the account is AcctNo2; CAcct = AcctNo2.
  SQL_STATEMENT(SQL_InsureList,
                "select a.ID, ?1 as AcctID, a.TDate as Transdate, "
                "case when a.AcctNo1 <> ?1 and a.AcctNo1 > 0 then a.AcctNo1 when a.AcctNo2 = ?1 then 0 "
                "else a.AcctNo2 end as XX, " KV_OWN_SUM " as Iterbala, "
                "case when a.AcctNo2 = ?1 then abs(a.Sum1) when a.Sum1 > 0 then a.Sum1 else 0 end as Inc, "
                "case when a.AcctNo2 = ?1 then 0 when a.Sum1 < 0 then -a.Sum1 else 0 end as Decr, "
                "a.TransType, a.AcctNo1, a.AcctNo2, a.AssetID1, a.AssetID2, a.Sum1, a.Sum2, a.CategoryID, "
                "a.Description, a.PersonID, a.FIID, a.AcctNo2 as CAcct, b.Name as TransName "
                "from TBTransaction as a join TBTransType as b on b.ID = a.TransType "
                "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~' "
                "and exists (select 1 from TBStatement as s where " KV_OWN_ROWS ") "
                "order by a.TDate, a.ID");

  // Foreign exchange register: OutCurr, OutSum, InCurr, InSum are the currency and the
  // absolute amount leaving and entering the account, CAcct the other account when the
  // two differ, absPrice = |Price|, Rate = |Price| in ten-thousandths (as amounts are
  // kept), IterBala the sum of the account's own statement rows of the transaction
  // within the range (in the currencies they move).
#define KV_EXCHANGE_ROWS                                                                                \
  "select a.ID, ?1 as AcctID, a.TDate as TransDate, "                                                   \
  "a.TransType, a.AcctNo1, a.AcctNo2, a.AssetID1, a.AssetID2, a.Sum1, a.Sum2, a.CategoryID, "           \
  "case when a.AcctNo1 <> ?1 and a.AcctNo1 > 0 then a.AcctNo1 when a.AcctNo2 = ?1 then 0 "              \
  "else a.AcctNo2 end as XX, "                                                                          \
  "case when a.AcctNo1 = ?1 and a.Sum1 < 0 then a.AssetID1 "                                            \
  "when a.AcctNo2 = ?1 and a.Sum2 < 0 then a.AssetID2 end as OutCurr, "                                 \
  "case when a.AcctNo1 = ?1 and a.Sum1 > 0 then a.AssetID1 "                                            \
  "when a.AcctNo2 = ?1 and a.Sum2 > 0 then a.AssetID2 end as InCurr, "                                  \
  "case when a.AcctNo1 = ?1 and a.Sum1 < 0 then -a.Sum1 "                                               \
  "when a.AcctNo2 = ?1 and a.Sum2 < 0 then -a.Sum2 end as OutSum, "                                     \
  "case when a.AcctNo1 = ?1 and a.Sum1 > 0 then a.Sum1 "                                                \
  "when a.AcctNo2 = ?1 and a.Sum2 > 0 then a.Sum2 end as InSum, "                                       \
  "case when a.AcctNo1 = ?1 and a.AcctNo2 <> ?1 then a.AcctNo2 "                                        \
  "when a.AcctNo2 = ?1 and a.AcctNo1 <> ?1 then a.AcctNo1 end as CAcct, "                               \
  "a.Price, abs(a.Price) as absPrice, round(abs(a.Price) * 10000) as Rate, a.Description, a.PersonID, " \
  "b.Name as TransName, " KV_OWN_SUM " as IterBala "                                                    \
  "from TBTransaction as a join TBTransType as b on a.TransType = b.ID "                                \
  "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~' "
  SQL_STATEMENT(SQL_ExchangeList, KV_EXCHANGE_ROWS "order by a.TDate, a.ID");
  // The rows of the foreign exchange register's grid: SQL_ExchangeList with
  // CategoryName "counter account|type name", or the type name without one.
#define KV_EXCHANGE_GRID_ROWS                                                              \
  "select e.*, case when e.XX > 0 then f.Name || '|' || e.TransName else e.TransName end " \
  "as CategoryName from (" KV_EXCHANGE_ROWS ") as e left join TBStdAcct as f on e.XX = f.ID "
  SQL_STATEMENT(SQL_ExchangeRows, KV_EXCHANGE_GRID_ROWS "order by e.TransDate, e.ID");
  // The same rows in the order of the running balance's keys (as SQL_CashDays).
  SQL_STATEMENT(SQL_ExchangeDays, KV_EXCHANGE_GRID_ROWS "order by substr(e.TransDate, 1, 10), e.ID");
#undef KV_EXCHANGE_GRID_ROWS
#undef KV_EXCHANGE_ROWS
  // The running balance's readings of the lists whose IterBala is the sum of the
  // account's own statement rows of the transaction within the range, with the list's
  // values bound: the key and IterBala of every row, nothing else and in no order
  // (TIterBalance puts its steps in key order). Each reads the account's transactions
  // from the two account indexes alone; the statement rows of a transaction are found
  // through the transaction, as in SQL_InvestSteps.
#define KV_STEP_KEYS "select a.TDate as TransDate, a.ID, "
#define KV_STEP_RANGE \
  "from TBTransaction as a where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~' "
#define KV_STEP_KNOWN_TYPE "and a.TransType in (select ID from TBTransType)"
  // SQL_ExchangeList's, in every currency, and SQL_PracList's (the same rows and sums).
  SQL_STATEMENT(SQL_ExchangeSteps, KV_STEP_KEYS KV_OWN_SUM " as IterBala " KV_STEP_RANGE KV_STEP_KNOWN_TYPE);
  // SQL_DebtList's, read in three parts that TIterBalance::LoadFromCursors puts
  // together (LoadSteps): the list's transactions from the two account indexes, with
  // their types (its rows of a type the book does not know too; the repayment table
  // reads its recorded rows from these steps); the account's own statement rows within
  // the range (IterBala); and the interest rows within the range (ISum, which the
  // register totals in the same reading), of every loan of the book, from their own
  // index (IX_TBStatement_Interest, whose condition the reading states, transactions
  // being ids above 0). Searching the statement rows once a transaction instead takes
  // twice as long.
  SQL_STATEMENT(SQL_DebtStepTransactions,
                "select a.TDate as TransDate, a.ID, a.TransType from TBTransaction as a "
                "where a.AcctNo1 = ?1 and a.TDate >= ?2 and a.TDate < ?3 || '~' union all "
                "select a.TDate as TransDate, a.ID, a.TransType from TBTransaction as a "
                "where a.AcctNo2 = ?1 and a.TDate >= ?2 and a.TDate < ?3 || '~' and a.AcctNo1 is not ?1");
  SQL_STATEMENT(SQL_DebtOwnAmounts, "select s.TransID as ID, s.Amount as IterBala from TBStatement as s "
                                    "where s.AcctID = ?1 and s.TransDate >= ?2 and s.TransDate < ?3 || '~'");
  SQL_STATEMENT(SQL_DebtInterestAmounts,
                "select s.TransID as ID, s.Amount as ISum from TBStatement as s where s.CategoryID in (52, 53) "
                "and s.AcctID = -1 and s.TransID > 0 and s.TransDate >= ?2 and s.TransDate < ?3 || '~'");
  // SQL_InsureList's and SQL_FixedDepositList's: only the transactions that have such
  // rows. A transaction comes with each of its own rows, one after the other, which
  // LoadFromCursor sums: grouping them here would sort every row read in a temporary
  // tree.
  SQL_STATEMENT(
      SQL_OwnRowsSteps,
      "select a.TDate as TransDate, a.ID, s.Amount as IterBala "
      "from TBTransaction as a join TBStatement as s on " KV_OWN_ROWS " "
      "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~' " KV_STEP_KNOWN_TYPE);
  // SQL_AssetList's: the value moved is the header's own Sum1, read from the indexes.
  SQL_STATEMENT(SQL_AssetSteps, KV_STEP_KEYS "a.Sum1 as IterBala " KV_STEP_RANGE KV_STEP_KNOWN_TYPE);
  // The days of the investment, household goods and foreign exchange lists, for a
  // register that reads its days' sums and not its rows (TDayBalance), in the columns of
  // SQL_CashDaySums with the account's currency (or 0) as ?4, and Curr ?4 throughout:
  // how many rows of the list each stored date holds (N), counted on each of the
  // account's indexes, and what the account's own statement rows of each stored date
  // move (Net, and Moved the sum of their absolute values), read from the account's index
  // in its order. A list row's IterBala sums its transaction's own rows, which carry the
  // transaction's date: the sums of a date are those of its rows.
#define KV_DAY_COUNTS(side, more)                                                            \
  "select a.TDate as TransDate, ?4 as Curr, count(*) as N, 0 as Net, 0 as Moved, 0 as Part " \
  "from TBTransaction as a where a.AcctNo" side " = ?1 " more                                \
  "and a.TDate >= ?2 and a.TDate < ?3 || '~' " KV_STEP_KNOWN_TYPE " group by a.TDate union all "
#define KV_OWN_DAY_SUMS                                                                    \
  "select s.TransDate, ?4, 0, sum(s.Amount), sum(abs(s.Amount)), 0 from TBStatement as s " \
  "where s.AcctID = ?1 and s.TransDate >= ?2 and s.TransDate < ?3 || '~' "
#define KV_LIST_DAY_SUMS KV_DAY_COUNTS("1", "") KV_DAY_COUNTS("2", "and a.AcctNo1 is not ?1 ") KV_OWN_DAY_SUMS
  // The investment list's rows move the account's money in its currency.
  SQL_STATEMENT(SQL_InvestDaySums, KV_LIST_DAY_SUMS "and s.TransObjectID = ?4 group by s.TransDate");
  // The household goods and foreign exchange lists' rows move every object of the
  // account (the foreign exchange register's sums mix currencies; it shows none of them).
  SQL_STATEMENT(SQL_OwnRowsDaySums, KV_LIST_DAY_SUMS "group by s.TransObjectID, s.TransDate");
#undef KV_LIST_DAY_SUMS
#undef KV_OWN_DAY_SUMS
#undef KV_DAY_COUNTS
#undef KV_OWN_SUM
#undef KV_OWN_ROWS
#undef KV_STEP_KNOWN_TYPE
#undef KV_STEP_RANGE
#undef KV_STEP_KEYS
#undef KV_DEBT_INTEREST_OF_T
#undef KV_DEBT_INTEREST

  // The interest of the loan list's rows: the sum of their ISum, the mirror rows of
  // category 52 or 53 within the range of the account's transactions within the range
  // (a range of the interest rows' own index, which holds every loan's; a transaction
  // is an id above 0).
  SQL_STATEMENT(SQL_DebtInterest,
                "select coalesce(sum(s.Amount), 0) as ISum from TBStatement as s "
                "where s.CategoryID in (52, 53) and s.AcctID = -1 and s.TransID > 0 "
                "and s.TransDate >= ?2 and s.TransDate < ?3 || '~' "
                "and s.TransID in (select a.ID from TBTransaction as a "
                "where (a.AcctNo1 = ?1 or a.AcctNo2 = ?1) and a.TDate >= ?2 and a.TDate < ?3 || '~')");

  // The sum of an account's statement rows dated before a date: of one object, or of
  // all of them (object 0; rows without one too). A register's opening balance. Each
  // object's rows before the date are one range of the account's index, its objects
  // found in the index one after the other: the account's later rows are not read.
  SQL_STATEMENT(SQL_BalanceBefore,
                "with recursive o(id) as (select case when ?2 = 0 then "
                "(select min(TransObjectID) from TBStatement where AcctID = ?1) else ?2 end "
                "union all select (select min(s.TransObjectID) from TBStatement as s where s.AcctID = ?1 "
                "and s.TransObjectID > o.id) from o where ?2 = 0 and o.id is not null) "
                "select coalesce(sum(Amount), 0) as Bala from ("
                "select s.Amount from o join TBStatement as s on s.AcctID = ?1 and s.TransObjectID = o.id "
                "and s.TransDate < ?3 union all select Amount from TBStatement "
                "where ?2 = 0 and AcctID = ?1 and TransObjectID is null and TransDate < ?3)");

  // The money moved by an account's entries (the sum of their Sum2; negative: put in):
  // within ?2..?3 (both inclusive), or over all dates (SQL_MoneyMovedEver).
  SQL_STATEMENT(SQL_MoneyMoved, "select coalesce(sum(Sum2),0) as TheSum from TBTransaction "
                                "where (AcctNo1=?1 or AcctNo2=?1) and TDate >= ?2 and TDate < ?3 || '~'");
  SQL_STATEMENT(SQL_MoneyMovedEver,
                "select coalesce(sum(Sum2),0) as TheSum from TBTransaction where AcctNo1=?1 or AcctNo2=?1");

  // Borrows query when given, else makes and owns one (OwnsQuery).
  explicit TTranslList(TBaseQuery *query = nullptr) : TBaseListQ(query) {}

  // Each opens its list on Query() and leaves the rows there; false (logged by the
  // query) when the statement fails.
  bool OpenCashList(int acct, int currency, const QDate &begin, const QDate &end);
  bool OpenInvestList(int acct, const QDate &begin, const QDate &end);
  bool OpenFixedDepositList(int acct, const QDate &begin, const QDate &end);
  bool OpenDebtList(int acct, const QDate &begin, const QDate &end);
  bool OpenAssetList(int acct, const QDate &begin, const QDate &end);
  bool OpenPracList(int acct, const QDate &begin, const QDate &end);
  bool OpenInsureList(int acct, const QDate &begin, const QDate &end);
  bool OpenExchangeList(int acct, const QDate &begin, const QDate &end);

  // The list of kind read forward only, one row at a time, on the current connection:
  // for a long register that fetches its rows as they are shown (TIterBalance::
  // LoadFromCursor gives its running balance). currency is used by the money list only.
  static std::unique_ptr<TRowCursor> OpenCursor(TRegisterList kind, int acct, int currency, const QDate &begin,
                                                const QDate &end);
  // What a register's running balance is read from: the key and IterBala of each row
  // of the list of kind, forward only, through a reading of its own that leaves the
  // other columns out (SQL_CashSteps and SQL_InvestSteps with the currency of the money
  // or the account as ?4, SQL_ExchangeSteps, SQL_OwnRowsSteps, SQL_AssetSteps); nullptr
  // for the loan list, whose steps come in three readings (LoadSteps).
  static std::unique_ptr<TRowCursor> OpenSteps(TRegisterList kind, int acct, int currency, const QDate &begin,
                                               const QDate &end);
  // The steps of the list of kind read into steps from the opening balance on (from
  // OpenSteps, or the loan list's three readings); false when they could not be read
  // (logged), the steps then as they were.
  static bool LoadSteps(TRegisterList kind, int acct, int currency, const QDate &begin, const QDate &end,
                        TIterBalance &steps, Money opening);
  // The list of kind opened on Query(), as the Open... operations do.
  bool Open(TRegisterList kind, int acct, int currency, const QDate &begin, const QDate &end);

  // The account's balance before date: the sum of its statement rows dated earlier, of
  // the object obj (0: of every object). Zero when the query fails (logged).
  static Money BalanceBefore(int acct, int obj, const QDate &date);

  // The interest of the loan account's list within begin..end (SQL_DebtInterest); 0
  // when it cannot be read (logged).
  static Money DebtInterest(int acct, const QDate &begin, const QDate &end);

  // The money moved by the account's entries within begin..end (both inclusive), or
  // over all dates when begin is invalid; 0 when it cannot be read (logged).
  static Money MoneyMoved(int acct, const QDate &begin = QDate(), const QDate &end = QDate());

  // The lists whose running balance can be read by day (TDayBalance): the money,
  // investment, household goods and foreign exchange lists. For those, the list in the
  // order of the balance's keys (SQL_CashDays, SQL_InvestDays, SQL_PracDays,
  // SQL_ExchangeDays) and the sums of its days (SQL_CashDaySums, SQL_InvestDaySums,
  // SQL_OwnRowsDaySums, with the currency as ?4); nullptr for the others.
  static const char *DaysSqlOf(TRegisterList kind);
  static const char *DaySumsSqlOf(TRegisterList kind);

private:
  static const char *SqlOf(TRegisterList kind);
  static QVariantList ParamsOf(TRegisterList kind, int acct, int currency, const QDate &begin, const QDate &end);
  static const char *StepsSqlOf(TRegisterList kind);
};

#pragma once
// Brings a book written by an older version of the program to the current structure
// while it is opened. Each step owns a window of versions: it runs only when the book's
// version lies inside it, changes the structure or the data, and writes its target
// version (row 0 of TBSystem) in the same database transaction: a step is written
// whole or not at all. A step that cannot complete raises EKvError and leaves the book
// (and the version text) at the version of the last completed step; the next opening
// resumes from there. A book at the current version passes every step untouched.
//
// The version text is the book object's: each completed step raises it, so the next
// step sees the raised version. Versions compare as numbers times 10000, rounded
// ("4.06" is 40600); a version text that is no number raises EConvertError.

#include "DBAccess.h"
#include "SqlCatalog.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <initializer_list>

// The category list in its display order (parents by frequency, each followed by its
// children), as the renumbering of old category frequencies walks it.
#define KV_UPGRADE_CATEGORY_LIST                                                                   \
  "select ID, ID1, Freq, CName, case when ID1>0 then (select b.Freq from TBCategory as b where "   \
  "b.ID=a.ID1) else Freq end as pFreq from TBCategory as a where CName<>'' and CType in (1,2)"
#define KV_UPGRADE_CATEGORY_ORDER "pFreq desc, case when ID1>0 then pFreq-0.1 else pFreq end desc, Freq desc, CName"

class TBookUpgrade {
public:
  // Every step runs on connect; version is the book's version text (raised by the
  // steps). The version the book had now counts as its version at opening.
  TBookUpgrade(TDBConnect &connect, QString &version);

  // The steps in the order the book runs them; each answers whether it changed the book.
  bool Upgrade406BookStructure();  // below 4.06
  bool UpgradeTo41();              // 4.06 up to 4.1
  bool UpgradeTo42();              // 4.1 up to 4.2
  bool UpgradeTo43();              // 4.2 up to 4.3
  bool UpgradeTo44();              // 4.3 up to 4.4
  bool UpgradeTo45();              // 4.4 up to 4.5
  bool UpgradeTo46();              // 4.5 up to 4.6
  bool FixDepositCAcct();          // books opened at 4.05 or below
  bool FixGroupRelations();        // every opening: one group per account
  bool AddTransTypeIndex();        // every opening: transaction types are looked up by an index
  bool AddStatementSums();         // every opening: the per-pair sums and their triggers are there
  bool AddDaySums();               // every opening: the accounts' day sums and their triggers are there
  bool CoverAccountIndexes();      // every opening: the account indexes hold what a running balance reads
  bool CoverStatementTransIndex();  // every opening: the statement rows' index by transaction holds what it reads
  bool CoverStatementAcctIndexes();  // every opening: the statement index by account and the interest index are there
  bool DropSecuAcctStat();         // every opening: the old holdings work table, which nothing reads, goes
  // All of them in order; answers the names of the steps that changed the book.
  QStringList RunAll();

  static int VersionNumber(const QString &version);

  // ---- statements ---------------------------------------------------------------------
  // 4.03
  SQL_STATEMENT(SQL_HideSystemCategories, "update TBCategory set HideFlag=1 where CType>0 and ID<100");
  SQL_STATEMENT(SQL_ShowUserCategories, "update TBCategory set HideFlag=0 where CType>0 and ID>=100");
  // 4.04
  SQL_STATEMENT(SQL_ShowAccounts, "update TBStdAcct set HideFlag=0");
  SQL_STATEMENT(SQL_PersonIconsOfOthers, "update TBPerson set Icon=? where Type<>?");
  SQL_STATEMENT(SQL_PersonIconsOfType, "update TBPerson set Icon=? where Type=?");
  // old category frequencies (1000, 998, 996...) become 10 apart, the last 10
  SQL_STATEMENT(SQL_FirstCategoryFreqs,
                "select Freq from (" KV_UPGRADE_CATEGORY_LIST ") order by " KV_UPGRADE_CATEGORY_ORDER " limit 3");
  SQL_STATEMENT(SQL_RenumberCategories,
                "update TBCategory set Freq=o.NewFreq from (select ID, 10*(count(*) over () - row_number() over "
                "(order by " KV_UPGRADE_CATEGORY_ORDER ") + 1) as NewFreq from (" KV_UPGRADE_CATEGORY_LIST
                ")) as o where TBCategory.ID=o.ID");
  // 4.06
  SQL_STATEMENT(SQL_NoWriteOff, "update TBStdAcct set WriteOff=0");
  SQL_STATEMENT(SQL_RemindDeposits, "update TBDepositAcct set RemindFlag=1");
  SQL_STATEMENT(SQL_UpdateTimeFromDate,
                "update TBTransaction set UpdateTime=case when length(TDate)=10 then TDate||' 00:00:00' else TDate end");
  SQL_STATEMENT(SQL_CreateBeta, "create table if not exists TBBeta (ID INTEGER)");
  SQL_STATEMENT(SQL_WriteOffOfNull, "update TBStdAcct set WriteOff=0 where WriteOff is null");
  // 4.1
  SQL_STATEMENT(SQL_ReconcileCategory,
                "update TBCategory set CName=?,CType=?,Description=?,HideFlag=1,Freq=0 where ID=?");
  // 4.2: the tables as a new book has them
  SQL_STATEMENT(SQL_CreateMemoTemp,
                "create table if not exists TBMemoTemp (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE "
                "NOCASE, IsSys INTEGER DEFAULT 0, IsHiden INTEGER DEFAULT 0)");
  SQL_STATEMENT(SQL_CreateGoalSetting,
                "create table if not exists TBGoalSetting (ID INTEGER PRIMARY KEY AUTOINCREMENT, BeginDate TEXT, "
                "EndDate TEXT, GoalValue INTEGER, GoalType INTEGER, Name TEXT COLLATE NOCASE)");
  SQL_STATEMENT(SQL_CreateGoalAcctRelation,
                "create table if not exists TBGoalAcctRelation (ID INTEGER PRIMARY KEY AUTOINCREMENT, GoalID "
                "INTEGER, AcctID INTEGER)");
  SQL_STATEMENT(SQL_IndexGoalAcctGoal,
                "create index if not exists IX_TBGoalAcctRelation_GoalID on TBGoalAcctRelation (GoalID)");
  SQL_STATEMENT(SQL_IndexGoalAcctAcct,
                "create index if not exists IX_TBGoalAcctRelation_AcctID on TBGoalAcctRelation (AcctID)");
  SQL_STATEMENT(SQL_RenameAcctType, "update TBAcctType set Name=? where Name=?");
  // 4.3
  SQL_STATEMENT(SQL_ShowInterestCategories, "update TBCategory set HideFlag=0 where CName=? or CName=?");
  // 4.4
  SQL_STATEMENT(SQL_SecuritiesInBaseCurrency, "update TBSecurities set CurrType=0");
  SQL_STATEMENT(SQL_StatementDescriptions,
                "update TBStatement set Description=b.Description from TBTransaction as b "
                "where TBStatement.TransID=b.ID");
  SQL_STATEMENT(SQL_PlanStatementDescriptions,
                "update TBPlanStatement set Description=b.Description from TBPlanTransaction as b "
                "where TBPlanStatement.TransID=b.ID");
  // 4.5
  SQL_STATEMENT(SQL_InitialItemValues, "update TBPracObj set InitValue=Value");
  // 4.6: descriptions that the narrower column had cut
  SQL_STATEMENT(SQL_LongStatementDescriptions,
                "update TBStatement set Description=b.Description from TBTransaction as b "
                "where TBStatement.TransID=b.ID and b.TransType<>3 and length(b.Description)>50");
  SQL_STATEMENT(SQL_LongPlanStatementDescriptions,
                "update TBPlanStatement set Description=b.Description from TBPlanTransaction as b "
                "where TBPlanStatement.TransID=b.ID and b.TransType<>3 and length(b.Description)>50");
  // what stands under the name of a table a step creates ("table", "view"...)
  SQL_STATEMENT(SQL_ObjectOfName,
                "select type from pragma_table_list where schema in ('main','temp') and name=? collate nocase");
  // fix-ups
  SQL_STATEMENT(SQL_ClearDepositCashAcct, "update TBStdAcct set CAcct=0 where AcctType=5");
  // Without it, a register reached through an account's index looks up its type name by
  // scanning the type table per row, and SQLite walks the book's date index instead.
  SQL_STATEMENT(SQL_HasTransTypeIndex,
                "select 1 from sqlite_schema where type='index' and name='IX_TBTransType_ID'");
  SQL_STATEMENT(SQL_AddTransTypeIndex, "create index if not exists IX_TBTransType_ID on TBTransType (ID)");
  // Books made before the securities register kept its holdings in memory have its work
  // table; its rows were only ever a copy of what the register computes.
  SQL_STATEMENT(SQL_HasSecuAcctStat,
                "select 1 from sqlite_schema where type='table' and name='_SecuAcctStat' collate nocase");
  SQL_STATEMENT(SQL_DropSecuAcctStat, "drop table if exists _SecuAcctStat");
  // The two account indexes of the transactions, each led by its account and the date
  // (a register's range), also hold both sides' accounts, currencies and sums and the
  // type: a register's running balance is read from the indexes alone, without a visit
  // to the table per row. A book whose indexes hold only (account, date) has them made
  // again in this form, in place of the old ones.
#define KV_ACCOUNT_INDEX_COLUMNS(own, other)                                                       \
  "AcctNo" own ", TDate, AssetID" own ", Sum" own ", AcctNo" other ", AssetID" other ", Sum" other ", TransType"
  SQL_STATEMENT(SQL_CreateAcctNo1Index, "create index if not exists IX_TBTransaction_AcctNo1_TDate on TBTransaction ("
                                        KV_ACCOUNT_INDEX_COLUMNS("1", "2") ")");
  SQL_STATEMENT(SQL_CreateAcctNo2Index, "create index if not exists IX_TBTransaction_AcctNo2_TDate on TBTransaction ("
                                        KV_ACCOUNT_INDEX_COLUMNS("2", "1") ")");
  // Each index's columns in their order, "<first index>/<second index>" (also of the
  // statement rows' indexes below); an index that is missing has none.
#define KV_INDEX_COLUMN_LIST(index)                                                                \
  "(select group_concat(name, ', ') from (select name from pragma_index_info('" index "') order by seqno))"
  SQL_STATEMENT(SQL_AccountIndexColumns,
                "select " KV_INDEX_COLUMN_LIST("IX_TBTransaction_AcctNo1_TDate") " || '/' || "
                KV_INDEX_COLUMN_LIST("IX_TBTransaction_AcctNo2_TDate") " as Columns");
  static constexpr char kAccountIndexColumns[] =
      KV_ACCOUNT_INDEX_COLUMNS("1", "2") "/" KV_ACCOUNT_INDEX_COLUMNS("2", "1");
#undef KV_ACCOUNT_INDEX_COLUMNS
  SQL_STATEMENT(SQL_DropAcctNo1Index, "drop index if exists IX_TBTransaction_AcctNo1_TDate");
  SQL_STATEMENT(SQL_DropAcctNo2Index, "drop index if exists IX_TBTransaction_AcctNo2_TDate");
  // The account indexes as a script, for the book template.
  static QString AccountIndexesScript();
  // The statement rows' index by transaction also holds their account, object, date,
  // amount and category: a register's running balance sums an account's rows of each
  // transaction, and the loan register the interest of each (mirror rows of two
  // categories), from the index alone, without a visit to the table per row. A book
  // whose index holds less has it made again in this form, in its place.
  SQL_STATEMENT(SQL_CreateStatementTransIndex, "create index if not exists IX_TBStatement_TransID on TBStatement ("
                                               "TransID, AcctID, TransObjectID, TransDate, Amount, CategoryID)");
  SQL_STATEMENT(SQL_StatementTransIndexColumns,
                "select group_concat(name, ', ') as Columns from "
                "(select name from pragma_index_info('IX_TBStatement_TransID') order by seqno)");
  static constexpr char kStatementTransIndexColumns[] = "TransID, AcctID, TransObjectID, TransDate, Amount, CategoryID";
  SQL_STATEMENT(SQL_DropStatementTransIndex, "drop index if exists IX_TBStatement_TransID");
  // The statement rows' index by transaction as a script, for the book template.
  static QString StatementTransIndexScript();
  // The statement rows' index by account also holds the transaction, and a loan's
  // interest rows (mirror rows of two categories) have an index of their own: a loan
  // register reads its own rows and the interest rows as one range of each, and finds
  // their transactions without a visit to the table per row. The interest index's
  // condition has a term that only the readings of a range state (TransID > 0): a
  // search of the interest rows of given transactions keeps to the index by
  // transaction, one seek a transaction, where this one would take one a category. A
  // book whose index by account holds less, or without the interest index in this
  // form, has both made again, in their place.
#define KV_STATEMENT_ACCT_COLUMNS "AcctID, TransObjectID, TransDate, Amount, Cost, TransID"
#define KV_STATEMENT_INTEREST_COLUMNS "AcctID, CategoryID, TransDate, TransID, Amount"
#define KV_STATEMENT_INTEREST_ROWS "CategoryID in (52, 53) and AcctID = -1 and TransID > 0"
  SQL_STATEMENT(SQL_CreateStatementAcctIndex, "create index if not exists IX_TBStatement_AcctID_Obj_Date on "
                                              "TBStatement (" KV_STATEMENT_ACCT_COLUMNS ")");
  SQL_STATEMENT(SQL_CreateStatementInterestIndex,
                "create index if not exists IX_TBStatement_Interest on TBStatement "
                "(" KV_STATEMENT_INTEREST_COLUMNS ") where " KV_STATEMENT_INTEREST_ROWS);
  // The two indexes' columns and the interest index's condition, "<columns>/<columns>/<condition>".
#define KV_INDEX_CONDITION(index) \
  "coalesce((select substr(sql, instr(sql, ') where ') + 8) from sqlite_schema where name = '" index "'), '')"
  SQL_STATEMENT(
      SQL_StatementAcctIndexColumns,
      "select " KV_INDEX_COLUMN_LIST("IX_TBStatement_AcctID_Obj_Date") " || '/' || " KV_INDEX_COLUMN_LIST(
          "IX_TBStatement_Interest") " || '/' || " KV_INDEX_CONDITION("IX_TBStatement_Interest") " as Columns");
#undef KV_INDEX_CONDITION
#undef KV_INDEX_COLUMN_LIST
  static constexpr char kStatementAcctIndexColumns[] =
      KV_STATEMENT_ACCT_COLUMNS "/" KV_STATEMENT_INTEREST_COLUMNS "/" KV_STATEMENT_INTEREST_ROWS;
#undef KV_STATEMENT_INTEREST_ROWS
#undef KV_STATEMENT_ACCT_COLUMNS
#undef KV_STATEMENT_INTEREST_COLUMNS
  SQL_STATEMENT(SQL_DropStatementAcctIndex, "drop index if exists IX_TBStatement_AcctID_Obj_Date");
  SQL_STATEMENT(SQL_DropStatementInterestIndex, "drop index if exists IX_TBStatement_Interest");
  // The statement rows' index by account and the interest index as a script, for the
  // book template.
  static QString StatementAcctIndexesScript();
  // The sums of every account and object over all dates (the mirror account -1 and rows
  // without an account or object left out), kept by triggers on every statement write,
  // so that a book's balances are read without summing its statement rows. Rows counts
  // the pair's statement rows: a pair is listed while it has any, as a grouping of the
  // rows would list it.
  SQL_STATEMENT(SQL_CreateStatementSums,
                "create table if not exists TBStatementSum (AcctID INTEGER NOT NULL, TransObjectID INTEGER NOT NULL, "
                "Rows INTEGER NOT NULL, LastSum INTEGER NOT NULL, LastCost INTEGER NOT NULL, "
                "PRIMARY KEY (AcctID, TransObjectID)) WITHOUT ROWID");
#define KV_STATEMENT_SUM_ADD(row)                                                                  \
  "insert into TBStatementSum (AcctID, TransObjectID, Rows, LastSum, LastCost) "                   \
  "select " row ".AcctID, " row ".TransObjectID, 1, coalesce(" row ".Amount, 0), "                 \
  "coalesce(" row ".Cost, 0) where " row ".AcctID<>-1 and " row ".TransObjectID is not null "       \
  "on conflict (AcctID, TransObjectID) do update set Rows=Rows+1, "                                \
  "LastSum=LastSum+excluded.LastSum, LastCost=LastCost+excluded.LastCost;"
// A sum that leaves 64 bits turns into a real number: the write is refused instead.
#define KV_STATEMENT_SUM_CHECK(row)                                                                \
  "select raise(abort, 'integer overflow') from TBStatementSum where AcctID=" row ".AcctID and "   \
  "TransObjectID=" row ".TransObjectID and (typeof(LastSum)<>'integer' or typeof(LastCost)<>'integer');"
#define KV_STATEMENT_SUM_TAKE(row)                                                                 \
  "update TBStatementSum set Rows=Rows-1, LastSum=LastSum-coalesce(" row ".Amount, 0), "          \
  "LastCost=LastCost-coalesce(" row ".Cost, 0) where AcctID=" row ".AcctID and "                  \
  "TransObjectID=" row ".TransObjectID; "                                                          \
  "delete from TBStatementSum where AcctID=" row ".AcctID and TransObjectID=" row ".TransObjectID " \
  "and Rows<=0;"
  SQL_STATEMENT(SQL_CreateStatementSumInsert,
                "create trigger if not exists TR_TBStatement_SumInsert after insert on TBStatement begin "
                KV_STATEMENT_SUM_ADD("new") KV_STATEMENT_SUM_CHECK("new") " end");
  SQL_STATEMENT(SQL_CreateStatementSumDelete,
                "create trigger if not exists TR_TBStatement_SumDelete after delete on TBStatement begin "
                KV_STATEMENT_SUM_TAKE("old") KV_STATEMENT_SUM_CHECK("old") " end");
  SQL_STATEMENT(SQL_CreateStatementSumUpdate,
                "create trigger if not exists TR_TBStatement_SumUpdate after update of AcctID, TransObjectID, Amount, Cost "
                "on TBStatement begin " KV_STATEMENT_SUM_TAKE("old") KV_STATEMENT_SUM_CHECK("old") " "
                KV_STATEMENT_SUM_ADD("new") KV_STATEMENT_SUM_CHECK("new") " end");
#undef KV_STATEMENT_SUM_ADD
#undef KV_STATEMENT_SUM_TAKE
#undef KV_STATEMENT_SUM_CHECK
  SQL_STATEMENT(SQL_FillStatementSums,
                "insert into TBStatementSum (AcctID, TransObjectID, Rows, LastSum, LastCost) "
                "select AcctID, TransObjectID, count(*), coalesce(sum(Amount), 0), coalesce(sum(Cost), 0) "
                "from TBStatement where AcctID<>-1 and AcctID is not null and TransObjectID is not null "
                "group by AcctID, TransObjectID");
  SQL_STATEMENT(SQL_StatementSumObjects,
                "select count(*) from sqlite_schema where name in ('TBStatementSum', 'TR_TBStatement_SumInsert', "
                "'TR_TBStatement_SumDelete', 'TR_TBStatement_SumUpdate')");
  SQL_STATEMENT(SQL_DropStatementSums, "drop table if exists TBStatementSum");
  SQL_STATEMENT(SQL_DropStatementSumInsert, "drop trigger if exists TR_TBStatement_SumInsert");
  SQL_STATEMENT(SQL_DropStatementSumDelete, "drop trigger if exists TR_TBStatement_SumDelete");
  SQL_STATEMENT(SQL_DropStatementSumUpdate, "drop trigger if exists TR_TBStatement_SumUpdate");
  // The sums' table and triggers as a script, for the book template.
  static QString StatementSumsScript();
  // What the transactions of each account move on each day, by currency, kept by
  // triggers on every transaction write, so that a money register places its rows and
  // works out its balances without reading every row of the account. A transaction
  // counts on the day of its date (the date's first ten characters) for its first
  // account with its first currency and amount, and for its second account with its
  // second currency and amount unless both accounts are the same; an account of 0 or
  // none, or a transaction without a date, is not counted. Rows is how many it counts,
  // Net the sum of their amounts, Moved that of their absolute values. A side without a
  // currency is kept under currency -1. A sum that leaves 64 bits turns into a real
  // number, which the reader takes for what it is: no longer exact (the write is not
  // refused: amounts and balances at the limits of what an amount holds are valid).
  SQL_STATEMENT(SQL_CreateDaySums,
                "create table if not exists TBTransDaySum (AcctID INTEGER NOT NULL, TDate TEXT NOT NULL, "
                "Curr INTEGER NOT NULL, Rows INTEGER NOT NULL, Net INTEGER NOT NULL, Moved INTEGER NOT NULL, "
                "PRIMARY KEY (AcctID, TDate, Curr)) WITHOUT ROWID");
#define KV_DAY_SUM_KEY(row, side) \
  row ".AcctNo" side ", substr(" row ".TDate, 1, 10), coalesce(" row ".AssetID" side ", -1)"
#define KV_DAY_SUM_AT(row, side)                                              \
  "AcctID=" row ".AcctNo" side " and TDate=substr(" row ".TDate, 1, 10) and " \
  "Curr=coalesce(" row ".AssetID" side ", -1)"
#define KV_SECOND_SIDE_ONLY(row) " and " row ".AcctNo1 is not " row ".AcctNo2"
  // The side of row (a transaction read from) counted, one row at a time.
#define KV_DAY_SUM_VALUES(row, side) ", 1, coalesce(" row ".Sum" side ", 0), abs(coalesce(" row ".Sum" side ", 0)) "
#define KV_DAY_SUM_ADD(row, side, from, more)                                                           \
  "insert into TBTransDaySum (AcctID, TDate, Curr, Rows, Net, Moved) select " KV_DAY_SUM_KEY(row, side) \
      KV_DAY_SUM_VALUES(row, side) from                                                                 \
      " where " row ".AcctNo" side " > 0 and " row ".TDate is not null" more                            \
      " on conflict (AcctID, TDate, Curr) do update set Rows=Rows+1, Net=Net+excluded.Net, "            \
      "Moved=Moved+excluded.Moved"
#define KV_DAY_SUM_TAKE(row, side, more)                                                   \
  "update TBTransDaySum set Rows=Rows-1, Net=Net-coalesce(" row ".Sum" side ", 0), "       \
  "Moved=Moved-abs(coalesce(" row ".Sum" side ", 0)) where " KV_DAY_SUM_AT(row, side) more \
      "; delete from TBTransDaySum where " KV_DAY_SUM_AT(row, side) " and Rows<=0;"
#define KV_DAY_SUMS_ADD(row) \
  KV_DAY_SUM_ADD(row, "1", "", "") "; " KV_DAY_SUM_ADD(row, "2", "", KV_SECOND_SIDE_ONLY(row)) ";"
#define KV_DAY_SUMS_TAKE(row) KV_DAY_SUM_TAKE(row, "1", "") KV_DAY_SUM_TAKE(row, "2", KV_SECOND_SIDE_ONLY(row))
  SQL_STATEMENT(SQL_CreateDaySumInsert, "create trigger if not exists TR_TBTransaction_DayInsert after insert on "
                                        "TBTransaction begin " KV_DAY_SUMS_ADD("new") " end");
  SQL_STATEMENT(SQL_CreateDaySumDelete, "create trigger if not exists TR_TBTransaction_DayDelete after delete on "
                                        "TBTransaction begin " KV_DAY_SUMS_TAKE("old") " end");
  SQL_STATEMENT(SQL_CreateDaySumUpdate,
                "create trigger if not exists TR_TBTransaction_DayUpdate after update of TDate, AcctNo1, AcctNo2, "
                "AssetID1, AssetID2, Sum1, Sum2 on TBTransaction begin " KV_DAY_SUMS_TAKE("old")
                    KV_DAY_SUMS_ADD("new") " end");
  // Every transaction of a book counted as the triggers count it.
  SQL_STATEMENT(SQL_FillFirstDaySums, KV_DAY_SUM_ADD("a", "1", "from TBTransaction as a", ""));
  SQL_STATEMENT(SQL_FillSecondDaySums, KV_DAY_SUM_ADD("a", "2", "from TBTransaction as a", KV_SECOND_SIDE_ONLY("a")));
#undef KV_DAY_SUMS_TAKE
#undef KV_DAY_SUMS_ADD
#undef KV_DAY_SUM_TAKE
#undef KV_DAY_SUM_ADD
#undef KV_DAY_SUM_VALUES
#undef KV_SECOND_SIDE_ONLY
#undef KV_DAY_SUM_AT
#undef KV_DAY_SUM_KEY
  SQL_STATEMENT(SQL_DaySumObjects,
                "select count(*) from sqlite_schema where name in ('TBTransDaySum', 'TR_TBTransaction_DayInsert', "
                "'TR_TBTransaction_DayDelete', 'TR_TBTransaction_DayUpdate')");
  SQL_STATEMENT(SQL_DropDaySums, "drop table if exists TBTransDaySum");
  SQL_STATEMENT(SQL_DropDaySumInsert, "drop trigger if exists TR_TBTransaction_DayInsert");
  SQL_STATEMENT(SQL_DropDaySumDelete, "drop trigger if exists TR_TBTransaction_DayDelete");
  SQL_STATEMENT(SQL_DropDaySumUpdate, "drop trigger if exists TR_TBTransaction_DayUpdate");
  // The day sums' table and triggers as a script, for the book template.
  static QString DaySumsScript();
  SQL_STATEMENT(SQL_HasGroupDuplicates,
                "select AcctID from TBAcctRelation where AcctID is not null group by AcctID having count(*)>1 limit 1");
  // Keeps the first row (in stored order) of every account listed more than once.
  SQL_STATEMENT(SQL_DropGroupDuplicates,
                "delete from TBAcctRelation where AcctID is not null and rowid not in "
                "(select min(rowid) from TBAcctRelation where AcctID is not null group by AcctID)");

  class TStepWork;

private:
  void CheckOpen() const;
  // Whether probe, a statement of step, answers a row; raises when it fails.
  bool ProbeFinds(const char *step, const char *probe);
  // Unless probe answers answer (as text: the columns of the indexes a step keeps, how
  // many of the objects it keeps are there), runs the statements remake as the step;
  // whether it ran.
  bool RemakeUnless(const char *step, const char *probe, const char *answer,
                    std::initializer_list<const char *> remake);
  // Runs work in one transaction and writes target (when not empty) with it; raises
  // EKvError naming step when anything of it fails.
  void RunStep(const char *step, const QString &target, const std::function<void(TStepWork &)> &work);
  // Runs work in its step window [low, high) of the current version.
  bool RunWindow(const char *step, int low, int high, const QString &target,
                 const std::function<void(TStepWork &, int v)> &work);

  TDBConnect &m_connect;
  QString &m_version;
  QString m_openedVersion;
};

#undef KV_UPGRADE_CATEGORY_LIST
#undef KV_UPGRADE_CATEGORY_ORDER

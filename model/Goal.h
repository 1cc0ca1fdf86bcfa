#pragma once
// Savings goals: a target value that the household's money (savings goal), everything
// it holds (asset-value goal) or its securities (securities-value goal) should reach
// by an end date, counted over chosen accounts or over all of them, in the book's base
// currency. A goal is a row of TBGoalSetting; its accounts are rows of
// TBGoalAcctRelation (one row with AcctID 0: all accounts).
//
// On its end date a goal is measured (GetGoalResults): its value at the begin date and
// today, and how far it got in time and in value.

#include "BusinessUT.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

enum TGoalType : int { gtSaving = 0, gtAssetValue = 1, gtSecuValue = 2 };

// One goal as the goal dialog edits it; ID 0 for a goal not yet written.
struct TGoalRow {
  int ID = 0;
  QString Name;
  QDate BeginDate;
  QDate EndDate;
  Money GoalValue;
  int GoalType = gtSaving;
};

class TGoal : public TBaseObject {
public:
  SQL_STATEMENT(SQL_DeleteAcctRelations, "delete from TBGoalAcctRelation where GoalID=?");
  SQL_STATEMENT(SQL_AllGoals, "select * from TBGoalSetting");
  SQL_STATEMENT(SQL_GoalsOfType, "select * from TBGoalSetting where GoalType=?");
  SQL_STATEMENT(SQL_MaxID, "select max(ID) as Mid from TBGoalSetting");
  SQL_STATEMENT(SQL_NameExists, "select ID from TBGoalSetting where Name=? and ID<>?");
  SQL_STATEMENT(SQL_InsertGoal,
                "insert into TBGoalSetting (Name, BeginDate, EndDate, GoalValue, GoalType) values (?, ?, ?, ?, ?)");
  SQL_STATEMENT(SQL_UpdateGoal,
                "update TBGoalSetting set Name=?, BeginDate=?, EndDate=?, GoalValue=?, GoalType=? where ID=?");
  SQL_STATEMENT(SQL_DeleteGoal, "delete from TBGoalSetting where ID=?");
  // The lowest id above 0 no goal has.
  SQL_STATEMENT(SQL_FreeID, "select case when not exists(select 1 from TBGoalSetting where ID=1) then 1 else "
                            "(select min(a.ID)+1 from TBGoalSetting a where a.ID>=1 and "
                            "not exists(select 1 from TBGoalSetting b where b.ID=a.ID+1)) end as Fid");
  SQL_STATEMENT(SQL_InsertGoalWithID, "insert into TBGoalSetting (Name, BeginDate, EndDate, GoalValue, GoalType, ID) "
                                      "values (?, ?, ?, ?, ?, ?)");
  // Characters of a goal's name.
  static constexpr int NameLimit = 100;

  // Goals carry no loaded fields: the dialog edits the rows through OpenGoals.
  bool Load(int) override { return true; }

  // Removes the goal's account rows; raises the data version once committed.
  bool DeleteAcctRelations(TBaseQuery &q, int goalID);
  // Every goal for -1, else the goals of the type.
  bool OpenGoals(TBaseQuery &q, int goalType);
  // The largest goal id, 0 without goals.
  int MaxID(TBaseQuery &q);
  // Another goal than id has this name.
  bool NameExists(TBaseQuery &q, const QString &name, int id);

  // A new goal of a type made on today: from the first of this month to the last day
  // of the month that holds today + 90 days.
  static TGoalRow NewGoal(int goalType, const QDate &today);
  // Why the goal may not be written ("目标名称重复，请重新进行输入！" ...), empty when it
  // may; accounts: the ticked accounts (0 for all accounts), needed but for asset-value
  // goals.
  QString GoalRefusal(TBaseQuery &q, const TGoalRow &goal, const QList<int> &accounts);
  // Writes the goal and its accounts (an asset-value goal: all accounts) in one
  // transaction; a new goal gets the id of its own row. False with nothing written and
  // the reason in Refusal::Last when refused or the write fails.
  bool SaveGoal(TBaseQuery &q, TGoalRow &goal, const QList<int> &accounts);
  // Removes the goal with its accounts in one transaction.
  bool DeleteGoal(TBaseQuery &q, int goalID);
  // A goal row of TBGoalSetting; raises EConvertError for a damaged date.
  static TGoalRow ReadRow(const TRowCursor &row);
  // The goals of a type, by id (a damaged row is logged and left out); false when they
  // could not be read.
  static bool ReadGoals(int goalType, std::vector<TGoalRow> &goals);
  // The goal's accounts (0 for all accounts), ascending.
  static QList<int> GoalAccounts(int goalID);
};

class TGoalAcctRelation : public TBaseObject {
public:
  SQL_STATEMENT(SQL_Insert, "insert into TBGoalAcctRelation (GoalID, AcctID) values (?, ?)");

  bool Load(int) override { return true; }
  // Inserts the row (AcctID 0: all accounts); raises the data version once committed.
  bool Save() override;

  int GoalID = 0;
  int AcctID = 0;
};

// One measured goal.
struct TGoalResultItem {
  int ID = 0;
  int GoalType = gtSaving;
  QString Name;
  int TimeProgress = 0;   // percent, 0-100
  int ValueProgress = 0;  // percent, 0-100
  QDate BeginDate;
  QDate EndDate;
  Money GoalValue;
  Money StartValue;       // at the begin date
  Money CurrentValue;     // today; base currency
  // Names of holdings left out of the values because their rate or price to the base
  // currency is not known.
  QStringList Unpriced;
  bool Reached() const { return CurrentValue >= GoalValue; }
};

// Measures every goal that ends today (Clock::Today()) into list (emptied first).
// A goal with an "all accounts" row counts over all accounts, else over its own
// accounts. A failing query is logged and yields no items.
class TGoalMeasure : public TBaseListQ {
public:
  // Goals ending on a day with their accounts: all accounts when a row says so.
  SQL_STATEMENT(SQL_GoalsEnding,
                "select a.ID, a.Name, a.BeginDate, a.EndDate, a.GoalValue, a.GoalType, "
                "exists(select 1 from TBGoalAcctRelation b where b.GoalID=a.ID and b.AcctID=0) as AllAccts "
                "from TBGoalSetting a where substr(a.EndDate,1,10)=? "
                "and exists(select 1 from TBGoalAcctRelation b where b.GoalID=a.ID and b.AcctID>=0) order by a.ID");
  // Every goal with accounts: those with their own accounts first, then those over all
  // accounts, each by id.
  SQL_STATEMENT(SQL_EveryGoal,
                "select * from (select a.ID, a.Name, a.BeginDate, a.EndDate, a.GoalValue, a.GoalType, "
                "exists(select 1 from TBGoalAcctRelation b where b.GoalID=a.ID and b.AcctID=0) as AllAccts "
                "from TBGoalSetting a "
                "where exists(select 1 from TBGoalAcctRelation b where b.GoalID=a.ID and b.AcctID>=0)) "
                "order by AllAccts, ID");
  // Per object, the sums of a goal's rows up to the begin date and up to today: over
  // the goal's own accounts (?1 = goal, AllAccts 0) or over every account (AllAccts 1);
  // ?4 = 1 keeps only securities accounts (an all-accounts securities goal). A row
  // stored with a time of day counts on its day ('~' sorts after every time).
  SQL_STATEMENT(SQL_GoalSums,
                "select c.TransObjectID as ObjID, d.ObjectTypeID as ObjKind, d.ObjName as ObjName, "
                "sum(case when c.TransDate<?2||'~' then c.Amount else 0 end) as StartSum, "
                "sum(case when c.TransDate<?3||'~' then c.Amount else 0 end) as CurrentSum "
                "from TBStatement c join TBStdTransObject d on d.TransObjID=c.TransObjectID "
                "join TBStdAcct e on e.ID=c.AcctID "
                "where c.AcctID>0 and (?5=1 or c.AcctID in (select AcctID from TBGoalAcctRelation where GoalID=?1)) "
                "and (?4=0 or e.AcctType=8) group by c.TransObjectID, d.ObjectTypeID");

  explicit TGoalMeasure(TBaseQuery *query = nullptr) : TBaseListQ(query) {}
  bool GetGoalResults(QList<TGoalResultItem> &list);
  // Measures every goal, whatever its end date (the progress chart), in the order of
  // SQL_EveryGoal.
  bool GetAllGoalResults(QList<TGoalResultItem> &list);

  // The progress figures: whole percents rounded half away from zero, held to 0-100.
  // A goal whose span has no days is 100 % on and after its end date; one whose goal
  // value equals its start value is 100 % once the current value reaches it.
  static int TimeProgress(const QDate &begin, const QDate &end, const QDate &today);
  static int ValueProgress(Money start, Money current, Money goal);

private:
  bool Collect(const char *sql, const QVariantList &params, QList<TGoalResultItem> &list);
  // Raises EConvertError for a damaged date.
  static TGoalResultItem ReadGoal(const TRowCursor &row);
  bool Measure(TGoalResultItem &item, bool allAccts);
};

void FreeGoalResults(QList<TGoalResultItem> &list);

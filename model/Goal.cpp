/*
 * Checks, stores and deletes financial goals with their accounts, and measures how far each has
 * come in time and in value. SaveGoal lets GoalRefusal judge the input first, then writes the goal
 * row and its account relations in one transaction. For measuring, Collect reads the goal rows
 * through ReadGoal, and Measure then sums the amounts of each goal in the base currency and turns
 * them into percentages. Damaged rows and goals that cannot be measured are left out, so the
 * others still show.
 */
#include "Goal.h"

#include "Clock.h"
#include "DbFailure.h"
#include "DicList.h"
#include "ErrProcess.h"
#include "PriceMemory.h"
#include "Refusal.h"

#include <algorithm>
#include <limits>

namespace {
// Runs one write of the goal rows in its own transaction; the data version is raised
// once it is committed.
bool WriteGoalRows(TBaseQuery &q, const char *sql, const QVariantList &params)
{
  return WriteInTransaction(q, true, [&] { return q.ExecSQL(QString::fromUtf8(sql), params); });
}

// Multiplies in 128 bits, as a raw amount times 100 may not fit into 64. 125 of 1000 is 12.5 and
// rounds up to 13; results outside 0 to 100 are cut to that range. whole must not be 0, which both
// callers check first.
int Percent(__int128 part, __int128 whole)
{
  const int64_t p = RoundedDivide(part * 100, whole, RoundMode::HalfUp);
  return int(std::clamp<int64_t>(p, 0, 100));
}
}

// ---- TGoal -----------------------------------------------------------------------------
bool TGoal::DeleteAcctRelations(TBaseQuery &q, int goalID)
{
  return WriteGoalRows(q, SQL_DeleteAcctRelations, {goalID});
}

bool TGoal::OpenGoals(TBaseQuery &q, int goalType)
{
  // Type -1 stands for goals of all types and needs a statement without a parameter.
  return goalType == -1 ? q.OpenSQL(QString::fromUtf8(SQL_AllGoals))
                        : q.OpenSQL(QString::fromUtf8(SQL_GoalsOfType), {goalType});
}

int TGoal::MaxID(TBaseQuery &q) { return q.GetValue(QString::fromUtf8(SQL_MaxID), QStringLiteral("Mid")).toInt(); }

bool TGoal::NameExists(TBaseQuery &q, const QString &name, int id)
{
  return q.HasRows(QString::fromUtf8(SQL_NameExists), {name, id});
}

// Proposes whole months: from the first of the current month to the last day of the month 90 days
// ahead. On 15 January 2025 that is 1 January to 30 April, as 90 days later is 15 April.
TGoalRow TGoal::NewGoal(int goalType, const QDate &today)
{
  TGoalRow goal;
  goal.GoalType = goalType;
  goal.BeginDate = QDate(today.year(), today.month(), 1);
  const QDate later = today.addDays(90);
  goal.EndDate = QDate(later.year(), later.month(), later.daysInMonth());
  return goal;
}

// Returns the message for the first rule broken, or an empty string when the goal may be saved.
QString TGoal::GoalRefusal(TBaseQuery &q, const TGoalRow &goal, const QList<int> &accounts)
{
  // Trimming serves this test only: a name of blanks is refused, but other names are measured,
  // compared and stored with their blanks.
  if (goal.Name.trimmed().isEmpty())
    return QStringLiteral("目标名称不能为空，请重新进行输入！");
  if (goal.Name.size() > NameLimit)
    return QStringLiteral("目标名称不能超过%1个字符，请重新进行输入！").arg(NameLimit);
  if (NameExists(q, goal.Name, goal.ID))
    return QStringLiteral("目标名称重复，请重新进行输入！");
  if (goal.GoalValue <= Money())
    return QStringLiteral("目标金额不能小于或等于0，请重新进行输入！");
  // Equal dates are refused too, so an accepted goal spans at least one day.
  if (!goal.BeginDate.isValid() || !goal.EndDate.isValid() || goal.BeginDate >= goal.EndDate)
    return QStringLiteral("终止日期不能小于或等于起始日期，请重新进行输入！");
  // An asset value goal needs no selection, because SaveGoal stores account 0 for it.
  if (goal.GoalType != gtAssetValue && accounts.isEmpty())
    return QStringLiteral("请选择账户！");
  return QString();
}

bool TGoal::SaveGoal(TBaseQuery &q, TGoalRow &goal, const QList<int> &accounts)
{
  const QString refused = GoalRefusal(q, goal, accounts);
  if (!refused.isEmpty())
    return Refusal::Refuse(refused);
  // A 0 among the accounts takes the place of the whole selection: {3, 0, 7} is stored as the
  // single relation 0.
  const QList<int> rows = goal.GoalType == gtAssetValue || accounts.contains(0) ? QList<int>{0} : accounts;
  // The write works on a copy of the id; goal.ID changes only after success, so a new goal whose
  // save failed is still new at the next try.
  int id = goal.ID;
  const QVariantList fields = {goal.Name, goal.BeginDate, goal.EndDate, goal.GoalValue, goal.GoalType};
  QString why;
  DbFailure::Clear();
  const bool written = WriteInTransaction(q, true, [&] {
    if (id > 0) {
      if (!q.ExecSQL(QString::fromUtf8(SQL_UpdateGoal), fields + QVariantList{id}))
        return false;
      // An UPDATE that matches no row is no SQL error. Only the row count shows that the goal is
      // gone, and stopping here keeps relations from being written for it.
      if (q.RowsAffected() != 1) {
        why = QStringLiteral("这个目标已经不在账本中");
        return false;
      }
    } else if (q.GetValue(QString::fromUtf8(SQL_MaxID), QStringLiteral("Mid")).toLongLong() >=
               std::numeric_limits<int>::max()) {
      // A goal brought in with the largest id leaves the key no larger id the program
      // can hold: the new goal takes the lowest free one.
      const qint64 free = q.GetValue(QString::fromUtf8(SQL_FreeID), QStringLiteral("Fid")).toLongLong();
      // The free id must be above 0 and below the largest int, otherwise it could not be held in
      // id and the save is refused.
      if (free <= 0 || free >= std::numeric_limits<int>::max()) {
        why = QStringLiteral("账本中的目标已经太多");
        return false;
      }
      if (!q.ExecSQL(QString::fromUtf8(SQL_InsertGoalWithID), fields + QVariantList{free}))
        return false;
      id = int(free);
    } else {
      if (!q.ExecSQL(QString::fromUtf8(SQL_InsertGoal), fields))
        return false;
      id = int(q.LastInsertId());
      if (id <= 0)
        return false;
    }
    // The relations are replaced as a whole, so an account taken out of the selection leaves no
    // row behind. For an id reused from a deleted goal this also clears leftovers.
    if (!q.ExecSQL(QString::fromUtf8(SQL_DeleteAcctRelations), {id}))
      return false;
    for (int acct : rows)
      if (!q.ExecSQL(QString::fromUtf8(TGoalAcctRelation::SQL_Insert), {id, acct}))
        return false;
    return true;
  });
  if (!written) {
    // A reason set inside the transaction comes first, then the one from WriteFailure, and last a
    // general text pointing to the error log.
    if (why.isEmpty())
      why = Refusal::WriteFailure();
    return Refusal::Refuse(QStringLiteral("理财目标保存失败：%1")
                               .arg(why.isEmpty() ? QStringLiteral("账本拒绝了这次修改（原因已记入错误日志）") : why));
  }
  goal.ID = id;
  return true;
}

bool TGoal::DeleteGoal(TBaseQuery &q, int goalID)
{
  // Both deletes share one transaction, and the goal row is deleted only if removing its relations
  // succeeded.
  return WriteInTransaction(q, true, [&] {
    return q.ExecSQL(QString::fromUtf8(SQL_DeleteAcctRelations), {goalID}) &&
           q.ExecSQL(QString::fromUtf8(SQL_DeleteGoal), {goalID});
  });
}

// The conversions can throw EConvertError on a damaged field. ReadGoals and Collect catch it for
// each row, and a new caller has to do the same.
TGoalRow TGoal::ReadRow(const TRowCursor &row)
{
  TGoalRow goal;
  goal.ID = row.FieldByName(QStringLiteral("ID")).AsInteger();
  goal.Name = row.FieldByName(QStringLiteral("Name")).AsString();
  goal.GoalType = row.FieldByName(QStringLiteral("GoalType")).AsInteger();
  goal.BeginDate = row.FieldByName(QStringLiteral("BeginDate")).AsDate();
  goal.EndDate = row.FieldByName(QStringLiteral("EndDate")).AsDate();
  goal.GoalValue = row.FieldByName(QStringLiteral("GoalValue")).AsCurrency();
  return goal;
}

bool TGoal::ReadGoals(int goalType, std::vector<TGoalRow> &goals)
{
  goals.clear();
  TKvQuery q;
  return q.ForEachRow(QString::fromUtf8(SQL_GoalsOfType), {goalType}, [&](const TRowCursor &row) {
    // Caught inside the row callback, so that a damaged row costs only itself and the reading goes
    // on.
    try {
      goals.push_back(ReadRow(row));
    } catch (const EConvertError &e) {  // a damaged goal row is left out
      TErrProcess::LogException(e, QStringLiteral("TGoal.ReadGoals"));
    }
  });
}

// The ids come back in ascending order; a negative goal id or a query that cannot be opened gives
// an empty list.
QList<int> TGoal::GoalAccounts(int goalID)
{
  QList<int> accts;
  TDicList list;
  if (goalID < 0 || !list.OpenGoalAccts(goalID))
    return accts;
  // q belongs to list, which must live until the loop is done.
  TBaseQuery &q = list.Query();
  for (q.First(); !q.Eof(); q.Next())
    accts.append(q.FieldByName(QStringLiteral("AcctID")).AsInteger());
  std::sort(accts.begin(), accts.end());
  return accts;
}

// ---- TGoalAcctRelation -------------------------------------------------------------------
bool TGoalAcctRelation::Save() { return WriteGoalRows(Query(), SQL_Insert, {GoalID, AcctID}); }

// ---- measuring -----------------------------------------------------------------------------
int TGoalMeasure::TimeProgress(const QDate &begin, const QDate &end, const QDate &today)
{
  // From 1 to 11 January the span is 10 days, so 4 January gives 3 of 10, or 30. Days before the
  // start give 0 and days after the end 100, through the clamp in Percent.
  const qint64 span = begin.daysTo(end);
  if (span <= 0)
    return today >= end ? 100 : 0;
  return Percent(begin.daysTo(today), span);
}

int TGoalMeasure::ValueProgress(Money start, Money current, Money goal)
{
  // Progress is the way covered from the start value, not the share of the goal: from 1000 to
  // 3000, a current 1500 is 25 percent. A goal below the start works as well, since both
  // differences are then negative.
  const __int128 whole = __int128(goal.Raw()) - start.Raw();
  // When the goal equals the start value there is no way to divide by, so only reaching it counts.
  if (whole == 0)
    return current >= goal ? 100 : 0;
  return Percent(__int128(current.Raw()) - start.Raw(), whole);
}

bool TGoalMeasure::Measure(TGoalResultItem &item, bool allAccts)
{
  const int base = BookBaseCurrency();
  const bool securities = item.GoalType == gtSecuValue;
  Money start, current;
  item.Unpriced.clear();
  const bool ok = Query().ForEachRow(
      QString::fromUtf8(SQL_GoalSums), {item.ID, item.BeginDate, Clock::Today(), securities && allAccts, allAccts},
      [&](const TRowCursor &row) {
        const int kind = row.FieldByName(QStringLiteral("ObjKind")).AsInteger();
        // A saving goal counts only rows of kind 1, a securities goal only the other rows; the
        // remaining goal types count both.
        if ((item.GoalType == gtSaving && kind != 1) || (securities && kind == 1))
          return;
        double rate = 1;
        // Without a rate the row is left out of the start and the current sum alike, so the two
        // stay comparable, and its name is noted once.
        if (!KnownRate(row.FieldByName(QStringLiteral("ObjID")).AsInteger(), base, rate)) {
          const QString name = row.FieldByName(QStringLiteral("ObjName")).AsString();
          if (!item.Unpriced.contains(name))
            item.Unpriced.append(name);
          return;
        }
        start += row.FieldByName(QStringLiteral("StartSum")).AsCurrency().MulDouble(rate);
        current += row.FieldByName(QStringLiteral("CurrentSum")).AsCurrency().MulDouble(rate);
      });
  item.StartValue = start;
  item.CurrentValue = current;
  item.TimeProgress = TimeProgress(item.BeginDate, item.EndDate, Clock::Today());
  item.ValueProgress = ValueProgress(start, current, item.GoalValue);
  // The item is filled even after a failed read, from the rows that arrived; the result tells
  // Collect to drop it.
  return ok;
}

TGoalResultItem TGoalMeasure::ReadGoal(const TRowCursor &row)
{
  const TGoalRow goal = TGoal::ReadRow(row);
  TGoalResultItem item;
  item.ID = goal.ID;
  item.Name = goal.Name;
  item.GoalType = goal.GoalType;
  item.BeginDate = goal.BeginDate;
  item.EndDate = goal.EndDate;
  item.GoalValue = goal.GoalValue;
  return item;
}

// Returns false when the goal list itself cannot be read. Goals dropped on the way do not change
// the result, so true can come with fewer goals than the book holds.
bool TGoalMeasure::Collect(const char *sql, const QVariantList &params, QList<TGoalResultItem> &list)
{
  list.clear();
  try {
    // The goals are gathered before any is measured, because Measure runs its statement on the
    // same Query() that is walking the goal rows here.
    QList<std::pair<TGoalResultItem, bool>> goals;
    const bool read =
        Query().ForEachRow(QString::fromUtf8(sql), params, [&](const TRowCursor &row) {
          try {
            goals.append({ReadGoal(row), row.FieldByName(QStringLiteral("AllAccts")).AsBoolean()});
          } catch (const EConvertError &e) {  // a damaged goal row is left out
            TErrProcess::LogException(e, QStringLiteral("TGoalMeasure.GetGoalResults"));
          }
        });
    if (!read)
      return false;
    for (auto &[item, allAccts] : goals) {
      try {
        if (Measure(item, allAccts))
          list.append(item);
      } catch (const EMoneyOverflow &e) {  // a goal whose sums leave Money's range
        TErrProcess::LogException(e, QStringLiteral("TGoalMeasure.GetGoalResults"));
      }
    }
    return true;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TGoalMeasure.GetGoalResults"));
  }
  // Reached only after an exception that the inner handlers did not take; goals measured before it
  // are thrown away, so false comes with an empty list.
  list.clear();
  return false;
}

bool TGoalMeasure::GetGoalResults(QList<TGoalResultItem> &list)
{
  return Collect(SQL_GoalsEnding, {Clock::Today()}, list);
}

bool TGoalMeasure::GetAllGoalResults(QList<TGoalResultItem> &list) { return Collect(SQL_EveryGoal, {}, list); }

void FreeGoalResults(QList<TGoalResultItem> &list) { list.clear(); }

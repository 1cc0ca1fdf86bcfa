#include "Goal.h"

#include "Clock.h"
#include "ErrProcess.h"
#include "PriceMemory.h"

#include <algorithm>

namespace {
// Runs one write of the goal rows in its own transaction; the data version is raised
// once it is committed.
bool WriteGoalRows(TBaseQuery &q, const char *sql, const QVariantList &params)
{
  return WriteInTransaction(q, true, [&] { return q.ExecSQL(QString::fromUtf8(sql), params); });
}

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
  return goalType == -1 ? q.OpenSQL(QString::fromUtf8(SQL_AllGoals))
                        : q.OpenSQL(QString::fromUtf8(SQL_GoalsOfType), {goalType});
}

int TGoal::MaxID(TBaseQuery &q) { return q.GetValue(QString::fromUtf8(SQL_MaxID), QStringLiteral("Mid")).toInt(); }

bool TGoal::NameExists(TBaseQuery &q, const QString &name, int id)
{
  return q.HasRows(QString::fromUtf8(SQL_NameExists), {name, id});
}

// ---- TGoalAcctRelation -------------------------------------------------------------------
bool TGoalAcctRelation::Save() { return WriteGoalRows(Query(), SQL_Insert, {GoalID, AcctID}); }

// ---- measuring -----------------------------------------------------------------------------
int TGoalMeasure::TimeProgress(const QDate &begin, const QDate &end, const QDate &today)
{
  const qint64 span = begin.daysTo(end);
  if (span <= 0)
    return today >= end ? 100 : 0;
  return Percent(begin.daysTo(today), span);
}

int TGoalMeasure::ValueProgress(Money start, Money current, Money goal)
{
  const __int128 whole = __int128(goal.Raw()) - start.Raw();
  if (whole == 0)
    return current >= goal ? 100 : 0;
  return Percent(__int128(current.Raw()) - start.Raw(), whole);
}

bool TGoalMeasure::Measure(TGoalResultItem &item, bool allAccts)
{
  const int base = BookBaseCurrency();
  const bool securities = item.GoalType == gtSecuValue;
  Money start, current;
  const bool ok = Query().ForEachRow(
      QString::fromUtf8(SQL_GoalSums), {item.ID, item.BeginDate, Clock::Today(), securities && allAccts, allAccts},
      [&](const TRowCursor &row) {
        const int kind = row.FieldByName(QStringLiteral("ObjKind")).AsInteger();
        if ((item.GoalType == gtSaving && kind != 1) || (securities && kind == 1))
          return;
        const double rate = GetRate(row.FieldByName(QStringLiteral("ObjID")).AsInteger(), base);
        start += row.FieldByName(QStringLiteral("StartSum")).AsCurrency().MulDouble(rate);
        current += row.FieldByName(QStringLiteral("CurrentSum")).AsCurrency().MulDouble(rate);
      });
  item.StartValue = start;
  item.CurrentValue = current;
  item.TimeProgress = TimeProgress(item.BeginDate, item.EndDate, Clock::Today());
  item.ValueProgress = ValueProgress(start, current, item.GoalValue);
  return ok;
}

TGoalResultItem TGoalMeasure::ReadGoal(const TRowCursor &row)
{
  TGoalResultItem item;
  item.ID = row.FieldByName(QStringLiteral("ID")).AsInteger();
  item.Name = row.FieldByName(QStringLiteral("Name")).AsString();
  item.GoalType = row.FieldByName(QStringLiteral("GoalType")).AsInteger();
  item.BeginDate = row.FieldByName(QStringLiteral("BeginDate")).AsDate();
  item.EndDate = row.FieldByName(QStringLiteral("EndDate")).AsDate();
  item.GoalValue = row.FieldByName(QStringLiteral("GoalValue")).AsCurrency();
  return item;
}

bool TGoalMeasure::Collect(const char *sql, const QVariantList &params, QList<TGoalResultItem> &list)
{
  list.clear();
  try {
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
  list.clear();
  return false;
}

bool TGoalMeasure::GetGoalResults(QList<TGoalResultItem> &list)
{
  return Collect(SQL_GoalsEnding, {Clock::Today()}, list);
}

bool TGoalMeasure::GetAllGoalResults(QList<TGoalResultItem> &list) { return Collect(SQL_EveryGoal, {}, list); }

void FreeGoalResults(QList<TGoalResultItem> &list) { list.clear(); }

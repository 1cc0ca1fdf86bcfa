/*
 * Turns the reminder object's findings and plans into uniform list rows and runs the user's
 * commands on them. The kind of a row decides everything later: which actions it offers, which
 * part of the list it belongs to and what its ID refers to. RunRemindAction checks the offered
 * actions itself before it opens a dialog or changes a setting, so a caller may pass any action.
 */
#include "RemindRows.h"

#include "Clock.h"
#include "Commands.h"
#include "MainCtrl.h"
#include "PlanCatchUp.h"
#include "PlanDlg.h"
#include "PlanningForms.h"
#include "Remind.h"
#include "Schedule.h"
#include "StdAcct.h"
#include "TransDlgFm.h"
#include "sdObject.h"

namespace {
QString ShortDate(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

TRemindRow KindRow(int kind)
{
  TRemindRow row;
  row.Kind = kind;
  ReminderKindName(kind, row.KindName);
  return row;
}

// Finding rows keep the default 0 and pass this test too, so it says something only for plan rows.
bool OfHousehold(const TRemindRow &row) { return row.PlanAcctID <= 0; }

void AddRecords(QList<TRemindRow> &rows, const TRemindList &list, bool withAmount, bool skipBlank)
{
  const QDate today = Clock::Today();
  for (const TRemindEntry &entry : list)
    if (!skipBlank || !entry.Record.Message.trimmed().isEmpty())
      rows.append(RecordRemindRow(entry.Record, withAmount, today));
}

void AddPlans(QList<TRemindRow> &rows, const TPlanList &list, bool executedToday)
{
  for (const TPlanEntry &entry : list)
    if (entry.Schedule)
      rows.append(ScheduleRemindRow(*entry.Schedule, executedToday));
}

bool OpenAcctRegister(int acctID)
{
  TCommandContext context;
  context.Ctrl = PlanningController();
  return Commands::OpenAccountRegister(context, acctID);
}
}  // namespace

int RemindActionsOf(const TRemindRow &row)
{
  // A plan that belongs to an account offers no detail. A due household plan gives 2 | 4 | 8 = 14,
  // the same plan owned by an account 2 | 4 = 6.
  const int detail = OfHousehold(row) ? raDetail : 0;
  switch (row.Kind) {
  case rcBalance:
  case rcCreditCard:
  case rcSecurity:
  case rcFund:
  case rcBudget:
  case rcBudgetIncome:
  case rcBudgetExpense: return raNoRemind;
  case rcDuePlan: return raExecute | raSkip | detail;
  case rcDuePlanToo: return raSkip | detail;
  case rcExecutedToday: return detail;
  case rcDepositEnd: return raExecute;
  case rcAcctEnd: return raDetail;
  default: return 0;
  }
}

TRemindRow RecordRemindRow(const RRemind &record, bool withAmount, const QDate &today)
{
  TRemindRow row = KindRow(record.Kind);
  row.ID = record.ID;
  row.Name = record.Name;
  row.Describe = record.Message;
  // Birthday rows leave both date and amount empty, even when withAmount is set.
  if (record.Kind != rcBirthday) {
    row.Date = ShortDate(today);
    if (withAmount)
      row.Amount = record.CurrentValue.Format(2, true);
  }
  return row;
}

TRemindRow ScheduleRemindRow(const TSchedule &plan, bool executedToday)
{
  // Having been executed today outweighs the plan's type; the type only separates due plans that
  // can be executed from those that can just be skipped.
  TRemindRow row = KindRow(executedToday ? rcExecutedToday : plan.Type == ScheduleRemind ? rcDuePlanToo : rcDuePlan);
  row.ID = plan.ID;
  row.PlanAcctID = plan.AcctID;
  row.Name = plan.AcctID > 0 ? TStdAcct::GetAcctName(plan.AcctID) : QString();
  row.Date = ShortDate(executedToday ? plan.LastDate : plan.GetNextDate());
  row.Describe = plan.Describe;
  return row;
}

QList<TRemindRow> AlertRemindRows(TReminder &reminder, TRemindScope scope)
{
  QList<TRemindRow> rows;
  AddRecords(rows, reminder.GetAlerts(), true, false);
  if (scope == TRemindScope::Window) {
    AddRecords(rows, reminder.GetBondReminders(), true, false);
    AddRecords(rows, reminder.GetGoalReminders(), false, false);
  }
  // Budget lines depend on their own switch, and those whose message is blank are left out.
  if (reminder.IsKindEnabled(rcBudget))
    AddRecords(rows, reminder.GetBudgetReminders(), false, true);
  return rows;
}

QList<TRemindRow> PlanRemindRows(TReminder &reminder, TRemindScope scope)
{
  QList<TRemindRow> rows;
  AddPlans(rows, reminder.GetDuePlans(), false);
  if (scope == TRemindScope::Panel)
    AddPlans(rows, reminder.GetExecutedToday(), true);
  return rows;
}

bool IsPlanRemindRow(const TRemindRow &row)
{
  return row.Kind == rcDuePlan || row.Kind == rcAutoExecuted || row.Kind == rcDuePlanToo || row.Kind == rcExecutedToday;
}

bool RunRemindAction(TRemindAction action, const TRemindRow &row)
{
  // Skipping is 4 and a maturing deposit offers only 2, so 4 & 2 is 0 and nothing runs.
  if (!(RemindActionsOf(row) & action))
    return false;
  switch (action) {
  case raExecute:
    if (row.Kind == rcDepositEnd)
      return TransDlg::TTransDlgFm::NewTransaction(TTT_FixedDepositMature, row.ID, 0, 0) > 0;
    return TransDlg::TTransDlgFm::ExecutePlannedTransaction(row.ID) == 1;
  case raSkip: return SkipPlanOccurrence(row.ID, row.KindName);
  case raDetail:
    if (row.Kind == rcAcctEnd) {
      OpenAcctRegister(row.ID);  // the register of the account's own kind; the list stays
      // Opening a register changes nothing in the book, so the caller is told not to rebuild.
      return false;
    }
    return TPlanDlg::EditPlan(row.ID) > 0;
  case raNoRemind: {
    TReminder *reminder = Reminder();
    return reminder && reminder->DeleteSetting(row.Kind, row.ID);
  }
  }
  return false;
}

#pragma once
// The rows of the reminder lists (the recent reminders window and the reminder panel
// of the centers) and what the user can do with each: one row per finding of the open
// book's reminder object, and the actions "执行", "跳过", "详情" and "不再提醒" run on a
// row.

#include <QDate>
#include <QList>
#include <QString>

class TReminder;
struct RRemind;
class TSchedule;

struct TRemindRow {
  int Kind = 0;      // a TRemindCode
  int ID = 0;        // setting row, account, bond, person or goal; the plan for plan rows
  QString KindName;  // "账户余额", "计划执行" ...
  QString Name;      // the object's name; a plan's account
  QString Date;      // the day it is reminded on; empty for birthdays
  QString Describe;
  QString Amount;      // "1,234.50"; empty where no amount belongs
  int PlanAcctID = 0;  // the plan's owning account (plan rows)
};

enum TRemindAction : int { raNoRemind = 1, raExecute = 2, raSkip = 4, raDetail = 8 };

// The actions a row offers (TRemindAction bits): budget and limit rows can be
// silenced, due plans executed and skipped, a maturing fixed deposit entered, another
// maturing account and a plan of the household shown in detail.
int RemindActionsOf(const TRemindRow &row);

// A row of a finding dated today; withAmount shows its current value.
TRemindRow RecordRemindRow(const RRemind &record, bool withAmount, const QDate &today);
// A row of a due plan, or of one executed today (kind 11, dated by its last day).
TRemindRow ScheduleRemindRow(const TSchedule &plan, bool executedToday);

// Where a list is shown: the window lists bonds and goals as well, the panel the
// plans executed today.
enum class TRemindScope { Panel, Window };
// The findings (alerts; in the window bonds and goals; budget lines when budget
// reminders are on), rebuilt from the book.
QList<TRemindRow> AlertRemindRows(TReminder &reminder, TRemindScope scope);
// The due plans (and in the panel the plans executed today), rebuilt from the book.
QList<TRemindRow> PlanRemindRows(TReminder &reminder, TRemindScope scope);
// Whether a row belongs to the plan part of a list.
bool IsPlanRemindRow(const TRemindRow &row);

// Runs one action on row (nothing when the row does not offer it); true when the
// book may have changed and the list should be rebuilt.
bool RunRemindAction(TRemindAction action, const TRemindRow &row);

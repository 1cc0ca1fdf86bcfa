#pragma once
// The reminder object: everything the household should be told about today for the
// open book: plans that fall due, balances outside their limits, overdrawn credit
// cards, security and fund prices outside a watched band, this month's budget
// deviations, treasury bonds that mature or pay interest, family birthdays, accounts
// that reach their end date and savings goals that end today.
//
// Each kind of finding is kept in its own list. A list is rebuilt when it is asked for
// and the book's data changed (the data version moved) or the day changed since it was
// built, or when a rebuild is forced; otherwise the list built before is answered.
//
// The main window's idle check asks IdleCheck whether to play the reminder sound and
// make its reminder item blink; the version stamp is the data version at which that
// check last ran (-1 after a book opens, so that the first check always runs).
//
// One object per open book, in the book context (Reminder()); the book service
// "reminders" resets it at every opening.

#include "Budget.h"
#include "BusinessUT.h"
#include "Goal.h"
#include "Money.h"
#include "Schedule.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TKVIniFile;

// A date column that holds a date: not empty, and not the zero date that older books
// wrote for an unknown date.
#define KV_REMIND_DATE_SET(col) "(" col " is not null and " col "<>'' and substr(" col ",1,10)<>'1899-12-30')"

// Reminder codes (one byte in a record).
enum TRemindCode : int {
  rcBalance = 1, rcCreditCard = 2, rcSecurity = 3, rcFund = 4, rcBudget = 5, rcDuePlan = 6, rcAutoExecuted = 7,
  rcDuePlanToo = 8, rcBond = 9, rcBirthday = 10, rcExecutedToday = 11, rcDepositEnd = 12, rcBudgetIncome = 13,
  rcBudgetExpense = 14, rcAcctEnd = 15, rcGoalEnd = 16
};

// The caption of a reminder code; any other code leaves caption as it was.
void ReminderKindName(int code, QString &caption);

// One finding.
struct RRemind {
  int ID = 0;          // setting row, bond row, person, account, goal; 0 for budget lines
  quint8 Kind = 0;     // a TRemindCode
  int ObjectID = 0;
  Money MinValue;
  Money MaxValue;
  QString Message;     // readers skip a record whose trimmed message is empty
  Money CurrentValue;  // balance, overdraft, price or actual amount
  QString Name;
};

// One watched object of the reminder settings (kinds 1 to 4); ID 0 for a new row.
struct TRemindSetting {
  int ID = 0;
  int Kind = rcBalance;
  int ObjectID = 0;
  Money MinValue;
  Money MaxValue;
};

struct TRemindEntry {
  QString Label;
  RRemind Record;
};
using TRemindList = QList<TRemindEntry>;

// Fills lines with the budget's lines of one calendar month against the booked
// amounts, over all visible accounts and all categories, in the budget's currency
// (expense budgets and expenses negative); false when they could not be read. Lines
// of child categories (ParentID set) are not reminded: their parents hold them.
using TBudgetLineSource = std::function<bool(int budgetID, int year, int month, TBudgetActualList &lines)>;

// What the main window does after an idle check.
struct TAlertAction {
  bool PlaySound = false;
  bool StartBlink = false;
  bool StopBlink = false;
  bool operator==(const TAlertAction &) const = default;
};

class TReminder : public TBaseObject {
public:
  // ---- type switches and settings ----
  SQL_STATEMENT(SQL_KindEnabled, "select IsRemind from TBRemindTypeSet where ID=?");
  SQL_STATEMENT(SQL_SetKindEnabled, "update TBRemindTypeSet set IsRemind=? where ID=?");
  // The switch of a kind whose row the book lacks.
  SQL_STATEMENT(SQL_InsertKind, "insert into TBRemindTypeSet (IsRemind, ID) values (?, ?)");
  SQL_STATEMENT(SQL_SettingsOfType, "select * from TBRemindSetting where RemindType=? order by ID");
  SQL_STATEMENT(SQL_CreditCards, "select * from TBCreditCardAcct");
  SQL_STATEMENT(SQL_SettingExists, "select ID from TBRemindSetting where RemindType=? and ObjectID=? and ID<>?");
  SQL_STATEMENT(SQL_DeleteSetting, "delete from TBRemindSetting where ID=?");
  SQL_STATEMENT(SQL_InsertSetting,
                "insert into TBRemindSetting (RemindType, ObjectID, MinValue, MaxValue) values (?, ?, ?, ?)");
  SQL_STATEMENT(SQL_UpdateSetting,
                "update TBRemindSetting set RemindType=?, ObjectID=?, MinValue=?, MaxValue=? where ID=?");
  SQL_STATEMENT(SQL_CardPoint, "select ID from TBRemindSetting where RemindType=2 and ObjectID=?");
  SQL_STATEMENT(SQL_InsertCardPoint, "insert into TBRemindSetting (RemindType, ObjectID, MaxValue) values (2, ?, ?)");
  SQL_STATEMENT(SQL_UpdateCardPoint, "update TBRemindSetting set MaxValue=? where RemindType=2 and ObjectID=?");
  SQL_STATEMENT(SQL_BudgetThreshold, "select MinValue from TBRemindSetting where RemindType=5 and ObjectID=0");
  SQL_STATEMENT(SQL_DeleteBudgetThreshold, "delete from TBRemindSetting where RemindType=5 and ObjectID=0");
  SQL_STATEMENT(SQL_InsertBudgetThreshold,
                "insert into TBRemindSetting (RemindType, ObjectID, MinValue) values (5, 0, ?)");

  // ---- the findings ----
  // Settings of balance limits (1) or credit cards (2) whose account exists, with what
  // the messages need. A credit-card setting needs a credit-card account.
  SQL_STATEMENT(SQL_AcctSettings,
                "select s.ID, s.ObjectID, s.MinValue, s.MaxValue, a.Name, "
                "(select ChineseName from TBCurrency where TransObjID=a.CurrType) as CurrName, "
                "(select Limited from TBCreditCardAcct where AcctID=a.ID) as Limited "
                "from TBRemindSetting s join TBStdAcct a on a.ID=s.ObjectID "
                "where s.RemindType=?1 and (?1<>2 or a.AcctType=3) order by s.ID");
  // Price settings of securities (3) or funds (4) with the object's name and its newest
  // book price; objects without a price are left out.
  SQL_STATEMENT(SQL_PriceSettings,
                "select * from (select s.ID, s.ObjectID, s.MinValue, s.MaxValue, "
                "coalesce((select SecuName from TBSecurities where TransObjID=s.ObjectID and ?1=3), "
                "(select ShortName from TBOpenFund where TransObjID=s.ObjectID and ?1=4)) as Name, "
                "(select MessureQuant from TBStdPrice where ObjectID=s.ObjectID "
                "order by PriceDate desc, ID desc limit 1) as Price "
                "from TBRemindSetting s where s.RemindType=?1) where Name is not null and Price is not null "
                "order by ID");
  SQL_STATEMENT(SQL_ExecutedOn, "select * from TBSchedule where Type>1 and substr(LastDate,1,10)=? order by ID");
  // Bonds with an end date and at least one coupon date.
  SQL_STATEMENT(SQL_Bonds,
                "select ID, TransObjID, DebtName, EndDate, PayDate1, PayDate2 from TBDebtObject "
                "where " KV_REMIND_DATE_SET("EndDate") " and (" KV_REMIND_DATE_SET("PayDate1") " or "
                KV_REMIND_DATE_SET("PayDate2") ") order by ID");
  // Family members with a known birthday (older books wrote the zero date for none).
  SQL_STATEMENT(SQL_Birthdays,
                "select ID, Name, Birth from TBPerson where Type=0 and " KV_REMIND_DATE_SET("Birth") " order by ID");
  // Open accounts that end in [?1, ?2], and loans. With ?3 = 0 (the calendar) the fixed
  // deposits that asked for a maturity reminder; with ?3 = 1 (the reminder list) those
  // without one (the others are listed with the due plans) and only loans that have a
  // repayment mode.
  // clang-format off
  SQL_STATEMENT(SQL_AcctsEnding,
                "select * from (select a.ID, a.Name, a.AcctType, b.EndDate from TBStdAcct a, TBDepositAcct b "
                "where a.WriteOff=0 and b.AcctID=a.ID and (coalesce(b.RemindFlag,0)<>0)=(?3=0) and a.AcctType=5 "
                "and coalesce(a.Finished,0)=0 and " KV_REMIND_DATE_SET("b.EndDate") " union "
                "select a.ID, a.Name, a.AcctType, b.EndDate from TBStdAcct a, TBDebtAcct b "
                "where a.WriteOff=0 and b.AcctID=a.ID and a.AcctType=6 and coalesce(a.Finished,0)=0 "
                "and (?3=0 or coalesce(b.PayMode,0)<>0) and " KV_REMIND_DATE_SET("b.EndDate") ") "
                "where substr(EndDate,1,10)>=?1 and substr(EndDate,1,10)<=?2 order by substr(EndDate,1,10), ID");
  // clang-format on
  SQL_STATEMENT(SQL_BudgetCurrency,
                "select (select ChineseName from TBCurrency where TransObjID=b.CurrTypeID) as CurrName "
                "from TBBudget b where b.ID=?");

  TReminder();
  ~TReminder() override;

  // The reminder object keeps no row.
  bool Load(int) override { return true; }
  bool Save() override { return true; }

  // ---- lists (each rebuilt when stale, see above) ----
  const TPlanList &GetDuePlans();
  // Balance limits, credit cards, security prices, fund prices, birthdays, account
  // end dates, in this order.
  const TRemindList &GetAlerts();
  const TRemindList &GetBudgetReminders();
  const TRemindList &GetBondReminders();
  const TRemindList &GetGoalReminders();
  const TPlanList &GetExecutedToday();

  // Rebuilds the lists (but the goals') and answers whether the main window should
  // alert: something is listed, and when the user has looked at the reminders since
  // the last alert, the list sizes changed since.
  bool Refresh();
  // The main window's idle check while a book is open. reminderWindowShown: the
  // recent-reminders window is the current window. Moves the stamp.
  TAlertAction IdleCheck(bool reminderWindowShown);

  // ---- type switches and settings ----
  bool IsKindEnabled(int type);
  // Writes the switch as -1 (on) or 0 (off), the values books of this kind carry;
  // readers take any value other than 0 as on.
  bool SetKindEnabled(int type, bool on);
  // The setting rows of one kind, in the book's order.
  QList<TRemindSetting> Settings(int type);
  // Each credit card's reminder limit, by account.
  QHash<int, Money> CreditCardLimits();
  bool SettingExists(int type, int objectID, int id);
  // Why a setting row may not be written ("最小值应小于最大值" ...), empty when it may:
  // the object chosen, not watched twice, limits of 0 or more in order (a maximum of 0
  // is no upper limit; equal prices are accepted). Credit cards have no limit checks.
  QString SettingRefusal(const TRemindSetting &row);
  // Writes the row (a new row gets its ID); false with nothing written and the reason
  // in Refusal::Last when it is refused or the write fails.
  bool SaveSetting(TRemindSetting &row);
  // The watched range of one object (balance limits 1, security prices 3, fund prices
  // 4): the row of that kind and object is changed, else one is added; row.ID becomes
  // that row's. The lookup and the write are one transaction. False with nothing
  // written and the reason in Refusal::Last when SettingRefusal refuses the range, the
  // kind is another, or the write fails.
  bool SetObjectRange(TRemindSetting &row);
  // The budget kinds (5, 13, 14) switch every budget reminder off; any other kind
  // deletes the setting row.
  bool DeleteSetting(int kind, int id);
  // The overdraft from which the card is reminded; a negative amount is refused (false,
  // nothing written, the reason in Refusal::Last).
  bool SetCardReminderPoint(int acctID, Money amount);
  // The deviation ratio from which a budget line is reminded; 0.1 when not set.
  double GetBudgetThreshold();
  // Refused (false, nothing written, the reason in Refusal::Last) for a ratio that is
  // not a finite number of 0 or more that an amount can hold.
  bool SetBudgetThreshold(double ratio);

  // ---- flags ----
  void SetSeen(bool on) { m_seen = on; }
  bool Seen() const { return m_seen; }
  void SetForceRefresh(bool on) { m_force = on; }
  bool ForceRefresh() const { return m_force; }
  bool FirstCheck() const { return m_firstCheck; }
  void SetFirstCheck(bool on) { m_firstCheck = on; }
  int Stamp() const { return m_stamp; }
  void SetStamp(int version) { m_stamp = version; }
  // A book was opened: stamp -1, every list stale.
  void ResetForOpening();
  // Frees every list (the book closes).
  void ClearLists();

  // ---- snoozing: silences the sound and blinking for today only ----
  // The program's ini file ("RemindSet", "NoRemindDate"); by default the settings
  // object's. Without one, nothing is snoozed.
  void SetIniFile(TKVIniFile *ini) { m_ini = ini; }
  bool IsSnoozedToday() const;
  bool SetSnoozeToday(bool on);

  static void ClearRemindList(TRemindList &list) { list.clear(); }

  // Calendar lines "yyyy-MM-dd|账户\"name\"到期" of the open accounts that end in
  // [from, to]: fixed deposits that asked for a maturity reminder (到期提醒), and loans.
  // (The reminder list takes the deposits that did not: the others are reminded by
  // their maturity plans.)
  bool ListMaturingAccts(QStringList &lines, const QDate &from, const QDate &to);

  // The budget lines of this month for the current budget (every line, messages empty
  // under the threshold), whether or not budget reminders are switched on; list is
  // emptied first. currencyName (when given) gets the budget currency's name, empty
  // without a current budget. False when there is no current budget or the lines
  // could not be read.
  bool BudgetCheck(TRemindList &list, QString *currencyName = nullptr);

  // The goals that end today, measured.
  bool GetGoalResults(QList<TGoalResultItem> &list);
  static void FreeGoalResults(QList<TGoalResultItem> &list) { ::FreeGoalResults(list); }

  // Where the budget lines come from: by default the budget's month query
  // (TBudgetQuery::QueryMonth); without a source there are none.
  void SetBudgetLineSource(TBudgetLineSource source) { m_budgetSource = std::move(source); }

  // Days before an event from which it is reminded (bonds, birthdays, end dates).
  static constexpr int AheadDays = 3;
  // The anniversary of date that falls in [today, today + AheadDays] (29 February on
  // 28 February in a common year), this year's before next year's; invalid for none.
  static QDate AnniversaryWithin(const QDate &date, const QDate &today);

private:
  // The stamp of a list: data version and day at which it was built.
  struct Built {
    int version = -1;
    QDate day;
    bool valid = false;
  };
  bool Stale(Built &built);

  void BuildDuePlans();
  void BuildAlerts();
  void BuildBudgetLines();
  void BuildBonds();
  void BuildGoals();
  void BuildExecutedToday();
  void AddAcctLimits(bool creditCards);
  void AddPriceBands(int type);
  void AddBirthdays();
  void AddAcctEnds();
  // Writes row (update by ID, else insert, the new ID in row.ID) on q's open transaction.
  static bool WriteSetting(TBaseQuery &q, TRemindSetting &row);

  TPlanList m_duePlans, m_executedToday;
  TRemindList m_alerts, m_budget, m_bonds, m_goals;
  Built m_duePlansBuilt, m_executedBuilt, m_alertsBuilt, m_budgetBuilt, m_bondsBuilt, m_goalsBuilt;
  int m_stamp = -1;
  bool m_force = false;
  bool m_seen = false;
  bool m_firstCheck = true;
  TKVIniFile *m_ini = nullptr;
  TBudgetLineSource m_budgetSource;
};

// The open book's reminder object, or nullptr.
TReminder *Reminder();
// Registers the book service "reminders": the reminder object is made at the first
// opening and reset at each, its lists are freed at closing; the schedules' stamp
// hook reaches it.
void RegisterReminderService();

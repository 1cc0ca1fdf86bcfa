/*
 * Builds the lists of reminders on demand, decides when the user is to be alerted, and stores the
 * reminder settings. Each list has a getter that asks Stale whether the data version or the day
 * has moved on and, if so, runs its builder. Refresh calls most of these getters and compares the
 * list sizes from before and after; IdleCheck turns its answer into blinking and sound and
 * remembers the data version it has dealt with. The setting methods check their input, write
 * inside a transaction and leave the reason for a refused setting with Refusal.
 */
#include "Remind.h"

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "Clock.h"
#include "DicList.h"
#include "ErrProcess.h"
#include "KVIniFile.h"
#include "Refusal.h"
#include "RemindNotify.h"
#include "Schedule.h"
#include "SettingUT.h"

#include <cmath>

namespace {
const QString kLabelBalance = QStringLiteral("账户余额提醒");
const QString kLabelSecurity = QStringLiteral("证券行情提醒");
const QString kLabelFund = QStringLiteral("基金行情提醒");
const QString kLabelBudget = QStringLiteral("预算提醒");
const QString kLabelBond = QStringLiteral("国债提醒");
const QString kLabelBirthday = QStringLiteral("生日提醒");
const QString kLabelAcctEnd = QStringLiteral("账户到期提醒");
const QString kLabelGoal = QStringLiteral("理财目标到期");
const QString kSnoozeSection = QStringLiteral("RemindSet");
const QString kSnoozeKey = QStringLiteral("NoRemindDate");
// A deviation of 10 percent, used while the book holds no threshold of its own.
constexpr double kDefaultThreshold = 0.1;

QString DateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString Amount(Money m) { return m.Format(2, true); }
QString Price(Money m) { return m.Format(4, true); }
// "(name)", or nothing for an empty name.
QString CurrencyText(const QString &name) { return name.isEmpty() ? QString() : u'(' + name + u')'; }
// head + "name" (the name between double quotes).
QString Quoted(const QString &head, const QString &name) { return head + u'"' + name + u'"'; }

TField F(const TRowCursor &row, const char *name) { return row.FieldByName(QString::fromLatin1(name)); }

// A date column that may hold a date and time; invalid when empty or damaged.
QDate DateOf(const TField &field)
{
  // Blank and null columns are answered before AsDate is tried, and text it cannot convert ends in
  // the same invalid date, so callers test isValid and need no handler of their own.
  try {
    return field.IsNull() || field.AsString().trimmed().isEmpty() ? QDate() : field.AsDate();
  } catch (const EConvertError &) {
    return {};
  }
}

// The reading of one row of a list: a row that cannot be read or whose amounts leave
// Money's range is logged and skipped; the other rows still make their findings.
template <class Fn> auto EachRow(const char *where, Fn fn)
{
  // The wrapper holds a copy of fn but only the pointer where, so callers pass a string literal.
  // Records that fn appended before it threw stay in the list.
  return [where, fn](const TRowCursor &row) {
    try {
      fn(row);
    } catch (const std::exception &e) {
      TErrProcess::LogException(e, QString::fromLatin1(where));
    }
  };
}


// The message of a budget line (empty under the threshold or for a category that is
// neither income nor expense).
QString BudgetMessage(const BudgetActualRecord &line, double threshold, const QString &currency)
{
  // Actual minus budget, so the sign tells the direction. With a budget of 1000, an actual income
  // of 1150 and a threshold of 0.1, the ratio is 0.15 and a message is made; at 1050 it is 0.05
  // and the text stays empty. A zero budget cannot divide: it gets a ratio above the threshold and
  // is reported whatever the actual amount.
  const Money deviation = line.Actual - line.Budget;
  const double ratio =
      line.Budget.IsZero() ? threshold + 1 : std::fabs(deviation.ToDouble()) / std::fabs(line.Budget.ToDouble());
  if (ratio < threshold)
    return {};
  // A deviation of zero gets this far when the threshold is 0 or the budget is zero; it is worded
  // as being on budget and shows no amount.
  const int sign = deviation.IsZero() ? 0 : (deviation < Money() ? -1 : 1);
  QString head, tail;
  if (line.CType == 1) {
    head = QStringLiteral("本月实际收入");
    tail = sign < 0   ? QStringLiteral("低于该项预算收入")
           : sign > 0 ? QStringLiteral("超过该项预算收入")
                      : QStringLiteral("与该项预算收入持平");
  } else if (line.CType == 2) {
    head = QStringLiteral("本月实际支出");
    // The wording is the reverse of income, which fits expenses held as negative amounts: a budget
    // of -1000 and an actual -1200 deviate by -200, and that is 200 spent over the budget.
    tail = sign < 0   ? QStringLiteral("超过该项预算支出")
           : sign > 0 ? QStringLiteral("低于该项预算支出")
                      : QStringLiteral("与该项预算支出持平");
  } else {
    return {};
  }
  QString message = Quoted(head, line.CName) + tail;
  if (sign != 0)
    message += Amount(deviation.Abs()) + QStringLiteral("元") + currency;
  return message;
}

// The record of a budget line (code 13 income, 14 expense, 5 any other category).
RRemind BudgetRecord(const BudgetActualRecord &line, double threshold, const QString &currency)
{
  // A line under the threshold still gets its record, with an empty Message, so a reader of the
  // list has to test the text. ObjectID carries the category type here, not the id of an object.
  RRemind r;
  r.Kind = quint8(line.CType == 1 ? rcBudgetIncome : line.CType == 2 ? rcBudgetExpense : rcBudget);
  r.ObjectID = line.CType;
  r.MaxValue = line.Budget;
  r.CurrentValue = line.Actual;
  r.Name = line.CName;
  r.Message = BudgetMessage(line, threshold, currency);
  return r;
}

QString ListSizes(std::initializer_list<qsizetype> sizes)
{
  // Gives a text such as 2,0,5,1,0 that Refresh can compare as a whole; the comma keeps 1,12 apart
  // from 11,2.
  QStringList parts;
  for (qsizetype n : sizes)
    parts << QString::number(n);
  return parts.join(u',');
}
}

void ReminderKindName(int code, QString &caption)
{
  // A code without a case leaves caption as the caller set it.
  switch (code) {
  case rcBalance: caption = QStringLiteral("账户余额"); break;
  case rcCreditCard: caption = QStringLiteral("信用卡透支限额"); break;
  case rcSecurity: caption = QStringLiteral("证券市价"); break;
  case rcFund: caption = QStringLiteral("开放式基金价格"); break;
  case rcBudget: caption = QStringLiteral("收支预算"); break;
  case rcDuePlan:
  case rcDuePlanToo: caption = QStringLiteral("计划执行"); break;
  case rcAutoExecuted: caption = QStringLiteral("已自动执行"); break;
  case rcBond: caption = QStringLiteral("国债到期"); break;
  case rcBirthday: caption = QStringLiteral("生日提醒"); break;
  case rcExecutedToday: caption = QStringLiteral("今日已执行计划"); break;
  case rcDepositEnd:
  case rcAcctEnd: caption = QStringLiteral("账户到期"); break;
  case rcBudgetIncome: caption = QStringLiteral("预算收入"); break;
  case rcBudgetExpense: caption = QStringLiteral("预算支出"); break;
  case rcGoalEnd: caption = QStringLiteral("理财目标到期"); break;
  default: break;
  }
}

// ---- TReminder ------------------------------------------------------------------------------
namespace {
bool MonthBudgetLines(int budgetID, int year, int month, TBudgetActualList &lines)
{
  // The budget source that the constructor installs. It answers true even when the month has no
  // lines, so an empty budget still counts as a check that was made.
  TBudgetQuery query;
  query.Options().ListChild = false;  // top-level categories, their children rolled in
  query.QueryMonth(budgetID, year, month, lines);
  return true;
}
}

TReminder::TReminder() : m_budgetSource(MonthBudgetLines) {}
TReminder::~TReminder() = default;

bool TReminder::Stale(Built &built)
{
  // The day is part of the test because what is due changes at midnight even if no data does. The
  // mark is set before the list is built, so a caller that gets true must build at once: the next
  // call already answers false unless m_force is set.
  const QDate today = Clock::Today();
  if (!m_force && built.valid && built.version == DataVersion() && built.day == today)
    return false;
  built.version = DataVersion();
  built.day = today;
  built.valid = true;
  return true;
}

void TReminder::ResetForOpening()
{
  ClearLists();
  // A stamp that happened to equal the present data version would keep IdleCheck from looking at
  // the lists of the newly opened book.
  m_stamp = -1;
}

void TReminder::ClearLists()
{
  m_duePlans.clear();
  m_executedToday.clear();
  m_alerts.clear();
  m_budget.clear();
  m_bonds.clear();
  m_goals.clear();
  // The marks go together with the lists; otherwise Stale would take the emptied lists for current
  // ones and the getters would return them as they are.
  for (Built *b : {&m_duePlansBuilt, &m_executedBuilt, &m_alertsBuilt, &m_budgetBuilt, &m_bondsBuilt, &m_goalsBuilt})
    *b = Built();
}

// Returns the member itself, as the other list getters do. A later call that finds the list stale
// refills it, so a caller that needs the rows for longer must copy them.
const TPlanList &TReminder::GetDuePlans()
{
  if (Stale(m_duePlansBuilt))
    BuildDuePlans();
  return m_duePlans;
}

const TRemindList &TReminder::GetAlerts()
{
  if (Stale(m_alertsBuilt))
    BuildAlerts();
  return m_alerts;
}

const TRemindList &TReminder::GetBudgetReminders()
{
  if (Stale(m_budgetBuilt))
    BuildBudgetLines();
  return m_budget;
}

const TRemindList &TReminder::GetBondReminders()
{
  if (Stale(m_bondsBuilt))
    BuildBonds();
  return m_bonds;
}

const TRemindList &TReminder::GetGoalReminders()
{
  if (Stale(m_goalsBuilt))
    BuildGoals();
  return m_goals;
}

const TPlanList &TReminder::GetExecutedToday()
{
  if (Stale(m_executedBuilt))
    BuildExecutedToday();
  return m_executedToday;
}

// ---- schedules -------------------------------------------------------------------------------
void TReminder::BuildDuePlans()
{
  TDicList().CollectDueSchedules(m_duePlans, Clock::Today());
}

void TReminder::BuildExecutedToday()
{
  // The filter lets each row through, so the choice of rows rests on the query and the date it is
  // given.
  ReadScheduleRows(m_executedToday, QString::fromUtf8(SQL_ExecutedOn), {Clock::Today()},
                   [](const TSchedule &) { return true; });
}

// ---- alerts ---------------------------------------------------------------------------------
void TReminder::BuildAlerts()
{
  m_alerts.clear();
  // The order of the calls is the order in the list. Birthdays and account ends have no switch
  // here. An exception that gets past the handling of single rows ends the build, and the alerts
  // collected so far are kept.
  try {
    if (IsKindEnabled(rcBalance))
      AddAcctLimits(false);
    if (IsKindEnabled(rcCreditCard))
      AddAcctLimits(true);
    if (IsKindEnabled(rcSecurity))
      AddPriceBands(rcSecurity);
    if (IsKindEnabled(rcFund))
      AddPriceBands(rcFund);
    AddBirthdays();
    AddAcctEnds();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TReminder.GetAlerts"));
  }
}

void TReminder::AddAcctLimits(bool creditCards)
{
  // One loop serves ordinary accounts and credit cards; the flag picks the settings that are read
  // and the rules applied to the balance. Without a balance cache a balance counts as 0.
  TAcctObjBalance *cache = AcctObjBalance();
  TKvQuery q;
  q.ForEachRow(QString::fromUtf8(SQL_AcctSettings), {creditCards ? rcCreditCard : rcBalance},
               EachRow("TReminder.AcctLimits", [&](const TRowCursor &row) {
                 RRemind r;
                 r.Kind = quint8(creditCards ? rcCreditCard : rcBalance);
                 r.ID = F(row, "ID").AsInteger();
                 r.ObjectID = F(row, "ObjectID").AsInteger();
                 r.MinValue = F(row, "MinValue").AsCurrency();
                 r.MaxValue = F(row, "MaxValue").AsCurrency();
                 r.Name = F(row, "Name").AsString();
                 const QString currency = QStringLiteral("元") + CurrencyText(F(row, "CurrName").AsString());
                 const Money balance = cache ? cache->GetAcctBalance(r.ObjectID, true) : Money();
                 // Copies r at the moment of the call, so r.CurrentValue has to be set before add
                 // is used. The copy lets one card give two records with different texts.
                 auto add = [this, &r](const QString &message) {
                   RRemind rec = r;
                   rec.Message = message;
                   m_alerts.append({kLabelBalance, rec});
                 };
                 // A MaxValue of 0 means no upper limit. With a minimum of 500 and a balance of
                 // 320 the message names the missing 180; a balance equal to a limit makes no
                 // alert.
                 if (!creditCards) {
                   r.CurrentValue = balance;
                   if (balance < r.MinValue)
                     add(Quoted(QStringLiteral("账户"), r.Name) + QStringLiteral("余额比账户最小限额低") +
                         Amount(r.MinValue - balance) + currency);
                   else if (!r.MaxValue.IsZero() && balance > r.MaxValue)
                     add(Quoted(QStringLiteral("账户"), r.Name) + QStringLiteral("余额比账户最大限额高") +
                         Amount(balance - r.MaxValue) + currency);
                   return;
                 }
                 // A card in credit has no overdraft. From here on the amount owed is positive: a
                 // balance of -1200 is an overdraft of 1200. With a reminder point of 1000 and a
                 // limit of 1100, it gives two records, one for 200 over the point and one for 100
                 // over the limit.
                 if (balance > Money())
                   return;
                 const Money overdraft = balance.Abs();
                 const Money limit = F(row, "Limited").AsCurrency();
                 r.CurrentValue = overdraft;
                 const QString head = Quoted(QStringLiteral("信用卡账户"), r.Name);
                 if (overdraft > r.MaxValue)
                   add(head + QStringLiteral("透支超过提醒点") + Amount(overdraft - r.MaxValue) + currency);
                 if (overdraft > limit)
                   add(head + QStringLiteral("透支超过限额") + Amount(overdraft - limit) + currency);
               }));
}

void TReminder::AddPriceBands(int type)
{
  // Securities and funds share the loop and differ in the wording, the label and the settings
  // read.
  const QString head = type == rcSecurity ? QStringLiteral("证券") : QStringLiteral("基金");
  const QString &label = type == rcSecurity ? kLabelSecurity : kLabelFund;
  TKvQuery q;
  q.ForEachRow(QString::fromUtf8(SQL_PriceSettings), {type},
               EachRow("TReminder.PriceBands", [&](const TRowCursor &row) {
                 RRemind r;
                 r.Kind = quint8(type);
                 r.ID = F(row, "ID").AsInteger();
                 r.ObjectID = F(row, "ObjectID").AsInteger();
                 r.MinValue = F(row, "MinValue").AsCurrency();
                 r.MaxValue = F(row, "MaxValue").AsCurrency();
                 r.Name = F(row, "Name").AsString();
                 r.CurrentValue = F(row, "Price").AsCurrency();
                 // Prices on a bound count as inside the band. With a band of 10 to 12, a price of
                 // 9.5 is reported as 0.5 too low, 12.25 as 0.25 too high, and 12 not at all.
                 if (r.CurrentValue < r.MinValue)
                   r.Message = Quoted(head, r.Name) + QStringLiteral("行情低于提醒设置") +
                               Price(r.MinValue - r.CurrentValue) + QStringLiteral("元");
                 else if (r.CurrentValue > r.MaxValue)
                   r.Message = Quoted(head, r.Name) + QStringLiteral("行情超出提醒设置") +
                               Price(r.CurrentValue - r.MaxValue) + QStringLiteral("元");
                 else
                   return;
                 m_alerts.append({label, r});
               }));
}

QDate TReminder::AnniversaryWithin(const QDate &date, const QDate &today)
{
  if (!date.isValid() || !today.isValid())
    return {};
  // Next year is tried as well, for the days around New Year. On 28 December, a date of 2 January
  // lies far back in this year but 5 days ahead in the next, and is returned if AheadDays is at
  // least 5. Today itself counts, with 0 days ahead.
  for (int year : {today.year(), today.year() + 1}) {
    QDate day(year, date.month(), date.day());
    if (!day.isValid())  // 29 February in a common year
      day = QDate(year, date.month(), 28);
    const qint64 ahead = today.daysTo(day);
    if (ahead >= 0 && ahead <= AheadDays)
      return day;
  }
  return {};
}

void TReminder::AddBirthdays()
{
  const QDate today = Clock::Today();
  TKvQuery q;
  q.ForEachRow(QString::fromUtf8(SQL_Birthdays), {}, EachRow("TReminder.Birthdays", [&](const TRowCursor &row) {
                 const QDate day = AnniversaryWithin(DateOf(F(row, "Birth")), today);
                 // Skips people without a readable birth date as well as those whose birthday is
                 // further off than AheadDays.
                 if (!day.isValid())
                   return;
                 RRemind r;
                 r.Kind = rcBirthday;
                 r.ID = F(row, "ID").AsInteger();
                 r.Name = F(row, "Name").AsString();
                 const qint64 ahead = today.daysTo(day);
                 const QString when = QStringLiteral("的生日[") + DateText(day) + u']';
                 r.Message = ahead == 0 ? Quoted(QStringLiteral("今天是"), r.Name) + when
                                        : Quoted(QStringLiteral("今天离"), r.Name) + when + QStringLiteral("还有") +
                                              QString::number(ahead) + QStringLiteral("天");
                 m_alerts.append({kLabelBirthday, r});
               }));
}

void TReminder::AddAcctEnds()
{
  TKvQuery q;
  // The range starts in the year 1, so it also takes in end dates that have already passed, and it
  // closes AheadDays from now.
  q.ForEachRow(QString::fromUtf8(SQL_AcctsEnding), {QDate(1, 1, 1), Clock::Today().addDays(AheadDays), 1},
               EachRow("TReminder.AcctEnds", [&](const TRowCursor &row) {
                 RRemind r;
                 // The two codes share a caption in ReminderKindName and the label below; the
                 // record's Kind alone tells a deposit from other accounts.
                 r.Kind = quint8(F(row, "AcctType").AsInteger() == 5 ? rcDepositEnd : rcAcctEnd);
                 r.ID = F(row, "ID").AsInteger();
                 r.ObjectID = r.ID;
                 r.Name = F(row, "Name").AsString();
                 r.Message = Quoted(QStringLiteral("账户"), r.Name) + DateText(DateOf(F(row, "EndDate"))) +
                             QStringLiteral("到期");
                 m_alerts.append({kLabelAcctEnd, r});
               }));
}

bool TReminder::ListMaturingAccts(QStringList &lines, const QDate &from, const QDate &to)
{
  lines.clear();
  TKvQuery q;
  // Makes one line per account, the date and the text parted by a bar. The rows are not wrapped in
  // EachRow, so an exception from one of them is not turned into a log entry here.
  return q.ForEachRow(QString::fromUtf8(SQL_AcctsEnding), {from, to, 0}, [&](const TRowCursor &row) {
    lines << DateText(DateOf(F(row, "EndDate"))) + QStringLiteral("|账户\"") + F(row, "Name").AsString() +
                 QStringLiteral("\"到期");
  });
}

// ---- bonds -----------------------------------------------------------------------------------
void TReminder::BuildBonds()
{
  m_bonds.clear();
  const QDate today = Clock::Today();
  TKvQuery q;
  q.ForEachRow(QString::fromUtf8(SQL_Bonds), {}, EachRow("TReminder.Bonds", [&](const TRowCursor &row) {
                 RRemind r;
                 r.Kind = rcBond;
                 r.ID = F(row, "ID").AsInteger();
                 r.ObjectID = F(row, "TransObjID").AsInteger();
                 r.Name = F(row, "DebtName").AsString();
                 const QString head = Quoted(QStringLiteral("国债"), r.Name);
                 // One bond can add up to three records, for its end and for two coupon dates;
                 // each is a copy of r with its own message.
                 auto add = [&](const QString &message) {
                   RRemind rec = r;
                   rec.Message = message;
                   m_bonds.append({kLabelBond, rec});
                 };
                 const QDate end = DateOf(F(row, "EndDate"));
                 const qint64 toEnd = today.daysTo(end);
                 if (toEnd >= 0 && toEnd <= AheadDays)
                   add(head + DateText(end) + QStringLiteral("到期"));
                 // The zero date of older books means no coupon date; a second coupon date equal
                 // to the first is the same coupon.
                 const QDate zero(1899, 12, 30);
                 const QDate pays[2] = {DateOf(F(row, "PayDate1")), DateOf(F(row, "PayDate2"))};
                 for (int i = 0; i < 2; ++i) {
                   if (!pays[i].isValid() || pays[i] == zero || (i == 1 && pays[1] == pays[0]))
                     continue;
                   // Coupons recur yearly, so only the month and day of the stored date matter: 15
                   // June 2019, looked up on 10 June 2024, gives 15 June 2024 if AheadDays is at
                   // least 5.
                   const QDate day = AnniversaryWithin(pays[i], today);
                   if (day.isValid())
                     add(head + DateText(day) + QStringLiteral("即将付息"));
                 }
               }));
}

// ---- budget lines ----------------------------------------------------------------------------
void TReminder::BuildBudgetLines()
{
  // Emptied before the switch is asked, so a rebuild with budget reminders switched off leaves no
  // old lines. A false answer of BudgetCheck also means an empty list.
  m_budget.clear();
  if (IsKindEnabled(rcBudget))
    BudgetCheck(m_budget);
}

bool TReminder::BudgetCheck(TRemindList &list, QString *currencyName)
{
  // True means that the check was made, even if it found no lines. Without a source, without a
  // current budget, or after an error the answer is false and the list empty. The switch for
  // budget reminders is left to the caller, BuildBudgetLines.
  list.clear();
  if (currencyName)
    currencyName->clear();
  if (!m_budgetSource)
    return false;
  try {
    TBusiSetting settings;
    const int budgetID = settings.GetCurBudgetID();
    if (budgetID <= 0)
      return false;
    TKvQuery q;
    const QString name = q.GetValue(QString::fromUtf8(SQL_BudgetCurrency), QStringLiteral("CurrName"), {budgetID});
    // Set before the lines are read, so the name may be filled in although the answer is false in
    // the end.
    if (currencyName)
      *currencyName = name;
    const QString currency = CurrencyText(name);
    const QDate today = Clock::Today();
    TBudgetActualList lines;
    if (!m_budgetSource(budgetID, today.year(), today.month(), lines))
      return false;
    const double threshold = GetBudgetThreshold();
    for (const BudgetActualRecord &line : lines) {
      // The amounts of child categories are already part of their parents' lines; listing them too
      // would report the same money twice.
      if (line.ParentID != 0)
        continue;
      try {
        list.append({kLabelBudget, BudgetRecord(line, threshold, currency)});
      } catch (const EMoneyOverflow &e) {  // a line beyond Money's range is left out
        TErrProcess::LogException(e, QStringLiteral("TReminder.GetBudgetReminders"));
      }
    }
    return true;
  } catch (const std::exception &e) {
    // A list filled halfway would look like a complete one, so it is emptied before the answer
    // false.
    list.clear();
    TErrProcess::LogException(e, QStringLiteral("TReminder.GetBudgetReminders"));
  }
  return false;
}

// ---- goals ------------------------------------------------------------------------------------
bool TReminder::GetGoalResults(QList<TGoalResultItem> &list)
{
  TGoalMeasure measure;
  return measure.GetGoalResults(list);
}

void TReminder::BuildGoals()
{
  m_goals.clear();
  QList<TGoalResultItem> results;
  GetGoalResults(results);
  // Each goal gets a record whether it is reached or not; the message tells which.
  for (const TGoalResultItem &item : results) {
    RRemind r;
    r.Kind = rcGoalEnd;
    r.ID = item.ID;
    r.Name = item.Name;
    r.MaxValue = item.GoalValue;
    r.CurrentValue = item.CurrentValue;
    r.Message = Quoted(QStringLiteral("理财目标"), item.Name) +
                (item.Reached() ? QStringLiteral("达到") : QStringLiteral("未达到"));
    // CurrentValue leaves out what has no price, so the text names those items: with them the goal
    // might be nearer than it looks.
    if (!item.Unpriced.isEmpty())
      r.Message += QStringLiteral("（未计入没有价格的%1）").arg(item.Unpriced.join(QStringLiteral("、")));
    m_goals.append({kLabelGoal, r});
  }
}

// ---- the alert decision ------------------------------------------------------------------------
bool TReminder::Refresh()
{
  // Answers whether there is something the user should be alerted to. Only the number of rows in
  // each list is compared: if one plan leaves the list while another joins it, the sizes stay the
  // same and nothing counts as new.
  auto sizes = [this] {
    return ListSizes({qsizetype(m_duePlans.size()), m_alerts.size(), m_budget.size(), m_bonds.size(), m_goals.size()});
  };
  const QString before = sizes();
  // The getters are called for their side effect of rebuilding stale lists. Goals are not among
  // them, so their number changes here only if GetGoalReminders ran elsewhere, and the plans
  // executed today do not enter the sizes.
  GetBondReminders();
  GetDuePlans();
  GetAlerts();
  GetBudgetReminders();
  GetExecutedToday();
  const QString after = sizes();
  const bool empty =
      m_duePlans.empty() && m_alerts.isEmpty() && m_budget.isEmpty() && m_bonds.isEmpty() && m_goals.isEmpty();
  // Equal sizes silence the alert only after the user has seen the reminders; until then any list
  // that is not empty goes on asking for attention.
  if (m_seen && before == after)
    return false;
  return !empty;
}

TAlertAction TReminder::IdleCheck(bool reminderWindowShown)
{
  TAlertAction action;
  // An open window counts as having seen the reminders. The stamp is left alone, so a change made
  // while the window was open is still looked at once it is closed.
  if (reminderWindowShown) {
    m_seen = true;
    action.StopBlink = true;
    return action;
  }
  // Nothing was changed since the last check: the empty action neither starts nor stops the
  // blinking.
  if (m_stamp == DataVersion())
    return action;
  const bool wasSeen = m_seen;
  if (Refresh()) {
    if (!IsSnoozedToday()) {
      // Sound goes with the first check that finds something and with news after the user has
      // looked. While earlier alerts are still unseen, further changes keep the blinking going
      // without another sound.
      action.PlaySound = m_firstCheck || wasSeen;
      action.StartBlink = true;
      m_seen = false;
    }
    m_firstCheck = false;
  } else {
    action.StopBlink = true;
  }
  // Read after the refresh, so a version raised while the lists were being built does not cause
  // another check by itself.
  m_stamp = DataVersion();
  return action;
}

// ---- switches and settings --------------------------------------------------------------------
bool TReminder::IsKindEnabled(int type)
{
  TKvQuery q;
  // A kind without a row counts as switched off, and so does one whose row cannot be read.
  if (!q.OpenSQL(QString::fromUtf8(SQL_KindEnabled), {type}) || q.RecordCount() == 0)
    return false;
  return q.FieldByName(QStringLiteral("IsRemind")).AsBoolean();
}

bool TReminder::SetKindEnabled(int type, bool on)
{
  TKvQuery q;
  // On is stored as -1. The update and the insert share this list, so both statements must take
  // the switch first and the type second.
  const QVariantList values = {on ? -1 : 0, type};
  return WriteInTransaction(q, true, [&] {
    if (!q.ExecSQL(QString::fromUtf8(SQL_SetKindEnabled), values))
      return false;
    // The insert runs only when the update found no row of this type to change.
    return q.RowsAffected() > 0 || q.ExecSQL(QString::fromUtf8(SQL_InsertKind), values);
  });
}

QList<TRemindSetting> TReminder::Settings(int type)
{
  QList<TRemindSetting> rows;
  TKvQuery q;
  // A failed query looks the same to the caller as a type without settings: an empty list.
  if (!q.OpenSQL(QString::fromUtf8(SQL_SettingsOfType), {type}))
    return rows;
  for (q.First(); !q.Eof(); q.Next()) {
    TRemindSetting s;
    s.ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    s.Kind = type;
    s.ObjectID = q.FieldByName(QStringLiteral("ObjectID")).AsInteger();
    s.MinValue = q.FieldByName(QStringLiteral("MinValue")).AsCurrency();
    s.MaxValue = q.FieldByName(QStringLiteral("MaxValue")).AsCurrency();
    rows.append(s);
  }
  return rows;
}

QHash<int, Money> TReminder::CreditCardLimits()
{
  QHash<int, Money> limits;
  TKvQuery q;
  if (q.OpenSQL(QString::fromUtf8(SQL_CreditCards)))
    for (q.First(); !q.Eof(); q.Next())
      limits.insert(q.FieldByName(QStringLiteral("AcctID")).AsInteger(),
                    q.FieldByName(QStringLiteral("Limited")).AsCurrency());
  return limits;
}

bool TReminder::SettingExists(int type, int objectID, int id)
{
  TKvQuery q;
  // The id is that of the row being saved, so an existing setting is not taken for its own
  // duplicate; a new row passes 0.
  return q.HasRows(QString::fromUtf8(SQL_SettingExists), {type, objectID, id});
}

QString TReminder::SettingRefusal(const TRemindSetting &row)
{
  struct Texts {
    const char *none, *twice;
  };
  // Looked up with Kind - 1, so the rows must stay in the order of the kinds: account, credit
  // card, security, fund. The range check that follows has to come before the lookup.
  static const Texts texts[] = {
      {"请选择账户！", "该账户已设置过，请选择其它账户进行设置！"},
      {"请选择信用卡账户", "该信用卡账户已设置过，请选择其它账户进行设置！"},
      {"请选择证券！", "该证券已设置过，请选择其它证券进行设置！"},
      {"请选择开放式基金！", "该基金已设置过，请选择其它基金进行设置！"},
  };
  if (row.Kind < rcBalance || row.Kind > rcFund)
    return QStringLiteral("提醒类型不正确");
  const Texts &t = texts[row.Kind - 1];
  if (row.ObjectID <= 0)
    return QString::fromUtf8(t.none);
  if (SettingExists(row.Kind, row.ObjectID, row.ID))
    return QString::fromUtf8(t.twice);
  // Credit cards skip the checks of the range below.
  if (row.Kind == rcCreditCard)
    return QString();
  const bool price = row.Kind != rcBalance;
  if (row.MinValue < Money() || row.MaxValue < Money())
    return price ? QStringLiteral("提醒价格不应小于0") : QStringLiteral("最小值和最大值不应小于0");
  // Decides whether the two values are compared at all. A price band with a minimum of 10 and a
  // maximum of 0 passes as open at the top, and a balance range of 0 to 500 passes as having no
  // minimum. Equal values differ by kind: 5 and 5 are accepted for prices but refused for
  // balances.
  const bool bounded = row.MaxValue > Money() && (price || row.MinValue > Money());
  if (!bounded)
    return QString();
  if (price && row.MaxValue < row.MinValue)
    return QStringLiteral("低价应小于高价");
  if (!price && row.MaxValue <= row.MinValue)
    return QStringLiteral("最小值应小于最大值");
  return QString();
}

bool TReminder::WriteSetting(TBaseQuery &q, TRemindSetting &row)
{
  // An update must hit exactly one row, so saving a setting that has been deleted in the meantime
  // fails instead of passing unnoticed. The method opens no transaction itself; its callers
  // provide one.
  if (row.ID > 0)
    return q.ExecSQL(QString::fromUtf8(SQL_UpdateSetting),
                     {row.Kind, row.ObjectID, row.MinValue, row.MaxValue, row.ID}) &&
           q.RowsAffected() == 1;
  if (!q.ExecSQL(QString::fromUtf8(SQL_InsertSetting), {row.Kind, row.ObjectID, row.MinValue, row.MaxValue}))
    return false;
  const qint64 newID = q.LastInsertId();
  if (newID <= 0)
    return false;
  // The new id goes into the row, so that saving the same row again updates it instead of
  // inserting a second one.
  row.ID = int(newID);
  return true;
}

namespace {
// Gives the reason for a failed write to Refusal. The general sentence serves when no failed
// statement is remembered, for instance when an update ran but matched no row. The caller should
// have cleared Refusal before the save, or an older failure would be quoted.
bool RefuseSettingWrite(TBaseQuery &)
{
  // The statement's own error is gone once its transaction has rolled back.
  const QString why = Refusal::WriteFailure();
  return Refusal::Refuse(QStringLiteral("提醒设置保存失败：%1")
                             .arg(why.isEmpty() ? QStringLiteral("账本拒绝了这次修改（原因已记入错误日志）") : why));
}
}

bool TReminder::SaveSetting(TRemindSetting &row)
{
  const QString refused = SettingRefusal(row);
  if (!refused.isEmpty())
    return Refusal::Refuse(refused);
  TKvQuery q;
  // The write works on a copy, and row gets the id only after the transaction has succeeded; after
  // a failure the caller's row is unchanged and a new one still counts as new.
  TRemindSetting written = row;
  if (!WriteInTransaction(q, true, [&] { return WriteSetting(q, written); }))
    return RefuseSettingWrite(q);
  row.ID = written.ID;
  return true;
}

bool TReminder::SetObjectRange(TRemindSetting &row)
{
  if (row.Kind != rcBalance && row.Kind != rcSecurity && row.Kind != rcFund)
    return Refusal::Refuse(QStringLiteral("提醒类型不正确"));
  TKvQuery q;
  TRemindSetting written = row;
  QString refused;
  const bool ok = WriteInTransaction(q, true, [&] {
    // Saves by object, not by id: whatever id the caller passed is dropped, and the object's
    // existing setting is looked up inside the transaction. If one is found it is updated,
    // otherwise a new one is inserted.
    written.ID = 0;
    if (!q.OpenSQL(QString::fromUtf8(SQL_SettingExists), {written.Kind, written.ObjectID, 0}))
      return false;
    if (q.RecordCount() > 0)
      written.ID = q.Field(0).AsInteger();
    // Checked after the lookup, because the duplicate test needs the id just found; with 0 it
    // would refuse the object's own setting.
    refused = SettingRefusal(written);
    return refused.isEmpty() && WriteSetting(q, written);
  });
  // Tested before ok, since a refused value also makes the transaction fail and the user should be
  // told the actual reason, not that the write failed.
  if (!refused.isEmpty())
    return Refusal::Refuse(refused);
  if (!ok)
    return RefuseSettingWrite(q);
  row.ID = written.ID;
  return true;
}

bool TReminder::DeleteSetting(int kind, int id)
{
  // Budget reminders come from the budget and not from a setting of their own, so deleting one
  // turns the whole kind off and id is not used.
  if (kind == rcBudget || kind == rcBudgetIncome || kind == rcBudgetExpense)
    return SetKindEnabled(rcBudget, false);
  TKvQuery q;
  return WriteInTransaction(q, true, [&] { return q.ExecSQL(QString::fromUtf8(SQL_DeleteSetting), {id}); });
}

bool TReminder::SetCardReminderPoint(int acctID, Money amount)
{
  // The point is an amount of overdraft: 0 reminds of any.
  if (amount < Money())
    return Refusal::Refuse(QStringLiteral("透支提醒金额不能为负数"));
  TKvQuery q;
  return WriteInTransaction(q, true, [&] {
    // An account that has a point gets it changed, any other gets a new row. The two statements
    // take their parameters in opposite order.
    if (q.HasRows(QString::fromUtf8(SQL_CardPoint), {acctID}))
      return q.ExecSQL(QString::fromUtf8(SQL_UpdateCardPoint), {amount, acctID});
    return q.ExecSQL(QString::fromUtf8(SQL_InsertCardPoint), {acctID, amount});
  });
}

double TReminder::GetBudgetThreshold()
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_BudgetThreshold)) || q.RecordCount() == 0)
    return kDefaultThreshold;
  const TField value = q.FieldByName(QStringLiteral("MinValue"));
  // An empty value falls back to the default, but a stored 0 is a real threshold: each income or
  // expense line is then reported, even one exactly on budget.
  if (value.IsNull())
    return kDefaultThreshold;
  return value.AsCurrency().ToDouble();
}

bool TReminder::SetBudgetThreshold(double ratio)
{
  const QString refused = QStringLiteral("预算提醒的偏差比例必须是0或以上的数值");
  // NaN needs the test for finite values, because NaN < 0 is false.
  if (!std::isfinite(ratio) || ratio < 0)
    return Refusal::Refuse(refused);
  Money value;
  try {
    value = Money::FromDouble(ratio);
  } catch (const EMoneyOverflow &) {  // a ratio no amount can hold is refused
    return Refusal::Refuse(refused);
  }
  TKvQuery q;
  // The old row is replaced by a new one. Both steps share a transaction, so a failed insert does
  // not cost the book its previous threshold.
  return WriteInTransaction(q, false, [&] {
    return q.ExecSQL(QString::fromUtf8(SQL_DeleteBudgetThreshold)) &&
           q.ExecSQL(QString::fromUtf8(SQL_InsertBudgetThreshold), {value});
  });
}

// ---- snoozing ----------------------------------------------------------------------------------
namespace {
TKVIniFile *ProgramIni(TKVIniFile *own)
{
  // The reminder's own file goes first, then the program's settings. The result may be null; the
  // callers then treat the day as not snoozed and refuse to store a snooze.
  if (own)
    return own;
  TSettings *settings = Settings();
  return settings ? &settings->IniFile() : nullptr;
}
}

bool TReminder::IsSnoozedToday() const
{
  const TKVIniFile *ini = ProgramIni(m_ini);
  if (!ini)
    return false;
  const QDateTime date = ini->ReadDate(kSnoozeSection, kSnoozeKey, QDateTime());
  // The stored day is compared with today, so a snooze runs out by itself at midnight and needs no
  // clearing.
  return date.isValid() && date.date() == Clock::Today();
}

bool TReminder::SetSnoozeToday(bool on)
{
  TKVIniFile *ini = ProgramIni(m_ini);
  if (!ini)
    return false;
  return on ? ini->WriteDateTime(kSnoozeSection, kSnoozeKey, Clock::Wall(Clock::Today()))
            : ini->DeleteKey(kSnoozeSection, kSnoozeKey);
}

// ---- the book service -----------------------------------------------------------------------------
TReminder *Reminder() { return BookContext::Find<TReminder>(); }

void RegisterReminderService()
{
  // The hook looks the reminder up at each call instead of keeping a pointer, because free
  // releases it; without a reminder the version is ignored.
  SetReminderStampHook([](int version) {
    if (TReminder *reminder = Reminder())
      reminder->SetStamp(version);
  });
  TBookService service;
  service.name = QStringLiteral("reminders");
  service.openStep = BookOpenStep::SettingsLoaded;
  // Ensure may hand back a reminder that already exists, so its lists and stamp are reset before
  // the book is used.
  service.open = [](TBook &) { BookContext::Ensure<TReminder>().ResetForOpening(); };
  service.closeStep = BookCloseStep::Caches;
  // Closing empties the lists but keeps the object; it is released in free.
  service.close = [] {
    if (TReminder *reminder = Reminder())
      reminder->ClearLists();
  };
  service.free = [] { BookContext::Free<TReminder>(); };
  BookServices::Register(service);
}

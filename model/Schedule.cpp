/*
 * Stores reminders and planned transactions, works out when they fall due and enters due plans
 * into the book. Occurrences are not stored one by one: their dates follow from BeginDate, Cyc,
 * Frequency and an index, and ExcutedTimes says how many are done. TSchedule deals with the
 * schedule row alone, while TPlanTrans adds the planned transaction and saves or deletes both in
 * one database transaction. ExecuteAutoPlans loads each candidate and lets ExecuteDue enter what
 * is due. Writers queue the data version rise and the reminder stamp for after the commit, and a
 * failed save puts back the ids it had changed.
 */
#include "Schedule.h"

#include "Clock.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "LargeCache.h"
#include "Refusal.h"
#include "RemindNotify.h"
#include "StdAcct.h"
#include "sdUtils.h"

namespace {
const QDate MinDate(1, 1, 1);
const QDate MaxDate(9999, 12, 31);
// Steps beyond these can never land inside 0001..9999.
constexpr qint64 MaxMonthSteps = 12 * 10000;
// 10,000 years of 366 days. A count within these bounds also fits the narrower types that the
// helpers cast to.
constexpr qint64 MaxDaySteps = 3660000;

QDate InRange(const QDate &d)
{
  return d.isValid() && d >= MinDate && d <= MaxDate ? d : QDate();
}

QDate AddMonths(const QDate &begin, __int128 months)
{
  // Tested before the cast to int, which could cut a huge count down to a small one and give a
  // believable but wrong date.
  if (months > MaxMonthSteps || months < -MaxMonthSteps)
    return QDate();
  return InRange(begin.addMonths(int(months)));  // keeps the day, else the month's last day
}

QDate AddDays(const QDate &begin, __int128 days)
{
  if (days > MaxDaySteps || days < -MaxDaySteps)
    return QDate();
  return InRange(begin.addDays(qint64(days)));
}

TLoanInstalmentBuilder &LoanInstalmentBuilder()
{
  // A static inside a function is built on first use, so a builder can be set even while other
  // static objects are still being constructed.
  static TLoanInstalmentBuilder builder;
  return builder;
}

// Whether the transaction type has a planned transaction of its own class.
bool IsPlannedType(int transType)
{
  switch (transType) {
  case TTT_Inc:
  case TTT_Exp:
  case TTT_CashXfer:
  case TTT_FixedDepositMature:
  case TTT_FundBuy:
  case TTT_InsurePayFee: return true;
  default: return false;
  }
}
} // namespace

// ---- TSchedule ------------------------------------------------------------------------

TSchedule::TSchedule()
{
  Type = ScheduleRemind;
  // Clear leaves Type alone, so the constructor sets it separately. During construction the base
  // version runs in any case, which is why TPlanTrans sets its own Type afterwards.
  TSchedule::Clear();
}

TSchedule::~TSchedule() = default;

void TSchedule::Clear()
{
  ID = 0;
  AcctID = 0;
  Cyc = CycOnce;
  Describe.clear();
  BeginDate = Clock::Today();
  Frequency = 0;
  RepeatTimes = 0;
  EndFlag = false;
  ExcutedTimes = 0;
  AutoExecute = false;
  LastDate = QDate();
  PlanTransId = 0;
  Loaded = false;
}

void TSchedule::SetCyc(int cyc)
{
  Cyc = quint8(cyc);
  // Going back to a repeating cycle does not bring the old count back; RepeatTimes stays 1 until
  // it is set again.
  if (cyc == CycOnce)
    RepeatTimes = 1;
}

bool TSchedule::Load(int id)
{
  try {
    TKvQuery &q = *m_query;
    // A failed query and an unknown id both answer false before any field has been changed.
    if (!q.OpenSQL(QString::fromUtf8(SQL_SelectSchedule), {id}) || q.RecordCount() == 0)
      return false;
    ReadRow(q);
    q.Close();
    return true;
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TSchedule.Load"));
    return false;
  }
}

void TSchedule::ReadRow(const TBaseQuery &q)
{
  auto field = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name)); };
  ID = field("ID").AsInteger();
  AcctID = field("AcctID").AsInteger();
  Describe = field("Describe").AsString();
  BeginDate = field("BeginDate").AsDate();
  Cyc = quint8(field("Cyc").AsInteger());
  Frequency = field("Frequency").AsInteger();
  Type = field("Type").AsInteger();
  RepeatTimes = field("RepeatTimes").AsInteger();
  AheadDays = field("AheadDays").AsInteger();
  PlanTransId = field("PlanTransId").AsInteger();
  AutoExecute = field("AutoExecute").AsBoolean();
  ExcutedTimes = field("ExcutedTimes").AsInteger();
  EndFlag = field("EndFlag").AsBoolean();
  // A null column stands for a schedule with no recorded execution.
  LastDate = field("LastDate").IsNull() ? QDate() : field("LastDate").AsDate();
  Loaded = true;
}

// Brings the fields into their stored form first, so object and row agree; these changes stay in
// the object even when the write fails. Callers open the transaction and decide about the commit.
bool TSchedule::WriteRow()
{
  Describe = MBCopy(Describe, 1, DescribeMax);
  if (Cyc == CycOnce)
    RepeatTimes = 1;  // a one-off schedule has exactly one occurrence
  else if (RepeatTimes <= 0)
    RepeatTimes = NoEndRepeat;

  TKvQuery &q = *m_query;
  // An ID whose row is gone leads to an insert, and the object then takes the number of the new
  // row.
  const bool exists = ID > 0 && q.HasRows(QString::fromUtf8(SQL_ScheduleExists), {ID});
  // The order has to match the parameters of both statements; the update takes the ID as one more
  // at the end. LastDate is not among them, as its new value is written by MarkExecuted.
  const QVariantList values = {AcctID, Describe, BeginDate, int(Cyc), Frequency, Type, RepeatTimes,
                               AheadDays, PlanTransId, AutoExecute, ExcutedTimes, EndFlag};
  if (exists)
    return q.ExecSQL(QString::fromUtf8(SQL_UpdateSchedule), values + QVariantList{ID});
  if (!q.ExecSQL(QString::fromUtf8(SQL_InsertSchedule), values))
    return false;
  ID = int(q.LastInsertId());
  return true;
}

bool TSchedule::DeleteRow()
{
  return m_query->ExecSQL(QString::fromUtf8(SQL_DeleteSchedule), {ID});
}

void TSchedule::StampAfterCommit()
{
  // Waiting for the commit keeps a rolled-back change from raising the version. The rise comes
  // first because the stamp must carry the new number. The callback captures nothing, so it does
  // not depend on this object still existing.
  TDbTransaction::AfterCommit(m_query->Connection(), [] {
    IncDataVersion();
    SetReminderStamp(DataVersion());
  });
}

// Answers the reason for a refusal, or an empty text when the values may be stored.
QString TSchedule::RefusalOfValues() const
{
  if (!IsValidDate(BeginDate))
    return QStringLiteral("计划的开始日期无效");
  if (Cyc > CycWeek)
    return QStringLiteral("计划的周期无效");
  // An interval of 0 is allowed: every occurrence then falls on BeginDate, and EnterDueOccurrences
  // enters it only once.
  if (Frequency < 0 || Frequency > MaxFrequency)
    return QStringLiteral("计划的间隔必须在0到%1之间").arg(MaxFrequency);
  if (AheadDays < 0 || AheadDays > MaxAheadDays)
    return QStringLiteral("提前提醒的天数必须在0到%1之间").arg(MaxAheadDays);
  if (ExcutedTimes < 0)
    return QStringLiteral("计划的已执行次数无效");
  return {};
}

bool TSchedule::Save()
{
  if (const QString why = RefusalOfValues(); !why.isEmpty())
    return Refusal::Refuse(why);
  // WriteRow sets ID before the commit. If the commit then fails, the old value must return, or
  // the object would claim a row that was never kept.
  const int oldID = ID;
  try {
    TDbTransaction tx(m_query->Connection());
    if (tx.Begun() && WriteRow()) {
      StampAfterCommit();
      if (tx.Commit())
        return true;
    }
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TSchedule.Save"));
  }
  ID = oldID;
  const QString why = Refusal::WriteFailure();
  return Refusal::Refuse(why.isEmpty() ? QStringLiteral("账本拒绝了这次修改（原因已记入错误日志）") : why);
}

bool TSchedule::Delete()
{
  // A schedule that was never stored has no row, so there is nothing to delete and the answer is
  // success.
  if (ID < 1)
    return true;
  try {
    TDbTransaction tx(m_query->Connection());
    if (!tx.Begun() || !DeleteRow())
      return false;
    StampAfterCommit();
    return tx.Commit();
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TSchedule.Delete"));
    return false;
  }
}

// The index n counts from 0, which is begin itself. Each date is reckoned from begin and not from
// the one before: monthly from 2024-01-31 gives 2024-02-29 and then 2024-03-31, whereas stepping
// from date to date would stay on the 29th.
QDate TSchedule::OccurrenceDate(qint64 n, int cyc, int frequency, const QDate &begin)
{
  if (!begin.isValid())
    return QDate();
  // Widened before multiplying, so that neither this product nor the later factors 12 and 7 can
  // overflow.
  const __int128 steps = __int128(n) * frequency;
  switch (cyc) {
  case CycMonth: return AddMonths(begin, steps);
  case CycYear: return AddMonths(begin, steps * 12);  // twelve-month steps
  case CycDay: return AddDays(begin, steps);
  case CycWeek: return AddDays(begin, steps * 7);
  default: return begin;
  }
}

QDate TSchedule::GetNextDate() const
{
  // With indexes from 0, the number done is also the index of the next one: after 3 executions,
  // index 3 is the fourth date. RepeatTimes and EndFlag are not looked at, so a finished schedule
  // still gets a date here.
  return OccurrenceDate(ExcutedTimes, Cyc, Frequency, BeginDate);
}

QDate TSchedule::GetEndDate() const
{
  static const QDate Latest(2999, 12, 31);
  // A schedule that was ended counts only what was executed. The last of n occurrences has index n
  // - 1: 12 monthly ones from 2024-01-15 end on 2024-12-15.
  const qint64 n = EndFlag ? ExcutedTimes : RepeatTimes;
  const QDate end = Cyc == CycOnce ? BeginDate : OccurrenceDate(n - 1, Cyc, Frequency, BeginDate);
  // A date that is out of range or too late becomes 3000-12-31, which GetEndDateText shows as "-".
  if (!end.isValid() || end > Latest)
    return QDate(3000, 12, 31);
  return end;
}

QString TSchedule::GetEndDateText() const
{
  const QDate end = GetEndDate();
  if (end >= QDate(2999, 12, 1))
    return QStringLiteral("-");
  return end.toString(QStringLiteral("yyyy-MM-dd"));
}

bool TSchedule::MarkExecuted() { return MarkExecuted(1); }

bool TSchedule::MarkExecuted(int count)
{
  // The subtraction avoids the overflow that ExcutedTimes + count could have. With 10 of 12 done,
  // a count of 2 passes and 3 is refused.
  if (count <= 0 || RepeatTimes <= 0 || ExcutedTimes > RepeatTimes - count)
    return false;
  const QDate today = Clock::Today();
  try {
    TDbTransaction tx(m_query->Connection());
    if (!tx.Begun() || !m_query->ExecSQL(QString::fromUtf8(SQL_MarkExecuted), {ExcutedTimes + count, today, ID}))
      return false;
    StampAfterCommit();
    if (!tx.Commit())
      return false;
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TSchedule.MarkExecuted"));
    return false;
  }
  // Changed only after the commit, so that after a false answer the object still agrees with its
  // row.
  ExcutedTimes += count;
  LastDate = today;
  return true;
}

bool TSchedule::DescribeExists(const QString &text, int id)
{
  TKvQuery q;
  return q.HasRows(QString::fromUtf8(SQL_DescribeExists), {text, id});
}

// ---- TPlanTrans -----------------------------------------------------------------------

void SetLoanInstalmentBuilder(TLoanInstalmentBuilder builder)
{
  LoanInstalmentBuilder() = std::move(builder);
}

TPlanTrans::TPlanTrans()
{
  Type = SchedulePlan;
}

TPlanTrans::~TPlanTrans() = default;

void TPlanTrans::Clear()
{
  TSchedule::Clear();
  // Set again because SaveAsReminder may have turned this object into a plain reminder.
  Type = SchedulePlan;
  ReleaseTransaction();
}

void TPlanTrans::ReleaseTransaction()
{
  m_trans.reset();
  // Marks a transaction built from a debt account instead of read from the plan store. Such a one
  // is never saved as a plan nor entered by ExecuteDue.
  m_built = false;
}

TStdTransaction *TPlanTrans::CreateTransaction(int transType)
{
  // For a type without a plan, or when creation fails, the current transaction stays and is
  // returned. A non-null answer therefore does not prove that a new one was made.
  if (!IsPlannedType(transType))
    return m_trans.get();
  std::unique_ptr<TStdTransaction> trans = TStdTransaction::CreateByType(transType, StorePlan);
  if (!trans)
    return m_trans.get();
  // Destroys the transaction held so far; pointers to it handed out earlier are no longer valid.
  m_trans = std::move(trans);
  m_built = false;
  return m_trans.get();
}

TStdTransaction *TPlanTrans::LoadTransaction()
{
  ReleaseTransaction();
  std::unique_ptr<TStdTransaction> trans;
  bool built = false;
  // The account decides the source: a debt account has its instalment built, while another
  // account, or none, uses the stored plan. An AcctID whose account cannot be created gives no
  // transaction at all.
  bool fromPlanStore = AcctID <= 0;
  if (AcctID > 0) {
    if (std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(AcctID)) {
      if (acct->AcctType == akDebt) {
        built = true;
        if (LoanInstalmentBuilder())
          trans = LoanInstalmentBuilder()(*acct);
      } else {
        fromPlanStore = true;
      }
    }
  }
  if (fromPlanStore && PlanTransId > 0)
    trans = TStdTransaction::LoadTransaction(PlanTransId, StorePlan);
  if (trans) {
    const QDate next = GetNextDate();
    // When the next date is out of range, the transaction keeps the date it came with.
    if (next.isValid())
      trans->SetTransDate(next);
    trans->Description = MBCopy(Describe + QStringLiteral("计划自动入账"), 1, DescribeMax);
  }
  m_trans = std::move(trans);
  m_built = built && m_trans;
  return m_trans.get();
}

bool TPlanTrans::Load(int id)
{
  Loaded = false;
  try {
    if (!TSchedule::Load(id))
      return false;
    // The base Load has already set this to true. It is taken back until the transaction part is
    // through, so an exception there does not leave a half-read plan marked as loaded.
    Loaded = false;
    // Finding no transaction does not make Load fail; users of the plan have to check for one, as
    // ExecuteAutoPlans does.
    LoadTransaction();
    Loaded = true;
    return true;
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TPlanTrans.Load"));
    return false;
  }
}

bool TPlanTrans::SaveTransaction(int replacedPlanID)
{
  if (!m_trans || m_built)
    return true;  // nothing to keep in the plan store
  m_trans->SetStore(StorePlan);
  if (!m_trans->Save())
    return false;
  // Saving may give the transaction another id, and the schedule row refers to it by that id. This
  // is why Save calls this method before WriteRow.
  PlanTransId = m_trans->ID;
  // Under a new id the former planned transaction would be left with no schedule pointing to it,
  // so it is deleted. With the same id it is the one just saved and must stay.
  if (replacedPlanID > 0 && replacedPlanID != PlanTransId) {
    TStdTransaction replaced(StorePlan);
    replaced.ID = replacedPlanID;
    return replaced.Delete();
  }
  return true;
}

bool TPlanTrans::Save()
{
  if (const QString why = RefusalOfValues(); !why.isEmpty())
    return Refusal::Refuse(why);
  const int oldID = ID, oldPlanID = PlanTransId;
  // The transaction object can also receive an id from a save that is then undone, so its id is
  // noted and put back like the other two.
  const int oldTransID = m_trans ? m_trans->ID : 0;
  try {
    TDbTransaction tx(m_query->Connection());
    if (tx.Begun() && SaveTransaction(oldPlanID) && WriteRow()) {
      StampAfterCommit();
      if (tx.Commit())
        return true;
    }
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TPlanTrans.Save"));
  }
  ID = oldID;
  PlanTransId = oldPlanID;
  if (m_trans)
    m_trans->ID = oldTransID;
  const QString why = Refusal::WriteFailure();
  return Refusal::Refuse(why.isEmpty() ? QStringLiteral("账本拒绝了这次修改（原因已记入错误日志）") : why);
}

bool TPlanTrans::SaveAsReminder()
{
  if (const QString why = RefusalOfValues(); !why.isEmpty())
    return Refusal::Refuse(why);
  const int oldID = ID, oldPlanID = PlanTransId, oldType = Type;
  try {
    TDbTransaction tx(m_query->Connection());
    bool removed = tx.Begun();
    if (removed && PlanTransId > 0) {
      // True when the transaction in memory is the stored plan itself; it is then deleted
      // directly, otherwise the stored one is loaded first.
      const bool held = m_trans && !m_built && m_trans->IsPlanStore() && m_trans->ID == PlanTransId;
      TStdTransaction stored(StorePlan);
      if (held)
        removed = m_trans->Delete();
      else if (stored.Load(PlanTransId))  // one that is gone already needs no removing
        removed = stored.Delete();
    }
    // Cleared before WriteRow, so that the row does not go on pointing to the transaction just
    // removed.
    PlanTransId = 0;
    Type = ScheduleRemind;
    if (removed && WriteRow()) {
      StampAfterCommit();
      if (tx.Commit()) {
        // Dropped only once the commit has succeeded; after a failure the object is still a plan
        // with its transaction.
        ReleaseTransaction();
        return true;
      }
    }
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TPlanTrans.SaveAsReminder"));
  }
  ID = oldID;
  PlanTransId = oldPlanID;
  Type = oldType;
  const QString why = Refusal::WriteFailure();
  return Refusal::Refuse(why.isEmpty() ? QStringLiteral("账本拒绝了这次修改（原因已记入错误日志）") : why);
}

bool TPlanTrans::Delete()
{
  if (ID < 1)
    return true;
  // The plan has to be loaded before its row goes, because PlanTransId tells which planned
  // transaction to remove with it.
  if (!Loaded && !Load(ID))
    return TSchedule::Delete();  // no such schedule: nothing of its own to remove
  try {
    TDbTransaction tx(m_query->Connection());
    if (!tx.Begun() || !DeleteRow())
      return false;
    // A planned transaction that cannot be loaded does not keep the schedule: its row
    // goes, and the answer says the plan was not whole.
    bool whole = true;
    if (PlanTransId > 0) {
      const bool held = m_trans && !m_built && m_trans->IsPlanStore() && m_trans->ID == PlanTransId;
      TStdTransaction stored(StorePlan);
      whole = held || stored.Load(PlanTransId);
      stored.ID = PlanTransId;
      if (whole && !(held ? m_trans->Delete() : stored.Delete()))
        return false;
    }
    StampAfterCommit();
    // Commit stands first so that it runs even when whole is false. False can thus also mean that
    // the schedule is gone but its planned transaction was not found.
    return tx.Commit() && whole;
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TPlanTrans.Delete"));
    return false;
  }
}

bool TPlanTrans::EnterDueOccurrences(const std::function<void(int entered)> &progress)
{
  // One database transaction, whose entries take no savepoints of their own, with a
  // page cache that holds the index pages they touch across the years; the schedule's
  // count is written once, at the end.
  TLargeCache cache(*m_query);
  TDbTransaction tx(m_query->Connection());
  if (!tx.Begun())
    return false;
  const TBulkWrite bulk(m_query->Connection());
  const QDate today = Clock::Today();
  int entered = 0;
  // The date of the last occurrence already done, which lets the check in the loop recognise a
  // repeated date across runs as well.
  QDate previous = ExcutedTimes > 0 ? OccurrenceDate(ExcutedTimes - 1, Cyc, Frequency, BeginDate) : QDate();
  for (;;) {
    const int n = ExcutedTimes + entered;
    if (n >= RepeatTimes || EndFlag)
      break;
    const QDate next = OccurrenceDate(n, Cyc, Frequency, BeginDate);
    // An occurrence dated today is due. Monthly from 2024-01-10 with one done, a run on 2024-04-05
    // enters 2024-02-10 and 2024-03-10 and stops at 2024-04-10.
    if (!next.isValid() || today < next)
      break;
    // An occurrence that falls on or before the one before it (a step of 0) is that
    // occurrence again: it is entered once, in this run and in every later one.
    if (previous.isValid() && next <= previous)
      break;
    // The same object serves for each entry; ExecuteDue sets its store and id back afterwards.
    m_trans->SetTransDate(next);
    if (!m_trans->SaveAsBookTransaction())
      return false;
    previous = next;
    ++entered;
    if (progress)
      progress(entered);
  }
  // Skipped when nothing was due, because MarkExecuted refuses a count of 0 and the run would
  // wrongly count as failed.
  if (entered > 0 && !MarkExecuted(entered))
    return false;
  return tx.Commit();
}

bool TPlanTrans::ExecuteDue(const std::function<void(int entered)> &progress)
{
  if (!m_trans || !AutoExecute)
    return false;
  if (m_built || m_trans->ID <= 0)
    return true;  // no stored transaction to copy (a loan's instalment)
  const int planID = m_trans->ID;
  // MarkExecuted may have advanced the count and date before the outer commit fails, so both are
  // noted and put back.
  const int oldExecuted = ExcutedTimes;
  const QDate oldLast = LastDate;
  bool ok = false;
  try {
    ok = EnterDueOccurrences(progress);
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TPlanTrans.ExecuteDue"));
  }
  if (!ok) {
    TErrProcess::LogText(QStringLiteral("计划“%1”的交易未能入账").arg(Describe));
    ExcutedTimes = oldExecuted;
    LastDate = oldLast;
  }
  // The object stays the planned transaction, dated on the next occurrence.
  m_trans->SetStore(StorePlan);
  m_trans->ID = planID;
  // Asked only now, as it depends on the count, which by this point is either advanced or
  // restored.
  const QDate next = GetNextDate();
  if (next.isValid())
    m_trans->SetTransDate(next);
  return ok;
}

QStringList ExecuteAutoPlans()
{
  // A plan whose entries never reached the book is still due at the next opening.
  const TDBConnect::TRedoneWrites redone(CurrentConnection());
  QStringList failed;
  // The ids are collected first, so the query object is gone before the first plan starts writing.
  QList<int> ids;
  {
    TKvQuery q;
    if (!q.OpenSQL(QString::fromUtf8(TPlanTrans::SQL_AutoPlanCandidates)))
      return failed;
    const TField id = q.FieldByName(QStringLiteral("ID"));
    for (q.First(); !q.Eof(); q.Next())
      ids.append(id.AsInteger());
  }
  TPlanTrans plan;
  for (int id : ids) {
    // A candidate that does not load, or has no transaction, is passed over and not listed as
    // failed.
    if (!plan.Load(id) || !plan.AutoExecute || !plan.Transaction())
      continue;
    if (!plan.ExecuteDue())
      failed.append(plan.Describe);
  }
  return failed;
}

bool ReadScheduleRows(TPlanList &list, const QString &sql, const QVariantList &params,
                      const std::function<bool(const TSchedule &)> &keep)
{
  // Emptied before the query, so a failure leaves no rows of an earlier call behind.
  list.clear();
  TKvQuery q;
  if (!q.OpenSQL(sql, params))
    return false;
  for (q.First(); !q.Eof(); q.Next()) {
    try {
      auto schedule = std::make_unique<TSchedule>();
      schedule->ReadRow(q);
      // The list becomes the owner of a schedule that is kept; a rejected one is destroyed at the
      // end of this pass. The test sees the row's fields only, with no planned transaction loaded.
      if (keep(*schedule))
        list.push_back({QStringLiteral("2"), std::move(schedule)});
    } catch (const std::exception &e) {  // a damaged row is left out
      TErrProcess::LogException(e, QStringLiteral("ReadScheduleRows"));
    }
  }
  return true;
}

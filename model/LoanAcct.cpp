/*
 * Keeps a loan account in step with its stored row, its dated rates and its repayment plan. A
 * change of terms is checked against limits, put in the members and, for a stored account, written
 * inside Write's transaction. From there it can pass to RefreshPaySum, which works out the
 * instalment again, and to UpdatePayPlan, which rewrites the plan from the next payment date. Both
 * read the members, so these must hold their new values first. The sign of RemainSum tells the
 * direction, negative for money borrowed, while the loan arithmetic works on its absolute value.
 */
#include "LoanAcct.h"

#include "CashTrans.h"
#include "Clock.h"
#include "ErrProcess.h"
#include "LoanTrans.h"
#include "sdUtils.h"
#include "Refusal.h"
#include "Schedule.h"

#include <climits>
#include <cmath>
#include <stdexcept>

namespace {
// Turns a fraction into the integer units rates are stored in. Rounding, not truncating, keeps a
// product that falls a hair below a whole number from losing a unit. Callers check the range
// first.
int RateToStored(double fraction)
{
  return int(std::lround(fraction * TDebtAcct::RateScale));
}

const char kCorpusAdjust[] = "借贷款账户初始本金调整";

// An instalment beyond what an amount holds: logged, remembered, false.
bool RefuseAmount(const QString &loanName)
{
  return Refusal::Refuse(QStringLiteral("借贷款账户%1的还款额超出可以记录的范围").arg(loanName));
}

// ---- what a loan's terms can be (empty: they can) ----
QString RateRefusal(double fraction)
{
  // The finite test is needed because NaN compares false with both bounds and would otherwise
  // pass.
  if (!std::isfinite(fraction) || fraction < 0 || fraction > TLoanCalc::MaxYearlyRate)
    return QStringLiteral("借贷款的年利率必须在0到%1%之间").arg(int(TLoanCalc::MaxYearlyRate * 100));
  return {};
}

QString CountRefusal(int n)
{
  if (n < 0 || n > TLoanCalc::MaxCount)
    return QStringLiteral("还款期数必须在0到%1期之间").arg(TLoanCalc::MaxCount);
  return {};
}

// Payments still due: below 0 when more instalments were entered than planned, which
// the loan keeps; never more than a loan can have.
QString RemainRefusal(int n)
{
  if (n > TLoanCalc::MaxCount)
    return QStringLiteral("剩余还款期数不能超过%1期").arg(TLoanCalc::MaxCount);
  return {};
}

QString FreqRefusal(int payMode, int months)
{
  // Only a loan without a repayment mode may have an interval of 0; for the others it would put
  // all payments on one date.
  const int least = payMode == TLoanCalc::pmNone ? 0 : 1;
  if (months < least || months > TDebtAcct::MaxPayFreq)
    return QStringLiteral("还款间隔必须在%1到%2个月之间").arg(least).arg(TDebtAcct::MaxPayFreq);
  return {};
}

QString ModeRefusal(int mode)
{
  if (mode < TLoanCalc::pmNone || mode > TLoanCalc::pmEqualPrincipal)
    return QStringLiteral("还款方式无效");
  return {};
}

// The begin date and the date of the last payment (begin + times x months).
QString DatesRefusal(const QDate &begin, int times, int payFreq)
{
  if (!IsValidDate(begin))
    return QStringLiteral("借贷款的起始日期无效");
  // FirstOf's arguments are all evaluated, so this runs even with counts an earlier reason
  // refuses. The product is therefore taken in 64 bits and capped, or it could wrap round to a
  // small number of months and a plausible date.
  if (!IsValidDate(begin.addMonths(qint64(times) * payFreq > INT_MAX ? INT_MAX : times * payFreq)))
    return QStringLiteral("借贷款的最后还款日期超出可以记录的范围");
  return {};
}

QString AheadRefusal(int days)
{
  if (days < 0 || days > TSchedule::MaxAheadDays)
    return QStringLiteral("提前提醒的天数必须在0到%1之间").arg(TSchedule::MaxAheadDays);
  return {};
}

// The first reason of a list; empty when none.
QString FirstOf(std::initializer_list<QString> reasons)
{
  // The order of the list decides which message the user gets when several apply.
  for (const QString &why : reasons)
    if (!why.isEmpty())
      return why;
  return {};
}

// An empty reason stops at the first test, so nothing is reported for an acceptable value.
// Otherwise Refuse reports it, and its false becomes true here, letting a setter return at once.
bool Refused(const QString &why) { return !why.isEmpty() && !Refusal::Refuse(why); }
} // namespace

TDebtAcct::TDebtAcct() : TStdAcct(akDebt)
{
  TDebtAcct::Clear();
}

void TDebtAcct::Clear()
{
  // The base goes first so that the type and name set below are the ones that stay.
  TStdAcct::Clear();
  AcctType = akDebt;
  Name = DefaultAcctName(akDebt);
  CorpusSum = PaySum = RemainSum = Money();
  PayFreq = 1;
  AnnualRate = 0;
  Times = 0;
  BeginDate = EndDate = Clock::Today();
  PayMode = TLoanCalc::pmEqualInstalment;
  RemainTimes = 0;
  Creditor = Cautionern = AssetAcctID = 0;
  AheadDays = 3;
  // Goes with emptying the list: the next GetRates reads the rates again.
  RatesLoaded = false;
  m_rates.clear();
}

QString TDebtAcct::PlanName() const
{
  return QStringLiteral("借款[") + Name + QStringLiteral("]还款计划");
}

// Runs writes in a transaction and answers whether it was committed; a false from writes leaves
// before Commit, and a standard exception is logged and becomes false. Calls nest: SetTimes calls
// SetRemainTimes inside its own Write. Members that writes changed are not put back here;
// SetCorpusSum restores its own.
template <class F> bool TDebtAcct::Write(F &&writes)
{
  try {
    TDbTransaction work(Query().Connection());
    if (!work.Begun() || !writes() || !work.Commit())
      return false;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TDebtAcct"));
    return false;
  }
  // Left to AfterCommit because a nested Write gets here while the outer one's work is still open.
  TDbTransaction::AfterCommit(Query().Connection(), [] { IncDataVersion(); });
  return true;
}

bool TDebtAcct::Exec(const char *sql, const QVariantList &params)
{
  TKvQuery q;
  return q.ExecSQL(Sql(sql), params);
}

// ---- the stored row ------------------------------------------------------------------

bool TDebtAcct::LoadOwnRow()
{
  // Only a query that fails gives false. With no row the members keep their values and the answer
  // is still true.
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_Select), {ID}))
    return false;
  if (!q.Eof()) {
    Creditor = q.FieldByName(QStringLiteral("Creditor")).AsInteger();
    Cautionern = q.FieldByName(QStringLiteral("Cautionern")).AsInteger();
    Times = q.FieldByName(QStringLiteral("Times")).AsInteger();
    AnnualRate = q.FieldByName(QStringLiteral("AnnualRate")).AsInteger();
    PayFreq = q.FieldByName(QStringLiteral("PayFreq")).AsInteger();
    PayMode = q.FieldByName(QStringLiteral("PayMode")).AsInteger();
    PaySum = q.FieldByName(QStringLiteral("PaySum")).AsCurrency();
    CorpusSum = q.FieldByName(QStringLiteral("CorpusSum")).AsCurrency();
    AssetAcctID = q.FieldByName(QStringLiteral("AssetAcctID")).AsInteger();
    // In this row PaidTimes holds the payments still due, despite its name. StagePaymentCount
    // reads a column of the same name from another query, as a count of instalments.
    RemainTimes = q.FieldByName(QStringLiteral("PaidTimes")).AsInteger();
    RemainSum = q.FieldByName(QStringLiteral("RemainSum")).AsCurrency();
    BeginDate = q.FieldByName(QStringLiteral("BeginDate")).AsDate();
    // Worked out from the terms, not read: 12 payments 1 month apart from 15 January end on 15
    // January a year later.
    EndDate = BeginDate.addMonths(Times * PayFreq);
  }
  RatesLoaded = false;
  // The days of notice live in the plan, not in the loan's row; 3 stands when there is no plan.
  AheadDays = 3;
  if (q.OpenSQL(Sql(SQL_FirstSchedule), {ID}) && !q.Eof())
    AheadDays = q.FieldByName(QStringLiteral("AheadDays")).AsInteger();
  return true;
}

bool TDebtAcct::SaveOwnRow()
{
  TKvQuery q;
  // For a row that exists only the parties and the asset account are written here, since the
  // setters write the terms as they change.
  if (q.HasRows(Sql(SQL_Select), {ID}))
    return q.ExecSQL(Sql(SQL_UpdateParties), {Creditor, Cautionern, AssetAcctID, ID});
  if (!q.ExecSQL(Sql(SQL_Insert), {ID, Creditor, Cautionern, PayFreq, PayMode, BeginDate, EndDate, AssetAcctID,
                                    CorpusSum, Times, AnnualRate, PaySum, RemainTimes, RemainSum})
      || !q.ExecSQL(Sql(SQL_InsertRate), {ID, BeginDate, AnnualRate}))
    return false;
  RatesLoaded = false;
  if (PayMode == TLoanCalc::pmNone)
    return true;
  // The plan starts at the first payment still due. With 12 payments of which 10 remain, one month
  // apart, that is 12 - 10 + 1 = 3 months after the begin date; with none made it is one interval
  // after it.
  return WritePlan(-1, BeginDate.addMonths((Times - RemainTimes + 1) * PayFreq));
}

bool TDebtAcct::DeleteOwnRow()
{
  TKvQuery q;
  return q.ExecSQL(Sql(SQL_DeleteRates), {ID});
}

int TDebtAcct::GetScheduleID()
{
  TKvQuery q;
  // A failed query and a missing plan both give -1; WritePlan and UpdatePayPlan take an id of 0 or
  // below as no plan.
  if (!q.OpenSQL(Sql(SQL_FirstSchedule), {ID}) || q.Eof())
    return -1;
  return q.FieldByName(QStringLiteral("ID")).AsInteger();
}

// Writes the plan from the members, as a new one when scheduleID is not positive. An existing plan
// is loaded first, so that whatever is not set here keeps its value.
bool TDebtAcct::WritePlan(int scheduleID, const QDate &begin)
{
  TSchedule plan;
  if (scheduleID > 0 && !plan.Load(scheduleID))
    return false;
  plan.Type = SchedulePlan;
  plan.AcctID = ID;
  plan.Describe = PlanName();
  plan.ResetExecuted();
  plan.SetCyc(PayFreq != 0 ? CycMonth : CycOnce);
  plan.Frequency = PayFreq;
  plan.AutoExecute = false;
  plan.BeginDate = begin;
  // Counts only the payments still due, so begin has to be the next payment date and not the start
  // of the loan.
  plan.RepeatTimes = RemainTimes;
  plan.AheadDays = AheadDays;
  // A loan written off or paid up keeps its plan, marked as ended.
  plan.EndFlag = IsWrittenOff() || RemainTimes <= 0;
  return plan.Save();
}

// Brings the plan into line with the repayment mode: created or rewritten when the loan has one,
// deleted when it has none. An account not yet stored needs nothing, as SaveOwnRow writes its
// first plan.
bool TDebtAcct::UpdatePayPlan()
{
  if (!Stored())
    return true;
  const int id = GetScheduleID();
  if (id <= 0)
    return PayMode == TLoanCalc::pmNone || WritePlan(-1, NextPayDate());
  if (PayMode != TLoanCalc::pmNone)
    return WritePlan(id, NextPayDate());
  TSchedule plan;
  return !plan.Load(id) || plan.Delete();
}

// ---- readers and setters -------------------------------------------------------------

bool TDebtAcct::CanSetCorpusSum(Money amount) const
{
  // The new principal may not change sign nor fall below what is repaid. With 1000 lent and 400
  // left, 600 is repaid: 600 is accepted, 500 and -1000 are not. A principal of zero has no sign
  // to oppose.
  const Money repaid = CorpusSum - RemainSum;
  const bool opposite = (amount < Money() && CorpusSum > Money()) || (amount > Money() && CorpusSum < Money());
  return !opposite && !(amount.Abs() < repaid.Abs());
}

QDate TDebtAcct::EndFromNextPay()
{
  // The next payment is itself one of those remaining, hence the 1 less: 3 monthly payments from
  // 15 March end on 15 May.
  return NextPayDate().addMonths((RemainTimes - 1) * PayFreq);
}

// Applies the setters' limits to all the terms together; an empty answer means they can stand.
QString TDebtAcct::RefusalOfOwnFields() const
{
  return FirstOf({RateRefusal(GetAnnualRate()), ModeRefusal(PayMode), FreqRefusal(PayMode, PayFreq),
                  CountRefusal(Times), RemainRefusal(RemainTimes), DatesRefusal(BeginDate, Times, PayFreq),
                  AheadRefusal(AheadDays)});
}

bool TDebtAcct::SetAnnualRate(double fraction)
{
  if (Refused(RateRefusal(fraction)))
    return false;
  // Compared in stored units, so a difference too small to be stored writes nothing.
  const int stored = RateToStored(fraction);
  if (stored == AnnualRate)
    return true;
  AnnualRate = stored;
  if (!Stored())
    return true;
  // The rate is kept twice, in the loan's row and as the dated entry at the begin date, and both
  // must change together.
  return Write([&] {
    return Exec(SQL_UpdateAnnualRate, {AnnualRate, ID}) && SetRateAt(GetAnnualRate(), BeginDate)
           && RefreshPaySum(false);
  });
}

bool TDebtAcct::SetCorpusSum(Money amount)
{
  if (amount == CorpusSum)
    return true;
  if (!CanSetCorpusSum(amount))
    return false;
  if (!Stored()) {
    CorpusSum = amount;
    return true;
  }
  // Kept so that a failed write leaves the object as it was.
  const Money oldCorpus = CorpusSum, oldRemain = RemainSum;
  const bool done = Write([&] {
    // What is repaid stays the same. Raising 1000 with 400 left to 1200 leaves 1200 - 600 = 600,
    // and the adjustment below records the difference of 200. CorpusSum must keep its old value
    // until both are worked out.
    RemainSum = amount - (CorpusSum - RemainSum);
    TCashAdjust adjust;
    adjust.AcctID = ID;
    adjust.TransObjectID = CurrType;
    adjust.Amount = amount - CorpusSum;
    adjust.Description = QString::fromUtf8(kCorpusAdjust);
    if (!adjust.Save())
      return false;
    CorpusSum = amount;
    return Exec(SQL_UpdateCorpus, {CorpusSum, RemainSum, ID}) && RefreshPaySum(false);
  });
  if (!done) {
    CorpusSum = oldCorpus;
    RemainSum = oldRemain;
  }
  return done;
}

bool TDebtAcct::SetTimes(int n)
{
  if (n == Times)
    return true;
  // The number of payments made is kept: going from 12 with 10 remaining to 24 leaves 24 + 10 - 12
  // = 22.
  if (Refused(FirstOf({CountRefusal(n), RemainRefusal(n + RemainTimes - Times), DatesRefusal(BeginDate, n, PayFreq)})))
    return false;
  if (!Stored()) {
    Times = n;
    EndDate = BeginDate.addMonths(n * PayFreq);
    return true;
  }
  return Write([&] {
    // Comes before Times changes, because the sum uses the old total.
    if (!SetRemainTimes(n + RemainTimes - Times))
      return false;
    Times = n;
    // Needed although SetRemainTimes has just written the plan: it did so with the old Times, and
    // LastPayDate can depend on Times - RemainTimes.
    if (!UpdatePayPlan())
      return false;
    EndDate = EndFromNextPay();
    return Exec(SQL_UpdateTimes, {Times, EndDate, ID}) && RefreshPaySum(true);
  });
}

// The end of the chain: it writes the amount and refreshes nothing, which lets RefreshPaySum call
// it without going round in a circle.
bool TDebtAcct::SetPaySum(Money amount)
{
  if (amount == PaySum)
    return true;
  PaySum = amount;
  return !Stored() || Write([&] { return Exec(SQL_UpdatePaySum, {PaySum, ID}); });
}

bool TDebtAcct::SetRemainSum(Money amount)
{
  if (amount == RemainSum)
    return true;
  RemainSum = amount;
  return !Stored() || Write([&] { return Exec(SQL_UpdateRemainSum, {RemainSum, ID}) && RefreshPaySum(false); });
}

bool TDebtAcct::SetRemainTimes(int n)
{
  if (n == RemainTimes)
    return true;
  if (Refused(RemainRefusal(n)))
    return false;
  RemainTimes = n;
  return !Stored()
         || Write([&] { return Exec(SQL_UpdateRemainTimes, {RemainTimes, ID}) && RefreshPaySum(false) && UpdatePayPlan(); });
}

bool TDebtAcct::SetPayFreq(int months)
{
  if (months == PayFreq)
    return true;
  // The new interval is tried against the present mode and the whole term, since a longer interval
  // moves the last payment too.
  if (Refused(FirstOf({FreqRefusal(PayMode, months), DatesRefusal(BeginDate, Times, months)})))
    return false;
  PayFreq = months;
  if (!Stored()) {
    EndDate = BeginDate.addMonths(months * Times);
    return true;
  }
  return Write([&] {
    if (!UpdatePayPlan())
      return false;
    EndDate = EndFromNextPay();
    return Exec(SQL_UpdatePayFreq, {PayFreq, EndDate, ID}) && RefreshPaySum(false);
  });
}

bool TDebtAcct::SetBeginDate(const QDate &date)
{
  if (date == BeginDate)
    return true;
  if (Refused(DatesRefusal(date, Times, PayFreq)))
    return false;
  BeginDate = date;
  if (!Stored()) {
    EndDate = date.addMonths(PayFreq * Times);
    return true;
  }
  return Write([&] {
    EndDate = EndFromNextPay();
    return Exec(SQL_UpdateBeginDate, {BeginDate, EndDate, ID}) && UpdatePayPlan();
  });
}

bool TDebtAcct::SetPayMode(int mode)
{
  if (mode == PayMode)
    return true;
  // The interval is tested against the new mode: a loan with an interval of 0 must get a valid one
  // before it can take a repaying mode.
  if (Refused(FirstOf({ModeRefusal(mode), FreqRefusal(mode, PayFreq)})))
    return false;
  PayMode = mode;
  // Forced, because PaySum means a whole instalment in one mode and only its principal in the
  // other, so the old amount cannot stay.
  return !Stored()
         || Write([&] { return Exec(SQL_UpdatePayMode, {PayMode, ID}) && RefreshPaySum(true) && UpdatePayPlan(); });
}

bool TDebtAcct::SetAheadDays(int days)
{
  if (days == AheadDays)
    return true;
  if (Refused(AheadRefusal(days)))
    return false;
  AheadDays = days;
  // Stored only with the plan, so writing the plan is all there is to do.
  return !Stored() || Write([&] { return UpdatePayPlan(); });
}

// Sets both counts in one step, so the plan and the end date are worked out once from the final
// pair. A total below the remainder gives false without a message.
bool TDebtAcct::SetTimesRemain(int total, int remaining)
{
  if (total < remaining)
    return false;
  if (Refused(FirstOf({CountRefusal(total), RemainRefusal(remaining), DatesRefusal(BeginDate, total, PayFreq)})))
    return false;
  Times = total;
  RemainTimes = remaining;
  if (!Stored()) {
    EndDate = BeginDate.addMonths(total * PayFreq);
    return true;
  }
  return Write([&] {
    if (!UpdatePayPlan())
      return false;
    EndDate = EndFromNextPay();
    return Exec(SQL_UpdateTimesRemain, {Times, RemainTimes, EndDate, ID}) && RefreshPaySum(true);
  });
}

// Counts one payment off and, unlike SetRemainTimes, leaves the instalment amount alone. The count
// can pass below 0; the plan is then marked as ended.
bool TDebtAcct::DecRemainTimes()
{
  --RemainTimes;
  return !Stored() || Write([&] { return Exec(SQL_UpdateRemainTimes, {RemainTimes, ID}) && UpdatePayPlan(); });
}

bool TDebtAcct::Reschedule(int remainingCount, Money remainSum, Money paySum)
{
  if (!Stored() || Refused(RemainRefusal(remainingCount)))
    return false;
  return Write([&] {
    // The total is rebuilt from the instalments on record: 5 recorded and 20 to come make 25.
    const int total = remainingCount + StagePaymentCount();
    if (!Exec(SQL_Reschedule, {remainSum, total, remainingCount, paySum, ID}))
      return false;
    // The members change only once the row is written, and before the plan, which reads them. The
    // instalment is taken as given, not worked out again.
    Times = total;
    PaySum = paySum;
    RemainSum = remainSum;
    RemainTimes = remainingCount;
    return UpdatePayPlan();
  });
}

// ---- rates ---------------------------------------------------------------------------

QList<TLoanRate> TDebtAcct::LoadRates(int accountID)
{
  QList<TLoanRate> rates;
  TKvQuery q;
  if (q.OpenSQL(Sql(SQL_SelectRates), {accountID}))
    for (; !q.Eof(); q.Next())
      rates.append({q.FieldByName(QStringLiteral("TDate")).AsDate(),
                    double(q.FieldByName(QStringLiteral("Rate")).AsInteger()) / RateScale});
  // Without dated rates the opening rate stands in as the single entry: from the members for this
  // account, from the stored row for another.
  if (!rates.isEmpty())
    return rates;
  if (accountID == ID)
    rates.append({BeginDate, GetAnnualRate()});
  else if (q.OpenSQL(Sql(SQL_OpeningRate), {accountID}) && !q.Eof())
    rates.append({q.FieldByName(QStringLiteral("BeginDate")).AsDate(),
                  double(q.FieldByName(QStringLiteral("AnnualRate")).AsInteger()) / RateScale});
  return rates;
}

// Reads the rates at first use and keeps them. Code that changes stored rates must set RatesLoaded
// to false, or the old list goes on being used.
const QList<TLoanRate> &TDebtAcct::GetRates()
{
  if (!RatesLoaded) {
    m_rates = LoadRates(ID);
    RatesLoaded = true;
  }
  return m_rates;
}

// Finds the last entry dated strictly before date, relying on the list being in date order. With
// entries of 1 January and 1 April, 1 April still gets the January one and 2 April the other. The
// first entry also serves any earlier date.
TLoanRate TDebtAcct::RateEntryAt(const QDate &date)
{
  TLoanRate entry{BeginDate, GetAnnualRate()};
  const QList<TLoanRate> &rates = GetRates();
  for (int i = 0; i < rates.size(); ++i) {
    if (i > 0 && !(rates[i].TDate < date))
      break;
    entry = rates[i];
  }
  return entry;
}

// Finds the latest entry from fromDate up to but not including toDate: between 15 March and 15
// April, one of 1 April counts and one of 15 April does not. A single entry is the opening rate,
// not a change.
bool TDebtAcct::FindRateChange(const QDate &fromDate, const QDate &toDate, TLoanRate &found)
{
  const QList<TLoanRate> &rates = GetRates();
  if (rates.size() < 2)
    return false;
  for (auto it = rates.crbegin(); it != rates.crend(); ++it)
    if (!(it->TDate < fromDate) && it->TDate < toDate) {
      found = *it;
      return true;
    }
  return false;
}

QString TDebtAcct::RateAtRefusal(double fraction, const QDate &date)
{
  return FirstOf({RateRefusal(fraction), IsValidDate(date) ? QString() : QStringLiteral("利率的起始日期无效")});
}

bool TDebtAcct::SetRateAt(double fraction, const QDate &date)
{
  if (!Stored())
    return false;  // the opening rate is written with the account
  if (Refused(RateAtRefusal(fraction, date)))
    return false;
  return Write([&] {
    TKvQuery q;
    const bool present = q.HasRows(Sql(SQL_RateExists), {ID, date});
    const bool written = present ? q.ExecSQL(Sql(SQL_UpdateRate), {RateToStored(fraction), ID, date})
                                 : q.ExecSQL(Sql(SQL_InsertRate), {ID, date, RateToStored(fraction)});
    if (!written)
      return false;
    // Has to come before RateEntryAt below, which would otherwise answer from the old list.
    RatesLoaded = false;
    // The instalment is worked out again only when the entry just written is the one the next
    // payment uses.
    return date != RateEntryAt(NextPayDate()).TDate || RefreshPaySum(true);
  });
}

bool TDebtAcct::DeleteRateAt(const QDate &date)
{
  if (!Stored())
    return false;
  // Asked before the deletion, as afterwards the entry could no longer be found; if it was the one
  // in effect, the instalment moves to the rate that takes its place.
  const QDate inEffect = RateEntryAt(NextPayDate()).TDate;
  return Write([&] {
    if (!Exec(SQL_DeleteRate, {ID, date}))
      return false;
    RatesLoaded = false;
    return date != inEffect || RefreshPaySum(true);
  });
}

// ---- dates ---------------------------------------------------------------------------

QDate TDebtAcct::LastPayDate()
{
  if (PayMode != TLoanCalc::pmNone && Stored()) {
    TKvQuery q;
    if (q.OpenSQL(Sql(SQL_LastInstalmentDate), {ID}) && !q.Eof())
      return q.FieldByName(QStringLiteral("LastDate")).AsDate();
  }
  return BeginDate.addMonths((Times - RemainTimes) * PayFreq);
}

QDate TDebtAcct::NextPayDate()
{
  if (PayMode == TLoanCalc::pmNone)
    return Clock::Today();
  // addMonths shortens the day where a month is too short (31 January gives the end of February)
  // and does not lengthen it again at the next step; the result passes through AlignPayDay.
  return AlignPayDay(LastPayDate().addMonths(PayFreq));
}

// ---- amounts -------------------------------------------------------------------------

bool TDebtAcct::RefreshPaySum(bool force)
{
  if (PayMode == TLoanCalc::pmNone)
    return SetPaySum(Money());
  const QDate last = LastPayDate(), next = NextPayDate();
  TLoanRate change;
  double rate = 0;
  if (FindRateChange(last, next, change))
    rate = change.Rate;
  else if (!force)
    return true;
  else
    rate = RateAt(next);
  TRoundedPayment first;
  try {
    first = TLoanCalc::FirstPayment(PayMode, RemainTimes, PayFreq, rate, RemainSum.Abs());
  } catch (const std::range_error &) {
    // An amount too large to hold becomes a refusal the user can read, not an exception that Write
    // would merely log.
    return RefuseAmount(Name);
  } catch (const EMoneyOverflow &) {
    return RefuseAmount(Name);
  } catch (const ERefusedValue &e) {
    return Refusal::Refuse(e.Text());
  }
  // PaySum is the whole instalment here, but only the principal part for equal principal, where
  // the interest comes on top.
  if (PayMode == TLoanCalc::pmEqualInstalment)
    return SetPaySum(first.Instalment);
  if (PayMode == TLoanCalc::pmEqualPrincipal)
    return SetPaySum(first.Principal);
  return true;
}

// Splits the next payment, unrounded. At 0.06 a year on 12000, one month's interest is 12000 x
// 0.06 / 12 = 60; with a PaySum of 1000 the principal is 940 for equal instalments and 1000 for
// equal principal.
TSchedulePayment TDebtAcct::NextInstalment()
{
  if (!Stored() || PayMode == TLoanCalc::pmNone)
    return {};
  TSchedulePayment next;
  next.Interest = RateAt(NextPayDate()) * RemainSum.Abs().ToDouble() * PayFreq / 12;
  next.Principal = PaySum.ToDouble() - (PayMode == TLoanCalc::pmEqualInstalment ? next.Interest : 0);
  return next;
}

// Tells how many monthly payments clear a principal, 0 when there is no usable answer. For equal
// instalments, 12000 at 0.12 with 1200 a month gives log(1200 / 1080) / log(1.01), about 10.6, so
// 11.
int TDebtAcct::CalcTimes(int payMode, double principal, double yearlyRate, double payment)
{
  if (!std::isfinite(principal) || !std::isfinite(payment) || !RateRefusal(yearlyRate).isEmpty())
    return 0;
  double n = 0;
  // At rate 0 the logarithms would divide zero by zero, hence the plain quotient. A payment that
  // does not exceed a month's interest gives no finite logarithm and ends as 0.
  if (payMode == TLoanCalc::pmEqualInstalment && payment > 0)
    n = yearlyRate > 0 ? std::log(payment / (payment - yearlyRate * principal / 12)) / std::log(1 + yearlyRate / 12)
                       : principal / payment;
  else if (payMode == TLoanCalc::pmEqualPrincipal && payment > 0)
    n = principal / payment;
  // Counted as a double first: nothing is converted beyond what an int holds.
  n = std::nearbyint(DropNoise(n));
  if (!std::isfinite(n) || n < 0 || n > TLoanCalc::MaxCount)
    return 0;
  return int(n);
}

// Answers the principal left after paymentsMade payments, and the first instalment (for equal
// principal, its principal part only). For equal principal, 12000 over 12 payments with 5 made
// gives 7000 and 1000. Other modes leave the principal whole with an instalment of 0.
std::pair<double, double> TDebtAcct::CalcRemainPrincipal(int payMode, double principal, double yearlyRate, int count,
                                                         int monthsPerPeriod, int paymentsMade)
{
  if (payMode == TLoanCalc::pmEqualInstalment && count != 0) {
    TScheduleList list;
    TLoanCalc::EqualInstalmentSchedule(count, monthsPerPeriod, principal, yearlyRate, &list);
    const double first = list.isEmpty() ? 0 : list.front().Interest + list.front().Principal;
    if (paymentsMade >= count || paymentsMade >= list.size())
      return {0, first};
    double remaining = principal;
    // The principal share differs from one instalment to the next, so it is taken off row by row
    // from the schedule.
    for (int i = 0; i < paymentsMade; ++i)
      remaining -= list[i].Principal;
    return {remaining, first};
  }
  if (payMode == TLoanCalc::pmEqualPrincipal && count > 0)
    return {paymentsMade < count ? principal - principal / count * paymentsMade : 0, principal / count};
  return {principal, 0};
}

void TDebtAcct::FixedPaySchedule(TScheduleList *list, double yearlyRate)
{
  if (PayMode == TLoanCalc::pmNone)
    return;
  TLoanCalc::FixedPaySchedule(PayMode, RemainTimes, PayFreq, yearlyRate, RemainSum.Abs().ToDouble(),
                              PaySum.Abs().ToDouble(), list);
}

void TDebtAcct::BuildRemainingSchedule(TScheduleList *list)
{
  TRemainingLoan loan;
  loan.PayMode = PayMode;
  loan.PayFreq = PayFreq;
  loan.RemainTimes = RemainTimes;
  loan.RemainSum = RemainSum.Abs().ToDouble();
  loan.PaySum = PaySum.Abs().ToDouble();
  loan.NextPayDate = NextPayDate();
  // The day comes from the begin date, since the next payment date may have been shortened by a
  // short month.
  loan.PayDay = BeginDate.day();
  loan.Rates = GetRates();
  TLoanCalc::BuildRemainingSchedule(loan, list);
}

void TDebtAcct::RepaymentsOfYear(int accountID, int year, QList<Money> &principals, QList<Money> &interests)
{
  // One entry per month is required; lists of another size are left untouched. From here on they
  // hold zeros wherever nothing is due.
  if (principals.size() != 12 || interests.size() != 12)
    return;
  principals.fill(Money());
  interests.fill(Money());
  try {
    std::unique_ptr<TStdAcct> acct = CreateByID(accountID);
    auto *loan = dynamic_cast<TDebtAcct *>(acct.get());
    if (!loan || loan->PayMode == TLoanCalc::pmNone || loan->RemainTimes <= 0)
      return;
    QDate date = loan->NextPayDate();
    if (year < date.year())
      return;
    TScheduleList list;
    loan->BuildRemainingSchedule(&list);
    // Amounts follow the sign of the balance, so repayments of borrowed money come out negative.
    const bool borrowed = loan->RemainSum < Money();
    for (const TSchedulePayment &p : list) {
      if (date.year() > year)
        break;
      if (date.year() == year) {
        const int m = date.month() - 1;
        const Money principal = Money::FromDouble(p.Principal), interest = Money::FromDouble(p.Interest);
        principals[m] += borrowed ? -principal : principal;
        interests[m] += borrowed ? -interest : interest;
      }
      // The schedule starts at the next payment, so the date advances through earlier years too,
      // to stay level with the rows.
      date = date.addMonths(loan->PayFreq);
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TDebtAcct.RepaymentsOfYear"));
  }
}

Money TDebtAcct::InterestTotal()
{
  if (!Stored())
    return Money();
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_InterestTotal), {ID}) || q.Eof())
    return Money();
  return q.FieldByName(QStringLiteral("InterSum")).AsCurrency();
}

// Counts the instalments on record, independently of Times and RemainTimes; a failed query also
// gives 0.
int TDebtAcct::StagePaymentCount()
{
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_InstalmentCount), {ID}) || q.Eof())
    return 0;
  return q.FieldByName(QStringLiteral("PaidTimes")).AsInteger();
}

// ---- the plan's instalment -----------------------------------------------------------

std::unique_ptr<TStdTransaction> BuildLoanInstalment(TStdAcct &acct)
{
  auto *loan = dynamic_cast<TDebtAcct *>(&acct);
  if (!loan || loan->PayMode == TLoanCalc::pmNone || loan->RemainTimes <= 0 || loan->RemainSum.IsZero())
    return nullptr;
  const TSchedulePayment next = loan->NextInstalment();
  Money interest, principal;
  try {
    // Halves go to the even cent: 0.125 becomes 0.12 and 0.135 becomes 0.14.
    interest = RoundCents(next.Interest, RoundMode::HalfEven);
    // The last payment takes whatever principal is left.
    principal = loan->RemainTimes == 1 ? loan->RemainSum.Abs() : RoundCents(next.Principal, RoundMode::HalfEven);
  } catch (const std::range_error &) {
    return nullptr;
  } catch (const EMoneyOverflow &) {
    return nullptr;
  }
  // Keeps a payment from taking the balance past zero, for instance when 300 is left and the
  // instalment's principal is 1000.
  if (principal > loan->RemainSum.Abs())
    principal = loan->RemainSum.Abs();
  std::unique_ptr<TDebtwithdrawal> trans;
  // A negative balance is money owed, so the instalment pays it; otherwise it is money coming
  // back.
  if (loan->RemainSum < Money())
    trans = std::make_unique<TDebtStagePay>();
  else
    trans = std::make_unique<TDebtStageWithdrawal>();
  trans->LoanAcct = loan->ID;
  trans->CashAcct = loan->CAcct;
  trans->SetPrincipal(principal);
  trans->SetInterest(interest);
  trans->SetTransDate(loan->NextPayDate());
  return trans;
}

/*
 * Computes what a fixed deposit pays at maturity and keeps its row and its two schedules in step.
 * Loading reads the row first and then the schedules, because automatic renewal and the plan's
 * start are recorded only there. Saving derives the end date, writes the row, adjusts the
 * instalment plan in place and builds the maturity reminder anew. The row holds no link to the
 * schedules; they are found by account ID and the ending of their name.
 */
#include "DepositAcct.h"

#include "Clock.h"
#include "DepositTrans.h"
#include "ErrProcess.h"
#include "FinCalc.h"
#include "Schedule.h"
#include "sdUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {
// These endings are the key by which FirstScheduleLike finds a schedule again. With a changed
// text, stored schedules would no longer be found and the next save would add new ones beside
// them.
const QString kPlanMark = QStringLiteral("存取款计划");
const QString kReminderMark = QStringLiteral("到期提醒");

QString ScheduleName(const QString &acctName, const QString &mark)
{
  return QStringLiteral("定期[") + acctName + u']' + mark;
}

int MonthIndex(const QDate &d)
{
  return d.year() * 12 + d.month();
}
}

// ---- class functions --------------------------------------------------------------------

int TFixedDepositAcct::DepoTypeOf(int kind)
{
  switch (kind) {
  case dkLumpSum: return 40;
  case dkInstalmentIn: return 20;
  case dkNoTerm: return 10;
  case dkInterestOut: return 50;
  case dkInstalmentOut: return 30;
  case dkEducation: return 25;
  default: return 2;
  }
}

bool TFixedDepositAcct::HasPlanSchedule(int kind)
{
  return kind == dkInstalmentIn || kind == dkInstalmentOut || kind == dkEducation;
}

bool TFixedDepositAcct::HasMaturityReminder(int kind)
{
  return kind >= dkLumpSum && kind <= dkEducation && kind != dkNoTerm;
}

double TFixedDepositAcct::GetDepositRate(int termMonths, int kind, int currency)
{
  return StoredRate(termMonths, kind, currency).value_or(0) / 1000000.0;
}

std::optional<double> TFixedDepositAcct::StoredRate(int termMonths, int kind, int currency)
{
  TKvQuery q;
  // The rows come longest period first and none above the term, so the first row is the answer:
  // with periods of 12 and 24 months, a term of 18 takes the one of 12.
  if (!q.OpenSQL(Sql(SQL_DepositRate), {currency, DepoTypeOf(kind), termMonths}) || q.Eof())
    return std::nullopt;
  return q.FieldByName(QStringLiteral("ARate")).AsFloat();
}

Money TFixedDepositAcct::CalcEndAmount(int kind, bool taxDeduct, const QDate &beginDate, double principal,
                                       int termMonths, double ratePercent)
{
  try {
    switch (kind) {
    case dkLumpSum:
    case dkInterestOut:
      return TSavingCalc::LumpSumEndAmount(taxDeduct, beginDate, principal, termMonths, ratePercent);
    case dkNoTerm: {
      const Money end = TSavingCalc::LumpSumEndAmount(taxDeduct, beginDate, principal, termMonths, ratePercent);
      // Only 60 % of the interest counts for this kind: 10,000 that would grow to 10,200 answers
      // 10,120.
      return RoundCents(principal + 0.6 * (end.ToDouble() - principal), RoundMode::HalfUp);
    }
    case dkInstalmentOut: {
      // The lump sum is paid out in equal monthly parts from a declining balance.
      const double monthly = termMonths > 0 ? principal / termMonths : 0.0;
      return TSavingCalc::InstalmentInterest(taxDeduct, beginDate, monthly, termMonths, ratePercent);
    }
    case dkInstalmentIn:
    case dkEducation:
      return TSavingCalc::InstalmentEndAmount(taxDeduct, beginDate, principal, termMonths, ratePercent);
    default: return RoundCents(principal, RoundMode::HalfUp);
    }
  } catch (const std::exception &) {
  }
  try {
    return RoundCents(principal, RoundMode::HalfUp);
  } catch (const std::exception &) {
    return Money();
  }
}

// ---- fields ------------------------------------------------------------------------------

void TFixedDepositAcct::Clear()
{
  TStdAcct::Clear();
  AcctType = akFixedDeposit;
  const QDate today = Clock::Today();
  BeginDate = today;
  PlanStart = BeginDate;
  Term = 1;
  EndDate = today.addMonths(1);
  YearRate = 0;
  InitSum = EndAmount = Money();
  TaxDeduct = true;
  InformDate = 3;
  RemindFlag = 1;
  AutoMature = false;
}

std::pair<Money, Money> TFixedDepositAcct::CalcMaturity() const
{
  // InitSum is one month's payment for the two paying-in kinds, so 500 over 12 months is a
  // principal of 6,000, and an end amount of 6,097.50 leaves 97.50 of interest. For
  // dkInstalmentOut the end amount is already interest alone, so its principal part is zero.
  const Money end = CalcEndAmount(DepositKind, TaxDeduct, BeginDate, InitSum.ToDouble(), Term, GetYearRate());
  Money principal = InitSum;
  if (DepositKind == dkInstalmentIn || DepositKind == dkEducation)
    principal = InitSum * Term;
  else if (DepositKind == dkInstalmentOut)
    principal = Money();
  return {principal, end - principal};
}

int TFixedDepositAcct::RemainingPlanMonths() const
{
  // A term of 12 begun in January 2024 with PlanStart in April 2024 gives 12 + 24289 - 24292 = 9
  // months. A PlanStart beyond the term would go negative and is held at 0.
  const int months = Term + MonthIndex(BeginDate) - MonthIndex(PlanStart);
  return months < 0 ? 0 : months;
}

int TFixedDepositAcct::FirstScheduleLike(const QString &mark, bool *automatic)
{
  TKvQuery q;
  // Matched at the end of the name, so that an account name holding the other
  // schedule's mark does not make one schedule pass for the other.
  if (!q.OpenSQL(Sql(SQL_ScheduleLike), {ID, QStringLiteral("%]") + mark}) || q.Eof())
    return 0;
  // Automatic takes both the flag and a planned transaction. When no schedule is found the
  // caller's variable is left untouched, so callers must set it beforehand.
  if (automatic)
    *automatic = q.FieldByName(QStringLiteral("AutoExecute")).AsBoolean()
                 && q.FieldByName(QStringLiteral("PlanTransId")).AsInteger() > 0;
  return q.FieldByName(QStringLiteral("ID")).AsInteger();
}

std::pair<int, bool> TFixedDepositAcct::GetMaturityReminder()
{
  bool automatic = false;
  const int id = FirstScheduleLike(kReminderMark, &automatic);
  return {id, id > 0 && automatic};
}

int TFixedDepositAcct::GetPlanScheduleID()
{
  const int id = FirstScheduleLike(kPlanMark);
  return id > 0 ? id : -1;
}

// ---- the stored row ----------------------------------------------------------------------

bool TFixedDepositAcct::LoadOwnRow()
{
  TKvQuery q;
  // Only a failed query is an error. Without a row the fields keep the values they had and the
  // load still succeeds.
  if (!q.OpenSQL(Sql(SQL_Select), {ID}))
    return false;
  if (!q.Eof()) {
    BeginDate = q.FieldByName(QStringLiteral("BeginDate")).AsDate();
    EndDate = q.FieldByName(QStringLiteral("EndDate")).AsDate();
    InitSum = q.FieldByName(QStringLiteral("InitSum")).AsCurrency();
    DepositKind = quint8(q.FieldByName(QStringLiteral("type")).AsInteger());
    Term = q.FieldByName(QStringLiteral("Term")).AsInteger();
    EndAmount = q.FieldByName(QStringLiteral("EndAmount")).AsCurrency();
    TaxDeduct = q.FieldByName(QStringLiteral("TaxDeduct")).AsBoolean();
    InformDate = q.FieldByName(QStringLiteral("InformDate")).AsInteger();
    YearRate = q.FieldByName(QStringLiteral("Yrate")).AsFloat();
    RemindFlag = q.FieldByName(QStringLiteral("RemindFlag")).AsInteger();
  }
  AutoMature = GetMaturityReminder().second;
  PlanStart = BeginDate;
  if (const int plan = GetPlanScheduleID(); plan > 0) {
    TSchedule s;
    if (s.Load(plan))
      PlanStart = s.BeginDate;
  }
  return true;
}

QString TFixedDepositAcct::YearRateRefusal(double percent)
{
  // The finite test is needed beside the bounds, since NaN compares false with both and would pass
  // them.
  if (!std::isfinite(percent) || percent < 0 || percent > TSavingCalc::MaxRatePercent)
    return QStringLiteral("定期存款的年利率必须在0到100%之间");
  return {};
}

QString TFixedDepositAcct::RefusalOfOwnFields() const
{
  if (DepositKind > dkEducation)
    return QStringLiteral("定期存款的种类无效");
  // A negative term is counted as 0 here, so that the term check below reports it and not this
  // one.
  if (!IsValidDate(BeginDate) || !IsValidDate(BeginDate.addMonths(std::max(Term, 0))))
    return QStringLiteral("定期存款的起存日期或到期日期无效");
  if (Term < 0 || Term > TSavingCalc::MaxMonths)
    return QStringLiteral("定期存款的存期必须在0到%1个月之间").arg(int(TSavingCalc::MaxMonths));
  if (InitSum < Money() || InitSum.ToDouble() > TSavingCalc::MaxAmount)
    return QStringLiteral("定期存款的金额不能为负数或过大");
  if (const QString why = YearRateRefusal(GetYearRate()); !why.isEmpty())
    return why;
  if (InformDate < 0 || InformDate > TSchedule::MaxAheadDays)
    return QStringLiteral("提前提醒的天数必须在0到%1之间").arg(TSchedule::MaxAheadDays);
  // A renewal starts the next term on the maturity date: with no months it would start
  // on the same day again, and each opening of the book would enter one more.
  if (AutoMature && Term == 0 && IsRemindOn() && HasMaturityReminder(DepositKind))
    return QStringLiteral("存期为0个月的定期存款不能自动转存");
  return {};
}

bool TFixedDepositAcct::SchedulesEnded()
{
  return IsFinished() || IsWrittenOff();
}

bool TFixedDepositAcct::SaveOwnRow()
{
  // A caller's EndDate is overwritten, so it cannot drift from BeginDate and Term. Month ends are
  // shortened: 2024-01-31 plus one month is 2024-02-29.
  EndDate = BeginDate.addMonths(Term);
  if (Term < 0 || !IsStorableDate(BeginDate) || !IsStorableDate(EndDate)) {
    TErrProcess::LogText(QStringLiteral("定期存款的存期或起存日期无效"));
    return false;
  }
  TKvQuery q;
  const bool existed = q.HasRows(Sql(SQL_Select), {ID});
  // The ten values follow the column order shared by both statements; only the ID changes place,
  // last for the update and first for the insert.
  const QVariantList values{int(DepositKind), Term, InitSum, TaxDeduct, EndAmount, BeginDate, EndDate,
                            YearRate, InformDate, RemindFlag};
  const bool written = existed ? q.ExecSQL(Sql(SQL_Update), QVariantList(values) << ID)
                               : q.ExecSQL(Sql(SQL_Insert), QVariantList{ID} + values);
  return written && SavePlanSchedule(existed) && SaveMaturityReminder();
}

bool TFixedDepositAcct::SavePlanSchedule(bool rowExisted)
{
  const int planID = GetPlanScheduleID();
  const bool wanted = HasPlanSchedule(DepositKind);
  if (planID > 0 && !wanted) {
    TSchedule s;
    return !s.Load(planID) || s.Delete();
  }
  if (!wanted)
    return true;
  // PlanStart must not lie before BeginDate, or RemainingPlanMonths would count more months than
  // the term has.
  if (PlanStart < BeginDate || !PlanStart.isValid())
    PlanStart = BeginDate;
  TSchedule s;
  if (planID > 0) {
    if (!s.Load(planID))
      return false;
  } else {
    s.ID = 0;
    s.AcctID = ID;
    s.Describe = ScheduleName(Name, kPlanMark);
    s.SetCyc(CycMonth);
    s.Frequency = 1;
  }
  // These three follow the deposit at every save, while a stored plan keeps its other values.
  // Switched-off reminders end the plan only when the deposit's row is new.
  s.BeginDate = PlanStart;
  s.RepeatTimes = RemainingPlanMonths();
  // No month left is a plan that is over, not one without end.
  s.EndFlag = SchedulesEnded() || (!rowExisted && !IsRemindOn()) || s.RepeatTimes == 0;
  return s.Save();
}

bool TFixedDepositAcct::SaveMaturityReminder()
{
  // The old reminder is replaced rather than edited, since it may have to change between a plain
  // schedule and a TPlanTrans carrying a transaction. Only its count of executions is carried
  // over.
  const auto [oldID, oldAutomatic] = GetMaturityReminder();
  int executed = 0;
  if (oldID > 0) {
    std::unique_ptr<TSchedule> old = oldAutomatic ? std::make_unique<TPlanTrans>() : std::make_unique<TSchedule>();
    if (old->Load(oldID)) {
      executed = old->ExcutedTimes;
      // A plan whose planned transaction was lost answers false but is gone all the same.
      TSchedule left;
      // Loading the ID again tells a real failure from a delete that answered false after removing
      // the schedule. A survivor stops the save, as it would stand beside the new reminder.
      if (!old->Delete() && left.Load(oldID))
        return false;
    }
  }
  // Stands after the removal, so that switching reminders off or choosing dkNoTerm also takes away
  // the reminder there was.
  if (!IsRemindOn() || !HasMaturityReminder(DepositKind))
    return true;

  std::unique_ptr<TSchedule> reminder;
  if (AutoMature) {
    auto plan = std::make_unique<TPlanTrans>();
    auto *mature = dynamic_cast<TFixedDepositMature *>(plan->CreateTransaction(TTT_FixedDepositMature));
    if (!mature)
      return false;
    const auto [principal, interest] = CalcMaturity();
    // Equal accounts are what marks a renewal once stored: TFixedDepositMature::Load derives Renew
    // from them.
    mature->FromAcct = mature->ToAcct = ID;
    mature->Renew = true;
    mature->Principal = principal;
    mature->Interest = interest;
    mature->CurrencyID = CurrType;
    mature->SetTransDate(EndDate);
    plan->AutoExecute = true;
    plan->RepeatTimes = 9999;
    reminder = std::move(plan);
  } else {
    reminder = std::make_unique<TSchedule>();
    reminder->RepeatTimes = 1;
  }
  reminder->ID = 0;
  reminder->EndFlag = SchedulesEnded();
  reminder->AcctID = ID;
  reminder->Describe = ScheduleName(Name, kReminderMark);
  reminder->Cyc = CycMonth;
  // The first due date is EndDate and further ones follow every Term months, so a renewing
  // 12-month deposit comes due yearly. A plain reminder has a single occurrence, which is why a
  // step of 0 months can be allowed for it.
  reminder->Frequency = Term;
  reminder->BeginDate = EndDate;
  reminder->ExcutedTimes = executed;
  return reminder->Save();
}

bool TFixedDepositAcct::DeleteOwnRow()
{
  return Query().ExecSQL(Sql(SQL_Delete), {ID});
}

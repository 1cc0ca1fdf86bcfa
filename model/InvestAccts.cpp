/*
 * Loads, saves and deletes the rows that stock, asset and insurance accounts keep beside the
 * standard account row, and stores an insurance account's premium plan as a schedule. Each save
 * first looks for the row with the account's ID and then updates or inserts. The plan is read and
 * written through the account's schedule with the lowest ID: a plain reminder, or a planned
 * transaction whose contents pass through the functions given to SetPremiumTransAccess. When a
 * policy starts or stops counting as savings, its balance cache entries are rebuilt after the
 * commit.
 */
#include "InvestAccts.h"

#include "AcctObjBalance.h"
#include "Clock.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "Schedule.h"
#include "sdUtils.h"

#include <exception>
#include <memory>

namespace {
// Trims before cutting, so that outer blanks use up none of the byte limit.
QString CutText(const QString &text, int maxBytes)
{
  return MBCopy(text.trimmed(), 1, maxBytes);
}

TPremiumTransAccess &PremiumAccess()
{
  // Built at the first call, so SetPremiumTransAccess works even when it runs during the static
  // initialisation of another source file.
  static TPremiumTransAccess access;
  return access;
}

// Months between two premiums of a frequency code; 0 for a one-time premium.
int PremiumMonths(int frequency)
{
  switch (frequency) {
  case pfMonthly: return 1;
  case pfQuarterly: return 3;
  case pfOnce: return 0;
  default: return 12;
  }
}

// The way back from PremiumMonths. An interval without a code of its own, such as 6 months, reads
// as yearly.
int FrequencyCode(int cyc, int months)
{
  if (cyc == CycOnce)
    return pfOnce;
  if (months == 1)
    return pfMonthly;
  if (months == 3)
    return pfQuarterly;
  return pfYearly;
}

// The premiums of years paid every months (at least 1), no more than a schedule
// counts; 0 (a plan without end) for no years.
int PremiumCount(int months, int years)
{
  if (years <= 0)
    return 0;
  // Multiplied in 64 bits, so a huge number of years reaches the cap instead of overflowing. Ten
  // years of quarterly premiums give 10 * 12 / 3 = 40.
  const qint64 count = qint64(years) * 12 / months;
  return count > TSchedule::NoEndRepeat ? TSchedule::NoEndRepeat : int(count);
}

// The cycle and repeat count of a plan paid every months (0: once) for years.
void SetPremiumCycle(TSchedule &s, int months, int years)
{
  if (months <= 0) {
    s.SetCyc(CycOnce);
    s.Frequency = 0;
    return;
  }
  // Every repeating premium is a monthly cycle: a yearly one over 20 years gets Frequency 12 and
  // 20 * 12 / 12 = 20 repeats.
  s.SetCyc(CycMonth);
  s.Frequency = months;
  s.RepeatTimes = PremiumCount(months, years);
}

// Makes the balance cache's entries of an insurance account anew from its rows, once
// the account's save is committed (whether they count depends on the stored policy).
void ReloadAcctEntries(int acct)
{
  auto *b = AcctObjBalance();
  if (!b)
    return;
  // The old entries go first; otherwise the sums posted below would count on top of them. The
  // query gives one row per currency and day.
  b->RemoveAcct(acct);
  TKvQuery q;
  if (!q.OpenSQL(Sql(TInsureAcct::SQL_AcctSums), {acct}))
    return;
  for (; !q.Eof(); q.Next())
    b->Post(acct, q.FieldByName(QStringLiteral("TransObjectID")).AsInteger(),
            q.FieldByName(QStringLiteral("Amount")).AsCurrency(), q.FieldByName(QStringLiteral("TransDate")).AsDate(),
            q.FieldByName(QStringLiteral("Cost")).AsCurrency());
}
}

// ---- stock accounts ----------------------------------------------------------------------

void TSecurityAcct::Clear()
{
  TStdAcct::Clear();
  AcctType = akSecurity;
  Code1.clear();
  Code2.clear();
  SecuAcctType = smAShares;
}

int TSecurityAcct::MarketCurrency(int market)
{
  switch (market) {
  case smAShares: return 1;
  case smShanghaiB:
  case smNasdaq: return 2;
  case smShenzhenB:
  case smHShares: return 3;
  default: return 0;
  }
}

void TSecurityAcct::SetSecuAcctType(int market)
{
  // smOther and unknown numbers give 0 here: the currency stays, but the market is still set.
  if (const int currency = MarketCurrency(market); currency > 0)
    CurrType = currency;
  SecuAcctType = quint8(market);
}

Money TSecurityAcct::RealizedIncome()
{
  TKvQuery q;
  // An unsaved account and a failed query also give 0. A sale row with ESum 1000 and Cost -800
  // adds 200 to Income; rows of the dividend and interest types go to Interest only, so none
  // counts twice.
  if (ID <= 0 || !q.OpenSQL(Sql(SQL_RealizedIncome), {ID}) || q.Eof())
    return Money();
  return q.FieldByName(QStringLiteral("Income")).AsCurrency() + q.FieldByName(QStringLiteral("Interest")).AsCurrency();
}

// An account without a row is no failure: the fields keep their values and the result is true.
// Only a failed query gives false. The asset and insurance accounts load in the same way.
bool TSecurityAcct::LoadOwnRow()
{
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_Select), {ID}))
    return false;
  if (!q.Eof()) {
    Code1 = q.FieldByName(QStringLiteral("code1")).AsString();
    Code2 = q.FieldByName(QStringLiteral("code2")).AsString();
    SecuAcctType = quint8(q.FieldByName(QStringLiteral("SecuAcctType")).AsInteger());
  }
  return true;
}

bool TSecurityAcct::SaveOwnRow()
{
  // The fields themselves are shortened, so after a save the object holds the same text as the
  // row.
  Code1 = CutText(Code1, CodeMaxLen);
  Code2 = CutText(Code2, CodeMaxLen);
  TKvQuery q;
  if (q.HasRows(Sql(SQL_Select), {ID}))
    return q.ExecSQL(Sql(SQL_Update), {Code1, Code2, int(SecuAcctType), ID});
  return q.ExecSQL(Sql(SQL_Insert), {ID, Code1, Code2, int(SecuAcctType)});
}

bool TSecurityAcct::DeleteOwnRow()
{
  return Query().ExecSQL(Sql(SQL_Delete), {ID});
}

// ---- major-asset accounts ----------------------------------------------------------------

QString TAssetAcct::AssetValueRefusal(Money value)
{
  // Zero is accepted.
  return value < Money() ? QStringLiteral("资产的估值金额不能为负数！") : QString();
}

void TAssetAcct::Clear()
{
  TStdAcct::Clear();
  AcctType = akAsset;
  AssetName.clear();
  AssetValue = Money();
  AssetType = 0;
  DebtAcctID = 0;
}

bool TAssetAcct::LoadOwnRow()
{
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_Select), {ID}))
    return false;
  if (!q.Eof()) {
    AssetName = q.FieldByName(QStringLiteral("AssetName")).AsString();
    AssetType = q.FieldByName(QStringLiteral("AssetType")).AsInteger();
    AssetValue = q.FieldByName(QStringLiteral("AssetValue")).AsCurrency();
    DebtAcctID = q.FieldByName(QStringLiteral("DebtAcctID")).AsInteger();
  }
  return true;
}

bool TAssetAcct::SaveOwnRow()
{
  AssetName = CutText(AssetName, AssetNameMaxLen);
  TKvQuery q;
  // Both statements take these values in this order; the update wants the ID after them, the
  // insert before them. The account's currency is written along but not read back by LoadOwnRow.
  const QVariantList values{AssetName, AssetValue, CurrType, AssetType, DebtAcctID};
  if (q.HasRows(Sql(SQL_Select), {ID}))
    return q.ExecSQL(Sql(SQL_Update), QVariantList(values) << ID);
  return q.ExecSQL(Sql(SQL_Insert), QVariantList{ID} + values);
}

bool TAssetAcct::DeleteOwnRow()
{
  return Query().ExecSQL(Sql(SQL_Delete), {ID});
}

// ---- insurance accounts ------------------------------------------------------------------

void SetPremiumTransAccess(TPremiumTransAccess access)
{
  PremiumAccess() = std::move(access);
}

void TInsureAcct::Clear()
{
  TStdAcct::Clear();
  AcctType = akInsure;
  Amount = Money();
  Years = 0;
  IsForLife = false;
  // Both dates start as today because SaveOwnRow refuses a date that cannot be stored.
  BeginDate = EndDate = Clock::Today();
  InsuredOwner = Beneficiary = Insurer = Institution = 0;
  InsureType = 0;
  AsSave = false;
}

QString TInsureAcct::PremiumPlanName() const
{
  return QStringLiteral("保险账户[") + Name + QStringLiteral("]缴费计划");
}

bool TInsureAcct::LoadOwnRow()
{
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_Select), {ID}))
    return false;
  if (!q.Eof()) {
    InsuredOwner = q.FieldByName(QStringLiteral("Owner")).AsInteger();
    Beneficiary = q.FieldByName(QStringLiteral("Beneficiary")).AsInteger();
    Insurer = q.FieldByName(QStringLiteral("Insurer")).AsInteger();
    Institution = q.FieldByName(QStringLiteral("Institution")).AsInteger();
    Amount = q.FieldByName(QStringLiteral("Amount")).AsCurrency();
    BeginDate = q.FieldByName(QStringLiteral("BeginDate")).AsDate();
    EndDate = q.FieldByName(QStringLiteral("EndDate")).AsDate();
    Years = q.FieldByName(QStringLiteral("Years")).AsInteger();
    IsForLife = q.FieldByName(QStringLiteral("IsForLife")).AsBoolean();
    InsureType = q.FieldByName(QStringLiteral("InsureType")).AsInteger();
    AsSave = q.FieldByName(QStringLiteral("AsSave")).AsBoolean();
  }
  return true;
}

bool TInsureAcct::SaveOwnRow()
{
  if (!IsStorableDate(BeginDate) || !IsStorableDate(EndDate) || Years < 0) {
    TErrProcess::LogText(QStringLiteral("保险的起止日期或缴费年数无效"));
    return false;
  }
  TKvQuery q;
  // The order must match the column lists of both SQL_Update and SQL_Insert, where Institution
  // comes after Years.
  const QVariantList values{InsuredOwner, Beneficiary, Insurer, Amount, BeginDate, EndDate,
                            Years, Institution, IsForLife, InsureType, AsSave};
  // The row is opened rather than just looked for, because the stored AsSave must be known before
  // the update overwrites it.
  if (!q.OpenSQL(Sql(SQL_Select), {ID}))
    return false;
  const bool stored = !q.Eof();
  const bool countedBefore = stored && q.FieldByName(QStringLiteral("AsSave")).AsBoolean();
  q.Close();
  const bool written = stored ? q.ExecSQL(Sql(SQL_Update), QVariantList(values) << ID)
                              : q.ExecSQL(Sql(SQL_Insert), QVariantList{ID} + values);
  // This statement reads Finished and WriteOff from TBStdAcct, so what counts is the state stored
  // there by now, not the fields of this object.
  if (!written || !q.ExecSQL(Sql(SQL_EndSchedules), {ID, ID}))
    return false;
  // The cache's entries follow the rows as they are posted; they are made anew only
  // when whether they count changes. A new policy has none yet: the premiums saved in
  // the same work post themselves, and a reload from the committed rows would count
  // them twice.
  if (stored && countedBefore != AsSave) {
    // The ID is copied, so the callback does not depend on this object still existing or still
    // holding the same account.
    const int id = ID;
    TDbTransaction::AfterCommit(Query().Connection(), [id] { ReloadAcctEntries(id); });
  }
  return true;
}

bool TInsureAcct::DeleteOwnRow()
{
  return Query().ExecSQL(Sql(SQL_Delete), {ID});
}

void TInsureAcct::RefreshBalanceEntry()
{
  if (ID > 0)
    ReloadAcctEntries(ID);
}

bool TInsureAcct::GetPremiumPlan(TPremiumPlan &plan)
{
  // Reset first, so an account without a schedule gives kind none and nothing of the caller's old
  // plan remains.
  plan = TPremiumPlan();
  try {
    TKvQuery q;
    if (!q.OpenSQL(Sql(SQL_FirstSchedule), {ID}))
      return false;
    if (q.Eof())
      return true;
    const int scheduleID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    plan.Frequency = FrequencyCode(q.FieldByName(QStringLiteral("Cyc")).AsInteger(),
                                   q.FieldByName(QStringLiteral("Frequency")).AsInteger());
    // A reminder has no transaction to read, so its cash account and amount stay 0.
    if (q.FieldByName(QStringLiteral("Type")).AsInteger() == ScheduleRemind) {
      plan.Kind = ppRemind;
      return true;
    }
    plan.Kind = ppPlanned;
    TPlanTrans s;
    if (!s.Load(scheduleID))
      return false;
    // Without a transaction or a connected Read, the plan still comes back with its kind and
    // frequency.
    if (const TStdTransaction *trans = s.Transaction(); trans && PremiumAccess().Read)
      PremiumAccess().Read(*trans, plan.CashAcct, plan.Amount);
    return true;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TInsureAcct.GetPremiumPlan"));
    return false;
  }
}

bool TInsureAcct::SavePremiumPlan(const TPremiumPlan &plan, bool datesOnly)
{
  // The schedule takes its begin date, years, name and end state from this object, so the account
  // must be loaded and stored.
  if (!Loaded || ID <= 0)
    return false;
  try {
    TDbTransaction work(Query().Connection());
    if (!work.Begun())
      return false;
    // The commit is reached only when both writes have succeeded.
    return WritePremiumPlan(plan, datesOnly) && Query().ExecSQL(Sql(SQL_EndSchedules), {ID, ID}) && work.Commit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TInsureAcct.SavePremiumPlan"));
    return false;
  }
}

// Runs inside the transaction of SavePremiumPlan; false at any point keeps the steps already done
// from being committed.
bool TInsureAcct::WritePremiumPlan(const TPremiumPlan &plan, bool datesOnly)
{
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_FirstSchedule), {ID}))
    return false;
  const int oldID = q.Eof() ? -1 : q.FieldByName(QStringLiteral("ID")).AsInteger();
  const bool oldPlanned = oldID > 0 && q.FieldByName(QStringLiteral("Type")).AsInteger() != ScheduleRemind;
  q.Close();
  // The object's class must match the stored kind, since only TPlanTrans brings a planned
  // transaction with it. Null when loading fails.
  auto loadOld = [&]() -> std::unique_ptr<TSchedule> {
    std::unique_ptr<TSchedule> s = oldPlanned ? std::make_unique<TPlanTrans>() : std::make_unique<TSchedule>();
    return s->Load(oldID) ? std::move(s) : nullptr;
  };

  if (datesOnly) {
    if (oldID < 0)
      return true;
    std::unique_ptr<TSchedule> s = loadOld();
    if (!s)
      return false;
    s->BeginDate = BeginDate;
    // A one-time premium has no count to adjust. For a quarterly plan, going from 5 to 10 years
    // changes RepeatTimes from 20 to 40. The test for a Frequency above 0 also keeps PremiumCount
    // from dividing by zero.
    if (s->Cyc != CycOnce && s->Frequency > 0)
      s->RepeatTimes = PremiumCount(s->Frequency, Years);
    return s->Save();
  }
  if (plan.Kind == ppNone) {
    if (oldID < 0)
      return true;
    std::unique_ptr<TSchedule> s = loadOld();
    return s && s->Delete();
  }
  if (plan.Kind != ppPlanned && plan.Kind != ppRemind)
    return false;

  const bool wantPlanned = plan.Kind == ppPlanned;
  std::unique_ptr<TSchedule> s;
  int executed = 0;
  if (oldID > 0) {
    s = loadOld();
    if (!s)
      return false;
    // Kept so that a schedule replaced by one of the other kind carries on with the number of
    // payments already made.
    executed = s->ExcutedTimes;
    // A planned transaction does not stay behind a plan that becomes a reminder.
    if (oldPlanned != wantPlanned) {
      if (!s->Delete())
        return false;
      s.reset();
    }
  }
  if (!s) {
    s = wantPlanned ? std::make_unique<TPlanTrans>() : std::make_unique<TSchedule>();
    s->Describe = PremiumPlanName();
    s->ExcutedTimes = executed;
  }
  s->Type = wantPlanned ? SchedulePlan : ScheduleRemind;
  // Set anew on each full save: a schedule that had ended runs again if the policy is neither
  // finished nor written off.
  s->EndFlag = IsFinished() || IsWrittenOff();
  s->AcctID = ID;
  s->BeginDate = BeginDate;
  SetPremiumCycle(*s, PremiumMonths(plan.Frequency), Years);
  if (wantPlanned) {
    // The cast holds because an old schedule of the other kind was dropped above, so s is a
    // TPlanTrans whenever wantPlanned is true.
    auto &planned = static_cast<TPlanTrans &>(*s);
    TStdTransaction *trans = planned.Transaction();
    if (!trans)
      trans = planned.CreateTransaction(TTT_InsurePayFee);
    // Fill runs for a transaction loaded with the plan as well as for a new one, so a changed
    // account or amount reaches both.
    if (!trans || !PremiumAccess().Fill || !PremiumAccess().Fill(*trans, ID, plan.CashAcct, plan.Amount)) {
      TErrProcess::LogText(QStringLiteral("无法建立保险缴费的计划交易"));
      return false;
    }
    trans->SetTransDate(BeginDate);
  }
  return s->Save();
}

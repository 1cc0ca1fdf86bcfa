#pragma once
// Loan accounts: money lent (a positive remaining principal) or borrowed (negative),
// paid out on a begin date and repaid in a number of payments every few months, as
// equal instalments or as equal principal parts with the interest on the rest, at a
// yearly rate that can change on given dates.
//
// The row of TBDebtAcct is written with the account; its dated rates live in
// TBDebtRate. Once the account is stored, each setter writes its columns at once (one
// database transaction each) and keeps the instalment amount and the repayment plan
// (a schedule "借款[<name>]还款计划" whose instalment is built afresh from the loan)
// current. Before the first save the setters only change fields.

#include "FinCalc.h"
#include "StdAcct.h"
#include "TransBase.h"

#include <QList>

class TDebtAcct : public TStdAcct {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBDebtAcct where AcctID=?");
  SQL_STATEMENT(SQL_UpdateParties, "update TBDebtAcct set Creditor=?,Cautionern=?,AssetAcctID=? where AcctID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBDebtAcct (AcctID,Creditor,Cautionern,PayFreq,PayMode,BeginDate,EndDate,AssetAcctID,"
                "CorpusSum,Times,AnnualRate,PaySum,PaidTimes,RemainSum) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_FirstSchedule, "select ID,AheadDays from TBSchedule where AcctID=? order by ID limit 1");
  SQL_STATEMENT(SQL_UpdateAnnualRate, "update TBDebtAcct set AnnualRate=? where AcctID=?");
  SQL_STATEMENT(SQL_UpdateCorpus, "update TBDebtAcct set CorpusSum=?,RemainSum=? where AcctID=?");
  SQL_STATEMENT(SQL_UpdateTimes, "update TBDebtAcct set Times=?,EndDate=? where AcctID=?");
  SQL_STATEMENT(SQL_UpdatePaySum, "update TBDebtAcct set PaySum=? where AcctID=?");
  SQL_STATEMENT(SQL_UpdateRemainSum, "update TBDebtAcct set RemainSum=? where AcctID=?");
  SQL_STATEMENT(SQL_UpdateRemainTimes, "update TBDebtAcct set PaidTimes=? where AcctID=?");
  SQL_STATEMENT(SQL_UpdatePayFreq, "update TBDebtAcct set PayFreq=?,EndDate=? where AcctID=?");
  SQL_STATEMENT(SQL_UpdateBeginDate, "update TBDebtAcct set BeginDate=?,EndDate=? where AcctID=?");
  SQL_STATEMENT(SQL_UpdatePayMode, "update TBDebtAcct set PayMode=? where AcctID=?");
  SQL_STATEMENT(SQL_UpdateTimesRemain, "update TBDebtAcct set Times=?,PaidTimes=?,EndDate=? where AcctID=?");
  SQL_STATEMENT(SQL_Reschedule, "update TBDebtAcct set RemainSum=?,Times=?,PaidTimes=?,PaySum=? where AcctID=?");
  SQL_STATEMENT(SQL_SelectRates, "select TDate,Rate from TBDebtRate where AcctID=? order by TDate");
  SQL_STATEMENT(SQL_RateExists, "select AcctID from TBDebtRate where AcctID=? and TDate=?");
  SQL_STATEMENT(SQL_UpdateRate, "update TBDebtRate set Rate=? where AcctID=? and TDate=?");
  SQL_STATEMENT(SQL_InsertRate, "insert into TBDebtRate(AcctID,TDate,Rate) values(?,?,?)");
  SQL_STATEMENT(SQL_DeleteRate, "delete from TBDebtRate where AcctID=? and TDate=?");
  SQL_STATEMENT(SQL_DeleteRates, "delete from TBDebtRate where AcctID=?");
  SQL_STATEMENT(SQL_OpeningRate, "select BeginDate,AnnualRate from TBDebtAcct where AcctID=?");
  // The instalments (types 37 and 38) of the loan.
  SQL_STATEMENT(SQL_LastInstalmentDate,
                "select TDate as LastDate from TBTransaction where AcctNo1=? and TransType in (37,38) "
                "order by TDate desc limit 1");
  SQL_STATEMENT(SQL_InstalmentCount,
                "select count(ID) as PaidTimes from TBTransaction where AcctNo1=? and TransType in (37,38)");
  // The interest rows (categories 52 and 53) of the loan's transactions, read through
  // the transactions (one seek each into the statement rows of a transaction), not
  // through the interest rows of every account of the book.
  SQL_STATEMENT(SQL_InterestTotal,
                "select sum(s.Amount) as InterSum from TBTransaction as t cross join TBStatement as s "
                "on s.TransID = t.ID and s.AcctID = -1 where t.AcctNo1 = ? and s.CategoryID in (52, 53)");

  static constexpr int RateScale = 1000000;
  static constexpr int MaxPayFreq = 120;  // ten years between two payments

  // Why the loan's terms cannot be saved; empty when they can (the ranges of the setters).
  QString RefusalOfOwnFields() const override;

  TDebtAcct();
  void Clear() override;

  // ---- readers -----------------------------------------------------------------------
  double GetAnnualRate() const { return double(AnnualRate) / RateScale; }
  int GetTimes() const { return Times; }
  Money GetPaySum() const { return PaySum; }
  Money GetRemainSum() const { return RemainSum; }
  // The account's repayment plan (its first schedule), -1 when it has none.
  int GetScheduleID();
  // The principal can become amount: of the loan's direction (the sign of CorpusSum) and
  // not below what was already repaid.
  bool CanSetCorpusSum(Money amount) const;

  // ---- setters: written at once when the account is stored; false when a write failed
  // or the value cannot be a loan's (refused, nothing changes, the reason in
  // Refusal::Last): a yearly rate (a fraction) from 0 to TLoanCalc::MaxYearlyRate,
  // counts of payments from 0 to TLoanCalc::MaxCount (payments still due may fall below
  // 0 when more instalments were entered than planned), months between payments from 1
  // to MaxPayFreq (0 too without a schedule), a pay mode 0-2, a begin date the book
  // can record with the last payment before 3000, days of notice 0 to
  // TSchedule::MaxAheadDays.
  bool SetAnnualRate(double fraction);
  // Refused (false, nothing changes) when CanSetCorpusSum says no. On a stored account
  // the difference is booked as a balance adjustment of the loan.
  bool SetCorpusSum(Money amount);
  bool SetTimes(int n);
  bool SetPaySum(Money amount);
  bool SetRemainSum(Money amount);
  bool SetRemainTimes(int n);
  bool SetPayFreq(int months);
  bool SetBeginDate(const QDate &date);
  bool SetPayMode(int mode);
  bool SetAheadDays(int days);
  // Nothing (false) when total < remaining.
  bool SetTimesRemain(int total, int remaining);
  // One payment fewer due (a new instalment was entered).
  bool DecRemainTimes();
  // After a prepayment, stored accounts only.
  bool Reschedule(int remainingCount, Money remainSum, Money paySum);

  // ---- rates -------------------------------------------------------------------------
  const QList<TLoanRate> &GetRates();
  // The rates of an account in date order; without a rate row the account's opening
  // rate (this object's own fields for its own account).
  QList<TLoanRate> LoadRates(int accountID);
  // Why a yearly rate (a fraction) dated so cannot be kept, empty when it can: a rate
  // SetAnnualRate refuses, or a date the book cannot record.
  static QString RateAtRefusal(double fraction, const QDate &date);
  // Stored accounts only (false otherwise); refused as RateAtRefusal says.
  bool SetRateAt(double fraction, const QDate &date);
  bool DeleteRateAt(const QDate &date);
  // The entry in effect for a payment on date (a rate dated on the day does not yet apply).
  TLoanRate RateEntryAt(const QDate &date);
  double RateAt(const QDate &date) { return RateEntryAt(date).Rate; }
  // The last rate entry with fromDate <= its date < toDate, when there are two or more.
  bool FindRateChange(const QDate &fromDate, const QDate &toDate, TLoanRate &found);

  // ---- dates -------------------------------------------------------------------------
  QDate LastPayDate();
  QDate NextPayDate();
  QDate AlignPayDay(const QDate &date) const { return TLoanCalc::AlignPayDay(date, BeginDate.day()); }

  // ---- amounts -----------------------------------------------------------------------
  // Recomputes PaySum from the first payment of the remaining schedule, when a rate
  // changed since the last payment or when forced. False when a write failed or the
  // amount is beyond what can be held.
  bool RefreshPaySum(bool force);
  // The next payment: (principal part, interest part), not rounded; zero for an
  // unstored account or one without schedule.
  TSchedulePayment NextInstalment();
  // The number of payments that repay principal; 0 when none can be computed (no
  // payment, one that does not cover a month's interest, values that are not numbers,
  // a rate outside 0 to TLoanCalc::MaxYearlyRate, or more than TLoanCalc::MaxCount
  // payments).
  static int CalcTimes(int payMode, double principal, double yearlyRate, double payment);
  // (remaining principal, first instalment) after paymentsMade payments. Raises
  // ERefusedValue as the schedule builders do (TLoanCalc).
  static std::pair<double, double> CalcRemainPrincipal(int payMode, double principal, double yearlyRate, int count,
                                                       int monthsPerPeriod, int paymentsMade);
  static void BuildSchedule(int payMode, int count, int monthsPerPeriod, double yearlyRate, double principal,
                            TScheduleList *list)
  {
    TLoanCalc::BuildSchedule(payMode, count, monthsPerPeriod, yearlyRate, principal, list);
  }
  // Both raise ERefusedValue as the schedule builders do (TLoanCalc); a saved loan's
  // terms are always within their ranges.
  void FixedPaySchedule(TScheduleList *list, double yearlyRate);
  void BuildRemainingSchedule(TScheduleList *list);
  // The principal and interest of the loan's payments due in each month of year
  // (negative for money borrowed). Nothing unless both lists have 12 entries.
  static void RepaymentsOfYear(int accountID, int year, QList<Money> &principals, QList<Money> &interests);
  Money InterestTotal();
  int StagePaymentCount();

  // Creates, updates or removes the repayment plan to match the loan.
  bool UpdatePayPlan();

  // ---- fields ------------------------------------------------------------------------
  int Creditor = 0;
  int Cautionern = 0;
  int AssetAcctID = 0;
  int PayFreq = 1;
  int PayMode = TLoanCalc::pmEqualInstalment;
  QDate BeginDate;
  QDate EndDate;
  Money CorpusSum;
  int Times = 0;
  int AnnualRate = 0;  // fraction x 1,000,000
  Money PaySum;
  int RemainTimes = 0;  // payments still due
  Money RemainSum;
  int AheadDays = 3;
  bool RatesLoaded = false;

protected:
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  bool DeleteOwnRow() override;

private:
  bool Stored() const { return ID > 0; }
  QString PlanName() const;
  QDate EndFromNextPay();
  // Runs the writes of one setter in one database transaction; the data version is
  // raised once it commits.
  template <class F> bool Write(F &&writes);
  bool Exec(const char *sql, const QVariantList &params);
  bool WritePlan(int scheduleID, const QDate &begin);

  QList<TLoanRate> m_rates;
};

// The next instalment of a loan as an unsaved transaction (a payment, type 37, for
// money borrowed; a collection, type 38, for money lent), paid from or into the
// loan's linked cash account; nullptr when nothing is due. Repayment plans build
// their transaction with it.
std::unique_ptr<TStdTransaction> BuildLoanInstalment(TStdAcct &loan);

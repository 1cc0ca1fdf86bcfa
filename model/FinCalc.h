#pragma once
// Financial calculations: savings interest with the 20 % interest tax, loan schedules
// and loan rates, personal income tax, a golden-section solver (the rate of equal
// payments, the selling price that reaches a target yield) and two currency helpers.
//
// Everything here is a pure function or a short-lived solver object; nothing keeps
// state between calls. Rates and intermediate values are floating point; a result
// that is an amount of money is turned into Money through RoundCents, which first
// drops the binary noise of the floating computation, so that 558.0000000000001
// rounded up stays 558.00 and 19.99 x 100 truncated stays 1,999.

#include "Money.h"
#include "Refusal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

// Rounds a floating-point amount to the cent in the given mode (UpToCent rounds away
// from zero). The value is first rounded to 1e-9 (to 15 significant digits for amounts
// of a million and more), which removes the noise of floating arithmetic without
// touching any real fraction of a cent. Throws std::range_error for a value that is
// not finite or lies beyond what Money holds.
Money RoundCents(double value, RoundMode mode);
// The same noise removal without rounding to cents.
double DropNoise(double value);

// Days from one date to another counted 30/360: (year2 - year1) x 360 +
// (month2 - month1) x 30 + (day2 - day1); negative when to is before from. Raises
// ERefusedValue for an invalid date.
int Days360(const QDate &fromDate, const QDate &toDate);

// Days of a month: 0 for a month outside 1..12; February has 29 in leap years (every
// fourth year, not the hundredth unless it is the four-hundredth).
int DaysOfMonth(int year, int month);

// Savings. months is a number of months whose whole part gives the maturity date
// (beginDate + months months, the day kept where the month has it, else the month's
// last day); ratePercent is the yearly rate in percent. With taxDeduct the interest
// earned from 1999-11-01 on is taxed at 20 %. Results are rounded to the cent, halves
// away from zero.
//
// Every function raises ERefusedValue for what a savings plan cannot have: a begin
// date the book cannot record, an amount (principal, target, monthly amount) that is
// not a number from 0 to MaxAmount, months not from 0 to MaxMonths, a yearly rate not
// from 0 to 100 %.
class TSavingCalc {
public:
  static constexpr double TaxRate = 0.2;
  static constexpr double MaxAmount = 1e12;  // a million million
  static constexpr double MaxMonths = 1200;  // a hundred years
  static constexpr double MaxRatePercent = 100;
  // The day from which interest is taxed.
  static QDate TaxStart() { return QDate(1999, 11, 1); }

  // Principal plus its interest at maturity.
  static Money LumpSumEndAmount(bool taxDeduct, const QDate &beginDate, double principal, double months,
                                double ratePercent);
  // What monthly deposits of monthlyAmount amount to at maturity; 0 for no months.
  static Money InstalmentEndAmount(bool taxDeduct, const QDate &beginDate, double monthlyAmount, double months,
                                   double ratePercent);
  // The principal that reaches target at maturity.
  static Money LumpSumPrincipal(bool taxDeduct, const QDate &beginDate, double target, double months,
                                double ratePercent);
  // The monthly deposit that reaches target at maturity; 0 for no months.
  static Money InstalmentDeposit(bool taxDeduct, const QDate &beginDate, double target, double months,
                                 double ratePercent);
  // The interest that monthly deposits of monthlyAmount earn; 0 for no months.
  static Money InstalmentInterest(bool taxDeduct, const QDate &beginDate, double monthlyAmount, double months,
                                  double ratePercent);
  // Simple interest over the days from fromDate to toDate counted 30/360, at a yearly
  // rate given as a fraction (0 to 1); times 0.8 with taxDeduct (no date test). Not
  // rounded. Raises ERefusedValue for an invalid date, a principal not from 0 to
  // MaxAmount or a rate outside 0 to 1.
  static double DaysInterest(bool taxDeduct, double principal, double yearlyRate, const QDate &fromDate,
                             const QDate &toDate);
  // Days (30/360) from 1999-11-01 to the maturity beginDate + months months; 0 for a
  // maturity before that day. Raises ERefusedValue for an invalid begin date and for
  // months that are not a number from 0 to 120,000.
  static int DaysAfterTaxStart(double months, const QDate &beginDate);

private:
  // Raises ERefusedValue for values out of the ranges above.
  static void CheckInput(const QDate &beginDate, double amount, double months, double ratePercent);
  struct TTaxShare;
  static TTaxShare TaxShareOf(bool taxDeduct, const QDate &beginDate, double months);
  // Interest of a lump sum per unit of principal, after tax.
  static double LumpSumInterestShare(const TTaxShare &tax, double months, double r);
  // The factor of the interest that is kept after tax for monthly deposits.
  static double InstalmentKeptShare(const TTaxShare &tax, double months);
  // The interest after tax of monthly deposits (months > 0). Not rounded.
  static double InstalmentInterestAfterTax(bool taxDeduct, const QDate &beginDate, double monthlyAmount,
                                           double months, double ratePercent);
};

// One payment of a loan schedule.
struct TSchedulePayment {
  double Principal = 0;
  double Interest = 0;
  bool operator==(const TSchedulePayment &) const = default;
};
// Payments in payment order.
using TScheduleList = QList<TSchedulePayment>;

// A loan rate in effect from a date on (a rate dated on a payment day does not yet
// apply to that payment).
struct TLoanRate {
  QDate TDate;
  double Rate = 0;  // yearly, a fraction
};

// What the schedule of a loan's remaining payments starts from.
struct TRemainingLoan {
  int PayMode = 0;         // 1 equal instalments, 2 equal principal
  int PayFreq = 1;         // months between two payments
  int RemainTimes = 0;     // payments still due
  double RemainSum = 0;    // principal still owed (its sign does not matter)
  double PaySum = 0;       // the current instalment (equal principal: the principal part)
  QDate NextPayDate;       // date of the next payment
  int PayDay = 1;          // day of month of the payments (that of the begin date)
  QList<TLoanRate> Rates;  // in date order
};

// A payment rounded to cents as an instalment is charged.
struct TRoundedPayment {
  Money Principal;
  Money Interest;
  Money Instalment;
  bool operator==(const TRoundedPayment &) const = default;
};

// Loans. Yearly rates are fractions; the rate per period is yearlyRate x
// monthsPerPeriod / 12. Schedules are not rounded.
//
// The schedule builders, Instalment, PresentValue, FirstInstalment and CalcRate raise
// ERefusedValue for a count above MaxCount and for a principal, payment or rate that is
// not a number (principal and payment within +-1e15, a yearly rate within
// +-MaxYearlyRate); the equal-instalment ones also for months per period outside 0 to
// MaxCount.
class TLoanCalc {
public:
  enum TPayMode : int { pmNone = 0, pmEqualInstalment = 1, pmEqualPrincipal = 2 };
  // The most payments a loan can have: a hundred years of monthly payments.
  static constexpr int MaxCount = 1200;
  // The highest yearly rate of a loan, as a fraction: 1,000 %.
  static constexpr double MaxYearlyRate = 10;

  static double PeriodRate(double yearlyRate, int monthsPerPeriod) { return yearlyRate * monthsPerPeriod / 12; }
  // The equal instalment (annuity) that repays principal in count payments; principal /
  // count at rate 0; 0 for no payments.
  static double Instalment(int count, int monthsPerPeriod, double principal, double yearlyRate);

  // Fill the list (emptied first; nothing when list is null) with count equal
  // instalments, or with count equal principal parts and the interest on the rest.
  static void EqualInstalmentSchedule(int count, int monthsPerPeriod, double principal, double yearlyRate,
                                      TScheduleList *list);
  static void EqualPrincipalSchedule(int count, int monthsPerPeriod, double principal, double yearlyRate,
                                     TScheduleList *list);
  // The principal that count payments of payment repay; 0 for no payments.
  static double PresentValue(int count, int monthsPerPeriod, double payment, double yearlyRate);
  // The first payment of an equal-instalment loan: principal part and interest part.
  static TSchedulePayment FirstInstalment(int count, int monthsPerPeriod, double principal, double yearlyRate);
  // The rate per period, between 0 and 1/12, at which count payments of payment repay
  // presentValue. converged (when given) tells whether the search met its tolerance;
  // without a root in that interval the answer is a point near one of its ends.
  static double CalcRate(int count, double presentValue, double payment, bool *converged = nullptr);
  static void ClearSchedule(TScheduleList *list);

  // The loan account's schedules.
  // The equal-instalment schedule for pay mode 1 and count not 0, the equal-principal
  // schedule for pay mode 2 and count above 0; otherwise the list is left unchanged.
  static void BuildSchedule(int payMode, int count, int monthsPerPeriod, double yearlyRate, double principal,
                            TScheduleList *list);
  // count payments of a fixed instalment paySum (pay mode 1: principal part = paySum -
  // interest; otherwise principal part = paySum) with interest on the rest at yearlyRate;
  // the last payment takes whatever principal is left. The list is emptied first.
  static void FixedPaySchedule(int payMode, int count, int monthsPerPeriod, double yearlyRate, double principal,
                               double paySum, TScheduleList *list);
  // The first payment of BuildSchedule rounded as an instalment is charged: the
  // principal part to the cent (halves to even; the whole principal for one payment),
  // the instalment rounded up to the next cent (the principal part when there is no
  // interest), the interest part rounded up for one payment, else instalment - principal
  // part. All zero when the schedule is empty.
  static TRoundedPayment FirstPayment(int payMode, int count, int monthsPerPeriod, double yearlyRate, Money principal);
  // A payment of a schedule rounded as it is charged: the principal part to the cent
  // (halves to even), for the last payment the whole remaining balance; the instalment
  // rounded up to the next cent (the principal part when there is no interest); the
  // interest part rounded up for the last payment, else instalment - principal part.
  static TRoundedPayment RoundPayment(const TSchedulePayment &payment, bool last, Money remaining);
  // The rate of a list of dated rates in effect for a payment on date: entry 0, then
  // every following entry dated strictly before date. fallback when the list is empty.
  static double RateAt(const QList<TLoanRate> &rates, const QDate &date, double fallback = 0);
  // The date's year and month with day payDay, at most the month's last day
  // (DaysOfMonth); invalid for an invalid date.
  static QDate AlignPayDay(const QDate &date, int payDay);
  // The payments still due across the loan's rate changes: the current instalment holds
  // until the first change, after each later change the rest is amortised anew at the
  // new rate from the remaining principal and count. Nothing without rates or pay mode.
  static void BuildRemainingSchedule(const TRemainingLoan &loan, TScheduleList *list);
};

// Golden-section search for the x in [Low, High] where Target(x) is 0 (minimising its
// square).
class TPowerApproach {
public:
  virtual ~TPowerApproach() = default;
  virtual double Target(double x) = 0;
  // At most 101 rounds; Converged tells whether the square of the target at the answer
  // came within Tolerance. Low = High answers Low at once.
  virtual double Solve();

  bool Converged = true;
  double Tolerance = 1e-6;
  double Low = 0;
  double High = 0;

protected:
  double Score(double x) { const double t = Target(x); return t * t; }
};

// The rate per period at which Count payments of Payment repay PresentValue.
class TCalcRate : public TPowerApproach {
public:
  TCalcRate() { Low = 0; High = 1.0 / 12; }
  double Target(double x) override;

  double PresentValue = 0;
  double Payment = 0;
  int Count = 0;
};

// The selling price at which selling Quantity of a security, less the trade's fee,
// gives back Cost x (1 + Yield).
class TCalcSecuPrice : public TPowerApproach {
public:
  // The fee of selling quantity at unit price price (the book's trading fees).
  using TFeeFunc = std::function<double(int securityID, int quantity, double price, int acctID,
                                        const QString &code, int secuType)>;

  explicit TCalcSecuPrice(TFeeFunc fee) : m_fee(std::move(fee)) { Low = 0; High = 100; }
  double Target(double x) override;
  // Reads the security's code and type (when the security is stored), then searches;
  // 0 for no quantity. Bonds of types 3 and 4 are quoted per 100: their fee is taken at
  // 100 x the unit price and the answer is that quote. Raises ERefusedValue for a cost
  // that is not a number from 0 to TSavingCalc::MaxAmount, a yield (a fraction) not
  // above -1 up to 100, and a fee the book cannot compute.
  double Solve() override;
  // The yield (a fraction of Cost) of selling Quantity at price (the quote per 100 for
  // bonds of types 3 and 4), less the fee of that sale. Raises ERefusedValue for a cost
  // that is not a number above 0 up to TSavingCalc::MaxAmount, a price not from 0 to
  // a thousand million, and a fee the book cannot compute.
  double YieldOf(double price);

  int SecurityID = 0;
  int AcctID = 0;
  int Quantity = 0;
  double Cost = 0;
  double Yield = 0;
  QString Code;
  int SecuType = 0;
  bool PerHundred = false;

private:
  // Code, type and PerHundred of the stored security (kept when it is not stored).
  void ReadSecurity();
  TFeeFunc m_fee;
};

// Personal income tax.
class TTaxCalc {
public:
  // The tax of one income of kind 0-10 (as the tax calculator lists them); threshold
  // is the allowance of kinds 0 and 4-6, 8. 0 for another kind or a negative result.
  static double CalcTax(int kind, double income, double threshold);
};

class TCurrExchangeCalc {
public:
  // The English abbreviations of two currencies of the open book joined by "/".
  static QString PairCaption(int currencyA, int currencyB);
  static QString JoinCaption(const QString &a, const QString &b) { return a + u'/' + b; }
};

// With a rate other than 0: an amountA of 0 becomes rate x amountB, then an amountB of
// 0 becomes amountA / rate (to the ten-thousandth, halves to even). An exchange rate is
// a finite number above 0 (0 fills nothing): false, with both amounts unchanged, for
// another rate or a result beyond what an amount holds.
bool FillByRate(Money &amountA, Money &amountB, double rate);

/*
 * Computes savings interest, loan schedules, income tax and break-even figures in double and
 * converts to Money only at the end. Savings amounts and charged loan payments are rounded by
 * RoundCents, which goes through the decimal text built in NanoUnits so that binary noise cannot
 * tip a rounding. Each savings function first checks its input, then lets TaxShareOf decide how
 * much of the term is taxed, and feeds that into one closed formula. Loan schedules are rows of
 * unrounded principal and interest; BuildRemainingSchedule joins pieces of them across rate
 * changes. The two solvers supply only a Target and a search interval to TPowerApproach, whose
 * Solve narrows Low and High in place.
 */
#include "FinCalc.h"

#include "TransObject.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// Decimals kept by the noise removal: nine, fewer for big values so that no more than
// 15 significant digits (what a double holds reliably) are kept.
int NoiseDecimals(double value)
{
  const double a = std::fabs(value);
  // This branch also keeps zero away from log10. Above it 1234567.891 has 7 integer digits and
  // keeps 8 decimals, while 9e14 has 15 and keeps none.
  if (a < 1e6)
    return 9;
  const int intDigits = int(std::floor(std::log10(a))) + 1;
  return std::clamp(15 - intDigits, 0, 9);
}

// value x 10^9 as an exact integer, after rounding value to its noise decimals.
__int128 NanoUnits(double value)
{
  // NaN and infinity have no digits to parse. The bound also keeps the whole part within
  // toLongLong; times 10^9 it reaches 9e23, hence the 128-bit result.
  if (!std::isfinite(value) || std::fabs(value) > 9.0e14)
    throw std::range_error("amount out of range");
  const int decimals = NoiseDecimals(value);
  // Formatting does the rounding: the double nearest to 1.005 lies slightly below it, but prints
  // as "1.005000000".
  const QString text = QString::number(value, 'f', decimals);
  const bool neg = text.startsWith(u'-');
  const qsizetype dot = text.indexOf(u'.');
  const QString whole = text.mid(neg ? 1 : 0, (dot < 0 ? text.size() : dot) - (neg ? 1 : 0));
  QString frac = dot < 0 ? QString() : text.mid(dot + 1);
  // Fewer than nine decimals are padded on the right so that the fraction always counts in units
  // of 1e-9: "25" becomes 250000000.
  frac = frac.leftJustified(9, u'0');
  const __int128 n = __int128(whole.toLongLong()) * 1000000000 + frac.toLongLong();
  return neg ? -n : n;
}

} // namespace

// 1.005 becomes 1005000000 nano units, exactly 100.5 cents, so HalfUp gives 1.01 and HalfEven
// gives 1.00. Rounding the double directly would see a value just under the half.
Money RoundCents(double value, RoundMode mode)
{
  // 10^7 nano units make a cent; a cent is 100 ten-thousandths.
  return Money::FromRaw(RoundedDivide(NanoUnits(value), 10000000, mode) * 100);
}

double DropNoise(double value)
{
  // Values that NanoUnits would refuse come back as they are, so unlike RoundCents this function
  // does not throw for them.
  if (!std::isfinite(value) || std::fabs(value) > 9.0e14)
    return value;
  return double(NanoUnits(value)) / 1e9;
}

int DaysOfMonth(int year, int month)
{
  switch (month) {
  case 2: return QDate::isLeapYear(year) ? 29 : 28;
  case 4: case 6: case 9: case 11: return 30;
  case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
  default: return 0;
  }
}

// The day numbers are subtracted as they stand, with no month-end adjustment: 31 January to 28
// February counts 30 - 3 = 27 days, and 31 January to 1 March counts 60 - 30 = 30.
int Days360(const QDate &fromDate, const QDate &toDate)
{
  if (!fromDate.isValid() || !toDate.isValid())
    throw ERefusedValue(QStringLiteral("日期无效，不能计算天数"));
  return (toDate.year() - fromDate.year()) * 360 + (toDate.month() - fromDate.month()) * 30
         + (toDate.day() - fromDate.day());
}

// ---------------------------------------------------------------- savings

struct TSavingCalc::TTaxShare {
  // Selects the formula in LumpSumInterestShare and InstalmentKeptShare. Days is filled in for
  // FromTaxStart only and stays 0 otherwise.
  enum { None, Whole, FromTaxStart } Kind = None;
  int Days = 0;  // 30/360 days from the tax start to the maturity (FromTaxStart)
};

namespace {
// Only whole months move the date, so 12.9 months mature after 12; the interest formulas still use
// the fraction.
QDate Maturity(const QDate &beginDate, double months) { return beginDate.addMonths(int(std::trunc(months))); }
// The result as the text "%0.2f" (halves away from zero) read back.
Money Cents(double value)
{
  // Inputs that pass CheckInput can still give a result RoundCents throws on: 1e12 a month for
  // 1200 months is 1.2e15, above its 9e14 limit. That is why the rounding runs inside
  // Refusal::Amounts.
  return Refusal::Amounts([value] { return RoundCents(value, RoundMode::HalfUp); });
}
} // namespace

// amount stands for the principal, the target or the monthly deposit, depending on the caller.
// Zero months pass, so the instalment functions must deal with them before dividing.
void TSavingCalc::CheckInput(const QDate &beginDate, double amount, double months, double ratePercent)
{
  Refusal::ValidDate(beginDate, QStringLiteral("起存日期"));
  Refusal::InRange(amount, 0, MaxAmount, QStringLiteral("金额"));
  Refusal::InRange(months, 0, MaxMonths, QStringLiteral("存期（月）"));
  Refusal::InRange(ratePercent, 0, MaxRatePercent, QStringLiteral("年利率（%）"));
}

// A term that ends before the tax start is free of tax, and one that begins after it is taxed in
// full. A term beginning on or before that day is taxed from the tax start: 12 months from
// 1999-05-01 mature on 2000-05-01, which gives Days = 360 - 180 = 180.
TSavingCalc::TTaxShare TSavingCalc::TaxShareOf(bool taxDeduct, const QDate &beginDate, double months)
{
  TTaxShare tax;
  if (!taxDeduct || Maturity(beginDate, months) < TaxStart())
    return tax;
  if (beginDate > TaxStart()) {
    tax.Kind = TTaxShare::Whole;
  } else {
    tax.Kind = TTaxShare::FromTaxStart;
    tax.Days = DaysAfterTaxStart(months, beginDate);
  }
  return tax;
}

// With Days = 180 and 12 months, 6 months are taxed and 1 - 6 x 0.2 / 12 = 0.9 of the interest is
// kept. The integer division drops a started month. months must be above 0, which both callers
// ensure by returning early.
double TSavingCalc::InstalmentKeptShare(const TTaxShare &tax, double months)
{
  switch (tax.Kind) {
  case TTaxShare::None:
    return 1;
  case TTaxShare::Whole:
    return 1 - TaxRate;
  case TTaxShare::FromTaxStart:
    break;
  }
  const int taxedMonths = tax.Days / 30;
  return 1 - taxedMonths * TaxRate / months;
}

double TSavingCalc::LumpSumInterestShare(const TTaxShare &tax, double months, double r)
{
  switch (tax.Kind) {
  case TTaxShare::None:
    break;
  case TTaxShare::Whole:
    return months * r * (1 - TaxRate) / 12;
  case TTaxShare::FromTaxStart:
    return months * r / 12 - tax.Days * r / 360 * TaxRate;
  }
  return months * r / 12;
}

Money TSavingCalc::LumpSumEndAmount(bool taxDeduct, const QDate &beginDate, double principal, double months,
                                    double ratePercent)
{
  CheckInput(beginDate, principal, months, ratePercent);
  const TTaxShare tax = TaxShareOf(taxDeduct, beginDate, months);
  const double factor = LumpSumInterestShare(tax, months, ratePercent / 100);
  // With the factor 0.018, a principal of 10,000 ends at 10,180.00.
  return Cents(principal + principal * factor);
}

Money TSavingCalc::LumpSumPrincipal(bool taxDeduct, const QDate &beginDate, double target, double months,
                                    double ratePercent)
{
  CheckInput(beginDate, target, months, ratePercent);
  const TTaxShare tax = TaxShareOf(taxDeduct, beginDate, months);
  const double factor = LumpSumInterestShare(tax, months, ratePercent / 100);
  // Inverts LumpSumEndAmount by using the same factor: 10,180 / 1.018 gives 10,000 back. A change
  // to the interest formula belongs in LumpSumInterestShare, where both directions pick it up.
  return Cents(target / (1 + factor));
}

// The first deposit earns interest for all the months and the last for one, so the balances add up
// to n(n + 1) / 2 deposits. 100 a month for 12 months makes 7,800 month-balances; at 2.4 % that is
// 15.60 interest, or 14.04 with a kept share of 0.9. The input is not checked here; the callers do
// that.
double TSavingCalc::InstalmentInterestAfterTax(bool taxDeduct, const QDate &beginDate, double monthlyAmount,
                                               double months, double ratePercent)
{
  const double r = ratePercent / 100;
  const double balances = monthlyAmount * months * (months + 1) / 2;
  const double kept = InstalmentKeptShare(TaxShareOf(taxDeduct, beginDate, months), months);
  return r * balances / 12 * kept;
}

Money TSavingCalc::InstalmentEndAmount(bool taxDeduct, const QDate &beginDate, double monthlyAmount, double months,
                                       double ratePercent)
{
  CheckInput(beginDate, monthlyAmount, months, ratePercent);
  // Must come before the interest is computed, because the kept share may divide by months.
  if (months <= 0)
    return Money();
  return Cents(months * monthlyAmount + InstalmentInterestAfterTax(taxDeduct, beginDate, monthlyAmount, months, ratePercent));
}

Money TSavingCalc::InstalmentDeposit(bool taxDeduct, const QDate &beginDate, double target, double months,
                                     double ratePercent)
{
  CheckInput(beginDate, target, months, ratePercent);
  if (months <= 0)
    return Money();
  const double r = ratePercent / 100;
  const double k = months * (months + 1) / 2;
  const double kept = InstalmentKeptShare(TaxShareOf(taxDeduct, beginDate, months), months);
  // Solves the InstalmentEndAmount formula for the deposit. With 12 months, 2.4 % and a kept share
  // of 0.9 the divisor is 12 + 0.024 x 78 / 12 x 0.9 = 12.1404, so a target of 1,214.04 needs
  // 100.00 a month.
  return Cents(target / (months + r * k / 12 * kept));
}

Money TSavingCalc::InstalmentInterest(bool taxDeduct, const QDate &beginDate, double monthlyAmount, double months,
                                      double ratePercent)
{
  CheckInput(beginDate, monthlyAmount, months, ratePercent);
  if (months <= 0)
    return Money();
  return Cents(InstalmentInterestAfterTax(taxDeduct, beginDate, monthlyAmount, months, ratePercent));
}

double TSavingCalc::DaysInterest(bool taxDeduct, double principal, double yearlyRate, const QDate &fromDate,
                                 const QDate &toDate)
{
  Refusal::InRange(principal, 0, MaxAmount, QStringLiteral("金额"));
  Refusal::InRange(yearlyRate, 0, MaxRatePercent / 100, QStringLiteral("年利率"));
  // The day count is signed, so a toDate before fromDate gives negative interest. 10,000 at 0.0072
  // for 90 days earns 18, or 14.40 after tax.
  const double interest = Days360(fromDate, toDate) * principal * yearlyRate / 360;
  return taxDeduct ? interest * (1 - TaxRate) : interest;
}

int TSavingCalc::DaysAfterTaxStart(double months, const QDate &beginDate)
{
  // Any maturity the calendar holds (ten thousand years of months).
  Refusal::ValidDate(beginDate, QStringLiteral("起存日期"));
  Refusal::InRange(months, 0, 120000, QStringLiteral("存期（月）"));
  // TaxShareOf calls this only for a maturity on or after the tax start, so the floor of 0 matters
  // to direct callers alone.
  return std::max(0, Days360(TaxStart(), Maturity(beginDate, months)));
}

// ---------------------------------------------------------------- loans

namespace {
// What every schedule needs: a count the program can list, finite numbers.
void CheckSchedule(int count, double principal, double yearlyRate, double payment = 0)
{
  // Only the upper end is checked: a zero or negative count passes, and the callers turn it into a
  // zero result or an empty list.
  if (count > TLoanCalc::MaxCount)
    throw ERefusedValue(QStringLiteral("还款期数不能超过%1期").arg(TLoanCalc::MaxCount));
  Refusal::InRange(principal, -1e15, 1e15, QStringLiteral("本金"));
  Refusal::InRange(payment, -1e15, 1e15, QStringLiteral("还款额"));
  Refusal::InRange(yearlyRate, -TLoanCalc::MaxYearlyRate, TLoanCalc::MaxYearlyRate, QStringLiteral("年利率"));
}

// Months between two payments: none (a loan without schedule) up to a hundred years.
void CheckPeriod(int monthsPerPeriod)
{
  // 0 makes PeriodRate 0, so such a loan is calculated without interest.
  if (monthsPerPeriod < 0 || monthsPerPeriod > TLoanCalc::MaxCount)
    throw ERefusedValue(QStringLiteral("还款间隔必须在0到%1个月之间").arg(TLoanCalc::MaxCount));
}
} // namespace

double TLoanCalc::Instalment(int count, int monthsPerPeriod, double principal, double yearlyRate)
{
  CheckSchedule(count, principal, yearlyRate);
  CheckPeriod(monthsPerPeriod);
  if (count <= 0)
    return 0;
  const double i = PeriodRate(yearlyRate, monthsPerPeriod);
  const double growth = std::pow(1 + i, count);
  // Both tests guard the division by growth - 1 below. At 12 % a year, 120,000 over 12 monthly
  // payments has i = 0.01 and growth 1.126825, which gives an instalment of about 10,661.85.
  if (i == 0 || growth == 1)  // a rate too small to grow anything counts as none
    return principal / count;
  return growth * principal * i / (growth - 1);
}

void TLoanCalc::EqualInstalmentSchedule(int count, int monthsPerPeriod, double principal, double yearlyRate,
                                        TScheduleList *list)
{
  if (!list)
    return;
  CheckSchedule(count, principal, yearlyRate);
  list->clear();
  const double i = PeriodRate(yearlyRate, monthsPerPeriod);
  // Instalment also checks monthsPerPeriod. The list has already been emptied by then, so a
  // refusal there leaves it empty.
  const double payment = Instalment(count, monthsPerPeriod, principal, yearlyRate);
  double remaining = principal;
  for (int k = 0; k < count; ++k) {
    // Interest is charged on the balance before this payment, and the rest of the constant
    // instalment repays principal. For 120,000 at 0.01 the first row is about 9,461.85 + 1,200 and
    // the second has only 1,105.38 of interest.
    const double interest = i * remaining;
    const double part = payment - interest;
    remaining -= part;
    list->append({part, interest});
  }
}

void TLoanCalc::EqualPrincipalSchedule(int count, int monthsPerPeriod, double principal, double yearlyRate,
                                       TScheduleList *list)
{
  if (!list)
    return;
  CheckSchedule(count, principal, yearlyRate);
  list->clear();
  const double i = PeriodRate(yearlyRate, monthsPerPeriod);
  double remaining = principal;
  for (int k = 0; k < count; ++k) {
    const double part = principal / count;
    // The interest has to be taken before remaining is reduced. 12,000 in 12 parts at 0.01 starts
    // with 1,000 + 120, then 1,000 + 110.
    list->append({part, i * remaining});
    remaining -= part;
  }
}

double TLoanCalc::PresentValue(int count, int monthsPerPeriod, double payment, double yearlyRate)
{
  CheckSchedule(count, 0, yearlyRate, payment);
  CheckPeriod(monthsPerPeriod);
  if (count <= 0)
    return 0;
  const double i = PeriodRate(yearlyRate, monthsPerPeriod);
  const double growth = std::pow(1 + i, count);
  if (i == 0 || growth == 1)
    return payment * count;
  // The annuity formula of Instalment solved for the principal; both need the same fallback for a
  // rate that grows nothing.
  return payment * (growth - 1) / (i * growth);
}

TSchedulePayment TLoanCalc::FirstInstalment(int count, int monthsPerPeriod, double principal, double yearlyRate)
{
  CheckSchedule(count, principal, yearlyRate);
  CheckPeriod(monthsPerPeriod);
  if (count <= 0)
    return {};
  const double interest = principal * PeriodRate(yearlyRate, monthsPerPeriod);
  // Gives the first row of EqualInstalmentSchedule without building the list.
  return {Instalment(count, monthsPerPeriod, principal, yearlyRate) - interest, interest};
}

double TLoanCalc::CalcRate(int count, double presentValue, double payment, bool *converged)
{
  // The rate is the unknown, so 0 is passed for it. The search interval comes from the TCalcRate
  // constructor, and the answer is per period: 0.01 with monthly payments means 0.12 a year.
  CheckSchedule(count, presentValue, 0, payment);
  TCalcRate solver;
  solver.Count = count;
  solver.PresentValue = presentValue;
  solver.Payment = payment;
  const double rate = solver.Solve();
  if (converged)
    *converged = solver.Converged;
  return rate;
}

void TLoanCalc::ClearSchedule(TScheduleList *list)
{
  if (list)
    list->clear();
}

void TLoanCalc::BuildSchedule(int payMode, int count, int monthsPerPeriod, double yearlyRate, double principal,
                              TScheduleList *list)
{
  // The two modes treat a negative count differently: equal instalments empty the list, equal
  // principal leaves it untouched. FirstPayment and BuildRemainingSchedule pass a new list, so
  // there "unchanged" means empty.
  if (payMode == pmEqualInstalment && count != 0)
    EqualInstalmentSchedule(count, monthsPerPeriod, principal, yearlyRate, list);
  else if (payMode == pmEqualPrincipal && count > 0)
    EqualPrincipalSchedule(count, monthsPerPeriod, principal, yearlyRate, list);
}

void TLoanCalc::FixedPaySchedule(int payMode, int count, int monthsPerPeriod, double yearlyRate, double principal,
                                 double paySum, TScheduleList *list)
{
  if (!list)
    return;
  CheckSchedule(count, principal, yearlyRate, paySum);
  list->clear();
  const double i = PeriodRate(yearlyRate, monthsPerPeriod);
  // The signs of both sums are dropped, so an amount booked as a negative balance gives the same
  // schedule.
  const double pay = std::fabs(paySum);
  double remaining = std::fabs(principal);
  for (int k = 0; k < count; ++k) {
    const double interest = i * remaining;
    double part = payMode == pmEqualInstalment ? pay - interest : pay;
    remaining -= part;
    // A fixed instalment seldom repays the loan exactly, so the last row absorbs the difference in
    // either direction. 1,000 at no interest with 400 a time in 3 payments leaves -200 after the
    // third, which turns its 400 into 200.
    if (k == count - 1 && remaining != 0) {
      part += remaining;
      remaining = 0;
    }
    list->append({part, interest});
  }
}

TRoundedPayment TLoanCalc::FirstPayment(int payMode, int count, int monthsPerPeriod, double yearlyRate,
                                        Money principal)
{
  TScheduleList list;
  BuildSchedule(payMode, count, monthsPerPeriod, yearlyRate, principal.Abs().ToDouble(), &list);
  if (list.isEmpty())
    return {};
  return RoundPayment(list.front(), list.size() == 1, principal.Abs());
}

TRoundedPayment TLoanCalc::RoundPayment(const TSchedulePayment &payment, bool last, Money remaining)
{
  TRoundedPayment out;
  // For a row of 9,461.8546 + 1,200 the principal is 9,461.85 and the instalment goes up to
  // 10,661.86. Interest is then the difference, 1,200.01, so the parts add up to what is charged.
  // It must therefore be set after the other two.
  out.Principal = last ? remaining : RoundCents(payment.Principal, RoundMode::HalfEven);
  out.Instalment =
      payment.Interest != 0 ? RoundCents(payment.Interest + payment.Principal, RoundMode::UpToCent) : out.Principal;
  out.Interest = last ? RoundCents(payment.Interest, RoundMode::UpToCent) : out.Instalment - out.Principal;
  return out;
}

double TLoanCalc::RateAt(const QList<TLoanRate> &rates, const QDate &date, double fallback)
{
  if (rates.isEmpty())
    return fallback;
  double rate = rates.front().Rate;
  // Stops at the first entry not before date, so the list must be in date order. Entry 0 applies
  // whatever its own date is.
  for (qsizetype k = 1; k < rates.size() && rates[k].TDate < date; ++k)
    rate = rates[k].Rate;
  return rate;
}

QDate TLoanCalc::AlignPayDay(const QDate &date, int payDay)
{
  if (!date.isValid())
    return QDate();
  // A valid date gives at least 28 here, so the clamp range is never inverted. Taking payDay
  // afresh each month restores the day after a short month: a loan paid on the 31st moves to 28
  // February and then back to 31 March.
  const int last = DaysOfMonth(date.year(), date.month());
  return QDate(date.year(), date.month(), std::clamp(payDay, 1, last));
}

void TLoanCalc::BuildRemainingSchedule(const TRemainingLoan &loan, TScheduleList *list)
{
  if (!list)
    return;
  list->clear();
  const QList<TLoanRate> &rates = loan.Rates;
  if (rates.isEmpty() || loan.PayMode == pmNone)
    return;
  // With a single rate nothing can change on the way, so its date is not looked at and the fixed
  // instalment runs to the end.
  if (rates.size() == 1) {
    FixedPaySchedule(loan.PayMode, loan.RemainTimes, loan.PayFreq, rates.front().Rate, loan.RemainSum, loan.PaySum,
                     list);
    return;
  }
  const QDate start = loan.NextPayDate;
  QDate payDate = start;
  double rate = RateAt(rates, payDate);
  double remaining = std::fabs(loan.RemainSum);
  int left = loan.RemainTimes;
  const qsizetype last = rates.size() - 1;
  // Each round covers the payments up to the next rate change. With changes on 2020-01-01 and
  // 2021-06-15, the next payment on 2021-05-10 and 12 left, round 0 appends May and June at the
  // current instalment. July falls after the change, so round 1 spreads the remaining principal
  // over 10 payments at the new rate.
  for (qsizetype k = 0; k <= last && left > 0; ++k) {
    const QDate nextDate = k < last ? rates[k + 1].TDate : rates[k].TDate;
    // Payments after the next change belong to the next round.
    auto nextChangeDue = [&] { return k < last && nextDate < payDate; };
    if (rates[k].TDate < payDate) {
      rate = rates[k].Rate;
      // A rate already replaced by a later one before this payment date gets no payments of its
      // own.
      if (nextChangeDue())
        continue;
    }
    TScheduleList part;
    // payDate still equals start as long as no payment has been appended, even if earlier rates
    // were skipped.
    if (payDate == start)  // the current instalment holds until the first change
      FixedPaySchedule(loan.PayMode, left, loan.PayFreq, rate, remaining, loan.PaySum, &part);
    else                   // amortised anew at the new rate
      BuildSchedule(loan.PayMode, left, loan.PayFreq, rate, remaining, &part);
    // part always runs to the end of the loan, but only the rows due before the next change are
    // used. payDate moves inside the loop and the lambda reads it by reference, so the test is
    // fresh for each row.
    for (const TSchedulePayment &payment : part) {
      if (nextChangeDue())
        break;
      list->append(payment);
      payDate = AlignPayDay(payDate.addMonths(loan.PayFreq), loan.PayDay);
      --left;
      // remaining and left must follow the appended rows exactly, since the next round amortises
      // from them.
      remaining -= payment.Principal;
    }
    rate = rates[k].Rate;
  }
}

// ---------------------------------------------------------------- solvers

double TPowerApproach::Solve()
{
  if (Low == High)
    return Low;
  // The search overwrites Low and High, so solving again needs them set anew. CalcRate uses a new
  // solver each time, and TCalcSecuPrice::Solve resets both.
  if (Low > High)
    std::swap(Low, High);
  Converged = false;
  double result = (Low + High) / 2;
  for (int round = 0; round < 101; ++round) {
    // Each round keeps 0.618 of the interval, on the side of the probe with the smaller score. For
    // a root at 0.01 in 0 to 0.0833 the probes are about 0.0318 and 0.0515; the upper one scores
    // worse, so High drops to 0.0515. This relies on the score having a single valley in the
    // interval.
    const double d = (High - Low) * 0.618;
    const double x1 = High - d;
    const double x2 = Low + d;
    if (Score(x2) >= Score(x1))
      High = x2;
    else
      Low = x1;
    result = (Low + High) / 2;
    // Score is a square, so the default tolerance of 1e-6 accepts a target within 0.001 of zero.
    if (Score(result) <= Tolerance) {
      Converged = true;
      break;
    }
  }
  return result;
}

double TCalcRate::Target(double x)
{
  double discounted = 0;
  double factor = 1;
  // Discounting payment by payment also works at x = 0, the lower end of the interval, where the
  // closed annuity formula would divide by zero.
  for (int k = 1; k <= Count; ++k) {
    factor *= 1 + x;
    discounted += Payment / factor;
  }
  return PresentValue - discounted;
}

double TCalcSecuPrice::Target(double x)
{
  // x is the price of one unit, while the fee function expects the quoted price. The result is 0
  // when the proceeds less the fee equal Cost x (1 + Yield): for a cost of 10,000, 1,000 units, a
  // yield of 0.1 and no fee, at x = 11.
  const double price = PerHundred ? x * 100 : x;
  const double fee = m_fee ? m_fee(SecurityID, Quantity, price, AcctID, Code, SecuType) : 0;
  return Cost - (Quantity * x - fee) / (1 + Yield);
}

double TCalcSecuPrice::Solve()
{
  PerHundred = false;
  Refusal::InRange(Cost, 0, TSavingCalc::MaxAmount, QStringLiteral("成本"));
  // Any loss short of the whole cost can be a target.
  Refusal::InRange(Yield, -1 + 1e-9, 100, QStringLiteral("目标收益率"));
  // Must precede the bounds below, which divide by Quantity.
  if (Quantity <= 0)
    return 0;
  // The interval is set around the unit price that reaches the yield without a fee: where that is
  // 11, the search runs from 10 to 22. Small trades with a low upper bound get 5 more, so a price
  // of 2.5 for a cost of 500 is searched from 1.5 to 10.
  Low = std::max(0.0, (1 + Yield) * Cost / Quantity - 1);
  High = (1 + Yield) * Cost * 2 / Quantity;
  if (Cost < 2000 && High < 10)
    High += 5;
  // Target reads Code, SecuType and PerHundred, so they must be in place before the search starts.
  ReadSecurity();
  // The explicit base call runs the search; an unqualified Solve() would call this override again.
  const double x = TPowerApproach::Solve();
  return PerHundred ? x * 100 : x;
}

void TCalcSecuPrice::ReadSecurity()
{
  if (const auto object = TStdTransObject::CreateByID(SecurityID)) {
    if (const auto *security = dynamic_cast<const TSecuritiesObj *>(object.get())) {
      Code = security->SecuCode;
      SecuType = security->SecuType;
    }
  }
  // Set from SecuType even when no security was found, so a type given by the caller counts too.
  PerHundred = SecuType == 3 || SecuType == 4;
}

double TCalcSecuPrice::YieldOf(double price)
{
  // Cost is the divisor below, so unlike in Solve it may not be 0.
  Refusal::InRange(Cost, 0.0001, TSavingCalc::MaxAmount, QStringLiteral("成本"));
  Refusal::InRange(price, 0, 1e9, QStringLiteral("卖出单价"));
  ReadSecurity();
  // The fee takes the quote and the proceeds take the unit price. For type 3, 100 units at 105
  // bring 105; with a cost of 100 and a fee of 1 the yield is 0.04.
  const double fee = m_fee ? m_fee(SecurityID, Quantity, price, AcctID, Code, SecuType) : 0;
  const double unitPrice = PerHundred ? price / 100 : price;
  return (Quantity * unitPrice - Cost - fee) / Cost;
}

// ---------------------------------------------------------------- income tax

namespace {
struct TBracket {
  double Bound;  // upper bound; the last bracket has none
  double Rate;   // percent
  // Makes up for taxing the whole amount at the top rate, so that the brackets meet at their
  // bounds: in TableA 2,000 x 10 % - 25 = 175, the same as 500 at 5 % plus 1,500 at 10 %. A
  // changed rate or bound needs new deductions from there on.
  double Deduction;
};
constexpr double NoBound = 1e300;
constexpr TBracket TableA[] = {{500, 5, 0},           {2000, 10, 25},        {5000, 15, 125},
                               {20000, 20, 375},      {40000, 25, 1375},     {60000, 30, 3375},
                               {80000, 35, 6375},     {100000, 40, 10375},   {NoBound, 45, 15375}};
constexpr TBracket TableB[] = {
    {5000, 5, 0}, {10000, 10, 250}, {30000, 20, 1250}, {50000, 30, 4250}, {NoBound, 35, 6750}};
constexpr TBracket TableC[] = {{20000, 20, 0}, {50000, 30, 2000}, {NoBound, 40, 7000}};

template <size_t N>
double ByTable(const TBracket (&table)[N], double taxable)
{
  for (const TBracket &b : table) {
    // Bounds are inclusive, so exactly 500 is still taxed at 5 %. A negative amount lands in the
    // first bracket and gives a negative tax, which CalcTax raises to 0.
    if (b.Bound >= taxable)
      return taxable * b.Rate / 100 - b.Deduction;
  }
  const TBracket &b = table[N - 1];
  return taxable * b.Rate / 100 - b.Deduction;
}

// Kinds 6 and 8: a fifth of the income is allowed above 4,000.
double RoyaltyTax(double income, double threshold)
{
  // threshold counts only up to 4,000: an income of 3,000 with 800 allowed pays 440, while 5,000
  // pays 800 whatever the threshold.
  return income <= 4000 ? (income - threshold) * 0.2 : income * 0.8 * 0.2;
}
} // namespace

double TTaxCalc::CalcTax(int kind, double income, double threshold)
{
  double tax = 0;
  switch (kind) {
  case 0:
    tax = ByTable(TableA, income - threshold);
    break;
  case 1:
    // The allowance is fixed at 4,000 here and threshold is ignored: 9,000 leaves 5,000, taxed at
    // 15 % less 125 = 625.
    tax = ByTable(TableA, income - 4000);
    break;
  case 2:
  case 3:
    tax = ByTable(TableB, income);
    break;
  case 4:
    if (income <= 4000) {
      tax = (income - threshold) * 0.2;
    } else {
      const double t = income * 0.8;
      // The first branch equals the first row of TableC. An income of 30,000 leaves 24,000, taxed
      // at 30 % less 2,000 = 5,200.
      tax = t <= 20000 ? t * 0.2 : ByTable(TableC, t);
    }
    break;
  case 5:
    tax = RoyaltyTax(income, threshold) * 0.7;
    break;
  case 6:
  case 8:
    tax = RoyaltyTax(income, threshold);
    break;
  case 7:
  case 9:
  case 10:
    tax = income * 0.2;
    break;
  default:
    return 0;
  }
  // Income below its allowance makes the formulas negative; no tax is due then.
  return std::max(0.0, tax);
}

// ---------------------------------------------------------------- currencies

QString TCurrExchangeCalc::PairCaption(int currencyA, int currencyB)
{
  auto abbr = [](int id) {
    const auto object = TStdTransObject::CreateByID(id);
    // The cast gives null for an id that is no currency, and its abbreviation is then empty; the
    // "/" still appears in the caption.
    const auto *currency = dynamic_cast<const TCurrencyObj *>(object.get());
    return currency ? currency->EnglishAbbr : QString();
  };
  return JoinCaption(abbr(currencyA), abbr(currencyB));
}

bool FillByRate(Money &amountA, Money &amountB, double rate)
{
  if (rate == 0)
    return true;
  if (!std::isfinite(rate) || rate < 0)
    return false;
  try {
    // Works on copies so that an overflow in the second step cannot leave the first amount already
    // changed.
    Money a = amountA, b = amountB;
    if (a.IsZero())
      a = Money::FromDouble(b.ToDouble() * rate);
    // Tests b after a may have been filled, so two zero amounts stay zero. At rate 7, 0 and 100
    // become 700 and 100, while 700 and 0 become 700 and 100.
    if (b.IsZero())
      b = Money::FromDouble(a.ToDouble() / rate);
    amountA = a;
    amountB = b;
    return true;
  } catch (const EMoneyOverflow &) {
    return false;
  }
}

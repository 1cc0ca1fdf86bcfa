// Financial calculations against figures worked out by hand from the formulas.

#include "BusinessUT.h"
#include "FinCalc.h"
#include "KvTest.h"

#include <cmath>
#include <stdexcept>

namespace {

using KvTest::Exec;

// "2024-01-01=0.06;2024-06-15=0.12"
QList<TLoanRate> Rates(const QString &text)
{
  // Entries keep the order in which the text gives them, and an empty text gives an empty list.
  // Each entry must hold a date, '=' and a number: parts[1] is read without a check, so an entry
  // with no '=' runs off the list.
  QList<TLoanRate> rates;
  for (const QString &entry : text.split(u';', Qt::SkipEmptyParts)) {
    const QStringList parts = entry.split(u'=');
    rates.append({QDate::fromString(parts[0], Qt::ISODate), parts[1].toDouble()});
  }
  return rates;
}

// Amounts are compared as text with two decimals, so a failing row prints the two sums as a reader
// would write them.
QString Cents(Money m) { return m.Format(2); }

} // namespace

// Qt Test pairs the slots by name: it calls a slot ending in _data first to fill a table, then
// runs the slot without the suffix once per row. A renamed slot must keep its partner's name in
// step, and the QFETCH names and types must match the columns.
class TstFinCalc : public QObject {
  Q_OBJECT

private slots:
  void roundCents_data();
  void roundCents();
  void roundCentsRefusesWhatMoneyCannotHold();
  void days360_data();
  void days360();
  void savings_data();
  void savings();
  void savingsInverse_data();
  void savingsInverse();
  void daysInterest();
  void instalment_data();
  void instalment();
  void schedules_data();
  void schedules();
  void fixedPayScheduleEndsOnThePrincipal();
  void firstPayment_data();
  void firstPayment();
  void remainingSchedule_data();
  void remainingSchedule();
  void remainingScheduleWithoutRates();
  void calcRate_data();
  void calcRate();
  void solverEdges();
  void incomeTax_data();
  void incomeTax();
  void fillByRate_data();
  void fillByRate();
  void pairCaption();
  void secuPrice_data();
  void secuPrice();
};

// ---------------------------------------------------------------- rounding

void TstFinCalc::roundCents_data()
{
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("expected");
  // The modes travel through the table as int and are cast back in roundCents(), so the column
  // needs no metatype for RoundMode.
  const int up = int(RoundMode::UpToCent), trunc = int(RoundMode::Truncate), half = int(RoundMode::HalfUp),
            even = int(RoundMode::HalfEven);
  // 120,000.00 at 5.58 % a year: a month's interest is exactly 558.00, computed as
  // 558.0000000000001.
  QTest::newRow("interest noise up") << (0.0558 * 1 / 12) * 120000 << up << "558.00";
  // 19.99 x 100 is 1998.9999999999998 in floating point.
  QTest::newRow("product noise truncated") << 19.99 * 100 << trunc << "1999.00";
  QTest::newRow("instalment up") << 830.896223805091 << up << "830.90";
  // The excess is a thousandth of a cent, 100.001 cents. It is small but real, so the step that
  // drops floating-point noise must not swallow it.
  QTest::newRow("tiny fraction up") << 1.00001 << up << "1.01";
  // -250.01 cents goes to -251, not to -250, which a plain ceiling would give.
  QTest::newRow("negative up is away from zero") << -2.5001 << up << "-2.51";
  QTest::newRow("negative truncated") << -2.5099 << trunc << "-2.50";
  // 141.375 is exact in binary, so this is a true tie and not a matter of noise.
  QTest::newRow("half up") << 141.375 << half << "141.38";
  // The exact sum is 1,000.925, a tie that binary cannot hold. Rounding the stored value as it
  // stands would give 1000.92 if it lies just under the tie.
  QTest::newRow("half up below the tie") << 1000 + 1000 * (0.0111 / 12) << half << "1000.93";
  // Also an exact tie: 12.5 cents goes to the even 12, where half up would give 13.
  QTest::newRow("half even") << 0.125 << even << "0.12";
  // Near 12 million, neighbouring doubles are about 2e-9 apart, far wider than around 1. The tie
  // at half a cent must still be recognised at that size.
  QTest::newRow("big amount noise") << 12345678.005 * 3 / 3 << half << "12345678.01";
}

void TstFinCalc::roundCents()
{
  QFETCH(double, value);
  QFETCH(int, mode);
  QFETCH(QString, expected);
  QCOMPARE(Cents(RoundCents(value, RoundMode(mode))), expected);
}

// NaN, infinity and a finite amount that is too big must all throw rather than turn into some
// arbitrary sum.
void TstFinCalc::roundCentsRefusesWhatMoneyCannotHold()
{
  QVERIFY_THROWS_EXCEPTION(std::range_error, RoundCents(std::nan(""), RoundMode::HalfUp));
  QVERIFY_THROWS_EXCEPTION(std::range_error, RoundCents(HUGE_VAL, RoundMode::HalfUp));
  QVERIFY_THROWS_EXCEPTION(std::range_error, RoundCents(1e16, RoundMode::HalfUp));
  // The product is stored as 1998.9999999999998, so trunc alone would lose a whole unit. DropNoise
  // has to come before the truncation.
  QCOMPARE(std::trunc(DropNoise(19.99 * 100)), 1999.0);
}

void TstFinCalc::days360_data()
{
  QTest::addColumn<QDate>("from");
  QTest::addColumn<QDate>("to");
  QTest::addColumn<int>("days");
  // Plain 30/360 with no month-end adjustment: 2 months x 30 + (1 - 31) = 30. Cutting the 31st to
  // 30 first would give 31.
  QTest::newRow("month end to month start") << QDate(2024, 1, 31) << QDate(2024, 3, 1) << 30;
  QTest::newRow("tax start to new year") << QDate(1999, 11, 1) << QDate(2000, 1, 1) << 60;
  QTest::newRow("backwards") << QDate(2000, 1, 1) << QDate(1999, 11, 1) << -60;
  // 360 for the year and 1 for the step from day 28 to day 29. The end of February gets no special
  // treatment.
  QTest::newRow("one year") << QDate(2023, 2, 28) << QDate(2024, 2, 29) << 361;
}

void TstFinCalc::days360()
{
  QFETCH(QDate, from);
  QFETCH(QDate, to);
  QFETCH(int, days);
  QCOMPARE(Days360(from, to), days);
}

// ---------------------------------------------------------------- savings

namespace {
// Selects the function that a row of savings_data() exercises. It is stored as int in the "fn"
// column.
enum TSavingFn { LumpEnd, LumpPrincipal, InstEnd, InstDeposit, InstInterest };
// The five functions share one parameter list, which lets a single table drive them all. What
// amount means depends on fn: the sum paid in for LumpEnd, the monthly deposit for InstEnd and
// InstInterest, and the final sum for the two inverses, LumpPrincipal and InstDeposit.
Money Saving(int fn, bool tax, const QDate &begin, double amount, double months, double rate)
{
  switch (fn) {
  case LumpEnd:
    return TSavingCalc::LumpSumEndAmount(tax, begin, amount, months, rate);
  case LumpPrincipal:
    return TSavingCalc::LumpSumPrincipal(tax, begin, amount, months, rate);
  case InstEnd:
    return TSavingCalc::InstalmentEndAmount(tax, begin, amount, months, rate);
  case InstDeposit:
    return TSavingCalc::InstalmentDeposit(tax, begin, amount, months, rate);
  // InstInterest lands here, and so would any value without a case of its own. A new enumerator
  // needs its own case, or its rows would quietly test the interest function.
  default:
    return TSavingCalc::InstalmentInterest(tax, begin, amount, months, rate);
  }
}
} // namespace

void TstFinCalc::savings_data()
{
  QTest::addColumn<int>("fn");
  QTest::addColumn<bool>("tax");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<double>("amount");
  QTest::addColumn<double>("months");
  // In percent a year, 2.25 for 2.25 %. DaysInterest and the loan functions take a fraction
  // instead, such as 0.0225.
  QTest::addColumn<double>("rate");
  QTest::addColumn<QString>("expected");
  // The three dates stand for terms that lie wholly after the tax start of 1999-11-01 (2000 and
  // 2024) and a twelve-month term that straddles it (1999).
  const QDate y2000(2000, 1, 1), y1999(1999, 1, 1), y2024(2024, 1, 1);
  // 10,000 for 12 months at 2.25 %: interest 225.00, after tax 180.00.
  QTest::newRow("lump sum taxed") << int(LumpEnd) << true << y2000 << 10000.0 << 12.0 << 2.25 << "10180.00";
  QTest::newRow("lump sum untaxed") << int(LumpEnd) << false << y2000 << 10000.0 << 12.0 << 2.25 << "10225.00";
  // Maturing 2000-01-01: 60 days (30/360) after 1999-11-01 are taxed: 225 - 10000 x
  // 60 x 0.0225 / 360 x 0.2 = 217.50.
  QTest::newRow("lump sum taxed from 1999-11-01") << int(LumpEnd) << true << y1999 << 10000.0 << 12.0 << 2.25
                                                  << "10217.50";
  // Starting on the very day of the tax, all 360 days are taxed: 225 x 0.8 = 180.
  QTest::newRow("lump sum begun on 1999-11-01") << int(LumpEnd) << true << QDate(1999, 11, 1) << 10000.0 << 12.0
                                                << 2.25 << "10180.00";
  // Matures on 1999-01-01, before the tax began, so the tax flag changes nothing.
  QTest::newRow("lump sum matured before the tax") << int(LumpEnd) << true << QDate(1998, 1, 1) << 10000.0 << 12.0
                                                   << 2.25 << "10225.00";
  // With no term the deposit comes back unchanged. The instalment functions give 0.00 in the same
  // case, because no deposit was ever made.
  QTest::newRow("lump sum of no months") << int(LumpEnd) << true << y2000 << 10000.0 << 0.0 << 2.25 << "10000.00";
  // 1,000 for a month at 1.11 %: 1,000.925, halves away from zero.
  QTest::newRow("lump sum half cent") << int(LumpEnd) << false << y2024 << 1000.0 << 1.0 << 1.11 << "1000.93";
  // Inverse of the untaxed row above: 10,225 / 1.0225 = 10,000.
  QTest::newRow("lump sum principal") << int(LumpPrincipal) << false << y2000 << 10225.0 << 12.0 << 2.25
                                      << "10000.00";
  // Inverse of the row with 60 taxed days: the sum grows by 217.50 on 10,000, and 10,217.50 /
  // 1.02175 = 10,000.
  QTest::newRow("lump sum principal taxed from 1999-11-01")
      << int(LumpPrincipal) << true << y1999 << 10217.5 << 12.0 << 2.25 << "10000.00";
  // 1,000 a month for 12 months at 2.25 %: balances 78,000, interest 146.25.
  QTest::newRow("instalments untaxed") << int(InstEnd) << false << y2024 << 1000.0 << 12.0 << 2.25 << "12146.25";
  // A fifth of the interest goes in tax: 146.25 x 0.8 = 117.00, on top of the 12,000 paid in.
  QTest::newRow("instalments taxed") << int(InstEnd) << true << y2024 << 1000.0 << 12.0 << 2.25 << "12117.00";
  // Two whole months after 1999-11-01: 146.25 x (1 - 2 x 0.2 / 12) = 141.375.
  QTest::newRow("instalments taxed from 1999-11-01") << int(InstEnd) << true << y1999 << 1000.0 << 12.0 << 2.25
                                                     << "12141.38";
  QTest::newRow("instalments of no months") << int(InstEnd) << true << y2024 << 1000.0 << 0.0 << 2.25 << "0.00";
  // The same case as the untaxed instalments, less the twelve deposits: 12,146.25 - 12,000.
  QTest::newRow("instalment interest") << int(InstInterest) << false << y2024 << 1000.0 << 12.0 << 2.25
                                       << "146.25";
  QTest::newRow("instalment interest taxed") << int(InstInterest) << true << y2024 << 1000.0 << 12.0 << 2.25
                                             << "117.00";
  QTest::newRow("instalment interest of no months") << int(InstInterest) << true << y2024 << 1000.0 << 0.0 << 2.25
                                                    << "0.00";
  // Inverse of the taxed instalments row, which ends at 12,117.00.
  QTest::newRow("monthly deposit") << int(InstDeposit) << true << y2024 << 12117.0 << 12.0 << 2.25 << "1000.00";
  // Zero months leaves nothing to divide the final sum by, so the deposit is defined as 0.
  QTest::newRow("monthly deposit of no months") << int(InstDeposit) << true << y2024 << 12117.0 << 0.0 << 2.25
                                                << "0.00";
}

void TstFinCalc::savings()
{
  QFETCH(int, fn);
  QFETCH(bool, tax);
  QFETCH(QDate, begin);
  QFETCH(double, amount);
  QFETCH(double, months);
  QFETCH(double, rate);
  QFETCH(QString, expected);
  QCOMPARE(Cents(Saving(fn, tax, begin, amount, months, rate)), expected);
}

void TstFinCalc::savingsInverse_data()
{
  QTest::addColumn<bool>("tax");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<double>("monthly");
  QTest::addColumn<double>("months");
  QTest::addColumn<double>("rate");
  QTest::newRow("untaxed") << false << QDate(2024, 3, 31) << 1234.56 << 36.0 << 3.33;
  QTest::newRow("taxed") << true << QDate(2024, 3, 31) << 1234.56 << 36.0 << 3.33;
  // Two years from 1998-05-31 mature on 2000-05-31, so only part of the interest is taxed. Both
  // directions must agree on that part.
  QTest::newRow("taxed from 1999-11-01") << true << QDate(1998, 5, 31) << 777.77 << 24.0 << 4.14;
  // A month from January 31 ends on February 28, so the maturity day differs from the starting
  // day.
  QTest::newRow("one month") << true << QDate(2010, 1, 31) << 50.0 << 1.0 << 1.98;
}

void TstFinCalc::savingsInverse()
{
  QFETCH(bool, tax);
  QFETCH(QDate, begin);
  QFETCH(double, monthly);
  QFETCH(double, months);
  QFETCH(double, rate);
  const Money end = TSavingCalc::InstalmentEndAmount(tax, begin, monthly, months, rate);
  const Money back = TSavingCalc::InstalmentDeposit(tax, begin, end.ToDouble(), months, rate);
  // The end sum is already rounded to the cent, so the deposit worked back from it may differ
  // slightly from the original. One cent is the most allowed.
  QVERIFY2((back - Money::FromDouble(monthly)).Abs() <= Money::FromDouble(0.01), qPrintable(Cents(back)));
  const Money lump = TSavingCalc::LumpSumEndAmount(tax, begin, monthly, months, rate);
  // The monthly figure now serves as a single deposit. Here the round trip must be exact: half a
  // cent of rounding in the end sum shrinks when divided by a growth factor above 1, and rounding
  // to the cent removes it.
  QCOMPARE(Cents(TSavingCalc::LumpSumPrincipal(tax, begin, lump.ToDouble(), months, rate)),
           Cents(Money::FromDouble(monthly)));
}

void TstFinCalc::daysInterest()
{
  // 30 days (30/360) on 10,000 at 2.25 %: 18.75, after tax 15.00; not rounded.
  QCOMPARE(TSavingCalc::DaysInterest(false, 10000, 0.0225, QDate(2024, 1, 31), QDate(2024, 3, 1)), 18.75);
  QCOMPARE(TSavingCalc::DaysInterest(true, 10000, 0.0225, QDate(2024, 1, 31), QDate(2024, 3, 1)), 15.0);
  // One day: 1,000 x 0.0225 / 360 = 0.0625, less a fifth = 0.05.
  QCOMPARE(TSavingCalc::DaysInterest(true, 1000, 0.0225, QDate(2024, 1, 1), QDate(2024, 1, 2)), 0.05);
  // Matures on 2000-01-01, the same 60 days that the lump sum begun in 1999 is taxed for.
  QCOMPARE(TSavingCalc::DaysAfterTaxStart(12, QDate(1999, 1, 1)), 60);
  // Maturity 2000-02-29 (a month after 2000-01-31): 360 - 9 x 30 + 28.
  QCOMPARE(TSavingCalc::DaysAfterTaxStart(1, QDate(2000, 1, 31)), 118);
  // The fraction of a month is dropped: 1.9 counts as 1, so the term ends on 1999-11-30, 29 days
  // after the start. Rounding to 2 months would end it on 12-31 and give 60.
  QCOMPARE(TSavingCalc::DaysAfterTaxStart(1.9, QDate(1999, 10, 31)), 29);
  // Maturity on 1999-01-01 precedes the tax. The count stops at 0 and does not go to -300.
  QCOMPARE(TSavingCalc::DaysAfterTaxStart(12, QDate(1998, 1, 1)), 0);
  // Far beyond a 16-bit count of days.
  QCOMPARE(TSavingCalc::DaysAfterTaxStart(12 * 200, QDate(1999, 11, 1)), 72000);
}

// ---------------------------------------------------------------- loans

void TstFinCalc::instalment_data()
{
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("months");
  QTest::addColumn<double>("principal");
  QTest::addColumn<double>("rate");
  QTest::addColumn<QString>("payment");    // rounded up to the cent
  QTest::addColumn<QString>("interest");   // first interest, rounded up
  QTest::addColumn<QString>("presentValue"); // of the rounded payment, to the cent
  // 100,000 at 6 %, 12 monthly payments: 8,606.6430 a month.
  QTest::newRow("monthly") << 12 << 1 << 100000.0 << 0.06 << "8606.65" << "500.00" << "100000.08";
  // Quarterly: 2 % a quarter, 4 payments: 12,000 x 0.02 x 1.02^4 / (1.02^4 - 1) = 3,151.4850.
  QTest::newRow("quarterly") << 4 << 3 << 12000.0 << 0.08 << "3151.49" << "240.00" << "12000.02";
  // At a zero rate the annuity formula becomes 0 / 0, so the instalment must come from the
  // principal split evenly: 12,000 / 12.
  QTest::newRow("no interest") << 12 << 1 << 12000.0 << 0.0 << "1000.00" << "0.00" << "12000.00";
  // Splitting the principal over zero payments would divide by zero. All three results are 0
  // instead.
  QTest::newRow("no payments") << 0 << 1 << 12000.0 << 0.06 << "0.00" << "0.00" << "0.00";
  // 1 + 1e-18 / 12 is exactly 1 in a double, so the annuity formula would again divide by zero
  // although the rate is not 0. The outcome has to match the row without interest.
  QTest::newRow("rate too small to count") << 12 << 1 << 12000.0 << 1e-18 << "1000.00" << "0.00" << "12000.00";
}

void TstFinCalc::instalment()
{
  QFETCH(int, count);
  QFETCH(int, months);
  QFETCH(double, principal);
  QFETCH(double, rate);
  QFETCH(QString, payment);
  QFETCH(QString, interest);
  QFETCH(QString, presentValue);
  const TSchedulePayment first = TLoanCalc::FirstInstalment(count, months, principal, rate);
  // FirstInstalment returns unrounded parts. They are added first and rounded once, since rounding
  // each part up could make the instalment a cent too high.
  QCOMPARE(Cents(RoundCents(first.Principal + first.Interest, RoundMode::UpToCent)), payment);
  QCOMPARE(Cents(RoundCents(first.Interest, RoundMode::UpToCent)), interest);
  // The present value is taken of the rounded payment, not the exact one, so it ends slightly
  // above the principal. In the monthly row the payment is 0.0070 too high, and over 12 discounted
  // payments that adds 0.08 to 100,000.
  QCOMPARE(Cents(RoundCents(TLoanCalc::PresentValue(count, months, payment.toDouble(), rate), RoundMode::HalfUp)),
           presentValue);
}

void TstFinCalc::schedules_data()
{
  QTest::addColumn<int>("payMode");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("months");
  QTest::addColumn<double>("principal");
  QTest::addColumn<double>("rate");
  QTest::addColumn<QString>("payments");  // "principal/interest" to the cent, " | " between
  QTest::newRow("equal instalments, no interest")
      << 1 << 4 << 1 << 4000.0 << 0.0 << "1000.00/0.00 | 1000.00/0.00 | 1000.00/0.00 | 1000.00/0.00";
  // 3,151.4850 a quarter: interest 2 % of 12,000, of 9,088.51, of 6,118.80, of 3,089.69.
  QTest::newRow("equal instalments")
      << 1 << 4 << 3 << 12000.0 << 0.08 << "2911.49/240.00 | 2969.71/181.77 | 3029.11/122.38 | 3089.69/61.79";
  // 3,000 is repaid each quarter, so the 2 % falls on 12,000, 9,000, 6,000 and 3,000.
  QTest::newRow("equal principal")
      << 2 << 4 << 3 << 12000.0 << 0.08 << "3000.00/240.00 | 3000.00/180.00 | 3000.00/120.00 | 3000.00/60.00";
  // No payments: the loan's schedule keeps the list; the schedule builders empty it.
  QTest::newRow("equal principal of no payments") << 2 << 0 << 1 << 12000.0 << 0.08 << "keep";
  QTest::newRow("equal instalments of no payments") << 1 << 0 << 1 << 12000.0 << 0.08 << "keep";
  // Mode 0 is neither equal instalments (1) nor equal principal (2), so BuildSchedule must leave
  // the list as it was.
  QTest::newRow("no pay mode") << 0 << 4 << 1 << 12000.0 << 0.08 << "keep";
}

void TstFinCalc::schedules()
{
  QFETCH(int, payMode);
  QFETCH(int, count);
  QFETCH(int, months);
  QFETCH(double, principal);
  QFETCH(double, rate);
  QFETCH(QString, payments);
  // The one entry already in the list is what lets the "keep" rows tell a list left alone from one
  // that was emptied.
  TScheduleList list{{1, 2}};  // a schedule builder empties what the list held
  // BuildSchedule takes the rate before the principal, while EqualInstalmentSchedule and
  // EqualPrincipalSchedule take the principal first. Both are double, so swapped arguments would
  // compile without a warning.
  TLoanCalc::BuildSchedule(payMode, count, months, rate, principal, &list);
  QStringList rows;
  double repaid = 0;
  for (const TSchedulePayment &p : list) {
    rows << Cents(RoundCents(p.Principal, RoundMode::HalfUp)) + u'/' + Cents(RoundCents(p.Interest, RoundMode::HalfUp));
    // Adds the unrounded parts, so the total can be held to 1e-6 of the principal whatever the
    // cents in rows do.
    repaid += p.Principal;
  }
  // BuildSchedule must have left the entry in place. The builder for the mode is then called
  // directly with no payments and must empty the same list.
  if (payments == QLatin1String("keep")) {
    QCOMPARE(list, (TScheduleList{{1, 2}}));
    if (payMode == 1)
      TLoanCalc::EqualInstalmentSchedule(count, months, principal, rate, &list);
    else if (payMode == 2)
      TLoanCalc::EqualPrincipalSchedule(count, months, principal, rate, &list);
    // Mode 0 has no builder to call, so its list still holds the one entry.
    QCOMPARE(list.size(), payMode == 0 ? 1 : 0);
    return;
  }
  QCOMPARE(rows.join(QStringLiteral(" | ")), payments);
  if (!list.isEmpty())
    QVERIFY(std::fabs(repaid - principal) < 1e-6);
  TLoanCalc::ClearSchedule(&list);
  QVERIFY(list.isEmpty());
  TLoanCalc::EqualInstalmentSchedule(count, months, principal, rate, nullptr);  // no list, nothing done
}

void TstFinCalc::fixedPayScheduleEndsOnThePrincipal()
{
  // 12,000 at 6 %, 12 payments of the rounded-up instalment 1,032.80: each principal
  // part is 1,032.80 less the month's interest; the last takes what is left (1,027.63).
  TScheduleList list;
  // The principal is negative, as for money borrowed, yet the principal and interest parts checked
  // below are positive.
  TLoanCalc::FixedPaySchedule(1, 12, 1, 0.06, -12000, 1032.80, &list);
  QCOMPARE(list.size(), 12);
  // 12,000 x 0.06 / 12 = 60, which leaves 972.80 of the instalment for principal.
  QCOMPARE(list[0].Interest, 60.0);
  QVERIFY(std::fabs(list[0].Principal - 972.80) < 1e-9);
  double repaid = 0, interest = 0;
  for (const TSchedulePayment &p : list) {
    repaid += p.Principal;
    interest += p.Interest;
  }
  QVERIFY(std::fabs(repaid - 12000) < 1e-6);
  // Eleven payments of 1,032.80 make 11,360.80. The last is 1,027.626790 plus half a per cent
  // interest on it, 5.138134, so 12,393.564924 is paid in all.
  QVERIFY(std::fabs(interest - 393.564924) < 1e-5);
  QVERIFY(std::fabs(list.back().Principal - 1027.626790) < 1e-5);
}

void TstFinCalc::firstPayment_data()
{
  QTest::addColumn<int>("payMode");
  QTest::addColumn<int>("count");
  QTest::addColumn<double>("rate");
  QTest::addColumn<double>("principal");
  QTest::addColumn<QString>("expected");  // principal / interest / instalment
  // 120,000 at 5.58 %, 240 payments: 830.8962 rounded up; interest 558.00.
  QTest::newRow("equal instalments") << 1 << 240 << 0.0558 << 120000.0 << "272.90/558.00/830.90";
  // One payment left: the interest 558.0000000000001 rounded up is still 558.00.
  QTest::newRow("last payment") << 1 << 1 << 0.0558 << 120000.0 << "120000.00/558.00/120558.00";
  // The sign of the principal does not reach the result: the same figures as the row above.
  QTest::newRow("money borrowed") << 1 << 1 << 0.0558 << -120000.0 << "120000.00/558.00/120558.00";
  // The three figures must add up. The exact principal part 8,106.6430 gives 8,106.64, and with
  // the instalment rounded up to 8,606.65 the interest shown is 500.01, although a month's
  // interest on 100,000 is 500.00.
  QTest::newRow("100,000 at 6 % over 12") << 1 << 12 << 0.06 << 100000.0 << "8106.64/500.01/8606.65";
  QTest::newRow("no interest") << 1 << 12 << 0.0 << 12000.0 << "1000.00/0.00/1000.00";
  // 12,000 / 12 plus half a per cent of 12,000. The instalment is that of the first payment only,
  // as the interest falls with the balance.
  QTest::newRow("equal principal") << 2 << 12 << 0.06 << 12000.0 << "1000.00/60.00/1060.00";
  QTest::newRow("no payments") << 1 << 0 << 0.06 << 12000.0 << "0.00/0.00/0.00";
  QTest::newRow("no pay mode") << 0 << 12 << 0.06 << 12000.0 << "0.00/0.00/0.00";
}

void TstFinCalc::firstPayment()
{
  QFETCH(int, payMode);
  QFETCH(int, count);
  QFETCH(double, rate);
  QFETCH(double, principal);
  QFETCH(QString, expected);
  // The period is fixed at one month, so each rate in the table is charged at a twelfth.
  const TRoundedPayment p = TLoanCalc::FirstPayment(payMode, count, 1, rate, Money::FromDouble(principal));
  QCOMPARE(Cents(p.Principal) + u'/' + Cents(p.Interest) + u'/' + Cents(p.Instalment), expected);
}

void TstFinCalc::remainingSchedule_data()
{
  QTest::addColumn<int>("payMode");
  QTest::addColumn<double>("paySum");
  QTest::addColumn<QDate>("nextPay");
  QTest::addColumn<int>("payDay");
  QTest::addColumn<QString>("rates");
  QTest::addColumn<int>("oldCount");     // payments at the first rate with the current instalment
  QTest::addColumn<double>("newPrincipal");  // the first payment after the change
  QTest::addColumn<double>("newInterest");
  QTest::addColumn<double>("totalInterest");
  // 12,000 in 12 monthly payments at 6 % (instalment 1,032.80) from 2024-02-01; from
  // 2024-06-15 12 %: five payments (02-01 to 06-01) keep 1,032.80, the 7 left are
  // amortised anew at 1 % a month on 7,087.12.
  const QDate feb(2024, 2, 1);
  QTest::newRow("change between payments") << 1 << 1032.80 << feb << 1 << "2024-01-01=0.06;2024-06-15=0.12" << 5
                                           << 982.474748 << 70.871162 << 537.421372;
  // The payment due on the day of the change still covers the period before it, so the figures
  // equal those of the row above.
  QTest::newRow("change on a pay day applies after it")
      << 1 << 1032.80 << feb << 1 << "2024-01-01=0.06;2024-06-01=0.12" << 5 << 982.474748 << 70.871162
      << 537.421372;
  // One day earlier and the 06-01 payment already falls under 12 %. Four old payments leave
  // 8,079.52, and the whole month is charged at the new rate: 1 % of it is 80.795186, with no
  // split of the period by days.
  QTest::newRow("change the day before a pay day") << 1 << 1032.80 << feb << 1 << "2024-01-01=0.06;2024-05-31=0.12"
                                                   << 4 << 975.119459 << 80.795186 << 578.517162;
  // 8 % from 03-10 and 10 % from 03-20: the 04-01 payment and the rest at 10 %.
  QTest::newRow("two changes in one period")
      << 1 << 1032.80 << feb << 1 << "2024-01-01=0.06;2024-03-10=0.08;2024-03-20=0.10" << 2 << 967.841142
      << 83.746133 << 581.472758;
  // Five payments leave 7,000, whose interest at 1 % is 70. The total is 60 + 55 + 50 + 45 + 40 =
  // 250 before the change and 70 + 60 + ... + 10 = 280 after it.
  QTest::newRow("equal principal") << 2 << 1000.0 << feb << 1 << "2024-01-01=0.06;2024-06-15=0.12" << 5 << 1000.0
                                   << 70.0 << 530.0;
  // Payments on the 31st: 2005-02-28, then 2005-03-31, after a change of 2005-03-30.
  QTest::newRow("month-end pay day") << 1 << 1032.80 << QDate(2005, 2, 28) << 31 << "2005-01-31=0.06;2005-03-30=0.12"
                                     << 1 << 953.346384 << 110.272 << 732.602221;
}

void TstFinCalc::remainingSchedule()
{
  QFETCH(int, payMode);
  QFETCH(double, paySum);
  QFETCH(QDate, nextPay);
  QFETCH(int, payDay);
  QFETCH(QString, rates);
  QFETCH(int, oldCount);
  QFETCH(double, newPrincipal);
  QFETCH(double, newInterest);
  QFETCH(double, totalInterest);
  TRemainingLoan loan;
  loan.PayMode = payMode;
  loan.PayFreq = 1;
  loan.RemainTimes = 12;
  loan.RemainSum = -12000;  // money borrowed: the schedule is the same
  loan.PaySum = paySum;
  loan.NextPayDate = nextPay;
  // The day of the month is given apart from NextPayDate because a short month hides it. From
  // 2005-02-28 alone the next payment would seem to be 03-28, before the change of 03-30, and a
  // second payment would keep the old rate.
  loan.PayDay = payDay;
  loan.Rates = Rates(rates);
  TScheduleList list;
  TLoanCalc::BuildRemainingSchedule(loan, &list);
  // A change of rate alters the amounts, not the number of payments.
  QCOMPARE(list.size(), 12);
  for (int k = 0; k < oldCount; ++k) {
    // PaySum means the whole instalment when instalments are equal, but only the principal part
    // when principal is equal.
    const double charged = payMode == 1 ? list[k].Principal + list[k].Interest : list[k].Principal;
    QVERIFY2(std::fabs(charged - paySum) < 1e-9, qPrintable(QString::number(k)));
  }
  // Counting from 0, index oldCount is the first payment at the new rate.
  QVERIFY(std::fabs(list[oldCount].Principal - newPrincipal) < 1e-5);
  QVERIFY(std::fabs(list[oldCount].Interest - newInterest) < 1e-5);
  // After the change every payment is the same new instalment.
  if (payMode == 1)
    QVERIFY(std::fabs(list.back().Principal + list.back().Interest - newPrincipal - newInterest) < 1e-6);
  double repaid = 0, interest = 0;
  for (const TSchedulePayment &p : list) {
    repaid += p.Principal;
    interest += p.Interest;
  }
  // Both parts of the schedule together must repay the loan exactly, although the old instalment
  // is a rounded figure and the new one is not.
  QVERIFY(std::fabs(repaid - 12000) < 1e-6);
  QVERIFY(std::fabs(interest - totalInterest) < 1e-5);
}

// PayFreq and PayDay keep their defaults here. The last principal checked below is that of a
// monthly schedule, so it depends on those defaults.
void TstFinCalc::remainingScheduleWithoutRates()
{
  TRemainingLoan loan;
  loan.PayMode = 1;
  loan.RemainTimes = 12;
  loan.RemainSum = 12000;
  loan.PaySum = 1032.80;
  loan.NextPayDate = QDate(2024, 2, 1);
  TScheduleList list{{1, 2}};
  TLoanCalc::BuildRemainingSchedule(loan, &list);
  // With no rates the list is emptied. BuildSchedule differs: it leaves the list alone when it has
  // nothing to build.
  QVERIFY(list.isEmpty());
  // One rate: the current instalment throughout.
  loan.Rates = Rates(QStringLiteral("2024-01-01=0.06"));
  TLoanCalc::BuildRemainingSchedule(loan, &list);
  QCOMPARE(list.size(), 12);
  // The same final principal as in fixedPayScheduleEndsOnThePrincipal(): with a single rate the
  // last payment takes what the rounded instalment has left over.
  QVERIFY(std::fabs(list.back().Principal - 1027.626790) < 1e-5);
  // The list holds twelve payments by now, so an empty one afterwards shows that an unknown mode
  // clears it.
  loan.PayMode = 0;
  TLoanCalc::BuildRemainingSchedule(loan, &list);
  QVERIFY(list.isEmpty());
  // With no rates to search, the last argument comes back as the fallback.
  QCOMPARE(TLoanCalc::RateAt({}, QDate(2024, 1, 1), 0.05), 0.05);
  // The pay day is cut to the length of the month, as April has 30 days.
  QCOMPARE(TLoanCalc::AlignPayDay(QDate(2005, 4, 28), 31), QDate(2005, 4, 30));
  // The date can also move later, from the 3rd to the 29th, but it stays in its month.
  QCOMPARE(TLoanCalc::AlignPayDay(QDate(2024, 2, 3), 30), QDate(2024, 2, 29));
}

void TstFinCalc::calcRate_data()
{
  QTest::addColumn<int>("count");
  QTest::addColumn<double>("presentValue");
  QTest::addColumn<double>("payment");
  QTest::addColumn<bool>("converged");
  QTest::addColumn<double>("rate");  // per period; for no convergence, the end it lands near
  // The unrounded instalment of 100,000 at 6 % a year over 12 months. With the rounded 8,606.65
  // the solver would find a slightly higher rate.
  QTest::newRow("0.5 % a month") << 12 << 100000.0 << 8606.642970708235 << true << 0.005;
  QTest::newRow("2 % a quarter") << 4 << 12000.0 << 3151.485032055451 << true << 0.02;
  // 12 x 1,000 repays exactly 12,000, so the root sits on the lower end of the search range and
  // must still count as converged.
  QTest::newRow("no interest") << 12 << 12000.0 << 1000.0 << true << 0.0;
  // Payments that do not repay the loan need a negative rate: none in 0..1/12.
  QTest::newRow("payments too small") << 12 << 100000.0 << 8000.0 << false << 0.0;
  // More than 1/12 a period.
  QTest::newRow("payments too big") << 12 << 1000.0 << 500.0 << false << 1.0 / 12;
  // A rate of -1 marks a row where only the range of the result is checked.
  QTest::newRow("no payments") << 0 << 1000.0 << 100.0 << false << -1.0;
}

void TstFinCalc::calcRate()
{
  QFETCH(int, count);
  QFETCH(double, presentValue);
  QFETCH(double, payment);
  QFETCH(bool, converged);
  QFETCH(double, rate);
  // Starts as the opposite of what the row expects, so the comparison fails if CalcRate does not
  // write the flag.
  bool done = !converged;
  const double found = TLoanCalc::CalcRate(count, presentValue, payment, &done);
  QCOMPARE(done, converged);
  // Holds for the rows without convergence too: the result does not leave the range 0..1/12.
  QVERIFY(found >= 0 && found <= 1.0 / 12);
  if (rate >= 0)
    QVERIFY2(std::fabs(found - rate) < 1e-6, qPrintable(QString::number(found, 'g', 12)));
}

void TstFinCalc::solverEdges()
{
  // A function with a known root, 1.41421..., to drive the search of TPowerApproach through its
  // virtual Target without any loan formula.
  struct TRoot2 : TPowerApproach {
    double Target(double x) override { return x * x - 2; }
  };
  TRoot2 same;
  // A range of zero width leaves nothing to search. Its single point is returned as converged,
  // whatever Target gives there (0.25 at 1.5).
  same.Low = same.High = 1.5;
  QCOMPARE(same.Solve(), 1.5);
  QVERIFY(same.Converged);

  TRoot2 swapped;
  // The ends may be given in either order.
  swapped.Low = 2;
  swapped.High = 0;
  const double root = swapped.Solve();
  QVERIFY(swapped.Converged);
  // The tolerance is on the value of Target, not on x. Near the root the slope is about 2.8, so x
  // itself lies within some 0.0004.
  QVERIFY(std::fabs(root * root - 2) <= 1e-3);

  // No root in 3..4: lands near 3 and says so.
  TRoot2 none;
  // Target is 7 at 3 and 14 at 4, with no change of sign between them. The search drifts to the
  // end where the value is smaller.
  none.Low = 3;
  none.High = 4;
  const double x = none.Solve();
  QVERIFY(!none.Converged);
  QVERIFY(std::fabs(x - 3) < 1e-6);
}

// ---------------------------------------------------------------- income tax

void TstFinCalc::incomeTax_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<double>("income");
  QTest::addColumn<double>("threshold");
  QTest::addColumn<double>("tax");
  // 2,500 - 800 = 1,700, and 1,700 x 10 % - 25 = 145.
  QTest::newRow("wage, table A on 1,700") << 0 << 2500.0 << 800.0 << 145.0;
  QTest::newRow("wage on a bound") << 0 << 2800.0 << 800.0 << 175.0;       // 2,000 x 10 % - 25
  QTest::newRow("wage, top bracket") << 0 << 150800.0 << 800.0 << 52125.0; // 150,000 x 45 % - 15,375
  // The taxable part would be -300. The tax stays at 0 and does not turn negative.
  QTest::newRow("wage below the threshold") << 0 << 500.0 << 800.0 << 0.0;
  // 4,000 comes off the income here, although the threshold passed is 800.
  QTest::newRow("foreign wage") << 1 << 5000.0 << 800.0 << 75.0;           // 1,000 x 10 % - 25
  QTest::newRow("business, table B") << 2 << 60000.0 << 0.0 << 14250.0;    // 35 % - 6,750
  QTest::newRow("contract on a bound") << 3 << 5000.0 << 0.0 << 250.0;
  // Up to 4,000 the threshold is subtracted: (3,000 - 800) x 20 % = 440.
  QTest::newRow("labour up to 4,000") << 4 << 3000.0 << 800.0 << 440.0;
  // Above 4,000 a fifth of the income is free instead of the 800: 16,000 x 20 % = 3,200.
  QTest::newRow("labour, a fifth allowed") << 4 << 20000.0 << 800.0 << 3200.0;
  // Of the taxable 40,000, 20,000 bears 20 % and 20,000 bears 30 %: 4,000 + 6,000.
  QTest::newRow("labour, table C") << 4 << 50000.0 << 800.0 << 10000.0;
  // Taxable 80,000: 4,000 + 30,000 x 30 % + 30,000 x 40 % = 25,000.
  QTest::newRow("labour, top of table C") << 4 << 100000.0 << 800.0 << 25000.0;
  // The labour tax of 440 on the same income, reduced by 30 %.
  QTest::newRow("authors up to 4,000") << 5 << 3000.0 << 800.0 << 308.0;
  // 8,000 x 20 % = 1,600, less 30 %. The royalties row has the same income without that reduction.
  QTest::newRow("authors") << 5 << 10000.0 << 800.0 << 1120.0;
  QTest::newRow("royalties") << 6 << 10000.0 << 800.0 << 1600.0;
  // The whole 1,000 is taxed at 20 %: the threshold passed in has no effect on interest.
  QTest::newRow("interest") << 7 << 1000.0 << 800.0 << 200.0;
  QTest::newRow("rent up to 4,000") << 8 << 3000.0 << 800.0 << 440.0;
  QTest::newRow("sale of property") << 9 << 1000.0 << 0.0 << 200.0;
  QTest::newRow("windfall") << 10 << 1000.0 << 0.0 << 200.0;
  // Kinds outside 0..10 give no tax, and the row below checks the other side of the range.
  QTest::newRow("unknown kind") << 11 << 5000.0 << 800.0 << 0.0;
  QTest::newRow("negative kind") << -1 << 5000.0 << 800.0 << 0.0;
}

void TstFinCalc::incomeTax()
{
  QFETCH(int, kind);
  QFETCH(double, income);
  QFETCH(double, threshold);
  QFETCH(double, tax);
  QCOMPARE(Cents(RoundCents(TTaxCalc::CalcTax(kind, income, threshold), RoundMode::HalfUp)),
           Cents(Money::FromDouble(tax)));
}

// ---------------------------------------------------------------- currencies

void TstFinCalc::fillByRate_data()
{
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<double>("rate");
  QTest::addColumn<QString>("expected");  // "a b" with four decimals
  QTest::newRow("both empty") << "0" << "0" << 7.1 << "0.0000 0.0000";
  // The rate is the number of units of a for one of b, so a = b x 7.1, and the row below divides.
  QTest::newRow("a from b") << "0" << "100" << 7.1 << "710.0000 100.0000";
  QTest::newRow("b from a") << "710" << "0" << 7.1 << "710.0000 100.0000";
  // Money is checked to four decimals here, not two, so 100 / 3 keeps 33.3333.
  QTest::newRow("b to the ten-thousandth") << "100" << "0" << 3.0 << "100.0000 33.3333";
  // Two amounts already given are left alone, even when they do not fit the rate.
  QTest::newRow("both given") << "5" << "6" << 7.1 << "5.0000 6.0000";
  QTest::newRow("no rate") << "0" << "100" << 0.0 << "0.0000 100.0000";
}

void TstFinCalc::fillByRate()
{
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(double, rate);
  QFETCH(QString, expected);
  Money ma = Money::Parse(a), mb = Money::Parse(b);
  // Both amounts are passed by name because the missing one is filled in place.
  FillByRate(ma, mb, rate);
  QCOMPARE(ma.ToString4() + u' ' + mb.ToString4(), expected);
}

void TstFinCalc::pairCaption()
{
  // Not used by name: the object has to live while the captions are looked up.
  KvTest::TemplateBook book;
  QCOMPARE(TCurrExchangeCalc::PairCaption(2, 1), QStringLiteral("USD/CNY"));
  // An unknown currency gives an empty half, but the slash stays.
  QCOMPARE(TCurrExchangeCalc::PairCaption(1, 999), QStringLiteral("CNY/"));
  QCOMPARE(TCurrExchangeCalc::JoinCaption(QStringLiteral("美元"), QStringLiteral("人民币")),
           QStringLiteral("美元/人民币"));
}

// ---------------------------------------------------------------- target price

void TstFinCalc::secuPrice_data()
{
  QTest::addColumn<int>("secuType");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<double>("cost");
  QTest::addColumn<double>("yield");
  QTest::addColumn<double>("feeRate");  // of quantity x the price the fee is given
  QTest::addColumn<double>("price");
  // 1,000 shares that cost 10,000, 10 % wanted, 0.3 % fee: 1,000 x 0.997 x p = 11,000.
  QTest::newRow("shares") << 1 << 1000 << 10000.0 << 0.1 << 0.003 << 11000.0 / 997;
  // Without a fee the price is simply 11,000 / 1,000.
  QTest::newRow("shares without fee") << 1 << 1000 << 10000.0 << 0.1 << 0.0 << 11.0;
  // Cheap holding: the search reaches above twice the cost price.
  // fee of 60 %: 1,000 x 0.4 x p = 2,500 at 6.25, above twice the wanted price 2.50.
  QTest::newRow("cheap shares") << 1 << 1000 << 1000.0 << 1.5 << 0.6 << 6.25;
  // A bond quoted per 100: the fee is charged on 100 x the unit price, and the answer is
  // that quote: 100 x p - 0.001 x 100 x 100 x p = 10,500 at p = 105.1051...
  QTest::newRow("bond per 100") << 3 << 100 << 10000.0 << 0.05 << 0.001 << 100 * 10500.0 / (100 * 0.999);
  // No price can reach a target with nothing to sell, so the answer is 0.
  QTest::newRow("no quantity") << 1 << 0 << 10000.0 << 0.1 << 0.003 << 0.0;
}

void TstFinCalc::secuPrice()
{
  QFETCH(int, secuType);
  QFETCH(int, quantity);
  QFETCH(double, cost);
  QFETCH(double, yield);
  QFETCH(double, feeRate);
  QFETCH(double, price);
  KvTest::TemplateBook book;
  // Both rows carry the id 500 that the solver gets as SecurityID. The book above must exist
  // before they are inserted.
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (500, 3, 'x')"));
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (500, '测试', '600001', ?, 1)"),
       {secuType});
  QString seenCode;
  // Neither start value occurs in a row, so the checks at the end fail if the solver never calls
  // the fee function.
  int seenType = -1, seenAcct = 0;
  // The solver calls this with the prices it tries and subtracts the fee from the proceeds. It
  // must also pass on the code and type of the security, which are recorded for the checks below.
  TCalcSecuPrice solver([&](int securityID, int qty, double at, int acctID, const QString &code, int type) {
    // QCOMPARE leaves with a bare return when it fails, which a lambda returning double does not
    // allow. The inner lambda returns nothing and gives it a place to do so.
    [&] { QCOMPARE(securityID, 500); }();
    seenCode = code;
    seenType = type;
    seenAcct = acctID;
    // For type 3 the price arrives as the quote per 100 and is brought back to the unit price. At
    // the answer, 10,510.51 becomes 105.1051, and the fee is 0.001 x 100 x 105.1051 = 10.51.
    return feeRate * qty * (type == 3 ? at / 100 : at);
  });
  solver.SecurityID = 500;
  solver.AcctID = 8;
  solver.Quantity = quantity;
  solver.Cost = cost;
  solver.Yield = yield;
  const double found = solver.Solve();
  if (quantity == 0) {
    // The row ends here, since the checks below concern a search that ran.
    QCOMPARE(found, 0.0);
    return;
  }
  QVERIFY(solver.Converged);
  // The tolerance is relative for prices above 1 and a fixed 1e-6 below, so a price near 0 does
  // not demand an impossible match.
  QVERIFY2(std::fabs(found - price) <= 1e-6 * std::max(1.0, price), qPrintable(QString::number(found, 'g', 12)));
  QCOMPARE(seenCode, QStringLiteral("600001"));
  QCOMPARE(seenType, secuType);
  QCOMPARE(seenAcct, 8);
  // The test never sets PerHundred: it must follow from the type stored for the security.
  QCOMPARE(solver.PerHundred, secuType == 3);
}

// The moc include has to stay at the end of this source, after the class, because a class with
// Q_OBJECT declared in a .cpp file needs its generated code compiled in the same unit.
KV_TEST_MAIN(TstFinCalc)
#include "tst_fincalc.moc"

#include "LoanSchedule.h"

#include "IterBalance.h"
#include "LoanAcct.h"
#include "TranslList.h"

#include <algorithm>
#include <cmath>

namespace LoanSchedule {

namespace {
// Up to the next cent; a value a hair above a cent through binary rounding stays there.
double CeilCent(double value) { return std::ceil(value * 100 - 1e-6) / 100; }
// To the cent, once, half away from zero, as every amount of money the model works out.
Money Cents(double value) { return RoundCents(value, RoundMode::HalfUp); }
}  // namespace

QList<TPayScheduleData> ProjectedRows(const TScheduleList &remaining, Money remainSum, const QDate &nextPayDate,
                                      int payFreq, int payDay, Money &interestTotal)
{
  QList<TPayScheduleData> rows;
  interestTotal = Money();
  Money left = remainSum.Abs();
  const int n = int(remaining.size());
  for (int i = 0; i < n; ++i) {
    const TSchedulePayment &entry = remaining[i];
    const bool last = i == n - 1;
    const Money principal = last ? left : Cents(entry.Principal);
    const Money payment = entry.Interest != 0 ? Money::FromDouble(CeilCent(entry.Interest + entry.Principal)) : principal;
    const Money interest = last ? Money::FromDouble(CeilCent(entry.Interest)) : payment - principal;
    left = left - principal;
    interestTotal = interestTotal + interest;
    TPayScheduleData row;
    row.SortType = TPayScheduleData::Projected;
    row.TransType = TPayScheduleData::ProjectedType;
    row.PayDate = TLoanCalc::AlignPayDay(nextPayDate.addMonths(i * payFreq), payDay);
    row.Corpus = principal;
    row.Interest = interest.ToDouble();
    row.RemainSum = left;
    rows.append(row);
  }
  return rows;
}

void SortRows(QList<TPayScheduleData> &rows)
{
  QList<TPayScheduleData> rates, others;
  others.reserve(rows.size());
  for (const TPayScheduleData &row : std::as_const(rows))
    (row.TransType == TPayScheduleData::RateChangeType ? rates : others) << row;
  // The recorded rows come by date and the projected after them: mostly in order already.
  const auto byKey = [](const TPayScheduleData &a, const TPayScheduleData &b) {
    return std::tie(a.SortType, a.PayDate, a.TransID, a.TransType)
           < std::tie(b.SortType, b.PayDate, b.TransID, b.TransType);
  };
  if (!std::is_sorted(others.begin(), others.end(), byKey))
    std::stable_sort(others.begin(), others.end(), byKey);
  std::stable_sort(rates.begin(), rates.end(),
                   [](const TPayScheduleData &a, const TPayScheduleData &b) { return a.PayDate < b.PayDate; });
  // Each rate change before the first row of its day or later.
  rows.clear();
  rows.reserve(others.size() + rates.size());
  qsizetype r = 0;
  for (const TPayScheduleData &row : std::as_const(others)) {
    while (r < rates.size() && rates[r].PayDate <= row.PayDate)
      rows << rates[r++];
    rows << row;
  }
  rows += rates.mid(r);
}

namespace {
// The first day of the recorded rows the table counts.
QDate FirstRecordedDay() { return QDate(1900, 1, 1); }

// The loan's recorded rows from the steps of its register (TTranslList::LoadSteps)
// read with their types and interest: each transaction once, in the order of the
// register (by day, then transaction), with its principal (the loan's own amount,
// signed, in RemainSum until the running sum replaces it) and its interest. Steps
// before the first day counted are left out.
QList<TPayScheduleData> RecordedOfSteps(const TIterBalance &steps)
{
  QList<TPayScheduleData> rows;
  rows.reserve(steps.Count());
  const qint32 first = IterBalanceKey(0, FirstRecordedDay()).Day;
  for (int i = 0; i < steps.Count(); ++i) {
    const TIterBalanceKey key = steps.KeyAt(i);
    if (key.Day != 0 && key.Day < first)
      continue;
    TPayScheduleData row;
    row.TransType = steps.TypeAt(i);
    row.TransID = int(key.ID);
    row.PayDate = DateOfDay(key.Day);
    row.RemainSum = steps.Step(i)->Amount;
    row.Interest = steps.ColumnAt(i).Abs().ToDouble();
    rows.append(row);
  }
  return rows;
}

// The same, read for the table from the first day counted up to end.
QList<TPayScheduleData> ReadRecorded(int acct, const QDate &end)
{
  TIterBalance steps;
  steps.TotalField = QStringLiteral("ISum");
  steps.TypeField = QStringLiteral("TransType");
  return TTranslList::LoadSteps(TRegisterList::Debt, acct, 0, FirstRecordedDay(), end, steps, Money())
             ? RecordedOfSteps(steps)
             : QList<TPayScheduleData>();
}
}  // namespace

TPaySchedule Build(TDebtAcct &loan, const QDate &begin, const QDate &end, const TIterBalance *steps)
{
  TPaySchedule out;
  QList<TPayScheduleData> rows;
  // Every recorded row from the first: the running principal and the instalment count
  // do not depend on the range shown.
  int instalmentsBefore = 0;
  Money running;
  const bool shared = steps && steps->StepDetailsRead() && begin <= FirstRecordedDay();
  rows = shared ? RecordedOfSteps(*steps) : ReadRecorded(loan.ID, end);
  for (TPayScheduleData &row : rows) {
    running = running + row.RemainSum;
    row.Corpus = row.RemainSum.Abs();
    row.RemainSum = running.Abs();
    if (row.PayDate < begin && IsInstalment(row))
      ++instalmentsBefore;
  }
  rows.erase(rows.begin(), std::find_if(rows.begin(), rows.end(),
                                        [&begin](const TPayScheduleData &row) { return row.PayDate >= begin; }));
  out.FirstPeriod = instalmentsBefore + 1;
  for (const TLoanRate &rate : loan.GetRates()) {
    TPayScheduleData row;
    row.SortType = TPayScheduleData::Projected;
    row.TransType = TPayScheduleData::RateChangeType;
    row.PayDate = rate.TDate;
    row.Interest = rate.Rate;
    rows.append(row);
  }
  TScheduleList remaining;
  try {
    loan.BuildRemainingSchedule(&remaining);
  } catch (...) {
    remaining.clear();  // terms no schedule can be built from: nothing projected
  }
  rows += ProjectedRows(remaining, loan.GetRemainSum(), loan.NextPayDate(), loan.PayFreq, loan.BeginDate.day(),
                        out.InterestLeft);
  SortRows(rows);
  out.Rows = rows;
  return out;
}

QStringList RowTexts(const TPayScheduleData &row, int period)
{
  const bool rate = row.TransType == TPayScheduleData::RateChangeType;
  const bool opening = row.TransType == 0 && row.SortType == TPayScheduleData::Recorded;
  const Money interest = Money::FromDouble(row.Interest);
  QStringList t;
  t << (period > 0 ? QString::number(period) : QString());
  t << row.PayDate.toString(QStringLiteral("yyyy-MM-dd"));
  t << (rate || opening ? QString() : (row.Corpus + interest).Format(2, true));
  t << (rate ? QStringLiteral("利率调整") : opening ? QStringLiteral("开户/调整") : row.Corpus.Format(2, true));
  if (rate)
    t << QString::number(row.Interest * 100, 'f', 4) + u'%';
  else
    t << (interest.IsZero() ? QString() : interest.Format(2, true));
  t << (rate ? QString() : row.RemainSum.Format(2, true));
  return t;
}

}  // namespace LoanSchedule

#include "LoanSchedule.h"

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
  for (const TPayScheduleData &row : std::as_const(rows))
    (row.TransType == TPayScheduleData::RateChangeType ? rates : others) << row;
  std::stable_sort(others.begin(), others.end(), [](const TPayScheduleData &a, const TPayScheduleData &b) {
    return std::tie(a.SortType, a.PayDate, a.TransID, a.TransType)
           < std::tie(b.SortType, b.PayDate, b.TransID, b.TransType);
  });
  std::stable_sort(rates.begin(), rates.end(),
                   [](const TPayScheduleData &a, const TPayScheduleData &b) { return a.PayDate < b.PayDate; });
  // Each rate change before the first row of its day or later.
  rows.clear();
  qsizetype r = 0;
  for (const TPayScheduleData &row : std::as_const(others)) {
    while (r < rates.size() && rates[r].PayDate <= row.PayDate)
      rows << rates[r++];
    rows << row;
  }
  rows += rates.mid(r);
}

TPaySchedule Build(TDebtAcct &loan, const QDate &begin, const QDate &end)
{
  TPaySchedule out;
  QList<TPayScheduleData> rows;
  // Every recorded row from the first: the running principal and the instalment count
  // do not depend on the range shown.
  TTranslList list;
  int instalmentsBefore = 0;
  Money running;
  if (list.OpenDebtList(loan.ID, QDate(1900, 1, 1), end)) {
    TBaseQuery &q = list.Query();
    for (; !q.Eof(); q.Next()) {
      TPayScheduleData row;
      row.TransType = q.FieldByName(QStringLiteral("TransType")).AsInteger();
      row.TransID = q.FieldByName(QStringLiteral("ID")).AsInteger();
      row.PayDate = q.FieldByName(QStringLiteral("Transdate")).AsDateTime().date();
      row.Corpus = q.FieldByName(QStringLiteral("Corpus")).AsCurrency();
      row.Interest = q.FieldByName(QStringLiteral("Interest")).AsCurrency().ToDouble();
      running = running + q.FieldByName(QStringLiteral("IterBala")).AsCurrency();
      row.RemainSum = running.Abs();
      if (row.PayDate < begin) {
        if (IsInstalment(row))
          ++instalmentsBefore;
        continue;
      }
      rows.append(row);
    }
  }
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

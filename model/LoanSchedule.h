#pragma once
// The repayment table of a loan repaid in instalments ("按揭还款表"): the transactions
// already recorded, the loan's dated rate changes and the instalments still to come,
// projected from the remaining principal across the rate changes. The last projected
// instalment clears exactly what is owed; every other is rounded up to the cent.

#include "FinCalc.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QStringList>

class TDebtAcct;
class TIterBalance;

// One row of the table.
struct TPayScheduleData {
  enum { Recorded = 0, Projected = 1 };
  enum { ProjectedType = -1, RateChangeType = -2 };
  int SortType = Recorded;
  int TransType = 0;  // the recorded transaction's type, or ProjectedType / RateChangeType
  int TransID = 0;
  QDate PayDate;
  Money Corpus;
  double Interest = 0;  // a rate change's yearly rate (a fraction)
  Money RemainSum;      // principal outstanding after the row, positive
};

struct TPaySchedule {
  QList<TPayScheduleData> Rows;  // in display order
  int FirstPeriod = 1;           // the number of the first instalment row shown
  Money InterestLeft;            // the interest of the projected instalments
};

namespace LoanSchedule {
// The projected rows of the remaining schedule (one entry per payment due, unrounded)
// for a remaining principal (positive), from the next pay date on, every payFreq months
// on the pay day (at most the month's last day). interestTotal gets their interest.
QList<TPayScheduleData> ProjectedRows(const TScheduleList &remaining, Money remainSum, const QDate &nextPayDate,
                                      int payFreq, int payDay, Money &interestTotal);
// Recorded rows first, then by date, transaction and type; the rate changes stand by
// their dates among them, each before the rows of its day.
void SortRows(QList<TPayScheduleData> &rows);
// The table of a stored loan with the rows recorded from begin to end. Instalments are
// numbered on from those recorded before begin. steps, when given, are the loan
// register's steps read over begin..end with their types and interest (TypeField and
// TotalField "ISum" of TTranslList::LoadSteps); the recorded rows are taken from
// them when they reach back to the first row, else read.
TPaySchedule Build(TDebtAcct &loan, const QDate &begin, const QDate &end, const TIterBalance *steps = nullptr);
// The texts of a row: "期次", "日期", "本期还款", "本金", "利息", "剩余本金". period is
// the row's instalment number (0: none).
QStringList RowTexts(const TPayScheduleData &row, int period);
// Whether a row is numbered as an instalment.
inline bool IsInstalment(const TPayScheduleData &row)
{
  return row.TransType == 37 || row.TransType == 38 || row.TransType == TPayScheduleData::ProjectedType;
}
}  // namespace LoanSchedule

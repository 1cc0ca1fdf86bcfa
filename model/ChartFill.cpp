/*
 * Sums this month's category amounts into income and expense and shapes them into two bars or a
 * pie. The sign of an amount, not the category's type, picks its side. Both sides are gathered
 * before the kind is looked at, which is why the totals are filled for each kind.
 */
#include "ChartFill.h"

#include "Clock.h"
#include "ReportSet.h"
#include "Statistic.h"

TMonthIncExpChart FillMonthIncExpChart(int kind)
{
  TMonthIncExpChart out;
  TStatistic statistic;
  TReportSet &options = statistic.Options();
  const QDate today = Clock::Today();
  options.SetBeginDate(QDate(today.year(), today.month(), 1));
  options.SetEndDate(QDate(today.year(), today.month(), today.daysInMonth()));

  QList<TChartPoint> income, expense;
  for (const TCategoryAmount &c : statistic.CategoryAmounts(options)) {
    const QString label = c.Name.trimmed();
    const double amount = c.Amount.ToDouble();
    if (amount >= 0) {
      out.Income += amount;
      income.append({label, amount});
    } else {
      // The amount is below 0 here, so subtracting raises Expense: -30 adds 30.
      out.Expense -= amount;
      expense.append({label, -amount});
    }
  }

  TChartData &chart = out.Chart;
  if (kind == 0) {
    chart.TextAxis = true;
    chart.Title = {QStringLiteral("本月收支对比图")};
    chart.Series = {TChartSeries{QStringLiteral("收入"), {{QStringLiteral("收入"), out.Income}}},
                    TChartSeries{QStringLiteral("支出"), {{QStringLiteral("支出"), out.Expense}}}};
    return out;
  }
  // Any kind other than 0 and 1 gives the expense pie.
  const bool incomeSide = kind == 1;
  const QList<TChartPoint> &side = incomeSide ? income : expense;
  chart.Title = {incomeSide ? QStringLiteral("本月收入构成图") : QStringLiteral("本月支出构成图")};
  if (side.isEmpty())
    chart.Title.append(QStringLiteral("无数据"));
  chart.Series = {TChartSeries{chart.Title.first(), TopSlices(side)}};
  return out;
}

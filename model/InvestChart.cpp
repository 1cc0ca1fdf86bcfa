/*
 * Turns investment values by category into a pie series and names in the title the holdings left
 * out for want of a rate or price.
 */
#include "InvestChart.h"

#include "BalanceQuant.h"
#include "Gbk.h"

TChartData InvestmentPie(const TNamedValues &values)
{
  TChartData chart;
  TChartSeries pie;
  for (const TNamedValue &entry : values) {
    if (entry.Value <= 0)
      continue;
    pie.Points.append({entry.Name, double(entry.Value)});
    // Five Chinese characters make 10 bytes and keep the marks; six make 12 and hide them.
    if (Gbk::ByteLength(entry.Name) > 10)
      chart.ShowMarks = false;
  }
  chart.Series.append(pie);
  return chart;
}

TChartData FillInvestmentPie()
{
  TNamedValues values;
  QList<int> missing;
  if (TAcctObjBalance *cache = AcctObjBalance())
    cache->ValueByInvestKind(values, BookBaseCurrency(), &missing);
  TChartData chart = InvestmentPie(values);
  if (!missing.isEmpty()) {
    chart.Title << MissingRatesLine(TransObjectNames(missing));
  }
  return chart;
}

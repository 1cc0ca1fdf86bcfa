/*
 * Sorts chart points by value and joins those beyond the largest few into one.
 */
#include "ChartData.h"

#include <algorithm>

QList<TChartPoint> TopSlices(QList<TChartPoint> slices, int keep, const QString &other)
{
  std::stable_sort(slices.begin(), slices.end(),
                   [](const TChartPoint &a, const TChartPoint &b) { return a.Value > b.Value; });
  // Exactly keep slices need no joined one; a negative keep joins nothing.
  if (keep < 0 || slices.size() <= keep)
    return slices;
  TChartPoint rest{other, 0};
  for (qsizetype i = keep; i < slices.size(); ++i)
    rest.Value += slices[i].Value;
  slices.resize(keep);
  slices.append(rest);
  return slices;
}

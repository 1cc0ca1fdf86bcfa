#pragma once
// Draws the chart data that the model's fillers compute (TChartData) with Qt Charts: a
// pie for a composition, bars for a comparison. Amounts are labelled with two decimals.

#include "ChartData.h"

#include <QChartView>

class TCenterChart : public QChartView {
  Q_OBJECT
public:
  enum Kind { Bars, Pie };
  explicit TCenterChart(QWidget *parent = nullptr);
  // Replaces what the chart shows.
  void Show(const TChartData &data, Kind kind);
  Kind ShownKind() const { return m_kind; }
  // The shown slices or bars as "label=value" (two decimals), series after series.
  QStringList Points() const { return m_points; }

private:
  Kind m_kind = Pie;
  QStringList m_points;
};

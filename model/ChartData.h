#pragma once
// What a chart shows, apart from how it is drawn: title lines and series of labelled
// values. The centers' fillers compute it; the centers' charts and the registers' pie
// draw it.

#include <QList>
#include <QString>
#include <QStringList>

struct TChartPoint {
  QString Label;
  double Value = 0;
  bool operator==(const TChartPoint &) const = default;
};

struct TChartSeries {
  QString Name;
  QList<TChartPoint> Points;
};

struct TChartData {
  QStringList Title;          // one entry a line
  bool TextAxis = false;      // the bottom axis shows the point labels
  bool ShowMarks = true;      // the labels are drawn beside the slices or bars
  QList<TChartSeries> Series;
};

// Pie slices, largest first: the keep largest by themselves and the rest joined into
// one slice named other. Slices of equal value keep their order.
QList<TChartPoint> TopSlices(QList<TChartPoint> slices, int keep = 7, const QString &other = QStringLiteral("其它"));

// Whether a pie slice of value carries its name beside it: slices under 5 % of the
// whole sit too close to name each one, so the legend names them.
inline bool SliceNamed(double value, double total) { return total > 0 && value / total >= 0.05; }

#pragma once
// Pieces the report charts share: a composition pie of the largest shares, a bar chart of
// named groups, and putting a new chart into its view.

#include "Money.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QChart;
class QChartView;
class QPieSeries;

// A pie shows at most this many slices besides "其它".
constexpr int ReportPieSlices = 8;

// The slices of values above zero: the largest ReportPieSlices by themselves, largest
// first, the rest together as "其它"; the labels are hidden when one is longer than 10
// bytes (GBK). Values at or below zero are left out.
void FillTopSlices(QPieSeries *pie, QList<QPair<QString, Money>> values);

// One set of bars: its name, colour and one value per group.
struct TBarSetDecl {
  QString Name;
  QColor Color;
  QVector<Money> Values;
};
// A bar chart of the groups names with the sets side by side, the value axis from 0 (or
// the lowest value) in whole numbers, the legend below.
QChart *NewBarChart(const QStringList &names, const QVector<TBarSetDecl> &sets, const QString &title);

// Shows chart in view and deletes the chart it showed before.
void ReplaceChart(QChartView *view, QChart *chart);

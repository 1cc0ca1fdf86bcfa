#pragma once
// Pieces the report charts share: a composition pie of the largest shares, a bar chart of
// named groups, and putting a new chart into its view.

#include "ChartData.h"
#include "Money.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QAbstractSeries;
class QBoxLayout;
class QChart;
class QChartView;
class QLineSeries;
class QPieSeries;
class QValueAxis;

// A pie shows at most this many slices besides "其它".
constexpr int ReportPieSlices = 8;

// The slices of values above zero: the largest most (ReportPieSlices) by themselves, largest
// first, the rest together as "其它"; the labels are hidden when one is longer than 10
// bytes (GBK). Values at or below zero are left out.
void FillTopSlices(QPieSeries *pie, QList<QPair<QString, Money>> values, int most = ReportPieSlices);

// A pie of one slice draws no border: it would show as a radius.
void KeepWholePie(QPieSeries *pie);

// Gives axis the range low to high in nice whole numbers; an empty range (low above
// high: no values) or one too narrow for distinct whole-number labels is widened.
void SetWholeNumberRange(QValueAxis *axis, double low, double high);

// A pie of the model's chart data (its first series): the title lines one under the
// other, the slices as they are, their labels shown while the data marks them.
QChart *NewPieChart(const TChartData &data);
// One set of bars: its name, colour and one value per group.
struct TBarSetDecl {
  QString Name;
  QColor Color;
  QVector<Money> Values;
};
// A bar chart of the groups names with the sets side by side, the value axis from 0 (or
// the lowest value) in whole numbers, the legend below.
QChart *NewBarChart(const QStringList &names, const QVector<TBarSetDecl> &sets, const QString &title);

// Adds series to chart over a category axis of names below and a value axis in whole
// numbers on the left, which it answers (its range is the caller's).
QValueAxis *AddOnAxes(QChart *chart, const QList<QAbstractSeries *> &series, const QStringList &names);

// A line of chart in color, three points wide, its points marked marker wide.
QLineSeries *NewLineSeries(QChart *chart, const QString &name, const QColor &color, double marker = 6);

// A new antialiased chart view, added to layout with stretch 1.
QChartView *NewChartView(QWidget *parent, QBoxLayout *layout);

// Shows chart in view and deletes the chart it showed before.
void ReplaceChart(QChartView *view, QChart *chart);

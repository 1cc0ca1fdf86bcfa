/*
 * Builds and adjusts the Qt charts of the reports: pies, bar charts, line series, their axes and
 * the view that shows them. NewPieChart and NewBarChart return a finished chart, which
 * ReplaceChart can put into a view in place of the old one; the other functions are steps that a
 * report can combine itself. Nothing is kept between calls.
 */
#include "ReportCharts.h"

#include "Gbk.h"
#include "ChildForm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QBoxLayout>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QPieSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

// With most 2, the values 30, 50, -5 and 20 give slices of 50 and 30 and an other of 20. The sort
// is stable, so equal amounts keep the caller's order, and it works on a copy.
void FillTopSlices(QPieSeries *pie, QList<QPair<QString, Money>> values, int most)
{
  std::stable_sort(values.begin(), values.end(),
                   [](const QPair<QString, Money> &a, const QPair<QString, Money> &b) { return a.second > b.second; });
  Money other;
  int slices = 0;
  bool longLabel = false;
  for (const auto &[name, value] : values) {
    if (value.Raw() <= 0)
      continue;
    if (slices < most) {
      pie->append(name.trimmed(), value.ToDouble());
      // A Chinese character takes 2 bytes in GBK, so five fit, while a name of six (12 bytes)
      // hides the labels of all slices.
      longLabel = longLabel || Gbk::Encode(name.trimmed()).size() > 10;
      ++slices;
    } else {
      other += value;
    }
  }
  if (other.Raw() > 0)
    pie->append(QStringLiteral("其它"), other.ToDouble());
  for (QPieSlice *slice : pie->slices())
    slice->setLabelVisible(!longLabel);
  KeepWholePie(pie);
}

void KeepWholePie(QPieSeries *pie)
{
  if (pie->count() == 1)
    pie->slices().constFirst()->setPen(QPen(Qt::NoPen));
}

void SetWholeNumberRange(QValueAxis *axis, double low, double high)
{
  const int steps = std::max(axis->tickCount() - 1, 1);
  if (low > high) {
    low = 0;
    high = steps;
  } else if (high - low < steps) {
    // With 5 ticks steps is 4: the range 1.2 to 2.5 becomes 1 to 5, so the four gaps are whole
    // numbers.
    low = std::floor(low);
    high = std::max(low + steps, std::ceil(high));
  }
  axis->setRange(low, high);
  // Comes last, as it may change both the range and the tick count.
  axis->applyNiceNumbers();
}

QChart *NewPieChart(const TChartData &data)
{
  auto *chart = new QChart;
  chart->setTitle(data.Title.join(u'\n'));
  auto *pie = new QPieSeries(chart);
  // A slice too thin to hold its label is named by the legend alone.
  double total = 0;
  if (!data.Series.isEmpty())
    for (const TChartPoint &point : data.Series.first().Points)
      total += point.Value;
  if (!data.Series.isEmpty())
    for (const TChartPoint &point : data.Series.first().Points)
      pie->append(point.Label, point.Value)->setLabelVisible(data.ShowMarks && SliceNamed(point.Value, total));
  chart->addSeries(pie);
  KeepWholePie(pie);
  chart->legend()->setAlignment(Qt::AlignRight);
  return chart;
}

QChart *NewBarChart(const QStringList &names, const QVector<TBarSetDecl> &sets, const QString &title)
{
  auto *chart = new QChart;
  auto *series = new QBarSeries(chart);
  // Starting at 0 keeps the base line at 0 when every value is positive.
  double lowest = 0;
  for (const TBarSetDecl &decl : sets) {
    auto *set = new QBarSet(decl.Name);
    set->setColor(decl.Color);
    for (const Money &value : decl.Values) {
      *set << value.ToDouble();
      lowest = std::min(lowest, value.ToDouble());
    }
    series->append(set);
  }
  QValueAxis *axisY = AddOnAxes(chart, {series}, names);
  axisY->setMin(lowest);
  axisY->applyNiceNumbers();
  chart->setTitle(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  TChildForm::ApplyChartFonts(chart);
  return chart;
}

QValueAxis *AddOnAxes(QChart *chart, const QList<QAbstractSeries *> &series, const QStringList &names)
{
  auto *axisX = new QBarCategoryAxis(chart);
  axisX->append(names);
  auto *axisY = new QValueAxis(chart);
  axisY->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  for (QAbstractSeries *s : series) {
    // A series can take an axis only once both are in the chart.
    chart->addSeries(s);
    s->attachAxis(axisX);
    s->attachAxis(axisY);
  }
  return axisY;
}

QLineSeries *NewLineSeries(QChart *chart, const QString &name, const QColor &color, double marker)
{
  auto *series = new QLineSeries(chart);
  series->setName(name);
  QPen pen(color);
  pen.setWidth(3);
  series->setPen(pen);
  series->setPointsVisible(true);
  series->setMarkerSize(marker);
  return series;
}

QChartView *NewChartView(QWidget *parent, QBoxLayout *layout)
{
  auto *view = new QChartView(parent);
  view->setRenderHint(QPainter::Antialiasing);
  layout->addWidget(view, 1);
  return view;
}

void ReplaceChart(QChartView *view, QChart *chart)
{
  // setChart hands the old chart back to the caller, so it is deleted here, after the view has let
  // go of it. chart must not be the one already shown.
  QChart *old = view->chart();
  view->setChart(chart);
  delete old;
}

/*
 * Draws chart data as a pie or as grouped bars. Each call of Show builds a complete new chart and
 * swaps it for the one on display, so nothing carries over between calls. While building, the
 * helpers also write each point as "label=amount" into a list the widget keeps, whether or not the
 * chart shows that label.
 */
#include "CenterChart.h"

#include "ChildForm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

TCenterChart::TCenterChart(QWidget *parent) : QChartView(parent)
{
  setRenderHint(QPainter::Antialiasing);
  setMinimumHeight(220);
  setChart(new QChart);
}

namespace {
QString Amount(double value) { return QString::number(value, 'f', 2); }

// Draws the first series only; without any series the pie is empty.
QChart *PieChart(const TChartData &data, QStringList &points)
{
  auto *chart = new QChart;
  auto *series = new QPieSeries;
  double total = 0;
  if (!data.Series.isEmpty())
    for (const TChartPoint &p : data.Series.first().Points)
      total += p.Value;
  if (!data.Series.isEmpty())
    for (const TChartPoint &p : data.Series.first().Points) {
      // Avoids dividing by zero: when the total is not positive, each share reads 0.0%. A value of
      // 30 in a total of 120 reads 25.0%.
      const double percent = total > 0 ? 100.0 * p.Value / total : 0;
      // Passing both texts to one arg call fills them in together, so a "%2" inside a label is not
      // replaced.
      QPieSlice *slice = series->append(QStringLiteral("%1 %2%").arg(p.Label, QString::number(percent, 'f', 1)), p.Value);
      slice->setLabelVisible(data.ShowMarks && SliceNamed(p.Value, total));
      points << p.Label + u'=' + Amount(p.Value);
    }
  series->setPieSize(0.6);
  chart->addSeries(series);
  chart->legend()->setAlignment(Qt::AlignRight);
  return chart;
}

// The bottom axis names the points when every series has the same labels in the same
// order (one bar of each series per label); otherwise one unnamed group.
QStringList SharedLabels(const TChartData &data)
{
  // A single blank stands for "no common names", and BarChart tests for exactly that value. It is
  // also returned for no series and for a single shared label.
  QStringList labels;
  for (const TChartSeries &s : data.Series) {
    QStringList these;
    for (const TChartPoint &p : s.Points)
      these << p.Label;
    // Recognises the first series by its address, so the loop must go by reference; a copy would
    // never match.
    if (&s == &data.Series.first())
      labels = these;
    else if (these != labels)
      return {QStringLiteral(" ")};
  }
  return labels.size() > 1 ? labels : QStringList{QStringLiteral(" ")};
}

QChart *BarChart(const TChartData &data, QStringList &points)
{
  auto *chart = new QChart;
  auto *series = new QBarSeries;
  static const QList<QColor> colours = {QColor(0, 160, 0), QColor(220, 60, 40), QColor(40, 90, 200)};
  // Starting at zero keeps the zero line within the axis, even if all values lie on one side.
  double top = 0, bottom = 0;
  int n = 0;
  // Bars named on the bottom axis (income and expense side by side) are not added up:
  // the legend then names the series only.
  const bool named = SharedLabels(data) != QStringList{QStringLiteral(" ")};
  for (const TChartSeries &s : data.Series) {
    double sum = 0;
    for (const TChartPoint &p : s.Points)
      sum += p.Value;
    // Otherwise the legend carries the amount with two decimals.
    auto *set = new QBarSet(named ? s.Name : QStringLiteral("%1 %2").arg(s.Name, Amount(sum)));
    // Colours repeat from the fourth series on, which is green again.
    set->setColor(colours[n++ % colours.size()]);
    for (const TChartPoint &p : s.Points) {
      *set << p.Value;
      top = qMax(top, p.Value);
      bottom = qMin(bottom, p.Value);
      points << p.Label + u'=' + Amount(p.Value);
    }
    series->append(set);
  }
  // The series and each axis must belong to the chart before attachAxis can join them.
  chart->addSeries(series);
  auto *axisX = new QBarCategoryAxis;
  axisX->append(SharedLabels(data));
  chart->addAxis(axisX, Qt::AlignBottom);
  series->attachAxis(axisX);
  auto *axisY = new QValueAxis;
  axisY->setTitleText(QStringLiteral("金额"));
  axisY->setLabelFormat(QStringLiteral("%.2f"));
  // Negative amounts (expenses) go below the zero line.
  axisY->setRange(bottom < 0 ? bottom * 1.15 : 0, top > 0 ? top * 1.15 : (bottom < 0 ? 0 : 1));
  // Needs the range set first, then widens it to round tick values. Values up to 200 give 0 to 230
  // before rounding, values down to -100 alone give -115 to 0, and no values give 0 to 1, so the
  // axis is never of zero length.
  axisY->applyNiceNumbers();
  chart->addAxis(axisY, Qt::AlignLeft);
  series->attachAxis(axisY);
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}
}

void TCenterChart::Show(const TChartData &data, Kind kind)
{
  m_kind = kind;
  // The builders only append, so the points of the previous chart must go first.
  m_points.clear();
  QChart *chart = kind == Pie ? PieChart(data, m_points) : BarChart(data, m_points);
  chart->setTitle(data.Title.join(QStringLiteral("<br>")));
  chart->setAnimationOptions(QChart::NoAnimation);
  TChildForm::ApplyChartFonts(chart);
  // setChart does not delete the chart it replaces, so the old one is remembered and deleted once
  // the view has let go of it.
  QChart *old = this->chart();
  setChart(chart);
  delete old;
}

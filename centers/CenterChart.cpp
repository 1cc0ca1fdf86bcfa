#include "CenterChart.h"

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
      const double percent = total > 0 ? 100.0 * p.Value / total : 0;
      QPieSlice *slice = series->append(QStringLiteral("%1 %2%").arg(p.Label, QString::number(percent, 'f', 1)), p.Value);
      slice->setLabelVisible(data.ShowMarks);
      points << p.Label + u'=' + Amount(p.Value);
    }
  series->setPieSize(0.6);
  chart->addSeries(series);
  chart->legend()->setAlignment(Qt::AlignRight);
  return chart;
}

QChart *BarChart(const TChartData &data, QStringList &points)
{
  auto *chart = new QChart;
  auto *series = new QBarSeries;
  static const QList<QColor> colours = {QColor(0, 160, 0), QColor(220, 60, 40), QColor(40, 90, 200)};
  double top = 0;
  int n = 0;
  for (const TChartSeries &s : data.Series) {
    double sum = 0;
    for (const TChartPoint &p : s.Points)
      sum += p.Value;
    // The legend carries the amount with two decimals.
    auto *set = new QBarSet(QStringLiteral("%1 %2").arg(s.Name, Amount(sum)));
    set->setColor(colours[n++ % colours.size()]);
    for (const TChartPoint &p : s.Points) {
      *set << p.Value;
      top = qMax(top, p.Value);
      points << p.Label + u'=' + Amount(p.Value);
    }
    series->append(set);
  }
  chart->addSeries(series);
  auto *axisX = new QBarCategoryAxis;
  axisX->append(QStringList{QStringLiteral(" ")});
  chart->addAxis(axisX, Qt::AlignBottom);
  series->attachAxis(axisX);
  auto *axisY = new QValueAxis;
  axisY->setTitleText(QStringLiteral("金额"));
  axisY->setLabelFormat(QStringLiteral("%.2f"));
  axisY->setRange(0, top > 0 ? top * 1.15 : 1);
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
  m_points.clear();
  QChart *chart = kind == Pie ? PieChart(data, m_points) : BarChart(data, m_points);
  chart->setTitle(data.Title.join(QStringLiteral("<br>")));
  chart->setAnimationOptions(QChart::NoAnimation);
  QChart *old = this->chart();
  setChart(chart);
  delete old;
}

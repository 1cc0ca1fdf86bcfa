#include "ReportCharts.h"

#include "Gbk.h"
#include "ChildForm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QValueAxis>
#include <algorithm>

void FillTopSlices(QPieSeries *pie, QList<QPair<QString, Money>> values)
{
  std::stable_sort(values.begin(), values.end(),
                   [](const QPair<QString, Money> &a, const QPair<QString, Money> &b) { return a.second > b.second; });
  Money other;
  int slices = 0;
  bool longLabel = false;
  for (const auto &[name, value] : values) {
    if (value.Raw() <= 0)
      continue;
    if (slices < ReportPieSlices) {
      pie->append(name.trimmed(), value.ToDouble());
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
}

QChart *NewBarChart(const QStringList &names, const QVector<TBarSetDecl> &sets, const QString &title)
{
  auto *chart = new QChart;
  auto *series = new QBarSeries(chart);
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
  chart->addSeries(series);
  auto *axisX = new QBarCategoryAxis(chart);
  axisX->append(names);
  auto *axisY = new QValueAxis(chart);
  axisY->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  series->attachAxis(axisX);
  series->attachAxis(axisY);
  axisY->setMin(lowest);
  axisY->applyNiceNumbers();
  chart->setTitle(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  TChildForm::ApplyChartFonts(chart);
  return chart;
}

void ReplaceChart(QChartView *view, QChart *chart)
{
  QChart *old = view->chart();
  view->setChart(chart);
  delete old;
}

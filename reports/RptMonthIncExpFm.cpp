/*
 * The page and the chart are two views of one query: each build runs TStatistic::MonthIncExp again
 * with the current settings and stops through BuildFailed if it failed. The page prints an average
 * per category line and adds the parent lines. The chart keeps one side only, income or expense,
 * picked by the sign of the average, merges it by person when the settings group so, and sorts it
 * into bars and a pie.
 */
#include "RptMonthIncExpFm.h"

#include "CategoryPage.h"
#include "ChartPager.h"
#include "QuickOptionPanel.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QBarSeries>
#include <QBarSet>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QPieSeries>
#include <QRadioButton>
#include <algorithm>
#include <map>

TRptMonthIncExpFm::TRptMonthIncExpFm() : TReportFormFm(ReportRow(WindowClass::RptMonthIncExp))
{
  RzRBInc = QuickOptions()->ChoiceButton(QStringLiteral("RzRB"), 0);
  RzRBexp = QuickOptions()->ChoiceButton(QStringLiteral("RzRB"), 1);
  auto *top = new QHBoxLayout;
  Pager = new TChartPager(10, TabSheet2);
  top->addStretch();
  top->addWidget(Pager);
  ChartLayout()->addLayout(top);
  AddBarAndPieViews(BarView, PieView);
}

TRptMonthIncExpFm::~TRptMonthIncExpFm() = default;

void TRptMonthIncExpFm::Defaults(TReportSet &s)
{
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ShowObjectPage = s.ShowPersonPage = s.AllowGroupByPerson = true;
  s.AllowListDetail = false;
  s.AllowListChild = s.ListChild = true;
}

void TRptMonthIncExpFm::BuildReport()
{
  TReportFormFm::BuildReport();
  const TReportSet &s = ReportSet();
  std::shared_ptr<TBandReport> report = NewReport();
  // The two-argument arg() fills %1 and %2 in one pass; the second call then fills %3, the lowest
  // marker left.
  report->PageHead = QStringLiteral("从%1到%2，共%3个月")
                         .arg(s.BeginDate().toString(QStringLiteral("yyyy-MM-dd")),
                              s.EndDate().toString(QStringLiteral("yyyy-MM-dd")))
                         .arg(TStatistic::MonthsOfPeriod(s.BeginDate(), s.EndDate()));
  const QList<TMonthIncExpLine> lines = m_stat.MonthIncExp(s);
  if (m_stat.LastFailed()) {
    BuildFailed(GetTitle());
    return;
  }
  QVector<TCategoryPageLine> page;
  for (const TMonthIncExpLine &l : lines)
    page << TCategoryPageLine{l.Id, l.Name, {l.Average}};
  WriteCategoryPage(*report, WithParentLines(page), {s.GroupByPerson, false, {QStringLiteral("月平均金额")}},
                    m_stat.Unrated());
  ShowReport(report);
  SetHasData(true);  // an empty list prints the title alone
}

QChart *TRptMonthIncExpFm::GetBarChart()
{
  return BarView->chart();
}

void TRptMonthIncExpFm::BuildChart()
{
  TReportFormFm::BuildChart();
  const TReportSet &s = ReportSet();
  const QList<TMonthIncExpLine> lines = m_stat.MonthIncExp(s);
  if (m_stat.LastFailed()) {
    BuildFailed(GetTitle());
    return;
  }
  const bool income = RzRBInc->isChecked();
  // The averages of the side shown, by person or by category, in order of first sight.
  QList<QPair<QString, Money>> values;
  // Maps a PersonID to its row in values. The positions hold because rows are only appended until
  // the sort below.
  std::map<int, qsizetype> persons;
  for (const TMonthIncExpLine &l : lines) {
    // The sign decides the side, and an average of zero counts as income. An average of -120.00 is
    // skipped for income and becomes 120.00 for expense. As this comes before the merging, a
    // person with lines of 300 and -100 shows 300 or 100, not a net 200.
    if ((l.Average.Raw() >= 0) != income)
      continue;
    const Money value = income ? l.Average : -l.Average;
    if (!s.GroupByPerson) {
      values.append({l.Name.trimmed(), value});
      continue;
    }
    const auto at = persons.find(l.Id.PersonID);
    if (at == persons.end()) {
      persons[l.Id.PersonID] = values.size();
      values.append({PersonNameOrNone(l.Id.PersonID), value});
    } else {
      values[at->second].second += value;
    }
  }
  // Sorting waits until the merging is done, since it invalidates the positions kept in persons.
  // Equal amounts keep their order of first sight.
  std::stable_sort(values.begin(), values.end(),
                   [](const QPair<QString, Money> &a, const QPair<QString, Money> &b) { return a.second > b.second; });
  QStringList names;
  TBarSetDecl bars{income ? QStringLiteral("收入") : QStringLiteral("支出"),
                   income ? QColor(0x33, 0x99, 0x33) : QColor(0xCC, 0x33, 0x33), {}};
  Money total;
  for (const auto &[name, value] : values) {
    names << name;
    bars.Values << value;
    total += value;
  }
  // The sum goes only to the bars, as an extra last name and value. The pie takes values, which
  // lacks it; otherwise one slice would fill half the circle.
  names << (income ? QStringLiteral("收入月平均总值") : QStringLiteral("支出月平均总值"));
  bars.Values << total;
  QChart *chart = NewBarChart(names, {bars}, income ? QStringLiteral("收入月平均对比图") : QStringLiteral("支出月平均对比图"));
  ReplaceChart(BarView, chart);
  Pager->SetChart(chart);
  HintChart(BarView);

  auto *pieChart = new QChart;
  // The chart owns the series, so m_pie is valid only as long as this chart lives and is set anew
  // in each build.
  m_pie = new QPieSeries(pieChart);
  FillTopSlices(m_pie, values);
  pieChart->addSeries(m_pie);
  pieChart->setTitle(income ? QStringLiteral("收入构成图") : QStringLiteral("支出构成图"));
  pieChart->legend()->setAlignment(Qt::AlignBottom);
  ApplyChartFonts(pieChart);
  ReplaceChart(PieView, pieChart);
  HintChart(PieView);
}

// Reads the bars back from the displayed chart, pairing each category label with the value at the
// same index of the first bar set. The closing sum is therefore included.
QList<QPair<QString, double>> TRptMonthIncExpFm::BarsShown() const
{
  QList<QPair<QString, double>> out;
  const QChart *chart = BarView->chart();
  for (QAbstractSeries *series : chart->series())
    if (auto *bars = qobject_cast<QBarSeries *>(series))
      for (QAbstractAxis *axis : chart->axes(Qt::Horizontal))
        if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
          for (int i = 0; i < categories->count() && !bars->barSets().isEmpty(); ++i)
            out.append({categories->at(i), bars->barSets().first()->at(i)});
  return out;
}

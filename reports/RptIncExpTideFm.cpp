/*
 * Draws income, expense and balance per month as three lines on one scale. BuildChart reads and
 * sorts the items, PointsOf condenses the rated ones into monthly points, and those fill the three
 * series. The value axis is then settled, first by range and then by ClearEdges, before
 * LabelPoints places the amounts, because their positions depend on the axes. m_points keeps the
 * figures of the last build for Points().
 */
#include "RptIncExpTideFm.h"

#include "ChartPager.h"
#include "IncExpGraphList.h"
#include "KVIniFile.h"
#include "QuickOptionPanel.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportPeriodFrame.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QTabBar>
#include <QValueAxis>
#include <algorithm>
#include <limits>

namespace {

// Each point's amount above it, as money ("6131110.00"): the series' own point labels print
// a number in six significant digits, "6.13111e+06" from a million on. The labels follow
// the points whenever the plot area moves or changes size.
void LabelPoints(QChart *chart, QLineSeries *series, const QVector<Money> &amounts)
{
  QVector<QGraphicsSimpleTextItem *> labels;
  for (const Money &amount : amounts) {
    // The chart is the label's parent item and deletes it along with itself. Font and colour are
    // copied from the series once, so a later change to the series does not reach the labels.
    auto *label = new QGraphicsSimpleTextItem(amount.ToString(), chart);
    label->setFont(series->pointLabelsFont());
    label->setBrush(series->pointLabelsColor());
    label->setZValue(100);  // above the lines, the markers and the legend
    labels << label;
  }
  const auto place = [chart, series, labels] {
    for (int i = 0; i < labels.size() && i < series->count(); ++i) {
      const QPointF at = chart->mapToPosition(series->at(i), series);
      const QRectF box = labels[i]->boundingRect();
      // Centres the text over the point with a gap of 2 above the marker. For a point at (200,
      // 100), a box of 60 by 12 and a marker of 10, the label goes to x = 200 - 30 = 170 and y =
      // 100 - 12 - 5 - 2 = 81.
      labels[i]->setPos(at.x() - box.width() / 2, at.y() - box.height() - series->markerSize() / 2 - 2);
    }
  };
  // With the chart as context the connection ends when the chart is destroyed. The signal reports
  // later changes only, so the labels are placed once by hand as well.
  QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
  place();
}

// A point on the plot's edge has half its marker cut away: the scale takes one more step
// beyond the lowest and the highest point when they are that close to its ends.
void ClearEdges(QValueAxis *axis, double lowest, double highest)
{
  // Span and step are taken before either end moves, so both ends are judged on the original
  // scale. On an axis from 0 to 1000 with 6 ticks the step is 200 and the margin 20: a highest
  // point of 990 moves the end to 1200. The added tick keeps the spacing at 200. The lower bound
  // of 1 avoids a division by zero on an axis with a single tick.
  const double span = axis->max() - axis->min();
  const double step = span / std::max(axis->tickCount() - 1, 1);
  if (lowest < axis->min() + span / 50) {
    axis->setMin(axis->min() - step);
    axis->setTickCount(axis->tickCount() + 1);
  }
  if (highest > axis->max() - span / 50) {
    axis->setMax(axis->max() + step);
    axis->setTickCount(axis->tickCount() + 1);
  }
}

}  // namespace

TRptIncExpTideFm::TRptIncExpTideFm() : TReportFormFm(ReportRow(WindowClass::RptIncExpTide))
{
  ReportDateSelOption = QuickOptions()->Period(QStringLiteral("ReportDateSelOption"));
  auto *top = new QHBoxLayout;
  lblTitle = new QLabel(GetTitle(), TabSheet2);
  QFont font = lblTitle->font();
  font.setBold(true);
  font.setPointSize(font.pointSize() + 2);
  lblTitle->setFont(font);
  Pager = new TChartPager(PointsPerPage, TabSheet2);
  top->addWidget(lblTitle);
  top->addStretch();
  top->addWidget(Pager);
  ChartLayout()->addLayout(top);
  Bar = NewChartView(TabSheet2, ChartLayout());
  HookChartView(Bar, false);
}

TRptIncExpTideFm::~TRptIncExpTideFm() = default;

void TRptIncExpTideFm::Defaults(TReportSet &s)
{
  s.GroupByCategory = true;
  s.ListDetail = false;
  s.Showdescribe = false;
  s.DateOrderAscending = true;
  s.AllowGroupByAcct = s.AllowGroupByCategory = s.AllowGroupByPerson = true;
  s.AllowOrderByDate = true;
  s.AllowOrderBySum = true;
  s.ShowCategoryPage = s.ShowObjectPage = s.ShowPersonPage = true;
  s.ShowSumPage = false;
  s.ShowMonthRange = true;
}

QVector<TIncExpTidePoint> TRptIncExpTideFm::PointsOf(const QVector<RIncExpItem> &items)
{
  TIncExpGraphList months;
  // A month enters only through a rated item. If just January and March have any, they become two
  // neighbouring points with no gap for February.
  for (const RIncExpItem &it : items) {
    if (!it.Rated)
      continue;
    months.FindOrAddByMonth(it.TransDate).Add(it.LocalQuant);
  }
  months.SortByName();
  QVector<TIncExpTidePoint> points;
  for (int i = 0; i < months.Count(); ++i) {
    const TIncExpGraphItem &m = months.Items(i);
    points << TIncExpTidePoint{m.Name, m.Income, m.Expense, m.Balance};
  }
  return points;
}

void TRptIncExpTideFm::BuildChart()
{
  TReportFormFm::BuildChart();
  if (!m_items.Read(m_stat, ReportSet())) {
    // Clears the points of the build before, so that Points() does not report them for a period
    // that could not be read.
    m_points.clear();
    BuildFailed(GetTitle());
    return;
  }
  m_items.Sort(TIncExpItems::TOrder::Date, ReportSet());
  m_points = PointsOf(m_items.Items);
  // Set on each build, so a note on missing rates from an earlier period disappears again.
  lblTitle->setText(m_items.Unrated.isEmpty() ? GetTitle()
                                              : QStringLiteral("%1（%2没有汇率，未计入）")
                                                    .arg(GetTitle(), m_items.Unrated.join(u'、')));

  auto *chart = new QChart;
  QLineSeries *income = NewLineSeries(chart, QStringLiteral("收入"), QColor(0x00, 0xC0, 0x00));
  QLineSeries *expense = NewLineSeries(chart, QStringLiteral("支出"), Qt::red);
  QLineSeries *balance = NewLineSeries(chart, QStringLiteral("节余"), QColor(0x33, 0x66, 0xCC), 5);
  QStringList months;
  QVector<Money> incomes, expenses, balances;
  // Each limit starts at the opposite extreme, so the first point replaces both. Without points
  // they keep these values, which must not reach the axis; hence the separate case for an empty
  // period below.
  double lowest = std::numeric_limits<double>::max(), highest = std::numeric_limits<double>::lowest();
  for (int i = 0; i < m_points.size(); ++i) {
    const TIncExpTidePoint &p = m_points[i];
    months << p.Month;
    incomes << p.Income;
    expenses << p.Expense;
    balances << p.Balance;
    // The x value is the point's index and not a date, matching the position of its name in
    // months. The amount vectors grow in the same order, as LabelPoints pairs them with the points
    // by index.
    income->append(i, p.Income.ToDouble());
    expense->append(i, p.Expense.ToDouble());
    balance->append(i, p.Balance.ToDouble());
    lowest = std::min({lowest, p.Income.ToDouble(), p.Expense.ToDouble(), p.Balance.ToDouble()});
    highest = std::max({highest, p.Income.ToDouble(), p.Expense.ToDouble(), p.Balance.ToDouble()});
  }
  QValueAxis *axisY = AddOnAxes(chart, {income, expense, balance}, months);
  // One scale for the three lines, 0 included.
  if (m_points.isEmpty())
    SetWholeNumberRange(axisY, 1, 0);
  else
    SetWholeNumberRange(axisY, std::min(lowest, 0.0), std::max(highest, 0.0));
  // Takes the true extremes, not those widened to 0: if the lowest point is 500 on an axis from 0
  // to 1000, no extra step is needed below.
  if (!m_points.isEmpty())
    ClearEdges(axisY, lowest, highest);
  chart->legend()->setAlignment(Qt::AlignBottom);
  ApplyChartFonts(chart);
  LabelPoints(chart, income, incomes);
  LabelPoints(chart, expense, expenses);
  LabelPoints(chart, balance, balances);
  ReplaceChart(Bar, chart);
  Pager->SetChart(chart);
  HintChart(Bar);
  // An empty period shows an empty chart; no "nothing found" warning.
}

QChart *TRptIncExpTideFm::GetBarChart()
{
  return Bar->chart();
}

void TRptIncExpTideFm::ApplyTheme(int kind)
{
  TReportFormFm::ApplyTheme(kind);
  Bar->setStyleSheet(QStringLiteral("QChartView { border: 1px solid %1; }").arg(palette().color(QPalette::Window).name()));
}

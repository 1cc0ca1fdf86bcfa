/*
 * Pages a chart by narrowing the visible range of its category axis, and scrolls it vertically by
 * moving its value axes; the chart's data stays untouched. The buttons end in ShowPage or Shift,
 * which read the axes afresh on each call, so only the page number is kept here. The chart is held
 * by a plain pointer and not owned.
 */
#include "ChartPager.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QHBoxLayout>
#include <QToolButton>
#include <QValueAxis>

// At least one category per page, because PageCount divides by this number.
TChartPager::TChartPager(int perPage, QWidget *parent) : QWidget(parent), m_perPage(std::max(perPage, 1))
{
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  const auto arrow = [this, row](Qt::ArrowType type, const QString &hint) {
    auto *b = new QToolButton(this);
    b->setArrowType(type);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    row->addWidget(b);
    return b;
  };
  btnPrior = arrow(Qt::LeftArrow, QStringLiteral("上一页"));
  btnNext = arrow(Qt::RightArrow, QStringLiteral("下一页"));
  btnUp = arrow(Qt::UpArrow, QStringLiteral("向上移动"));
  btnDown = arrow(Qt::DownArrow, QStringLiteral("向下移动"));
  connect(btnPrior, &QToolButton::clicked, this, &TChartPager::PriorPage);
  connect(btnNext, &QToolButton::clicked, this, &TChartPager::NextPage);
  connect(btnUp, &QToolButton::clicked, this, [this] { Shift(0.1); });
  connect(btnDown, &QToolButton::clicked, this, [this] { Shift(-0.1); });
}

QStringList TChartPager::Categories() const
{
  if (!m_chart)
    return {};
  for (QAbstractAxis *axis : m_chart->axes(Qt::Horizontal))
    if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
      return categories->categories();
  return {};
}

int TChartPager::PageCount() const
{
  const int n = int(Categories().size());
  // Rounds up, so a partly filled page counts: 25 categories at 12 per page give (25 + 11) / 12 =
  // 3.
  return n == 0 ? 0 : (n + m_perPage - 1) / m_perPage;
}

void TChartPager::SetChart(QChart *chart)
{
  m_chart = chart;
  // Reset here because ShowPage leaves the number alone when the chart has no categories.
  m_page = 0;
  ShowPage(0);
}

void TChartPager::ShowPage(int page)
{
  const QStringList names = Categories();
  // Stepping past either end lands here and changes nothing.
  if (names.isEmpty() || page < 0 || page >= PageCount())
    return;
  m_page = page;
  for (QAbstractAxis *axis : m_chart->axes(Qt::Horizontal))
    if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis)) {
      const int first = page * m_perPage;
      const int last = std::min(first + m_perPage, int(names.size())) - 1;
      categories->setRange(names.at(first), names.at(last));
    }
}

void TChartPager::Shift(double fraction)
{
  if (!m_chart)
    return;
  for (QAbstractAxis *axis : m_chart->axes(Qt::Vertical))
    if (auto *values = qobject_cast<QValueAxis *>(axis)) {
      // Taken before the range changes, and equal at both ends, so the span is kept: 0 to 200
      // shifted by 0.1 becomes 20 to 220.
      const double step = (values->max() - values->min()) * fraction;
      values->setRange(values->min() + step, values->max() + step);
    }
}

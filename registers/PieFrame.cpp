/*
 * Turns a list of named values into a pie chart. AddPieItem only collects; nothing reaches the
 * chart until DrawPieItems arranges, colours and labels the items. The arrangement stays in
 * m_shown, so Slices and MarksShown tell of the last drawing, not of items added since. ClearPie
 * drops the items and the drawing together before a new round.
 */
#include "PieFrame.h"

#include "Gbk.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Five Chinese characters take 10 GBK bytes and still fit; a sixth makes 12 and hides the marks.
constexpr int MaxMarkBytes = 10;

// Neighbouring slices take clearly different colours.
QColor SliceColour(int i)
{
  static const QColor colours[] = {{65, 131, 196},  {237, 125, 49}, {112, 173, 71}, {255, 192, 0},
                                   {158, 72, 14},   {91, 155, 213}, {165, 165, 165}, {204, 102, 153},
                                   {68, 84, 106},   {38, 166, 154}};
  return colours[i % int(std::size(colours))];
}

QPieSeries *SeriesOf(QChartView *view)
{
  const QList<QAbstractSeries *> series = view->chart()->series();
  return series.isEmpty() ? nullptr : qobject_cast<QPieSeries *>(series.first());
}
}  // namespace

// Takes the items by value because it sorts them. With ten items of which the smallest is forced,
// the eight largest and the forced one get slices and the ninth alone goes into the rest.
TPieLayout ArrangePieSlices(QList<RPieDataItem> items, const QString &otherName)
{
  std::stable_sort(items.begin(), items.end(),
                   [](const RPieDataItem &a, const RPieDataItem &b) { return a.Value > b.Value; });
  TPieLayout layout;
  double rest = 0;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const RPieDataItem &item = items[i];
    if (i < TPieFrame::SliceCount || item.Force) {
      layout.Slices.append({item.Label, item.Value});
      if (Gbk::ByteLength(item.Label) > MaxMarkBytes)
        layout.ShowMarks = false;
    } else {
      rest += item.Value;
    }
  }
  // With nothing left over no slice named otherName appears; its own length is never measured for
  // the marks.
  if (rest > 0)
    layout.Slices.append({otherName, rest});
  return layout;
}

TPieFrame::TPieFrame(QWidget *parent) : QWidget(parent)
{
  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  Pie = new QChartView(this);
  Pie->setObjectName(QStringLiteral("Pie"));
  Pie->setRenderHint(QPainter::Antialiasing);
  Pie->setMinimumHeight(200);
  Pie->chart()->setAnimationOptions(QChart::NoAnimation);
  Pie->chart()->legend()->setAlignment(Qt::AlignRight);
  box->addWidget(Pie);
}

void TPieFrame::AddPieItem(const QString &name, bool force, double value)
{
  QString label = name;
  label.replace(QChar(4), QChar(u' '));
  m_items.append({name, label, value, force});
}

void TPieFrame::ClearPie()
{
  m_items.clear();
  m_shown = {};
  Pie->chart()->removeAllSeries();
}

void TPieFrame::DrawPieItems()
{
  // The chart owns its series: removeAllSeries deletes the old one, so a fresh one is built for
  // each drawing.
  QChart *chart = Pie->chart();
  chart->removeAllSeries();
  m_shown = ArrangePieSlices(m_items, OtherName);
  auto *series = new QPieSeries;
  // The total must be complete before the first slice is labelled, since SliceNamed is given each
  // value together with it.
  double total = 0;
  for (const TChartPoint &p : m_shown.Slices)
    total += p.Value;
  for (const TChartPoint &p : m_shown.Slices) {
    QPieSlice *slice = series->append(p.Label, p.Value);
    slice->setColor(SliceColour(int(series->count()) - 1));
    slice->setBorderColor(Qt::white);
    slice->setLabelVisible(m_shown.ShowMarks && SliceNamed(p.Value, total));
  }
  series->setPieSize(0.7);
  chart->addSeries(series);
  chart->legend()->setVisible(!m_shown.Slices.isEmpty());
  // Escaping comes before the line break is put in; the other way round the tag itself would show
  // as text.
  chart->setTitle(ShownTitle().toHtmlEscaped().replace(u'\r', QStringLiteral("<br>")));
}

QString TPieFrame::ShownTitle() const
{
  // An empty pie shows its title even when ShowPieTitle is off.
  if (m_items.isEmpty())
    return PieTitle + QStringLiteral(" \r无数据");
  return ShowPieTitle ? PieTitle : QString();
}

QStringList TPieFrame::Slices() const
{
  QStringList out;
  for (const TChartPoint &p : m_shown.Slices)
    out << p.Label + u'=' + QString::number(p.Value, 'f', 2);
  return out;
}

QStringList TPieFrame::LabelledSlices() const
{
  QStringList out;
  if (QPieSeries *series = SeriesOf(Pie))
    for (QPieSlice *slice : series->slices())
      if (slice->isLabelVisible())
        out << slice->label();
  return out;
}

/*
 * Daily portfolio points are read once by Rebuild and kept in m_points; Draw turns them into a new
 * chart whenever a box is ticked or the points change. Mouse moves and the arrow buttons work on
 * the chart as drawn, without reading again: the first looks up a point for the labels, the second
 * shifts the value axis. The period lives in a settings object of its own, loaded in the
 * constructor and saved on each edit and on destruction.
 */
#include "RptStockTrendFm.h"

#include "BusinessUT.h"
#include "DBAccess.h"
#include "KVIniFile.h"
#include "ReportCharts.h"
#include "ReportForm.h"
#include "ReportPeriodFrame.h"
#include "ReportSet.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsLineItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Names, colours, check boxes, value labels and lines share this order: total, market value, cash,
// then the two indexes. Draw treats positions 3 and up as indexes, so a change here must be made
// in all of them.
const char *const TrendNames[] = {"资产总值", "证券市值", "资金余额", "沪 综 指", "深 成 指"};
const QColor TrendColors[] = {QColor(0xc0, 0x30, 0x30), QColor(0x2a, 0x6f, 0xc9), QColor(0x2e, 0x8b, 0x3e),
                              QColor(0x8e, 0x44, 0xad), QColor(0xd3, 0x84, 0x1c)};
}  // namespace

TRptStockTrendFM::TRptStockTrendFM() : m_set(std::make_unique<TReportSet>())
{
  setWindowTitle(GetTitle());
  QVBoxLayout *layout = ClientLayout();
  auto *bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("证券账户"), pnlChildClientArea));
  AcctTypeCM = new QComboBox(pnlChildClientArea);
  AcctTypeCM->setObjectName(QStringLiteral("AcctTypeCM"));
  AcctTypeCM->addItems({QStringLiteral("所有证券账户"), QStringLiteral("所有A股账户"), QStringLiteral("所有B股账户")});
  bar->addWidget(AcctTypeCM);
  Period = new TReportPeriodFrame(pnlChildClientArea);
  Period->setObjectName(QStringLiteral("CbDateSect"));
  Period->SetMode(TReportPeriodFrame::DateRangeMode);
  Period->SetInRow(QStringLiteral("开始"), QStringLiteral("结束"));
  bar->addWidget(Period);
  Label3 = new QLabel(pnlChildClientArea);
  bar->addWidget(Label3);
  // The arrows scroll the value axis.
  bar->addSpacing(8);
  // The lambda may capture locals by reference because it runs only inside the constructor. The
  // click handler outlives it and so captures direction by value.
  const auto arrow = [&](const QString &name, Qt::ArrowType type, const QString &tip, int direction) {
    auto *button = new QToolButton(pnlChildClientArea);
    button->setObjectName(name);
    button->setArrowType(type);
    button->setToolTip(tip);
    connect(button, &QToolButton::clicked, this, [this, direction] { ScrollAxis(direction); });
    bar->addWidget(button);
    return button;
  };
  UpBtn = arrow(QStringLiteral("UpBtn"), Qt::UpArrow, QStringLiteral("上移"), 1);
  DownBtn = arrow(QStringLiteral("DownBtn"), Qt::DownArrow, QStringLiteral("下移"), -1);
  bar->addStretch();
  layout->addLayout(bar);
  auto *boxes = new QHBoxLayout;
  QCheckBox **checks[] = {&CBzichan, &CBshizhi, &CByue, &CBhuzhi, &CBshenzhi};
  for (int i = 0; i < 5; ++i) {
    *checks[i] = new QCheckBox(QString::fromUtf8(TrendNames[i]), pnlChildClientArea);
    (*checks[i])->setChecked(true);
    (*checks[i])->setStyleSheet(QStringLiteral("color: %1").arg(TrendColors[i].name()));
    // Connected after setChecked(true), because Draw would otherwise run while the chart view and
    // later labels do not exist yet.
    connect(*checks[i], &QCheckBox::toggled, this, [this] { Draw(); });
    boxes->addWidget(*checks[i]);
    m_values[i] = new QLabel(pnlChildClientArea);
    m_values[i]->setMinimumWidth(80);
    boxes->addWidget(m_values[i]);
  }
  LbDate = new QLabel(pnlChildClientArea);
  boxes->addWidget(LbDate);
  boxes->addStretch();
  layout->addLayout(boxes);
  lblNote = new QLabel(pnlChildClientArea);
  lblNote->setStyleSheet(QStringLiteral("color: red"));
  layout->addWidget(lblNote);
  Chart1 = NewChartView(pnlChildClientArea, layout);
  // Scrolling moves every point: the whole view is repainted, so that no marker of a
  // point's old place stays behind.
  Chart1->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  // Without tracking, move events arrive only while a button is held. The filter sits on the
  // viewport because that widget, not the view, receives the mouse.
  Chart1->viewport()->setMouseTracking(true);
  Chart1->viewport()->installEventFilter(this);
  // The period: this month's preset unless the settings file holds one; stored and saved
  // with every change.
  TReportSet &s = *m_set;
  s.SectionName = QStringLiteral("TRptStockTrendFM");
  s.DateSectIndex = 1;
  s.SetBeginDate(Clock::Today().addDays(-30));
  s.SetEndDate(Clock::Today());
  // The file name is set only with a connected book, since it derives from the database name;
  // SaveSet writes nothing while it is empty. The defaults above stand unless the file has entries
  // for this section.
  const TDBConnect *book = CurrentConnection();
  if (book && book->Connected()) {
    s.IniFile().FileName = TReportSet::SettingsFileName(book->DatabaseName());
    if (QFileInfo::exists(s.IniFile().FileName) && s.IniFile().ReadSection(s.SectionName) > 0)
      s.Load();
  }
  // The preset goes first and sets its own dates. The stored dates replace them only for a custom
  // period or when the preset gives no valid start.
  Period->ApplyPreset(s.DateSectIndex);
  if (s.DateSectIndex == DateSectCustom || !Period->PeriodStart().isValid()) {
    Period->SetStartDate(s.BeginDate());
    Period->SetEndDate(s.EndDate());
  }
  // Connected after the stored period has been put into the frame, so restoring it does not pass
  // through this handler. A negative preset index is stored as a custom period. The handler saves
  // but does not read points again; that is left to Rebuild.
  connect(Period, &TReportPeriodFrame::Edited, this, [this] {
    m_set->DateSectIndex = Period->PresetIndex() >= 0 ? Period->PresetIndex() : DateSectCustom;
    m_set->SetBeginDate(Period->PeriodStart());
    m_set->SetEndDate(Period->PeriodEnd());
    SaveSet();
  });
}

TRptStockTrendFM::~TRptStockTrendFM() { SaveSet(); }

void TRptStockTrendFM::SaveSet()
{
  if (!m_set->IniFile().FileName.isEmpty())
    m_set->Save();
}

void TRptStockTrendFM::RefreshData()
{
  TChildForm::RefreshData();
  Rebuild();
}

void TRptStockTrendFM::Rebuild()
{
  Label3->setText(QStringLiteral("折算成") + BookBaseCurrencyName());
  TStockTrend trend;
  // After a failed read the points are dropped, so that those of an earlier period are not drawn
  // under the new one. Draw still runs and shows an empty chart.
  if (!trend.Build(AcctTypeCM->currentIndex(), Period->PeriodStart(), Period->PeriodEnd(), m_points))
    m_points.clear();
  lblNote->setText(trend.Unrated.isEmpty() ? QString()
                                           : QStringLiteral("%1没有汇率，未计入").arg(trend.Unrated.join(u'、')));
  Draw();
}

void TRptStockTrendFM::Draw()
{
  auto *chart = new QChart;
  chart->setTitle(QStringLiteral("市 值 大 势 分 析 图"));
  const QCheckBox *checks[] = {CBzichan, CBshizhi, CByue, CBhuzhi, CBshenzhi};
  const int n = int(m_points.size());
  // Each index is scaled onto the total at its first point with a value.
  double scale[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    for (const TStockTrendPoint &p : m_points) {
      const double index = k == 0 ? p.Shanghai : p.Shenzhen;
      if (std::abs(index) > 0.001) {
        // With a total of 120000 and an index of 3000 the factor is 40, so a later index of 3150
        // is drawn at 126000: both lines start level and show relative change. Leading days
        // without an index value are passed over.
        scale[k] = p.Total / index;
        break;
      }
    }
  int ticked = 0;
  for (const QCheckBox *c : checks)
    ticked += c->isChecked() ? 1 : 0;
  m_labels.clear();
  for (const TStockTrendPoint &p : m_points)
    m_labels << p.Date.toString(n == 1 ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM-dd"));
  QList<QAbstractSeries *> shown;
  // The axis spans the values drawn, not from 0.
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  // A line object is made for hidden series too, so Line() returns one of the current chart for
  // each position. Only visible lines receive points and widen low and high.
  for (int i = 0; i < 5; ++i) {
    m_lines[i] = NewLineSeries(chart, QString::fromUtf8(TrendNames[i]), TrendColors[i], 6);
    const bool index = i >= 3;
    // An index line needs at least two points, as it serves to compare a course over time.
    const bool visible = checks[i]->isChecked() && (!index || n >= 2);
    m_values[i]->setVisible(checks[i]->isChecked());
    if (!visible) {
      m_lines[i]->setVisible(false);
      continue;
    }
    for (int j = 0; j < n; ++j) {
      const TStockTrendPoint &p = m_points[j];
      double v = i == 0 ? p.Total : i == 1 ? p.MarketValue : i == 2 ? p.Cash : i == 3 ? p.Shanghai : p.Shenzhen;
      // An index ticked alone is drawn at its real level; scaling applies only when other boxes
      // are ticked too.
      if (index && ticked > 1)
        v *= scale[i - 3];
      v = qRound64(v * 100) / 100.0;
      // The x value is the point's position, not its date, so that it falls on the label with the
      // same index in m_labels.
      m_lines[i]->append(j, v);
      low = std::min(low, v);
      high = std::max(high, v);
    }
    shown << m_lines[i];
  }
  LbDate->setVisible(ticked > 0);
  if (n > 0) {
    ShowPoint(n - 1);
  } else {
    for (QLabel *label : m_values)
      label->clear();
    LbDate->clear();
  }
  m_axis = AddOnAxes(chart, shown, m_labels);
  // low stays above high only if no value was drawn, as both start at the opposite extremes.
  if (low <= high) {
    // Values from 100000 to 110000 offer 1000, 5500 and 1, so the margin is 5500 and the axis runs
    // from 94500 to 115500. The floor of 1.0 keeps a flat line at zero from giving an axis without
    // height.
    const double margin = std::max({(high - low) / 10, std::abs(high) / 20, 1.0});
    m_axis->setRange(low - margin, high + margin);
  } else {
    SetWholeNumberRange(m_axis, 1, 0);  // nothing drawn
  }
  ApplyChartFonts(chart);
  // The marker is a child of the chart and goes with it, so each new chart needs its own.
  m_idxLine = new QGraphicsLineItem(chart);
  m_idxLine->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
  m_idxLine->setZValue(10);
  m_idxLine->hide();
  ReplaceChart(Chart1, chart);
  UpBtn->setEnabled(n >= 2);
  DownBtn->setEnabled(n >= 2);
}

// Writes the values as read: an index appears at its real level even while its line is scaled. The
// index must lie within m_points; Draw calls this only with n > 0 and the mouse handler clamps.
void TRptStockTrendFM::ShowPoint(int index)
{
  const TStockTrendPoint &p = m_points[index];
  const double values[] = {p.Total, p.MarketValue, p.Cash, p.Shanghai, p.Shenzhen};
  for (int i = 0; i < 5; ++i)
    m_values[i]->setText(QString::asprintf("%.2f", values[i]));
  LbDate->setText(p.Date.toString(QStringLiteral("yyyy-MM-dd")));
}

bool TRptStockTrendFM::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == Chart1->viewport() && event->type() == QEvent::MouseMove)
    Chart1MouseMove(static_cast<QMouseEvent *>(event)->position());
  // The move is passed on rather than consumed, so the chart view still handles it.
  return TChildForm::eventFilter(watched, event);
}

void TRptStockTrendFM::Chart1MouseMove(const QPointF &pos)
{
  QChart *chart = Chart1->chart();
  if (!m_idxLine || !chart)
    return;
  // The position goes from viewport to scene to chart coordinates, the system plotArea() and the
  // marker use.
  const QPointF at = chart->mapFromScene(Chart1->mapToScene(pos.toPoint()));
  const QRectF area = chart->plotArea();
  if (!area.contains(at)) {
    m_idxLine->hide();
    return;
  }
  m_idxLine->setLine(at.x(), area.top(), at.x(), area.bottom());
  m_idxLine->show();
  const int n = int(m_points.size());
  if (n < 2 || area.width() <= 0)
    return;
  // The bottom axis gives each point an equal band with the point in its middle.
  const int index = int((at.x() - area.left()) / (area.width() / n));
  ShowPoint(std::clamp(index, 0, n - 1));
}

void TRptStockTrendFM::ScrollAxis(int direction)
{
  if (!m_axis || m_points.size() < 2)
    return;
  // On an axis from 94500 to 115500 the step is 2100, so the up arrow gives 96600 to 117600. Both
  // bounds move equally and the span stays the same. Draw sets the range afresh, which undoes any
  // scrolling.
  const double step = (m_axis->max() - m_axis->min()) / 10 * direction;
  m_axis->setRange(m_axis->min() + step, m_axis->max() + step);
}

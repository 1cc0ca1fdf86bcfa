/*
 * Paints one 70-pixel block per goal from the top down: the name in bold, three values on the
 * right and two progress bars on the left. paintEvent moves y down the panel and hands it to
 * DrawBar, which places its bar from the width of the caption and of the panel.
 */
#include "GoalChartPanel.h"

#include <QPainter>

// The list is held by reference, so the caller must keep it alive for as long as the panel can
// paint.
TGoalChartPanel::TGoalChartPanel(const QList<TGoalResultItem> &goals, QWidget *parent) : QWidget(parent), m_goals(goals)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGoalChartPanel::DrawBar(QPainter &p, const QString &caption, int percent, int y)
{
  const QFontMetrics fm(p.font());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(30, y + fm.ascent(), caption);
  const int left = 30 + fm.horizontalAdvance(caption) + 8;
  const int right = width() - 180;
  if (right <= left)
    return;
  const QRect bar(left, y, right - left, 12);
  p.fillRect(bar, palette().color(QPalette::Button));
  // Progress outside 0 to 100 is clamped for bar and text alike: 130 gives a full bar and "100%",
  // -5 an empty bar and "0%".
  const int share = qBound(0, percent, 100);
  p.fillRect(QRect(left, y, bar.width() * share / 100, 12), QColor(0, 114, 105));
  p.setPen(QColor(0, 192, 255));
  p.drawText(bar, Qt::AlignCenter, QStringLiteral("%1%").arg(share));
}

void TGoalChartPanel::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const QFont regular = font();
  QFont bold = regular;
  bold.setBold(true);
  const int ascent = QFontMetrics(regular).ascent();
  const int valuesLeft = width() - 150;
  int y = 10;
  for (const TGoalResultItem &goal : m_goals) {
    p.setFont(bold);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(10, y + ascent, goal.Name);
    y += 20;
    p.setFont(regular);
    p.drawText(valuesLeft, y - 10 + ascent,
               QStringLiteral("结束日期: ") + goal.EndDate.toString(QStringLiteral("yyyy-MM-dd")));
    p.drawText(valuesLeft, y + 5 + ascent, QStringLiteral("实际值: ") + goal.CurrentValue.Format(2));
    p.drawText(valuesLeft, y + 20 + ascent, QStringLiteral("目标值: ") + goal.GoalValue.Format(2));
    DrawBar(p, QStringLiteral("实际进度"), goal.ValueProgress, y);
    y += 20;
    DrawBar(p, QStringLiteral("计划进度"), goal.TimeProgress, y);
    y += 30;
  }
}

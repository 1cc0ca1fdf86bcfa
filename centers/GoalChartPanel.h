#pragma once
// The planning center's goal progress chart: per goal its name, end date, actual and goal values and two
// bars (value progress "实际进度", time progress "计划进度"), 70 pixels a goal.

#include "Goal.h"

#include <QWidget>

class TGoalChartPanel : public QWidget {
  Q_OBJECT
public:
  static constexpr int GoalHeight = 70;
  explicit TGoalChartPanel(const QList<TGoalResultItem> &goals, QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void DrawBar(QPainter &p, const QString &caption, int percent, int y);
  const QList<TGoalResultItem> &m_goals;
};

#pragma once
// The pie chart of the register overview pages: how a total is made up (this month's
// income or expense by category, the holdings of an account). It keeps a list of named
// values and draws the largest eight of them, and any item asked for by name, as slices;
// the rest go into one slice named OtherName. A slice too small to carry its name
// beside it leaves the name to the legend, so that labels never pile up.
#include "ChartData.h"

#include <QList>
#include <QString>
#include <QWidget>

class QChartView;

struct RPieDataItem {
  QString Key;    // the name as given
  QString Label;  // the name with every character 4 turned into a blank
  double Value = 0;
  bool Force = false;
};

// What DrawPieItems puts on the chart: the slices in order and whether the names are
// drawn beside them (a name longer than 10 GBK bytes hides them all).
struct TPieLayout {
  QList<TChartPoint> Slices;
  bool ShowMarks = true;
};
TPieLayout ArrangePieSlices(QList<RPieDataItem> items, const QString &otherName);

class TPieFrame : public QWidget {
  Q_OBJECT
public:
  static constexpr int SliceCount = 8;

  explicit TPieFrame(QWidget *parent = nullptr);

  QString PieTitle;
  QString OtherName = QStringLiteral("其它");
  bool ShowPieTitle = false;

  void AddPieItem(const QString &name, bool force, double value);
  void ClearPie();
  void DrawPieItems();

  int ItemCount() const { return int(m_items.size()); }
  // The drawn slices as "label=value" (two decimals), and whether names are drawn.
  QStringList Slices() const;
  bool MarksShown() const { return m_shown.ShowMarks; }
  // The labels drawn beside their slices (the others are in the legend only).
  QStringList LabelledSlices() const;
  QString ShownTitle() const;

  QChartView *Pie = nullptr;

private:
  QList<RPieDataItem> m_items;
  TPieLayout m_shown;
};

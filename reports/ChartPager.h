#pragma once
// Four arrow buttons above a report chart whose bottom axis is a category axis: page
// back and forward through the categories, a given number at a time, and shift the
// range of every value axis up or down by a tenth of its span.

#include <QWidget>

class QChart;
class QToolButton;

class TChartPager : public QWidget {
  Q_OBJECT
public:
  TChartPager(int perPage, QWidget *parent = nullptr);
  // The chart to page (none: the buttons do nothing); shows its first page.
  void SetChart(QChart *chart);
  int Page() const { return m_page; }
  int PageCount() const;
  void PriorPage() { ShowPage(m_page - 1); }
  void NextPage() { ShowPage(m_page + 1); }
  // Moves every value axis by fraction of its span (0.1 up, -0.1 down).
  void Shift(double fraction);

  QToolButton *btnPrior, *btnNext, *btnUp, *btnDown;

private:
  void ShowPage(int page);
  QStringList Categories() const;
  QChart *m_chart = nullptr;
  int m_perPage;
  int m_page = 0;
};

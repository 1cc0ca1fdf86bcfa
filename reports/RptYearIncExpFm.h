#pragma once
// The yearly income and expense statistics (年度收支统计表): for one calendar year the
// income and expense of each category by month (or quarter, or only the year), grouped
// by kind, on demand by person, by parent category with or without its sub-categories,
// with subtotals and a total that nets income against expense, in the base currency.
// Its chart page shows income against expense month by month as bars and the share of
// each parent category in income or expense as a pie.
//
// The year, the grouping and 列出二级收支项目 are stored as they change; changing the
// year keeps the date preset, so a window opened later starts from this year again.

#include "IncExpItems.h"
#include "ReportForm.h"
#include "Statistic.h"

class QCheckBox;
class QPushButton;
class TChartPager;
class TReportPeriodFrame;

class TRptYearIncExpFm : public TReportFormFm {
  Q_OBJECT
public:
  TRptYearIncExpFm();
  ~TRptYearIncExpFm() override;
  // The default options beyond the scope of the income and expense reports.
  static void Defaults(TReportSet &s);

  // The page of items for the options: a label column, one amount column per month or
  // quarter (none by the year) and the year's; kind, person, parent and sub-category
  // rows with their sums, the closing rows and "合计：". A category whose amounts all
  // cancel out is left out. unrated names the currencies counted in no sum.
  static void WritePage(TBandReport &report, const QVector<RIncExpItem> &items, const TReportSet &options,
                        const QStringList &unrated);

  QPieSeries *GetPieSeries() override { return m_pie; }
  QChart *GetBarChart() override;
  void ApplyTheme(int kind) override;
  // The pie of the last chart build: 1 income, 2 expense.
  int PieKind() const { return m_pieKind; }
  void SetPieKind(int kind);
  // Month totals of the last chart build (income, expense as positive amounts).
  const QVector<Money> &MonthIncome() const { return m_monthIncome; }
  const QVector<Money> &MonthExpense() const { return m_monthExpense; }

  TReportPeriodFrame *edtStatYear;
  QChartView *BarView, *PieView;
  TChartPager *Pager;
  QPushButton *btnChangePieType;

protected:
  void BuildReport() override;
  void BuildChart() override;

private:
  void BuildChartPage();
  void FillPie();

  TStatistic m_stat;
  TIncExpItems m_items;
  QPieSeries *m_pie = nullptr;
  int m_pieKind = 1;
  QVector<Money> m_monthIncome, m_monthExpense;
  // The parent categories' amounts of the last chart build: name and amount.
  QList<QPair<QString, Money>> m_parts;
  QLabel *m_unratedNote;
};

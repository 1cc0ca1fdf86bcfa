#pragma once
// The income and expense report (日常收支): the income and expense of a period, grouped
// on demand by account, person, category (with or without its sub-categories) and
// description, with the single transactions, each group's sum, a subtotal per kind and
// a total, in the book's base currency. Its chart page shows income against expense
// by month (or by person) as bars and each category's (or person's) share of income or
// expense as a pie.
//
// The quick options above the page (its row of ReportForms.cpp) are stored at once when
// changed; the page changes only with 刷新, 选项 or a change of tab.

#include "IncExpGraphList.h"
#include "IncExpItems.h"
#include "ReportForm.h"
#include "Statistic.h"

class QCheckBox;
class QRadioButton;
class TChartPager;

class TRptIncExpFm : public TReportFormFm {
  Q_OBJECT
public:
  // A pie shows at most this many slices besides "其它".
  static constexpr int PieSlices = 8;
  static constexpr int BarsPerPage = 10;

  TRptIncExpFm();
  ~TRptIncExpFm() override;
  // The default options beyond the scope of the income and expense reports.
  static void Defaults(TReportSet &s);
  // The columns of the page.
  enum TCol { ColLabel, ColAcct, ColCategory, ColPerson, ColDate, ColDescr, ColAmount, ColCurrency, ColCount };
  static QVector<TColumnDecl> Columns();

  QPieSeries *GetPieSeries() override { return m_pie; }
  QChart *GetBarChart() override;
  void ApplyTheme(int kind) override;
  // The rows of the last build.
  const TIncExpItems &Items() const { return m_items; }
  // The pie's slices of the last chart build (label and value), largest first.
  QList<QPair<QString, double>> PieSlicesShown() const;
  // The totals panel's text of the last chart build.
  QString TotalsText() const;

  // The quick options the report reads or sets itself.
  QCheckBox *ckbDetail, *ckbDate, *ckbSum, *rzGpperchart;
  QRadioButton *RzRBIn, *RzRBout;
  QChartView *BarView, *PieView;
  TChartPager *Pager;

protected:
  void BuildReport() override;
  void BuildChart() override;
  // 选项 offers ordering by date and by amount as 列明细 does.
  void StoreQuickOptions(bool forDialog) override;

private:
  void BuildChartPage();
  // The page rows and their looks from the items, in the columns shown: the hidden ones
  // it removes from the report first.
  void WritePage(TBandReport &report) const;
  QVector<TBandColumn> PageColumns() const;
  void FillBars(const TIncExpGraphList &list);
  void FillPie(TIncExpGraphList &list);

  TStatistic m_stat;
  TIncExpItems m_items;
  QPieSeries *m_pie = nullptr;
  QLabel *m_totals;
  QLabel *m_unratedNote;
};

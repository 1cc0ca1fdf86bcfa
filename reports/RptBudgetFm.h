#pragma once
// The budget report (预算收支对比): a chosen budget against what was booked, per period
// (month, quarter or year), per kind and per category: the budget, the actual amount
// and the difference, with a total per parent category, per kind, per period and over
// all. Outflows are negative and shown red without their sign. An amount in a currency
// without a known rate adds to no sum; its currency is named under the total. Its
// chart page shows one pair of bars (budget, actual) per category over the whole range.
// The report writes nothing into the book.

#include "Budget.h"
#include "ReportForm.h"

#include <QStringList>

class QBarSeries;
class QBarSet;
class QChartView;
class QComboBox;
class TChartPager;

class TRptBudgetFm : public TReportFormFm {
  Q_OBJECT
public:
  static constexpr int BarsPerPage = 10;

  TRptBudgetFm();
  ~TRptBudgetFm() override;
  static void Defaults(TReportSet &s);
  enum TCol { ColDate, ColType, ColItem, ColBudget, ColReal, ColBalance, ColCount };
  static QVector<TColumnDecl> Columns();

  // The budgets of the book again; the chosen one stays when it is still there, else
  // the book's current budget is chosen.
  void ReloadBudgets();
  int ChosenBudget() const;
  // The rows of the last page built, as the cells show them.
  const TBandReport *LastReport() const { return m_last.get(); }

  void RefreshData() override;
  QChart *GetBarChart() override;

  QComboBox *CmBudgetList;
  QChartView *ChartView;
  TChartPager *Pager;
  QBarSet *Series1;  // 预算值
  QBarSet *Series2;  // 实际收支值

protected:
  void BuildReport() override;
  void BuildChart() override;

private:
  void WritePage(TBandReport &report, const QList<TBudgetPeriodLine> &lines, const QStringList &unrated) const;
  std::shared_ptr<TBandReport> m_last;
};

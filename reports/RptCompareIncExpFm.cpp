/*
 * Shows the income and expense of two periods next to each other, as a printed page and as a bar
 * chart. BuildReport and BuildChart each read the lines anew through m_stat with the form's
 * current settings, so neither needs the other to have run. Both ask m_stat for a failure straight
 * after the read and leave before a page is shown or a chart replaced.
 */
#include "RptCompareIncExpFm.h"

#include "BusinessUT.h"
#include "CategoryPage.h"
#include "ChartPager.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>

namespace {
QVector<TCategoryPageLine> PageLines(const QList<TCompareIncExpLine> &lines)
{
  QVector<TCategoryPageLine> out;
  // The amounts keep the order of the two period captions that BuildReport passes to the page, so
  // swapping them would put figures under the wrong period.
  for (const TCompareIncExpLine &l : lines)
    out << TCategoryPageLine{l.Id, l.Name, {l.Amount1, l.Amount2}};
  return out;
}
}  // namespace

TRptCompareIncExpFm::TRptCompareIncExpFm() : TReportFormFm(ReportRow(WindowClass::RptCompareIncExp))
{
  auto *top = new QHBoxLayout;
  Pager = new TChartPager(10, TabSheet2);
  top->addStretch();
  top->addWidget(Pager);
  ChartLayout()->addLayout(top);
  Bar = NewChartView(TabSheet2, ChartLayout());
  HookChartView(Bar, false);
}

TRptCompareIncExpFm::~TRptCompareIncExpFm() = default;

void TRptCompareIncExpFm::Defaults(TReportSet &s)
{
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ShowObjectPage = true;
  s.ShowPersonPage = false;
  s.AllowGroupByPerson = s.AllowListDetail = false;
  s.GroupByPerson = false;
  s.AllowListChild = s.ListChild = true;
  s.DateSectIndex2 = DateSectLastYear;
}

QString TRptCompareIncExpFm::PeriodText(const QDate &begin, const QDate &end)
{
  const QString format = QStringLiteral("yyyy年MM月dd日");
  return begin.toString(format) + QStringLiteral("到") + end.toString(format);
}

void TRptCompareIncExpFm::BuildReport()
{
  TReportFormFm::BuildReport();
  const TReportSet &s = ReportSet();
  std::shared_ptr<TBandReport> report = NewReport();
  report->PageHead = QStringLiteral("从%1到%2    【所有外币都折算成系统本币(%3)】")
                         .arg(s.BeginDate().toString(QStringLiteral("yyyy-MM-dd")),
                              s.EndDate().toString(QStringLiteral("yyyy-MM-dd")), BookBaseCurrencyName());
  const QList<TCompareIncExpLine> lines = m_stat.CompareIncExp(s);
  // An empty list is a valid result too, so a failure is asked of m_stat and not concluded from
  // the list.
  if (m_stat.LastFailed()) {
    BuildFailed(GetTitle());
    return;
  }
  WriteCategoryPage(*report, WithParentLines(PageLines(lines)),
                    {false, true, {PeriodText(s.BeginDate(), s.EndDate()), PeriodText(s.BeginDate2(), s.EndDate2())}},
                    m_stat.Unrated());
  ShowReport(report);
  SetHasData(true);  // an empty list prints the title alone
}

QChart *TRptCompareIncExpFm::GetBarChart()
{
  return Bar->chart();
}

void TRptCompareIncExpFm::BuildChart()
{
  TReportFormFm::BuildChart();
  const TReportSet &s = ReportSet();
  const QList<TCompareIncExpLine> lines = m_stat.CompareIncExp(s);
  if (m_stat.LastFailed()) {
    BuildFailed(GetTitle());
    return;
  }
  QStringList names;
  TBarSetDecl first{PeriodText(s.BeginDate(), s.EndDate()), QColor(0x33, 0x66, 0xCC), {}};
  TBarSetDecl second{PeriodText(s.BeginDate2(), s.EndDate2()), QColor(0xFF, 0x99, 0x33), {}};
  // Names and both value lists grow in step: the n-th name labels the n-th bar of each period, so
  // a line left out must be left out of all three.
  for (const TCompareIncExpLine &l : lines) {
    names << l.Name.trimmed();
    first.Values << l.Amount1;
    second.Values << l.Amount2;
  }
  QChart *chart = NewBarChart(names, {first, second}, QStringLiteral("两段时间收支对比图"));
  ReplaceChart(Bar, chart);
  // Each build makes a new chart, so the pager has to be given it again after the view has taken
  // it.
  Pager->SetChart(chart);
  HintChart(Bar);
}

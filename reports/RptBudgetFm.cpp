/*
 * Compares the chosen budget with the booked amounts, as a page of rows and as a bar chart. Both
 * take the budget's id from the combo box, and an id of 0 means that no query is run. The page
 * gets its lines per period, and WritePage walks them once, placing headings and sums wherever the
 * period, kind or parent changes, so it relies on lines of one group standing together. The chart
 * reads comma-separated lines of its own for the whole range. RefreshData reloads the budgets
 * before the base class goes on.
 */
#include "RptBudgetFm.h"

#include "Budget.h"
#include "BusinessUT.h"
#include "ChartPager.h"
#include "DicList.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QValueAxis>

namespace {
QString KindName(int kind)
{
  switch (kind) {
  case 1: return QStringLiteral("收入类");
  case 2: return QStringLiteral("支出类");
  case 3: return QStringLiteral("证券类");
  default: return QStringLiteral("其他资产与债务类");
  }
}
}  // namespace

TRptBudgetFm::TRptBudgetFm() : TReportFormFm(ReportRow(WindowClass::RptBudget))
{
  CmBudgetList = new QComboBox(this);
  CmBudgetList->setObjectName(QStringLiteral("CmBudgetList"));
  CmBudgetList->setToolTip(QStringLiteral("请选择预算表"));
  CmBudgetList->setMinimumWidth(120);
  AddQuickOption(CmBudgetList);
  // 上一页 and 下一页 of the pager page the categories ten at a time; its other two
  // buttons shift the value axis.
  Pager = new TChartPager(BarsPerPage, TabSheet2);
  ChartLayout()->addWidget(Pager, 0, Qt::AlignLeft);
  ChartView = new QChartView(TabSheet2);
  ChartView->setRenderHint(QPainter::Antialiasing);
  auto *chart = new QChart;
  chart->setTitle(QStringLiteral("预算值与实际收支比较"));
  // An empty chart holds the place until BuildChart puts in a filled one and deletes this one.
  ChartView->setChart(chart);
  ChartLayout()->addWidget(ChartView, 1);
  HookChartView(ChartView, false);
  // The bar sets exist only once BuildChart has run.
  Series1 = Series2 = nullptr;
  ReloadBudgets();
}

TRptBudgetFm::~TRptBudgetFm() = default;

void TRptBudgetFm::Defaults(TReportSet &s)
{
  s.GroupByCategory = true;
  s.ListChild = false;
  s.ListDetail = true;
  s.ShowCategoryPage = s.ShowPersonPage = true;
  s.ShowObjectPage = false;
  s.AllowGroupByCategory = true;
  s.ShowDateGroupKind = true;
}

QVector<TColumnDecl> TRptBudgetFm::Columns()
{
  return {{{QStringLiteral("期间"), 80}, {}},
          {{QStringLiteral("类别"), 96}, {}},
          {{QStringLiteral("收支项目"), 110}, {}},
          {{QStringLiteral("预算额"), 80, true}, {}},
          {{QStringLiteral("实际收支额"), 80, true}, {}},
          {{QStringLiteral("节余额"), 80, true}, {}}};
}

void TRptBudgetFm::ReloadBudgets()
{
  // Taken before clear() empties the box; on the first call the box is still empty and this gives
  // 0.
  const int chosen = ChosenBudget();
  CmBudgetList->clear();
  for (const auto &[id, name] : TDicList::Budgets())
    CmBudgetList->addItem(name, id);
  int index = CmBudgetList->findData(chosen);
  if (index < 0) {
    TBusiSetting setting;
    // When the book's current budget is not in the list either, the index stays -1, nothing is
    // selected and ChosenBudget gives 0.
    index = CmBudgetList->findData(setting.GetCurBudgetID());
  }
  CmBudgetList->setCurrentIndex(index);
}

int TRptBudgetFm::ChosenBudget() const
{
  return CmBudgetList && CmBudgetList->currentIndex() >= 0 ? CmBudgetList->currentData().toInt() : 0;
}

void TRptBudgetFm::RefreshData()
{
  ReloadBudgets();
  TReportFormFm::RefreshData();
}

void TRptBudgetFm::WritePage(TBandReport &report, const QList<TBudgetPeriodLine> &lines,
                             const QStringList &unrated) const
{
  const TReportSet &s = ReportSet();
  const auto put = [&report](const QString &date, const QString &type, const QString &item, const QVariant &budget,
                             const QVariant &actual, const QVariant &balance, const QString &tag) {
    TBandRow row(ColCount);
    row[ColDate] = date;
    row[ColType] = type;
    row[ColItem] = item;
    row[ColBudget] = budget;
    row[ColReal] = actual;
    row[ColBalance] = balance;
    report.Rows << row;
    report.Looks << TBandRowLook{tag, 0, false};
  };
  // Sums of the lines from first to last: budget, actual, actual less budget.
  const auto sums = [&](int first, int last, const QString &date, const QString &type, const QString &tag) {
    // Both ends are included. The balance is actual less budget, so with negative outflows a
    // budget of -500 and -450 spent leave 50.
    Money budget, actual;
    for (int j = first; j <= last; ++j) {
      budget += lines[j].Budget;
      actual += lines[j].Actual;
    }
    put(date, type, QString(), TBandReport::AmountValue(budget), TBandReport::AmountValue(actual),
        TBandReport::AmountValue(actual - budget), tag);
  };
  const QString detail = QStringLiteral("4"), sum = QStringLiteral("5");
  // Collected in advance, because with a single period its sum would only repeat the total and is
  // left out.
  QStringList periods;
  for (const TBudgetPeriodLine &l : lines)
    if (!periods.contains(l.Period))
      periods << l.Period;
  // The first line of the running period and kind, and the latest line that is not a child; -1
  // means no parent has been seen yet.
  int periodStart = 0, kindStart = 0, parentAt = -1;
  for (int i = 0; i < lines.size(); ++i) {
    const TBudgetPeriodLine &l = lines[i];
    const TBudgetPeriodLine *prev = i > 0 ? &lines[i - 1] : nullptr;
    if (!prev || prev->Period != l.Period) {
      put(l.Period, QString(), QString(), QVariant(), QVariant(), QVariant(), sum);
      // A new period starts a new kind as well, even when the kind's number is the same as on the
      // line before.
      periodStart = kindStart = i;
    }
    // The period is compared too, since one kind may close a period and open the next; the second
    // would otherwise lack its heading.
    if (s.GroupByCategory && (!prev || prev->Period != l.Period || prev->CType != l.CType)) {
      put(QString(), KindName(l.CType), QString(), QVariant(), QVariant(), QVariant(), sum);
      kindStart = i;
    }
    const bool child = l.IsChild();
    if (!child)
      parentAt = i;
    if (s.ListDetail)
      put(QString(), QString(), l.ShownName(), TBandReport::AmountValue(l.Budget), TBandReport::AmountValue(l.Actual),
          TBandReport::AmountValue(l.Actual - l.Budget), detail);
    const TBudgetPeriodLine *next = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
    if (s.ListDetail && child && (!next || !next->IsChild()) && parentAt >= 0)
      sums(parentAt, i, QString(), QStringLiteral("  ") + lines[parentAt].ShownName() + QStringLiteral("合计"), sum);
    // True on the last line, where next is null; the test below therefore never reads next->CType
    // through a null pointer.
    const bool periodEnds = !next || next->Period != l.Period;
    if (s.GroupByCategory && (periodEnds || next->CType != l.CType))
      sums(kindStart, i, QString(), QStringLiteral("小计"), sum);
    // Comes after the kind's sum, so that the inner group closes before the outer one.
    if (periodEnds && periods.size() > 1)
      sums(periodStart, i, QStringLiteral(" 合计"), QString(), sum);
  }
  if (!lines.isEmpty()) {
    sums(0, int(lines.size()) - 1, QStringLiteral("总计"), QString(), QStringLiteral("6"));
    if (!unrated.isEmpty())
      put(QStringLiteral("注：%1没有汇率，其金额未计入以上合计").arg(unrated.join(u'、')), QString(), QString(),
          QVariant(), QVariant(), QVariant(), detail);
  }
}

void TRptBudgetFm::BuildReport()
{
  TReportFormFm::BuildReport();
  // Dropped before the query, so LastReport gives null when no page comes out of this run.
  m_last.reset();
  TBudgetQuery query;
  QList<TBudgetPeriodLine> lines;
  if (ChosenBudget() > 0)
    query.PeriodRows(ChosenBudget(), ReportSet(), lines);
  if (lines.isEmpty()) {
    SetHasData(false);  // no page of headings behind the message
    return;
  }
  std::shared_ptr<TBandReport> report = NewReport();
  // The figures cover whole periods (quarters, years): the head names the days they cover.
  QDate begin, end;
  QList<TSectPeriod> periods;
  // On success begin and end hold the widened range; otherwise the dates of the settings head the
  // page.
  if (!query.BuildSectIndex(ReportSet(), begin, end, periods)) {
    begin = ReportSet().BeginDate();
    end = ReportSet().EndDate();
  }
  report->PageHead = QStringLiteral("从%1到%2")
                         .arg(begin.toString(QStringLiteral("yyyy-MM-dd")), end.toString(QStringLiteral("yyyy-MM-dd")));
  report->GrandTotal = false;
  report->Columns = ColumnsFor(Columns(), ReportSet());
  WritePage(*report, lines, query.Unrated);
  m_last = report;
  ShowReport(report);
}

void TRptBudgetFm::BuildChart()
{
  TBudgetQuery query;
  QStringList lines;
  if (ChosenBudget() > 0)
    query.RangeLines(ChosenBudget(), ReportSet(), &lines);
  auto *chart = new QChart;
  chart->setTitle(QStringLiteral("预算值与实际收支比较"));
  auto *series = new QBarSeries;
  Series1 = new QBarSet(QStringLiteral("预算值"));
  Series2 = new QBarSet(QStringLiteral("实际收支值"));
  QStringList names;
  for (const QString &text : lines) {
    const QStringList f = text.split(u',');
    if (f.size() < 6)
      continue;
    // A name may contain commas itself, so the amounts are counted from the end. With 6 fields the
    // name is field 3, the actual amount field 4 and the budget field 5; with 7 fields the name is
    // fields 3 and 4 joined again.
    const int n = int(f.size());
    Money actual, budget;
    Money::TryParse(f[n - 2], actual);
    Money::TryParse(f[n - 1], budget);
    // Expense budgets come positive; plotted negative beside what was spent.
    if (f[1].toInt() == 2)
      budget = -budget;
    // The name and both bar values are added together, so the position on the axis matches the
    // pair of bars.
    names << f.mid(3, n - 5).join(u',').remove(QChar(4));
    *Series1 << budget.ToDouble();
    *Series2 << actual.ToDouble();
  }
  series->append(Series1);
  series->append(Series2);
  series->setLabelsVisible(true);
  // Qt wants the series and each axis in the chart before they are attached to each other.
  chart->addSeries(series);
  auto *axisX = new QBarCategoryAxis;
  axisX->append(names);
  chart->addAxis(axisX, Qt::AlignBottom);
  series->attachAxis(axisX);
  auto *axisY = new QValueAxis;
  chart->addAxis(axisY, Qt::AlignLeft);
  series->attachAxis(axisY);
  // Run after the attachment, when the axis has taken its range from the bars and can round it.
  axisY->applyNiceNumbers();
  ApplyChartFonts(chart);
  QChart *old = ChartView->chart();
  ChartView->setChart(chart);
  // setChart leaves the former chart to the caller, so it is deleted here, once the view no longer
  // uses it.
  delete old;
  HintChart(ChartView);
  // The pager worked on the chart just deleted and needs the new one.
  Pager->SetChart(chart);
  SetHasData(!names.isEmpty());
}

QChart *TRptBudgetFm::GetBarChart() { return ChartView ? ChartView->chart() : nullptr; }

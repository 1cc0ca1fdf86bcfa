/*
 * Turns a year's income and expense records into a table and two charts. BuildReport and
 * BuildChart each read the records into m_items through m_stat and stop with BuildFailed when that
 * fails. For the table, WritePage folds the records into sorted leaves and walks them in nested
 * runs to write rows and subtotals. For the charts, month totals feed the bars and net totals per
 * parent category stay in m_parts, so switching the pie between income and expense needs no new
 * read. Records without a rate are left out of the sums in both.
 */
#include "RptYearIncExpFm.h"

#include "BusinessUT.h"
#include "ChartPager.h"
#include "QuickOptionPanel.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportPeriodFrame.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPushButton>
#include <algorithm>
#include <map>
#include <tuple>

namespace {
constexpr int Periods = 12;  // the sums of a row: 12 periods and the year at index Periods

// The amounts of one category (or of one person or kind while not grouped further).
struct TYearLeaf {
  int CType = 0, PersonID = 0, FatherID = 0, CategoryID = 0;
  QString Person, FatherName, Name;
  QVector<Money> Sums = QVector<Money>(Periods + 1);
  bool IsZero() const
  {
    // Tests each period as well as the year. By month, 100 in January and -100 in March add up to
    // 0 for the year, yet the leaf is not zero and stays listed; by quarter both fall into index 0
    // and the leaf is dropped.
    return std::all_of(Sums.begin(), Sums.end(), [](const Money &m) { return m.IsZero(); });
  }
};

// The period column of a month: its month, its quarter, or none by the year.
int PeriodOf(int month, int grouping)
{
  // May gives index 4 by month and (5 - 1) / 3 = 1, the second quarter, by quarter; -1 tells the
  // caller to add to the year alone.
  return grouping == 0 ? month - 1 : grouping == 1 ? (month - 1) / 3 : -1;
}

int PeriodCount(int grouping)
{
  return grouping == 0 ? 12 : grouping == 1 ? 4 : 0;
}
}  // namespace

TRptYearIncExpFm::TRptYearIncExpFm() : TReportFormFm(ReportRow(WindowClass::RptYearIncExp))
{
  edtStatYear = QuickOptions()->Period(QStringLiteral("edtStatYear"));
  BuildChartPage();
}

TRptYearIncExpFm::~TRptYearIncExpFm() = default;

void TRptYearIncExpFm::Defaults(TReportSet &s)
{
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ObjSetStr.clear();
  s.SecuTypeStr.clear();
  s.ShowYearSelector = true;
  s.ShowObjectPage = s.ShowPersonPage = s.ShowCategoryPage = s.ShowDateGroupKind = true;
  s.AllowGroupByCategory = s.AllowGroupByPerson = s.AllowOrderBySum = true;
  s.AllowGroupByObj = s.AllowGroupByAcct = s.AllowOrderByDate = false;
  s.GroupByObj = s.GroupByAcct = s.GroupByPerson = false;
  s.GroupByCategory = true;
  s.ListDetail = false;
  s.DateOrderAscending = true;
  s.SumOrderAscending = false;
}

// ---- the report page --------------------------------------------------------------------

void TRptYearIncExpFm::WritePage(TBandReport &report, const QVector<RIncExpItem> &items, const TReportSet &o,
                                 const QStringList &unrated)
{
  const int grouping = std::clamp(int(o.GroupDateSect), 0, 2);
  const int periods = PeriodCount(grouping);
  // Months on landscape paper, quarters and the year on portrait.
  report.PageSize = grouping == 0 ? QSizeF(841.9, 595.3) : QSizeF(595.3, 841.9);
  const double width = report.PageSize.width() - 2 * report.Margin;
  const double label = grouping == 0 ? 100 : grouping == 1 ? 143 : 343;
  report.Columns = {{QStringLiteral("收支项目"), label}};
  // The width left by the label is shared equally by the periods and the year: 13 columns by
  // month, 5 by quarter, 1 by the year.
  const double amount = (width - label) / (periods + 1);
  for (int p = 1; p <= periods; ++p)
    report.Columns << TBandColumn{grouping == 0 ? QStringLiteral("第%1月").arg(p) : QStringLiteral("第%1季度").arg(p),
                                  amount, true};
  report.Columns << TBandColumn{QStringLiteral("全年"), amount, true};

  // The leaves: one per kind, (person), (parent) and (category) as the options group.
  std::map<std::tuple<int, int, int, int>, TYearLeaf> byKey;
  for (const RIncExpItem &it : items) {
    if (!it.Rated)
      continue;
    // A level that is not grouped gets a fixed key part, so its records merge: without persons,
    // persons 3 and 7 share one leaf. Without sub-categories the parent's id stands in for the
    // category.
    const int person = o.GroupByPerson ? it.PersonID : 0;
    const int father = o.GroupByCategory ? it.FatherID : 0;
    const int category = o.GroupByCategory && o.ListChild ? it.CategoryID : father;
    TYearLeaf &leaf = byKey[{it.CType, person, father, category}];
    if (leaf.CType == 0) {
      leaf = {it.CType, person, father, category, it.Person, it.FatherCName, it.CName, leaf.Sums};
    }
    const int period = PeriodOf(it.TransDate.month(), grouping);
    if (period >= 0)
      leaf.Sums[period] += it.LocalQuant;
    leaf.Sums[Periods] += it.LocalQuant;
  }
  QVector<TYearLeaf> leaves;
  // The map yields the leaves ordered by kind, person, parent and category. The nested runs below
  // depend on this order, as equal ids must stand next to each other.
  for (const auto &[key, leaf] : byKey)
    if (!leaf.IsZero())  // a category whose amounts cancel out is not listed
      leaves << leaf;

  const auto sums = [&](int from, int to) {
    QVector<Money> out(Periods + 1);
    for (int i = from; i < to; ++i)
      for (int p = 0; p <= Periods; ++p)
        out[p] += leaves[i].Sums[p];
    return out;
  };
  // Without values the amount cells stay unset, as for a heading. Rows and Looks grow together so
  // that each row keeps its look at the same index.
  const auto put = [&](const QString &text, double indent, const QString &tag, const QVector<Money> *values) {
    TBandRow row(periods + 2);
    row[0] = text;
    if (values) {
      for (int p = 0; p < periods; ++p)
        row[p + 1] = TBandReport::AmountValue((*values)[p]);
      // The year comes from index 12 whatever the grouping: by quarter, cells 1 to 4 take Sums[0]
      // to Sums[3] and cell 5 takes Sums[12].
      row[periods + 1] = TBandReport::AmountValue((*values)[Periods]);
    }
    report.Rows << row;
    report.Looks << TBandRowLook{tag, indent, false};
  };
  const QString detail = QStringLiteral("4"), sum = QStringLiteral("5");
  // The end of the run of leaves from i on that share what same compares.
  const auto runEnd = [&](int i, int to, auto same) {
    // Starting at i + 1 makes each run at least one leaf long, so the loops below always advance.
    // For kinds 1, 1, 2 the run from 0 ends at 2.
    int j = i + 1;
    while (j < to && same(leaves[i], leaves[j]))
      ++j;
    return j;
  };
  const double personIndent = 15, fatherIndent = o.GroupByPerson ? 30 : 15;
  for (int k = 0; k < leaves.size();) {
    const int kindEnd = runEnd(k, int(leaves.size()), [](const TYearLeaf &a, const TYearLeaf &b) { return a.CType == b.CType; });
    const QString kind = TIncExpItems::KindName(leaves[k].CType);
    put(kind, 0, sum, nullptr);
    // While not grouped by person each PersonID is 0, so this loop runs once over the whole kind
    // and writes no person rows.
    for (int p = k; p < kindEnd;) {
      const int personEnd =
          runEnd(p, kindEnd, [](const TYearLeaf &a, const TYearLeaf &b) { return a.PersonID == b.PersonID; });
      if (o.GroupByPerson)
        put(leaves[p].Person, personIndent, detail, nullptr);
      for (int f = p; o.GroupByCategory && f < personEnd;) {
        const int fatherEnd =
            runEnd(f, personEnd, [](const TYearLeaf &a, const TYearLeaf &b) { return a.FatherID == b.FatherID; });
        const QString father = leaves[f].FatherName;
        if (o.ListChild) {
          // The parent's own row holds only what is booked on the parent itself.
          QVector<Money> own(Periods + 1);
          int children = 0;
          for (int c = f; c < fatherEnd; ++c)
            if (leaves[c].CategoryID == leaves[c].FatherID)
              own = leaves[c].Sums;
          // With 100 booked on the parent and 30 and 20 on its sub-categories, this row shows 100,
          // the next two 30 and 20, and the closing row 150. The own amounts stay zero when no
          // leaf is for the parent itself.
          put(father, fatherIndent, detail, &own);
          for (int c = f; c < fatherEnd; ++c)
            if (leaves[c].CategoryID != leaves[c].FatherID) {
              put(leaves[c].Name, fatherIndent + 15, detail, &leaves[c].Sums);
              ++children;
            }
          if (children > 0) {
            const QVector<Money> group = sums(f, fatherEnd);
            put(father + QStringLiteral("合计"), fatherIndent, sum, &group);
          }
        } else {
          const QVector<Money> group = sums(f, fatherEnd);
          put(father, fatherIndent, detail, &group);
        }
        f = fatherEnd;
      }
      if (o.GroupByPerson) {
        const QVector<Money> group = sums(p, personEnd);
        put(leaves[p].Person + QStringLiteral("小计："), personIndent, sum, &group);
      }
      p = personEnd;
    }
    const QVector<Money> kindSums = sums(k, kindEnd);
    put(kind + QStringLiteral("小计："), 0, sum, &kindSums);
    k = kindEnd;
  }
  if (!leaves.isEmpty()) {
    // Amounts keep their sign, so income of 500 and expense of -300 give 200.
    const QVector<Money> all = sums(0, int(leaves.size()));
    put(QStringLiteral("合计："), 0, QStringLiteral("6"), &all);
  }
  // Tests items, not leaves: when no record has a rate, the page still holds this note.
  if (!unrated.isEmpty() && !items.isEmpty())
    put(QStringLiteral("注：%1没有汇率，其金额未计入以上合计").arg(unrated.join(u'、')), 0, detail, nullptr);
}

void TRptYearIncExpFm::BuildReport()
{
  TReportFormFm::BuildReport();
  std::shared_ptr<TBandReport> report = NewReport();
  report->PageHead = QStringLiteral("统计年度：%1年    （按%2）")
                         .arg(ReportSet().BeginDate().year())
                         .arg(BookBaseCurrencyName());
  // WritePage adds its own total row.
  report->GrandTotal = false;
  if (!m_items.Read(m_stat, ReportSet())) {
    BuildFailed(GetTitle());
    return;
  }
  WritePage(*report, m_items.Items, ReportSet(), m_items.Unrated);
  ShowReport(report);
  SetHasData(!m_items.Items.isEmpty());
}

// ---- the chart page ---------------------------------------------------------------------

void TRptYearIncExpFm::BuildChartPage()
{
  auto *top = new QHBoxLayout;
  top->setContentsMargins(6, 4, 8, 2);
  Pager = new TChartPager(Periods, TabSheet2);
  m_unratedNote = new QLabel(TabSheet2);
  m_unratedNote->setStyleSheet(QStringLiteral("color: red"));
  btnChangePieType = new QPushButton(QStringLiteral("点击显示支出"), TabSheet2);
  connect(btnChangePieType, &QPushButton::clicked, this, [this] { SetPieKind(m_pieKind == 1 ? 2 : 1); });
  top->addWidget(Pager);
  top->addStretch();
  top->addWidget(m_unratedNote);
  top->addWidget(btnChangePieType);
  ChartLayout()->addLayout(top);
  // Sets the two views that GetBarChart, BuildChart, FillPie and ApplyTheme use, so it has to run
  // before them.
  AddBarAndPieViews(BarView, PieView);
}

QChart *TRptYearIncExpFm::GetBarChart()
{
  return BarView->chart();
}

void TRptYearIncExpFm::BuildChart()
{
  TReportFormFm::BuildChart();
  if (!m_items.Read(m_stat, ReportSet())) {
    BuildFailed(GetTitle());
    return;
  }
  m_monthIncome = QVector<Money>(Periods);
  m_monthExpense = QVector<Money>(Periods);
  std::map<std::pair<int, int>, QPair<QString, Money>> parts;  // by parent (instalments by kind)
  for (const RIncExpItem &it : m_items.Items) {
    if (!it.Rated)
      continue;
    const int m = it.TransDate.month() - 1;
    // The sign, not the kind, picks the bar: -80 adds 80 to the month's expense. The pie nets
    // instead: -300 and 50 under one parent count as 300 expense and 50 income here but as -250 in
    // parts.
    if (it.LocalQuant.Raw() >= 0)
      m_monthIncome[m] += it.LocalQuant;
    else
      m_monthExpense[m] -= it.LocalQuant;
    // Records without a parent share FatherID 0, so the kind keeps them apart: kinds 3 and 4 get
    // the keys {0, 3} and {0, 4}, while parent 12 has {12, 0} for each kind.
    QPair<QString, Money> &part = parts[{it.FatherID, it.FatherID == 0 ? it.CType : 0}];
    part.first = it.FatherCName;
    part.second += it.LocalQuant;
  }
  m_parts.clear();
  for (const auto &[key, part] : parts)
    m_parts << part;
  QStringList months;
  for (int m = 1; m <= Periods; ++m)
    months << QStringLiteral("%1月").arg(m);  // "第n月" would not fit under a pair of bars
  const int year = ReportSet().BeginDate().year();
  QChart *bars = NewBarChart(months,
                             {{QStringLiteral("收入"), QColor(0x33, 0x99, 0x33), m_monthIncome},
                              {QStringLiteral("支出"), QColor(0xCC, 0x33, 0x33), m_monthExpense}},
                             QStringLiteral("%1年收入/支出对比图").arg(year));
  ReplaceChart(BarView, bars);
  Pager->SetChart(bars);
  HintChart(BarView);
  FillPie();
  m_unratedNote->setText(m_items.Unrated.isEmpty()
                             ? QString()
                             : QStringLiteral("%1没有汇率，未计入图形").arg(m_items.Unrated.join(u'、')));
  SetHasData(!m_items.Items.isEmpty());
}

void TRptYearIncExpFm::SetPieKind(int kind)
{
  m_pieKind = kind == 2 ? 2 : 1;
  FillPie();
}

void TRptYearIncExpFm::FillPie()
{
  const bool income = m_pieKind == 1;
  QList<QPair<QString, Money>> values;
  // A parent appears on one side only, by the sign of its net amount, and a net of 0 on neither.
  // Expenses are negated because pie slices are drawn from positive values.
  for (const auto &[name, amount] : m_parts)
    if (income ? amount.Raw() > 0 : amount.Raw() < 0)
      values.append({name, income ? amount : -amount});
  auto *chart = new QChart;
  m_pie = new QPieSeries(chart);
  FillTopSlices(m_pie, values);
  chart->addSeries(m_pie);
  chart->setTitle(QStringLiteral("%1年%2构成图").arg(ReportSet().BeginDate().year()).arg(income ? QStringLiteral("收入") : QStringLiteral("支出")));
  chart->legend()->setAlignment(Qt::AlignBottom);
  ApplyChartFonts(chart);
  ReplaceChart(PieView, chart);
  HintChart(PieView);
  // Names what the next click will show, not what is on screen.
  btnChangePieType->setText(income ? QStringLiteral("点击显示支出") : QStringLiteral("点击显示收入"));
}

void TRptYearIncExpFm::ApplyTheme(int kind)
{
  TReportFormFm::ApplyTheme(kind);
  const QColor window = palette().color(QPalette::Window);
  for (QChartView *view : {BarView, PieView})
    view->setStyleSheet(QStringLiteral("QChartView { border: 1px solid %1; }").arg(window.name()));
}

/*
 * Builds the income and expense report in two forms, a banded page and a pair of charts. Both
 * builds read the transactions anew into the shared m_items, and the chart build then sorts them
 * its own way, so the page must not rely on rows the charts have left. The page is written in one
 * walk over neighbouring items: PartingLevel tells where two items part, and a group's head row is
 * written first and takes its sum when the group ends. The charts add up the rated items by month,
 * person or category and pass the lists to FillBars and FillPie.
 */
#include "RptIncExpFm.h"

#include "BusinessUT.h"
#include "ChartPager.h"
#include "Gbk.h"
#include "KVIniFile.h"
#include "QuickOptionPanel.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "Themes.h"
#include "WindowClasses.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPieSeries>
#include <QRadioButton>
#include <QTabBar>
#include <QValueAxis>
#include <array>

namespace {
constexpr double PageWidth = 523;  // points between the margins of an A4 page

QString BaseCurrencyName()
{
  // A book that gives no name for its base currency has its sums labelled 人民币.
  const QString name = BookBaseCurrencyName();
  return name.isEmpty() ? QStringLiteral("人民币") : name;
}

// The group levels of the page, outermost first.
enum TLevel { LevelKind, LevelAcct, LevelPerson, LevelFather, LevelCategory, LevelDescr, LevelCount };

// The outermost active level at which two items belong to different groups;
// LevelCount when they share every group.
int PartingLevel(const RIncExpItem &a, const RIncExpItem &b, const TReportSet &o)
{
  // Walks inward and stops at the first difference; a level the options do not group by counts as
  // shared. Grouped by account and category, two income items of one account under different
  // parents part at LevelFather (3), which ends the levels inside it as well.
  for (int l = LevelKind; l < LevelCount; ++l) {
    bool same = true;
    switch (l) {
    case LevelKind: same = a.CType == b.CType; break;
    case LevelAcct: same = !o.GroupByAcct || a.AcctID == b.AcctID; break;
    case LevelPerson: same = !o.GroupByPerson || a.PersonID == b.PersonID; break;
    case LevelFather: same = !o.GroupByCategory || a.FatherID == b.FatherID; break;
    case LevelCategory: same = !(o.GroupByCategory && o.ListChild) || a.CategoryID == b.CategoryID; break;
    case LevelDescr: same = !o.GroupByDescri || a.Description == b.Description; break;
    }
    if (!same)
      return l;
  }
  return LevelCount;
}
}

TRptIncExpFm::TRptIncExpFm() : TReportFormFm(ReportRow(WindowClass::RptIncExp))
{
  ckbDetail = QuickOptions()->CheckBox(QStringLiteral("ckbDetail"));
  ckbDate = QuickOptions()->CheckBox(QStringLiteral("ckbDate"));
  ckbSum = QuickOptions()->CheckBox(QStringLiteral("ckbSum"));
  rzGpperchart = QuickOptions()->CheckBox(QStringLiteral("rzGpperchart"));
  RzRBIn = QuickOptions()->ChoiceButton(QStringLiteral("RzRB"), 0);
  RzRBout = QuickOptions()->ChoiceButton(QStringLiteral("RzRB"), 1);
  // Sets Pager, the two labels and both chart views, which have no initial value. The chart
  // methods and ApplyTheme use them unchecked, so this belongs in the constructor.
  BuildChartPage();
}

TRptIncExpFm::~TRptIncExpFm() = default;

void TRptIncExpFm::Defaults(TReportSet &s)
{
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ObjSetStr.clear();
  s.SecuTypeStr.clear();
  const TDateRange month = GetDateRangePreset(DateSectThisMonth);
  s.SetBeginDate(month.Begin);
  s.SetEndDate(month.End);
  s.ListDetail = true;
  s.Showdescribe = true;
  s.DateOrderAscending = true;
  // With no group on and the details listed, PageColumns gives the label column no width, and the
  // names of kinds and totals stand in the account column.
  s.GroupByObj = s.GroupByAcct = s.GroupByCategory = s.GroupByPerson = s.GroupByDescri = false;
  s.SumOrderAscending = false;
  s.AllowGroupByAcct = s.AllowGroupByCategory = s.AllowGroupByPerson = true;
  s.AllowGroupByObj = false;
  s.AllowOrderByDate = true;
  s.AllowOrderBySum = false;
  s.ShowCategoryPage = s.ShowObjectPage = s.ShowPersonPage = s.ShowSumPage = true;
  s.ShowDateGroupKind = false;
}

void TRptIncExpFm::StoreQuickOptions(bool forDialog)
{
  if (!forDialog)
    return;  // the quick options are stored as they change
  // Both flags are derived from ListDetail again on each such call, so what Defaults or an earlier
  // call left in them does not count.
  ReportSet().AllowOrderByDate = ReportSet().AllowOrderBySum = ReportSet().ListDetail;
  SaveSettings();
}

// ---- the report page --------------------------------------------------------------------

QVector<TColumnDecl> TRptIncExpFm::Columns()
{
  // A value the group heads already name is left out of the single rows: with GroupByAcct on, the
  // account column goes. The member pointer is captured by value because the predicate outlives
  // this call.
  const auto detail = [](bool TReportSet::*groupedBy) {
    return [groupedBy](const TReportSet &s) { return s.ListDetail && !(s.*groupedBy); };
  };
  return {{{QString(), 0}, {}},  // the group names: PageColumns
          {{QStringLiteral("账户"), 72}, detail(&TReportSet::GroupByAcct)},
          {{QStringLiteral("收支项目"), 75}, detail(&TReportSet::GroupByCategory)},
          {{QStringLiteral("收支人"), 44}, detail(&TReportSet::GroupByPerson)},
          {{QStringLiteral("日期"), 64}, [](const TReportSet &s) { return s.ListDetail; }},
          {{QStringLiteral("说明"), 96},
           [](const TReportSet &s) { return s.ListDetail && s.Showdescribe && !s.GroupByDescri; }},
          {{QStringLiteral("金额"), 80, true}, {}},
          {{QStringLiteral("币种"), 40}, {}}};
}

QVector<TBandColumn> TRptIncExpFm::PageColumns() const
{
  const TReportSet &s = ReportSet();
  QStringList groups;
  double labelWidth = 0;
  const auto group = [&](bool on, const char *name, double share) {
    if (on) {
      groups << QString::fromUtf8(name);
      labelWidth += share;
    }
  };
  group(s.GroupByAcct, "账户", 43);
  group(s.GroupByPerson, "人员", 21);
  group(s.GroupByCategory, "收支项目", 43);
  group(s.GroupByDescri, "说明", 21);
  QVector<TBandColumn> columns = ColumnsFor(Descriptor()->Columns, s);
  // The shares of the active groups add up, with 60 as the least: account and category give 43 +
  // 43 = 86, person alone gives 21 and becomes 60. With details and no group the width is 0, which
  // WritePage takes as hidden.
  columns[ColLabel] = {groups.join(u'/'), groups.isEmpty() && s.ListDetail ? 0 : std::max(labelWidth, 60.0)};
  if (s.ListDetail) {
    StretchColumns(columns, PageWidth);  // the shown columns fill the page
  } else {
    double used = 0;
    for (const TBandColumn &c : columns)
      used += c.Width;
    // Without details or groups, 60 for the names, 80 for the amount and 40 for the currency make
    // 180, so 343 is added and the names get 403.
    columns[ColLabel].Width += PageWidth - used;  // the names take what the amounts leave
  }
  return columns;
}

void TRptIncExpFm::WritePage(TBandReport &report) const
{
  const TReportSet &s = ReportSet();
  const QVector<RIncExpItem> &items = m_items.Items;
  const QString base = BaseCurrencyName();
  const double baseIndent = s.ListDetail ? 5 : 45;
  const double step = s.ListDetail ? 20 : 35;
  // The indent of each grouping level: one step per active level of account, person and
  // category; sub-categories 15 more; descriptions one step below the innermost.
  double indent[LevelCount] = {baseIndent};
  // With details, account and category on, the indents are 25 for the account, 45 for the parent,
  // 60 for the sub-category and 65 for the description. Account, person and parent levels that are
  // off keep 0, which no row uses.
  double level = baseIndent;
  if (s.GroupByAcct)
    indent[LevelAcct] = level += step;
  if (s.GroupByPerson)
    indent[LevelPerson] = level += step;
  if (s.GroupByCategory)
    indent[LevelFather] = level += step;
  indent[LevelCategory] = level + 15;
  indent[LevelDescr] = level + step;

  // The rows hold the columns shown only: where each column stands among them (-1 when
  // hidden).
  std::array<int, ColCount> at;
  int shown = 0;
  // Grouped by account with details, the label column gets 0, the account -1 and the category 1.
  // The map has to be made before RemoveHiddenColumns, after which the TCol values no longer fit
  // report.Columns.
  for (int c = 0; c < ColCount; ++c)
    at[size_t(c)] = report.Columns[c].Width > 0 ? shown++ : -1;
  report.RemoveHiddenColumns();
  // Group names stand in the label column, or the first column shown when there is none.
  int labelColumn = ColLabel;
  // The search ends before the amount column: the label column is hidden only when nothing is
  // grouped, and then the account column is shown and takes the names.
  while (labelColumn < ColAmount && at[size_t(labelColumn)] < 0)
    ++labelColumn;
  // Writes one heading, sum or note row. An invalid amount leaves the currency cell blank too.
  // Rows and Looks must grow in step, one look for each row.
  const auto put = [&](const QString &label, double indent, const QString &tag, const QVariant &amount,
                       const QString &currency) {
    TBandRow row(shown);
    row[at[size_t(labelColumn)]] = label;
    row[at[ColAmount]] = amount;
    if (amount.isValid())
      row[at[ColCurrency]] = currency;
    report.Rows << row;
    report.Looks << TBandRowLook{tag, indent, true};
  };
  // The base-currency sums of the groups open at each level, added up as the items pass
  // in one walk; a group's head row is written when the group begins and takes its sum
  // when the group ends. With the sub-categories listed, the parent's own head holds only
  // what is booked on the parent itself (ownFather).
  const QString detailTag = QStringLiteral("4"), sumTag = QStringLiteral("5");
  std::array<Money, LevelCount> sums;
  Money ownFather;
  std::array<qsizetype, LevelCount> heads;
  heads.fill(-1);
  const auto head = [&](int level, const QString &label) {
    // The head is remembered by its index, since a pointer would dangle once the list moves its
    // rows. Its amount stays zero until closeHead fills it in.
    heads[size_t(level)] = report.Rows.size();
    put(label, indent[level], detailTag, TBandReport::AmountValue(Money()), base);
  };
  const auto closeHead = [&](int level, const Money &total) {
    // A level without an open head holds -1 and is passed over, so the walk may close levels that
    // are not grouped by. The reset keeps a later close from writing into a finished group.
    qsizetype &row = heads[size_t(level)];
    if (row >= 0)
      report.Rows[row][at[ColAmount]] = TBandReport::AmountValue(total);
    row = -1;
  };
  // Room for a row per item and for the groups' heads and feet besides (at a guess, one
  // for every eight items): a list that grows moves every row written so far.
  const qsizetype room = items.size() + items.size() / 8 + 64;
  report.Rows.reserve(report.Rows.size() + room);
  report.Looks.reserve(report.Looks.size() + room);
  int partedBefore = LevelKind;  // where the item before parted from its next
  int children = 0;
  int lastChild = -1;
  Money all;
  for (int i = 0; i < items.size(); ++i) {
    const RIncExpItem &it = items[i];
    // Where the item parts from the next: its groups up to that level end with it (the
    // last item ends them all). The groups are runs of neighbours, so this is asked once
    // per item, as the walk passes it.
    const int parts = i + 1 < items.size() ? PartingLevel(it, items[i + 1], s) : int(LevelKind);
    // The parting of the item before decides what is new. If it parted at LevelPerson, then
    // person, parent, category and description begin afresh while kind and account run on;
    // LevelCount makes nothing new.
    const auto isNew = [&](int level) { return i == 0 || partedBefore <= level; };
    for (int l = LevelKind; l < LevelCount; ++l)
      if (isNew(l))
        sums[size_t(l)] = Money();
    if (isNew(LevelFather))
      ownFather = Money();
    if (isNew(LevelKind))
      put(TIncExpItems::KindName(it.CType), baseIndent, sumTag, QVariant(), QString());
    if (s.GroupByAcct && isNew(LevelAcct))
      head(LevelAcct, it.AcctName);
    if (s.GroupByPerson && isNew(LevelPerson))
      head(LevelPerson, it.Person);
    if (s.GroupByCategory && isNew(LevelFather)) {
      head(LevelFather, it.FatherCName);
      children = 0;
      lastChild = -1;
    }
    // Items booked on the parent itself get no sub-category head, as their amounts go into the
    // parent's own. The count of children decides at the group's end whether the parent needs a 合计
    // row.
    if (s.GroupByCategory && s.ListChild && it.CategoryID != it.FatherID
        && (isNew(LevelFather) || it.CategoryID != lastChild)) {
      head(LevelCategory, it.CName);
      lastChild = it.CategoryID;
      ++children;
    }
    if (s.GroupByDescri && isNew(LevelDescr))
      head(LevelDescr, it.Description);
    if (s.ListDetail) {
      // The cells of the columns shown made in their places, in column order: a row per
      // item adds up.
      static_assert(ColLabel == 0 && ColAcct == 1 && ColCategory == 2 && ColPerson == 3 && ColDate == 4 &&
                    ColDescr == 5 && ColAmount == 6 && ColCurrency == 7 && ColCount == 8);
      TBandRow &row = report.Rows.emplace_back();
      row.reserve(shown);
      const auto cell = [&row, &at](int column, auto &&value) {
        if (at[size_t(column)] >= 0)
          row.emplace_back(std::forward<decltype(value)>(value));
      };
      cell(ColLabel, QVariant());
      cell(ColAcct, it.AcctName);
      cell(ColCategory, it.CName);
      cell(ColPerson, it.Person);
      cell(ColDate, it.TransDate);
      cell(ColDescr, s.Showdescribe && !s.GroupByDescri ? QVariant(it.Description) : QVariant());
      // The single row shows the amount in the item's own currency, while heads and feet add up
      // LocalQuant in the base currency.
      cell(ColAmount, TBandReport::AmountValue(it.Quant));
      cell(ColCurrency, it.Currency);
      report.Looks.append(TBandRowLook{detailTag, 0, false});
    }
    // Levels that are not grouped by are summed as well; their sums reach no row because their
    // head index stays -1.
    for (Money &sum : sums)
      sum += it.LocalQuant;
    // With sub-categories listed, 100 booked on the parent and 30 and 20 on two children give a
    // parent head of 100, child heads of 30 and 20 and a 合计 row of 150. Without them the parent's
    // head takes the full 150.
    if (!s.ListChild || it.CategoryID == it.FatherID)
      ownFather += it.LocalQuant;
    all += it.LocalQuant;
    // The groups that end here: their heads take their sums, then their feet follow.
    const auto ends = [&](int level) { return parts <= level; };
    // LevelKind is left out because its heading carries no amount; its sum goes into the 小计 row.
    // The parent's foot is written before the kind's, so the feet close from the inside out.
    for (int l = LevelCount - 1; l > LevelKind; --l)
      if (ends(l))
        closeHead(l, l == LevelFather ? ownFather : sums[size_t(l)]);
    if (s.GroupByCategory && s.ListChild && ends(LevelFather) && children > 0)
      put(it.FatherCName + QStringLiteral("合计"), indent[LevelFather], sumTag,
          TBandReport::AmountValue(sums[LevelFather]), base);
    if (ends(LevelKind))
      put(TIncExpItems::KindName(it.CType) + QStringLiteral("小计："), baseIndent, sumTag,
          TBandReport::AmountValue(sums[LevelKind]), base);
    partedBefore = parts;
  }
  // A period without items gets neither the total nor the note on missing rates.
  if (!items.isEmpty()) {
    put(QStringLiteral("合计："), baseIndent, QStringLiteral("6"), TBandReport::AmountValue(all), base);
    if (!m_items.Unrated.isEmpty())
      put(QStringLiteral("注：%1没有汇率，其金额未计入以上合计").arg(m_items.Unrated.join(u'、')), baseIndent,
          detailTag, QVariant(), QString());
  }
}

void TRptIncExpFm::BuildReport()
{
  TReportFormFm::BuildReport();
  std::shared_ptr<TBandReport> report = NewReport();
  report->PageHead = FromToLine();
  report->GrandTotal = false;
  // WritePage judges by these widths which cells a row has, so the columns must be set before it
  // runs.
  report->Columns = PageColumns();
  // The rows are read again even if the charts have just read the same period: the charts leave
  // m_items in their own order, and WritePage needs the members of a group side by side. After a
  // failed read the new report is not shown.
  if (!m_items.Read(m_stat, ReportSet())) {
    BuildFailed(QStringLiteral("日常收支"));
    return;
  }
  WritePage(*report);
  ShowReport(report);
}

// ---- the chart page ---------------------------------------------------------------------

void TRptIncExpFm::BuildChartPage()
{
  auto *top = new QHBoxLayout;
  top->setContentsMargins(6, 4, 8, 2);  // the totals stand clear of the frame
  Pager = new TChartPager(BarsPerPage, TabSheet2);
  m_totals = new QLabel(TabSheet2);
  m_unratedNote = new QLabel(TabSheet2);
  m_unratedNote->setStyleSheet(QStringLiteral("color: red"));
  top->addWidget(Pager);
  top->addStretch();
  top->addWidget(m_unratedNote);
  top->addWidget(m_totals);
  ChartLayout()->addLayout(top);
  AddBarAndPieViews(BarView, PieView);
}

QChart *TRptIncExpFm::GetBarChart()
{
  return BarView->chart();
}

void TRptIncExpFm::BuildChart()
{
  TReportFormFm::BuildChart();
  if (!m_items.Read(m_stat, ReportSet())) {
    BuildFailed(QStringLiteral("日常收支"));
    return;
  }
  // This one option governs both charts: when on, bars and pie go by person; when off, the bars go
  // by month and the pie by category.
  const bool byPerson = rzGpperchart->isChecked();
  TIncExpGraphList bars;
  m_items.Sort(byPerson ? TIncExpItems::TOrder::Person : TIncExpItems::TOrder::Date, ReportSet());
  for (const RIncExpItem &it : m_items.Items) {
    if (!it.Rated)
      continue;
    if (byPerson) {
      bars.FindOrAddByKeyName(it.PersonID, it.Person).Add(it.LocalQuant);
    } else {
      bars.FindOrAddByMonth(it.TransDate).Add(it.LocalQuant);
    }
  }
  // Month names have the form "yyyy-MM", so sorting them as text puts them in order of time.
  bars.SortByName();
  FillBars(bars);

  TIncExpGraphList slices;
  m_items.Sort(byPerson ? TIncExpItems::TOrder::Person : TIncExpItems::TOrder::Category, ReportSet());
  for (const RIncExpItem &it : m_items.Items)
    if (it.Rated)
      (byPerson ? slices.FindOrAddByKeyName(it.PersonID, it.Person) : slices.FindOrAddByKeyName(it.CategoryID, it.CName))
          .Add(it.LocalQuant);
  FillPie(slices);
  m_unratedNote->setText(m_items.Unrated.isEmpty()
                             ? QString()
                             : QStringLiteral("%1没有汇率，未计入图形").arg(m_items.Unrated.join(u'、')));
  // Items without a rate count here too, although neither chart draws them.
  SetHasData(!m_items.Items.isEmpty());
}

void TRptIncExpFm::FillBars(const TIncExpGraphList &list)
{
  QStringList names;
  TBarSetDecl income{QStringLiteral("收入"), QColor(0x33, 0x99, 0x33), {}};
  TBarSetDecl expense{QStringLiteral("支出"), QColor(0xCC, 0x33, 0x33), {}};
  for (int i = 0; i < list.Count(); ++i) {
    names << list.Items(i).Name;
    income.Values << list.Items(i).Income;
    expense.Values << list.Items(i).Expense;
  }
  QChart *chart = NewBarChart(names, {income, expense},
                              rzGpperchart->isChecked() ? QStringLiteral("收支对比（按人员）") : QStringLiteral("月收支对比"));
  ReplaceChart(BarView, chart);
  // The pager works on one given chart, so it needs the new one after each replacement.
  Pager->SetChart(chart);
  HintChart(BarView);
}

void TRptIncExpFm::FillPie(TIncExpGraphList &list)
{
  // The two buttons are one choice, so an unchecked RzRBIn means expense.
  const bool income = RzRBIn->isChecked();
  // The sort puts the largest value last, which is why the loop below runs backwards. It reorders
  // the caller's list.
  if (income)
    list.SortBySecondValue();
  else
    list.SortByThirdValue();
  auto *chart = new QChart;
  // m_pie moves to the new series before the old chart is deleted with its own, so GetPieSeries
  // and PieSlicesShown are not left with a dead pointer.
  m_pie = new QPieSeries(chart);
  Money other, totalIncome, totalExpense;
  int slices = 0;
  bool longLabel = false;
  for (int i = list.Count() - 1; i >= 0; --i) {
    const TIncExpGraphItem &item = list.Items(i);
    // Both totals are taken before any entry is skipped, so they cover the whole list whichever
    // side the pie shows.
    totalIncome += item.Income;
    totalExpense += item.Expense;
    const Money value = income ? item.Income : item.Expense;
    // A zero or negative sum has no share of a circle to draw.
    if (value.Raw() <= 0)
      continue;
    // Of 11 positive entries the 8 largest get slices of their own and the other 3 are added up as
    // 其它, which makes 9 slices.
    if (slices < PieSlices) {
      m_pie->append(item.Name, value.ToDouble());
      // A Chinese character takes two bytes in GBK, so five of them (10) still fit and six (12)
      // count as long. One long name hides the labels of the whole pie.
      longLabel = longLabel || Gbk::Encode(item.Name).size() >= 11;
      ++slices;
    } else {
      other += value;
    }
  }
  if (other.Raw() > 0)
    m_pie->append(QStringLiteral("其它"), other.ToDouble());
  // Done after 其它 has been added, so that its label follows the same choice.
  for (QPieSlice *slice : m_pie->slices())
    slice->setLabelVisible(!longLabel);
  KeepWholePie(m_pie);
  chart->addSeries(m_pie);
  chart->setTitle(income ? QStringLiteral("收入对比饼图") : QStringLiteral("支出对比饼图"));
  chart->legend()->setAlignment(Qt::AlignBottom);
  ApplyChartFonts(chart);
  // QChartView gives up ownership of the chart it is relieved of, so the old one has to be fetched
  // before setChart and deleted here.
  QChart *old = PieView->chart();
  PieView->setChart(chart);
  delete old;
  HintChart(PieView);
  m_totals->setText(QStringLiteral("总收入：%1    总支出：%2    总差额：%3")
                        .arg(totalIncome.Format(2, true), totalExpense.Format(2, true),
                             (totalIncome - totalExpense).Format(2, true)));
}

QList<QPair<QString, double>> TRptIncExpFm::PieSlicesShown() const
{
  QList<QPair<QString, double>> out;
  // Before the first chart build m_pie is null and the list stays empty. 其它, if present, comes
  // last.
  if (m_pie)
    for (const QPieSlice *slice : m_pie->slices())
      out.append({slice->label(), slice->value()});
  return out;
}

QString TRptIncExpFm::TotalsText() const
{
  return m_totals->text();
}

void TRptIncExpFm::ApplyTheme(int kind)
{
  TReportFormFm::ApplyTheme(kind);
  const QColor window = palette().color(QPalette::Window);
  for (QChartView *view : {BarView, PieView})
    view->setStyleSheet(QStringLiteral("QChartView { border: 1px solid %1; }").arg(window.name()));
}

#include "RptIncExpFm.h"

#include "BusinessUT.h"
#include "ChartPager.h"
#include "DatetimePicker.h"
#include "Gbk.h"
#include "KVIniFile.h"
#include "ReportSet.h"
#include "Themes.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPieSeries>
#include <QRadioButton>
#include <QTabBar>
#include <QValueAxis>
#include <functional>

namespace {
// The columns of the page, in the order they stand.
enum TCol { ColLabel, ColAcct, ColCategory, ColPerson, ColDate, ColDescr, ColAmount, ColCurrency, ColCount };

constexpr double PageWidth = 523;  // points between the margins of an A4 page

QString BaseCurrencyName()
{
  const QString name = BookBaseCurrencyName();
  return name.isEmpty() ? QStringLiteral("人民币") : name;
}

// The group levels of the page, outermost first.
enum TLevel { LevelKind, LevelAcct, LevelPerson, LevelFather, LevelCategory, LevelDescr, LevelCount };

// Whether two items belong to the same group at every active level up to level.
bool SameGroup(const RIncExpItem &a, const RIncExpItem &b, int level, const TReportSet &o)
{
  for (int l = LevelKind; l <= level; ++l) {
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
      return false;
  }
  return true;
}
}

TRptIncExpFm::TRptIncExpFm()
{
  BuildQuickOptions();
  BuildChartPage();
  connect(RzTabControl, &QTabBar::currentChanged, this, &TRptIncExpFm::TabShown);
  TabShown(0);
}

TRptIncExpFm::~TRptIncExpFm() = default;

void TRptIncExpFm::SetDefaultOptions()
{
  SetIncExpScope();
  TReportSet &s = ReportSet();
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
  s.GroupByObj = s.GroupByAcct = s.GroupByCategory = s.GroupByPerson = s.GroupByDescri = false;
  s.SumOrderAscending = false;
  s.AllowGroupByAcct = s.AllowGroupByCategory = s.AllowGroupByPerson = true;
  s.AllowGroupByObj = false;
  s.AllowOrderByDate = true;
  s.AllowOrderBySum = false;
  s.ShowCategoryPage = s.ShowObjectPage = s.ShowPersonPage = s.ShowSumPage = true;
  s.ShowDateGroupKind = false;
  HasChart = true;
}

// ---- the option panel -------------------------------------------------------------------

void TRptIncExpFm::BuildQuickOptions()
{
  auto *panel = new QWidget(PnSimpleCustom);
  auto *grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(2);
  CbDateSect = new QComboBox(panel);
  CbDateSect->addItems(DateSectNames());
  edBeginDate = new TKVDatetimePicker(panel);
  edEndDate = new TKVDatetimePicker(panel);
  auto *dates = new QHBoxLayout;
  dates->addWidget(CbDateSect);
  dates->addWidget(new QLabel(QStringLiteral("开始"), panel));
  dates->addWidget(edBeginDate);
  dates->addWidget(new QLabel(QStringLiteral("结束"), panel));
  dates->addWidget(edEndDate);
  dates->addStretch();
  grid->addLayout(dates, 0, 0);

  const auto box = [panel](const QString &caption) { return new QCheckBox(caption, panel); };
  CkAcct = box(QStringLiteral("账户"));
  CkCategory = box(QStringLiteral("收支项目"));
  CkPerson = box(QStringLiteral("人员"));
  ckbGroupByDescri = box(QStringLiteral("说明"));
  ckbDetail = box(QStringLiteral("列明细"));
  ckbChild = box(QStringLiteral("列子项目"));
  ckbDescription = box(QStringLiteral("列说明"));
  rzGpperchart = box(QStringLiteral("按人员分组"));
  RzRBIn = new QRadioButton(QStringLiteral("显示收入"), panel);
  RzRBout = new QRadioButton(QStringLiteral("显示支出"), panel);
  RzRBout->setChecked(true);
  pnlOrder = new QWidget(panel);
  auto *order = new QHBoxLayout(pnlOrder);
  order->setContentsMargins(0, 0, 0, 0);
  ckbDate = new QCheckBox(QStringLiteral("按日期"), pnlOrder);
  ckbSum = new QCheckBox(QStringLiteral("按金额"), pnlOrder);
  order->addWidget(new QLabel(QStringLiteral("排序："), pnlOrder));
  order->addWidget(ckbDate);
  order->addWidget(ckbSum);
  auto *checks = new QHBoxLayout;
  for (QWidget *w : std::initializer_list<QWidget *>{CkAcct, CkCategory, CkPerson, ckbGroupByDescri, ckbDetail,
                                                     ckbChild, ckbDescription, pnlOrder, rzGpperchart, RzRBIn, RzRBout})
    checks->addWidget(w);
  checks->addStretch();
  grid->addLayout(checks, 1, 0);
  AddQuickOption(panel);

  ShowQuickOptions();
  connect(edBeginDate, &QLineEdit::textChanged, this, [this] {
    if (edBeginDate->date().isValid()) {
      ReportSet().SetBeginDate(edBeginDate->date());
      ReportSet().DateSectIndex = DateSectCustom;
      const QSignalBlocker hold(CbDateSect);
      CbDateSect->setCurrentIndex(DateSectCustom);
      SaveOptions();
    }
  });
  connect(edEndDate, &QLineEdit::textChanged, this, [this] {
    if (edEndDate->date().isValid()) {
      ReportSet().SetEndDate(edEndDate->date());
      ReportSet().DateSectIndex = DateSectCustom;
      const QSignalBlocker hold(CbDateSect);
      CbDateSect->setCurrentIndex(DateSectCustom);
      SaveOptions();
    }
  });
  connect(CbDateSect, &QComboBox::activated, this, [this](int index) {
    SetDateRangePreset(index, edBeginDate, edEndDate);
    ReportSet().DateSectIndex = index;
    ReportSet().SetBeginDate(edBeginDate->date());
    ReportSet().SetEndDate(edEndDate->date());
    SaveOptions();
  });
  const auto bind = [this](QCheckBox *b, bool TReportSet::*member) {
    connect(b, &QCheckBox::toggled, this, [this, member](bool on) {
      ReportSet().*member = on;
      SaveOptions();
    });
  };
  bind(CkAcct, &TReportSet::GroupByAcct);
  bind(CkCategory, &TReportSet::GroupByCategory);
  bind(CkPerson, &TReportSet::GroupByPerson);
  bind(ckbGroupByDescri, &TReportSet::GroupByDescri);
  bind(ckbDetail, &TReportSet::ListDetail);
  bind(ckbChild, &TReportSet::ListChild);
  bind(ckbDescription, &TReportSet::Showdescribe);
  bind(ckbDate, &TReportSet::AllowOrderByDate);
  bind(ckbSum, &TReportSet::AllowOrderBySum);
  connect(ckbDetail, &QCheckBox::toggled, this, [this](bool on) {
    ckbDate->setEnabled(on);
    ckbSum->setEnabled(on);
  });
}

// The controls take the settings (their change events held).
void TRptIncExpFm::ShowQuickOptions()
{
  const TReportSet &s = ReportSet();
  QList<QObject *> held{CbDateSect, edBeginDate, edEndDate, CkAcct, CkCategory, CkPerson, ckbGroupByDescri,
                        ckbDetail, ckbChild, ckbDescription, ckbDate, ckbSum};
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  for (QObject *o : held)
    blockers.push_back(std::make_unique<QSignalBlocker>(o));
  edBeginDate->setDate(s.BeginDate());
  edEndDate->setDate(s.EndDate());
  CbDateSect->setCurrentIndex(std::max(s.DateSectIndex, 0));
  SetDateRangePreset(s.DateSectIndex, edBeginDate, edEndDate);
  CkAcct->setChecked(s.GroupByAcct);
  CkCategory->setChecked(s.GroupByCategory);
  CkPerson->setChecked(s.GroupByPerson);
  ckbGroupByDescri->setChecked(s.GroupByDescri);
  ckbDetail->setChecked(s.ListDetail);
  ckbChild->setChecked(s.ListChild);
  ckbDescription->setChecked(s.Showdescribe);
  ckbDate->setChecked(s.AllowOrderByDate);
  ckbSum->setChecked(s.AllowOrderBySum);
  ckbDate->setEnabled(s.ListDetail);
  ckbSum->setEnabled(s.ListDetail);
}

void TRptIncExpFm::SaveOptions()
{
  if (!ReportSet().IniFile().FileName.isEmpty())
    ReportSet().Save();
}

void TRptIncExpFm::StoreQuickOptions(bool forDialog)
{
  if (!forDialog)
    return;  // the quick options are stored as they change
  ReportSet().AllowOrderByDate = ReportSet().AllowOrderBySum = ReportSet().ListDetail;
  SaveOptions();
}

void TRptIncExpFm::OptionsChanged()
{
  ShowQuickOptions();
}

void TRptIncExpFm::TabShown(int index)
{
  const bool chart = index == 1;
  rzGpperchart->setVisible(chart);
  RzRBIn->setVisible(chart);
  RzRBout->setVisible(chart);
  pnlOrder->setVisible(!chart);
}

// ---- the report page --------------------------------------------------------------------

QVector<TBandColumn> TRptIncExpFm::PageColumns() const
{
  const TReportSet &s = ReportSet();
  const bool detail = s.ListDetail;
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
  QVector<TBandColumn> columns(ColCount);
  columns[ColLabel] = {groups.join(u'/'), groups.isEmpty() && detail ? 0 : std::max(labelWidth, 60.0)};
  columns[ColAcct] = {QStringLiteral("账户"), detail && !s.GroupByAcct ? 72.0 : 0.0};
  columns[ColCategory] = {QStringLiteral("收支项目"), detail && !s.GroupByCategory ? 75.0 : 0.0};
  columns[ColPerson] = {QStringLiteral("收支人"), detail && !s.GroupByPerson ? 44.0 : 0.0};
  columns[ColDate] = {QStringLiteral("日期"), detail ? 64.0 : 0.0};
  columns[ColDescr] = {QStringLiteral("说明"), detail && s.Showdescribe && !s.GroupByDescri ? 96.0 : 0.0};
  columns[ColAmount] = {QStringLiteral("金额"), 80, true};
  columns[ColCurrency] = {QStringLiteral("币种"), 40};
  double used = 0;
  for (const TBandColumn &c : columns)
    used += c.Width;
  if (detail) {
    for (TBandColumn &c : columns)
      c.Width = c.Width * PageWidth / used;  // the shown columns fill the page
  } else {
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
  double level = baseIndent;
  if (s.GroupByAcct)
    indent[LevelAcct] = level += step;
  if (s.GroupByPerson)
    indent[LevelPerson] = level += step;
  if (s.GroupByCategory)
    indent[LevelFather] = level += step;
  indent[LevelCategory] = level + 15;
  indent[LevelDescr] = level + step;

  // Group names stand in the label column, or the first column shown when there is none.
  int labelColumn = ColLabel;
  while (labelColumn < ColAmount && report.Columns[labelColumn].Width <= 0)
    ++labelColumn;
  const auto put = [&](const QString &label, double at, const QString &tag, const QVariant &amount,
                       const QString &currency) {
    TBandRow row(ColCount);
    row[labelColumn] = label;
    row[ColAmount] = amount;
    if (amount.isValid())
      row[ColCurrency] = currency;
    report.Rows << row;
    report.Looks << TBandRowLook{tag, at, true};
  };
  // The base-currency sum of the items from first on that share its groups up to
  // level and pass keep.
  const auto sum = [&](int first, int level, const std::function<bool(const RIncExpItem &)> &keep = {}) {
    Money total;
    for (int j = first; j < items.size() && SameGroup(items[first], items[j], level, s); ++j)
      if (!keep || keep(items[j]))
        total += items[j].LocalQuant;
    return TBandReport::AmountValue(total);
  };
  const QString detailTag = QStringLiteral("4"), sumTag = QStringLiteral("5");
  int children = 0;
  int lastChild = -1;
  Money all;
  for (int i = 0; i < items.size(); ++i) {
    const RIncExpItem &it = items[i];
    const RIncExpItem *prev = i > 0 ? &items[i - 1] : nullptr;
    const auto isNew = [&](int level) { return !prev || !SameGroup(*prev, it, level, s); };
    if (isNew(LevelKind))
      put(TIncExpItems::KindName(it.CType), baseIndent, sumTag, QVariant(), QString());
    if (s.GroupByAcct && isNew(LevelAcct))
      put(it.AcctName, indent[LevelAcct], detailTag, sum(i, LevelAcct), base);
    if (s.GroupByPerson && isNew(LevelPerson))
      put(it.Person, indent[LevelPerson], detailTag, sum(i, LevelPerson), base);
    if (s.GroupByCategory && isNew(LevelFather)) {
      // With the sub-categories listed, the parent's own row holds only what is booked
      // on the parent itself.
      const auto own = [&s](const RIncExpItem &x) { return !s.ListChild || x.CategoryID == x.FatherID; };
      put(it.FatherCName, indent[LevelFather], detailTag, sum(i, LevelFather, own), base);
      children = 0;
      lastChild = -1;
    }
    if (s.GroupByCategory && s.ListChild && it.CategoryID != it.FatherID
        && (isNew(LevelFather) || it.CategoryID != lastChild)) {
      put(it.CName, indent[LevelCategory], detailTag, sum(i, LevelCategory), base);
      lastChild = it.CategoryID;
      ++children;
    }
    if (s.GroupByDescri && isNew(LevelDescr))
      put(it.Description, indent[LevelDescr], detailTag, sum(i, LevelDescr), base);
    if (s.ListDetail) {
      TBandRow row(ColCount);
      row[ColAcct] = it.AcctName;
      row[ColCategory] = it.CName;
      row[ColPerson] = it.Person;
      row[ColDate] = it.TransDate;
      if (s.Showdescribe && !s.GroupByDescri)
        row[ColDescr] = it.Description;
      row[ColAmount] = TBandReport::AmountValue(it.Quant);
      row[ColCurrency] = it.Currency;
      report.Rows << row;
      report.Looks << TBandRowLook{detailTag, 0, false};
    }
    all += it.LocalQuant;
    // The feet of the groups that end here.
    const RIncExpItem *next = i + 1 < items.size() ? &items[i + 1] : nullptr;
    const auto ends = [&](int level) { return !next || !SameGroup(it, *next, level, s); };
    if (s.GroupByCategory && s.ListChild && ends(LevelFather) && children > 0) {
      int first = i;
      while (first > 0 && SameGroup(items[first - 1], it, LevelFather, s))
        --first;
      put(it.FatherCName + QStringLiteral("合计"), indent[LevelFather], sumTag, sum(first, LevelFather), base);
    }
    if (ends(LevelKind)) {
      int first = i;
      while (first > 0 && items[first - 1].CType == it.CType)
        --first;
      put(TIncExpItems::KindName(it.CType) + QStringLiteral("小计："), baseIndent, sumTag, sum(first, LevelKind), base);
    }
  }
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
  report->PageHead = QStringLiteral("从%1到%2").arg(ReportSet().BeginDate().toString(QStringLiteral("yyyy-MM-dd")),
                                                   ReportSet().EndDate().toString(QStringLiteral("yyyy-MM-dd")));
  report->GrandTotal = false;
  report->Columns = PageColumns();
  if (!m_items.Read(m_stat, ReportSet())) {
    BuildFailed(QStringLiteral("日常收支"));
    return;
  }
  WritePage(*report);
  report->RemoveHiddenColumns();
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
  auto *charts = new QHBoxLayout;
  BarView = new QChartView(TabSheet2);
  PieView = new QChartView(TabSheet2);
  for (QChartView *view : {BarView, PieView}) {
    view->setRenderHint(QPainter::Antialiasing);
    view->viewport()->installEventFilter(this);
    charts->addWidget(view, 1);
  }
  HookChartView(BarView, false);
  HookChartView(PieView, true);
  ChartLayout()->addLayout(charts, 1);
  connect(rzGpperchart, &QCheckBox::toggled, this, [this] { RefreshClicked(); });
  connect(RzRBIn, &QRadioButton::clicked, this, [this] { RefreshClicked(); });
  connect(RzRBout, &QRadioButton::clicked, this, [this] { RefreshClicked(); });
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
  const bool byPerson = rzGpperchart->isChecked();
  TIncExpGraphList bars;
  m_items.Sort(byPerson ? TIncExpItems::TOrder::Person : TIncExpItems::TOrder::Date, ReportSet());
  for (const RIncExpItem &it : m_items.Items) {
    if (!it.Rated)
      continue;
    if (byPerson) {
      bars.FindOrAddByKeyName(it.PersonID, it.Person).Add(it.LocalQuant);
    } else {
      const QString month = it.TransDate.toString(QStringLiteral("yyyy-MM"));
      TIncExpGraphItem &item = bars.FindOrAddByName(month);
      item.Name = month;
      item.Add(it.LocalQuant);
    }
  }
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
  SetHasData(!m_items.Items.isEmpty());
}

void TRptIncExpFm::FillBars(const TIncExpGraphList &list)
{
  auto *chart = new QChart;
  auto *income = new QBarSet(QStringLiteral("收入"));
  auto *expense = new QBarSet(QStringLiteral("支出"));
  income->setColor(QColor(0x33, 0x99, 0x33));
  expense->setColor(QColor(0xCC, 0x33, 0x33));
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) {
    names << list.Items(i).Name;
    *income << list.Items(i).Income.ToDouble();
    *expense << list.Items(i).Expense.ToDouble();
  }
  auto *series = new QBarSeries(chart);
  series->append(income);
  series->append(expense);
  chart->addSeries(series);
  auto *axisX = new QBarCategoryAxis(chart);
  axisX->append(names);
  auto *axisY = new QValueAxis(chart);
  axisY->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  series->attachAxis(axisX);
  series->attachAxis(axisY);
  axisY->setMin(0);
  axisY->applyNiceNumbers();
  chart->setTitle(rzGpperchart->isChecked() ? QStringLiteral("收支对比（按人员）") : QStringLiteral("月收支对比"));
  chart->legend()->setAlignment(Qt::AlignBottom);
  ApplyChartFonts(chart);
  QChart *old = BarView->chart();
  BarView->setChart(chart);
  delete old;
  Pager->SetChart(chart);
  HintChart(BarView);
}

void TRptIncExpFm::FillPie(TIncExpGraphList &list)
{
  const bool income = RzRBIn->isChecked();
  if (income)
    list.SortBySecondValue();
  else
    list.SortByThirdValue();
  auto *chart = new QChart;
  m_pie = new QPieSeries(chart);
  Money other, totalIncome, totalExpense;
  int slices = 0;
  bool longLabel = false;
  for (int i = list.Count() - 1; i >= 0; --i) {
    const TIncExpGraphItem &item = list.Items(i);
    totalIncome += item.Income;
    totalExpense += item.Expense;
    const Money value = income ? item.Income : item.Expense;
    if (value.Raw() <= 0)
      continue;
    if (slices < PieSlices) {
      m_pie->append(item.Name, value.ToDouble());
      longLabel = longLabel || Gbk::Encode(item.Name).size() >= 11;
      ++slices;
    } else {
      other += value;
    }
  }
  if (other.Raw() > 0)
    m_pie->append(QStringLiteral("其它"), other.ToDouble());
  for (QPieSlice *slice : m_pie->slices())
    slice->setLabelVisible(!longLabel);
  chart->addSeries(m_pie);
  chart->setTitle(income ? QStringLiteral("收入对比饼图") : QStringLiteral("支出对比饼图"));
  chart->legend()->setAlignment(Qt::AlignBottom);
  ApplyChartFonts(chart);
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
  if (m_pie)
    for (const QPieSlice *slice : m_pie->slices())
      out.append({slice->label(), slice->value()});
  return out;
}

QString TRptIncExpFm::TotalsText() const
{
  return m_totals->text();
}

void TRptIncExpFm::ToggleChartFill(QChartView *clicked)
{
  QChartView *other = clicked == BarView ? PieView : BarView;
  other->setVisible(!other->isVisible());
}

bool TRptIncExpFm::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    if (watched == BarView->viewport())
      ToggleChartFill(BarView);
    else if (watched == PieView->viewport())
      ToggleChartFill(PieView);
  }
  return TReportFormFm::eventFilter(watched, event);
}

void TRptIncExpFm::ApplyTheme(int kind)
{
  TReportFormFm::ApplyTheme(kind);
  const QColor window = palette().color(QPalette::Window);
  for (QChartView *view : {BarView, PieView})
    view->setStyleSheet(QStringLiteral("QChartView { border: 1px solid %1; }").arg(window.name()));
}

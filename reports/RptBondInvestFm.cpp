/*
 * Builds the holdings page and the pie for securities, funds and treasury bonds, and holds the
 * InvestCells helpers for the cells, the type box and the page layout. BuildReport and BuildChart
 * both go through ReadSurvey, which writes the chosen type and kind into the shared report
 * settings before it queries, merges and sorts. WritePage depends on that order: it finds groups
 * by comparing neighbouring rows, so an unsorted list would repeat headings and subtotals.
 * RefreshData fills the type box before it hands over to the base class, because the survey takes
 * its filter from that box.
 */
#include "RptBondInvestFm.h"

#include "BusinessUT.h"
#include "DicFill.h"
#include "DicList.h"
#include "DicTableUT.h"
#include "PriceMemory.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "Survey.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QPieSeries>
#include <algorithm>
#include <cmath>

namespace {
// The columns of the securities and fund pages.
enum TSecuCol {
  // The order must match SecuColumns, since WritePage stores cells by these positions; SCount is
  // the row width, not a column.
  SName,
  SBuyQty,
  SBuyAvg,
  SSellQty,
  SSellAvg,
  SRealized,
  SHeld,
  SAvgCost,
  SEndPrice,
  SChange,
  SCost,
  SValue,
  SUnrealized,
  SCount
};
// The columns of the treasury bond page.
enum TBondCol { BName, BBuyQty, BSellQty, BHeld, BFee, BInterest, BNextPay, BMature, BCount };

TBandColumn Text(const char *caption, double width) { return {QString::fromUtf8(caption), width}; }
// Number cells arrive as finished text from Quantity, Price or Change, so the third flag, which
// Amount sets for cells holding an AmountValue, stays false.
TBandColumn Number(const char *caption, double width) { return {QString::fromUtf8(caption), width, false, true}; }
TBandColumn Amount(const char *caption, double width) { return {QString::fromUtf8(caption), width, true}; }

QVector<TColumnDecl> SecuColumns(const char *name, const char *value)
{
  return {{Text(name, 130), {}},        {Number("买入数量", 55), {}}, {Number("买入均价", 58), {}},
          {Number("卖出数量", 55), {}}, {Number("卖出均价", 58), {}}, {Amount("买卖盈亏", 66), {}},
          {Number("持仓数量", 55), {}}, {Number("持仓均价", 58), {}}, {Number("期末市价", 58), {}},
          {Number("涨幅(%)", 48), {}},  {Amount("总成本", 70), {}},   {Amount(value, 70), {}},
          {Amount("浮动盈亏", 66), {}}};
}

// Money per unit: 1000 paid for 400 pieces gives 2.5000. A quantity that is not above zero gives
// "--" instead of a division, so callers must drop the sign of a sold quantity first.
QString Average(double money, double quantity)
{
  return quantity > 0 ? InvestCells::Price(money / quantity) : QStringLiteral("--");
}
QVariant AmountOf(double value) { return TBandReport::AmountValue(Money::FromDouble(value)); }
QString AmountText(double value) { return Money::FromDouble(value).Format(2, true); }

// The four amounts a group and the total add up, and the investment of the footer.
struct TInvestSums {
  double Realized = 0, Cost = 0, Value = 0, Unrealized = 0, Interest = 0;
  double Invested = 0, Withdrawn = 0;
  // The rate decides the currency of the sums: WritePage passes 1.0 for a group, which keeps its
  // own currency, and the rate into the base currency for the total. One TInvestSums must not mix
  // the two.
  void Add(const BondInvestRecord &r, double rate)
  {
    Realized += r.RealizedIncome * rate;
    Cost += r.HoldCost * rate;
    Value += r.MarketValue * rate;
    Unrealized += r.Unrealized * rate;
    Interest += r.Interest * rate;
    Invested += std::abs(r.InvestSum) * rate;
    Withdrawn += r.WithdrawSum * rate;
  }
};

}  // namespace

QString InvestCells::Quantity(double value)
{
  return WithoutTrailingZeros(TReportFormFm::FormatNumber(2, true, value));
}

QString InvestCells::WithoutTrailingZeros(QString text)
{
  // Without this test a whole number such as "1,200" would lose zeros that count and read "1,2".
  if (text.contains(u'.')) {
    while (text.endsWith(u'0'))
      text.chop(1);
    // The loop stops at the point, so "16,500.00" has become "16,500." by now and the bare point
    // goes too.
    if (text.endsWith(u'.'))
      text.chop(1);
  }
  return text;
}

QString InvestCells::Price(double value) { return TReportFormFm::FormatNumber(4, true, value); }

QString InvestCells::Price(Money value) { return value.IsZero() ? QStringLiteral("0") : value.Format(4, true); }

QString InvestCells::Change(const BondInvestRecord &r)
{
  Money percent;
  // No percentage to give leaves the cell blank, which keeps it apart from the "0" of an unchanged
  // price.
  if (!r.Change(percent))
    return QString();
  return percent.IsZero() ? QStringLiteral("0") : percent.Format(2, true);
}

QString InvestCells::SecuAcctTypeName(int type)
{
  // Types count from 1, so type 1 reads names[0] and type 5 names[4]. The range test guards the
  // index; type 6 of the full list falls to the last name like any other number.
  static const char *const names[] = {"A股", "沪B股", "深B股", "H股", "NASDAQ"};
  return QString::fromUtf8(type >= 1 && type <= 5 ? names[type - 1] : "其它");
}

void InvestCells::FillSecuAcctTypes(QComboBox *box, bool all)
{
  QList<int> types;
  if (all) {
    types = {1, 2, 3, 4, 5, 6};
  } else {
    TBondInvestSurvey survey;
    survey.SecuAcctTypes(types);
  }
  // The type number goes in as the entry's data; ChosenType reads it and FillTypeBox finds the
  // earlier choice by it.
  for (int type : types)
    box->addItem(SecuAcctTypeName(type), type);
}

TRptBondInvestFM::TRptBondInvestFM() : TRptBondInvestFM(WindowClass::RptBondInvest) {}

// The fund and bond reports come through here with their own class name, which picks the report
// row. NewTypeBox also sets Label3 through its reference argument, so it must run before Label3 is
// added to the quick options.
TRptBondInvestFM::TRptBondInvestFM(const char *className) : TReportFormFm(ReportRow(className))
{
  HasChart = true;
  AcctTypeCM = InvestCells::NewTypeBox(this, Label3);
  AddQuickOption(Label3);
  AddQuickOption(AcctTypeCM);
  ChartProperty = NewChartView(TabSheet2, ChartLayout());
  HookChartView(ChartProperty, true);
}

TRptBondInvestFM::~TRptBondInvestFM() = default;

void TRptBondInvestFM::Defaults(TReportSet &s) { InvestCells::Defaults(s, false); }

void InvestCells::Defaults(TReportSet &s, bool byAcct)
{
  s.GroupByObj = true;
  s.GroupByAcct = byAcct;
  s.AllowGroupByAcct = true;
  s.ShowObjectPage = true;
  s.ShowCategoryPage = false;
  s.AllowOrderByDate = s.AllowOrderBySum = true;
}

QComboBox *InvestCells::NewTypeBox(QWidget *parent, QLabel *&label)
{
  label = new QLabel(parent);
  label->setObjectName(QStringLiteral("Label3"));
  auto *box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("AcctTypeCM"));
  box->setMinimumWidth(90);
  return box;
}

QVector<TColumnDecl> TRptBondInvestFM::Columns() { return SecuColumns("证券名称", "证券市值"); }
QVector<TColumnDecl> TRptBondInvestFM::FundColumns() { return SecuColumns("基金名称", "基金市值"); }
QVector<TColumnDecl> TRptBondInvestFM::BondColumns()
{
  return {{Text("债券名称", 120), {}},      {Number("买入量", 70), {}}, {Number("卖出量", 70), {}},
          {Number("持有量", 70), {}},       {Amount("费用", 70), {}},   {Amount("利息收入", 80), {}},
          {Text("下一次付息日期", 96), {}}, {Text("到期日期", 80), {}}};
}

int TRptBondInvestFM::InvestKind() const
{
  // Any other kind in the settings counts as securities, so callers get 3, 4 or 5 and nothing
  // else.
  const int kind = ReportSet().ObjectKind;
  return kind == 4 || kind == 5 ? kind : 3;
}

void TRptBondInvestFM::FillTypes() { InvestCells::FillTypeBox(AcctTypeCM, Label3, InvestKind(), true); }

void InvestCells::FillTypeBox(QComboBox *box, QLabel *label, int investKind, bool allSecuTypes)
{
  // Kept before clear() drops the entries with their data; findData looks for the same value in
  // the new list.
  const QVariant chosen = box->currentData();
  box->clear();
  if (investKind == 3) {
    label->setText(QStringLiteral("证券类型"));
    FillSecuAcctTypes(box, allSecuTypes);
  } else {
    label->setText(QStringLiteral("币种"));
    for (const auto &[currency, name] : TDicList::ObjectCurrencies(investKind))
      box->addItem(name, currency);
  }
  const int index = box->findData(chosen);
  // findData gives -1 when the earlier type or currency is gone, and the first entry takes its
  // place. On an empty box nothing gets selected.
  box->setCurrentIndex(index >= 0 ? index : 0);
  label->setVisible(box->count() > 0);
  box->setVisible(box->count() > 0);
}

void InvestCells::Landscape(TBandReport &report)
{
  // The page is turned first because the stretch uses its new width less both margins. The columns
  // must already be in the report, and a second call would turn the page back.
  report.PageSize = report.PageSize.transposed();
  StretchColumns(report.Columns, report.PageSize.width() - 2 * report.Margin);
}

QString InvestCells::AccountName(int acct)
{
  TDicTableList *dics = DicTableList();
  // Without the dictionaries the name is empty, whereas ObjectName falls back to the id.
  return dics ? dics->AcctTable().NameOf(acct) : QString();
}

QString InvestCells::ObjectName(int kind, int id)
{
  TDicTableList *dics = DicTableList();
  if (!dics)
    return QString::number(id);
  TTransObjectDicTable &objects = dics->TransObjectTable();
  return (kind == 4 ? objects.Funds() : kind == 5 ? objects.Bonds() : objects.Securities()).ShownNameOf(id);
}

QString InvestCells::ChosenType(const QComboBox *box)
{
  // An empty box has index -1 and no data, which would turn into an empty text; the filter gets
  // "0" instead.
  return box->currentIndex() >= 0 ? box->currentData().toString() : QStringLiteral("0");
}

void TRptBondInvestFM::RefreshData()
{
  FillTypes();
  TReportFormFm::RefreshData();
}

bool TRptBondInvestFM::ReadSurvey(QList<BondInvestRecord> &list, bool byAcct)
{
  TReportSet &s = ReportSet();
  // For funds and bonds this setting carries a currency, because the box then lists currencies;
  // the kind stored beside it tells the two uses apart.
  s.SecuTypeStr = InvestCells::ChosenType(AcctTypeCM);
  s.InvestKind = InvestKind();
  TBondInvestSurvey survey;
  if (!survey.GetSurvey(s, list))
    return false;
  // Merging comes before the sort, so that one record per object is what gets ordered.
  if (!byAcct)
    list = TBondInvestSurvey::MergeByObject(list);
  std::stable_sort(list.begin(), list.end(), [byAcct](const BondInvestRecord &a, const BondInvestRecord &b) {
    // The first key must be the one keyOf picks in WritePage, or a group would fall apart into
    // several. Objects follow by id within a group, and ties stay in the order they had.
    const int ka = byAcct ? a.AcctID : a.SecuType, kb = byAcct ? b.AcctID : b.SecuType;
    return ka != kb ? ka < kb : a.ObjID < b.ObjID;
  });
  return true;
}

void TRptBondInvestFM::BuildReport()
{
  TReportFormFm::BuildReport();
  QList<BondInvestRecord> list;
  if (!ReadSurvey(list, ReportSet().GroupByAcct)) {
    BuildFailed(QStringLiteral("投资数据读取失败。"));
    return;
  }
  std::shared_ptr<TBandReport> report = NewWrittenReport();
  InvestCells::Landscape(*report);
  WritePage(*report, list);
  // Shared with the report on display, so LastReport stays valid until the next page is built; a
  // failed read above leaves the former page here.
  m_last = report;
  ShowReport(report);
}

void TRptBondInvestFM::WritePage(TBandReport &report, const QList<BondInvestRecord> &list)
{
  const TReportSet &s = ReportSet();
  const bool bonds = InvestKind() == 5;
  const int columns = bonds ? int(BCount) : int(SCount);
  // The tags choose the look of a row: holdings and notes, group headings and subtotals, the
  // total.
  const QString detail = QStringLiteral("4"), sum = QStringLiteral("5"), total = QStringLiteral("6");
  // Rows and Looks run in parallel by index, so a row must be added through put or the looks after
  // it would shift.
  const auto put = [&](const TBandRow &row, const QString &tag, double indent = 0, bool span = false) {
    report.Rows << row;
    report.Looks << TBandRowLook{tag, indent, span};
  };
  const auto textRow = [&](const QString &text, const QString &tag) {
    TBandRow row(columns);
    row[0] = text;
    put(row, tag, 0, true);
  };
  const auto sumRow = [&](const QString &caption, const TInvestSums &sums, const QString &tag) {
    TBandRow row(columns);
    row[0] = caption;
    // Of the sums only the interest is shown in a bond column.
    if (bonds) {
      row[BInterest] = AmountOf(sums.Interest);
    } else {
      row[SRealized] = AmountOf(sums.Realized);
      row[SCost] = AmountOf(sums.Cost);
      row[SValue] = AmountOf(sums.Value);
      row[SUnrealized] = AmountOf(sums.Unrealized);
    }
    put(row, tag);
    // A second line follows each sum row: 5,000.00 invested and 2,000.00 withdrawn give a net
    // 3,000.00.
    textRow(QStringLiteral("投入资金：%1　回笼资金：%2　净投入：%3")
                .arg(AmountText(sums.Invested), AmountText(sums.Withdrawn), AmountText(sums.Invested - sums.Withdrawn)),
            tag);
  };
  const auto keyOf = [&s](const BondInvestRecord &r) { return s.GroupByAcct ? r.AcctID : r.SecuType; };
  int groups = 0;
  // Counted in advance, because a subtotal is written only when there is more than one group, and
  // the first group ends before the others are seen.
  for (int i = 0; i < list.size(); ++i)
    if (i == 0 || keyOf(list[i]) != keyOf(list[i - 1]))
      ++groups;
  const int base = BookBaseCurrency();
  TInvestSums group, all;
  QStringList unrated, unpriced;
  for (int i = 0; i < list.size(); ++i) {
    const BondInvestRecord &r = list[i];
    if (i == 0 || keyOf(r) != keyOf(list[i - 1])) {
      group = TInvestSums();
      if (s.GroupByAcct) {
        TBondInvestSurvey survey;
        // Read once per account, at its first holding. Outflows is shown with its sign turned, so
        // a stored -300 reads 300.00.
        const TCashFlows flows = survey.GetCashFlows(s, r.AcctID);
        textRow(QStringLiteral("%1　本期划入：%2　本期划出：%3　资金余额：%4")
                    .arg(r.AcctName, flows.Inflows.Format(2, true), (-flows.Outflows).Format(2, true),
                         flows.Balance.Format(2, true)),
                sum);
      } else if (InvestKind() == 3) {
        // Reached for securities without account grouping; funds and bonds then start their rows
        // with no heading.
        textRow(r.SecuTypeName, sum);
      }
    }
    TBandRow row(columns);
    row[0] = r.Name;
    if (bonds) {
      row[BBuyQty] = InvestCells::Quantity(r.InQuant);
      row[BSellQty] = InvestCells::Quantity(std::abs(r.OutQuant));
      row[BHeld] = InvestCells::Quantity(r.HoldQuant);
      row[BFee] = AmountOf(r.Fee);
      row[BInterest] = AmountOf(r.Interest);
      row[BNextPay] = r.NextPayDate.isValid() ? QVariant(r.NextPayDate) : QVariant();
      row[BMature] = r.MatureDate.isValid() ? QVariant(r.MatureDate) : QVariant();
    } else {
      row[SBuyQty] = InvestCells::Quantity(r.InQuant);
      row[SBuyAvg] = Average(std::abs(r.InvestSum), r.InQuant);
      row[SSellQty] = InvestCells::Quantity(std::abs(r.OutQuant));
      // The sign of the sold quantity is dropped, since Average would answer a negative one with
      // "--".
      row[SSellAvg] = Average(r.WithdrawSum, std::abs(r.OutQuant));
      row[SRealized] = AmountOf(r.RealizedIncome);
      row[SHeld] = InvestCells::Quantity(r.HoldQuant);
      row[SAvgCost] = InvestCells::Price(r.AvgCost);
      row[SCost] = AmountOf(r.HoldCost);
      // Without a price the change, value and floating gain cells stay empty rather than 0, while
      // the cost above is still shown.
      if (r.HasPrice) {
        row[SEndPrice] = InvestCells::Price(r.Price);
        row[SChange] = InvestCells::Change(r);
        row[SValue] = AmountOf(r.MarketValue);
        row[SUnrealized] = AmountOf(r.Unrealized);
      } else {
        row[SEndPrice] = QStringLiteral("无价格");
      }
    }
    put(row, detail, 12);
    // A holding sold off by the end needs no price and is not named; the contains test keeps one
    // held in several accounts from being named twice.
    if (!r.HasPrice && r.HoldQuant != 0 && !unpriced.contains(r.Name))
      unpriced << r.Name;
    group.Add(r, 1.0);
    double rate = 0;
    // A holding whose currency has no rate still counts in its group's subtotal but not in the
    // total, and the currency is noted once.
    if (KnownRate(r.AcctCurrency, base, rate))
      all.Add(r, rate);
    else if (!unrated.contains(CurrencyName(r.AcctCurrency)))
      unrated << CurrencyName(r.AcctCurrency);
    // The size test comes first so that list[i + 1] is not read past the end.
    const bool groupEnds = i + 1 == list.size() || keyOf(list[i + 1]) != keyOf(r);
    if (groupEnds && groups > 1)
      sumRow(QStringLiteral(" 合计"), group, sum);
  }
  if (list.isEmpty())
    return;
  sumRow(QStringLiteral("总计"), all, total);
  if (!unpriced.isEmpty())
    textRow(QStringLiteral("注：%1没有价格，未计入市值").arg(unpriced.join(u'、')), detail);
  if (!unrated.isEmpty())
    textRow(QStringLiteral("注：%1没有汇率，其金额未计入总计").arg(unrated.join(u'、')), detail);
}

void TRptBondInvestFM::BuildChart()
{
  auto *chart = new QChart;
  // The series belongs to its chart, so the pointer is set anew with each chart built.
  m_pie = new QPieSeries(chart);
  m_pie->setLabelsVisible(true);
  chart->addSeries(m_pie);
  chart->legend()->setAlignment(Qt::AlignRight);
  QList<BondInvestRecord> list;
  // Accounts are merged whatever the page's grouping, so a security held in two accounts makes one
  // slice.
  const bool read = ReadSurvey(list, false);
  QList<QPair<QString, Money>> values;
  const int base = BookBaseCurrency();
  for (const BondInvestRecord &r : list) {
    double rate = 0;
    // Slices compare only in one currency: a value of 100 at a rate of 7 counts as 700. Holdings
    // without a price or a rate are left out.
    if (r.HasPrice && KnownRate(r.AcctCurrency, base, rate))
      values << qMakePair(InvestCells::ObjectName(r.InvestKind, r.ObjID), Money::FromDouble(r.MarketValue * rate));
  }
  FillTopSlices(m_pie, values, PieSlices);
  ApplyChartFonts(chart);
  ReplaceChart(ChartProperty, chart);
  HintChart(ChartProperty);
  if (!read)
    BuildFailed(QStringLiteral("投资数据读取失败。"));
  else
    SetHasData(m_pie->count() > 0);
}

TRptOpenFundFM::TRptOpenFundFM() : TRptBondInvestFM(WindowClass::RptOpenFund) {}

TRPTNMarketBondFM::TRPTNMarketBondFM() : TRptBondInvestFM(WindowClass::RptNMarketBond) {}

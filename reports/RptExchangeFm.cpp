/*
 * Surveys currency holdings per account and adds them up over all accounts, as a page and as a
 * pie. WritePage walks the records once, writing the account rows while it collects the quantities
 * per currency and the converted values, and then writes the totals from those sums. BuildChart
 * makes its own survey and sums only the valued holdings. The page relies on records of one
 * account standing together.
 */
#include "RptExchangeFm.h"

#include "BusinessUT.h"
#include "DicFill.h"
#include "PriceMemory.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "RptBondInvestFm.h"
#include "Survey.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>
#include <QPieSeries>

namespace {
// Cell indexes of a row, in the order of Columns(), which must change together with it. XCount is
// the row's size.
enum TExchangeCol { XAcct, XCurr, XBegin, XBuy, XIn, XSell, XOut, XHold, XProfit, XCount };

QVariant ExchangeAmount(double value) { return TBandReport::AmountValue(Money::FromDouble(value)); }

// The quantities of one currency over all accounts, and the values in the valuation
// currency with the bought and sold quantities converted.
struct TCurrencySums {
  double Begin = 0, Buy = 0, In = 0, Sell = 0, Out = 0, Hold = 0;
  // Movements are added by their size, whatever their sign, while the holdings at start and end
  // keep theirs. With a rate of 7, a SellSum of -200 adds 1400 to Sell; a rate of 1.0 keeps plain
  // quantities.
  void Add(const CurrencyRecord &r, double rate)
  {
    Begin += r.BeginSum * rate;
    Buy += std::abs(r.BuySum) * rate;
    In += std::abs(r.InSum) * rate;
    Sell += std::abs(r.SellSum) * rate;
    Out += std::abs(r.OutSum) * rate;
    Hold += r.HoldSum * rate;
  }
};
}  // namespace

TRptExchangeFm::TRptExchangeFm() : TReportFormFm(ReportRow(WindowClass::RptExchange))
{
  HasChart = true;
  ChartView = NewChartView(TabSheet2, ChartLayout());
  HookChartView(ChartView, true);
}

TRptExchangeFm::~TRptExchangeFm() = default;

void TRptExchangeFm::Defaults(TReportSet &s) { s.GroupByAcct = true; }

QVector<TColumnDecl> TRptExchangeFm::Columns()
{
  const auto col = [](const char *caption, double width, bool amount) {
    return TColumnDecl{{QString::fromUtf8(caption), width, amount}, {}};
  };
  return {col("账户", 110, false), col("币  种", 60, false),    col("期初持有量", 72, true),
          col("买入量", 66, true), col("划入量", 66, true),     col("卖出量", 66, true),
          col("划出量", 66, true), col("期末持有量", 72, true), col("账面收益", 72, true)};
}

void TRptExchangeFm::BuildReport()
{
  TReportFormFm::BuildReport();
  QList<CurrencyRecord> list;
  TCurrencyInvest survey;
  if (!survey.GetSurvey(ReportSet(), list)) {
    BuildFailed(QStringLiteral("外汇数据读取失败。"));
    return;
  }
  std::shared_ptr<TBandReport> report = NewWrittenReport();
  InvestCells::Landscape(*report);
  WritePage(*report, list);
  m_last = report;
  ShowReport(report);
}

void TRptExchangeFm::WritePage(TBandReport &report, const QList<CurrencyRecord> &list) const
{
  const int valuation = TCurrencyInvest::ValuationCurrency(), base = BookBaseCurrency();
  const QString valuationName = CurrencyName(valuation);
  // Adds a row together with its look, which keeps the two lists the same length.
  const auto put = [&report](const TBandRow &row, const QString &tag, bool span = false) {
    report.Rows << row;
    report.Looks << TBandRowLook{tag, 0, span};
  };
  const auto quantities = [](TBandRow &row, const TCurrencySums &s) {
    row[XBegin] = ExchangeAmount(s.Begin);
    row[XBuy] = ExchangeAmount(s.Buy);
    row[XIn] = ExchangeAmount(s.In);
    row[XSell] = ExchangeAmount(s.Sell);
    row[XOut] = ExchangeAmount(s.Out);
    row[XHold] = ExchangeAmount(s.Hold);
  };
  QList<int> currencies;
  QHash<int, TCurrencySums> perCurrency;
  QHash<int, QString> names;
  QStringList unrated;
  double profit = 0;
  // The values in the valuation currency, and the bought and sold quantities converted
  // into the valuation and the base currency.
  TCurrencySums values, inBase;
  double totalProfit = 0;
  bool baseKnown = true;
  for (int i = 0; i < list.size(); ++i) {
    const CurrencyRecord &r = list[i];
    // A change of account against the record before opens a new block and restarts its profit;
    // totalProfit runs on over all accounts.
    if (i == 0 || r.AcctID != list[i - 1].AcctID) {
      TBandRow head(XCount);
      head[XAcct] = r.AcctName;
      put(head, QStringLiteral("5"), true);
      profit = 0;
    }
    if (!currencies.contains(r.CurrID)) {
      currencies << r.CurrID;
      names.insert(r.CurrID, r.CurrName);
    }
    // Quantities are summed for records without a valuation as well, since adding up one currency
    // needs no rate.
    perCurrency[r.CurrID].Add(r, 1.0);
    TBandRow row(XCount);
    row[XCurr] = r.CurrName;
    TCurrencySums one;
    one.Add(r, 1.0);
    quantities(row, one);
    put(row, QStringLiteral("4"));
    // Only valued records enter the profit and the converted sums. The others still have their
    // quantity row, and their currency is named once in the closing note.
    if (r.Valued) {
      profit += r.Result;
      totalProfit += r.Result;
      values.Begin += r.BeginValue;
      values.In += std::abs(r.InValue);
      values.Out += std::abs(r.OutValue);
      values.Hold += r.HoldValue;
      double rate = 0;
      KnownRate(r.CurrID, valuation, rate);
      values.Buy += std::abs(r.BuySum) * rate;
      values.Sell += std::abs(r.SellSum) * rate;
      // Bought and sold quantities go straight from their own currency into the base currency, not
      // by way of the valuation currency. One valued record without such a rate clears baseKnown
      // and so drops the whole base currency row, because its sums would be incomplete.
      if (KnownRate(r.CurrID, base, rate)) {
        inBase.Buy += std::abs(r.BuySum) * rate;
        inBase.Sell += std::abs(r.SellSum) * rate;
      } else {
        baseKnown = false;
      }
    } else if (!unrated.contains(r.CurrName)) {
      unrated << r.CurrName;
    }
    // The last record of an account closes the block. For accounts 3, 3, 5 the sums follow the
    // second and the third record. The end of the list is tested first, so list[i + 1] is read
    // only where it exists.
    if (i + 1 == list.size() || list[i + 1].AcctID != r.AcctID) {
      TBandRow sum(XCount);
      sum[XAcct] = QStringLiteral(" 合计【%1】").arg(valuationName);
      sum[XProfit] = ExchangeAmount(profit);
      put(sum, QStringLiteral("5"));
    }
  }
  if (list.isEmpty())
    return;
  TBandRow total(XCount);
  total[XAcct] = QStringLiteral("总  计");
  put(total, QStringLiteral("6"), true);
  // The list keeps the currencies in the order they first appeared, which a walk over the hash
  // would not.
  for (int currency : currencies) {
    TBandRow row(XCount);
    row[XCurr] = names.value(currency);
    quantities(row, perCurrency.value(currency));
    put(row, QStringLiteral("6"));
  }
  TBandRow converted(XCount);
  converted[XAcct] = QStringLiteral("总计折算");
  put(converted, QStringLiteral("6"), true);
  double toBase = 0;
  // Needs a base currency other than the valuation currency, a rate between the two and a base
  // rate for each valued record. Holdings, transfers and profit are then the valuation sums times
  // toBase: a Hold of 100 at a rate of 7 becomes 700. Buy and Sell come ready converted from
  // inBase and must not be multiplied again.
  if (base != valuation && KnownRate(valuation, base, toBase) && baseKnown) {
    TBandRow row(XCount);
    row[XCurr] = CurrencyName(base);
    TCurrencySums s = values;
    s.Begin *= toBase;
    s.In *= toBase;
    s.Out *= toBase;
    s.Hold *= toBase;
    s.Buy = inBase.Buy;
    s.Sell = inBase.Sell;
    quantities(row, s);
    row[XProfit] = ExchangeAmount(totalProfit * toBase);
    put(row, QStringLiteral("6"));
  } else if (base != valuation) {
    unrated << CurrencyName(base);
  }
  // The valuation currency row is written in either case; when it is also the base currency, it is
  // the only converted row.
  TBandRow row(XCount);
  row[XCurr] = valuationName;
  quantities(row, values);
  row[XProfit] = ExchangeAmount(totalProfit);
  put(row, QStringLiteral("6"));
  if (!unrated.isEmpty()) {
    TBandRow note(XCount);
    note[XAcct] = QStringLiteral("注：%1没有汇率，未计入折算").arg(unrated.join(u'、'));
    put(note, QStringLiteral("4"), true);
  }
}

void TRptExchangeFm::BuildChart()
{
  auto *chart = new QChart;
  // The chart owns the series and m_pie merely points to it. Each build sets it anew, so a pointer
  // taken from GetPieSeries should not be kept across builds.
  m_pie = new QPieSeries(chart);
  chart->addSeries(m_pie);
  chart->legend()->setAlignment(Qt::AlignRight);
  QList<CurrencyRecord> list;
  TCurrencyInvest survey;
  const bool read = survey.GetSurvey(ReportSet(), list);
  QList<int> order;
  QHash<int, double> value, quantity;
  QHash<int, QString> names;
  for (const CurrencyRecord &r : list) {
    // A holding without a valuation has no usable size for a slice, so it is left out of the
    // quantity in the label too.
    if (!r.Valued)
      continue;
    if (!order.contains(r.CurrID))
      order << r.CurrID;
    value[r.CurrID] += r.HoldValue;
    quantity[r.CurrID] += r.HoldSum;
    names.insert(r.CurrID, r.CurrName);
  }
  QList<QPair<QString, Money>> slices;
  // The slice's size is the value in the valuation currency, while its label shows the quantity in
  // the currency itself.
  for (int currency : order)
    slices << qMakePair(QStringLiteral("%1 %2").arg(names.value(currency),
                                                    TReportFormFm::FormatNumber(0, true, quantity.value(currency))),
                        Money::FromDouble(value.value(currency)));
  FillTopSlices(m_pie, slices, PieSlices);
  ApplyChartFonts(chart);
  ReplaceChart(ChartView, chart);
  HintChart(ChartView);
  // Unlike BuildReport, a failed read is reported only after the new chart is in place, so the pie
  // of an earlier build does not stay on view.
  if (!read)
    BuildFailed(QStringLiteral("外汇数据读取失败。"));
  else
    SetHasData(m_pie->count() > 0);
}

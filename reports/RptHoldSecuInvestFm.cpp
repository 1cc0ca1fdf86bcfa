/*
 * Lists the securities held at the end date, grouped by account or by security type, with a
 * subtotal per group and a total in the base currency. BuildReport takes the type from the box
 * into the settings, reads the holdings, drops the empty ones and sorts them by group. WritePage
 * then finds the groups by comparing neighbours, so it depends on that sort. Amounts are converted
 * twice on their way to the total: into the group's currency, then into the base currency.
 */
#include "RptHoldSecuInvestFm.h"

#include "BusinessUT.h"
#include "DicFill.h"
#include "PriceMemory.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "RptBondInvestFm.h"
#include "Survey.h"
#include "WindowClasses.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace {
// Cell indexes of a row, in the order of Columns(); the two must change together. HCount is the
// row's size.
enum THoldCol { HName, HHeld, HAvgCost, HCost, HPrice, HValue, HRealized, HUnrealized, HChange, HCount };

// The amounts a group and the total add up.
struct THoldSums {
  double Cost = 0, Value = 0, Realized = 0, Unrealized = 0;
  // Converts while adding: a cost of 100 at a rate of 7 adds 700. The same method takes a holding
  // into its group and a group into the total.
  void Add(const THoldSums &o, double rate)
  {
    Cost += o.Cost * rate;
    Value += o.Value * rate;
    Realized += o.Realized * rate;
    Unrealized += o.Unrealized * rate;
  }
};

QVariant HoldAmount(double value) { return TBandReport::AmountValue(Money::FromDouble(value)); }
}  // namespace

TRptHoldSecuInvestFM::TRptHoldSecuInvestFM() : TReportFormFm(ReportRow(WindowClass::RptHoldSecuInvest))
{
  AcctTypeCM = InvestCells::NewTypeBox(this, Label3);
  AddQuickOption(Label3);
  AddQuickOption(AcctTypeCM);
}

TRptHoldSecuInvestFM::~TRptHoldSecuInvestFM() = default;

void TRptHoldSecuInvestFM::Defaults(TReportSet &s) { InvestCells::Defaults(s, false); }

QVector<TColumnDecl> TRptHoldSecuInvestFM::Columns()
{
  const auto text = [](const char *caption, double width) { return TBandColumn{QString::fromUtf8(caption), width}; };
  const auto number = [](const char *caption, double width) {
    return TBandColumn{QString::fromUtf8(caption), width, false, true};
  };
  const auto amount = [](const char *caption, double width) {
    return TBandColumn{QString::fromUtf8(caption), width, true};
  };
  return {{text("   证券名称", 120), {}}, {number("期末持仓", 60), {}}, {number("持仓均价", 62), {}},
          {amount("成本金额", 76), {}},   {number("期末市价", 62), {}}, {amount("证券市值", 76), {}},
          {amount("本期盈亏", 72), {}},   {amount("浮动盈亏", 72), {}}, {number("涨幅(%)", 52), {}}};
}

void TRptHoldSecuInvestFM::FillTypes() { InvestCells::FillTypeBox(AcctTypeCM, Label3, 3, false); }

void TRptHoldSecuInvestFM::RefreshData()
{
  // The box is filled before the base class refreshes, because BuildReport reads the type from its
  // current entry.
  FillTypes();
  TReportFormFm::RefreshData();
}

void TRptHoldSecuInvestFM::BuildReport()
{
  TReportFormFm::BuildReport();
  // A reference to the form's own settings, not a copy: the type and kind set here stay there
  // after the build, and must be set before GetSecuHoldings reads them.
  TReportSet &s = ReportSet();
  s.SecuTypeStr = AcctTypeCM->currentIndex() >= 0 ? AcctTypeCM->currentData().toString() : QStringLiteral("-1");
  s.InvestKind = 3;
  QList<BondInvestRecord> list;
  TBondInvestSurvey survey;
  if (!survey.GetSecuHoldings(s, list)) {
    BuildFailed(QStringLiteral("持仓数据读取失败。"));
    return;
  }
  // What was sold out before the end date is no holding.
  list.erase(std::remove_if(list.begin(), list.end(), [](const BondInvestRecord &r) { return r.HoldQuant == 0; }),
             list.end());
  const bool byAcct = s.GroupByAcct;
  // Brings each group's rows together and orders them by ObjID within it; rows equal in both keep
  // the order of the survey. The group key must stay the same as keyOf in WritePage, or a group
  // would break into several blocks, each with its own subtotal.
  std::stable_sort(list.begin(), list.end(), [byAcct](const BondInvestRecord &a, const BondInvestRecord &b) {
    const int ka = byAcct ? a.AcctID : a.SecuType, kb = byAcct ? b.AcctID : b.SecuType;
    return ka != kb ? ka < kb : a.ObjID < b.ObjID;
  });
  std::shared_ptr<TBandReport> report = NewWrittenReport();
  InvestCells::Landscape(*report);
  WritePage(*report, list);
  m_last = report;
  ShowReport(report);
}

void TRptHoldSecuInvestFM::WritePage(TBandReport &report, const QList<BondInvestRecord> &list) const
{
  const TReportSet &s = ReportSet();
  const int base = BookBaseCurrency();
  const auto put = [&report](const TBandRow &row, const QString &tag, double indent = 0, bool span = false) {
    report.Rows << row;
    report.Looks << TBandRowLook{tag, indent, span};
  };
  const auto textRow = [&](const QString &text, const QString &tag) {
    TBandRow row(HCount);
    row[HName] = text;
    put(row, tag, 0, true);
  };
  const auto sumRow = [&](const QString &caption, const THoldSums &sums, const QString &tag) {
    TBandRow row(HCount);
    row[HName] = caption;
    row[HCost] = HoldAmount(sums.Cost);
    row[HValue] = HoldAmount(sums.Value);
    row[HRealized] = HoldAmount(sums.Realized);
    row[HUnrealized] = HoldAmount(sums.Unrealized);
    put(row, tag);
  };
  const auto keyOf = [&s](const BondInvestRecord &r) { return s.GroupByAcct ? r.AcctID : r.SecuType; };
  THoldSums group, total;
  int groupCurrency = 0;
  QString groupName;
  QStringList unrated, unpriced;
  // Names a currency once, however many holdings or groups lack its rate.
  const auto unratedName = [&unrated](int currency) {
    if (!unrated.contains(CurrencyName(currency)))
      unrated << CurrencyName(currency);
  };
  for (int i = 0; i < list.size(); ++i) {
    const BondInvestRecord &r = list[i];
    // The sums restart with each group, and the caption and currency taken here from its first
    // holding also serve its subtotal.
    if (i == 0 || keyOf(r) != keyOf(list[i - 1])) {
      group = THoldSums();
      groupName = s.GroupByAcct ? r.AcctName : r.SecuTypeName;
      // A type's holdings may lie in accounts of several currencies: the group of
      // 其它 counts in the base currency, the others in their first account's.
      groupCurrency = !s.GroupByAcct && r.SecuType == 11 ? base : r.AcctCurrency;
      textRow(groupName, QStringLiteral("5"));
    }
    TBandRow row(HCount);
    row[HName] = r.Name;
    row[HHeld] = InvestCells::Quantity(r.HoldQuant);
    row[HAvgCost] = InvestCells::Price(r.AvgCost);
    row[HCost] = HoldAmount(r.HoldCost);
    row[HRealized] = HoldAmount(r.RealizedIncome);
    // A holding without a price keeps its cost and realized result, while value, unrealized result
    // and change stay blank. Its name is noted once for the line under the total.
    if (r.HasPrice) {
      row[HPrice] = InvestCells::Price(r.Price);
      row[HValue] = HoldAmount(r.MarketValue);
      row[HUnrealized] = HoldAmount(r.Unrealized);
      row[HChange] = InvestCells::Change(r);
    } else {
      row[HPrice] = QStringLiteral("无价格");
      if (!unpriced.contains(r.Name))
        unpriced << r.Name;
    }
    put(row, QStringLiteral("4"), 12);
    double rate = 0;
    // A holding whose account currency has no rate to the group's currency keeps its own row but
    // is missing from the subtotal, and through it from the total.
    if (KnownRate(r.AcctCurrency, groupCurrency, rate))
      group.Add({r.HoldCost, r.MarketValue, r.RealizedIncome, r.Unrealized}, rate);
    else
      unratedName(r.AcctCurrency);
    // Only the last row of a group goes on to the subtotal. With keys 3, 3, 5 the first row
    // continues, and the second and third each close a group.
    if (i + 1 < list.size() && keyOf(list[i + 1]) == keyOf(r))
      continue;
    sumRow(QStringLiteral("%1小计(%2)").arg(groupName, CurrencyName(groupCurrency)), group, QStringLiteral("5"));
    // The total is built from group sums, so a missing rate here leaves out the whole group,
    // although its subtotal has already been printed in its own currency.
    if (KnownRate(groupCurrency, base, rate))
      total.Add(group, rate);
    else
      unratedName(groupCurrency);
  }
  // Without holdings there is no total of zeros; the page has no rows.
  if (list.isEmpty())
    return;
  sumRow(QStringLiteral("按%1合计").arg(CurrencyName(base)), total, QStringLiteral("6"));
  if (!unpriced.isEmpty())
    textRow(QStringLiteral("注：%1没有价格，未计入市值").arg(unpriced.join(u'、')), QStringLiteral("4"));
  if (!unrated.isEmpty())
    textRow(QStringLiteral("注：%1没有汇率，其金额未计入合计").arg(unrated.join(u'、')), QStringLiteral("4"));
}

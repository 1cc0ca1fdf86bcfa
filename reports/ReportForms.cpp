/*
 * Builds the table that describes the report windows and connects it to the window factories. Each
 * row function returns one descriptor with window class, form factory, scope, defaults, quick
 * options bound to TReportSet members, pages and columns; the investment and exchange windows
 * share row functions with parameters. ReportTable keeps the rows in one static list, ReportRow
 * searches it by class name, and RegisterReportForms gives ChildForms a factory per row. Those
 * factories hold references into the list, so its rows must not move or die while windows can
 * still be made. The stock trend window is registered without a row.
 */
#include "ReportForms.h"

#include "ReportForm.h"
#include "ReportPeriodFrame.h"
#include "RptBondInvestDetailFm.h"
#include "RptBondInvestFm.h"
#include "RptBudgetFm.h"
#include "RptHoldSecuInvestFm.h"
#include "RptSecuritContrastFm.h"
#include "RptStockTrendFm.h"
#include "RptIncExpFm.h"
#include "RptIncExpTideFm.h"
#include "RptYearIncExpFm.h"
#include "RptCompareIncExpFm.h"
#include "RptExchangeDetailFm.h"
#include "RptExchangeFm.h"
#include "RptMonthIncExpFm.h"
#include "RptAssetTideFm.h"
#include "RptTotalAssetFm.h"
#include "RptDebtRightsFm.h"
#include "RptAcctCapitalDetailFm.h"
#include "RptPracChangeDetailFm.h"
#include "RptCheckPracFm.h"
#include "RptBignessAssetFm.h"
#include "RptInvestChartFm.h"
#include "RptFundUseFm.h"
#include "WindowClasses.h"

#include <cstring>
#include <stdexcept>

namespace {
// Creates the form on the heap and returns it as its base type, so forms of different classes fit
// the one factory signature in the descriptor. The caller receives a raw pointer; nothing here
// keeps a second one.
template <class T> TReportFormFm *Make() { return new T; }

using Q = TQuickOption;
using TPage = TQuickOption::TPage;

// 日常收支: the period in a row; the groups and columns below it, the order with the
// report page, how the chart groups and which pie it shows with the chart page.
TReportDescriptor IncExpRow()
{
  // Both helpers take the option by value and return the changed copy, so they can wrap an option
  // while the list is being written.
  const auto row = [](Q option) { return option.OnRow(1); };
  const auto order = [](Q option) { return option.OnRow(1).On(TPage::Report).InGroup(QStringLiteral("pnlOrder")); };
  // The values are matched to the descriptor by position, so keep their order. The last flag,
  // given as true in some other rows, is left out here and takes its default. EnabledWhile refers
  // to another option by name: renaming ckbDetail means changing both ordering checks as well. The
  // two chart options name no TReportSet member.
  return {WindowClass::RptIncExp, Make<TRptIncExpFm>, QString(),
          TReportScope::IncomeExpense(1, DateSectThisMonth), TRptIncExpFm::Defaults,
          {Q::Period(QStringLiteral("ReportDateSelOption"), TReportPeriodFrame::DateRangeMode,
                     {QStringLiteral("开始"), QStringLiteral("结束")}),
           row(Q::Check(QStringLiteral("CkAcct"), QStringLiteral("账户"), &TReportSet::GroupByAcct)),
           row(Q::Check(QStringLiteral("CkCategory"), QStringLiteral("收支项目"), &TReportSet::GroupByCategory)),
           row(Q::Check(QStringLiteral("CkPerson"), QStringLiteral("人员"), &TReportSet::GroupByPerson)),
           row(Q::Check(QStringLiteral("ckbGroupByDescri"), QStringLiteral("说明"), &TReportSet::GroupByDescri)),
           row(Q::Check(QStringLiteral("ckbDetail"), QStringLiteral("列明细"), &TReportSet::ListDetail)),
           row(Q::Check(QStringLiteral("ckbChild"), QStringLiteral("列子项目"), &TReportSet::ListChild)),
           row(Q::Check(QStringLiteral("ckbDescription"), QStringLiteral("列说明"), &TReportSet::Showdescribe)),
           order(Q::Label(QStringLiteral("lblOrder"), QStringLiteral("排序："))),
           order(Q::Check(QStringLiteral("ckbDate"), QStringLiteral("按日期"), &TReportSet::AllowOrderByDate)
                     .EnabledWhile(QStringLiteral("ckbDetail"))),
           order(Q::Check(QStringLiteral("ckbSum"), QStringLiteral("按金额"), &TReportSet::AllowOrderBySum)
                     .EnabledWhile(QStringLiteral("ckbDetail"))),
           row(Q::Check(QStringLiteral("rzGpperchart"), QStringLiteral("按人员分组")).On(TPage::Chart).RebuildsAtOnce()),
           row(Q::Choice(QStringLiteral("RzRB"), {QStringLiteral("显示收入"), QStringLiteral("显示支出")})
                   .StartsChecked(1)
                   .On(TPage::Chart)
                   .RebuildsAtOnce())},
          TReportPages::ReportAndChart, true, TRptIncExpFm::Columns()};
}

// 月收支走势图: the chart alone, its months taken when it is rebuilt.
TReportDescriptor IncExpTideRow()
{
  return {WindowClass::RptIncExpTide, Make<TRptIncExpTideFm>, QStringLiteral("月收支走势图"),
          TReportScope::IncomeExpense(1, DateSectThisMonth), TRptIncExpTideFm::Defaults,
          {Q::Period(QStringLiteral("ReportDateSelOption"), TReportPeriodFrame::MonthRangeMode)},
          TReportPages::ChartOnly, false, {}, true};
}
// 年度收支统计表: the year, and with the report page the sub-categories and the columns.
TReportDescriptor YearIncExpRow()
{
  const auto report = [](Q option) { return option.On(TPage::Report); };
  // The three captions must stay in the order month, quarter, year: the options dialog writes
  // GroupDateSect as 0, 1 and 2 in that order, and this choice is bound to the same member.
  return {WindowClass::RptYearIncExp, Make<TRptYearIncExpFm>, QString(),
          TReportScope::IncomeExpense(2, 3 /* 本年 */), TRptYearIncExpFm::Defaults,
          {Q::Period(QStringLiteral("edtStatYear"), TReportPeriodFrame::YearMode),
           report(Q::Check(QStringLiteral("ckbListChild"), QStringLiteral("列出二级收支项目"), &TReportSet::ListChild)),
           report(Q::Choice(QStringLiteral("RadBoxDateGroupKind"),
                            {QStringLiteral("按月分组"), QStringLiteral("按季分组"), QStringLiteral("按年分组")},
                            &TReportSet::GroupDateSect))},
          TReportPages::ReportAndChart, true, {}};
}
// 两段时间收支对比: the first period, the second with "去年同期", the sub-categories.
TReportDescriptor CompareIncExpRow()
{
  // Puts a text label before a period option. The label takes its name from the option (CbDateSect
  // gives CbDateSectLabel) and its row from option.Row, so OnRow must be applied before the option
  // is passed in, or the label would miss the row.
  const auto period = [](const char *label, Q option) {
    return QVector<Q>{Q::Label(option.Name + QStringLiteral("Label"), QString::fromUtf8(label)).OnRow(option.Row), option};
  };
  QVector<Q> options = period("把", Q::Period(QStringLiteral("CbDateSect"), TReportPeriodFrame::DateRangeMode,
                                             {QStringLiteral("开始"), QStringLiteral("结束")}));
  options << Q::Check(QStringLiteral("ckbListChild"), QStringLiteral("列二级收支"), &TReportSet::ListChild);
  // OnRow(1) is part of the argument, so the label "与" goes to row 1 with its picker. The finished
  // list holds label, first period, sub-category check, label, second period.
  options << period("与", Q::Period(QStringLiteral("CbDateSect2"), TReportPeriodFrame::DateRangeMode,
                                   {QStringLiteral("开始"), QStringLiteral("结束")})
                             .ForSecondPeriod()
                             .OnRow(1));
  return {WindowClass::RptCompareIncExp, Make<TRptCompareIncExpFm>, QString(),
          TReportScope::IncomeExpense(18, DateSectThisMonth), TRptCompareIncExpFm::Defaults,
          options, TReportPages::ReportAndChart, true, {}};
}

// 月平均收支: the period, the person grouping and the sub-categories; with the chart page
// which side its bars and pie show.
TReportDescriptor MonthIncExpRow()
{
  return {WindowClass::RptMonthIncExp, Make<TRptMonthIncExpFm>, QString(),
          TReportScope::IncomeExpense(19, DateSectThisMonth), TRptMonthIncExpFm::Defaults,
          {Q::Check(QStringLiteral("CkPerson"), QStringLiteral("按人员分组"), &TReportSet::GroupByPerson),
           Q::Check(QStringLiteral("ckbListChild"), QStringLiteral("列二级收支"), &TReportSet::ListChild).On(TPage::Report),
           Q::Choice(QStringLiteral("RzRB"), {QStringLiteral("收入"), QStringLiteral("支出")})
               .On(TPage::Chart)
               .RebuildsAtOnce(),
           Q::Period(QStringLiteral("ReportDateSelOption"), TReportPeriodFrame::DateRangeMode,
                     {QStringLiteral("开始"), QStringLiteral("结束")})},
          TReportPages::ReportAndChart, true, {}};
}
// 月资产变化走势图: the chart alone, its months taken when it is rebuilt; built again
// when shown after the book changed.
TReportDescriptor AssetTideRow()
{
  return {WindowClass::RptAssetTide, Make<TRptAssetTideFm>, QStringLiteral("月资产变化走势图"),
          TRptAssetTideFm::Scope(), TRptAssetTideFm::Defaults,
          {Q::Period(QStringLiteral("ReportDateSelOption"), TReportPeriodFrame::MonthRangeMode)},
          TReportPages::ChartOnly, false, {}, true};
}
// 预算收支对比: the period and how it is divided; the budget is chosen beside them.
TReportDescriptor BudgetRow()
{
  // As in the yearly report, the choice feeds GroupDateSect, so its captions keep the order month,
  // quarter, year (0, 1, 2 in the options dialog).
  return {WindowClass::RptBudget, Make<TRptBudgetFm>, QString(),
          TReportScope::IncomeExpense(16, DateSectThisMonth), TRptBudgetFm::Defaults,
          {Q::Period(QStringLiteral("ReportDateSelOption"), TReportPeriodFrame::DateRangeMode,
                     {QStringLiteral("开始"), QStringLiteral("结束")}),
           Q::Choice(QStringLiteral("RadBoxDateGroupKind"),
                     {QStringLiteral("按月"), QStringLiteral("按季度"), QStringLiteral("按年")},
                     &TReportSet::GroupDateSect),
           Q::Check(QStringLiteral("ckbChild"), QStringLiteral("列出二级收支项目"), &TReportSet::ListChild),
           Q::Check(QStringLiteral("ckbDetail"), QStringLiteral("列出交易明细"), &TReportSet::ListDetail)},
          TReportPages::ReportAndChart, true, TRptBudgetFm::Columns()};
}
// 资产负债: the period, with the report page the groupings, with the chart page which pie
// and whether the assets are by account kind.
TReportDescriptor TotalAssetRow()
{
  // Marks an option for the chart page and for an immediate rebuild. Neither chart option below is
  // bound to a TReportSet member, so the options dialog, which works on TReportSet, does not show
  // them.
  const auto chart = [](Q option) { return option.On(TPage::Chart).RebuildsAtOnce(); };
  // The kind list names all thirteen account kinds known to the options dialog, from 1 (现金) to 13
  // (保险).
  return {
      WindowClass::RptTotalAsset,
      Make<TRptTotalAssetFm>,
      QString(),
      TBalanceReportFm::Scope(0, QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13")),
      TBalanceReportFm::Defaults,
      {Q::Period(QStringLiteral("ReportDateSelOption"), TReportPeriodFrame::DateRangeMode,
                 {QStringLiteral("开始"), QStringLiteral("结束")}),
       Q::Check(QStringLiteral("ckAcct"), QStringLiteral("按账户分组"), &TReportSet::GroupByAcct).On(TPage::Report),
       Q::Check(QStringLiteral("CkPer"), QStringLiteral("按人员分组"), &TReportSet::GroupByPerson).On(TPage::Report),
       chart(Q::Choice(QStringLiteral("RdoType"),
                       {QStringLiteral("总资产"), QStringLiteral("债权"), QStringLiteral("债务")})),
       chart(Q::Check(QStringLiteral("CkAcctType"), QStringLiteral("按账户类型")))},
      TReportPages::ReportAndChart,
      true,
      {},
      true};
}
// 债务债权: the period, and with the report page the groupings and the accounts' rows
// (their descriptions only with the rows).
TReportDescriptor DebtRightsRow()
{
  // The kind list runs from 1 to 13 without 11, which the options dialog calls 家居物品. CbDesp refers
  // to ckDetail by name, so the two strings must be renamed together.
  return {
      WindowClass::RptDebtRights,
      Make<TRptDebtRightsFm>,
      QString(),
      TBalanceReportFm::Scope(12, QStringLiteral("1,2,3,4,5,6,7,8,9,10,12,13")),
      TRptDebtRightsFm::Defaults,
      {Q::Period(QStringLiteral("ReportDateSelOption"), TReportPeriodFrame::DateRangeMode,
                 {QStringLiteral("开始"), QStringLiteral("结束")}),
       Q::Check(QStringLiteral("ckAcct"), QStringLiteral("按账户分组"), &TReportSet::GroupByAcct).On(TPage::Report),
       Q::Check(QStringLiteral("CkPer"), QStringLiteral("按人员分组"), &TReportSet::GroupByPerson).On(TPage::Report),
       Q::Check(QStringLiteral("ckDetail"), QStringLiteral("列明细"), &TReportSet::ListDetail).On(TPage::Report),
       Q::Check(QStringLiteral("CbDesp"), QStringLiteral("列说明"), &TReportSet::Showdescribe)
           .On(TPage::Report)
           .EnabledWhile(QStringLiteral("ckDetail"))},
      TReportPages::ReportAndChart,
      true,
      {},
      true};
}
// 资金流量: the period, the account grouping, the detail rows and their descriptions.
TReportDescriptor AcctCapitalDetailRow()
{
  return {WindowClass::RptAcctCapitalDetail,
          Make<TRptAcctCapitalDetailFm>,
          QString(),
          TRptAcctCapitalDetailFm::Scope(),
          TRptAcctCapitalDetailFm::Defaults,
          {Q::Period(QStringLiteral("ReportDateSelOption"), TReportPeriodFrame::DateRangeMode,
                     {QStringLiteral("开始"), QStringLiteral("结束")}),
           Q::Check(QStringLiteral("AcctGroupCk"), QStringLiteral("按账户分组"), &TReportSet::GroupByAcct),
           Q::Check(QStringLiteral("RzCBListChild"), QStringLiteral("列明细"), &TReportSet::ListDetail),
           Q::Check(QStringLiteral("ckbShowDescription"), QStringLiteral("列说明"), &TReportSet::Showdescribe)},
          TReportPages::ReportOnly,
          true,
          {},
          true};
}
// 物品变动明细: the period on its own eleven presets (no custom dates) and the groupings
// by account and by item.
TReportDescriptor PracChangeDetailRow()
{
  return {WindowClass::RptPracChangeDetail,
          Make<TRptPracChangeDetailFm>,
          QStringLiteral("物品变动明细"),
          TRptPracChangeDetailFm::Scope(),
          TRptPracChangeDetailFm::Defaults,
          {Q::Period(QStringLiteral("ReportDateSelOption"), TReportPeriodFrame::DateRangeMode,
                     {QStringLiteral("开始"), QStringLiteral("结束")})
               .WithPresets({QStringLiteral("有史以来"), QStringLiteral("本月"), QStringLiteral("本季度"),
                             QStringLiteral("本年"), QStringLiteral("本月至今"), QStringLiteral("本季度至今"),
                             QStringLiteral("本年至今"), QStringLiteral("上月"), QStringLiteral("上季度"),
                             QStringLiteral("上年"), QStringLiteral("前12个月")}),
           Q::Check(QStringLiteral("ckAcct"), QStringLiteral("按账户分组"), &TReportSet::GroupByAcct),
           Q::Check(QStringLiteral("CkOBJ"), QStringLiteral("按往来物品分组"), &TReportSet::GroupByObj)},
          TReportPages::ReportOnly,
          true,
          {},
          true};
}
// 家居物品清单: the groupings by account and by item kind; the end date from the options.
TReportDescriptor CheckPracRow()
{
  // The account kind is given twice, as text to Scope and as a number in AcctKinds, and both must
  // name the same kind. Here that is 11, 家居物品 in the options dialog; BignessAssetRow does the same
  // with 7, 重大资产.
  TReportScope scope = TBalanceReportFm::Scope(14, QStringLiteral("11"));
  scope.AcctKinds = {11};
  return {WindowClass::RptCheckPrac,
          Make<TRptCheckPracFM>,
          QString(),
          scope,
          TRptCheckPracFM::Defaults,
          {Q::Check(QStringLiteral("ckAcct"), QStringLiteral("按账户分组"), &TReportSet::GroupByAcct),
           Q::Check(QStringLiteral("CkPrac"), QStringLiteral("按物品种类分组"), &TReportSet::GroupByPracKind)},
          TReportPages::ReportOnly,
          true,
          {},
          true};
}
// 重大资产统计: no quick option; the end date and the order from the options.
TReportDescriptor BignessAssetRow()
{
  TReportScope scope = TBalanceReportFm::Scope(15, QStringLiteral("7"));
  scope.AcctKinds = {7};
  return {WindowClass::RptBignessAsset,
          Make<TRptBignessAssetFm>,
          QString(),
          scope,
          TRptBignessAssetFm::Defaults,
          {},
          TReportPages::ReportOnly,
          true,
          {},
          true};
}
// 可用资金: with the report page the grouping by account.
TReportDescriptor FundUseRow()
{
  // Nine of the thirteen kinds count here: 6 (借款与贷款), 7 (重大资产), 11 (家居物品) and 13 (保险) are left
  // out. Keep the text and the number list in step when a kind is added or removed.
  TReportScope scope = TBalanceReportFm::Scope(13, QStringLiteral("1,2,3,4,5,8,9,10,12"));
  scope.AcctKinds = {1, 2, 3, 4, 5, 8, 9, 10, 12};
  return {
      WindowClass::RptFundUse,
      Make<TRptFundUseFm>,
      QString(),
      scope,
      TRptFundUseFm::Defaults,
      {Q::Check(QStringLiteral("ckAcct"), QStringLiteral("按账户分组"), &TReportSet::GroupByAcct).On(TPage::Report)},
      TReportPages::ReportAndChart,
      true,
      {},
      true};
}
// 投资组合图: the chart alone, of today's holdings; built again when shown after the book changed.
TReportDescriptor InvestChartRow()
{
  // The scope is empty: report kind 0, object kind 0, no account kinds. The defaults are a
  // function that does nothing and not a null one, because calling an empty std::function throws;
  // this one can be called and leaves the settings alone.
  return {WindowClass::RptInvestChart,
          Make<TRptinvestChartFM>,
          QStringLiteral("投资组合图"),
          TReportScope{0, 0, {}, QString(), 0},
          [](TReportSet &) {},
          {},
          TReportPages::ChartOnly,
          true,
          {},
          true};
}
// The investment reports' period and grouping by account.
QVector<Q> InvestOptions()
{
  // The period must stay the first entry: InvestDetailRow and ExchangeRow take it with first() and
  // drop the account check.
  return {Q::Period(QStringLiteral("CbDateSect"), TReportPeriodFrame::DateRangeMode,
                    {QStringLiteral("开始"), QStringLiteral("结束")}),
          Q::Check(QStringLiteral("AcctGroupCk"), QStringLiteral("按账户分组"), &TReportSet::GroupByAcct)};
}

// 股票投资一览表, 开放式基金一览表, 国债投资一览: the period and the grouping by
// account; the type or currency is chosen beside them.
TReportDescriptor InvestSummaryRow(const char *className, std::function<TReportFormFm *()> make, const char *caption,
                                   int reportKind, int objectKind, int acctKind, QVector<TColumnDecl> columns)
{
  // The scope numbers are report kind, object kind and account kind. For stocks they are 5, 3 and
  // 8; the options dialog calls object kind 3 and account kind 8 both 股票. The fund and bond
  // windows use the Defaults of TRptBondInvestFM too, so a change there reaches all three.
  return {className,
          std::move(make),
          QString::fromUtf8(caption),
          TReportScope{reportKind, objectKind, {acctKind}, QString(), 3 /* 本年 */},
          TRptBondInvestFM::Defaults,
          InvestOptions(),
          TReportPages::ReportAndChart,
          true,
          std::move(columns)};
}
// 股票交易明细表, 开放式基金交易明细, 国债交易明细: the period and the grouping by
// security or account; the type or currency beside them.
TReportDescriptor InvestDetailRow(const char *className, std::function<TReportFormFm *()> make, const char *caption,
                                  int reportKind, int objectKind, int acctKind, const char *byObject)
{
  // The shared account check gives way to a choice of the same name, bound to the same member.
  // Grouping by account stands second, at index 1, which matches a true GroupByAcct, so the
  // captions must not be swapped. The object kind also selects the columns: 3 for stocks, 4 for
  // funds, 5 for bonds.
  return {className,
          std::move(make),
          QString::fromUtf8(caption),
          TReportScope{reportKind, objectKind, {acctKind}, QString(), 3 /* 本年 */},
          TRptBondInvestDetailFm::Defaults,
          {InvestOptions().first(),
           Q::Choice(QStringLiteral("AcctGroupCk"), {QString::fromUtf8(byObject), QStringLiteral("按账户分组")},
                     &TReportSet::GroupByAcct)},
          TReportPages::ReportOnly,
          true,
          TRptBondInvestDetailFm::Columns(objectKind)};
}
// 外汇交易一览表 and 外汇交易明细表: the period; the summary with its pie.
TReportDescriptor ExchangeRow(const char *className, std::function<TReportFormFm *()> make, const char *caption,
                              int reportKind, std::function<void(TReportSet &)> defaults, TReportPages pages,
                              QVector<TColumnDecl> columns)
{
  // Both exchange windows work on object kind 1 and account kind 12, 货币 and 外汇 in the options
  // dialog, so these are fixed here. Whatever differs between the two is passed in.
  return {className,
          std::move(make),
          QString::fromUtf8(caption),
          TReportScope{reportKind, 1, {12}, QString(), 3 /* 本年 */},
          std::move(defaults),
          {InvestOptions().first()},
          pages,
          true,
          std::move(columns)};
}
// 股票持仓及盈亏: the period and the grouping by account; the account type beside them.
TReportDescriptor HoldSecuInvestRow()
{
  // Object kind 3 and account kind 8 are the pair the stock summary uses as well; report kind 17
  // tells the two reports apart.
  return {WindowClass::RptHoldSecuInvest,   Make<TRptHoldSecuInvestFM>,
          QStringLiteral("股票持仓及盈亏"), TReportScope{17, 3, {8}, QString(), 3 /* 本年 */},
          TRptHoldSecuInvestFM::Defaults,   InvestOptions(),
          TReportPages::ReportOnly,         true,
          TRptHoldSecuInvestFM::Columns()};
}
}  // namespace

// The list is built on the first call and then reused; the language guarantees that a local static
// is initialised once, even when threads race for it. Callers get references into it, so it must
// not become a list returned by value.
const QList<TReportDescriptor> &ReportTable()
{
  static const QList<TReportDescriptor> table = {
      IncExpRow(),
      IncExpTideRow(),
      BudgetRow(),
      YearIncExpRow(),
      CompareIncExpRow(),
      MonthIncExpRow(),
      AssetTideRow(),
      TotalAssetRow(),
      DebtRightsRow(),
      AcctCapitalDetailRow(),
      PracChangeDetailRow(),
      CheckPracRow(),
      BignessAssetRow(),
      FundUseRow(),
      InvestChartRow(),
      InvestSummaryRow(WindowClass::RptBondInvest, Make<TRptBondInvestFM>, "股票投资一览表", 5, 3, 8,
                       TRptBondInvestFM::Columns()),
      InvestSummaryRow(WindowClass::RptOpenFund, Make<TRptOpenFundFM>, "开放式基金一览表", 7, 4, 10,
                       TRptBondInvestFM::FundColumns()),
      InvestSummaryRow(WindowClass::RptNMarketBond, Make<TRPTNMarketBondFM>, "国债投资一览", 9, 5, 9,
                       TRptBondInvestFM::BondColumns()),
      InvestDetailRow(WindowClass::RptBondInvestDetail, Make<TRptBondInvestDetailFm>, "股票交易明细表", 4, 3, 8,
                      "按证券分组"),
      InvestDetailRow(WindowClass::RptOpenFundDetail, Make<TRptOpenFundDetailFm>, "开放式基金交易明细", 6, 4, 10,
                      "按基金分组"),
      InvestDetailRow(WindowClass::RptNMarketBondDetail, Make<TRPTNMarketBondDetailFm>, "国债交易明细", 8, 5, 9,
                      "按债券分组"),
      HoldSecuInvestRow(),
      // 证券成本与市值比较图: the charts alone; the currency and the date beside 刷新.
      {WindowClass::RptSecuritContrast,
       Make<TRptSecuritcontrastfm>,
       QStringLiteral("证券成本与市值比较图"),
       TReportScope{20, 3, {8}, QString(), DateSectCustom},
       TRptSecuritcontrastfm::Defaults,
       {},
       TReportPages::ChartOnly,
       true,
       {},
       true},
      ExchangeRow(WindowClass::RptExchange, Make<TRptExchangeFm>, "外汇交易一览表", 11, TRptExchangeFm::Defaults,
                  TReportPages::ReportAndChart, TRptExchangeFm::Columns()),
      ExchangeRow(WindowClass::RptExchangeDetail, Make<TRptExchangeDetailFm>, "外汇交易明细表", 10,
                  TRptExchangeDetailFm::Defaults, TReportPages::ReportOnly, TRptExchangeDetailFm::Columns())};
  return table;
}

// Searches the rows in table order and returns a reference into the static list, which stays valid
// after the call. The text is compared and not the pointer, so className may come from any buffer
// but must not be null. The first match wins, so class names in the table have to be distinct.
const TReportDescriptor &ReportRow(const char *className)
{
  for (const TReportDescriptor &row : ReportTable())
    if (std::strcmp(row.ClassName, className) == 0)
      return row;
  // The name goes into the message, so a class that was given no row can be told from the
  // exception text.
  throw std::logic_error(std::string("no report row for ") + className);
}

// Stores the factories without making a window; a form is created when its factory is called.
void RegisterReportForms()
{
  // The lambda captures row by reference and outlives the loop. This works because row refers to
  // an element of the static table; with a loop variable held by value, each factory would be left
  // with a dangling reference.
  for (const TReportDescriptor &row : ReportTable())
    ChildForms::Register(QString::fromLatin1(row.ClassName), [&row] {
      // The order matters: the row's factory makes the form, the class name is set, and then
      // FormCreate runs with the name already in place. By then the constructor has finished, so
      // the object has its full type.
      TReportFormFm *form = row.Make();
      form->ClassName = QString::fromLatin1(row.ClassName);
      form->FormCreate();
      return form;
    });
  // 市值大势分析图 is no report window: its own settings and period.
  ChildForms::Register(QString::fromLatin1(WindowClass::RptStockTrend), [] {
    // This factory sets the class name but does not call FormCreate. The class has no row, so
    // asking ReportRow for it would throw.
    auto *form = new TRptStockTrendFM;
    form->ClassName = QString::fromLatin1(WindowClass::RptStockTrend);
    return form;
  });
}

// The pointer goes into one slot shared by the report windows, and a second call replaces the
// first. It is stored as a raw pointer, so the controller must live as long as it is in use there.
void SetReportController(TMainCtrl *ctrl)
{
  TReportFormFm::Controller() = ctrl;
}

/*
 * Keeps one fixed table of the program's child windows and answers lookups from it. Listing hands
 * out the whole table as a view, and a lookup by name returns a pointer to one of its rows, so
 * neither copies anything and both results stay valid for the whole run. Whether a window can be
 * opened is decided by combining that lookup with the factories registered at run time in
 * ChildForms. Nothing here changes after compilation, so no call order is needed among the
 * lookups.
 */
#include "WindowClasses.h"

#include "ChildForm.h"

#include <iterator>

namespace {
using namespace WindowClass;

// "" lists a report in the report menu itself, after a separator.
constexpr char IncExpMenu[] = "收入支出";
constexpr char SecuritiesMenu[] = "证券投资";
constexpr char ExchangeMenu[] = "外汇交易";
constexpr char AssetsMenu[] = "资产与债务";
// Empty text rather than a null pointer: rows that leave the field out hold nullptr, so a reader
// has to test for null before looking at the text.
constexpr char ReportMenu[] = "";

// Report rows follow menu order, not number order: 6040 stands before 6037. The index runs on
// across groups, so 1025 is followed by 3026 (group 3, index 26); the highest in use is 61, in
// 6061. Fields left out at the end of a row become nullptr, as in the CashRegister row.
constexpr TWindowClass Table[] = {
    {FinanceCenter, 1, "FinanceCenter", "财务首页"},
    {InvestingCenter, 3, "InvestingCenter", "投资中心"},
    {PlanningCenter, 5, "PlanningCenter", "理财筹划"},
    {ReportsCenter, 6, "ReportsCenter", "统计分析"},
    {OnLineCenter, 7, "OnlineCenter", "联网数据"},
    {GuideMap, 8},

    {Navigate, 1011},  // opened by the handbook and tour commands with their pages
    {KnowledgeBase, 1012, "KnowledgeBase", "软件知识库(&K)"},
    {AccountManager, 1013, "AccountManager", "账户列表(&A)"},
    {CategoryList, 1014, "CategoryList", "收支项目(&T)"},
    {PersonList, 1015, "PersonList", "人员与机构(&S)"},
    {CurrList, 1016, "CurrList", "货币与汇率(&U)"},
    {WasteBook, 1017, "WasteBook", "收支流水账(&Q)"},
    {CashRegister, 1018},
    {SavingAccountList, 1019, "SavingAccountList", "定期存单"},
    {FixedAcctRegister, 1020},
    {DebtRegister, 1021},
    {PracRegister, 1022},
    {InsureRegister, 1023},
    {AssetRegister, 1024},
    {PracList, 1025, "PracList", "家居物品现价(&E)"},

    {SecurityRegister, 3026},
    {OpenFundsRegister, 3027},
    {NMarketDebtRegister, 3028},
    {ExchangeRegister, 3029},
    {SecurityPrice, 3030, "SecurityPrice", "证券市价(&P)"},
    {SecurityCode, 3031, "SecurityCode", "证券代码(&C)"},

    {Budget, 5032, "Budget", "收支预算(&B)"},
    {PlanList, 5033, "PlanList", "财务计划(&F)"},
    {FinancialCalendar, 5034, "FinancialCalendar", "财务日历(&L)"},
    {RecentReminds, 5035, "RecentReminds", "财务提醒(&R)"},

    // A report's command is named by its class.
    {RptYearIncExp, 6040, RptYearIncExp, "年度收支统计表", IncExpMenu},
    {RptIncExp, 6037, RptIncExp, "日常收支表", IncExpMenu},
    {RptAcctCapitalDetail, 6051, RptAcctCapitalDetail, "资金流量表", IncExpMenu},
    {RptBudget, 6036, RptBudget, "预算收支对比表", IncExpMenu},
    {RptCompareIncExp, 6058, RptCompareIncExp, "两段时间收支对比报表和图", IncExpMenu},
    {RptMonthIncExp, 6057, RptMonthIncExp, "月平均收支报表图", IncExpMenu},
    {RptBondInvest, 6039, RptBondInvest, "股票投资一览表", SecuritiesMenu},
    {RptBondInvestDetail, 6044, RptBondInvestDetail, "股票交易明细表", SecuritiesMenu},
    {RptHoldSecuInvest, 6055, RptHoldSecuInvest, "股票持仓及盈亏表", SecuritiesMenu},
    {RptStockTrend, 6056, RptStockTrend, "市值大势分析图", SecuritiesMenu},
    {RptSecuritContrast, 6059, RptSecuritContrast, "成本与市值比较图", SecuritiesMenu},
    {RptOpenFund, 6041, RptOpenFund, "开放式基金一览表", SecuritiesMenu},
    {RptOpenFundDetail, 6046, RptOpenFundDetail, "开放式基金交易明细表", SecuritiesMenu},
    {RptNMarketBond, 6042, RptNMarketBond, "国债投资一览表", SecuritiesMenu},
    {RptNMarketBondDetail, 6045, RptNMarketBondDetail, "国债交易明细表", SecuritiesMenu},
    {RptExchange, 6048, RptExchange, "外汇交易一览表", ExchangeMenu},
    {RptExchangeDetail, 6049, RptExchangeDetail, "外汇交易明细表", ExchangeMenu},
    {RptTotalAsset, 6038, RptTotalAsset, "资产与负债表", AssetsMenu},
    {RptFundUse, 6043, RptFundUse, "可用资金表", AssetsMenu},
    {RptDebtRights, 6047, RptDebtRights, "债务债权表", AssetsMenu},
    {RptBignessAsset, 6050, RptBignessAsset, "重大资产统计表", AssetsMenu},
    {RptCheckPrac, 6053, RptCheckPrac, "家居物品清单表", AssetsMenu},
    {RptInvestChart, 6054, RptInvestChart, "投资组合图", ReportMenu},
    {RptIncExpTide, 6060, RptIncExpTide, "月收支走势图", ReportMenu},
    {RptAssetTide, 6061, RptAssetTide, "月资产变化走势图", ReportMenu},
    {RptPracChangeDetail, 6052, RptPracChangeDetail, "物品变动明细表", AssetsMenu},
};
}

namespace WindowClasses {

std::span<const TWindowClass> All()
{
  return Table;
}

const TWindowClass *Find(const QString &name)
{
  // A linear scan; "tcashregisterfm" finds the row numbered 1018. An empty name matches nothing,
  // because every row has a non-empty name.
  for (const TWindowClass &w : Table)
    if (name.compare(QLatin1String(w.Name), Qt::CaseInsensitive) == 0)
      return &w;
  return nullptr;
}

bool CanOpen(const QString &name)
{
  // The factory lookup runs only for names in the table, and it receives the caller's spelling,
  // not the table's.
  return Find(name) && ChildForms::Find(name);
}

}

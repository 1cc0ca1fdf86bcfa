#pragma once
// The program's child-window classes, each described once: its name, its class number,
// the command that opens it and the report menu that lists it. The main controller's
// class list, the command table and the report menus are read from this table; the
// module that builds a window attaches its factory under the same name:
//
//   ChildForms::Register(WindowClass::CashRegister, [] { return new TCashRegisterFm; });
//
// A window class is opened only when it is both in this table and has a factory
// (CanOpen); commands and page links to any other class are not available.
//
// A new window: its name below, its line in the table (WindowClasses.cpp) and the
// factory line in its own module.

#include <QString>
#include <span>

// The class names; these are the spellings stored with the open windows and the home
// page, and the names the help map and the report settings are keyed by.
namespace WindowClass {
// The center pages (and the guide map, which is numbered like one).
inline constexpr char FinanceCenter[] = "TFinanceCenterFm";
inline constexpr char InvestingCenter[] = "TInvestingCenterFm";
inline constexpr char PlanningCenter[] = "TPlanningCenterFm";
inline constexpr char ReportsCenter[] = "TReportsCenterFm";
inline constexpr char OnLineCenter[] = "TOnLineCenterFm";
inline constexpr char GuideMap[] = "TFrmGuideMap";
// Books and accounts.
inline constexpr char Navigate[] = "TNavigateFm";
inline constexpr char KnowledgeBase[] = "TKnowLedgeBaseFm";
inline constexpr char AccountManager[] = "TAccountManagerFm";
inline constexpr char CategoryList[] = "TCategoryListFm";
inline constexpr char PersonList[] = "TPersonListFm";
inline constexpr char CurrList[] = "TCurrListFm";
inline constexpr char WasteBook[] = "TWasteBookFm";
inline constexpr char CashRegister[] = "TCashRegisterFm";
inline constexpr char SavingAccountList[] = "TSavingAccountListFm";
inline constexpr char FixedAcctRegister[] = "TFixedAcctRegisterFm";
inline constexpr char DebtRegister[] = "TDebtRegisterFm";
inline constexpr char PracRegister[] = "TPracRegisterFm";
inline constexpr char InsureRegister[] = "TInsureRegisterFm";
inline constexpr char AssetRegister[] = "TAssetRegisterFm";
inline constexpr char PracList[] = "TPracListFm";
// Investing.
inline constexpr char SecurityRegister[] = "TSecurityRegisterFm";
inline constexpr char OpenFundsRegister[] = "TOpenFundsRegisterFm";
inline constexpr char NMarketDebtRegister[] = "TNMarketDebtRegisterFm";
inline constexpr char ExchangeRegister[] = "TExchangeRegisterFm";
inline constexpr char SecurityPrice[] = "TSecurityPriceFm";
inline constexpr char SecurityCode[] = "TSecurityCodeFm";
// Planning.
inline constexpr char Budget[] = "TBudgetFM";
inline constexpr char PlanList[] = "TPlanListFm";
inline constexpr char FinancialCalendar[] = "TFinancialCalendarFm";
inline constexpr char RecentReminds[] = "TRecentRemindsFm";
// Reports.
inline constexpr char RptBudget[] = "TRptBudgetFm";
inline constexpr char RptIncExp[] = "TRptIncExpFm";
inline constexpr char RptTotalAsset[] = "TRptTotalAssetFm";
inline constexpr char RptBondInvest[] = "TRptBondInvestFM";
inline constexpr char RptYearIncExp[] = "TRptYearIncExpFm";
inline constexpr char RptOpenFund[] = "TRptOpenFundFM";
inline constexpr char RptNMarketBond[] = "TRPTNMarketBondFM";
inline constexpr char RptFundUse[] = "TRptFundUseFm";
inline constexpr char RptBondInvestDetail[] = "TRptBondInvestDetailFm";
inline constexpr char RptNMarketBondDetail[] = "TRPTNMarketBondDetailFm";
inline constexpr char RptOpenFundDetail[] = "TRptOpenFundDetailFm";
inline constexpr char RptDebtRights[] = "TRptDebtRightsFm";
inline constexpr char RptExchange[] = "TRptExchangeFm";
inline constexpr char RptExchangeDetail[] = "TRptExchangeDetailFm";
inline constexpr char RptBignessAsset[] = "TRptBignessAssetFm";
inline constexpr char RptAcctCapitalDetail[] = "TRptAcctCapitalDetailFm";
inline constexpr char RptPracChangeDetail[] = "TRptPracChangeDetailFm";
inline constexpr char RptCheckPrac[] = "TRptCheckPracFM";
inline constexpr char RptInvestChart[] = "TRptinvestChartFM";
inline constexpr char RptHoldSecuInvest[] = "TRptHoldSecuInvestFM";
inline constexpr char RptStockTrend[] = "TRptStockTrendFM";
inline constexpr char RptMonthIncExp[] = "TRptMonthIncExpfm";
inline constexpr char RptCompareIncExp[] = "TRptCompareIncExpFm";
inline constexpr char RptSecuritContrast[] = "TRptSecuritcontrastfm";
inline constexpr char RptIncExpTide[] = "TRptIncExpTideFm";
inline constexpr char RptAssetTide[] = "TRptAssetTideFm";
}

struct TWindowClass {
  const char *Name;  // a WindowClass:: name
  // A center page's number (1 to 8); every other class group * 1000 + index, the index
  // unique over the table (the view bar and the cache know a window by it).
  int Number;
  // The command that opens the window (object 0, page 0) and its menu caption (UTF-8);
  // none for a window opened otherwise (an account's register).
  const char *Command = nullptr;
  const char *Caption = nullptr;
  // The submenu of the report menu that lists the command: its caption (UTF-8), "" for
  // the report menu itself, none for a window that is no report. The report menus list
  // their windows in table order.
  const char *ReportMenu = nullptr;
};

namespace WindowClasses {
// Every class, the reports in menu order.
std::span<const TWindowClass> All();
// The class of a name, letter case ignored; none when the name is not in the table.
const TWindowClass *Find(const QString &name);
// Whether the controller can open the class: it is in the table and has a factory.
bool CanOpen(const QString &name);
}

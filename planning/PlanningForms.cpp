/*
 * Connects the planning windows and dialogs to the rest of the program. RegisterPlanningForms
 * gives the window registry a factory for each window class and fills the planning entries of the
 * shared service table, so callers reach the dialogs without including their headers. The
 * controller set here is handed back by PlanningController to windows that open other windows.
 */
#include "PlanningForms.h"

#include "BudgetFm.h"
#include "ChildForm.h"
#include "EditDiaryFm.h"
#include "FinancialCalendarFm.h"
#include "GoalSetDlg.h"
#include "LoanCalcFm.h"
#include "NavigateFm.h"
#include "SavingCalcFm.h"
#include "SecuPriceCalcFm.h"
#include "TaxCalcFm.h"
#include "PlanDlg.h"
#include "PlanListFm.h"
#include "PlanningServices.h"
#include "RecentRemindsFm.h"
#include "RemindSetDlg.h"
#include "WindowClasses.h"

namespace {
// Null until SetPlanningController is called, so users of PlanningController must check it, as
// TPlanListFm::OpenCalendar does. It is never deleted here.
TMainCtrl *g_ctrl = nullptr;
}

void RegisterPlanningForms()
{
  ChildForms::Register(WindowClass::Budget, [] { return new Planning::TBudgetFM; });
  ChildForms::Register(WindowClass::PlanList, [] { return new TPlanListFm; });
  ChildForms::Register(WindowClass::FinancialCalendar, [] { return new TFinancialCalendarFm; });
  ChildForms::Register(WindowClass::RecentReminds, [] { return new TRecentRemindsFm; });
  // Unlike the factories above, which make a new window per call, this one returns
  // TNavigateFm::Instance(), as does the CreateNavigateFm service below.
  ChildForms::Register(WindowClass::Navigate, [] { return TNavigateFm::Instance(); });
  // The entries others installed keep what they hold.
  TPlanningServices services = PlanningServices::Installed();
  services.NewPlan = [] { return TPlanDlg::NewPlan(); };
  services.EditDiaryOfDate = [](const QDate &date) { return EditDiaryOfDate(date); };
  services.ShowRemindSetDialog = [](int item) { return TRemindSetDlgFm::ShowRemindSetDialog(item); };
  services.ShowGoalSetDialog = [] { TGoalSetDlgFm::ShowGoalSetDialog(); };
  services.CreateNavigateFm = [] { return TNavigateFm::Instance(); };
  // This hook is a static member of THouseInvest, not an entry of services, so it takes effect at
  // once.
  THouseInvest::DrawChart = DrawHouseCashFlowChart;
  services.LoadHtmlIntoBrowser = [](QWidget *browser, const QString &html, const QString &title) {
    TNavigateFm::LoadHtmlIntoBrowser(browser, html, title);
  };
  services.ShowLoanCalculator = [](QWidget *owner) { TLoanCalcFm::ShowLoanCalculator(owner); };
  services.ShowSavingCalculator = [](QWidget *owner) { TSavingCalcFm::ShowSavingCalculator(owner); };
  services.ShowMonthlySavingCalculator = [](QWidget *owner) { TMonthSavingFm::ShowMonthlySavingCalculator(owner); };
  services.ShowTaxCalculator = [](QWidget *owner) { TTaxCalcFm::ShowTaxCalculator(owner); };
  services.ShowSecuPriceCalc = [] { TSecuPriceCalcFm::ShowSecuPriceCalc(0, 0, 0, 0); };
  services.ShowSecuPriceCalcFor = [](int acct, int security, qint64 quantity, double cost) {
    TSecuPriceCalcFm::ShowSecuPriceCalc(acct, security, quantity, cost);
  };
  // services is a local copy; the entries set above reach callers only through this call, so new
  // ones must be added before it.
  PlanningServices::Register(services);
}

void SetPlanningController(TMainCtrl *ctrl) { g_ctrl = ctrl; }

void SetPlanningCommandContext(TCommandContext *context) { TNavigateFm::SetCommandContext(context); }

TMainCtrl *PlanningController() { return g_ctrl; }

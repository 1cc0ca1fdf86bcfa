#include "PlanningForms.h"

#include "BudgetFm.h"
#include "ChildForm.h"
#include "EditDiaryFm.h"
#include "FinancialCalendarFm.h"
#include "GoalSetDlg.h"
#include "PlanDlg.h"
#include "PlanListFm.h"
#include "PlanningServices.h"
#include "RecentRemindsFm.h"
#include "RemindSetDlg.h"
#include "WindowClasses.h"

namespace {
TMainCtrl *g_ctrl = nullptr;
}

void RegisterPlanningForms()
{
  ChildForms::Register(WindowClass::Budget, [] { return new Planning::TBudgetFM; });
  ChildForms::Register(WindowClass::PlanList, [] { return new TPlanListFm; });
  ChildForms::Register(WindowClass::FinancialCalendar, [] { return new TFinancialCalendarFm; });
  ChildForms::Register(WindowClass::RecentReminds, [] { return new TRecentRemindsFm; });
  // The other planning entries (budgets, calculators, pages) keep what they hold.
  TPlanningServices services = PlanningServices::Installed();
  services.NewPlan = [] { return TPlanDlg::NewPlan(); };
  services.EditDiaryOfDate = [](const QDate &date) { return EditDiaryOfDate(date); };
  services.ShowRemindSetDialog = [](int item) { return TRemindSetDlgFm::ShowRemindSetDialog(item); };
  services.ShowGoalSetDialog = [] { TGoalSetDlgFm::ShowGoalSetDialog(); };
  PlanningServices::Register(services);
}

void SetPlanningController(TMainCtrl *ctrl) { g_ctrl = ctrl; }

TMainCtrl *PlanningController() { return g_ctrl; }

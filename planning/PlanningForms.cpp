#include "PlanningForms.h"

#include "EditDiaryFm.h"
#include "PlanDlg.h"
#include "PlanningServices.h"

void RegisterPlanningForms()
{
  // The other planning entries (budgets, calculators, pages) keep what they hold.
  TPlanningServices services = PlanningServices::Installed();
  services.NewPlan = [] { return TPlanDlg::NewPlan(); };
  services.EditDiaryOfDate = [](const QDate &date) { return EditDiaryOfDate(date); };
  PlanningServices::Register(services);
}

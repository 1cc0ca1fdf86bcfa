#include "PlanningForms.h"

#include "BudgetFm.h"
#include "ChildForm.h"
#include "WindowClasses.h"

void RegisterPlanningForms()
{
  ChildForms::Register(WindowClass::Budget, [] { return new Planning::TBudgetFM; });
}

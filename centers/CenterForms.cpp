/*
 * Ties each center's window class name to a function that creates its page, so that the pages can
 * be made by name.
 */
#include "CenterForms.h"

#include "FinanceCenterFm.h"
#include "InvestingCenterFm.h"
#include "OnLineCenterFm.h"
#include "PlanningCenterFm.h"
#include "ReportsCenterFm.h"

// Registering builds no page; each call of a lambda returns a new one.
void RegisterCenters()
{
  ChildForms::Register(WindowClass::FinanceCenter, [] { return new TFinanceCenterFm; });
  ChildForms::Register(WindowClass::ReportsCenter, [] { return new TReportsCenterFm; });
  ChildForms::Register(WindowClass::InvestingCenter, [] { return new TInvestingCenterFm; });
  ChildForms::Register(WindowClass::PlanningCenter, [] { return new TPlanningCenterFm; });
  ChildForms::Register(WindowClass::OnLineCenter, [] { return new TOnLineCenterFm; });
}

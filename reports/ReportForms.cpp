#include "ReportForms.h"

#include "ReportForm.h"
#include "RptIncExpFm.h"
#include "RptIncExpTideFm.h"
#include "WindowClasses.h"

void RegisterReportForms()
{
  // Each report window adds its line here.
  RegisterReport<TRptIncExpFm>(WindowClass::RptIncExp);
  RegisterReport<TRptIncExpTideFm>(WindowClass::RptIncExpTide);
}

void SetReportController(TMainCtrl *ctrl)
{
  TReportFormFm::Controller() = ctrl;
}

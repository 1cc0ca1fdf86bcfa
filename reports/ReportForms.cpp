#include "ReportForms.h"

#include "ReportForm.h"

void RegisterReportForms()
{
  // Each report window adds its line here: RegisterReport<TRptIncExpFm>(WindowClass::RptIncExp);
}

void SetReportController(TMainCtrl *ctrl)
{
  TReportFormFm::Controller() = ctrl;
}

/*
 * Installs two callbacks; the window and the dialog are built only when these are called.
 */
#include "CurrencyForms.h"

#include "AcctServices.h"
#include "ChildForm.h"
#include "CurrDlg.h"
#include "CurrListFm.h"

void RegisterCurrencyForms()
{
  ChildForms::Register(WindowClass::CurrList, [] { return new TCurrListFm; });
  AcctServices().ShowNewCurrencyDlg = [] { return ShowNewCurrencyDlg(); };
}

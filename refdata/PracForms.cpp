/*
 * Connects the household-items window and its two dialogs to the shell's factories; nothing is
 * created until one is called.
 */
#include "PracForms.h"

#include "AcctServices.h"
#include "ChildForm.h"
#include "PracDlg.h"
#include "PracListFm.h"
#include "PracTypeDlg.h"

void RegisterPracForms()
{
  ChildForms::Register(WindowClass::PracList, [] { return new TPracListFm; });
  AcctServices().ShowNewPracDlg = [] { return TPracDlg::ShowNewPracDlg(); };
  AcctServices().ShowNewPracTypeDlg = [] { return ShowNewPracTypeDlg(); };
}

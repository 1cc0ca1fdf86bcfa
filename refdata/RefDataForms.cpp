/*
 * Registers factories for the category and person lists, hands their dialogs to the shell's
 * services, and keeps the controller pointer through which the lists refresh the print button.
 */
#include "RefDataForms.h"

#include "AcctServices.h"
#include "CategoryListFm.h"
#include "ChildForm.h"
#include "EditCategoryFm.h"
#include "MainCtrl.h"
#include "PersonDlg.h"
#include "PersonListFm.h"
#include "WindowClasses.h"

namespace {
// Returns a reference, so SetRefDataController can assign through it; until then the pointer is
// null and UpdateCanPrint does nothing.
TMainCtrl *&Controller()
{
  static TMainCtrl *ctrl = nullptr;
  return ctrl;
}
}  // namespace

void SetRefDataController(TMainCtrl *ctrl) { Controller() = ctrl; }

void RefData::UpdateCanPrint()
{
  if (Controller())
    Controller()->UpdateCanPrint();
}

void RegisterRefDataForms()
{
  using namespace RefData;
  ChildForms::Register(WindowClass::CategoryList, [] { return new TCategoryListFm; });
  ChildForms::Register(WindowClass::PersonList, [] { return new TPersonListFm; });
  AcctServices().NewPerson = [](int type) { return TPersonDlg::NewPerson(type); };
  AcctServices().ExecuteCategoryDlg = [](int id) { return ExecuteCategoryDlg(id); };
  AcctServices().ExecuteCategoryDlgPreset = [](int id, int notify) { return ExecuteCategoryDlgPreset(id, notify); };
}

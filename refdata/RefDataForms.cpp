#include "RefDataForms.h"

#include "AcctServices.h"
#include "CategoryListFm.h"
#include "ChildForm.h"
#include "EditCategoryFm.h"
#include "PersonDlg.h"
#include "PersonListFm.h"
#include "WindowClasses.h"

void RegisterRefDataForms()
{
  using namespace RefData;
  ChildForms::Register(WindowClass::CategoryList, [] { return new TCategoryListFm; });
  ChildForms::Register(WindowClass::PersonList, [] { return new TPersonListFm; });
  AcctServices().NewPerson = [](int type) { return TPersonDlg::NewPerson(type); };
  AcctServices().ExecuteCategoryDlg = [](int id) { return ExecuteCategoryDlg(id); };
  AcctServices().ExecuteCategoryDlgPreset = [](int id, int notify) { return ExecuteCategoryDlgPreset(id, notify); };
}

#include "RegisterForms.h"

#include "CashRegister.h"
#include "MainCtrl.h"

void RegisterRegisterForms()
{
  ChildForms::Register(TMainCtrl::RegisterFormOfAcctType(1), [] { return new TCashRegisterFm; });
}

void SetRegisterController(TMainCtrl *ctrl)
{
  if (!ctrl) {
    TDealFm::OpenRegisterHook() = nullptr;
    return;
  }
  TDealFm::OpenRegisterHook() = [ctrl](const QString &className, int acctID) {
    ctrl->ShowChild(className, acctID, false, 0);
  };
}

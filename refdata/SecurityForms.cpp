/*
 * Connects these windows with the rest of the program: Register hands over factories and editor
 * entries, while OpenChild and UpdateCanPrint forward to a controller that SetController stores.
 */
#include "SecurityForms.h"

#include "AcctServices.h"
#include "ChildForm.h"
#include "EditNMarketBondFm.h"
#include "EditOpenFundFm.h"
#include "AccountFeeSetFm.h"
#include "EditSecurityFm.h"
#include "FeeSetFm.h"
#include "MainCtrl.h"
#include "SecurityCodeFm.h"
#include "SecurityPriceFm.h"
#include "WindowClasses.h"

namespace SecurityForms {

namespace {
// Returns a reference to the pointer, so SetController can assign through it. It starts as null
// and is not owned here.
TMainCtrl *&Ctrl()
{
  static TMainCtrl *ctrl = nullptr;
  return ctrl;
}
}  // namespace

void SetController(TMainCtrl *ctrl) { Ctrl() = ctrl; }

bool OpenChild(const QString &className, int page)
{
  // Without a controller the test stops at the first operand and the answer is false.
  return Ctrl() && Ctrl()->ShowChild(className, 0, false, page);
}

void UpdateCanPrint()
{
  if (Ctrl())
    Ctrl()->UpdateCanPrint();
}

void Register()
{
  ChildForms::Register(QLatin1String(WindowClass::SecurityPrice), [] { return new TSecurityPriceFm; });
  ChildForms::Register(QLatin1String(WindowClass::SecurityCode), [] { return new TSecurityCodeFm; });
  // Must be a reference: entries assigned to a copy of the table would be lost.
  TAcctServiceTable &t = AcctServices();
  t.ExecuteOpenFundDlg = [](int id) { return ExecuteOpenFundDlg(id); };
  t.ExecuteNMarketBondDlg = [](int id) { return ExecuteNMarketBondDlg(id); };
  t.ExecuteAddSecurityDlg = [](int market) { return ExecuteAddSecurityDlg(market); };
  t.ExecuteAccountFeeSetDlg = [](int account) { return ExecuteAccountFeeSetDlg(account); };
  t.ShowFeeRatesDialog = [](QWidget *owner) { TFeeSetFm::ShowFeeRatesDialog(owner); };
}

}  // namespace SecurityForms

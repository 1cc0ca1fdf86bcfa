/*
 * Connects the register windows to the rest of the program by filling registries and hooks that
 * are called later. RegisterRegisterForms ties each window class to a function that creates its
 * window and sets two dialog entry points. SetRegisterController points the hooks for opening
 * registers and for the copied transaction at a main controller, or empties them.
 */
#include "RegisterForms.h"
#include "SecurityRegisterFm.h"

#include "AssetRegisterFm.h"
#include "Book.h"
#include "CashRegisterFm.h"
#include "Commands.h"
#include "DebtRegisterFm.h"
#include "ExchangeRegisterFm.h"
#include "FixedAcctRegisterFm.h"
#include "FundConvertDlgFm.h"
#include "InsureRegisterFm.h"
#include "MainCtrl.h"
#include "NMarketDebtRegisterFm.h"
#include "OpenFundsRegisterFm.h"
#include "PracRegisterFm.h"
#include "TransClipboard.h"
#include "TransDlgFm.h"
#include "WasteBookFm.h"

void RegisterRegisterForms()
{
  // Registering creates no window; each call of a stored function returns a new one.
  ChildForms::Register(WindowClass::CashRegister, [] { return new TCashRegisterFm; });
  ChildForms::Register(WindowClass::WasteBook, [] { return new TWasteBookFm; });
  ChildForms::Register(WindowClass::FixedAcctRegister, [] { return new TFixedAcctRegisterFm; });
  ChildForms::Register(WindowClass::PracRegister, [] { return new TPracRegisterFm; });
  ChildForms::Register(WindowClass::InsureRegister, [] { return new TInsureRegisterFm; });
  ChildForms::Register(WindowClass::AssetRegister, [] { return new TAssetRegisterFm; });
  ChildForms::Register(WindowClass::SecurityRegister, [] { return new TSecurityRegisterFm; });
  ChildForms::Register(WindowClass::DebtRegister, [] { return new TDebtRegisterFm; });
  ChildForms::Register(WindowClass::ExchangeRegister, [] { return new TExchangeRegisterFm; });
  ChildForms::Register(WindowClass::NMarketDebtRegister, [] { return new TNMarketDebtRegisterFm; });
  ChildForms::Register(WindowClass::OpenFundsRegister, [] { return new TOpenFundsRegisterFm; });
  // The link command "_FundConvertDlg" opens the fund switch without an account.
  CommandServices().ShowFundConvertDlg = [](int acctID) { TFundConvertDlgFm::ShowFundConvertDlg(acctID); };
  // A stored transaction opens in its entry dialog as seen from the register's account.
  TDealFm::SetEditTransactionDlg([](int transID, int transType, int acctID) {
    return TransDlg::TTransDlgFm::EditTransactionOfAcct(transID, transType, acctID);
  });
}

// The hooks keep the bare pointer, so call this again with nullptr before the controller is
// destroyed.
void SetRegisterController(TMainCtrl *ctrl)
{
  TDealFm::Controller() = ctrl;
  // Both hooks are emptied because their functions use ctrl without testing it for null.
  if (!ctrl) {
    TDealFm::OpenRegisterHook() = nullptr;
    TTransClipboard::SlotHook() = nullptr;
    return;
  }
  // The copied transaction belongs to the open book and goes when it closes.
  TTransClipboard::SlotHook() = [ctrl]() -> TClipBoardRecord * {
    // The book is looked up at each call, so the answer follows its opening and closing. The
    // result points into the book itself and must not be kept beyond it.
    return ctrl->Book && ctrl->Book->IsOpen() ? &ctrl->Book->ClipboardRecord : nullptr;
  };
  TDealFm::OpenRegisterHook() = [ctrl](const QString &className, int acctID) {
    ctrl->ShowChild(className, acctID, false, 0);
  };
}

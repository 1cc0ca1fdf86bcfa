/*
 * Holds what loan dialogs have in common: the loan account, money account and person lists, their
 * reset and their checks. The constructor only creates the controls; AddAccountRows places them
 * and LoadAccountLists fills them. ResetForNew and ValidateInput handle the shared choices first
 * and end with ClearAmounts and ValidateAmounts for the amounts.
 */
#include "DebtDlgFm.h"

#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "NewItems.h"

namespace TransDlg {

using namespace DialogFields;

TDebtDlgFm::TDebtDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
{
  SelDebtAcct = KeyDropDown(RzPanel1, "SelDebtAcct");
  SelAcct = KeyDropDown(RzPanel1, "SelAcct");
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  SelDebtAcct->AllowNone = false;  // the account lists offer no none entry
  SelAcct->AllowNone = false;
  SelDebtAcct->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(SelDebtAcct->Items(), 6, 0, false);
  };
  SelAcct->OnAddNew = NewAccountInto(SelAcct->Items(), CashAndBankGroup);
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("PERSON"), selPerson->Items());
  setMinimumWidth(480);
}

void TDebtDlgFm::AddAccountRows()
{
  AddInputRow(QStringLiteral("借贷款账户"), SelDebtAcct);
  AddInputRow(QStringLiteral("资金账户"), SelAcct);
  AddInputRow(QStringLiteral("人员"), selPerson);
}

void TDebtDlgFm::LoadAccountLists(int loanAcct, int moneyAcct)
{
  LoadAcctDropDown(DebtAcctKinds, SelDebtAcct->Items(), 3, {}, loanAcct);
  LoadAcctDropDown(DebtMoneyAcctKinds, SelAcct->Items(), LinkFilter::WithoutLinkedCash, {}, moneyAcct);
  LoadPersonDropDown(0, selPerson->Items());
}

void TDebtDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  // Only the loan account is preset from AcctID; the money account and person start empty.
  SelDebtAcct->SetKey(AcctID);
  SelAcct->SetKey(0);
  selPerson->SetKey(0);
  ClearAmounts();
}

bool TDebtDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (SelDebtAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择一个借贷款账户"), SelDebtAcct);
  // The money account is optional, so currencies are compared only when one is chosen.
  if (SelAcct->Key() > 0 && !SameAcctCurrency(SelDebtAcct, SelAcct))
    return Refuse(QStringLiteral("账户的币种不一样，不能保存"), SelAcct);
  // Amounts are checked last, once a loan account is certain.
  return ValidateAmounts();
}

}  // namespace TransDlg

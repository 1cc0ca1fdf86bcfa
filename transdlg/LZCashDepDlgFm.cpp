/*
 * Runs the form that pays money into a deposit, recorded as a transfer whose source account is
 * optional. The base class provides the two account lists and their checks, and this class adds
 * the amount and moves the values between the controls and the entry. FillTransaction does not
 * check the input again, so it relies on ValidateInput having passed.
 */
#include "LZCashDepDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "KeyDropDown.h"

namespace TransDlg {

using namespace DialogFields;

TLZCashDepDlgFm::TLZCashDepDlgFm(QWidget *parent) : TFixDepDlgBase(parent)
{
  setWindowTitle(QStringLiteral("存款"));
  AddAccountRows("selAcct", QStringLiteral("定期账户"), "SelCAcct", QStringLiteral("资金来源"));
  // These are second names for the base class's lists, not widgets of their own.
  selAcct = m_depositList;
  SelCAcct = m_otherList;
  edAmount = AmountEdit(RzPanel1, "edAmount");
  edAmount->setMaxLength(12);
  DeclareField({.Edit = edAmount, .Caption = "金额", .Empty = NoAmountText, .Refused = "金额不能为零和负数",
                .AsTyped = true, .Get = MoneyOf(&TFixedLZDeposit::GetAmount), .Set = MoneyInto(&TXfer::SetAmount)});
  AddFieldRows({edAmount});
  AddPersonRow();
  AddDescriptionRow();
}

void TLZCashDepDlgFm::LoadLists(const TStdTransaction *trans)
{
  const auto *xfer = dynamic_cast<const TXfer *>(trans);
  // The entry's own accounts go along with the request; a new entry passes 0 for both.
  LoadAccountLists(CashAcctKinds, 3, xfer ? xfer->GetToAcct() : 0, xfer ? xfer->GetFromAcct() : 0);
}

bool TLZCashDepDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *xfer = dynamic_cast<TFixedLZDeposit *>(&trans);
  if (!xfer)
    return false;
  AcctID = xfer->GetToAcct();
  selAcct->SetKey(AcctID);
  SelCAcct->SetKey(xfer->GetFromAcct());
  selPerson->SetKey(xfer->PersonID);
  ShowFields(trans);
  return true;
}

std::unique_ptr<TStdTransaction> TLZCashDepDlgFm::MakeTransaction() { return std::make_unique<TFixedLZDeposit>(Mode); }

void TLZCashDepDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  selAcct->SetKey(AcctID);
  SelCAcct->SetKey(0);
  ClearFields();
  selPerson->SetKey(0);
}

bool TLZCashDepDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput() || !CheckAccounts())
    return false;
  return CheckFields();
}

bool TLZCashDepDlgFm::FillTransaction()
{
  auto &xfer = dynamic_cast<TXfer &>(*Transaction);
  xfer.SetToAcct(selAcct->Key());
  // A key of zero or below is stored as 0, which means no source account.
  xfer.SetFromAcct(qMax(0, SelCAcct->Key()));
  FillFields(xfer);
  xfer.SetCurrency(DepositCurrency());
  xfer.PersonID = qMax(0, selPerson->Key());
  return true;
}

}  // namespace TransDlg

/*
 * Collects a transfer between two accounts and keeps its currency in step with them.
 * UpdateCurrencyState does the coupling: it runs when either account list closes, after a stored
 * transfer is shown and after a reset, and enables the currency list only if neither account fixes
 * the currency. ValidateInput uses that enabled state to decide whether a choice is required.
 * FillTransaction reads the currency list in both cases, so the list has to be current even while
 * disabled.
 */
#include "CashXferDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "sdObject.h"

#include <QLabel>

namespace TransDlg {

using namespace DialogFields;

namespace {
// Every kind but household goods.
constexpr quint16 XferAcctKinds = 0x3FFE & ~(1 << 11);
}  // namespace

TCashXferDlgFm::TCashXferDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
{
  setWindowTitle(QStringLiteral("资金转账"));
  selAcctOut = KeyDropDown(RzPanel1, "selAcctOut");
  selAcctIn = KeyDropDown(RzPanel1, "selAcctIn");
  SelCurrType = KeyDropDown(RzPanel1, "SelCurrType");
  SelCurrType->AllowNone = false;
  edAmount = AmountEdit(RzPanel1, "edAmount");
  edAmount->setMaxLength(12);
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  LBCurr = new QLabel(QStringLiteral("转账币种"), RzPanel1);
  LBCurr->setObjectName(QStringLiteral("LBCurr"));
  AddInputRow(QStringLiteral("转出账户"), selAcctOut);
  AddInputRow(QStringLiteral("转入账户"), selAcctIn);
  AddInputRow(LBCurr, SelCurrType);
  // Declares once how the amount is captioned, checked, read and written. CheckFields, ShowFields,
  // FillFields and ClearFields work from this, so the other methods here never touch edAmount
  // themselves.
  DeclareField({.Edit = edAmount, .Caption = "转账金额", .Empty = "请输入转账金额", .Refused = XferAmountRefusedText,
                .AsTyped = true, .Get = MoneyOf(&TXfer::GetAmount), .Set = MoneyInto(&TXfer::SetAmount)});
  AddFieldRows({edAmount});
  AddInputRow(QStringLiteral("人员"), selPerson);
  AddDescriptionRow();
  for (TKVDropDownList *acct : {selAcctOut, selAcctIn}) {
    acct->OnAddNew = NewAccountInto(acct->Items(), 0);
    acct->OnCloseUp = [this] { UpdateCurrencyState(); };
  }
  SelCurrType->OnAddNew = AddNewOfKind(QStringLiteral("CURRENCY"), SelCurrType->Items());
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  setMinimumWidth(480);
}

void TCashXferDlgFm::LoadLists(const TStdTransaction *trans)
{
  LoadCurrencyDropDown(SelCurrType->Items());
  LoadPersonDropDown(0, selPerson->Items());
  const auto *xfer = dynamic_cast<const TXfer *>(trans);
  // The mask works out to 0x37FE, bits 1 to 13 without bit 11. Each list is given the account
  // stored on its own side, or 0 when there is no transfer.
  LoadAcctDropDown(XferAcctKinds, selAcctOut->Items(), LinkFilter::WithoutLinkedCash, {}, xfer ? xfer->GetFromAcct() : 0);
  LoadAcctDropDown(XferAcctKinds, selAcctIn->Items(), LinkFilter::WithoutLinkedCash, {}, xfer ? xfer->GetToAcct() : 0);
}

bool TCashXferDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *xfer = dynamic_cast<TXfer *>(&trans);
  // The cast alone is not enough, since the currency exchanges are TXfer objects too.
  if (!xfer || trans.TransType() != TTT_CashXfer)
    return false;
  selAcctOut->SetKey(xfer->GetFromAcct());
  selAcctIn->SetKey(xfer->GetToAcct());
  selPerson->SetKey(xfer->PersonID);
  SelCurrType->SetKey(xfer->GetToCurrency());
  ShowFields(trans);
  AcctID = xfer->GetFromAcct();
  // Runs after the stored currency is set: it replaces that only when an account has its own
  // currency, so a freely chosen one survives.
  UpdateCurrencyState();
  return true;
}

std::unique_ptr<TStdTransaction> TCashXferDlgFm::MakeTransaction() { return std::make_unique<TCashXfer>(Mode); }

void TCashXferDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  if (AcctID <= 0 && selAcctOut->Items().Count() > 0)
    AcctID = selAcctOut->Items().KeyAt(0);
  selAcctOut->SetKey(AcctID);
  // Both sides start on the same account, a pair that ValidateInput refuses until one of them is
  // changed.
  selAcctIn->SetKey(AcctID);
  ClearFields();
  selPerson->SetKey(0);
  SelCurrType->SetKey(0);
  UpdateCurrencyState();
}

void TCashXferDlgFm::UpdateCurrencyState()
{
  // A foreign-exchange account holds any currency (0), as does no account.
  auto own = [](int acct) { return acct > 0 ? AcctCurrency(acct, false) : 0; };
  const int out = own(selAcctOut->Key());
  const int in = own(selAcctIn->Key());
  // With a paying account in currency 1 and a foreign-exchange account receiving, out is 1 and in
  // is 0, so pick is false and currency 1 is shown. With 1 and 2 the list shows 1, and
  // ValidateInput later refuses the pair.
  const bool pick = out <= 0 && in <= 0;
  if (!pick) {
    int currency = 0;
    if (in > 0)
      currency = in;
    if (out > 0)
      currency = out;  // the paying side wins
    SelCurrType->SetKey(currency);
  }
  LBCurr->setEnabled(pick);
  SelCurrType->setEnabled(pick);
}

bool TCashXferDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  const int out = selAcctOut->Key(), in = selAcctIn->Key();
  if (out <= 0 && in <= 0)
    return Refuse(QStringLiteral("请选择转入转出账户"), selAcctOut);
  // At least one key is above 0 here, so equal keys mean one real account on both sides.
  if (out == in)
    return Refuse(QStringLiteral("转出转入账户不能相同"), selAcctIn);
  const int outCurrency = out > 0 ? AcctCurrency(out, false) : 0;
  const int inCurrency = in > 0 ? AcctCurrency(in, false) : 0;
  // A 0 on either side fits any currency; only two differing currencies above 0 conflict.
  if (outCurrency > 0 && inCurrency > 0 && outCurrency != inCurrency)
    return Refuse(QStringLiteral("转出转入账户货币不相同，不能转账"), selAcctIn);
  if (SelCurrType->isEnabled() && SelCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择转账货币"), SelCurrType);
  return CheckFields();
}

bool TCashXferDlgFm::FillTransaction()
{
  auto &xfer = dynamic_cast<TXfer &>(*Transaction);
  // An empty side is stored as 0, even if its list reports a negative key.
  xfer.SetFromAcct(qMax(0, selAcctOut->Key()));
  xfer.SetToAcct(qMax(0, selAcctIn->Key()));
  xfer.SetCurrency(SelCurrType->Key());
  xfer.PersonID = qMax(0, selPerson->Key());
  FillFields(xfer);
  return true;
}

}  // namespace TransDlg

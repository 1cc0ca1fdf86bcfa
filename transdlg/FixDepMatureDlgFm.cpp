/*
 * Lets the user enter a TFixedDepositMature and carries its values between the widgets and the
 * transaction. The constructor declares principal and interest once, with their refusal texts and
 * accessors, and the showing, clearing, checking and filling methods work through those
 * declarations. Picking a deposit in a new entry proposes both figures. The renewal box decides
 * the target: a renewed deposit is its own target, so its account is kept out of the cash list.
 */
#include "FixDepMatureDlgFm.h"

#include "AcctObjBalance.h"
#include "DepositAcct.h"
#include "DepositTrans.h"
#include "DialogFields.h"
#include "KeyDropDown.h"

#include <QCheckBox>

namespace TransDlg {

using namespace DialogFields;

TFixDepMatureDlgFm::TFixDepMatureDlgFm(QWidget *parent) : TFixDepDlgBase(parent)
{
  setWindowTitle(QStringLiteral("定期到期|续存"));
  AddAccountRows("selFixedAcct", QStringLiteral("定期账户"), "selCashInAcct", QStringLiteral("资金账户"));
  // Second names for lists the base class holds, not further widgets.
  selFixedAcct = m_depositList;
  selCashInAcct = m_otherList;
  edAmount = AmountEdit(RzPanel1, "edAmount");
  edInterest = AmountEdit(RzPanel1, "edInterest");
  for (TKVCalcuEdit *e : {edAmount, edInterest})
    e->setMaxLength(12);
  DeclareField({.Edit = edAmount, .Caption = "到期本金", .Empty = "请输入到期本金", .Refused = "到期本金不能为零和负数",
                .AsTyped = true, .Get = MoneyOf(&TFixedDepositMature::Principal),
                .Set = MoneyInto(&TFixedDepositMature::Principal)});
  // Interest of 0 is accepted, unlike a principal of 0.
  DeclareField({.Edit = edInterest, .Caption = "利息", .Empty = "请输入利息", .Refused = "利息不能为负数",
                .Rule = TFieldRule::NotNegative, .AsTyped = true, .Get = MoneyOf(&TFixedDepositMature::Interest),
                .Set = MoneyInto(&TFixedDepositMature::Interest)});
  AddFieldRows({edAmount, edInterest});
  AddPersonRow();
  RzCbContinue = new QCheckBox(QStringLiteral("到期续存"), RzPanel1);
  RzCbContinue->setObjectName(QStringLiteral("RzCbContinue"));
  AddInputRow(QString(), RzCbContinue);
  AddDescriptionRow();
  // A TransID of 0 marks a new entry; in a stored one, picking another deposit must not overwrite
  // the recorded amounts.
  selFixedAcct->OnCloseUp = [this] {
    if (TransID == 0)
      ProposeDefaults();
  };
}

void TFixDepMatureDlgFm::LoadLists(const TStdTransaction *trans)
{
  const auto *m = dynamic_cast<const TFixedDepositMature *>(trans);
  // A null trans, or one of another type, makes the cast give null, and both accounts are passed
  // as 0.
  LoadAccountLists(PayoutAcctKinds, LinkFilter::WithoutLinkedCash, m ? m->FromAcct : 0, m && !m->Renew ? m->ToAcct : 0);
}

bool TFixDepMatureDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *m = dynamic_cast<TFixedDepositMature *>(&trans);
  if (!m)
    return false;
  AcctID = m->FromAcct;
  selFixedAcct->SetKey(AcctID);
  selCashInAcct->SetKey(m->Renew ? 0 : m->ToAcct);
  selPerson->SetKey(m->PersonID);
  ShowFields(trans);
  RzCbContinue->setChecked(m->Renew);
  return true;
}

std::unique_ptr<TStdTransaction> TFixDepMatureDlgFm::MakeTransaction()
{
  return std::make_unique<TFixedDepositMature>(Mode);
}

void TFixDepMatureDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  selFixedAcct->SetKey(AcctID);
  selCashInAcct->SetKey(0);
  ClearFields();
  selPerson->SetKey(0);
  RzCbContinue->setChecked(false);
  // Comes last, because it reads the deposit selected above and ClearFields would wipe its
  // proposal.
  ProposeDefaults();
}

void TFixDepMatureDlgFm::ProposeDefaults()
{
  // Zeroed before the early return, so the interest of a previously chosen deposit does not
  // linger.
  edInterest->SetValue(0);
  TFixedDepositAcct deposit;
  if (selFixedAcct->Key() <= 0 || !deposit.Load(selFixedAcct->Key()))
    return;
  const Money principal = AcctObjBalance() ? AcctObjBalance()->GetAcctBalance(deposit.ID, true) : Money();
  edAmount->SetValue(principal.ToDouble());
  // An end amount of 10300 on a balance of 10000 proposes 300; an end amount at or below the
  // balance leaves the 0 set above.
  const Money interest = deposit.EndAmount - principal;
  if (interest > Money())
    edInterest->SetValue(interest.ToDouble());
}

bool TFixDepMatureDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput() || !CheckAccounts())
    return false;
  return CheckFields();
}

bool TFixDepMatureDlgFm::FillTransaction()
{
  auto &m = dynamic_cast<TFixedDepositMature &>(*Transaction);
  m.FromAcct = selFixedAcct->Key();
  m.Renew = RzCbContinue->isChecked();
  // With deposit 7 and cash account 3 chosen, a renewal stores 7 and a payout stores 3; a negative
  // key is stored as 0.
  m.ToAcct = m.Renew ? m.FromAcct : qMax(0, selCashInAcct->Key());
  FillFields(m);
  m.PersonID = qMax(0, selPerson->Key());
  m.CurrencyID = DepositCurrency();
  return true;
}

}  // namespace TransDlg

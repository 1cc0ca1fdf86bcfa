/*
 * Runs the form that books one amount against an account, either as a fee or as interest income.
 * The constructor creates the inputs and binds the amount field to TInvestFee; LoadLists fills the
 * drop-downs, ShowTransaction copies a stored entry into the controls and FillTransaction copies
 * them back. AcctID links these steps: it helps choose the currency of the account list,
 * preselects the account of a new entry and is updated when an entry is filled.
 */
#include "InvestFeeDlgFm.h"

#include "AcctServices.h"
#include "CashTrans.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace TransDlg {

using namespace DialogFields;

TInvestFeeDlgFm::TInvestFeeDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
{
  setWindowTitle(QStringLiteral("其它费用或利息"));
  selInvestAcct = KeyDropDown(RzPanel1, "selInvestAcct");
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  edAmount = AmountEdit(RzPanel1, "edAmount");
  auto *kinds = new QWidget(RzPanel1);
  auto *kindLayout = new QHBoxLayout(kinds);
  kindLayout->setContentsMargins(0, 0, 0, 0);
  // Both buttons have the parent kinds, so Qt makes them exclusive. FillTransaction can therefore
  // read RdDec alone.
  RdDec = new QRadioButton(QStringLiteral("费用"), kinds);
  RdAdd = new QRadioButton(QStringLiteral("利息收入"), kinds);
  RdDec->setObjectName(QStringLiteral("RdDec"));
  RdAdd->setObjectName(QStringLiteral("RdAdd"));
  kindLayout->addWidget(RdDec);
  kindLayout->addWidget(RdAdd);
  kindLayout->addStretch(1);
  AddInputRow(QStringLiteral("资金账户"), selInvestAcct);
  AddInputRow(QStringLiteral("人员"), selPerson);
  // The amount carries no sign; whether it is a fee or an income comes from the radio buttons.
  DeclareField({.Edit = edAmount, .Caption = "金额", .Refused = NoAmountText, .Rule = TFieldRule::NotNegative,
                .AsTyped = true, .Get = MoneyOf(&TInvestFee::GetAmount), .Set = MoneyInto(&TInvestFee::SetAmount)});
  AddFieldRows({edAmount});
  AddInputRow(QString(), kinds);
  AddDescriptionRow();
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  selInvestAcct->OnAddNew = NewAccountInto(selInvestAcct->Items(), CashAndBankGroup);
  setMinimumWidth(480);
}

TInvestFeeDlgFm::~TInvestFeeDlgFm() = default;

void TInvestFeeDlgFm::LoadLists(const TStdTransaction *trans)
{
  LoadPersonDropDown(0, selPerson->Items());
  // The accounts that can carry a fee or an interest, in the currency of the entry's
  // account when known; a stored entry's account stays selectable.
  const auto *fee = dynamic_cast<const TInvestFee *>(trans);
  // A stored entry's own account decides the currency; AcctID serves when trans is null or of
  // another type.
  const int acct = fee ? fee->AcctID : AcctID;
  bool known = false;
  // Text that is not a positive number leaves currencies empty, so no currency is passed on to the
  // list.
  const int currency = AcctCurrencyText(acct).toInt(&known);
  QList<int> currencies;
  if (known && currency > 0)
    currencies << currency;
  LoadAcctDropDown(FeeAcctKinds, selInvestAcct->Items(), LinkFilter::WithoutLinkedCash, currencies, fee ? fee->AcctID : 0);
}

bool TInvestFeeDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *fee = dynamic_cast<TInvestFee *>(&trans);
  if (!fee)
    return false;
  AcctID = fee->AcctID;
  selInvestAcct->SetKey(fee->AcctID);
  ShowFields(trans);
  selPerson->SetKey(fee->PersonID);
  RdDec->setChecked(fee->IsFee);
  RdAdd->setChecked(!fee->IsFee);
  return true;
}

std::unique_ptr<TStdTransaction> TInvestFeeDlgFm::MakeTransaction() { return std::make_unique<TInvestFee>(Mode); }

void TInvestFeeDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  selInvestAcct->SetKey(AcctID);
  selPerson->SetKey(0);
  ClearFields();
  RdDec->setChecked(true);
}

bool TInvestFeeDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (selInvestAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择一个资金账户"), selInvestAcct);
  return CheckFields();
}

bool TInvestFeeDlgFm::FillTransaction()
{
  // A reference cast throws std::bad_cast on a wrong type, so Transaction must exist and be the
  // kind MakeTransaction creates.
  auto &fee = dynamic_cast<TInvestFee &>(*Transaction);
  fee.SetAccount(selInvestAcct->Key());
  fee.SetFeeKind(RdDec->isChecked());
  FillFields(fee);
  fee.PersonID = qMax(0, selPerson->Key());
  // ResetForNew selects AcctID, so the account just used is remembered here.
  AcctID = selInvestAcct->Key();
  return true;
}

}  // namespace TransDlg

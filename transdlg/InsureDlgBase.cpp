/*
 * Builds one insurance dialog out of a layout: the constructor creates the money account and the
 * check box only when the layout asks, and the other methods test those pointers for null before
 * use. Two kinds of transaction pass through it, TInsurePayFee with an insurance and a money
 * account and TAcctBalaAdjust with an insurance account only, told apart by dynamic_cast. The
 * layout's TransType decides what MakeTransaction creates and what ShowTransaction accepts, and
 * the amount goes through the declared field's getter and setter.
 */
#include "InsureDlgBase.h"

#include "DialogFields.h"
#include "DicFill.h"
#include "GoodsTrans.h"
#include "NewItems.h"
#include "sdUtils.h"

#include <QCheckBox>

namespace TransDlg {

using namespace DialogFields;

namespace {
constexpr int InsureKind = 13;

// A premium or benefit, or the change of the cash value.
double AmountOfEntry(TStdTransaction &t)
{
  // A premium or benefit is shown without its sign, so a stored -500 appears as 500; an adjustment
  // keeps its sign.
  if (const auto *fee = dynamic_cast<const TInsurePayFee *>(&t))
    return fee->GetAmount().Abs().ToDouble();
  return dynamic_cast<const TAcctBalaAdjust &>(t).GetAmount().ToDouble();
}

void SetAmountOfEntry(TStdTransaction &t, const TFieldValue &v)
{
  if (auto *fee = dynamic_cast<TInsurePayFee *>(&t))
    fee->SetAmount(v.Amount);
  else
    dynamic_cast<TAcctBalaAdjust &>(t).SetAmount(v.Amount);
}
}  // namespace

TInsureDlgBase::TInsureDlgBase(const TLayout &layout, QWidget *parent)
  : TTransDlgFm(parent)
  , m_layout(layout)
{
  setWindowTitle(layout.Caption);
  SelAcct = KeyDropDown(RzPanel1, "SelAcct");
  SelAcct->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(SelAcct->Items(), InsureKind, 0, false);
  };
  AddInputRow(QStringLiteral("保险账户"), SelAcct);
  if (!layout.MoneyCaption.isEmpty()) {
    SelFundAcct = KeyDropDown(RzPanel1, "SelFundAcct");
    SelFundAcct->OnAddNew = NewAccountInto(SelFundAcct->Items(), CashAndBankGroup);
    AddInputRow(layout.MoneyCaption, SelFundAcct);
  }
  edAmount = AmountEdit(RzPanel1, "edAmount");
  edAmount->setMaxLength(12);
  // A surrender may be of 0.
  DeclareField({.Edit = edAmount, .Caption = "金额", .Empty = NoAmountText,
                .Refused = layout.ZeroAllowed ? "金额不能为负数" : "金额不能为零和负数",
                .Rule = layout.ZeroAllowed ? TFieldRule::NotNegative : TFieldRule::Positive, .AsTyped = true,
                .Get = AmountOfEntry, .Set = SetAmountOfEntry});
  AddFieldRows({edAmount});
  AddDescriptionRow();
  if (layout.ValueCheck) {
    chkAffectBala = new QCheckBox(QStringLiteral("不影响保险账户的现金价值"), RzPanel1);
    chkAffectBala->setObjectName(QStringLiteral("chkAffectBala"));
    // Placed in column 1 of a new row after the last one, so the box lines up under the input
    // fields.
    InputLayout()->addWidget(chkAffectBala, InputLayout()->rowCount(), 1);
  }
  setMinimumWidth(460);
}

void TInsureDlgBase::LoadLists(const TStdTransaction *trans)
{
  // For a new entry both stay 0 and no stored account is kept in the lists; a stored entry passes
  // its own accounts as the ones to keep.
  int insure = 0, money = 0;
  if (const auto *fee = dynamic_cast<const TInsurePayFee *>(trans)) {
    insure = fee->InsureAcct;
    money = fee->CashAcct;
  } else if (const auto *adjust = dynamic_cast<const TAcctBalaAdjust *>(trans)) {
    insure = adjust->AcctID;
  }
  LoadAcctDropDown(InsureAcctKinds, SelAcct->Items(), 3, {}, insure);
  if (SelFundAcct)
    LoadAcctDropDown(IncExpAcctKinds, SelFundAcct->Items(), 3, {}, money);
}

bool TInsureDlgBase::ShowTransaction(TStdTransaction &trans)
{
  // One class can serve several types, so the type number is compared before the cast.
  if (trans.TransType() != m_layout.TransType)
    return false;
  if (auto *fee = dynamic_cast<TInsurePayFee *>(&trans)) {
    AcctID = fee->InsureAcct;
    SelAcct->SetKey(fee->InsureAcct);
    if (SelFundAcct)
      SelFundAcct->SetKey(fee->CashAcct);
    ShowFields(trans);
    if (chkAffectBala)
      chkAffectBala->setChecked(fee->NoSaving);
    return true;
  }
  auto *adjust = dynamic_cast<TAcctBalaAdjust *>(&trans);
  if (!adjust)
    return false;
  AcctID = adjust->AcctID;
  SelAcct->SetKey(adjust->AcctID);
  ShowFields(trans);
  return true;
}

std::unique_ptr<TStdTransaction> TInsureDlgBase::MakeTransaction()
{
  return TStdTransaction::CreateByType(m_layout.TransType, Mode);
}

void TInsureDlgBase::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  SelAcct->SetKey(AcctID);
  if (SelFundAcct)
    SelFundAcct->SetKey(0);
  ClearFields();
}

bool TInsureDlgBase::RefuseField(const QString &message, QWidget *field)
{
  if (!m_layout.PlainMessages)
    return Refuse(message, field);
  ShowMsg(message);
  if (field)
    field->setFocus();
  return false;
}

bool TInsureDlgBase::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (SelAcct->Key() <= 0)
    return RefuseField(QStringLiteral("请选择一个保险账户"), SelAcct);
  // Without a money account there is nothing to compare. With currencies 1 and 2 the entry is
  // refused, as its single amount could not stand for both accounts.
  if (SelFundAcct && SelFundAcct->Key() > 0) {
    const int own = AcctCurrency(SelAcct->Key(), false), other = AcctCurrency(SelFundAcct->Key(), false);
    if (own != other)
      return RefuseField(QStringLiteral("账户的币种不一样，不能保存"), SelFundAcct);
  }
  return CheckFields();
}

bool TInsureDlgBase::FillTransaction()
{
  if (auto *fee = dynamic_cast<TInsurePayFee *>(Transaction)) {
    fee->InsureAcct = SelAcct->Key();
    // With no money account chosen, or no such field in the layout, 0 is stored.
    fee->CashAcct = SelFundAcct ? qMax(0, SelFundAcct->Key()) : 0;
    FillFields(*fee);
    if (chkAffectBala)
      fee->NoSaving = chkAffectBala->isChecked();
    return true;
  }
  // Reached for changes of the cash value; the reference cast throws std::bad_cast on another
  // type.
  auto &adjust = dynamic_cast<TAcctBalaAdjust &>(*Transaction);
  adjust.SetAccount(SelAcct->Key());
  FillFields(adjust);
  return true;
}

}  // namespace TransDlg

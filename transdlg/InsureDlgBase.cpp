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
}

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
  AddInputRow(QStringLiteral("金额"), edAmount);
  AddDescriptionRow();
  if (layout.ValueCheck) {
    chkAffectBala = new QCheckBox(QStringLiteral("不影响保险账户的现金价值"), RzPanel1);
    chkAffectBala->setObjectName(QStringLiteral("chkAffectBala"));
    InputLayout()->addWidget(chkAffectBala, InputLayout()->rowCount(), 1);
  }
  setMinimumWidth(460);
}

void TInsureDlgBase::LoadLists(const TStdTransaction *trans)
{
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
  if (trans.TransType() != m_layout.TransType)
    return false;
  if (auto *fee = dynamic_cast<TInsurePayFee *>(&trans)) {
    AcctID = fee->InsureAcct;
    SelAcct->SetKey(fee->InsureAcct);
    if (SelFundAcct)
      SelFundAcct->SetKey(fee->CashAcct);
    edAmount->SetValue(fee->GetAmount().Abs().ToDouble());
    if (chkAffectBala)
      chkAffectBala->setChecked(fee->NoSaving);
    return true;
  }
  auto *adjust = dynamic_cast<TAcctBalaAdjust *>(&trans);
  if (!adjust)
    return false;
  AcctID = adjust->AcctID;
  SelAcct->SetKey(adjust->AcctID);
  edAmount->SetValue(adjust->GetAmount().ToDouble());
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
  edAmount->SetValue(0);
}

bool TInsureDlgBase::Deny(const QString &message, QWidget *field)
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
    return Deny(QStringLiteral("请选择一个保险账户"), SelAcct);
  if (SelFundAcct && SelFundAcct->Key() > 0) {
    const int own = AcctCurrency(SelAcct->Key(), false), other = AcctCurrency(SelFundAcct->Key(), false);
    if (own != other)
      return Deny(QStringLiteral("账户的币种不一样，不能保存"), SelFundAcct);
  }
  if (edAmount->text().trimmed().isEmpty())
    return Deny(QString::fromUtf8(NoAmountText), edAmount);
  Money amount;
  if (!CheckAmount(edAmount, amount))
    return false;
  if (m_layout.ZeroAllowed && amount < Money())
    return Deny(QStringLiteral("金额不能为负数"), edAmount);
  if (!m_layout.ZeroAllowed && amount <= Money())
    return Deny(QStringLiteral("金额不能为零和负数"), edAmount);
  return true;
}

bool TInsureDlgBase::FillTransaction()
{
  const Money amount = AmountOf(*edAmount);
  if (auto *fee = dynamic_cast<TInsurePayFee *>(Transaction)) {
    fee->InsureAcct = SelAcct->Key();
    fee->CashAcct = SelFundAcct ? qMax(0, SelFundAcct->Key()) : 0;
    fee->SetAmount(amount);
    if (chkAffectBala)
      fee->NoSaving = chkAffectBala->isChecked();
    return true;
  }
  auto &adjust = dynamic_cast<TAcctBalaAdjust &>(*Transaction);
  adjust.SetAccount(SelAcct->Key());
  adjust.SetAmount(amount);
  return true;
}

}  // namespace TransDlg

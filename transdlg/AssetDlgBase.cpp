#include "AssetDlgBase.h"

#include "DialogFields.h"
#include "DicFill.h"
#include "GoodsTrans.h"
#include "NewItems.h"
#include "StdAcct.h"
#include "sdObject.h"

#include <array>

namespace TransDlg {

using namespace DialogFields;

namespace {
constexpr int AssetKind = 7;

struct TAssetDlgText {
  int TransType;
  const char *Caption;
  const char *AmountCaption;
  const char *ValueCaption;  // none: the dialog has only the change of value
  const char *NoAmount;
  const char *BadAmount;
  const char *NoValue;
  const char *BadValue;
};

// Indexed by TAssetDlgBase::TKind.
constexpr std::array<TAssetDlgText, 4> AssetDlgTexts{{
    {TTT_AssetInvest, "资产投资", "投资金额", "投资现值", "请输入投资金额", "投资金额不能为负数", "请输入投资现值",
     "投资现值不能为负数"},
    {TTT_AssetEncash, "资产变现", "实得金额", "变现价值", "请输入实得金额", "实得金额不能为负数", "请输入变现价值",
     "变现价值不能为负数"},
    {TTT_AssetIncrement, "资产增值", "增加价值", nullptr, "增加价值不能为空", "增加价值不能为零和负数", nullptr, nullptr},
    {TTT_AssetDevaluate, "资产贬值", "损耗价值", nullptr, "损耗价值不能为空", "损耗价值不能为零和负数", nullptr, nullptr},
}};

const TAssetDlgText &TextOf(TAssetDlgBase::TKind kind) { return AssetDlgTexts.at(size_t(kind)); }

bool IsAssetAcct(int acctID)
{
  const std::unique_ptr<TStdAcct> acct = acctID > 0 ? TStdAcct::CreateByID(acctID) : nullptr;
  return acct && acct->AcctType == AssetKind;
}
}  // namespace

TAssetDlgBase::TAssetDlgBase(TKind kind, QWidget *parent)
  : TTransDlgFm(parent)
  , m_kind(kind)
{
  const TAssetDlgText &text = TextOf(kind);
  setWindowTitle(QString::fromUtf8(text.Caption));
  SelAcct = KeyDropDown(RzPanel1, "SelAcct");
  SelAcct->AllowNone = false;
  SelAcct->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(SelAcct->Items(), AssetKind, 0, false);
  };
  AddInputRow(QStringLiteral("资产账户"), SelAcct);
  if (HasMoney()) {
    SelCAcct = KeyDropDown(RzPanel1, "SelCAcct");
    SelCAcct->AllowNone = false;
    SelCAcct->OnAddNew = NewAccountInto(SelCAcct->Items(), CashAndBankGroup);
    AddInputRow(QStringLiteral("资金账户"), SelCAcct);
  }
  edAmount = AmountEdit(RzPanel1, "edAmount");
  edAmount->setMaxLength(12);
  AddInputRow(QString::fromUtf8(text.AmountCaption), edAmount);
  if (text.ValueCaption) {
    edValue = AmountEdit(RzPanel1, "edValue");
    edValue->setMaxLength(12);
    AddInputRow(QString::fromUtf8(text.ValueCaption), edValue);
  }
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  selPerson->AllowNone = true;
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  AddInputRow(QStringLiteral("人员"), selPerson);
  AddDescriptionRow();
  setMinimumWidth(460);
}

void TAssetDlgBase::LoadLists(const TStdTransaction *trans)
{
  int asset = 0, money = 0;
  if (const auto *invest = dynamic_cast<const TAssetInvest *>(trans)) {
    asset = invest->AssetAcct;
    money = invest->CashAcct;
  } else if (const auto *adjust = dynamic_cast<const TAcctBalaAdjust *>(trans)) {
    asset = adjust->AcctID;
  }
  // Any currency and any linked-account setting; a stored entry keeps its accounts listed.
  LoadAcctDropDown(AssetAcctKinds, SelAcct->Items(), 3, {}, asset);
  if (SelCAcct)
    LoadAcctDropDown(IncExpAcctKinds, SelCAcct->Items(), 3, {}, money);
  LoadPersonDropDown(0, selPerson->Items());
  selPerson->InsertNoneEntry();
}

bool TAssetDlgBase::ShowTransaction(TStdTransaction &trans)
{
  if (trans.TransType() != TextOf(m_kind).TransType)
    return false;
  if (auto *invest = dynamic_cast<TAssetInvest *>(&trans)) {
    // Read as seen from one of its accounts, the entry may have lost which account is
    // the asset: it is read again whole.
    if (trans.ID > 0 && !IsAssetAcct(invest->AssetAcct) && !trans.Load(trans.ID))
      return false;
    SelAcct->SetKey(invest->AssetAcct);
    SelCAcct->SetKey(invest->CashAcct);
    if (auto *encash = dynamic_cast<TAssetEncash *>(&trans)) {
      edAmount->SetValue(encash->GetMoney().ToDouble());
      edValue->SetValue(encash->GetValue().ToDouble());
    } else {
      edAmount->SetValue(invest->GetMoney().ToDouble());
      edValue->SetValue(invest->GetValue().ToDouble());
    }
    AcctID = invest->AssetAcct;
  } else if (auto *adjust = dynamic_cast<TAcctBalaAdjust *>(&trans)) {
    SelAcct->SetKey(adjust->AcctID);
    edAmount->SetValue(adjust->GetAmount().ToDouble());
    AcctID = adjust->AcctID;
  } else {
    return false;
  }
  selPerson->SetKey(trans.PersonID);
  return true;
}

std::unique_ptr<TStdTransaction> TAssetDlgBase::MakeTransaction()
{
  switch (m_kind) {
  case TKind::Invest: return std::make_unique<TAssetInvest>(Mode);
  case TKind::Encash: return std::make_unique<TAssetEncash>(Mode);
  case TKind::Increment: return std::make_unique<TAssetIncrement>(Mode);
  case TKind::Devaluate: return std::make_unique<TAssetDevaluate>(Mode);
  }
  return nullptr;
}

void TAssetDlgBase::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  SelAcct->SetKey(AcctID);
  if (SelCAcct)
    SelCAcct->SetKey(0);
  edAmount->SetValue(0);
  if (edValue)
    edValue->SetValue(0);
  selPerson->SetKey(0);
}

bool TAssetDlgBase::CheckFigure(TKVCalcuEdit *edit, const char *emptyText, const char *badText, bool zeroRefused)
{
  if (edit->text().trimmed().isEmpty())
    return Refuse(QString::fromUtf8(emptyText), edit);
  Money amount;
  if (!CheckAmount(edit, amount))
    return false;
  if (amount < Money() || (zeroRefused && amount.IsZero()))
    return Refuse(QString::fromUtf8(badText), edit);
  return true;
}

bool TAssetDlgBase::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (SelAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择一个资产账户"), SelAcct);
  if (SelCAcct && !SameAcctCurrency(SelAcct, SelCAcct))
    return Refuse(QStringLiteral("账户的币种不一样，不能保存"), SelCAcct);
  const TAssetDlgText &text = TextOf(m_kind);
  if (!CheckFigure(edAmount, text.NoAmount, text.BadAmount, !HasMoney()))
    return false;
  return !edValue || CheckFigure(edValue, text.NoValue, text.BadValue, false);
}

bool TAssetDlgBase::FillTransaction()
{
  const int asset = SelAcct->Key();
  const Money amount = AmountOf(*edAmount);
  if (auto *encash = dynamic_cast<TAssetEncash *>(Transaction)) {
    encash->SetMoney(amount);
    encash->SetValue(AmountOf(*edValue));
  } else if (auto *invest = dynamic_cast<TAssetInvest *>(Transaction)) {
    invest->SetMoney(amount);
    invest->SetValue(AmountOf(*edValue));
  }
  if (auto *invest = dynamic_cast<TAssetInvest *>(Transaction)) {
    invest->AssetAcct = asset;
    invest->CashAcct = qMax(0, SelCAcct->Key());
  } else {
    auto &adjust = dynamic_cast<TAcctBalaAdjust &>(*Transaction);
    adjust.SetAccount(asset);
    // A rise is stored positive, a fall negative.
    adjust.Direction = m_kind == TKind::Devaluate ? -1 : 1;
    adjust.SetAmount(amount);
  }
  Transaction->PersonID = qMax(0, selPerson->Key());
  AcctID = asset;
  return true;
}

}  // namespace TransDlg

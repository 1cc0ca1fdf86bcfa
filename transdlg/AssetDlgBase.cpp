/*
 * Runs one form for four kinds of asset entry, with a table row per kind supplying the transaction
 * type and texts. The constructor lays out the controls and declares the amount fields with a
 * getter, a setter and a rule; showing, checking, clearing and filling then go through those
 * declarations. Investment and encashment have a money account and a value field, while for a rise
 * or fall SelCAcct and edValue stay null and must be tested before use. AcctID carries the asset
 * account from one entry to the next.
 */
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
// Must agree with AssetAcctKinds in the header, which is the bit 1 << 7: the list filter uses the
// bit, the account check and new accounts use this number.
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

// The rows must stand in the order of TKind, since the enum value is the index. at() throws
// std::out_of_range for a value beyond the table.
const TAssetDlgText &TextOf(TAssetDlgBase::TKind kind) { return AssetDlgTexts.at(size_t(kind)); }

// The money of an investment or an encashment, or the change of value of a rise or fall.
double MoneyOfEntry(TStdTransaction &t)
{
  // Encashment is asked for first: FillTransaction handles both money kinds through the
  // TAssetInvest cast, so an encashment would match the next test too.
  if (const auto *encash = dynamic_cast<const TAssetEncash *>(&t))
    return encash->GetMoney().ToDouble();
  if (const auto *invest = dynamic_cast<const TAssetInvest *>(&t))
    return invest->GetMoney().ToDouble();
  // A reference cast throws std::bad_cast when the entry is none of the expected types, instead of
  // yielding a null pointer.
  return dynamic_cast<const TAcctBalaAdjust &>(t).GetAmount().ToDouble();
}

// A rise or fall takes the amount in its direction, set before.
void SetMoneyOfEntry(TStdTransaction &t, const TFieldValue &v)
{
  if (auto *encash = dynamic_cast<TAssetEncash *>(&t))
    encash->SetMoney(v.Amount);
  else if (auto *invest = dynamic_cast<TAssetInvest *>(&t))
    invest->SetMoney(v.Amount);
  else
    dynamic_cast<TAcctBalaAdjust &>(t).SetAmount(v.Amount);
}

// Used only by the edValue field, which exists for investment and encashment; a rise or fall would
// make the last cast throw.
double ValueOfEntry(TStdTransaction &t)
{
  if (const auto *encash = dynamic_cast<const TAssetEncash *>(&t))
    return encash->GetValue().ToDouble();
  return dynamic_cast<const TAssetInvest &>(t).GetValue().ToDouble();
}

void SetValueOfEntry(TStdTransaction &t, const TFieldValue &v)
{
  if (auto *encash = dynamic_cast<TAssetEncash *>(&t))
    encash->SetValue(v.Amount);
  else
    dynamic_cast<TAssetInvest &>(t).SetValue(v.Amount);
}

// An ID of 0 or below is answered with false without a lookup, and so is an account that cannot be
// created.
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
  // Accounts added from this list are created with the asset kind, so a new one fits the list it
  // is put into.
  SelAcct->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(SelAcct->Items(), AssetKind, 0, false);
  };
  AddInputRow(QStringLiteral("资产账户"), SelAcct);
  // HasMoney() reads m_kind, which the initialiser list has already set.
  if (HasMoney()) {
    SelCAcct = KeyDropDown(RzPanel1, "SelCAcct");
    SelCAcct->AllowNone = false;
    SelCAcct->OnAddNew = NewAccountInto(SelCAcct->Items(), CashAndBankGroup);
    AddInputRow(QStringLiteral("资金账户"), SelCAcct);
  }
  edAmount = AmountEdit(RzPanel1, "edAmount");
  edAmount->setMaxLength(12);
  // A change of value is above 0; money may be 0.
  DeclareField({.Edit = edAmount, .Caption = text.AmountCaption, .Empty = text.NoAmount, .Refused = text.BadAmount,
                .Rule = HasMoney() ? TFieldRule::NotNegative : TFieldRule::Positive, .AsTyped = true,
                .Get = MoneyOfEntry, .Set = SetMoneyOfEntry});
  AddFieldRows({edAmount});
  // A null ValueCaption in the table leaves edValue null and the form with a single amount row.
  if (text.ValueCaption) {
    edValue = AmountEdit(RzPanel1, "edValue");
    edValue->setMaxLength(12);
    DeclareField({.Edit = edValue, .Caption = text.ValueCaption, .Empty = text.NoValue, .Refused = text.BadValue,
                  .Rule = TFieldRule::NotNegative, .AsTyped = true, .Get = ValueOfEntry, .Set = SetValueOfEntry});
    AddFieldRows({edValue});
  }
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  selPerson->AllowNone = true;
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  AddInputRow(QStringLiteral("人员"), selPerson);
  AddDescriptionRow();
  setMinimumWidth(460);
}

// With a null trans both casts give null, so both IDs stay 0 and no account is kept specially.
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
  // The type is compared before any control is touched, so an entry of another kind leaves the
  // form as it is.
  if (trans.TransType() != TextOf(m_kind).TransType)
    return false;
  if (auto *invest = dynamic_cast<TAssetInvest *>(&trans)) {
    // Read as seen from one of its accounts, the entry may have lost which account is
    // the asset: it is read again whole.
    if (trans.ID > 0 && !IsAssetAcct(invest->AssetAcct) && !trans.Load(trans.ID))
      return false;
    // The accounts are taken after the possible reload, so they are the ones just read. An entry
    // with ID 0 is never reloaded and is shown as it was given.
    SelAcct->SetKey(invest->AssetAcct);
    SelCAcct->SetKey(invest->CashAcct);
    AcctID = invest->AssetAcct;
  } else if (auto *adjust = dynamic_cast<TAcctBalaAdjust *>(&trans)) {
    SelAcct->SetKey(adjust->AcctID);
    AcctID = adjust->AcctID;
  } else {
    return false;
  }
  ShowFields(trans);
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
  // Reached only if m_kind holds a value outside the enum.
  return nullptr;
}

void TAssetDlgBase::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  // The asset account last shown or saved is offered again through AcctID, while the money
  // account, amounts and person start empty.
  SelAcct->SetKey(AcctID);
  if (SelCAcct)
    SelCAcct->SetKey(0);
  ClearFields();
  selPerson->SetKey(0);
}

// Checks stop at the first refusal, in the order base checks, asset account, currencies, amounts,
// so the user gets one message at a time.
bool TAssetDlgBase::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (SelAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择一个资产账户"), SelAcct);
  // The null test keeps the currency comparison away from kinds that have no money account.
  if (SelCAcct && !SameAcctCurrency(SelAcct, SelCAcct))
    return Refuse(QStringLiteral("账户的币种不一样，不能保存"), SelCAcct);
  return CheckFields();
}

bool TAssetDlgBase::FillTransaction()
{
  const int asset = SelAcct->Key();
  if (auto *invest = dynamic_cast<TAssetInvest *>(Transaction)) {
    invest->AssetAcct = asset;
    // A negative key is stored as 0, as is done for the person below.
    invest->CashAcct = qMax(0, SelCAcct->Key());
  } else {
    // The direction must be set before FillFields, because SetMoneyOfEntry passes on the bare
    // amount. For a fall of 200, Direction is already -1 when SetAmount receives 200.
    auto &adjust = dynamic_cast<TAcctBalaAdjust &>(*Transaction);
    adjust.SetAccount(asset);
    // A rise is stored positive, a fall negative.
    adjust.Direction = m_kind == TKind::Devaluate ? -1 : 1;
  }
  FillFields(*Transaction);
  Transaction->PersonID = qMax(0, selPerson->Key());
  // Remembered so that ResetForNew can preselect this account for the next entry.
  AcctID = asset;
  return true;
}

}  // namespace TransDlg

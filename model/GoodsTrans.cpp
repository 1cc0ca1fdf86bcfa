/*
 * Turns household-goods, major-asset and insurance transactions into statement rows plus a
 * summary, and reads them back from that summary. A typical save checks the fields, clears and
 * rebuilds the rows, sets the summary and then hands over to the base class. Derived types mostly
 * reuse this path and differ by the type or direction their Clear sets, which the constructors
 * call too. Saving or deleting a final insurance benefit also changes the policy's finished mark
 * in the same unit of work. A static initialiser at the end registers the hooks through which
 * premium payments are filled and read.
 */
#include "GoodsTrans.h"

#include "BalanceList.h"
#include "BondCalc.h"
#include "ErrProcess.h"
#include "InvestAccts.h"
#include "StdAcct.h"
#include "TradeValues.h"

#include <cmath>

namespace {
const char kGoodsRefused[] = "账户,物品信息不足。";
const char kAssetRefused[] = "账户信息不足。";
const char kInsureRefused[] = "账户信息不足";
const char kNegativeCount[] = "清点后的数量不能为负数";
constexpr int kGoodsBought = 30, kGoodsSold = 31;
constexpr int kAssetMoney = 40, kAssetGain = 42, kAssetLoss = 43;
constexpr int kPremium = 60, kBenefit = 61;

// The currency of an account; fallback when the account does not exist.
int CurrencyOr(int acctID, int fallback)
{
  int currency = 0;
  // The value read counts only when the read succeeds, so callers can tell a missing account by
  // passing 0 as the fallback.
  return ReadAcctCurrency(acctID, currency) ? currency : fallback;
}

// Marks an insurance policy finished or open again and saves it, so that what lists
// the account learns of it; nothing to do when the account is gone.
bool MarkFinished(int acctID, bool finished)
{
  // No account counts as success, as does one that is gone, so the caller's unit of work can go
  // on.
  if (acctID <= 0)
    return true;
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(acctID);
  return !acct || (acct->SetFinished(finished) && acct->Save());
}
} // namespace

// ---- household goods -------------------------------------------------------------------

TPracAssetBuy::TPracAssetBuy(int store) : TStdTransaction(store) { TPracAssetBuy::Clear(); }

void TPracAssetBuy::Clear()
{
  TStdTransaction::Clear();
  Category.TransType = TTT_PracAssetBuy;
  // Money is both a field of this class and the global type; this-> and :: keep the two apart.
  Quantity = this->Money = ::Money();
  ItemObjectID = CashAcct = GoodsAcct = 0;
}

// Mirrors the SetSummary call in Save: account 1 and sum 1 are the goods side, account 2 and sum 2
// the money side. Change both together.
void TPracAssetBuy::FieldsFromSummary()
{
  GoodsAcct = AcctNo1;
  ItemObjectID = AssetID1;
  Quantity = Sum1;
  this->Money = Sum2;
  CashAcct = AcctNo2;
}

bool TPracAssetBuy::Load(int id)
{
  return Guarded(nullptr, [&] {
    if (!TStdTransaction::Load(id))
      return false;
    FieldsFromSummary();
    return true;
  });
}

// Loads the transaction as seen from acctID, which becomes the cash side with its own sum as the
// money. If it was the goods account, that side is emptied so that one account does not stand on
// both. An acctID of 0 gives a plain load.
bool TPracAssetBuy::LoadConverted(int id, int acctID)
{
  return Guarded(nullptr, [&] {
    if (!TStdTransaction::Load(id))
      return false;
    if (acctID != 0) {
      const ::Money s = SumOfAcct(acctID);
      if (acctID != AcctNo2) {
        AcctNo2 = acctID;
        if (acctID == AcctNo1) {
          AcctNo1 = 0;
          Sum1 = ::Money();
        }
      }
      Sum2 = s;
    }
    FieldsFromSummary();
    return true;
  });
}

bool TPracAssetBuy::Save()
{
  return Guarded("TPracAssetBuy.Save", [this] {
    if (GoodsAcct == 0 || ItemObjectID == 0)
      return Refuse(kGoodsRefused);
    if (const char *why = RefusalOfValues())
      return Refuse(why);
    // Sales run through this same method, so the transaction type picks the row kind.
    const int k = TransType() == TTT_PracAssetBuy ? kGoodsBought : kGoodsSold;
    const int cashCurrency = CurrencyOr(CashAcct, 0);
    // Without a cash currency the money rows use object 1, while the summary keeps 0.
    const int c = cashCurrency != 0 ? cashCurrency : 1;
    // Old rows must go first, or saving a loaded transaction again would add a second set.
    // Quantity 2 with Money -500 gives the goods account +2 items, the cash account -500 and
    // account -1 +500, so the money rows cancel out.
    Statements.Clear();
    AddStatement(GoodsAcct, k, ItemObjectID, Quantity);
    AddStatement(CashAcct, k, c, this->Money);
    AddStatement(-1, k, c, -this->Money);
    SetSummary(GoodsAcct, CashAcct, ItemObjectID, cashCurrency, Quantity, this->Money);
    Category.CategoryID = k;
    return TStdTransaction::Save();
  });
}

// Returns the first reason found, or null when the values may be saved. The quantity must be above
// 0, but a money amount of 0 is allowed.
const char *TPracAssetBuy::RefusalOfValues() const
{
  if (GetQuantity() <= ::Money())
    return TradeValues::BadQuantity;
  if (GetMoney() < ::Money())
    return TradeValues::BadMoney;
  if (!TradeValues::PriceInRange(Price))
    return TradeValues::BadPrice;
  return nullptr;
}

TPracAssetSell::TPracAssetSell(int store) : TPracAssetBuy(store) { TPracAssetSell::Clear(); }

void TPracAssetSell::Clear()
{
  TPracAssetBuy::Clear();
  // Must follow the inherited Clear, which sets the purchase type.
  Category.TransType = TTT_PracAssetSell;
}

TPracInOut::TPracInOut(int store) : TAcctBalaAdjust(store) { TPracInOut::Clear(); }

void TPracInOut::Clear()
{
  TAcctBalaAdjust::Clear();
  Category.TransType = TTT_PracInOut;
  Direction = 1;
  m_countFound = false;
  m_count = ::Money();
}

// Stores a counted quantity as the difference from the quantity before it: with 5 held, a count of
// 8 gives 3 and a count of 2 gives -3. The account, item, date and ID must be set before this
// call, since they select that quantity.
void TPracInOut::SetAmount(::Money count)
{
  Amount = count - TBalanceList::QuantityBefore(AcctID, ID, TransObjectID, TDate);
  m_countFound = true;
  m_count = count;
}

::Money TPracInOut::GetAmount() const
{
  // The reverse of SetAmount. The earlier quantity is read anew, so the count shown follows
  // changes to earlier movements while the stored difference stays.
  return TBalanceList::QuantityBefore(AcctID, ID, TransObjectID, TDate) + Amount;
}

bool TPracInOut::Save()
{
  return Guarded("TPracInOut.Save", [this] {
    // Only a count given through SetAmount is tested; Clear resets the flag.
    if (m_countFound && m_count < ::Money())
      return Refuse(kNegativeCount);
    return TAcctBalaAdjust::Save();
  });
}

// ---- major assets ----------------------------------------------------------------------

TAssetInvest::TAssetInvest(int store) : TStdTransaction(store) { TAssetInvest::Clear(); }

void TAssetInvest::Clear()
{
  TStdTransaction::Clear();
  Category.TransType = TTT_AssetInvest;
  this->Money = Value = ::Money();
  CashAcct = AssetAcct = 0;
}

void TAssetInvest::FieldsFromSummary()
{
  AssetAcct = AcctNo1;
  Value = Sum1;
  CashAcct = AcctNo2;
  this->Money = Sum2;
}

bool TAssetInvest::Load(int id)
{
  return Guarded(nullptr, [&] {
    if (!TStdTransaction::Load(id))
      return false;
    FieldsFromSummary();
    return true;
  });
}

// Makes acctID the cash side and gives both sums the same size with opposite signs: a sum of -1000
// gives Value 1000 and Money -1000. Their total is 0, so saving the result writes no gain or loss
// rows.
bool TAssetInvest::LoadConverted(int id, int acctID)
{
  return Guarded(nullptr, [&] {
    if (!TStdTransaction::Load(id))
      return false;
    if (acctID != 0) {
      const ::Money s = SumOfAcct(acctID);
      if (AcctNo1 == acctID)
        AcctNo1 = 0;
      if (AcctNo2 != acctID)
        AcctNo2 = acctID;
      Sum1 = -s;
      Sum2 = s;
    }
    FieldsFromSummary();
    return true;
  });
}

bool TAssetInvest::Save()
{
  return Guarded("TAssetInvest.Save", [this] {
    // Without a stored asset account the rows would name no currency.
    if (AssetAcct == 0 || !TStdAcct::AcctExists(AssetAcct))
      return Refuse(kAssetRefused);
    if (GetMoney() < ::Money() || GetValue() < ::Money())
      return Refuse(TradeValues::BadMoney);
    const int a = CurrencyOr(AssetAcct, 0);
    const int m = CurrencyOr(CashAcct, a);
    // Money and Value carry opposite signs, so their sum is the gain or loss. Money -1000 with
    // Value 1200 gives 200: the asset account gets +1000 and then +200 as a gain, which is Value
    // in total. With Value 900 the difference is -100 and is booked as a loss.
    const ::Money d = Value + this->Money;
    Statements.Clear();
    AddStatement(AssetAcct, kAssetMoney, a, -this->Money);
    AddStatement(CashAcct, kAssetMoney, m, this->Money);
    if (!d.IsZero()) {
      const int k = d > ::Money() ? kAssetGain : kAssetLoss;
      AddStatement(AssetAcct, k, a, d);
      AddStatement(-1, k, a, -d);
    }
    SetSummary(AssetAcct, CashAcct, a, a, Value, this->Money);
    return TStdTransaction::Save();
  });
}

TAssetEncash::TAssetEncash(int store) : TAssetInvest(store) { TAssetEncash::Clear(); }

void TAssetEncash::Clear()
{
  TAssetInvest::Clear();
  Category.TransType = TTT_AssetEncash;
}

bool TAssetEncash::Save()
{
  return Guarded("TAssetEncash.Save", [this] {
    if (AssetAcct == 0 || !TStdAcct::AcctExists(AssetAcct))
      return Refuse(kAssetRefused);
    if (GetMoney() < ::Money() || GetValue() < ::Money())
      return Refuse(TradeValues::BadMoney);
    const int a = CurrencyOr(AssetAcct, 0);
    const int c = CurrencyOr(CashAcct, a);
    // Here the difference goes to the cash account, not the asset account. Value -1000 with Money
    // 1200 moves the asset by -1000 and cash by +1000 and +200, so cash changes by exactly Money.
    const ::Money d = Value + this->Money;
    Statements.Clear();
    AddStatement(AssetAcct, kAssetMoney, c, Value);
    AddStatement(CashAcct, kAssetMoney, c, -Value);
    if (!d.IsZero()) {
      const int k = d > ::Money() ? kAssetGain : kAssetLoss;
      AddStatement(CashAcct, k, c, d);
      AddStatement(-1, k, c, -d);
    }
    SetSummary(AssetAcct, CashAcct, a, a, Value, this->Money);
    return TStdTransaction::Save();
  });
}

TAssetIncrement::TAssetIncrement(int store) : TAcctBalaAdjust(store) { TAssetIncrement::Clear(); }

void TAssetIncrement::Clear()
{
  TAcctBalaAdjust::Clear();
  Category.TransType = TTT_AssetIncrement;
  Direction = 1;
}

// Sets the account together with the object being adjusted, which is the account's currency. If
// that currency cannot be read, the previous object stays.
void TAssetIncrement::SetAccount(int acct)
{
  AcctID = acct;
  int currency = 0;
  if (ReadAcctCurrency(acct, currency))
    TransObjectID = currency;
}

TAssetDevaluate::TAssetDevaluate(int store) : TAssetIncrement(store) { TAssetDevaluate::Clear(); }

void TAssetDevaluate::Clear()
{
  TAssetIncrement::Clear();
  Category.TransType = TTT_AssetDevaluate;
  // Has to come after the inherited Clear, which sets the direction to 1.
  Direction = -1;
}

// ---- insurance -------------------------------------------------------------------------

TInsurePayFee::TInsurePayFee(int store) : TStdTransaction(store) { TInsurePayFee::Clear(); }

void TInsurePayFee::Clear()
{
  TStdTransaction::Clear();
  Category.TransType = TTT_InsurePayFee;
  Amount = ::Money();
  NoSaving = false;
  InsureAcct = CashAcct = 0;
}

bool TInsurePayFee::Load(int id)
{
  return Guarded(nullptr, [&] {
    if (!TStdTransaction::Load(id))
      return false;
    InsureAcct = AcctNo1;
    Amount = Sum1;
    CashAcct = AcctNo2;
    // The summary does not hold this flag. It is recovered from the first row, which SaveRows
    // writes for the insurance account with amount 0 when nothing is saved up.
    NoSaving = Statements.Count() > 0 && Statements.Get(0).Amount.IsZero();
    return true;
  });
}

bool TInsurePayFee::LoadConverted(int id, int acctID)
{
  return Guarded(nullptr, [&] {
    if (!TStdTransaction::Load(id))
      return false;
    if (acctID != 0) {
      const ::Money s = SumOfAcct(acctID);
      if (AcctNo1 == acctID)
        AcctNo1 = 0;
      if (AcctNo2 != acctID)
        AcctNo2 = acctID;
      // The two sides mirror each other: a sum of -300 on the account gives an Amount of 300.
      Sum2 = s;
      Sum1 = -s;
    }
    InsureAcct = AcctNo1;
    Amount = Sum1;
    CashAcct = AcctNo2;
    return true;
  });
}

// Does the checks and the writing without a guard of its own, so that each Save can wrap it alone
// or together with the change to the policy.
bool TInsurePayFee::SaveRows()
{
  if (InsureAcct == 0 && CashAcct == 0)
    return Refuse(kInsureRefused);
  if (GetAmount() < ::Money())
    return Refuse(TradeValues::BadMoney);
  if (CashAcct < 0)
    CashAcct = 0;
  // The insurance account decides the currency; the cash account does so only when there is no
  // insurance account.
  const int c = CurrencyOr(InsureAcct != 0 ? InsureAcct : CashAcct, 0);
  const int k = TransType() == TTT_InsurePayFee ? kPremium : kBenefit;
  Statements.Clear();
  // An Amount of 300 gives the insurance account +300, or 0 with NoSaving, the cash account -300
  // and account -1 +300. This row must stay first, because Load reads NoSaving from it.
  AddStatement(InsureAcct, k, c, NoSaving ? ::Money() : Amount);
  AddStatement(CashAcct, k, c, -Amount);
  AddStatement(-1, k, c, Amount);
  SetSummary(InsureAcct, CashAcct, c, c, Amount, -Amount);
  return TStdTransaction::Save();
}

bool TInsurePayFee::Save()
{
  // The stored type has to be read before SaveRows replaces it. It shows whether a final benefit
  // is being turned into another type, in which case the policy is opened again in the same unit
  // of work. If the read fails, nothing is saved.
  int storedType = 0;
  if (!ReadStoredHeader(SQL_StoredType,
                        [&storedType](const TBaseQuery &q) { storedType = q.FieldByName(QStringLiteral("TransType")).AsInteger(); }))
    return false;
  if (storedType != TTT_InsureOver || TransType() == TTT_InsureOver)
    return Guarded("TInsurePayFee.Save", [this] { return SaveRows(); });
  return InOneWork(*this, "TInsurePayFee.Save",
                   [this] { return SaveRows() && (IsPlanStore() || MarkFinished(InsureAcct, false)); });
}

TInsureGetFee::TInsureGetFee(int store) : TInsurePayFee(store) { TInsureGetFee::Clear(); }

void TInsureGetFee::Clear()
{
  TInsurePayFee::Clear();
  Category.TransType = TTT_InsureGetFee;
}

TInsureOver::TInsureOver(int store) : TInsureGetFee(store) { TInsureOver::Clear(); }

void TInsureOver::Clear()
{
  TInsureGetFee::Clear();
  Category.TransType = TTT_InsureOver;
}

bool TInsureOver::Save()
{
  // The policy is finished only together with its final benefit; a planned one
  // has not ended yet.
  return InOneWork(*this, "TInsureOver.Save",
                   [this] { return SaveRows() && (IsPlanStore() || MarkFinished(InsureAcct, true)); });
}

bool TInsureOver::Delete()
{
  // InsureAcct must be filled to know which policy to open again, so a transaction that is not
  // loaded yet is loaded first.
  if (ID == 0 || (!Loaded && !Load(ID)))
    return false;
  return InOneWork(*this, "TInsureOver.Delete", [this] {
    return (IsPlanStore() || MarkFinished(InsureAcct, false)) && TStdTransaction::Delete();
  });
}

// Builds on the asset adjustment, so SetAccount picks the policy account's currency here too.
TInsureBalaIn::TInsureBalaIn(int store) : TAssetIncrement(store) { TInsureBalaIn::Clear(); }

void TInsureBalaIn::Clear()
{
  TAssetIncrement::Clear();
  Category.TransType = TTT_InsureBalaIn;
  Direction = 1;
}

TInsureBalaOut::TInsureBalaOut(int store) : TInsureBalaIn(store) { TInsureBalaOut::Clear(); }

void TInsureBalaOut::Clear()
{
  TInsureBalaIn::Clear();
  Category.TransType = TTT_InsureBalaOut;
  Direction = -1;
}

// Registers two functions that let code knowing only TStdTransaction fill and read a premium
// payment. Both return false for another type and leave their arguments untouched. Types derived
// from TInsurePayFee pass the cast as well.
void ConnectPremiumPayments()
{
  TPremiumTransAccess access;
  access.Fill = [](TStdTransaction &trans, int insureAcct, int cashAcct, Money amount) {
    auto *fee = dynamic_cast<TInsurePayFee *>(&trans);
    if (!fee)
      return false;
    fee->InsureAcct = insureAcct;
    fee->CashAcct = cashAcct;
    // The amount goes through SetAmount and comes back through GetAmount, not through the raw
    // field, whose sign Save uses directly for the rows.
    fee->SetAmount(amount);
    return true;
  };
  access.Read = [](const TStdTransaction &trans, int &cashAcct, Money &amount) {
    const auto *fee = dynamic_cast<const TInsurePayFee *>(&trans);
    if (!fee)
      return false;
    cashAcct = fee->CashAcct;
    amount = fee->GetAmount();
    return true;
  };
  SetPremiumTransAccess(std::move(access));
}

namespace {
// The factory links this file into every program that makes transactions.
[[maybe_unused]] const bool kPremiumPaymentsConnected = (ConnectPremiumPayments(), true);
}

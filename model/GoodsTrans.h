#pragma once
// Household goods, major assets and insurance policies.
//
// Goods (39 bought, 40 sold): the item's count moves in a goods account and the money
// in a cash account, with its income or expense mirror (category 30 bought, 31 sold).
// A stock-taking (41) enters the count found; the row holds the change.
// Major assets (42 money put in, 43 cashed): the asset account takes the value, the
// cash account the money; a difference is a gain (42) or a loss (43) with its mirror.
// Value changes of an asset (44 up, 45 down) and of an insurance policy (49 in, 50
// out) are adjustments in the account's currency.
// Insurance (46 premium, 48 benefit, 47 the policy ends with a final benefit): the
// premium or benefit moves through the cash account with its mirror (60 premium, 61
// benefit); the insurance account's row counts it only when the premium is saved.

#include "CashTrans.h"

// ---- household goods -----------------------------------------------------------------
class TPracAssetBuy : public TStdTransaction {
public:
  explicit TPracAssetBuy(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  // Refused ("账户,物品信息不足。") without a goods account or an item, and as
  // RefusalOfValues says (nothing written, the reason in Refusal::Last).
  bool Save() override;
  // Why the values cannot be saved, nullptr when they can: the count bought or sold
  // must be above 0, the money paid or received not below 0 and the unit price a
  // number from 0 to TBondCalc::MaxPrice. A sale may exceed the count held.
  const char *RefusalOfValues() const;
  void Clear() override;

  virtual void SetQuantity(::Money a) { Quantity = a; }
  virtual ::Money GetQuantity() const { return Quantity; }
  virtual void SetMoney(::Money a) { this->Money = -a; }
  virtual ::Money GetMoney() const { return -this->Money; }

  ::Money Quantity;  // the count, scaled as money
  ::Money Money;     // negative for a purchase, positive for a sale
  int ItemObjectID = 0;
  int CashAcct = 0;
  int GoodsAcct = 0;

private:
  void FieldsFromSummary();
};

class TPracAssetSell : public TPracAssetBuy {
public:
  explicit TPracAssetSell(int store = StoreBook);
  void Clear() override;
  void SetQuantity(::Money a) override { Quantity = -a; }
  ::Money GetQuantity() const override { return -Quantity; }
  void SetMoney(::Money a) override { this->Money = a; }
  ::Money GetMoney() const override { return this->Money; }
};

// A stock-taking of one household item in a goods account.
class TPracInOut : public TAcctBalaAdjust {
public:
  explicit TPracInOut(int store = StoreBook);
  void Clear() override;
  // Takes the count found; stores its difference to the count held before this
  // transaction.
  void SetAmount(::Money count) override;
  // The count after this transaction.
  ::Money GetAmount() const override;
  // Stores the change itself (an import, or the settlement carrying a count as it
  // stands, which may be below 0 where more was sold than held).
  void SetRawAmount(::Money a)
  {
    Amount = a;
    m_countFound = false;
  }
  // Refused ("清点后的数量不能为负数") when a count found (SetAmount) is below 0.
  bool Save() override;

private:
  bool m_countFound = false;
  ::Money m_count;
};

// ---- major assets ----------------------------------------------------------------------
class TAssetInvest : public TStdTransaction {
public:
  explicit TAssetInvest(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  // Refused ("账户信息不足。") without an asset account, and ("金额不能为负数") for a
  // negative money or value (GetMoney, GetValue).
  bool Save() override;
  void Clear() override;

  ::Money GetValue() const { return Value; }
  void SetValue(::Money a) { Value = a; }
  ::Money GetMoney() const { return -this->Money; }
  void SetMoney(::Money a) { this->Money = -a; }

  ::Money Money;  // stored negative: paid out of the cash account
  ::Money Value;
  int CashAcct = 0;
  int AssetAcct = 0;

protected:
  void FieldsFromSummary();
};

class TAssetEncash : public TAssetInvest {
public:
  explicit TAssetEncash(int store = StoreBook);
  bool Save() override;
  void Clear() override;

  ::Money GetValue() const { return -Value; }
  void SetValue(::Money a) { Value = -a; }
  ::Money GetMoney() const { return this->Money; }
  void SetMoney(::Money a) { this->Money = a; }
};

// A change of an asset's value (up; TAssetDevaluate down).
class TAssetIncrement : public TAcctBalaAdjust {
public:
  explicit TAssetIncrement(int store = StoreBook);
  void Clear() override;
  // Takes the account and, when it exists, its currency as the object.
  void SetAccount(int acct) override;
  // A change against the type's direction is kept: the asset wizard books a negative
  // opening value as a negative increment.
};

class TAssetDevaluate : public TAssetIncrement {
public:
  explicit TAssetDevaluate(int store = StoreBook);
  void Clear() override;
};

// ---- insurance -------------------------------------------------------------------------
class TInsurePayFee : public TStdTransaction {
public:
  explicit TInsurePayFee(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  // Refused ("账户信息不足") when neither account is given, and ("金额不能为负数") for a
  // negative premium or benefit (GetAmount). A surrender written over as a premium or
  // a benefit opens its policy again, in the same database transaction.
  bool Save() override;
  void Clear() override;

  virtual void SetAmount(::Money a) { Amount = a; }
  virtual ::Money GetAmount() const { return Amount; }

  ::Money Amount;
  bool NoSaving = false;  // the premium adds nothing to the insurance account
  int InsureAcct = 0;
  int CashAcct = 0;

protected:
  bool SaveRows();
};

// A benefit received.
class TInsureGetFee : public TInsurePayFee {
public:
  explicit TInsureGetFee(int store = StoreBook);
  void Clear() override;
  void SetAmount(::Money a) override { Amount = -a; }
  ::Money GetAmount() const override { return -Amount; }
};

// The policy ends with a final benefit: the insurance account is marked finished in
// the same work as the rows, and reopened when the transaction is deleted.
class TInsureOver : public TInsureGetFee {
public:
  explicit TInsureOver(int store = StoreBook);
  bool Save() override;
  void Clear() override;
  bool Delete() override;
};

// A change of an insurance policy's value (in; TInsureBalaOut out).
class TInsureBalaIn : public TAssetIncrement {
public:
  explicit TInsureBalaIn(int store = StoreBook);
  void Clear() override;
};

class TInsureBalaOut : public TInsureBalaIn {
public:
  explicit TInsureBalaOut(int store = StoreBook);
  void Clear() override;
};

// Makes planned premiums of insurance accounts premium payments (type 46): the policy's
// premium plan fills and reads its planned transaction through this class. Done once
// when the program starts.
void ConnectPremiumPayments();

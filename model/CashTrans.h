#pragma once
// Transactions of the money side of a book: balance adjustments, income and expense
// (with the investment fee or interest), split income and expense, transfers and
// currency exchange, and reconciliation. Each keeps the fields its dialog fills and
// builds its statement rows and header summary in Save.
//
// A statement row is (account, category, object, amount, cost, extra sum); account
// -1 is the income and expense mirror.

#include "TransBase.h"

#include <QList>

// Currency of an account, 0 when the account does not exist.
bool ReadAcctCurrency(int acctID, int &currency);

// ---- balance adjustments -------------------------------------------------------------
class TAcctBalaAdjust : public TStdTransaction {
public:
  explicit TAcctBalaAdjust(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  bool Save() override;
  void Clear() override;

  virtual void SetAmount(Money a) { Amount = a * Direction; }
  virtual Money GetAmount() const { return Amount.Abs(); }
  virtual void SetCost(Money a) { Cost = a * Direction; }
  virtual Money GetCost() const { return Cost.Abs(); }
  virtual void SetAccount(int acct) { AcctID = acct; }

  int AcctID = 0;
  Money Amount;
  Money Cost;
  qint8 Direction = 1;
  int TransObjectID = 0;
};

class TCashAdjust : public TAcctBalaAdjust {
public:
  explicit TCashAdjust(int store = StoreBook);
  void Clear() override;
  // The sign of the amount follows the direction; the cost is not touched.
  void SetDirection(int d);
};

// Loan balance adjustment (a bad debt written off).
class TDebtAdjust : public TCashAdjust {
public:
  explicit TDebtAdjust(int store = StoreBook);
  void Clear() override;
};

// ---- income and expense ---------------------------------------------------------------
class TIncExp : public TStdTransaction {
public:
  SQL_STATEMENT(SQL_CategoryType, "select CType from TBCategory where ID=?");

  explicit TIncExp(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  bool Save() override;
  void Clear() override;

  // Takes the category and, for an income or expense category, its type.
  virtual void SetCategory(int id);
  virtual int GetCategory() const { return Category.CategoryID; }
  // The amount as the user types it, for an income and an expense alike (a negative
  // one is a refund or a reversal); an expense is stored negated, so the category
  // (SetCategory) goes first. GetAmount gives the typed amount back.
  virtual void SetAmount(Money a);
  virtual Money GetAmount() const;
  void SetAccount(int acct);

  Money Amount;
  int AcctID = 0;
  int CurrencyID = 0;
};

// An investment fee (category 25) or an investment interest (category 3), type 52.
class TInvestFee : public TIncExp {
public:
  explicit TInvestFee(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  void Clear() override;
  void SetFeeKind(bool fee);
  void SetCategory(int id) override { Category.CategoryID = id; }
  void SetAmount(Money a) override;
  Money GetAmount() const override;

  bool IsFee = true;
};

// ---- split income and expense -----------------------------------------------------------
struct TIncExpItem {
  int CategoryID = 0;
  Money Amount;  // positive income, negative expense
  QString Description;
  bool operator==(const TIncExpItem &) const = default;
};

class TSplit : public TStdTransaction {
public:
  explicit TSplit(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  bool Save() override;
  void Clear() override;
  void ClearItems() { Items.clear(); }
  void SetAccount(int acct);

  int AcctID = 0;
  int CurrencyID = 0;
  QList<TIncExpItem> Items;
};

// ---- transfers -----------------------------------------------------------------------------
class TXfer : public TStdTransaction {
public:
  explicit TXfer(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  bool Save() override;
  void Clear() override;

  virtual void SetToAcct(int acct) { ToAcct = acct; }
  virtual void SetFromAcct(int acct) { FromAcct = acct; }
  int GetFromAcct() const { return FromAcct; }
  int GetToAcct() const { return ToAcct; }
  int GetToCurrency() const { return ToCurrencyID; }
  void SetFromAmount(Money a) { FromAmount = -a; }
  Money GetFromAmount() const { return FromAmount.Abs(); }
  void SetAmount(Money a);
  Money GetAmount() const;
  void SetCurrency(int c) { FromCurrencyID = ToCurrencyID = c; }

  int FromAcct = 0;
  int ToAcct = 0;
  int FromCurrencyID = 0;
  Money FromAmount;  // stored negative
  int ToCurrencyID = 0;
  Money ToAmount;    // stored positive

private:
  void SidesFromRows();
};

class TCashXfer : public TXfer {
public:
  explicit TCashXfer(int store = StoreBook);
  void Clear() override;
};

// An instalment paid into a fixed deposit.
class TFixedLZDeposit : public TCashXfer {
public:
  explicit TFixedLZDeposit(int store = StoreBook);
  void Clear() override;
};

// One account, two currencies.
class TCurrExchange : public TXfer {
public:
  explicit TCurrExchange(int store = StoreBook);
  void Clear() override;
  void SetAccount(int acct) { FromAcct = ToAcct = acct; }
};

// A transfer between accounts of different currencies: each side takes its account's
// currency.
class TCurrChgXfer : public TXfer {
public:
  explicit TCurrChgXfer(int store = StoreBook);
  void Clear() override;
  void SetToAcct(int acct) override;
  void SetFromAcct(int acct) override;
};

// amount / rate and amount * rate for the currency dialogs (rounded half even), through
// FillByRate: 0 at rate 0. Raise ERefusedValue for a rate that is not a finite number
// of 0 or more and for a result beyond what an amount holds.
Money AmountDivRate(Money amount, double rate);
Money AmountMulRate(Money amount, double rate);

// ---- reconciliation ----------------------------------------------------------------------
class TReconcile : public TStdTransaction {
public:
  SQL_STATEMENT(SQL_BalanceUpTo,
                "select sum(Amount) as Bala from TBStatement where AcctID=? and TransObjectID=? and TransDate<=?");
  SQL_STATEMENT(SQL_BalanceBefore,
                "select sum(Amount) as Bala from TBStatement where AcctID=? and TransObjectID=? "
                "and (TransDate<? or (TransDate=? and TransID<?))");

  explicit TReconcile(int store = StoreBook);
  bool Load(int id) override;
  bool Save() override;
  void Clear() override;

  // Balance of the account and object before this transaction: for a new one every
  // row up to and including its date, for a stored one the rows before its date and
  // those of earlier transactions on its date.
  Money BalanceBefore();
  Money GetNewBalance() { return BalanceBefore() + Amount; }
  void SetNewBalance(Money b) { Amount = b - BalanceBefore(); }

  Money Amount;
  bool PostAsIncExp = false;
  int AcctID = 0;
  int TransObjectID = 0;
};

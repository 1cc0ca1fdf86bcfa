#pragma once
// Loan transactions: lending (33) and borrowing (34) open or increase a loan; single
// repayments (35) and collections (36) and the instalments of a repayment plan (37,
// 38) move principal back and book the interest. Category 50 is the loan principal,
// 52 the interest received, 53 the interest paid.
//
// Each save and delete changes the loan's remaining principal (and, for instalments,
// its count of payments still due) in the same database transaction as its own rows:
// both are written or neither. Planned transactions (the plan store) never change the
// loan; repayments and collections change it only when entered in the book.

#include "TransBase.h"

class TDebtLend : public TStdTransaction {
public:
  SQL_STATEMENT(SQL_LoanBalance,
                "select sum(Amount) as Bala from TBStatement where AcctID=? and TransObjectID=? and TransID<>?");
  SQL_STATEMENT_FOR(SQL_SetItemID, "update %1 set ItemID=? where ID=?", KV_HEADER_TABLES);
  SQL_STATEMENT_FOR(SQL_StoredSummary, "select AcctNo1,Sum1,TransType from %1 where ID=?", KV_HEADER_TABLES);

  explicit TDebtLend(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  // Refused ("账户信息不足。") without a loan account or a cash account (no rows for
  // an account that does not exist), and for an amount (GetAmount) that is not above 0.
  bool Save() override;
  void Clear() override;
  bool Delete() override;

  // Positive for lending; borrowing stores it negative.
  virtual Money GetAmount() const { return Amount; }
  virtual void SetAmount(Money a) { Amount = a; }

  int LoanAcct = 0;
  int CashAcct = 0;
  Money Amount;
};

class TDebtBorrow : public TDebtLend {
public:
  explicit TDebtBorrow(int store = StoreBook);
  void Clear() override;
  Money GetAmount() const override { return Amount.Abs(); }
  void SetAmount(Money a) override { Amount = -a; }
};

// A collection of lent money's principal with its interest (type 36); the base of
// the repayments and instalments.
class TDebtwithdrawal : public TStdTransaction {
public:
  explicit TDebtwithdrawal(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  // Refused as lending is, and for a principal or interest (GetPrincipal, GetInterest)
  // below 0. An instalment may have no cash account: one paid before the loan came
  // into the book repays the loan and books its interest, and moves no account's money.
  bool Save() override;
  void Clear() override;
  bool Delete() override;

  virtual Money GetPrincipal() const { return -Principal; }
  virtual Money GetInterest() const { return Interest; }
  virtual void SetPrincipal(Money a) { Principal = -a; }
  virtual void SetInterest(Money a) { Interest = a; }
  bool IsInstalment() const;
  int InterestCategory() const;

  int LoanAcct = 0;
  int CashAcct = 0;
  Money Principal;
  Money Interest;
};

// An instalment collected on lent money (type 38).
class TDebtStageWithdrawal : public TDebtwithdrawal {
public:
  explicit TDebtStageWithdrawal(int store = StoreBook);
  void Clear() override;
};

// A repayment of borrowed money with its interest (type 35).
class TDebtPay : public TDebtwithdrawal {
public:
  explicit TDebtPay(int store = StoreBook);
  void Clear() override;
  Money GetPrincipal() const override { return Principal; }
  Money GetInterest() const override { return -Interest; }
  void SetPrincipal(Money a) override { Principal = a; }
  void SetInterest(Money a) override { Interest = -a; }
};

// An instalment paid on borrowed money (type 37).
class TDebtStagePay : public TDebtPay {
public:
  explicit TDebtStagePay(int store = StoreBook);
  void Clear() override;
};

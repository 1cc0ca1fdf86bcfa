#pragma once
// Money taken out of deposits: a withdrawal (type 9), which moves principal out of
// the deposit and books the interest earned, and the maturity of a fixed deposit
// (type 10), which also closes the deposit or renews it for another term.

#include "TransBase.h"

class TCashwithdraw : public TStdTransaction {
public:
  explicit TCashwithdraw(int store = StoreBook);
  bool Load(int id) override;
  // Another type's entry opened as a withdrawal from acctID: money leaving it is the
  // principal; money arriving in it is the principal with the interest.
  bool LoadConverted(int id, int acctID) override;
  // Refused ("账户、币种信息不足") without accounts or currency.
  bool Save() override;
  void Clear() override;

  int FromAcct = 0;  // the deposit
  Money Principal;   // positive
  Money Interest;    // positive
  int ToAcct = 0;    // the receiving account
  int CurrencyID = 0;

protected:
  bool WriteWithdrawal();
};

class TFixedDepositMature : public TCashwithdraw {
public:
  // The header's FIID of a renewal holds the begin date ("yyyy-MM-dd") the deposit
  // had before it, so that deleting the renewal restores that term exactly.
  explicit TFixedDepositMature(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  // Outside the plan store, the deposit's new term (a new renewal) or its closing,
  // the rows and the deposit's save are one piece of work. False when the deposit
  // account does not exist.
  bool Save() override;
  // Reopens the deposit (and every account of the rows) and takes a renewal's term
  // back, together with the removal of the rows.
  bool Delete() override;
  void Clear() override;

  bool Renew = false;  // renewed for another term: true exactly when ToAcct is the deposit

  SQL_STATEMENT_FOR(SQL_ReopenAccts,
                    "update TBStdAcct set Finished=0 where ID in (select AcctID from %1 where TransID=?)",
                    "TBStatement,TBOldStatement");

private:
  bool SaveWithDeposit();
  bool DeleteWithDeposit();
};

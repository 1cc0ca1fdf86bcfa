#pragma once
// The account kinds that add little to the account base (cash, current deposit,
// credit card, cheque, treasury bond, open-end fund, household goods and foreign
// exchange accounts), and the account groups that bundle accounts under one name and
// one set of bank details.

#include "StdAcct.h"

#include <QList>

class TCashAcct : public TStdAcct {
public:
  TCashAcct() : TStdAcct(akCash) {}
};

class TCurrentAcct : public TStdAcct {
public:
  TCurrentAcct() : TStdAcct(akCurrent) {}
};

class TCheckAcct : public TStdAcct {
public:
  TCheckAcct() : TStdAcct(akCheck) {}
};

// Starts in currency 1.
class TNMarketDebtAcct : public TStdAcct {
public:
  TNMarketDebtAcct() : TStdAcct(akNMarketDebt) {}
};

// Starts in currency 1.
class TOpenFundAcct : public TStdAcct {
public:
  TOpenFundAcct() : TStdAcct(akOpenFund) {}
};

class TPracAcct : public TStdAcct {
public:
  TPracAcct() : TStdAcct(akPrac) {}
};

// The one kind whose holdings are several currencies.
class TExchangeAcct : public TStdAcct {
public:
  TExchangeAcct() : TStdAcct(akExchange) {}
};

// A credit card with its limit (row of TBCreditCardAcct, written in the account's
// work; the base delete removes it).
class TCreditCardAcct : public TStdAcct {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBCreditCardAcct where AcctID=?");
  SQL_STATEMENT(SQL_Update, "update TBCreditCardAcct set Limited=? where AcctID=?");
  SQL_STATEMENT(SQL_Insert, "insert into TBCreditCardAcct (AcctID,Limited) values (?,?)");

  TCreditCardAcct() : TStdAcct(akCreditCard) {}
  void Clear() override
  {
    TStdAcct::Clear();
    Limited = Money();
  }

  Money Limited;

protected:
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
};

// A group keeps its bank details itself: the detail object reads and writes nothing.
class TAcctGroupDetail : public TAcctDetail {
public:
  bool Load(int) override { return true; }
  bool Save() override { return true; }
};

// A group of accounts: one name, one set of bank details, its members. Accounts join
// and leave through their own group lists; the group never writes membership rows,
// and deleting it removes them all (the accounts stay).
class TStdGroup : public TBaseObject {
public:
  static constexpr int NameMaxLen = 50;  // GBK bytes

  SQL_STATEMENT(SQL_Select, "select * from TBAcctGroup where ID=?");
  SQL_STATEMENT(SQL_SelectDetail, "select * from TBAcctDetail where GroupID=?");
  SQL_STATEMENT(SQL_SelectState, "select * from TBAcctState where GroupID=?");
  SQL_STATEMENT(SQL_SelectMembers, "select AcctID from TBAcctRelation where GroupID=? order by AcctID");
  SQL_STATEMENT(SQL_Insert, "insert into TBAcctGroup (Name) values (?)");
  SQL_STATEMENT(SQL_Update, "update TBAcctGroup set Name=? where ID=?");
  SQL_STATEMENT(SQL_UpdateDetail,
                "update TBAcctDetail set InstitutionID=?,BankID=?,AcctNo=?,CardNo=?,ClientNo=?,Rate=?,Contact=?,"
                "Tele=?,IsOnline=?,Password=?,Note=? where GroupID=?");
  SQL_STATEMENT(SQL_InsertDetail,
                "insert into TBAcctDetail (InstitutionID,BankID,AcctNo,CardNo,ClientNo,Rate,Contact,Tele,IsOnline,"
                "Password,Note,GroupID) values (?,?,?,?,?,?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_DeleteMembers, "delete from TBAcctRelation where GroupID=?");
  SQL_STATEMENT(SQL_DeleteState, "delete from TBAcctState where GroupID=?");
  SQL_STATEMENT(SQL_DeleteDetail, "delete from TBAcctDetail where GroupID=?");
  SQL_STATEMENT(SQL_Delete, "delete from TBAcctGroup where ID=?");
  SQL_STATEMENT(SQL_NameExists, "select ID from TBAcctGroup where Name=? and ID<>?");
  SQL_STATEMENT(SQL_InstitutionByIcon, "select ID from TBPerson where Icon=? order by ID limit 1");

  TStdGroup() { TStdGroup::Clear(); }
  // The group, its details, its state and its members (ascending); false when there
  // is no such group.
  bool Load(int id) override;
  // Writes the name and the details in one transaction. Does not refuse a name
  // another group has: callers ask NameExists first.
  bool Save() override;
  void Clear() override;
  // Removes the group with its memberships, state and details; true for a group never
  // saved.
  bool Delete() override;
  bool NameExists(const QString &name);
  // The institution of an online-banking bank number 1-6 (the person with its icon);
  // 0 for other numbers or when there is none.
  static int InstitutionForBank(int bankID);

  QString Name;
  TAcctGroupDetail Detail;
  TAcctState State;
  QList<int> MemberIDs;

private:
  bool SaveDetail();
};

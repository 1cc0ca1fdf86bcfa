#pragma once
// Persons and institutions of a book (table TBPerson): members of the household,
// other contacts (creditors, guarantors, beneficiaries) and institutions (banks,
// insurers). Accounts, loans, policies and transactions point to them by ID, so one
// that is still referred to cannot be deleted.

#include "BusinessUT.h"

#include <QDate>
#include <QString>

class TPersonOrg : public TBaseObject {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBPerson where ID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBPerson set Name=?,Type=?,Address=?,Connect=?,Birth=?,Sex=?,Icon=? where ID=?");
  SQL_STATEMENT(SQL_Insert, "insert into TBPerson (Name,Type,Address,Connect,Birth,Sex,Icon) values(?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBPerson where ID=?");
  SQL_STATEMENT(SQL_NameExists, "select ID from TBPerson where ID<>? and Name=? limit 1");
  // Every column that refers to a person, in the order they are asked.
  SQL_STATEMENT(SQL_IsReferenced,
                "select exists(select 1 from TBAcctDetail where InstitutionID=?1) "
                "or exists(select 1 from TBDebtAcct where Creditor=?1) "
                "or exists(select 1 from TBDebtAcct where Cautionern=?1) "
                "or exists(select 1 from TBInsure where Owner=?1) "
                "or exists(select 1 from TBInsure where Beneficiary=?1) "
                "or exists(select 1 from TBInsure where Insurer=?1) "
                "or exists(select 1 from TBInsure where Institution=?1) "
                "or exists(select 1 from TBOldTransaction where PersonID=?1) "
                "or exists(select 1 from TBPlanTransaction where PersonID=?1) "
                "or exists(select 1 from TBTransaction where PersonID=?1) "
                "or exists(select 1 from TBStdAcct where Owner=?1) as Used");

  enum Kind { Family = 0, OtherPerson = 1, Institution = 2 };
  static constexpr int NameLimit = 40;  // GBK bytes
  static constexpr int ConnectLimit = 100;
  static constexpr int AddressLimit = 50;

  TPersonOrg() { TPersonOrg::Clear(); }
  bool Load(int id) override;
  // Trims and cuts the texts, inserts or updates the row, reloads the person
  // dictionary. An unknown birthday (an invalid date) is stored as NULL.
  bool Save() override;
  void Clear() override;
  // False, with nothing deleted, while the person is referred to.
  bool Delete() override;
  bool NameExists(const QString &name);
  bool IsReferenced();

  QString Name;
  int Type = Family;
  QString Connect;
  QString Address;
  QDate Birth;  // invalid: unknown
  bool IsMale = false;
  int Icon = 0;
};

class TFamilies : public TPersonOrg {
public:
  TFamilies() { TFamilies::Clear(); }
  void Clear() override { TPersonOrg::Clear(); Type = Family; }
};

class TOtherPerson : public TPersonOrg {
public:
  TOtherPerson() { TOtherPerson::Clear(); }
  void Clear() override { TPersonOrg::Clear(); Type = OtherPerson; }
};

class TInstitution : public TPersonOrg {
public:
  TInstitution() { TInstitution::Clear(); }
  void Clear() override { TPersonOrg::Clear(); Type = Institution; }
};

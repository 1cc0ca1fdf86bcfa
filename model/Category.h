#pragma once
// TCategory: an income or expense category of the two-level category tree (table
// TBCategory); TIncExpCaption: a stored description text that the transaction
// dialogs offer (table TBMemoTemp). Category saves keep the category dictionary
// current, which is why they live beside the dictionaries.

#include "BusinessUT.h"

#include <QString>

class TCategory : public TBaseObject {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBCategory where ID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBCategory set ID1=?,CName=?,CType=?,Freq=?,Mandatory=?,Description=?,HideFlag=? where ID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBCategory(ID1,CName,CType,Freq,Mandatory,Description,HideFlag) values(?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_MaxFreq, "select coalesce(max(Freq),0) as MFreq from TBCategory where ID1=?");
  SQL_STATEMENT(SQL_CTypeOf, "select CType, Freq from TBCategory where ID=?");
  SQL_STATEMENT(SQL_SetChildrenCType, "update TBCategory set CType=? where ID1=? and CType<>?");
  SQL_STATEMENT(SQL_Delete, "delete from TBCategory where ID=?");
  SQL_STATEMENT(SQL_HasChildren, "select ID from TBCategory where ID1=? limit 1");
  SQL_STATEMENT(SQL_NameExists, "select ID from TBCategory where CName=? and ID<>? limit 1");
  SQL_STATEMENT(SQL_IsUsed, "select ID from TBStatement where CategoryID=? limit 1");
  SQL_STATEMENT(SQL_SetFreq, "update TBCategory set Freq=? where ID=?");
  SQL_STATEMENT(SQL_SetHidden, "update TBCategory set HideFlag=? where ID=?");
  SQL_STATEMENT(SQL_SetChildrenHidden, "update TBCategory set HideFlag=? where ID1=?");
  SQL_STATEMENT(SQL_DeleteUserCategories, "delete from TBCategory where id>=100");
  SQL_STATEMENT(SQL_InsertStoredCategories,
                "insert into TBCategory(id,id1,cname,ctype,freq,mandatory,description,hideflag) "
                "select id,id1,cname,ctype,freq,mandatory,description,hideflag from TBCategoryStored "
                "where persontype=?");

  static constexpr int SystemLimit = 100;  // categories below are built in

  TCategory();
  bool Load(int id) override;
  // Trims and cuts the texts, inserts or updates the row, gives a child its parent's
  // type and a top category's type to its children, and keeps the dictionary current.
  // All of it is written or none of it.
  bool Save() override;
  void Clear() override;
  // Refused (false) for a category that is not loaded, is built in (the transactions
  // write the built-in IDs), still has sub-categories or is used by a statement row:
  // none of them can be left pointing at nothing.
  bool Delete() override;

  // id 0 stands for the object's own ID.
  bool HasChildren(int id = 0);
  // Names are unique over the whole tree; the object's own row does not count.
  bool NameExists(const QString &name);
  bool IsSystem(int id = 0) const { return (id == 0 ? ID : id) < SystemLimit; }
  bool IsUsed(int id = 0);
  bool SetFreq(int id, int freq);
  // Raises the frequency of the category (and with withParent of its parent) by one;
  // nothing while categories are ordered by hand (setting CateSortMode 1).
  bool IncFreq(int id, bool withParent);
  // Hides or shows the category: a top category takes its children along, a child
  // made visible shows its parent.
  bool ToggleHidden(int id);
  // The stored set of a household type in place of the user categories (those from
  // SystemLimit on) of the book of connect, in one transaction; false with the
  // database's error when it fails.
  static bool WriteHouseholdSet(TDBConnect &connect, int household, QString *error);

  QString Name;
  int ParentID = 0;
  int CType = 1;  // 1 income, 2 expense, 3 investment, 4 other
  int Freq = 0;
  bool Mandatory = false;
  QString Description;
  bool Hidden = false;
  int NameLimit = 20;         // GBK bytes
  int DescriptionLimit = 50;

private:
  int OwnOr(int id) const { return id == 0 ? ID : id; }
};

class TIncExpCaption : public TBaseObject {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBMemoTemp where ID=?");
  SQL_STATEMENT(SQL_Insert, "insert into TBMemoTemp(Name, IsSys, IsHiden) values(?, ?, ?)");
  SQL_STATEMENT(SQL_Update, "update TBMemoTemp set Name=?, IsSys=?, IsHiden=? where ID=?");
  SQL_STATEMENT(SQL_Delete, "delete from TBMemoTemp where ID=?");
  SQL_STATEMENT(SQL_NameExists, "select ID from TBMemoTemp where Name=? and ID<>? limit 1");

  TIncExpCaption();
  // A negative ID only clears. Loaded and true also when there is no such row.
  bool Load(int id) override;
  // False for a name of blanks only; the name is stored as given (not trimmed).
  bool Save() override;
  void Clear() override;
  bool Delete() override;
  bool NameExists(const QString &name);

  QString Name;
  bool IsSys = false;
  bool IsHiden = false;
};

#pragma once
// Transaction objects: what a statement row counts (a currency, a household item, a
// security, an open-end fund or a treasury bond). Every object has one row in
// TBStdTransObject (kind and stored name) and one in the table of its kind.
//
// A save or delete is one database transaction; the object dictionary, the price
// cache and the data version hear of it only after the commit. An object still in
// use is never deleted.

#include "BusinessUT.h"
#include "Money.h"
#include "Price.h"
#include "TransObjNotify.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

enum TTransObjKind : int { okCurrency = 1, okPrac = 2, okSecurity = 3, okFund = 4, okBond = 5 };

// Character 4 separates the two parts of a stored name (code and name).
inline constexpr QChar ObjNameSeparator = QChar(4);

class TStdTransObject : public TBaseObject {
public:
  static constexpr int NameMaxLen = 100;  // GBK bytes of ObjName

  SQL_STATEMENT(SQL_SelectBase, "select * from TBStdTransObject where TransObjID=?");
  SQL_STATEMENT(SQL_InsertBase, "insert into TBStdTransObject (ObjectTypeID) values (?)");
  SQL_STATEMENT(SQL_UpdateObjName, "update TBStdTransObject set ObjName=? where TransObjID=?");
  SQL_STATEMENT(SQL_DeleteBase, "delete from TBStdTransObject where TransObjID=?");
  SQL_STATEMENT(SQL_DeleteOwnPrices, "delete from TBStdPrice where ObjectID=?");
  SQL_STATEMENT(SQL_DeletePrices, "delete from TBStdPrice where ObjectID=? or MessureObjectID=?");
  // Statement rows of the book, its plans and its archive, and reminders of one kind.
  SQL_STATEMENT(SQL_HeldUses,
                "select (select count(*) from TBStatement where TransObjectID=?)"
                "+(select count(*) from TBPlanStatement where TransObjectID=?)"
                "+(select count(*) from TBOldStatement where TransObjectID=?)"
                "+(select count(*) from TBRemindSetting where RemindType=? and ObjectID=?) as Uses");
  // Merging: every row that names the old object names the new one.
  SQL_STATEMENT_FOR(SQL_ReplaceAsset1, "update %1 set AssetID1=? where AssetID1=?",
                    "TBTransaction,TBPlanTransaction,TBOldTransaction");
  SQL_STATEMENT_FOR(SQL_ReplaceAsset2, "update %1 set AssetID2=? where AssetID2=?",
                    "TBTransaction,TBPlanTransaction,TBOldTransaction");
  SQL_STATEMENT_FOR(SQL_ReplaceInStatements, "update %1 set TransObjectID=? where TransObjectID=?",
                    "TBStatement,TBPlanStatement,TBOldStatement");
  SQL_STATEMENT(SQL_ReplaceInReminders,
                "update TBRemindSetting set ObjectID=? where ObjectID=? and RemindType in (3,4,5)");
  SQL_STATEMENT(SQL_CurrencyName, "select ChineseName from TBCurrency where TransObjID=?");

  explicit TStdTransObject(int kind) : ObjectType(kind) {}

  // A new object of a kind 1-5 with its defaults; nullptr for another kind.
  static std::unique_ptr<TStdTransObject> CreateByKind(int kind);
  // The stored object made as its kind and loaded; nullptr when there is none.
  static std::unique_ptr<TStdTransObject> CreateByID(int id);
  // The stored name; empty when there is no such object.
  static QString GetObjName(int id, TBaseQuery *query = nullptr);
  struct TObjCurrency {
    int ID = 0;
    QString Name;
    bool operator==(const TObjCurrency &) const = default;
  };
  // The currency an object is kept in, with that currency's name; 0 and empty for an
  // unknown object.
  static TObjCurrency GetObjCurrency(int id);
  // Merges: every transaction, statement row (of the book, the plans and the archive)
  // and reminder of oldID is moved to newID, in one transaction; the old object is
  // then unused and can be deleted. False for unknown objects, objects of different
  // kinds or oldID = newID.
  static bool ReplaceObject(int oldID, int newID);

  // Reads the base row and the kind's row; false when there is no such object.
  bool Load(int id) override;
  // Writes both rows (inserting when new) and the object's price in one transaction.
  bool Save() override;
  void Clear() override;
  // False when the object is in use; otherwise both rows and every price that names
  // it go.
  bool Delete() override;
  // The text the windows show for the object.
  virtual QString GetDisplayName() const = 0;
  virtual bool IsInUse() = 0;

  int ObjectType = 0;
  QString ObjName;  // as stored, made by the save

protected:
  // Trims the texts and cuts them to their limits.
  virtual void PrepareTexts() = 0;
  // False (and logged) for values the kind cannot store; nothing is then written.
  virtual bool CheckFields() const { return true; }
  virtual bool LoadOwnRow() = 0;
  // Inserts or updates the kind's row (ID is the object's key).
  virtual bool SaveOwnRow() = 0;
  // The object's price, after both rows are written.
  virtual bool SavePrice() { return true; }
  virtual const char *DeleteOwnRowSql() const = 0;
  virtual QString MakeObjName() const = 0;
  virtual TObjDicEntry DictionaryEntry() const = 0;
  // The currency the object is kept in (a currency: itself).
  virtual int KeptCurrency() const = 0;

  // Sum of a count query with the object's ID (or the given values) bound.
  int CountUses(const char *sql, const QVariantList &params);
  int HeldUses(int remindType);
};

class TCurrencyObj : public TStdTransObject {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBCurrency where TransObjID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBCurrency set RMBPrice=?,ChineseName=?,EnglishAbbr=?,CashOrBill=? where TransObjID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBCurrency (ID,TransObjID,RMBPrice,ChineseName,EnglishAbbr,CashOrBill) "
                "values (?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBCurrency where TransObjID=?");
  SQL_STATEMENT(SQL_NameExists, "select * from TBCurrency where ChineseName=? and CashOrBill=? and TransObjID<>?");
  SQL_STATEMENT(SQL_AbbrExists, "select * from TBCurrency where EnglishAbbr=? and CashOrBill=? and TransObjID<>?");
  SQL_STATEMENT(SQL_ByName, "select TransObjID from TBCurrency where ChineseName=?");
  SQL_STATEMENT(SQL_Uses,
                "select (select count(*) from TBBudget where CurrTypeID=?)"
                "+(select count(*) from TBOldStatement where TransObjectID=?)"
                "+(select count(*) from TBPlanStatement where TransObjectID=?)"
                "+(select count(*) from TBStatement where TransObjectID=?)"
                "+(select count(*) from TBStdAcct where CurrType=?)"
                "+(select count(*) from TBOpenFund where CurrType=?)"
                "+(select count(*) from TBDebtObject where CurrType=?)"
                "+(select count(*) from TBStdPrice where MessureObjectID=?)"
                "+(select count(*) from TBSecurities where SecuType=11 and CurrType=?)"
                "+(select count(*) from TBPracObj where MessureObjID=?)"
                "+(select count(*) from TBsystem where ID=1 and trim(NameValue)=cast(? as text)) as Uses");

  static constexpr int ChineseNameMaxLen = 20;
  static constexpr int EnglishAbbrMaxLen = 6;

  TCurrencyObj() : TStdTransObject(okCurrency) { TCurrencyObj::Clear(); }
  void Clear() override;
  QString GetDisplayName() const override { return ChineseName + EnglishAbbr; }
  bool IsInUse() override;

  // The name with "(汇)" after it for the exchange-rate variant, unless the name
  // already holds "汇".
  static QString DisplayName(const QString &name, int cashOrBill);
  // The name as it is stored: trimmed, cut to its limit so that "(汇)" still fits.
  static QString StoredName(const QString &name, int cashOrBill);
  // The currency of a stored name in the book of connect; none when there is no such one.
  static std::optional<int> IdOfName(const QString &name, TDBConnect *connect);
  bool NameExists(const QString &name, int cashOrBill);
  bool AbbrExists(const QString &abbr, int cashOrBill);
  // The currency's rate in currency object 1 as its book price.
  bool SaveBasePrice();

  Money RMBPrice;
  QString ChineseName;
  QString EnglishAbbr;
  int CashOrBill = 0;

protected:
  void PrepareTexts() override;
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  bool SavePrice() override { return SaveBasePrice(); }
  const char *DeleteOwnRowSql() const override { return SQL_Delete; }
  QString MakeObjName() const override;
  TObjDicEntry DictionaryEntry() const override;
  int KeptCurrency() const override { return ID; }
};

class TPracObject : public TStdTransObject {
public:
  SQL_STATEMENT(SQL_Select,
                "select a.*,(select TypeName from TBPracType where ID=a.Type) as PracTypeName,"
                "(select ChineseName from TBCurrency where TransObjID=a.MessureObjID) as CurrName,"
                "(select CashOrBill from TBCurrency where TransObjID=a.MessureObjID) as CurrCashOrBill "
                "from TBPracObj as a where a.TransObjID=?");
  SQL_STATEMENT(SQL_Exists, "select ID from TBPracObj where TransObjID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBPracObj set PracName=?,Type=?,Description=?,Value=?,InitValue=?,MessureObjID=? "
                "where TransObjID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBPracObj (TransObjID,PracName,Type,Description,Value,InitValue,MessureObjID) "
                "values (?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBPracObj where TransObjID=?");
  SQL_STATEMENT(SQL_NameExists, "select * from TBPracObj where PracName=? and TransObjID<>?");
  SQL_STATEMENT(SQL_TypeName, "select TypeName from TBPracType where ID=?");
  SQL_STATEMENT(SQL_Currency, "select ChineseName,CashOrBill from TBCurrency where TransObjID=?");

  TPracObject() : TStdTransObject(okPrac) { TPracObject::Clear(); }
  void Clear() override;
  QString GetDisplayName() const override { return PracName; }
  bool IsInUse() override { return HeldUses(-1) != 0; }
  bool NameExists(const QString &name);
  void SetPracType(int kindID);
  void SetMeasureCurrency(int currencyID);

  QString PracName;     // 50 bytes
  QString Description;  // 100 bytes
  int Type = 0;
  QString PracTypeName;
  int MessureObjID = 1;
  QString CurrName;
  int CurrCashOrBill = 0;
  Money Value;
  Money InitValue;

protected:
  void PrepareTexts() override;
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  bool SavePrice() override;
  const char *DeleteOwnRowSql() const override { return SQL_Delete; }
  QString MakeObjName() const override { return PracName; }
  TObjDicEntry DictionaryEntry() const override;
  int KeptCurrency() const override { return MessureObjID; }
};

// The objects with dated prices (securities, funds, bonds).
class TQuotedObject : public TStdTransObject {
public:
  using TStdTransObject::TStdTransObject;
  // The price of the object's price record of that date; 0 when none.
  Money GetPriceAt(const QDate &date);
  // Deletes that record's quote; its ID, 0 when there is none.
  int DeletePriceAt(const QDate &date);
  // A price record of the object's class in its currency, saved; its ID, 0 when the
  // save fails. A record handed in is cleared and used instead (its class gives the
  // quantity per price).
  int AddPrice(Money price, const QDate &date, TPrice *reuse = nullptr);
  bool IsInUse() override { return HeldUses(RemindType()) != 0; }

protected:
  virtual std::unique_ptr<TPrice> NewPrice() const = 0;
  virtual int PriceLookup() const = 0;
  virtual int RemindType() const = 0;
};

class TSecuritiesObj : public TQuotedObject {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBSecurities where TransObjID=?");
  SQL_STATEMENT(SQL_Update, "update TBSecurities set SecuName=?,SecuCode=?,SecuType=?,CurrType=? where TransObjID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBSecurities (TransObjID,SecuName,SecuCode,SecuType,CurrType) values (?,?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBSecurities where TransObjID=?");
  SQL_STATEMENT(SQL_CodeExists, "select * from TBSecurities where SecuCode=? and TransObjID<>?");
  SQL_STATEMENT(SQL_FindByCode, "select TransObjID from TBSecurities where SecuCode=?");

  TSecuritiesObj() : TQuotedObject(okSecurity) { TSecuritiesObj::Clear(); }
  void Clear() override;
  QString GetDisplayName() const override { return SecuCode + u'|' + SecuName; }
  bool CodeExists(const QString &code);
  static int FindByCode(const QString &code);
  // The currency a security of this type is kept (and stored) in: that of its type,
  // its own for type 11 (currency 1 when it has none).
  static int StoredCurrency(int secuType, int ownCurrency);

  QString SecuCode;  // 8 bytes
  QString SecuName;  // 20 bytes
  int SecuType = 0;
  int CurrType = 0;

protected:
  void PrepareTexts() override;
  // The type is one of 0-11.
  bool CheckFields() const override;
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  const char *DeleteOwnRowSql() const override { return SQL_Delete; }
  QString MakeObjName() const override { return SecuCode + ObjNameSeparator + SecuName; }
  TObjDicEntry DictionaryEntry() const override;
  int KeptCurrency() const override { return StoredCurrency(SecuType, CurrType); }
  std::unique_ptr<TPrice> NewPrice() const override;
  int PriceLookup() const override { return plSecurity; }
  int RemindType() const override { return 3; }
};

class TOpenFundObj : public TQuotedObject {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBOpenFund where TransObjID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBOpenFund set FullName=?,ShortName=?,SGRate=?,SHRate=?,Code=?,CurrType=? where TransObjID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBOpenFund (TransObjID,FullName,ShortName,SGRate,SHRate,Code,CurrType) "
                "values (?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBOpenFund where TransObjID=?");
  SQL_STATEMENT(SQL_CodeExists, "select * from TBOpenFund where Code=? and TransObjID<>?");
  SQL_STATEMENT(SQL_NameExists, "select * from TBOpenFund where ShortName=? and TransObjID<>?");

  TOpenFundObj() : TQuotedObject(okFund) { TOpenFundObj::Clear(); }
  void Clear() override;
  QString GetDisplayName() const override { return Code + u'|' + ShortName; }
  bool CodeExists(const QString &code);
  // Whether another fund has this short name (trimmed).
  bool NameExists(const QString &name);

  QString FullName;   // 50 bytes
  QString ShortName;  // 20 bytes
  QString Code;       // 10 bytes
  double SGRate = 0.0;
  double SHRate = 0.0;
  int CurrType = 1;

protected:
  void PrepareTexts() override;
  // Both fee rates are fractions from 0 to 1 (100 %).
  bool CheckFields() const override;
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  const char *DeleteOwnRowSql() const override { return SQL_Delete; }
  QString MakeObjName() const override { return ShortName; }
  TObjDicEntry DictionaryEntry() const override;
  int KeptCurrency() const override { return CurrType; }
  std::unique_ptr<TPrice> NewPrice() const override;
  int PriceLookup() const override { return plFund; }
  int RemindType() const override { return 4; }
};

class TNMarketBondObject : public TQuotedObject {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBDebtObject where TransObjID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBDebtObject set DebtName=?,PubDate=?,EndDate=?,Rate=?,PayDate1=?,PayCost1=?,PayDate2=?,"
                "PayCost2=?,PayType=?,ParValue=?,TaxFlag=?,CurrType=? where TransObjID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBDebtObject (DebtName,PubDate,EndDate,Rate,PayDate1,PayCost1,PayDate2,PayCost2,"
                "PayType,ParValue,TaxFlag,CurrType,TransObjID) values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBDebtObject where TransObjID=?");
  SQL_STATEMENT(SQL_NameExists, "select * from TBDebtObject where DebtName=? and TransObjID<>?");

  static constexpr double MaxRate = 10;  // 1,000 % a year, as loans

  TNMarketBondObject() : TQuotedObject(okBond) { TNMarketBondObject::Clear(); }
  void Clear() override;
  QString GetDisplayName() const override { return DebtName; }
  bool NameExists(const QString &name);

  QString DebtName;  // 50 bytes
  QDate PubDate, EndDate, PayDate1, PayDate2;
  double Rate = 0.0;
  Money PayCost1, PayCost2;
  int PayType = 0;
  Money ParValue;
  bool TaxFlag = false;
  int CurrType = 1;

protected:
  void PrepareTexts() override;
  // The rate is a fraction from 0 to MaxRate, the face value not negative, the issue
  // and maturity dates ones the book can record (the coupon days may be empty).
  bool CheckFields() const override;
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  // The face value as the price of today.
  bool SavePrice() override;
  const char *DeleteOwnRowSql() const override { return SQL_Delete; }
  QString MakeObjName() const override { return DebtName; }
  TObjDicEntry DictionaryEntry() const override;
  int KeptCurrency() const override { return CurrType; }
  std::unique_ptr<TPrice> NewPrice() const override;
  int PriceLookup() const override { return plBond; }
  int RemindType() const override { return 5; }
};

// A kind of household item.
class TPracType : public TBaseObject {
public:
  static constexpr int NameMaxLen = 20;
  SQL_STATEMENT(SQL_Select, "select * from TBPracType where ID=?");
  SQL_STATEMENT(SQL_Update, "update TBPracType set TypeName=? where ID=?");
  SQL_STATEMENT(SQL_Insert, "insert into TBPracType (TypeName) values (?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBPracType where ID=?");
  SQL_STATEMENT(SQL_NameExists, "select * from TBPracType where TypeName=? and ID<>?");
  SQL_STATEMENT(SQL_Uses,
                "select (select count(*) from TBPracObj where Type=?)"
                "+(select count(*) from TBAssetAcct where AssetType=?) as Uses");

  TPracType() { TPracType::Clear(); }
  bool Load(int id) override;
  bool Save() override;
  void Clear() override;
  // False when an item or an asset account is of this kind.
  bool Delete() override;
  bool NameExists(const QString &name);
  bool IsInUse();

  QString TypeName;
};

// The Chinese name of a currency; empty when there is none.
QString CurrencyChineseName(int id);

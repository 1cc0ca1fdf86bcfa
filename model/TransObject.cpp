/*
 * Loads, saves and deletes the objects a transaction can refer to, and the kinds of household
 * items. An object is a base row with its kind and display name plus a row of its own table under
 * the same ID; the base class runs the steps and the subclasses supply the checks, the texts and
 * the own row. Save checks first, then writes the rows and any price in one database transaction.
 * Only after the commit do the dictionary, the price memory and the data version hear of it, so
 * they do not show a change that was rolled back.
 */
#include "TransObject.h"

#include "AcctObjBalance.h"
#include "Clock.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "NameRow.h"
#include "PriceMemory.h"
#include "Refusal.h"
#include "sdUtils.h"

#include <cmath>

namespace {
// Trims first so that blanks do not use up the room. The limit counts bytes, not characters: a
// Chinese character takes two in GBK, so 20 bytes hold ten of them.
QString Cut(const QString &text, int bytes)
{
  return MBCopy(text.trimmed(), 1, bytes);
}

// Counts the placeholders of a statement so that a parameter list can be sized to it. A question
// mark inside a quoted text would be counted too, so such a statement must not hold one.
int CountParams(const char *sql)
{
  int n = 0;
  for (const char *p = sql; *p; ++p)
    n += *p == '?';
  return n;
}

// The table of a kind's statement variants.
const char *const HeaderTables[] = {"TBTransaction", "TBPlanTransaction", "TBOldTransaction"};
const char *const StatementTables[] = {"TBStatement", "TBPlanStatement", "TBOldStatement"};
}

// ---- class functions -------------------------------------------------------------------

std::unique_ptr<TStdTransObject> TStdTransObject::CreateByKind(int kind)
{
  switch (kind) {
  case okCurrency: return std::make_unique<TCurrencyObj>();
  case okPrac: return std::make_unique<TPracObject>();
  case okSecurity: return std::make_unique<TSecuritiesObj>();
  case okFund: return std::make_unique<TOpenFundObj>();
  case okBond: return std::make_unique<TNMarketBondObject>();
  default: return nullptr;
  }
}

// Works in two reads: the base row tells the kind, which picks the class, then Load fills the
// object. A missing row, a kind without a class and a failed load all give nullptr.
std::unique_ptr<TStdTransObject> TStdTransObject::CreateByID(int id)
{
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_SelectBase), {id}) || q.Eof())
    return nullptr;
  auto obj = CreateByKind(q.FieldByName(QStringLiteral("ObjectTypeID")).AsInteger());
  if (obj && !obj->Load(id))
    return nullptr;
  return obj;
}

QString TStdTransObject::GetObjName(int id, TBaseQuery *query)
{
  TKvQuery own;
  TBaseQuery &q = query ? *query : own;
  return q.GetValue(Sql(SQL_SelectBase), QStringLiteral("ObjName"), {id});
}

QString CurrencyChineseName(int id)
{
  TKvQuery q;
  return q.GetValue(Sql(TStdTransObject::SQL_CurrencyName), QStringLiteral("ChineseName"), {id});
}

TStdTransObject::TObjCurrency TStdTransObject::GetObjCurrency(int id)
{
  auto obj = CreateByID(id);
  if (!obj)
    return {};
  TObjCurrency out;
  out.ID = obj->KeptCurrency();
  if (auto *prac = dynamic_cast<TPracObject *>(obj.get()))
    out.Name = prac->CurrName;
  else
    out.Name = CurrencyChineseName(out.ID);
  return out;
}

// Moves the uses of oldID to newID in the headers and statements of all three stores and in the
// reminders, all of them or none. Both objects must exist and be of the same kind, since an amount
// of a security has no meaning as an amount of a currency. The rows of the old object itself stay,
// so deleting it is a separate step.
bool TStdTransObject::ReplaceObject(int oldID, int newID)
{
  if (oldID == newID)
    return false;
  TKvQuery q;
  auto kindOf = [&q](int id) {
    return q.OpenSQL(Sql(SQL_SelectBase), {id}) && !q.Eof() ? q.FieldByName(QStringLiteral("ObjectTypeID")).AsInteger()
                                                           : 0;
  };
  // A missing row gives kind 0, and testing for 0 keeps two missing objects from passing as equal
  // kinds.
  const int oldKind = kindOf(oldID);
  if (oldKind == 0 || oldKind != kindOf(newID))
    return false;
  try {
    TDbTransaction work(q.Connection());
    bool ok = work.Begun();
    for (const char *table : HeaderTables) {
      ok = ok && q.ExecSQL(Sql(SQL_ReplaceAsset1).arg(QLatin1String(table)), {newID, oldID})
           && q.ExecSQL(Sql(SQL_ReplaceAsset2).arg(QLatin1String(table)), {newID, oldID});
    }
    for (const char *table : StatementTables)
      ok = ok && q.ExecSQL(Sql(SQL_ReplaceInStatements).arg(QLatin1String(table)), {newID, oldID});
    ok = ok && q.ExecSQL(Sql(SQL_ReplaceInReminders), {newID, oldID});
    if (!ok || !work.Commit())
      return false;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdTransObject.ReplaceObject"));
    return false;
  }
  TDbTransaction::AfterCommit(q.Connection(), [] {
    IncDataVersion();
    // The balances of both objects moved: the cache is read again.
    if (TAcctObjBalance *balances = AcctObjBalance())
      balances->Reload();
  });
  return true;
}

// ---- the stored object -------------------------------------------------------------------

void TStdTransObject::Clear()
{
  TBaseObject::Clear();
  ObjName.clear();
  Loaded = false;
}

bool TStdTransObject::Load(int id)
{
  try {
    TKvQuery &q = Query();
    if (!q.OpenSQL(Sql(SQL_SelectBase), {id}) || q.Eof())
      return false;
    // Keeps an object from being filled from another kind's ID: a fund's ID given to a currency
    // object is refused before any field changes.
    if (q.FieldByName(QStringLiteral("ObjectTypeID")).AsInteger() != ObjectType)
      return false;
    // LoadOwnRow selects by ID and opens the query again, so ID has to be set and ObjName read
    // before the call.
    ID = id;
    ObjName = q.FieldByName(QStringLiteral("ObjName")).AsString();
    Loaded = LoadOwnRow();
    return Loaded;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdTransObject.Load"));
    Loaded = false;
    return false;
  }
}

// Checks and text cutting come before the database is touched. The base row goes first because it
// yields the ID under which the own row, the name and the price are written. The cut texts stay in
// the fields even when the save then fails.
bool TStdTransObject::Save()
{
  if (!CheckFields())
    return false;
  PrepareTexts();
  const int oldID = ID;
  const QString oldName = ObjName;
  bool done = false;
  try {
    TDbTransaction work(Query().Connection());
    TKvQuery &q = Query();
    done = work.Begun();
    // An ID without a base row is treated like a new object and gets a fresh key. For ID 0 the
    // insert might yield 42, which the rest of the save then uses.
    if (done && (ID <= 0 || !q.HasRows(Sql(SQL_SelectBase), {ID}))) {
      done = q.ExecSQL(Sql(SQL_InsertBase), {ObjectType});
      ID = done ? int(q.LastInsertId()) : oldID;
    }
    ObjName = Cut(MakeObjName(), NameMaxLen);
    done = done && SaveOwnRow() && q.ExecSQL(Sql(SQL_UpdateObjName), {ObjName, ID}) && SavePrice() && work.Commit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdTransObject.Save"));
    done = false;
  }
  // The rows are rolled back, so the new key must go too: with 42 left in ID the object would name
  // a row that does not exist. Putting back 0 lets the next try insert again.
  if (!done) {
    ID = oldID;
    ObjName = oldName;
    return false;
  }
  Loaded = true;
  const TObjDicEntry entry = DictionaryEntry();
  // These are copied into the closure rather than read from the object, which may be changed or
  // gone when it runs. A currency passes -1, so the price memory is told no currency for it.
  const int id = ID, currency = ObjectType == okCurrency ? -1 : KeptCurrency();
  TDbTransaction::AfterCommit(Query().Connection(), [entry, id, currency] {
    PutTransObjInDictionary(entry);
    if (TPriceMemory *prices = PriceMemory(); prices && currency > 0)
      prices->SetObjectCurrency(id, currency);
    IncDataVersion();
  });
  return true;
}

bool TStdTransObject::Delete()
{
  if (ID <= 0)
    return false;
  try {
    TDbTransaction work(Query().Connection());
    // IsInUse is asked inside the transaction, so the check and the deletes belong to one unit of
    // work. Returning without Commit leaves everything stored.
    if (!work.Begun() || IsInUse())
      return false;
    TKvQuery &q = Query();
    const bool ok = (ObjectType == okPrac || q.ExecSQL(Sql(SQL_DeleteOwnPrices), {ID}))
                    && q.ExecSQL(Sql(DeleteOwnRowSql()), {ID}) && q.ExecSQL(Sql(SQL_DeleteBase), {ID})
                    && q.ExecSQL(Sql(SQL_DeletePrices), {ID, ID});
    if (!ok || !work.Commit())
      return false;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdTransObject.Delete"));
    return false;
  }
  const TObjDicKind kind = DictionaryEntry().Kind;
  const int id = ID;
  Loaded = false;
  TDbTransaction::AfterCommit(Query().Connection(), [kind, id] {
    RemoveTransObjFromDictionary(kind, id);
    if (TPriceMemory *prices = PriceMemory())
      prices->ForgetObject(id);
    IncDataVersion();
  });
  return true;
}

int TStdTransObject::CountUses(const char *sql, const QVariantList &params)
{
  TKvQuery q;
  // A count that cannot be read counts as a use: nothing is deleted on a guess.
  if (!q.OpenSQL(Sql(sql), params) || q.Eof())
    return 1;
  return q.FieldByName(QStringLiteral("Uses")).AsInteger();
}

// The values are bound by position: three times the ID, then the reminder type, then the ID again.
// A change to the placeholders of SQL_HeldUses needs the same change here.
int TStdTransObject::HeldUses(int remindType)
{
  return CountUses(SQL_HeldUses, {ID, ID, ID, remindType, ID});
}

// ---- currencies ----------------------------------------------------------------------------

void TCurrencyObj::Clear()
{
  TStdTransObject::Clear();
  ObjectType = okCurrency;
  RMBPrice = Money();
  ChineseName.clear();
  EnglishAbbr.clear();
  CashOrBill = 0;
}

// Marks a name of cashOrBill 1 unless it already holds 汇, so applying it twice adds nothing: 美元
// becomes 美元(汇) and then stays as it is.
QString TCurrencyObj::DisplayName(const QString &name, int cashOrBill)
{
  if (cashOrBill == 1 && !name.contains(QStringLiteral("汇")))
    return name + QStringLiteral("(汇)");
  return name;
}

std::optional<int> TCurrencyObj::IdOfName(const QString &name, TDBConnect *connect)
{
  TBaseQuery q(connect);
  bool isNumber = false;
  // Text that is not a number gives nullopt, so a caller does not get the 0 of a failed toInt as
  // if it were an ID.
  const int id = q.GetValue(QString::fromUtf8(SQL_ByName), QStringLiteral("TransObjID"), {name}).toInt(&isNumber);
  return isNumber ? std::optional<int>(id) : std::nullopt;
}

// Makes the name as it is stored, at most ChineseNameMaxLen bytes with the marker included. The
// marker takes 4 bytes in GBK (two brackets and one two-byte character), so the name is cut to the
// limit less 4 before it is added; otherwise the result could exceed the limit. The test runs on
// the cut name, so a 汇 lost in the cut does not count.
QString TCurrencyObj::StoredName(const QString &name, int cashOrBill)
{
  const QString cut = Cut(name, ChineseNameMaxLen);
  if (DisplayName(cut, cashOrBill) == cut)
    return cut;
  const int room = ChineseNameMaxLen - Gbk::ByteLength(DisplayName(QString(), cashOrBill));
  return DisplayName(Cut(cut, room), cashOrBill);
}

void TCurrencyObj::PrepareTexts()
{
  ChineseName = StoredName(ChineseName, CashOrBill);
  EnglishAbbr = Cut(EnglishAbbr, EnglishAbbrMaxLen);
}

bool TCurrencyObj::LoadOwnRow()
{
  TKvQuery &q = Query();
  if (!q.OpenSQL(Sql(SQL_Select), {ID}) || q.Eof())
    return false;
  RMBPrice = q.FieldByName(QStringLiteral("RMBPrice")).AsCurrency();
  ChineseName = q.FieldByName(QStringLiteral("ChineseName")).AsString();
  EnglishAbbr = q.FieldByName(QStringLiteral("EnglishAbbr")).AsString();
  CashOrBill = q.FieldByName(QStringLiteral("CashOrBill")).AsInteger();
  return true;
}

bool TCurrencyObj::SaveOwnRow()
{
  TKvQuery &q = Query();
  if (q.HasRows(Sql(SQL_Select), {ID}))
    return q.ExecSQL(Sql(SQL_Update), {RMBPrice, ChineseName, EnglishAbbr, CashOrBill, ID});
  // The currency table's key is the object's key.
  return q.ExecSQL(Sql(SQL_Insert), {ID, ID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill});
}

QString TCurrencyObj::MakeObjName() const
{
  return ChineseName + ObjNameSeparator + EnglishAbbr;
}

TObjDicEntry TCurrencyObj::DictionaryEntry() const
{
  return {TObjDicKind::Currency, ObjName, ID, QString::number(ID), QString()};
}

// Compares with the text a save would store, so a name that matches only after trimming, cutting
// or marking is looked up in that form.
bool TCurrencyObj::NameExists(const QString &name, int cashOrBill)
{
  TKvQuery q;
  return q.HasRows(Sql(SQL_NameExists), {StoredName(name, cashOrBill), cashOrBill, ID});
}

bool TCurrencyObj::AbbrExists(const QString &abbr, int cashOrBill)
{
  TKvQuery q;
  return q.HasRows(Sql(SQL_AbbrExists), {Cut(abbr, EnglishAbbrMaxLen), cashOrBill, ID});
}

// Writes the currency's rate measured in object 1. Having nothing to write counts as success, so
// false is left for a rate that could not be saved.
bool TCurrencyObj::SaveBasePrice()
{
  // Object 1 is the reference of every rate; a rate of 0 would value every amount of
  // the currency at nothing, so none is written.
  if (ID == 1 || RMBPrice <= Money())
    return true;
  TCurrencyPrice price;
  price.ObjectID = ID;
  price.MessureObjectID = 1;
  price.MessureQuant = RMBPrice;
  return price.Save();
}

bool TCurrencyObj::IsInUse()
{
  // SQL_Uses takes the ID as a number for all placeholders but the last, which gets it as text.
  // With five placeholders the loop runs for i = 4 down to 1 and adds four numbers, then the text
  // follows. A numeric clause added to the statement must therefore stand before the last one.
  QVariantList params;
  for (int i = CountParams(SQL_Uses) - 1; i > 0; --i)
    params << ID;
  params << QString::number(ID);
  return CountUses(SQL_Uses, params) != 0;
}

// ---- household items ------------------------------------------------------------------------

void TPracObject::Clear()
{
  TStdTransObject::Clear();
  ObjectType = okPrac;
  Value = Money();
  InitValue = Money();
  PracName.clear();
  Description.clear();
  PracTypeName.clear();
  CurrName.clear();
  CurrCashOrBill = 0;
  Type = 0;
  MessureObjID = 1;
}

void TPracObject::PrepareTexts()
{
  PracName = Cut(PracName, 50);
  Description = Cut(Description, 100);
}

bool TPracObject::LoadOwnRow()
{
  TKvQuery &q = Query();
  if (!q.OpenSQL(Sql(SQL_Select), {ID}) || q.Eof())
    return false;
  PracName = q.FieldByName(QStringLiteral("PracName")).AsString();
  Description = q.FieldByName(QStringLiteral("Description")).AsString();
  Type = q.FieldByName(QStringLiteral("Type")).AsInteger();
  PracTypeName = q.FieldByName(QStringLiteral("PracTypeName")).AsString();
  MessureObjID = q.FieldByName(QStringLiteral("MessureObjID")).AsInteger();
  CurrName = q.FieldByName(QStringLiteral("CurrName")).AsString();
  CurrCashOrBill = q.FieldByName(QStringLiteral("CurrCashOrBill")).AsInteger();
  Value = q.FieldByName(QStringLiteral("Value")).AsCurrency();
  InitValue = q.FieldByName(QStringLiteral("InitValue")).AsCurrency();
  return true;
}

bool TPracObject::SaveOwnRow()
{
  TKvQuery &q = Query();
  // One list serves both statements: the update takes the ID after the values and the insert takes
  // it in front of them.
  const QVariantList values{PracName, Type, Description, Value, InitValue, MessureObjID};
  if (q.HasRows(Sql(SQL_Exists), {ID}))
    return q.ExecSQL(Sql(SQL_Update), QVariantList(values) << ID);
  return q.ExecSQL(Sql(SQL_Insert), QVariantList{ID} + values);
}

// Records the item's value as a price in its currency. Save calls this before the commit, so a
// price that cannot be written undoes the item as well.
bool TPracObject::SavePrice()
{
  TPracPrice price;
  price.ObjectID = ID;
  price.MessureObjectID = MessureObjID;
  price.MessureQuant = Value;
  return price.Save();
}

TObjDicEntry TPracObject::DictionaryEntry() const
{
  return {TObjDicKind::PracObj, ObjName, ID, QString::number(Type), QString()};
}

bool TPracObject::NameExists(const QString &name)
{
  TKvQuery q;
  return q.HasRows(Sql(SQL_NameExists), {name.trimmed(), ID});
}

void TPracObject::SetPracType(int kindID)
{
  if (kindID == Type)
    return;
  TKvQuery q;
  Type = kindID;
  PracTypeName = q.GetValue(Sql(SQL_TypeName), QStringLiteral("TypeName"), {kindID});
}

// The currency's ID, name and CashOrBill value change together: an unknown currency or a failed
// read leaves all three as they were.
void TPracObject::SetMeasureCurrency(int currencyID)
{
  TKvQuery q;
  if (currencyID == MessureObjID || !q.OpenSQL(Sql(SQL_Currency), {currencyID}) || q.Eof())
    return;
  MessureObjID = currencyID;
  CurrName = q.FieldByName(QStringLiteral("ChineseName")).AsString();
  CurrCashOrBill = q.FieldByName(QStringLiteral("CashOrBill")).AsInteger();
}

// ---- objects with dated prices -----------------------------------------------------------

Money TQuotedObject::GetPriceAt(const QDate &date)
{
  TPrice price;
  return price.LoadAt(ID, PriceLookup(), date) ? price.MessureQuant : Money();
}

// Deletes the record GetPriceAt would answer from, as both use the same lookup, and returns its
// key; 0 means that nothing was deleted.
int TQuotedObject::DeletePriceAt(const QDate &date)
{
  TPrice price;
  if (!price.LoadAt(ID, PriceLookup(), date) || !price.Delete())
    return 0;
  return price.ID;
}

// Returns the key of the saved record, or 0 on failure. A caller adding many prices can pass one
// record to reuse; it stays the caller's, while one made here lives until the return.
int TQuotedObject::AddPrice(Money price, const QDate &date, TPrice *reuse)
{
  std::unique_ptr<TPrice> own;
  TPrice *record = reuse;
  if (record) {
    record->Clear();
    record->MessureObjectID = KeptCurrency();
  } else {
    own = NewPrice();
    record = own.get();
  }
  record->PriceDate = date;
  record->ObjectID = ID;
  record->MessureQuant = price;
  return record->Save() ? record->ID : 0;
}

// ---- securities --------------------------------------------------------------------------

void TSecuritiesObj::Clear()
{
  TStdTransObject::Clear();
  ObjectType = okSecurity;
  SecuCode.clear();
  SecuName.clear();
  SecuType = 0;
  CurrType = 0;
}

// Types with a fixed market ignore the own currency: type 8 with own currency 5 gives 2. Only type
// 11 takes it over, and there 0, the value after Clear, becomes 1, so no security is stored
// without a currency.
int TSecuritiesObj::StoredCurrency(int secuType, int ownCurrency)
{
  const int currency = SecurityMarketOf(secuType, ownCurrency).Currency;
  return currency > 0 ? currency : 1;
}

bool TSecuritiesObj::CheckFields() const
{
  // SecurityMarketOf would put a type outside this range into group 0 without complaint, so it is
  // stopped here.
  if (SecuType >= 0 && SecuType <= 11)
    return true;
  TErrProcess::LogText(QStringLiteral("证券类型无效：") + QString::number(SecuType));
  return false;
}

void TSecuritiesObj::PrepareTexts()
{
  SecuCode = Cut(SecuCode, 8);
  SecuName = Cut(SecuName, 20);
  CurrType = StoredCurrency(SecuType, CurrType);
}

bool TSecuritiesObj::LoadOwnRow()
{
  TKvQuery &q = Query();
  if (!q.OpenSQL(Sql(SQL_Select), {ID}) || q.Eof())
    return false;
  SecuCode = q.FieldByName(QStringLiteral("SecuCode")).AsString();
  SecuName = q.FieldByName(QStringLiteral("SecuName")).AsString();
  SecuType = q.FieldByName(QStringLiteral("SecuType")).AsInteger();
  CurrType = q.FieldByName(QStringLiteral("CurrType")).AsInteger();
  return true;
}

bool TSecuritiesObj::SaveOwnRow()
{
  TKvQuery &q = Query();
  if (q.HasRows(Sql(SQL_Select), {ID}))
    return q.ExecSQL(Sql(SQL_Update), {SecuName, SecuCode, SecuType, CurrType, ID});
  return q.ExecSQL(Sql(SQL_Insert), {ID, SecuName, SecuCode, SecuType, CurrType});
}

TObjDicEntry TSecuritiesObj::DictionaryEntry() const
{
  const TSecurityMarket market = SecurityMarketOf(SecuType, CurrType);
  return {TObjDicKind::Security, ObjName, ID, QString::number(market.Currency), QString::number(market.Group)};
}

std::unique_ptr<TPrice> TSecuritiesObj::NewPrice() const
{
  return MakeSecurityPrice(SecuType, CurrType);
}

bool TSecuritiesObj::CodeExists(const QString &code)
{
  TKvQuery q;
  return q.HasRows(Sql(SQL_CodeExists), {code.trimmed(), ID});
}

int TSecuritiesObj::FindByCode(const QString &code)
{
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_FindByCode), {code.trimmed()}) || q.Eof())
    return 0;
  return q.FieldByName(QStringLiteral("TransObjID")).AsInteger();
}

// ---- funds -------------------------------------------------------------------------------

void TOpenFundObj::Clear()
{
  TStdTransObject::Clear();
  ObjectType = okFund;
  FullName.clear();
  ShortName.clear();
  Code.clear();
  SGRate = 0.0;
  SHRate = 0.0;
  CurrType = 1;
}

bool TOpenFundObj::CheckFields() const
{
  // Rates are fractions: 0.015 is 1.5%, and 1.5 is refused. The isfinite test is needed because
  // comparisons with NaN are false, so NaN would pass both limits.
  for (double rate : {SGRate, SHRate})
    if (!std::isfinite(rate) || rate < 0 || rate > 1)
      return Refusal::Refuse(QStringLiteral("基金的申购费率和赎回费率必须在0到100%之间"));
  return true;
}

void TOpenFundObj::PrepareTexts()
{
  FullName = Cut(FullName, 50);
  ShortName = Cut(ShortName, 20);
  Code = Cut(Code, 10);
}

bool TOpenFundObj::LoadOwnRow()
{
  TKvQuery &q = Query();
  if (!q.OpenSQL(Sql(SQL_Select), {ID}) || q.Eof())
    return false;
  FullName = q.FieldByName(QStringLiteral("FullName")).AsString();
  ShortName = q.FieldByName(QStringLiteral("ShortName")).AsString();
  Code = q.FieldByName(QStringLiteral("Code")).AsString();
  SGRate = q.FieldByName(QStringLiteral("SGRate")).AsFloat();
  SHRate = q.FieldByName(QStringLiteral("SHRate")).AsFloat();
  CurrType = q.FieldByName(QStringLiteral("CurrType")).AsInteger();
  return true;
}

bool TOpenFundObj::SaveOwnRow()
{
  TKvQuery &q = Query();
  if (q.HasRows(Sql(SQL_Select), {ID}))
    return q.ExecSQL(Sql(SQL_Update), {FullName, ShortName, SGRate, SHRate, Code, CurrType, ID});
  return q.ExecSQL(Sql(SQL_Insert), {ID, FullName, ShortName, SGRate, SHRate, Code, CurrType});
}

TObjDicEntry TOpenFundObj::DictionaryEntry() const
{
  return {TObjDicKind::Fund, ObjName, ID, QString::number(CurrType), QString()};
}

std::unique_ptr<TPrice> TOpenFundObj::NewPrice() const
{
  auto price = std::make_unique<TPrice>();
  price->MessureObjectID = CurrType;
  return price;
}

bool TOpenFundObj::CodeExists(const QString &code)
{
  TKvQuery q;
  return q.HasRows(Sql(SQL_CodeExists), {code.trimmed(), ID});
}

bool TOpenFundObj::NameExists(const QString &name)
{
  TKvQuery q;
  return q.HasRows(Sql(SQL_NameExists), {name.trimmed(), ID});
}

// ---- treasury bonds ----------------------------------------------------------------------

void TNMarketBondObject::Clear()
{
  TStdTransObject::Clear();
  ObjectType = okBond;
  DebtName.clear();
  // One call sets all four dates, so they agree even around midnight, and a new bond starts with
  // dates that can be stored.
  PubDate = EndDate = PayDate1 = PayDate2 = Clock::Today();
  Rate = 0.0;
  PayCost1 = PayCost2 = Money();
  PayType = 0;
  ParValue = Money();
  TaxFlag = false;
  CurrType = 1;
}

bool TNMarketBondObject::CheckFields() const
{
  if (!std::isfinite(Rate) || Rate < 0 || Rate > MaxRate)
    return Refusal::Refuse(QStringLiteral("债券的利率必须在0到1000%之间"));
  if (ParValue < Money())
    return Refusal::Refuse(QStringLiteral("债券的面值不能为负数"));
  if (!IsValidDate(PubDate) || !IsValidDate(EndDate))
    return Refusal::Refuse(QStringLiteral("债券的发行日期或到期日期无效"));
  return true;
}

void TNMarketBondObject::PrepareTexts()
{
  DebtName = Cut(DebtName, 50);
}

bool TNMarketBondObject::LoadOwnRow()
{
  TKvQuery &q = Query();
  if (!q.OpenSQL(Sql(SQL_Select), {ID}) || q.Eof())
    return false;
  auto date = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name)).AsDate(); };
  DebtName = q.FieldByName(QStringLiteral("DebtName")).AsString();
  PubDate = date("PubDate");
  EndDate = date("EndDate");
  PayDate1 = date("PayDate1");
  PayDate2 = date("PayDate2");
  Rate = q.FieldByName(QStringLiteral("Rate")).AsFloat();
  PayCost1 = q.FieldByName(QStringLiteral("PayCost1")).AsCurrency();
  PayCost2 = q.FieldByName(QStringLiteral("PayCost2")).AsCurrency();
  PayType = q.FieldByName(QStringLiteral("PayType")).AsInteger();
  ParValue = q.FieldByName(QStringLiteral("ParValue")).AsCurrency();
  TaxFlag = q.FieldByName(QStringLiteral("TaxFlag")).AsBoolean();
  CurrType = q.FieldByName(QStringLiteral("CurrType")).AsInteger();
  return true;
}

bool TNMarketBondObject::SaveOwnRow()
{
  TKvQuery &q = Query();
  // Update and insert share this list, so both statements must take the fields in this order with
  // the ID last, even the insert.
  const QVariantList values{DebtName, PubDate,  EndDate,  Rate,     PayDate1,         PayCost1,
                            PayDate2, PayCost2, PayType,  ParValue, TaxFlag ? 1 : 0, CurrType, ID};
  return q.ExecSQL(Sql(q.HasRows(Sql(SQL_Select), {ID}) ? SQL_Update : SQL_Insert), values);
}

bool TNMarketBondObject::SavePrice()
{
  // Each save of a bond, not just the first, records its par value as today's price. AddPrice
  // answers with a key, so 0 makes the whole save fail.
  return AddPrice(ParValue, Clock::Today()) > 0;
}

TObjDicEntry TNMarketBondObject::DictionaryEntry() const
{
  return {TObjDicKind::Bond, ObjName, ID, QString::number(CurrType), QString()};
}

std::unique_ptr<TPrice> TNMarketBondObject::NewPrice() const
{
  auto price = std::make_unique<TBondprice>();
  price->MessureObjectID = CurrType;
  return price;
}

bool TNMarketBondObject::NameExists(const QString &name)
{
  TKvQuery q;
  return q.HasRows(Sql(SQL_NameExists), {name.trimmed(), ID});
}

// ---- household item kinds ------------------------------------------------------------------

void TPracType::Clear()
{
  TBaseObject::Clear();
  TypeName.clear();
  Loaded = false;
}

bool TPracType::Load(int id)
{
  TKvQuery &q = Query();
  if (!q.OpenSQL(Sql(SQL_Select), {id}) || q.Eof())
    return false;
  ID = id;
  TypeName = q.FieldByName(QStringLiteral("TypeName")).AsString();
  Loaded = true;
  return true;
}

bool TPracType::Save()
{
  TypeName = Cut(TypeName, NameMaxLen);
  if (!SaveNameRow(*this, TypeName, SQL_Select, SQL_Update, SQL_Insert, "TPracType.Save"))
    return false;
  Loaded = true;
  const TObjDicEntry entry{TObjDicKind::PracType, TypeName, ID, QString::number(ID), QString()};
  TDbTransaction::AfterCommit(Query().Connection(), [entry] {
    PutTransObjInDictionary(entry);
    IncDataVersion();
  });
  return true;
}

bool TPracType::IsInUse()
{
  TKvQuery q;
  // A count that cannot be read answers true, which makes Delete refuse.
  if (!q.OpenSQL(Sql(SQL_Uses), {ID, ID}) || q.Eof())
    return true;
  return q.FieldByName(QStringLiteral("Uses")).AsInteger() != 0;
}

bool TPracType::Delete()
{
  if (ID <= 0)
    return false;
  try {
    TDbTransaction work(Query().Connection());
    // The tests run left to right, so the use check and the delete run only in a begun
    // transaction, and no delete is tried for a kind in use.
    if (!work.Begun() || IsInUse() || !Query().ExecSQL(Sql(SQL_Delete), {ID}) || !work.Commit())
      return false;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TPracType.Delete"));
    return false;
  }
  const int id = ID;
  Loaded = false;
  TDbTransaction::AfterCommit(Query().Connection(), [id] {
    RemoveTransObjFromDictionary(TObjDicKind::PracType, id);
    IncDataVersion();
  });
  return true;
}

bool TPracType::NameExists(const QString &name)
{
  TKvQuery q;
  return q.HasRows(Sql(SQL_NameExists), {name.trimmed(), ID});
}

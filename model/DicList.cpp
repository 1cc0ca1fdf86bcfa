/*
 * Opens the list statements and, for many of them, copies the rows into plain structs. An opening
 * method binds its arguments and leaves the rows on the object's own query for the caller to walk.
 * The matching reader goes through ReadRows, which opens the same statement on a separate
 * TDicList, so the caller needs no cursor. Arguments are bound by position, which ties the order
 * of each parameter list to its statement, and sets of IDs travel as JSON array text. A failed
 * statement shows as false from an opening method and as an empty list from a reader.
 */
#include "DicList.h"

#include "AcctObjBalance.h"
#include "Clock.h"
#include "StdAcct.h"

#include <algorithm>
#include <array>

// Reads a comma-separated list leniently: empty parts, text that is no number and values too large
// for an int are skipped. "3, x,,7" gives {3, 7}. Order, duplicates and negative numbers are kept.
QList<int> ParseIdList(const QString &text)
{
  QList<int> ids;
  for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    if (ok)
      ids.append(id);
  }
  return ids;
}

// {3, 7} gives "[3,7]" and an empty list "[]", so one bound text parameter can carry any number of
// IDs.
QString IdListJson(const QList<int> &ids)
{
  QStringList parts;
  parts.reserve(ids.size());
  for (int id : ids)
    parts.append(QString::number(id));
  return u'[' + parts.join(u',') + u']';
}

// Builds a pattern that finds the text anywhere, with the wildcards in it taken literally: 5%_a
// becomes %5\%\_a%. The statement that receives it has to treat the backslash as its escape
// character.
QString LikeContains(const QString &text)
{
  QString escaped;
  escaped.reserve(text.size() + 4);
  for (QChar c : text) {
    // The backslash itself is escaped too; otherwise one typed by the user would join with the
    // character behind it.
    if (c == u'\\' || c == u'%' || c == u'_')
      escaped += u'\\';
    escaped += c;
  }
  return u'%' + escaped + u'%';
}

namespace {
// The group argument of the account lists: 0 any, 1 in no group ("-"), 2 in one of ids.
int GroupMode(const QString &groups, QString &json)
{
  const QString text = groups.trimmed();
  // Modes 0 and 1 do not need the IDs, but the statement still has a parameter for them, so json
  // is set in every case.
  json = QStringLiteral("[]");
  if (text == QLatin1String("-"))
    return 1;
  if (text.isEmpty())
    return 0;
  // " 3,5 " gives mode 2 with "[3,5]". The mode depends on the text being non-empty, not on the
  // numbers found, so a text without a valid number still gives mode 2, with "[]".
  json = IdListJson(ParseIdList(text));
  return 2;
}

// Bit n stands for kind n, so bits 1 to 13 remain and bit 0 is cut off.
constexpr quint16 AcctKindsMask = 0x3FFE;  // kinds 1..13
} // namespace

bool TDicList::Open(const char *sql, const QVariantList &params)
{
  return Query().OpenSQL(QString::fromUtf8(sql), params);
}

namespace {
// The rows that open leaves on a list's query, each read by read, in the query's order;
// empty when the statement fails.
template <typename Row, typename Open, typename Read> QList<Row> ReadRows(const Open &open, const Read &read)
{
  // The open and read steps are passed in, so each reader only states its statement and its
  // columns. The TDicList is local: an open query of the caller is not disturbed, and the rows
  // returned do not depend on any cursor.
  QList<Row> rows;
  TDicList list;
  if (!open(list))
    return rows;
  TBaseQuery &q = list.Query();
  rows.reserve(q.RecordCount());
  for (; !q.Eof(); q.Next())
    rows.append(read(q));
  return rows;
}

QString ListText(const TBaseQuery &q, const char *name) { return q.FieldByName(QString::fromLatin1(name)).AsString(); }
int ListInt(const TBaseQuery &q, const char *name) { return q.FieldByName(QString::fromLatin1(name)).AsInteger(); }
bool ListFlag(const TBaseQuery &q, const char *name) { return q.FieldByName(QString::fromLatin1(name)).AsBoolean(); }
// A column that only some of a reader's statements have: 0 or an empty text without it.
int OptionalInt(const TBaseQuery &q, const char *name)
{
  // FindField is used because its result can be tested with IsValid; a missing column is normal
  // here, unlike in the List helpers above.
  const TField f = q.FindField(QString::fromLatin1(name));
  return f.IsValid() ? f.AsInteger() : 0;
}
QString OptionalText(const TBaseQuery &q, const char *name)
{
  const TField f = q.FindField(QString::fromLatin1(name));
  return f.IsValid() ? f.AsString() : QString();
}
}  // namespace

bool TDicList::OpenAccts(const TAcctFilter &filter)
{
  QString json;
  const int mode = GroupMode(filter.Groups, json);
  // The values follow the order of the placeholders in SQL_Accts, not that of the fields in
  // TAcctFilter. Mode and json belong together, and json matters only in mode 2.
  return Open(SQL_Accts, {filter.Hidden, filter.WrittenOff, int(filter.Kinds & AcctKindsMask), filter.Finished, mode,
                          json, filter.OnlyUsed});
}

QList<TAcctRow> TDicList::Accts(const TAcctFilter &filter)
{
  return ReadRows<TAcctRow>([&filter](TDicList &list) { return list.OpenAccts(filter); },
                            [](const TBaseQuery &q) {
                              // The flags are tested differently: any non-zero HideFlag or
                              // Finished counts as set, but WriteOff only when it is exactly 1.
                              return TAcctRow{.ID = ListInt(q, "ID"),
                                              .Name = ListText(q, "Name"),
                                              .Kind = ListInt(q, "AcctType"),
                                              .CurrType = ListInt(q, "CurrType"),
                                              .TypeName = ListText(q, "TypeName"),
                                              .CurrName = ListText(q, "ChineseName"),
                                              .Hidden = ListInt(q, "HideFlag") != 0,
                                              .WrittenOff = ListInt(q, "WriteOff") == 1,
                                              .Finished = ListInt(q, "Finished") != 0};
                            });
}

bool TDicList::OpenPlainCategoryChoices(TBaseQuery &q) { return q.OpenSQL(QString::fromUtf8(SQL_ChoicesPlain)); }

namespace {
// The transaction types a register kind offers (x and y: the cash transfer and the
// balance adjustment where the account has no linked cash account, else -1).
QList<int> TypesOfRegister(int kind, int x, int y)
{
  // A register kind without a case here gives an empty list. The longest list, kind 8, has 11
  // entries; a list may not grow past the 18 parameters that OpenCategoryChoices binds, or the
  // rest is cut off.
  switch (kind) {
  case 5: return {8, 9, 10};
  case 6: return {33, 34, 35, 36, 37, 38};
  case 7: return {42, 43, 44, 45};
  case 8: return {11, 12, 13, 14, 15, 16, 17, 18, 19, y, x};
  case 9: return {20, 21, 22, 23, 24, 25, 26, y, x};
  case 10: return {27, 28, 29, 30, 31, 32, y, x};
  case 11: return {39, 40, 41};
  case 12: return {5, 0, 4};
  case 13: return {46, 47, 48, 49, 50};
  default: return {};
  }
}
} // namespace

// Three routes by register kind: 0 takes the plain choices, 1 to 4 the categories (with the
// account's currency and link when an account is given), and the others a fixed set of transaction
// types. When targets is given, the rows are also appended to it, behind whatever it already
// holds.
bool TDicList::OpenCategoryChoices(int account, int registerKind, QList<QPair<QString, TTransCategory>> *targets)
{
  TBaseQuery &q = Query();
  bool ok = false;
  if (registerKind == 0) {
    ok = OpenPlainCategoryChoices(q);
  } else {
    int currency = 0;
    // Stays true without an account or when the account is not found, so such a register is
    // treated as having no linked cash account.
    bool noLinkedCash = true;
    if (account > 0) {
      // A query of its own for the lookup, so that the query the choices are opened on is left
      // alone.
      TKvQuery acct;
      if (acct.OpenSQL(QString::fromUtf8(SQL_AcctCurrencyAndLink), {account}) && !acct.Eof()) {
        currency = acct.FieldByName(QStringLiteral("CurrType")).AsInteger();
        noLinkedCash = acct.FieldByName(QStringLiteral("CAcct")).AsInteger() == 0;  // 0 or null
      }
    }
    if (registerKind >= 1 && registerKind <= 4) {
      if (account > 0)
        ok = Open(SQL_ChoicesOfAcct, {noLinkedCash ? 1 : 0, currency, account});
      else
        ok = Open(SQL_ChoicesCategories);
    } else {
      // Only kinds 8 to 10 offer the two extra types, and only without a linked cash account. Kind
      // 9 then gets 20 to 26 followed by 0 and 4; with a linked account -1 stands in both places.
      const bool extra = noLinkedCash && registerKind >= 8 && registerKind <= 10;
      QList<int> types = TypesOfRegister(registerKind, extra ? 4 : -1, extra ? 0 : -1);
      QVariantList params;
      // The statement takes exactly 18 values, so the unused places are filled with -1. Kind 11
      // binds 39, 40, 41 and then fifteen times -1.
      for (int i = 0; i < 18; ++i)
        params.append(i < types.size() ? types[i] : -1);
      ok = Open(SQL_ChoicesTypes, params);
    }
  }
  if (ok && targets) {
    for (; !q.Eof(); q.Next()) {
      TTransCategory category;
      category.CategoryID = q.FieldByName(QStringLiteral("CateID")).AsInteger();
      category.TransType = quint8(q.FieldByName(QStringLiteral("TransType")).AsInteger());
      targets->append({q.FieldByName(QStringLiteral("CName")).AsString(), category});
    }
    // The loop has run the query to its end; going back to the first row lets the caller still
    // read the same rows.
    q.First();
  }
  return ok;
}

// Modes 1 to 4 choose a fixed statement or fixed type bits and ignore ctypes. Any other mode uses
// ctypes.
bool TDicList::OpenCategories(quint8 ctypes, int mode)
{
  switch (mode) {
  case 1: return Open(SQL_Categories, {0x06});
  case 2: return Open(SQL_TransferCategories);
  case 3: return Open(SQL_SystemTypesExcept);
  case 4: return Open(SQL_SystemTypesOnly);
  default: break;
  }
  // Bits 1 to 4 are the category types. 0 asks for all of them (0x1E), and other bits are masked
  // off. The test for 0 comes before the masking, so 0x21 ends as 0 and is not widened to all
  // types.
  const int wanted = ctypes == 0 ? 0x1E : (ctypes & 0x1E);
  return Open(SQL_Categories, {wanted});
}

QList<TCategoryRow> TDicList::Categories(quint8 ctypes, int mode)
{
  return ReadRows<TCategoryRow>([=](TDicList &list) { return list.OpenCategories(ctypes, mode); },
                                [](const TBaseQuery &q) {
                                  // The lists of transfer targets and system types have no
                                  // CType, CName or HideFlag.
                                  return TCategoryRow{.ID = ListInt(q, "ID"),
                                                      .ParentID = ListInt(q, "ID1"),
                                                      .CType = OptionalInt(q, "CType"),
                                                      .Freq = ListInt(q, "Freq"),
                                                      .CName = OptionalText(q, "CName"),
                                                      .CNameStr = ListText(q, "CNameStr"),
                                                      .TypeName = ListText(q, "TypeName"),
                                                      .Description = ListText(q, "Description"),
                                                      .Mandatory = ListFlag(q, "Mandatory"),
                                                      .Hidden = OptionalInt(q, "HideFlag") != 0};
                                });
}

bool TDicList::OpenChildCategories(int parent, int except) { return Open(SQL_ChildCategories, {parent, except}); }

QList<QPair<int, QString>> TDicList::ChildCategories(int parent, int except)
{
  return ReadRows<QPair<int, QString>>([=](TDicList &list) { return list.OpenChildCategories(parent, except); },
                                       [](const TBaseQuery &q) {
                                         return QPair<int, QString>{ListInt(q, "ID"), ListText(q, "CName")};
                                       });
}

bool TDicList::OpenSchedules(bool includeFinished, bool includeWithAcct)
{
  return Open(SQL_Schedules, {includeFinished, includeWithAcct});
}

bool TDicList::CollectDueSchedules(TPlanList &list, const QDate &today)
{
  return ReadScheduleRows(list, QString::fromUtf8(SQL_OpenScheduleRows), {}, [&today](const TSchedule &s) {
    const QDate next = s.GetNextDate();
    // Due means the next date is at most AheadDays away. With AheadDays 3 on the 10th, a schedule
    // for the 13th is taken (3 <= 3) and one for the 14th is not. An overdue one gives a negative
    // distance and is taken too. A schedule without a valid next date is left out.
    return next.isValid() && today.daysTo(next) <= qint64(s.AheadDays);
  });
}

namespace {
// Shared by OpenScheduleDiary and ReadScheduleDiary so that both bind the same values to
// SQL_ScheduleDiary. The order differs from that of the arguments: the pattern comes first and
// withDiary last.
QVariantList ScheduleDiaryParams(bool withDiary, bool includeFinished, bool includeWithAcct, const QString &search)
{
  const QString pattern = search.isEmpty() ? QStringLiteral("") : LikeContains(search);
  return {pattern, includeFinished, includeWithAcct, withDiary};
}
}  // namespace

bool TDicList::OpenScheduleDiary(bool withDiary, bool includeFinished, bool includeWithAcct, const QString &search)
{
  return Open(SQL_ScheduleDiary, ScheduleDiaryParams(withDiary, includeFinished, includeWithAcct, search));
}

bool TDicList::ReadScheduleDiary(TPlanList &list, bool withDiary, bool includeFinished, bool includeWithAcct,
                                 const QString &search)
{
  // The parameters already make the selection inside the statement, so the row test accepts every
  // schedule. CollectDueSchedules does the reverse and selects by its test.
  return ReadScheduleRows(list, QString::fromUtf8(SQL_ScheduleDiary),
                          ScheduleDiaryParams(withDiary, includeFinished, includeWithAcct, search),
                          [](const TSchedule &) { return true; });
}

bool TDicList::OpenDiary() { return Open(SQL_Diary); }

// secuType matters only for kind 3, where 0 means securities of every type.
bool TDicList::OpenObjectTable(int objectKind, int secuType)
{
  switch (objectKind) {
  case 3: return secuType != 0 ? Open(SQL_SecuritiesOfType, {secuType}) : Open(SQL_AllSecurities);
  case 4: return Open(SQL_FundTable);
  case 5: return Open(SQL_BondTable);
  // Closing the query keeps rows of an earlier statement from being taken for the result of this
  // call.
  default: Query().Close(); return false;
  }
}

QList<QPair<int, QString>> TDicList::ObjectCurrencies(int objectKind)
{
  QList<QPair<int, QString>> currencies;
  if (objectKind != 4 && objectKind != 5)
    return currencies;
  const auto rows =
      ReadRows<QPair<int, QString>>([objectKind](TDicList &list) { return list.OpenObjectTable(objectKind); },
                                    [](const TBaseQuery &q) {
                                      return QPair<int, QString>{ListInt(q, "CurrType"), ListText(q, "ChineseName")};
                                    });
  // Each currency is kept once, at its first appearance and with the name found there: rows with
  // currencies 1, 2, 1 give 1, 2. The search through the result is linear, which suits the handful
  // of currencies a table has.
  for (const auto &currency : rows)
    if (std::none_of(currencies.begin(), currencies.end(), [&](const auto &c) { return c.first == currency.first; }))
      currencies.append(currency);
  return currencies;
}

bool TDicList::OpenTransObjects(int objectKind, bool onlyUsed)
{
  // Serves every kind without a case of its own. The statements are interchangeable because all of
  // them take the single onlyUsed parameter.
  const char *sql = SQL_OtherObjects;
  switch (objectKind) {
  case 1: sql = SQL_Currencies; break;
  case 2: sql = SQL_PracObjs; break;
  case 3: sql = SQL_SecurityObjects; break;
  case 4: sql = SQL_FundObjects; break;
  case 5: sql = SQL_BondObjects; break;
  default: break;
  }
  return Open(sql, {onlyUsed});
}

QList<TTransObjRow> TDicList::TransObjects(int objectKind, bool onlyUsed)
{
  return ReadRows<TTransObjRow>([=](TDicList &list) { return list.OpenTransObjects(objectKind, onlyUsed); },
                                [](const TBaseQuery &q) {
                                  // SecuType and ChineseName are read as optional, since the
                                  // statements for the various kinds do not all have to deliver
                                  // them; 0 and an empty text take their place.
                                  return TTransObjRow{.ID = ListInt(q, "TransObjID"),
                                                      .Name = ListText(q, "ObjName"),
                                                      .SecuType = OptionalInt(q, "SecuType"),
                                                      .ChineseName = OptionalText(q, "ChineseName")};
                                });
}

bool TDicList::OpenSecuritiesByMarket(int marketGroup)
{
  // The security types of each market group.
  static constexpr std::array<std::pair<int, int>, 7> ranges{{{0, 0}, {1, 6}, {8, 8}, {7, 7}, {9, 9}, {10, 10}, {11, 11}}};
  // The pair is the first and last security type of the group: group 1 covers types 1 to 6, group
  // 2 only type 8, group 3 only type 7. A group outside 1 to 6 falls back to {0, 0}, type 0 alone,
  // and so never indexes past the table.
  const auto range = marketGroup >= 1 && marketGroup <= 6 ? ranges[size_t(marketGroup)] : ranges[0];
  return Open(SQL_SecuritiesByMarket, {range.first, range.second});
}

QList<int> HeldObjectsOfKind(int kind)
{
  QStringList ids;
  // Hidden and finished accounts are asked for as well, so what they hold is not missed. The
  // account IDs go to HeldObjectIDs as texts, and its answer comes back as a comma list that
  // ParseIdList turns into numbers.
  for (const TAcctRow &acct : TDicList::Accts({.Kinds = AcctKindBit(kind), .Finished = true, .Hidden = true}))
    ids.append(QString::number(acct.ID));
  return ParseIdList(HeldObjectIDs(ids));
}

// The securities come from accounts of kind 8. When nothing is held, the statement gets "[]".
bool TDicList::OpenHeldSecurities() { return Open(SQL_HeldSecurities, {IdListJson(HeldObjectsOfKind(8))}); }

bool TDicList::OpenSecuQuotes(int security) { return Open(SQL_SecuQuotes, {security}); }
bool TDicList::OpenFundQuotes(int fund) { return Open(SQL_FundQuotes, {fund}); }
bool TDicList::OpenCurrencyRates() { return Open(SQL_CurrencyRates); }

bool TDicList::OpenFundPricesOnDate(bool allFunds, const QDate &date)
{
  // With allFunds the flag makes the list of held funds needless, so the account and holdings
  // lookup is skipped and "[]" only fills the parameter. Otherwise the funds come from accounts of
  // kind 10.
  const QString held = allFunds ? QStringLiteral("[]") : IdListJson(HeldObjectsOfKind(10));
  return Open(SQL_FundPricesOnDate, {date, allFunds, held});
}

bool TDicList::OpenSecuPricesOnDate(bool allSecurities, const QDate &date)
{
  // Works as for the funds, but with accounts of kind 8.
  const QString held = allSecurities ? QStringLiteral("[]") : IdListJson(HeldObjectsOfKind(8));
  return Open(SQL_SecuPricesOnDate, {date, allSecurities, held});
}

bool TDicList::OpenPracTypes() { return Open(SQL_PracTypes); }
bool TDicList::OpenAcctGroups() { return Open(SQL_AcctGroups); }

bool TDicList::OpenDepositAccts(const QString &groups, bool includeFinished, bool includeHidden, bool includeWrittenOff)
{
  QString json;
  const int mode = GroupMode(groups, json);
  // The bound order is not that of the arguments: the hidden flag comes first, then the group
  // pair, then finished and written off. Swapping two of the flags would go unnoticed, as they
  // have the same type.
  return Open(SQL_DepositAccts, {includeHidden, mode, json, includeFinished, includeWrittenOff});
}

QList<TDepositRow> TDicList::DepositAccts(const QString &groups, bool includeFinished, bool includeHidden,
                                          bool includeWrittenOff)
{
  // Capturing by reference is sound because ReadRows calls the function before it returns and does
  // not keep it.
  return ReadRows<TDepositRow>(
      [&](TDicList &list) { return list.OpenDepositAccts(groups, includeFinished, includeHidden, includeWrittenOff); },
      [](const TBaseQuery &q) {
        return TDepositRow{.ID = ListInt(q, "AcctID"),
                           .Name = ListText(q, "Name"),
                           .TypeName = ListText(q, "TypeName"),
                           .TermText = ListText(q, "TermStr"),
                           .BeginDate = q.FieldByName(QStringLiteral("BeginDate")).AsDate(),
                           .EndDate = q.FieldByName(QStringLiteral("EndDate")).AsDate(),
                           .EndAmount = q.FieldByName(QStringLiteral("EndAmount")).AsCurrency(),
                           .CurrType = ListInt(q, "CurrType"),
                           .CurrName = ListText(q, "ChineseName"),
                           .Hidden = ListFlag(q, "HideFlag"),
                           .WrittenOff = ListFlag(q, "WriteOff"),
                           .Finished = ListFlag(q, "Finished")};
      });
}

bool TDicList::OpenOnlineAccts() { return Open(SQL_OnlineAccts); }

QList<TOnlineAcctRow> TDicList::OnlineAccts()
{
  return ReadRows<TOnlineAcctRow>([](TDicList &list) { return list.OpenOnlineAccts(); },
                                  [](const TBaseQuery &q) {
                                    TOnlineAcctRow r{.ID = ListInt(q, "ID"),
                                                     .Name = ListText(q, "Name"),
                                                     .Kind = ListInt(q, "AcctType"),
                                                     .BankID = ListInt(q, "BankID"),
                                                     .ClientNo = ListText(q, "ClientNo"),
                                                     .AcctNo = ListText(q, "AcctNo")};
                                    // The date is copied only when the column has a value. For an
                                    // account never downloaded, LastDownload keeps its default
                                    // instead of a date made from null.
                                    if (const TField last = q.FieldByName(QStringLiteral("LastDownDate"));
                                        !last.IsNull())
                                      r.LastDownload = last.AsDateTime();
                                    return r;
                                  });
}
bool TDicList::OpenAcctsByGroup() { return Open(SQL_AcctsByGroup); }
bool TDicList::OpenAcctsByClass() { return Open(SQL_AcctsByClass); }

QList<TGroupedAcctRow> TDicList::GroupedAccts(bool byGroup)
{
  // Both statements are read by the same code, so each has to deliver ID, Name, groupid and
  // groupname.
  return ReadRows<TGroupedAcctRow>(
      [byGroup](TDicList &list) { return byGroup ? list.OpenAcctsByGroup() : list.OpenAcctsByClass(); },
      [](const TBaseQuery &q) {
        return TGroupedAcctRow{.ID = ListInt(q, "ID"),
                               .Name = ListText(q, "Name"),
                               .GroupID = ListInt(q, "groupid"),
                               .GroupName = ListText(q, "groupname")};
      });
}
// The comma text is parsed and written anew as JSON, which drops whatever is not a number: "5,x,6"
// is bound as "[5,6]".
bool TDicList::OpenGroupMembers(const QString &kinds) { return Open(SQL_GroupMembers, {IdListJson(ParseIdList(kinds))}); }

QList<TGroupMember> TDicList::GroupMembers(const QString &kinds)
{
  return ReadRows<TGroupMember>([&kinds](TDicList &list) { return list.OpenGroupMembers(kinds); },
                                [](const TBaseQuery &q) {
                                  return TGroupMember{.GroupID = ListInt(q, "GroupID"),
                                                      .AcctID = ListInt(q, "AcctID"),
                                                      .GroupName = ListText(q, "groupname"),
                                                      .AcctName = ListText(q, "acctname")};
                                });
}
bool TDicList::OpenHiddenAccts() { return Open(SQL_HiddenAccts); }
bool TDicList::OpenGoalAccts(int goal) { return Open(SQL_GoalAccts, {goal}); }
// Only the three lowest type bits count; 0x0F is bound as 7.
bool TDicList::OpenPersons(quint8 types) { return Open(SQL_Persons, {int(types & 0x07)}); }
QList<TPersonRow> TDicList::Persons(quint8 types)
{
  return ReadRows<TPersonRow>([types](TDicList &list) { return list.OpenPersons(types); },
                              [](const TBaseQuery &q) {
                                return TPersonRow{.ID = ListInt(q, "ID"),
                                                  .Name = ListText(q, "Name"),
                                                  .Type = ListInt(q, "Type"),
                                                  .TypeName = ListText(q, "typename"),
                                                  .SexName = ListText(q, "sexname"),
                                                  .Birth = q.FieldByName(QStringLiteral("Birth")).AsDateTime().date(),
                                                  .Connect = ListText(q, "Connect"),
                                                  .Address = ListText(q, "Address"),
                                                  .Logo = ListInt(q, "TheIcon")};
                              });
}

bool TDicList::OpenBudgetItems(int budget) { return Open(SQL_BudgetItems, {budget}); }

QList<TBudgetItemRow> TDicList::BudgetItems(int budget)
{
  return ReadRows<TBudgetItemRow>([budget](TDicList &list) { return list.OpenBudgetItems(budget); },
                                  [](const TBaseQuery &q) {
                                    TBudgetItemRow r{.ID = ListInt(q, "ID"),
                                                     .ParentID = ListInt(q, "ID1"),
                                                     .CType = ListInt(q, "CType"),
                                                     .CName = ListText(q, "CName")};
                                    // The columns are numbered from 1 and the array from 0, so
                                    // Sums[0] comes from Sum1. The size of Sums decides how many
                                    // columns are read, and the statement must have every one of
                                    // them.
                                    for (size_t m = 0; m < r.Sums.size(); ++m)
                                      r.Sums[m] = q.FieldByName(QStringLiteral("Sum%1").arg(m + 1)).AsCurrency();
                                    return r;
                                  });
}
bool TDicList::OpenBudgets() { return Open(SQL_Budgets); }

namespace {
// The ID and Name columns of every row of a statement without parameters, in its order.
QList<QPair<int, QString>> IdNames(const char *sql)
{
  QList<QPair<int, QString>> rows;
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(sql)))
    return rows;
  // The fields are looked up once, before the loop, and read the row the query stands on at that
  // moment. This saves a search by name on every row.
  const TField id = q.FieldByName(QStringLiteral("ID")), name = q.FieldByName(QStringLiteral("Name"));
  for (; !q.Eof(); q.Next())
    rows.append({id.AsInteger(), name.AsString()});
  return rows;
}
}  // namespace

QList<QPair<int, QString>> TDicList::Budgets()
{
  QList<QPair<int, QString>> budgets = IdNames(SQL_Budgets);
  for (auto &budget : budgets)
    budget.second = budget.second.trimmed();
  return budgets;
}

QList<QPair<int, QString>> TDicList::AcctTypes() { return IdNames(SQL_AcctTypes); }
QList<QPair<int, QString>> TDicList::AcctGroups() { return IdNames(SQL_AcctGroups); }

namespace {
QDate TransDate(const char *sql)
{
  TKvQuery q;
  // Eof and null are separate cases: in SQL an aggregate such as min or max over no rows still
  // gives one row, with null in it. A failed statement, no row and a null all end as an invalid
  // date, which the callers replace.
  if (!q.OpenSQL(QString::fromUtf8(sql)) || q.Eof() || q.FieldByName(QStringLiteral("MDate")).IsNull())
    return {};
  return q.FieldByName(QStringLiteral("MDate")).AsDate();
}
} // namespace

QDate TDicList::FirstTransDate()
{
  const QDate d = TransDate(SQL_FirstTransDate);
  // Without a transaction the start is 1900-01-01, while LastTransDate falls back to today. A
  // period built from the two therefore still runs forwards.
  return d.isValid() ? d : QDate(1900, 1, 1);
}

QDate TDicList::LastTransDate()
{
  const QDate d = TransDate(SQL_LastTransDate);
  return d.isValid() ? d : Clock::Today();
}

void TDicList::GetInsureKinds(TKeyStrings &strings, int group)
{
  struct Kind {
    int group;
    const char16_t *name;
  };
  static constexpr Kind kinds[] = {
      {1, u"终身寿险"}, {1, u"两全寿险"}, {1, u"年金保险(养老，教育)"}, {1, u"定期寿险"}, {1, u"医疗"},
      {1, u"疾病险"}, {1, u"人身意外伤害险"}, {2, u"汽车车辆险"}, {2, u"财产险"}, {3, u"投资分红险"},
      {4, u"养老"}, {4, u"工伤"}, {4, u"失业"}, {4, u"医疗"}, {4, u"生育"}, {4, u"住房公积金"},
  };
  // The key is the position in the whole table, not within the group: group 2 gives keys 7 and 8,
  // group 4 keys 10 to 15. It is the same whether one group or all (0) are asked for. A new kind
  // has to go at the end, since one in the middle would shift the keys behind it. The name alone
  // is not unique: 医疗 has key 4 in group 1 and 13 in group 4.
  for (int i = 0; i < int(std::size(kinds)); ++i)
    if (group == 0 || group == kinds[i].group)
      strings.append({QString::fromUtf16(kinds[i].name), i});
}

QString TDicList::SecuTypeName(int secuType)
{
  // The type number is the index, so the order of the names is fixed: 0 is the index entry, 1 is
  // 深市股票 and 11 the last. Numbers outside 0 to 11 get the text for an unknown stock.
  static constexpr const char16_t *names[] = {u"证券指数", u"深市股票", u"沪市股票", u"深市债券",
                                              u"沪市债券", u"深市基金", u"沪市基金", u"深市B股",
                                              u"沪市B股",  u"香港H股",  u"NASDAQ股", u"其它股票"};
  if (secuType < 0 || secuType >= int(std::size(names)))
    return QStringLiteral("未知股票");
  return QString::fromUtf16(names[secuType]);
}

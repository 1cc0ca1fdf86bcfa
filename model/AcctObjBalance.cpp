/*
 * Keeps in memory, for each pair of account and object, the sum over all dates, the sum up to
 * today and the cost, and values these holdings with rates and prices. LoadFromQuery fills the map
 * from the book, Post carries later bookings into it, and the valuations walk it without changing
 * the sums. Object names and account currencies missing from an item are looked up on first need.
 * The cache belongs to the book context: the balance service builds it when a book opens and frees
 * it on close.
 */
#include "AcctObjBalance.h"

#include "Book.h"
#include "BookContext.h"
#include "Clock.h"
#include "PriceMemory.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <limits>

namespace {
const QString kAcctID = QStringLiteral("AcctID");
const QString kObjID = QStringLiteral("TransObjectID");

// Cuts toward zero, without rounding: 12.9 gives 12 and -12.9 gives -12.
qint64 Whole(double value) { return qint64(std::trunc(value)); }

// Security groups of the investment summary, by the kind value of the securities list.
enum SecuGroup { OtherSecurities, ListedFunds, Stocks, ListedStocks };
SecuGroup SecuGroupOf(int secuType)
{
  switch (secuType) {
  case 1: case 2: return ListedStocks;
  case 3: case 4: return Stocks;
  case 5: case 6: return ListedFunds;
  default: return OtherSecurities;
  }
}

// SecuType range of a market group of the securities lists.
std::pair<int, int> SecuTypesOfGroup(int group)
{
  // Both ends of a range are included. Groups 2 and 3 map crosswise, to types 8 and 7; an unknown
  // group gets the range 0 to 0.
  switch (group) {
  case 1: return {1, 6};
  case 2: return {8, 8};
  case 3: return {7, 7};
  case 4: return {9, 9};
  case 5: return {10, 10};
  case 6: return {11, 11};
  default: return {0, 0};
  }
}

// The price of these types is per 100 units, so amount times price is divided by 100: 50 units at
// 102 are worth 51.
bool IsExchangeBond(int secuType) { return secuType == 3 || secuType == 4; }

// The defaults also serve for an account missing from the map of ReadAccts: it reads as kind 0 and
// not hidden.
struct AcctInfo {
  int kind = 0;
  bool hidden = false;
};

QHash<int, AcctInfo> ReadAccts()
{
  QHash<int, AcctInfo> accts;
  TKvQuery q;
  if (q.OpenSQL(QString::fromUtf8(TAcctObjBalance::SQL_AcctKinds)))
    for (q.First(); !q.Eof(); q.Next())
      accts.insert(q.FieldByName(QStringLiteral("ID")).AsInteger(),
                   {q.FieldByName(QStringLiteral("AcctType")).AsInteger(),
                    q.FieldByName(QStringLiteral("HideFlag")).AsInteger() > 0});
  return accts;
}

} // namespace

// ---- TAcctObjBalanceItem --------------------------------------------------------------

QString TAcctObjBalanceItem::GetObjName()
{
  // The name is fetched once and kept. An empty answer is not remembered as such, so the next call
  // asks the database again.
  if (m_objName.isEmpty()) {
    TKvQuery q;
    m_objName = q.GetValue(QString::fromUtf8(SQL_ObjName), QStringLiteral("ObjName"), {TransObjID});
  }
  return m_objName;
}

// ---- TAcctObjBalance ------------------------------------------------------------------

TAcctObjBalance::~TAcctObjBalance() = default;

QString TAcctObjBalance::MakeKey(int acct, int obj)
{
  // Each number is padded with blanks on the left to ten places, so keys of non-negative numbers
  // sort as text in the same order as by number. Account 12 and object 7 give eight blanks, 12,
  // nine blanks and 7.
  return QStringLiteral("%1%2").arg(acct, 10).arg(obj, 10);
}

void TAcctObjBalance::Clear() { m_items.clear(); }

bool TAcctObjBalance::LoadFromQuery()
{
  Clear();
  // While this is set, GetItem leaves out its query per new item; the Zero column has already
  // answered whether the account counts.
  m_loading = true;
  // Walked once, one row at a time: a large book's result is never held whole.
  TRowCursor q(CurrentConnection(), QString::fromUtf8(LoadSQL), {Clock::Today()});
  if (!q.Failed()) {
    // The fields are looked up once before the loop and then read the row the cursor stands on.
    const TField acct = q.FieldByName(kAcctID), obj = q.FieldByName(kObjID);
    const TField zero = q.FieldByName(QStringLiteral("Zero"));
    const TField lastSum = q.FieldByName(QStringLiteral("LastSum"));
    const TField currentSum = q.FieldByName(QStringLiteral("CurrenctSum"));
    const TField lastCost = q.FieldByName(QStringLiteral("LastCost"));
    const TField name = q.FieldByName(QStringLiteral("Name"));
    const TField transName = q.FieldByName(QStringLiteral("TransName"));
    const TField currName = q.FieldByName(QStringLiteral("CurrName"));
    const TField currType = q.FieldByName(QStringLiteral("CurrType"));
    while (q.Next()) {
      // An account whose amounts do not count has only zero sums: no item.
      if (zero.AsBoolean())
        continue;
      const Money last = lastSum.AsCurrency(), current = currentSum.AsCurrency();
      // An item is left out only when both sums are zero, the same rule by which Post removes one.
      // With 500 held today and -500 booked for next week, last is 0 but current is 500, so the
      // item stays.
      if (last.IsZero() && current.IsZero())
        continue;
      TAcctObjBalanceItem *item = GetItem(acct.AsInteger(), obj.AsInteger());
      item->Counts = true;
      item->LastSum = last;
      item->CurrentSum = current;
      item->LastCost = lastCost.AsCurrency();
      item->AcctName = name.AsString();
      item->SetObjName(transName.AsString());
      item->CurrName = currName.AsString();
      item->CurrType = currType.AsInteger();
    }
  }
  // Asked after the loop, because the cursor can also fail while rows are being fetched.
  const bool ok = !q.Failed();
  if (!ok)
    Clear();  // no half-built cache
  m_loading = false;
  return ok;
}

// Only a row with AsSave off makes the amounts of an account not count. Without a row, or when the
// query fails, they count.
bool TAcctObjBalance::InsureCounts(int acct)
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_InsureAsSave), {acct}) || q.RecordCount() == 0)
    return true;
  return q.FieldByName(QStringLiteral("AsSave")).AsBoolean();
}

// Finds the item or creates it with zero sums. The map owns it, and the pointer holds until the
// item is removed or the map is cleared or reloaded.
TAcctObjBalanceItem *TAcctObjBalance::GetItem(int acct, int obj)
{
  auto &slot = m_items[{acct, obj}];
  if (!slot) {
    slot = std::make_unique<TAcctObjBalanceItem>();
    slot->AcctID = acct;
    slot->TransObjID = obj;
    // Outside a load the database is asked once per new item, and the answer stays with the item.
    // During a load the caller sets Counts itself.
    if (!m_loading)
      slot->Counts = InsureCounts(acct);
  }
  return slot.get();
}

TAcctObjBalanceItem *TAcctObjBalance::FindItem(int acct, int obj) const
{
  const auto it = m_items.find({acct, obj});
  return it == m_items.end() ? nullptr : it->second.get();
}

// Books an amount and its cost on an item and returns the item, or null when the booking brought
// both sums to zero and the item was removed. Pointers to that item held elsewhere are then
// invalid. LastSum takes every date, CurrentSum only dates up to and including today: 100 dated
// tomorrow on a new pair gives LastSum 100 and CurrentSum 0.
TAcctObjBalanceItem *TAcctObjBalance::Post(int acct, int obj, Money amount, const QDate &date, Money cost)
{
  const bool upToToday = !(date > Clock::Today());
  TAcctObjBalanceItem *item = FindItem(acct, obj);
  if (!item) {
    // A new item is returned even if its sums are zero; the removal check below applies to items
    // that were already there.
    item = GetItem(acct, obj);
    item->LastSum = item->Counts ? amount : Money();
    item->CurrentSum = item->Counts && upToToday ? amount : Money();
    item->LastCost = item->Counts ? cost : Money();
    return item;
  }
  if (item->Counts) {
    // All three sums first: an overflow raises before anything changes.
    const Money last = item->LastSum + amount, lastCost = item->LastCost + cost;
    const Money current = upToToday ? item->CurrentSum + amount : item->CurrentSum;
    item->LastSum = last;
    item->LastCost = lastCost;
    item->CurrentSum = current;
  }
  // LastCost plays no part in this test: a remaining cost disappears with the item.
  if (item->LastSum.IsZero() && item->CurrentSum.IsZero()) {
    RemoveItem(acct, obj);
    return nullptr;
  }
  return item;
}

// Tries a batch of postings on copies of the sums and changes nothing in the cache. False means
// that one of the additions would overflow.
bool TAcctObjBalance::CanPost(const QList<TBalancePosting> &postings) const
{
  struct Sums {
    Money last, current, cost;
    bool counts = true;
  };
  // Running sums per pair, so that postings to the same item are checked together: two amounts may
  // each fit alone and still overflow when added one after the other.
  std::map<Key, Sums> sums;
  const QDate today = Clock::Today();
  for (const TBalancePosting &p : postings) {
    auto it = sums.find({p.AcctID, p.TransObjID});
    if (it == sums.end()) {
      // A pair without an item starts from zero and is taken to count, without a query to find
      // out.
      Sums start;
      if (const TAcctObjBalanceItem *item = FindItem(p.AcctID, p.TransObjID))
        start = {item->LastSum, item->CurrentSum, item->LastCost, item->Counts};
      it = sums.emplace(Key{p.AcctID, p.TransObjID}, start).first;
    }
    Sums &s = it->second;
    if (!s.counts)
      continue;
    // Must draw the line between current and future dates exactly as Post does, or the check would
    // cover other sums than the booking changes.
    const bool upToToday = !(p.Date > today);
    if (!Money::CanAdd(s.last, p.Amount) || !Money::CanAdd(s.cost, p.Cost) ||
        (upToToday && !Money::CanAdd(s.current, p.Amount)))
      return false;
    s.last += p.Amount;
    s.cost += p.Cost;
    if (upToToday)
      s.current += p.Amount;
  }
  return true;
}

bool TAcctObjBalance::RemoveItem(int acct, int obj)
{
  return m_items.erase({acct, obj}) > 0;
}

int TAcctObjBalance::RemoveAcct(int acct)
{
  // Keys are ordered by account and then object, so the items of one account lie side by side
  // between the smallest and largest possible object number.
  const auto first = m_items.lower_bound({acct, std::numeric_limits<int>::min()});
  const auto last = m_items.upper_bound({acct, std::numeric_limits<int>::max()});
  // Counted before the erase, which invalidates both iterators when the range is not empty.
  const int n = int(std::distance(first, last));
  m_items.erase(first, last);
  return n;
}

QList<TAcctObjBalanceItem *> TAcctObjBalance::Items() const
{
  QList<TAcctObjBalanceItem *> list;
  list.reserve(int(m_items.size()));
  for (const auto &[key, item] : m_items)
    list.append(item.get());
  return list;
}

// The list holds borrowed pointers in ascending object order; the items stay owned by the map.
QList<TAcctObjBalanceItem *> TAcctObjBalance::ItemsOfAcct(int acct) const
{
  QList<TAcctObjBalanceItem *> list;
  for (auto it = m_items.lower_bound({acct, std::numeric_limits<int>::min()});
       it != m_items.end() && it->first.first == acct; ++it)
    list.append(it->second.get());
  return list;
}

void TAcctObjBalance::CopyItemsTo(QList<QPair<QString, TAcctObjBalanceItem *>> &list) const
{
  for (const auto &[key, item] : m_items)
    list.append({MakeKey(key.first, key.second), item.get()});
}

void TAcctObjBalance::RenameObject(int obj, const QString &name)
{
  // The object is the second part of the key, so its items are scattered over the accounts and the
  // whole map has to be walked.
  for (const auto &[key, item] : m_items)
    if (key.second == obj)
      item->SetObjName(name);
}

int TAcctObjBalance::EnsureCurrType(TAcctObjBalanceItem &item)
{
  // 0 stands for not yet known. Post creates items without setting a currency, so theirs is looked
  // up here at first use and kept on the item.
  if (item.CurrType == 0) {
    TKvQuery q;
    item.CurrType = q.GetValue(QString::fromUtf8(SQL_AcctCurrency), QStringLiteral("CurrType"), {item.AcctID}).toInt();
  }
  return item.CurrType;
}

// Adds up the holdings of an account in the account's own currency. A holding without a known rate
// is left out of the result; if its sum is not zero it also raises unpriced, which is never reset
// here, so the caller must start it at 0 and may add up several accounts.
Money TAcctObjBalance::GetAcctBalance(int acct, bool allDates, int *unpriced)
{
  Money result;
  for (TAcctObjBalanceItem *item : ItemsOfAcct(acct)) {
    const int currency = EnsureCurrType(*item);
    const Money sum = allDates ? item->LastSum : item->CurrentSum;
    double rate = 1.0;
    if (!KnownRate(item->TransObjID, currency, rate)) {
      if (unpriced && !sum.IsZero())
        ++*unpriced;
      continue;
    }
    // At a rate of exactly 1 the amount is added as it is, without a detour through floating
    // point. Otherwise 100 at a rate of 1.5 adds 150.
    result += rate == 1.0 ? sum : sum.MulDouble(rate);
  }
  return result;
}

Money TAcctObjBalance::ToCurrency(int acct, int currency, Money amount, bool *known)
{
  int from = 0;
  // A currency already known to one of the account's items saves the query. If neither source has
  // one, from stays 0 and ConvertCurrency returns the amount unchanged.
  for (TAcctObjBalanceItem *item : ItemsOfAcct(acct))
    if (item->CurrType > 0) {
      from = item->CurrType;
      break;
    }
  if (from == 0) {
    TKvQuery q;
    if (q.OpenSQL(QString::fromUtf8(SQL_AcctCurrency), {acct}) && q.RecordCount() > 0)
      from = q.FieldByName(QStringLiteral("CurrType")).AsInteger();
  }
  return ConvertCurrency(from, currency, amount, known);
}

Money TAcctObjBalance::ConvertCurrency(int from, int currency, Money amount, bool *known)
{
  double rate = 1.0;
  // A source currency of 0 counts as rated and leaves the amount as it is. With an unknown rate
  // the result is 0 and known is false, except for a zero amount, which is 0 in every currency and
  // so reports true.
  const bool rated = from == 0 || KnownRate(from, currency, rate);
  if (known)
    *known = rated || amount.IsZero();
  if (!rated)
    return Money();
  return rate == 1.0 ? amount : amount.MulDouble(rate);
}

// Lists the objects held by the given accounts as comma-separated numbers between the fillers -2
// and -1, so the list is well formed even when nothing is held. Accounts holding objects 5 and 9
// give "-2,5,9,-1", and an object held by several accounts appears once. Entries that are not
// numbers are skipped.
QString TAcctObjBalance::HeldObjectIDs(const QStringList &accts) const
{
  if (accts.isEmpty())
    return QStringLiteral("-1");
  QSet<int> wanted;
  for (const QString &text : accts) {
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    if (ok)
      wanted.insert(id);
  }
  QString out = QStringLiteral("-2,");
  QSet<int> seen;
  for (const auto &[key, item] : m_items)
    if (wanted.contains(key.first) && !seen.contains(key.second)) {
      seen.insert(key.second);
      out += QString::number(key.second) + u',';
    }
  return out + QStringLiteral("-1");
}

// ---- valuations ---------------------------------------------------------------------

void TAcctObjBalance::ValueByInvestKind(TNamedValues &result, int currency, QList<int> *missing)
{
  const QHash<int, AcctInfo> accts = ReadAccts();
  QSet<int> funds, bonds;
  QHash<int, SecuGroup> securities;
  TKvQuery q;
  if (q.OpenSQL(QString::fromUtf8(SQL_FundsUsed), {Clock::Today()}))
    for (q.First(); !q.Eof(); q.Next())
      funds.insert(q.FieldByName(QStringLiteral("TransObjID")).AsInteger());
  if (q.OpenSQL(QString::fromUtf8(SQL_BondsUsed)))
    for (q.First(); !q.Eof(); q.Next())
      bonds.insert(q.FieldByName(QStringLiteral("TransObjID")).AsInteger());
  // The group follows each security's own type (listed shares, exchange bonds, exchange
  // funds, others).
  if (q.OpenSQL(QString::fromUtf8(SQL_SecuritiesUsed)))
    for (q.First(); !q.Eof(); q.Next())
      securities.insert(q.FieldByName(QStringLiteral("TransObjID")).AsInteger(),
                        SecuGroupOf(q.FieldByName(QStringLiteral("SecuType")).AsInteger()));

  enum { Other, LFunds, SStocks, LStocks, OpenFunds, Bonds, Forex, SecuCash, TotalCount };
  double totals[TotalCount] = {};
  for (const auto &[key, item] : m_items) {
    const AcctInfo acct = accts.value(key.first);
    if (acct.hidden)
      continue;
    const int acctCurrency = EnsureCurrType(*item);
    const int obj = key.second;
    // A holding without a known rate or price adds to no total; the caller names it.
    double toAcct = 1, toBase = 1, toCurrency = 1;
    // Securities, funds and bonds are valued in two steps, from object to account currency and
    // from there to the target; the money totals below use the direct rate. One can be known while
    // the other is not.
    const bool known = KnownRate(obj, acctCurrency, toAcct) && KnownRate(acctCurrency, currency, toBase);
    const bool moneyKnown = KnownRate(obj, currency, toCurrency);
    if (missing && !item->CurrentSum.IsZero()) {
      // The currency whose rate is missing is named, never the one the values are in.
      const auto note = [missing, currency](int from, int to) {
        const int unknown = from == currency ? to : from;
        if (!missing->contains(unknown))
          missing->append(unknown);
      };
      double unused = 0;
      // The steps are asked again one by one to find the one that failed, since the combined
      // result does not tell.
      if (!KnownRate(obj, acctCurrency, unused))
        note(obj, acctCurrency);
      else if (!KnownRate(acctCurrency, currency, unused))
        note(acctCurrency, currency);
      if (!moneyKnown)
        note(obj, currency);
    }
    // With 10 units, 5 per unit in the account currency and a rate of 7 to the target, the value
    // is 350.
    const double value = known ? toBase * toAcct * item->CurrentSum.ToDouble() : 0;
    // The first matching set wins, so an object adds to at most one of these totals. The stored
    // group serves directly as the index into totals.
    if (securities.contains(obj))
      totals[securities.value(obj)] += value;
    else if (funds.contains(obj))
      totals[OpenFunds] += value;
    else if (bonds.contains(obj))
      totals[Bonds] += value;
    const double money = moneyKnown ? toCurrency * item->CurrentSum.ToDouble() : 0;
    // Independent of the test above: a security in an account of kind 12 adds to its own group and
    // to Forex as well. For kinds 8 to 10 only the holding in the account's own currency counts as
    // cash.
    if (acct.kind == 12)
      totals[Forex] += money;
    else if ((acct.kind == 8 || acct.kind == 9 || acct.kind == 10) && obj == acctCurrency)
      totals[SecuCash] += money;
  }
  // Breaks the build if the two enumerations drift apart, since a SecuGroup is used as an index of
  // totals.
  static_assert(int(OtherSecurities) == Other && int(ListedFunds) == LFunds && int(Stocks) == SStocks
                && int(ListedStocks) == LStocks);
  const char *names[TotalCount] = {"其它投资", "上市基金", "股票", "上市股票", "开放式基金", "国债", "外汇投资", "证券资金"};
  result.clear();
  for (int i = 0; i < TotalCount; ++i)
    result.append({QString::fromUtf8(names[i]), Whole(totals[i])});
}

// Gives one entry per bond used in the book, in hundredths of the currency, summing LastSum over
// visible accounts kept in acctCurrency. A bond without a matching holding still gets an entry,
// with an empty name and 0.
void TAcctObjBalance::BondValues(TNamedValues &result, int currency, int acctCurrency)
{
  result.clear();
  const QHash<int, AcctInfo> accts = ReadAccts();
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_BondsUsed)))
    return;
  for (q.First(); !q.Eof(); q.Next()) {
    const int bond = q.FieldByName(QStringLiteral("TransObjID")).AsInteger();
    const double rate = GetRate(bond, currency);
    double sum = 0.0;
    QString name;
    // A flag of its own, because the name itself may be empty and would otherwise be fetched for
    // each further holding.
    bool named = false;
    for (const auto &[key, item] : m_items) {
      if (key.second != bond || accts.value(key.first).hidden || EnsureCurrType(*item) != acctCurrency)
        continue;
      if (!named) {
        name = item->GetObjName();
        named = true;
      }
      sum += rate * item->LastSum.ToDouble();
    }
    // Scaled before the cut, so two decimals survive: 12.345 becomes 1234.
    result.append({name, Whole(sum * 100.0)});
  }
}

// Values stay in the account currency, as no exchange rate is applied. The date goes to the fund
// query, while the amounts are LastSum whatever the date.
void TAcctObjBalance::FundValues(TNamedValues &result, int acctCurrency, const QDate &date)
{
  result.clear();
  const QHash<int, AcctInfo> accts = ReadAccts();
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_FundsUsed), {date}))
    return;
  for (q.First(); !q.Eof(); q.Next()) {
    const int fund = q.FieldByName(QStringLiteral("TransObjID")).AsInteger();
    const TField quote = q.FieldByName(QStringLiteral("Price"));
    // A fund without a quote counts at 1 per share. With a quote of 1.25, 200 shares give 250,
    // which is returned as 25000.
    const double price = quote.IsNull() ? 1.0 : quote.AsCurrency().ToDouble();
    double sum = 0.0;
    QString name;
    bool named = false;
    for (const auto &[key, item] : m_items) {
      if (key.second != fund || accts.value(key.first).hidden || EnsureCurrType(*item) != acctCurrency)
        continue;
      if (!named) {
        name = item->GetObjName();
        named = true;
      }
      sum += price * item->LastSum.ToDouble();
    }
    result.append({name, Whole(sum * 100.0)});
  }
}

void TAcctObjBalance::SecurityValues(TNamedValues &result, int marketGroup, const QDate &date, bool atCost)
{
  result.clear();
  const QHash<int, AcctInfo> accts = ReadAccts();
  const int base = BookBaseCurrency();
  const auto [firstType, lastType] = SecuTypesOfGroup(marketGroup);
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_SecuritiesOfGroup), {date, firstType, lastType}))
    return;
  for (q.First(); !q.Eof(); q.Next()) {
    const int security = q.FieldByName(QStringLiteral("TransObjID")).AsInteger();
    const int secuType = q.FieldByName(QStringLiteral("SecuType")).AsInteger();
    const TField quote = q.FieldByName(QStringLiteral("Price"));
    // Without a quote each unit counts as 1: an exchange bond starts from 100 because its value is
    // divided by 100 further down, so 50 units again give 50.
    const double price = !quote.IsNull() ? quote.AsCurrency().ToDouble() : IsExchangeBond(secuType) ? 100.0 : 1.0;
    double sum = 0.0;
    bool held = false;
    for (const auto &[key, item] : m_items) {
      if (key.second != security || accts.value(key.first).hidden)
        continue;
      held = true;
      sum += atCost ? item->LastCost.ToDouble() : price * item->LastSum.ToDouble();
    }
    // Tells a security not held by a visible account, which is dropped, from one whose holdings
    // add up to 0, which is listed.
    if (!held)
      continue;
    // Converts from the security's own currency into the base currency of the book.
    double value = sum * GetRate(q.FieldByName(QStringLiteral("CurrType")).AsInteger(), base);
    if (IsExchangeBond(secuType))
      value /= 100.0;
    // Code and name are joined by the character with code 4, at which a reader of the entry can
    // split them again.
    const QString name = q.FieldByName(QStringLiteral("SecuCode")).AsString() + QChar(4)
                         + q.FieldByName(QStringLiteral("SecuName")).AsString();
    result.append({name, Whole(value * 100.0)});
  }
}

// Works from the database alone and not from the cached items. The date is bound twice, around the
// currency, to match the placeholders of the statement.
bool TAcctObjBalance::SecurityCostAndValue(QList<TCostPriceRec> &result, int acctCurrency, const QDate &date)
{
  result.clear();
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_SecurityCostAndValue), {date, acctCurrency, date}))
    return false;
  for (q.First(); !q.Eof(); q.Next()) {
    const int secuType = q.FieldByName(QStringLiteral("BondType")).AsInteger();
    const TField quote = q.FieldByName(QStringLiteral("Price"));
    TCostPriceRec rec;
    rec.HasPrice = !quote.IsNull();
    // Without a price the value is 0, and HasPrice lets the caller tell this from a holding that
    // is really worth nothing.
    const double price = rec.HasPrice ? quote.AsCurrency().ToDouble() : 0.0;
    rec.Name = q.FieldByName(QStringLiteral("BondName")).AsString();
    rec.Cost = q.FieldByName(QStringLiteral("Cost")).AsCurrency().ToDouble();
    rec.Value = q.FieldByName(QStringLiteral("Amount")).AsCurrency().ToDouble() * price;
    if (IsExchangeBond(secuType))
      rec.Value /= 100.0;
    result.append(rec);
  }
  return true;
}

// ---- the open book's cache ----------------------------------------------------------

TAcctObjBalance *AcctObjBalance()
{
  // Null while no cache exists for the open book, so callers must check it.
  return BookContext::Find<TAcctObjBalance>();
}

bool BuildAcctObjBalance()
{
  // Reuses an existing cache object and reloads it. After a failed load the object remains, but
  // empty.
  return BookContext::Ensure<TAcctObjBalance>().LoadFromQuery();
}

QString HeldObjectIDs(const QStringList &accts)
{
  if (const TAcctObjBalance *cache = AcctObjBalance())
    return cache->HeldObjectIDs(accts);
  // Without a cache the answer is the same as from a cache in which these accounts hold nothing.
  return accts.isEmpty() ? QStringLiteral("-1") : QStringLiteral("-2,-1");
}

QString MissingValueNote(const QStringList &accountNames)
{
  if (accountNames.isEmpty())
    return QString();
  return QStringLiteral("注：%1 有持仓没有价格或汇率（标 *），其价值未计入合计").arg(accountNames.join(u'、'));
}

// Sorts ascending by insertion. An entry goes in front of those with an equal value, so equals end
// up in reverse order: A 5, B 5, C 3 becomes C, B, A.
void SortByObjectValue(TNamedValues &list)
{
  TNamedValues sorted;
  sorted.reserve(list.size());
  for (const TNamedValue &entry : std::as_const(list)) {
    int pos = 0;
    while (pos < sorted.size() && sorted[pos].Value < entry.Value)
      ++pos;
    sorted.insert(pos, entry);
  }
  list = sorted;
}

void RegisterBalanceService()
{
  TBookService service;
  service.name = QStringLiteral("balance");
  service.order = BookServiceOrder::Balance;
  service.openStep = BookOpenStep::Caches;
  // A book whose balances cannot be computed is not opened: it would show every
  // balance as 0.
  service.open = [](TBook &book) {
    if (!BuildAcctObjBalance()) {
      const QString reason = book.Connection().LastError();
      // The empty cache must not stay behind, since AcctObjBalance would hand it out like a loaded
      // one.
      BookContext::Free<TAcctObjBalance>();
      throw EKvError(QStringLiteral("无法计算账户余额（%1）！").arg(reason));
    }
  };
  service.closeStep = BookCloseStep::Caches;
  service.close = [] { BookContext::Free<TAcctObjBalance>(); };
  service.free = [] { BookContext::Free<TAcctObjBalance>(); };
  BookServices::Register(service);
}

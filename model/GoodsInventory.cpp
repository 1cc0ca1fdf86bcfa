/*
 * Builds the list of household items held from the balances that TBalanceQuant values, adding each
 * item's stored name, kind and currency. Item details and currency names are cached for the length
 * of one call, because the same item or currency can occur in several accounts. Balances whose
 * value is not known stay in the list, and the cause is noted by name in missing.
 */
#include "GoodsInventory.h"

#include "BalanceQuant.h"
#include "DBAccess.h"
#include "PriceMemory.h"

#include <QHash>
#include <algorithm>

namespace {
struct TPracItem {
  QString Name;
  int Kind = 0;
  QString KindName;
  QString CurrName;
  int Currency = 0;
};

// The stored item, read once per item.
bool ReadPracItem(TDBConnect &connect, int object, QHash<int, TPracItem> &items, QString *error)
{
  if (items.contains(object))
    return true;
  // An item without a stored row is no failure: it keeps kind 0 and no currency, and takes its
  // name from the general object names below.
  TPracItem item;
  int currency = 0;
  const bool read =
      connect.ForEachRow(QString::fromUtf8(TGoodsInventory::SQL_PracItem), {object}, [&](const TRowCursor &row) {
        item.Name = row.FieldByName(QStringLiteral("PracName")).AsString();
        item.Kind = row.FieldByName(QStringLiteral("Type")).AsInteger();
        item.KindName = row.FieldByName(QStringLiteral("TypeName")).AsString();
        currency = row.FieldByName(QStringLiteral("MessureObjID")).AsInteger();
      });
  if (!read) {
    *error = connect.LastError();
    return false;
  }
  if (item.Name.isEmpty())
    item.Name = TransObjectNames({object}).constFirst();
  item.Currency = currency;
  item.CurrName = currency > 0 ? TransObjectNames({currency}).constFirst() : QString();
  items.insert(object, item);
  return true;
}

void NoteOnce(QStringList &missing, const QString &name)
{
  if (!missing.contains(name))
    missing << name;
}
}  // namespace

bool ReadGoodsInventory(const TReportSet &options, QList<TGoodsHolding> &rows, QStringList &missing, QString *error)
{
  rows.clear();
  missing.clear();
  TBalanceQuant balances;
  if (!balances.Read(options, error))
    return false;
  TDBConnect *connect = CurrentConnection();
  QHash<int, TPracItem> items;
  QHash<int, QString> currencies;
  for (const TValuedBalance &b : balances.Rows()) {
    // Zero and negative balances are skipped before any lookup, so they cannot add a name to
    // missing either.
    if (b.Bala <= Money())
      continue;
    if (!ReadPracItem(*connect, b.TransObjectID, items, error)) {
      rows.clear();
      return false;
    }
    if (!currencies.contains(b.LocalCurr))
      currencies.insert(b.LocalCurr, TransObjectNames({b.LocalCurr}).constFirst());
    const TPracItem &item = items[b.TransObjectID];
    TGoodsHolding h;
    h.AcctId = b.AcctId;
    h.AcctName = b.AcctName;
    h.AcctCurrName = currencies.value(b.LocalCurr);
    h.TransObjectID = b.TransObjectID;
    h.PracName = item.Name;
    h.PracKind = item.Kind;
    h.PracKindName = item.KindName;
    h.CurrName = item.CurrName;
    h.Quantity = b.Bala;
    // The row shows the value its subtotals add up: the current price (in the item's own
    // currency); nothing for an item without a price, which the note names.
    double price = 0;
    // The estimate is separate from Known: an item can have a price in its own currency while a
    // rate is lacking. A quantity of 3 at 19.99 gives 59.97.
    if (KnownRate(b.TransObjectID, item.Currency, price))
      h.EstimateQuant = b.Bala.MulDouble(price, RoundMode::HalfUp);
    h.Known = b.Known;
    if (b.Known) {
      h.SumQuant = b.AcctQuant;
      h.BaseQuant = b.PersonQuant;
    } else {
      double rate = 1;
      // If the item can be converted to the account's currency, the gap lies beyond it and the
      // currency is named; otherwise the item itself is.
      NoteOnce(missing, KnownRate(b.TransObjectID, b.LocalCurr, rate) ? h.AcctCurrName : h.PracName);
    }
    rows.append(h);
  }
  // The order is set here, by account and then item, and does not depend on how the balances
  // arrive.
  std::stable_sort(rows.begin(), rows.end(), [](const TGoodsHolding &a, const TGoodsHolding &b) {
    return a.AcctId != b.AcctId ? a.AcctId < b.AcctId : a.TransObjectID < b.TransObjectID;
  });
  return true;
}

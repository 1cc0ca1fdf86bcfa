#include "BalanceList.h"

#include "AcctObjBalance.h"
#include "Clock.h"
#include "ErrProcess.h"

#include <QVector>

namespace {
constexpr int GainCategory = 22;
constexpr int LossCategory = 23;

// The sums of cost and quantity of the holding's rows before the point.
bool SumsBefore(int acct, int transID, int obj, const QDate &date, Money &cost, Money &quantity)
{
  cost = Money();
  quantity = Money();
  TKvQuery q;
  if (!q.OpenSQL(QString::fromLatin1(TBalanceList::SQL_CostBefore), {acct, obj, date, date, transID}))
    return false;
  if (!q.Eof()) {
    cost = q.FieldByName(QStringLiteral("TCost")).AsCurrency();
    quantity = q.FieldByName(QStringLiteral("TQuant")).AsCurrency();
  }
  return true;
}

// A row to write back: the holding row's cost, or another row's category and amount.
struct TRowChange {
  qint64 ID = 0;
  bool IsCost = false;
  int CategoryID = 0;
  Money Value;
};

// The cost of taking amount (negative) out of a holding of quantity units that cost
// cost: amount / quantity x cost, exact, rounded to the ten-thousandth (halves to
// even); 0 for an empty holding.
Money CostTakenOut(Money amount, Money quantity, Money cost)
{
  if (quantity.IsZero())
    return Money();
  return Money::FromRaw(RoundedDivide(__int128(amount.Raw()) * cost.Raw(), quantity.Raw(), RoundMode::HalfEven));
}

// Walks the holding's rows from the point on, giving out-going rows their cost and
// the rows after each of them (of its own transaction) the sale's split; answers the
// changes and the cost of the whole holding. Raises EMoneyOverflow.
bool WalkHolding(TDBConnect *connect, const QVariantList &point, Money cost, Money quantity,
                 QVector<TRowChange> &changes, Money &holdingCost)
{
  TRowCursor rows(connect, QString::fromLatin1(TBalanceList::SQL_HoldingRows), point);
  TRowCursor other(connect, QString::fromLatin1(TBalanceList::SQL_RowsOfTransactions), point);
  const TField rowID = rows.FieldByName(QStringLiteral("ID"));
  const TField rowAmount = rows.FieldByName(QStringLiteral("Amount"));
  const TField rowCost = rows.FieldByName(QStringLiteral("Cost"));
  const TField rowESum = rows.FieldByName(QStringLiteral("ESum"));
  const TField otherID = other.FieldByName(QStringLiteral("ID"));
  const TField otherTrans = other.FieldByName(QStringLiteral("TransID"));
  const TField otherCategory = other.FieldByName(QStringLiteral("CategoryID"));
  const TField otherAmount = other.FieldByName(QStringLiteral("Amount"));
  bool otherOn = other.Next();
  while (rows.Next()) {
    const qint64 id = rowID.AsLargeInt();
    const Money a = rowAmount.AsCurrency();
    const Money stored = rowCost.AsCurrency();
    const Money d = a < Money() ? CostTakenOut(a, quantity, cost) : stored;
    if (d != stored)
      changes.append({id, true, 0, d});
    cost += d;
    quantity += a;
    if (a >= Money())
      continue;
    while (otherOn && otherID.AsLargeInt() != id)
      otherOn = other.Next();
    if (!otherOn)
      continue;
    const qint64 transID = otherTrans.AsLargeInt();
    const Money result = rowESum.AsCurrency() + d;
    const int g = result > Money() ? GainCategory : result < Money() ? LossCategory : 0;
    for (int k = 0; k < 3; ++k) {
      otherOn = other.Next();
      if (!otherOn || otherTrans.AsLargeInt() != transID)
        break;
      const int category = k == 0 ? otherCategory.AsInteger() : g;
      const Money value = k == 0 ? -d : k == 1 ? result : -result;
      if (category != otherCategory.AsInteger() || value != otherAmount.AsCurrency())
        changes.append({otherID.AsLargeInt(), false, category, value});
    }
  }
  holdingCost = cost;
  return !rows.Failed() && !other.Failed();
}
}

bool TBalanceList::RecalcCosts(int accountID, int transID, int objectID, const QDate &date)
{
  TDBConnect *connect = CurrentConnection();
  // Read and written in one transaction: nothing changes the holding in between.
  TDbTransaction transaction(connect);
  Money cost, quantity;
  if (!transaction.Begun() || !SumsBefore(accountID, transID, objectID, date, cost, quantity))
    return false;
  QVector<TRowChange> changes;
  Money holdingCost;
  try {
    // The changes are gathered first and written once the reading is over: a cursor
    // never walks rows that are being rewritten.
    if (!WalkHolding(connect, {accountID, objectID, date, date, transID}, cost, quantity, changes, holdingCost))
      return false;
  } catch (const EMoneyOverflow &) {
    TErrProcess::LogText(QStringLiteral("持仓成本超出可以记录的范围，没有重算（账户 %1）").arg(accountID));
    return false;
  }
  TKvQuery q;
  bool ok = true;
  for (const TRowChange &c : changes) {
    if (!ok)
      break;
    ok = c.IsCost ? q.ExecSQL(QString::fromLatin1(SQL_SetCost), {c.Value, c.ID})
                  : q.ExecSQL(QString::fromLatin1(SQL_SetAmount), {c.CategoryID, c.Value, c.ID});
  }
  // Only the holding's cost changes in the cache: the money and result rows of a sale
  // still add up to its proceeds.
  const bool changed = !changes.isEmpty();
  TDbTransaction::AfterCommit(connect, [accountID, objectID, holdingCost, changed] {
    if (TAcctObjBalance *cache = AcctObjBalance())
      if (TAcctObjBalanceItem *item = cache->Post(accountID, objectID, Money(), Clock::Today()))
        item->LastCost = holdingCost;
    if (changed)
      IncDataVersion();
  });
  return ok && transaction.Commit();
}

Money TBalanceList::QuantityBefore(int accountID, int transID, int objectID, const QDate &date)
{
  TKvQuery q;
  QString value;
  if (transID != 0)
    value = q.GetValue(QString::fromLatin1(SQL_QuantityBeforePoint), QStringLiteral("TSum"),
                       {accountID, objectID, date, date, transID});
  else if (date.isValid())
    value = q.GetValue(QString::fromLatin1(SQL_QuantityUpTo), QStringLiteral("TSum"), {accountID, objectID, date});
  else
    value = q.GetValue(QString::fromLatin1(SQL_QuantityAll), QStringLiteral("TSum"), {accountID, objectID});
  return Money::FromRaw(value.toLongLong());
}

double TBalanceList::CostBefore(int accountID, int transID, int objectID, const QDate &date, Money &cost,
                                Money &quantity)
{
  SumsBefore(accountID, transID, objectID, date, cost, quantity);
  return quantity > Money() ? cost.ToDouble() / quantity.ToDouble() : 0.0;
}

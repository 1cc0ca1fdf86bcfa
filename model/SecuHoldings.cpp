/*
 * Values an account's holdings from its balance cache items, matched in memory with securities
 * read by a single query. An item that is neither zero nor cash becomes a row: its fee and
 * break-even price come first, because the gain after the fee needs them, then its value and gain
 * if a price is known. Shares wait for a second pass, as they need the final total, and the
 * finished result then replaces the object's contents.
 */
#include "SecuHoldings.h"

#include "AcctObjBalance.h"
#include "BondCalc.h"
#include "DBAccess.h"
#include "PriceMemory.h"

#include <QHash>
#include <QSet>

namespace {
struct TSecuInfo {
  QString Name, Code;
  int Type = 0;
};

// Objects the price cache has any price for, either way round.
QSet<int> PricedObjects()
{
  QSet<int> priced;
  if (const TPriceMemory *prices = PriceMemory())
    for (int i = 0; i < prices->Count(); ++i) {
      priced.insert(prices->Entry(i).ObjectID);
      priced.insert(prices->Entry(i).MessureObjectID);
    }
  return priced;
}

Money Four(double value) { return Money::FromDouble(value); }
}  // namespace

// Adds the fee per unit to the average cost. 1000 units bought for 10000 with a fee of 15 give 10
// + 0.015 = 10.015, or 1001.5 when quoted per 100.
double BreakEvenPrice(int security, int acct, bool perHundred, Money quantity, Money cost, const QString &code,
                      int secuType, TBondCalc &calc, Money *fee)
{
  if (fee)
    *fee = Money();
  if (quantity <= Money())
    return 0;
  const double q = quantity.ToDouble();
  const double average = cost.ToDouble() / q;
  const double price = perHundred ? average * 100 : average;
  Money f, commission;
  try {
    // Only securities of a type have fee schedules (a fund has none).
    if (secuType > 0)
      calc.CalcFee(security, f, quantity, price, commission, acct, code, secuType);
  } catch (...) {
    // A failed calculation counts as no fee, so the result falls back to the average cost and the
    // row is still shown.
    f = Money();
  }
  if (fee)
    *fee = f;
  const double low = f.ToDouble() / q + average;
  return perHundred ? low * 100 : low;
}

bool TSecuHoldings::Load(int acct, int currency, TBondCalc &calc)
{
  QHash<int, TSecuInfo> securities;
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_Securities)))
    return false;
  for (q.First(); !q.Eof(); q.Next())
    securities.insert(q.FieldByName(QStringLiteral("TransObjID")).AsInteger(),
                      {q.FieldByName(QStringLiteral("ObjName")).AsString().replace(QChar(4), u' '),
                       q.FieldByName(QStringLiteral("SecuCode")).AsString(),
                       q.FieldByName(QStringLiteral("SecuType")).AsInteger()});
  const QSet<int> priced = PricedObjects();

  TSecuHoldings out;
  out.Currency = currency;
  TAcctObjBalance *cache = AcctObjBalance();
  const QList<TAcctObjBalanceItem *> items = cache ? cache->ItemsOfAcct(acct) : QList<TAcctObjBalanceItem *>();
  for (TAcctObjBalanceItem *item : items) {
    if (item->LastSum.IsZero())
      continue;
    // Only the account's own currency is cash; a balance in another currency goes on as a row.
    if (item->TransObjID == currency) {
      out.Cash += item->LastSum;
      continue;
    }
    TSecuHolding h;
    h.ObjID = item->TransObjID;
    // An object missing from the table gets type 0, hence unit quotation and no fee.
    const TSecuInfo info = securities.value(h.ObjID);
    // Objects that are no securities (funds) keep their own name, the code separator shown as a blank.
    h.ObjName = info.Name.isEmpty() ? item->GetObjName().replace(QChar(4), u' ') : info.Name;
    h.PerHundred = info.Type == 3 || info.Type == 4;
    h.Amount = item->LastSum;
    h.Cost = item->LastCost;
    h.HasPrice = priced.contains(h.ObjID);
    const double unitPrice = h.HasPrice ? GetRate(h.ObjID, currency) : 0;
    // The security's code and type as read above: no reading of each holding.
    h.LowPrice = BreakEvenPrice(h.ObjID, acct, h.PerHundred, h.Amount, h.Cost, info.Code, info.Type, calc, &h.Fee);
    if (h.Amount > Money())
      h.Price = h.Cost.ToDouble() / h.Amount.ToDouble() * (h.PerHundred ? 100 : 1);
    if (h.HasPrice) {
      // A bond with unit price 1.02 and quantity 1000 shows 102 here, while its value is 1020.
      h.MarketPrice = unitPrice * (h.PerHundred ? 100 : 1);
      h.TheValue = Four(unitPrice * h.Amount.ToDouble());
      h.PAL = h.TheValue - h.Cost;
      h.PALWithFee = h.PAL - h.Fee;
      h.ProfitRate = h.Cost > Money() ? h.PAL.ToDouble() * 100 / h.Cost.ToDouble() : 0;
      out.ValueTotal += h.TheValue;
      out.GainTotal += h.PAL;
    } else {
      ++out.Unpriced;
    }
    // Unpriced holdings count here too, so ValueTotal less CostTotal can differ from GainTotal.
    out.CostTotal += h.Cost;
    out.Rows.append(h);
  }
  if (out.ValueTotal > Money())
    for (TSecuHolding &h : out.Rows)
      if (h.HasPrice)
        h.Share = h.TheValue.ToDouble() * 100 / out.ValueTotal.ToDouble();
  *this = std::move(out);
  return true;
}

QString TSecuHoldings::UnpricedNote() const
{
  return Unpriced > 0 ? QStringLiteral("%1 只证券没有价格，未计入市值").arg(Unpriced) : QString();
}

/*
 * Builds a daily value series in one forward pass over dated rows. Build copies the accounts,
 * holdings and cash rows into memory, giving each security code a small number, and then walks the
 * quotes in date order. When the quote date changes, the closeDay lambda adds the holdings and
 * cash rows up to the finished day and values them at the prices gathered so far. This works only
 * because the three row sets arrive sorted by date and their days are ISO texts.
 */
#include "StockTrend.h"

#include "BusinessUT.h"
#include "DBAccess.h"
#include "DicFill.h"
#include "PriceMemory.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {
// Writes the ids as a JSON array such as [3,7], so that one bound parameter can carry a list of
// any length into json_each. An empty list gives [], which matches no row.
QString TrendIdsJson(const QList<int> &ids)
{
  QJsonArray array;
  for (int id : ids)
    array.append(id);
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A change of quantity on a day, not a balance: closeDay adds these up to get what is held.
struct TTrendRow {
  int Acct;
  int Code;
  bool PerHundred;
  QString Day;
  double Amount;
};
struct TTrendCashRow {
  int Acct;
  QString Day;
  double Amount;
};
// What one account holds of one security while the days are walked.
struct TTrendHolding {
  // The number from codeIndex, used as the position in the price vector.
  int Code;
  double Unit;  // 100 for exchange bonds (quoted per 100 of face value), else 1
  double Rate;  // into the base currency
  // False when the account's currency has no rate into the base currency; the holding is then
  // tracked but left out of the market value.
  bool Rated;
  double Quantity;
};
}  // namespace

bool TStockTrend::Build(int choice, const QDate &begin, const QDate &end, QVector<TStockTrendPoint> &points)
{
  // Both results are emptied before the first query, so a failed call cannot leave those of an
  // earlier one.
  points.clear();
  Unrated.clear();
  const QString last = end.toString(Qt::ISODate);
  if (!Open(Bind(SQL_Accounts, {{QStringLiteral("choice"), choice}})))
    return false;
  QList<int> accts, cashAccts;
  QHash<int, int> currency;  // account -> its currency
  for (TBaseQuery &q = Query(); !q.Eof(); q.Next()) {
    const int acct = q.FieldByName(QStringLiteral("AcctID")).AsInteger();
    const int cash = q.FieldByName(QStringLiteral("CashAcct")).AsInteger();
    accts << acct;
    currency.insert(acct, q.FieldByName(QStringLiteral("CurrType")).AsInteger());
    if (!cashAccts.contains(cash))
      cashAccts << cash;
    // For an account that is its own cash account this writes the same key again with the same
    // currency.
    currency.insert(cash, q.FieldByName(QStringLiteral("CashCurr")).AsInteger());
  }
  if (accts.isEmpty())
    return true;
  const int base = BookBaseCurrency();
  QHash<int, double> rateOf;  // account -> rate into the base currency; absent when unknown
  for (auto it = currency.cbegin(); it != currency.cend(); ++it) {
    // One rate per account serves the whole period: early days are converted at the same rate as
    // late ones.
    double rate = 0;
    if (KnownRate(it.value(), base, rate))
      rateOf.insert(it.key(), rate);
    else if (!Unrated.contains(CurrencyName(it.value())))
      Unrated << CurrencyName(it.value());
  }
  // Securities and accounts by number, for the walk below.
  QHash<QString, int> codeIndex;
  // Numbers codes in the order they are first seen: 0, 1, 2 and so on. The size is taken before
  // the insert, so it is the next free number.
  const auto indexOf = [&codeIndex](const QString &code) {
    const auto found = codeIndex.constFind(code);
    return found != codeIndex.cend() ? found.value() : int(codeIndex.insert(code, int(codeIndex.size())).value());
  };
  QList<TTrendRow> holdings;
  if (!Open(Bind(SQL_Holdings, {{QStringLiteral("accts"), TrendIdsJson(accts)}, {QStringLiteral("last"), last}})))
    return false;
  // the fields looked up once, each following the query's row
  const TField secuType = Query().FieldByName(QStringLiteral("SecuType")),
               acctID = Query().FieldByName(QStringLiteral("AcctID")),
               secuCode = Query().FieldByName(QStringLiteral("SecuCode")),
               dayText = Query().FieldByName(QStringLiteral("Day")),
               amount = Query().FieldByName(QStringLiteral("Amount"));
  for (TBaseQuery &q = Query(); !q.Eof(); q.Next()) {
    const int type = secuType.AsInteger();
    // Types 3 and 4 are the exchange bonds, quoted per 100 of face value.
    holdings << TTrendRow{acctID.AsInteger(), indexOf(secuCode.AsString()), type == 3 || type == 4, dayText.AsString(),
                          amount.AsCurrency().ToDouble()};
  }
  // Codes numbered so far come from the holdings rows, so a number below this bound means a
  // security of the chosen accounts. With three such codes they are 0 to 2, and indexes not among
  // them get 3 and 4. The indexes must therefore be numbered after this line.
  const int heldCodes = int(codeIndex.size());
  const int shanghai = indexOf(QStringLiteral("1A0001")), shenzhen = indexOf(QStringLiteral("399001"));
  QList<TTrendCashRow> cash;
  if (!Open(Bind(SQL_Cash, {{QStringLiteral("accts"), TrendIdsJson(cashAccts)}, {QStringLiteral("last"), last}})))
    return false;
  const TField cashAcct = Query().FieldByName(QStringLiteral("AcctID")),
               cashDay = Query().FieldByName(QStringLiteral("Day")),
               cashAmount = Query().FieldByName(QStringLiteral("Amount"));
  for (TBaseQuery &q = Query(); !q.Eof(); q.Next())
    cash << TTrendCashRow{cashAcct.AsInteger(), cashDay.AsString(), cashAmount.AsCurrency().ToDouble()};
  const QString first = begin.toString(Qt::ISODate);
  // Sized once the last code has its number; the quote walk only looks codes up and adds none.
  QVector<double> price(codeIndex.size(), -1);  // -1: not quoted yet
  QHash<QPair<int, int>, int> slotOf;           // (account, security) -> its holding
  QVector<TTrendHolding> held;
  QHash<int, double> balance;
  int h = 0, c = 0;
  // The day's holdings and cash brought up to it, and its point when it is one.
  const auto closeDay = [&](const QString &day, bool heldQuote) {
    // The position h is kept between calls, so a row is added once. Rows dated on the day itself
    // count for that day.
    for (; h < holdings.size() && holdings[h].Day <= day; ++h) {
      const TTrendRow &r = holdings[h];
      auto slot = slotOf.constFind({r.Acct, r.Code});
      if (slot == slotOf.cend()) {
        slot = slotOf.insert({r.Acct, r.Code}, int(held.size()));
        held << TTrendHolding{r.Code, r.PerHundred ? 100.0 : 1.0, rateOf.value(r.Acct, 0), rateOf.contains(r.Acct), 0};
      }
      held[slot.value()].Quantity += r.Amount;
    }
    for (; c < cash.size() && cash[c].Day <= day; ++c)
      balance[cash[c].Acct] += cash[c].Amount;
    // Rows and prices from before the period are still taken in, as they form the opening
    // position; only the point is withheld. A day on which just an index was quoted gives no point
    // either.
    if (day < first || !heldQuote)
      return;
    TStockTrendPoint p;
    p.Date = QDate::fromString(day, Qt::ISODate);
    // A bond holding of 5,000 at 102.5 with Unit 100 and Rate 1 adds 5,125. A security not quoted
    // yet adds nothing.
    for (const TTrendHolding &x : held)
      if (x.Rated && price[x.Code] >= 0)
        p.MarketValue += x.Quantity * price[x.Code] / x.Unit * x.Rate;
    for (auto it = balance.cbegin(); it != balance.cend(); ++it)
      if (rateOf.contains(it.key()))
        p.Cash += it.value() * rateOf.value(it.key());
    // Both parts are rounded to cents before they are added, so Total agrees with the two figures
    // beside it.
    p.MarketValue = qRound64(p.MarketValue * 100) / 100.0;
    p.Cash = qRound64(p.Cash * 100) / 100.0;
    p.Total = p.MarketValue + p.Cash;
    // The -1 of an index not quoted yet becomes 0.
    p.Shanghai = std::max(price[shanghai], 0.0);
    p.Shenzhen = std::max(price[shenzhen], 0.0);
    points << p;
  };
  // The quotes walked forward, day by day (ISO texts sort as the dates do).
  const TSqlCall call = Bind(SQL_Quotes, {{QStringLiteral("last"), last}});
  TRowCursor rows(CurrentConnection(), call.Sql, call.Params);
  const TField unit = rows.FieldByName(QStringLiteral("Unit"));
  QString day;
  bool heldQuote = false;
  while (rows.Next()) {
    QByteArrayView dayText, codeText;
    // Columns are read by position: 0 is SecuCode and 1 is Day, as SQL_Quotes selects them.
    if (!rows.Utf8At(1, dayText) || !rows.Utf8At(0, codeText))
      continue;
    // The finished day is closed before the new quote is stored; otherwise it would be valued at a
    // price of the next day.
    if (dayText != day.toLatin1()) {
      if (!day.isEmpty())
        closeDay(day, heldQuote);
      day = QString::fromLatin1(dayText);
      heldQuote = false;
    }
    const auto code = codeIndex.constFind(QString::fromUtf8(codeText));
    // A quote of some other security is passed over, though it has already moved the day on.
    if (code == codeIndex.cend())
      continue;
    // Quotes come by PriceDate and then ID, so the last one of a day is the one that stays.
    price[code.value()] = unit.AsFloat();
    heldQuote = heldQuote || code.value() < heldCodes;
  }
  // The loop ends in the same way at the last row and on a read error, so points built from a
  // partial read are dropped here.
  if (rows.Failed()) {
    points.clear();
    return false;
  }
  // The last day has no later row to trigger its closing.
  if (!day.isEmpty())
    closeDay(day, heldQuote);
  return true;
}

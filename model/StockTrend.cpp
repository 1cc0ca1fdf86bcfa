#include "StockTrend.h"

#include "BusinessUT.h"
#include "DicFill.h"
#include "PriceMemory.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <map>

namespace {
QString IdsJson(const QList<int> &ids)
{
  QJsonArray array;
  for (int id : ids)
    array.append(id);
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

struct THoldingRow {
  int Acct;
  QString Code;
  bool PerHundred;
  QDate Day;
  double Amount;
};
struct TCashRow {
  int Acct;
  QDate Day;
  double Amount;
};
}  // namespace

bool TStockTrend::Build(int choice, const QDate &begin, const QDate &end, QVector<TStockTrendPoint> &points)
{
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
    currency.insert(cash, q.FieldByName(QStringLiteral("CashCurr")).AsInteger());
  }
  if (accts.isEmpty())
    return true;
  const int base = BookBaseCurrency();
  QHash<int, double> rateOf;  // account -> rate into the base currency; absent when unknown
  for (auto it = currency.cbegin(); it != currency.cend(); ++it) {
    double rate = 0;
    if (KnownRate(it.value(), base, rate))
      rateOf.insert(it.key(), rate);
    else if (!Unrated.contains(CurrencyName(it.value())))
      Unrated << CurrencyName(it.value());
  }
  QList<THoldingRow> holdings;
  if (!Open(Bind(SQL_Holdings, {{QStringLiteral("accts"), IdsJson(accts)}, {QStringLiteral("last"), last}})))
    return false;
  for (TBaseQuery &q = Query(); !q.Eof(); q.Next()) {
    const int type = q.FieldByName(QStringLiteral("SecuType")).AsInteger();
    holdings << THoldingRow{q.FieldByName(QStringLiteral("AcctID")).AsInteger(),
                            q.FieldByName(QStringLiteral("SecuCode")).AsString(), type == 3 || type == 4,
                            QDate::fromString(q.FieldByName(QStringLiteral("Day")).AsString(), Qt::ISODate),
                            q.FieldByName(QStringLiteral("Amount")).AsCurrency().ToDouble()};
  }
  QList<TCashRow> cash;
  if (!Open(Bind(SQL_Cash, {{QStringLiteral("accts"), IdsJson(cashAccts)}, {QStringLiteral("last"), last}})))
    return false;
  for (TBaseQuery &q = Query(); !q.Eof(); q.Next())
    cash << TCashRow{q.FieldByName(QStringLiteral("AcctID")).AsInteger(),
                     QDate::fromString(q.FieldByName(QStringLiteral("Day")).AsString(), Qt::ISODate),
                     q.FieldByName(QStringLiteral("Amount")).AsCurrency().ToDouble()};
  QSet<QString> held;
  for (const THoldingRow &h : holdings)
    held.insert(h.Code);
  // The quotes by day: the held securities' and the two indexes'.
  const QString shanghai = QStringLiteral("1A0001"), shenzhen = QStringLiteral("399001");
  std::map<QDate, QList<QPair<QString, double>>> quotes;
  if (!Open(Bind(SQL_Quotes, {{QStringLiteral("last"), last}})))
    return false;
  for (TBaseQuery &q = Query(); !q.Eof(); q.Next()) {
    const QString code = q.FieldByName(QStringLiteral("SecuCode")).AsString();
    if (held.contains(code) || code == shanghai || code == shenzhen)
      quotes[QDate::fromString(q.FieldByName(QStringLiteral("Day")).AsString(), Qt::ISODate)]
          << qMakePair(code, q.FieldByName(QStringLiteral("Unit")).AsFloat());
  }
  // Walk the days: the quotes, holdings and cash up to each day carried forward; a
  // point on each day in the period with a quote of a held security.
  QHash<QString, double> price;
  QHash<QPair<int, QString>, double> quantity;
  QHash<QPair<int, QString>, bool> perHundred;
  QHash<int, double> balance;
  int h = 0, c = 0;
  for (const auto &[day, dayQuotes] : quotes) {
    bool heldQuote = false;
    for (const auto &[code, unit] : dayQuotes) {
      price.insert(code, unit);
      heldQuote = heldQuote || held.contains(code);
    }
    for (; h < holdings.size() && holdings[h].Day <= day; ++h) {
      const QPair<int, QString> key{holdings[h].Acct, holdings[h].Code};
      quantity[key] += holdings[h].Amount;
      perHundred.insert(key, holdings[h].PerHundred);
    }
    for (; c < cash.size() && cash[c].Day <= day; ++c)
      balance[cash[c].Acct] += cash[c].Amount;
    if (day < begin || day > end || !heldQuote)
      continue;
    TStockTrendPoint p;
    p.Date = day;
    for (auto it = quantity.cbegin(); it != quantity.cend(); ++it) {
      const auto known = price.constFind(it.key().second);
      if (known == price.cend() || !rateOf.contains(it.key().first))
        continue;
      p.MarketValue +=
          it.value() * known.value() / (perHundred.value(it.key()) ? 100.0 : 1.0) * rateOf.value(it.key().first);
    }
    for (auto it = balance.cbegin(); it != balance.cend(); ++it)
      if (rateOf.contains(it.key()))
        p.Cash += it.value() * rateOf.value(it.key());
    p.MarketValue = qRound64(p.MarketValue * 100) / 100.0;
    p.Cash = qRound64(p.Cash * 100) / 100.0;
    p.Total = p.MarketValue + p.Cash;
    p.Shanghai = price.value(shanghai);
    p.Shenzhen = price.value(shenzhen);
    points << p;
  }
  return true;
}

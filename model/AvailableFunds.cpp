/*
 * Filters the balances read by TBalanceQuant down to positive currency amounts, converts each one
 * and sums them per account. Rows that cannot be converted are skipped and named in missing, while
 * a failed query ends the whole reading.
 */
#include "AvailableFunds.h"

#include "BalanceQuant.h"
#include "BusinessUT.h"
#include "DBAccess.h"
#include "ExchangeSetting.h"
#include "Price.h"
#include "PriceMemory.h"

#include <QHash>
#include <algorithm>

namespace {
// Whether object is a currency, asked once per object.
bool IsCurrency(TDBConnect &connect, int object, QHash<int, bool> &known, QString *error)
{
  if (auto it = known.constFind(object); it != known.constEnd())
    return *it;
  int kind = 0;
  // An object without a row keeps kind 0 and so counts as no currency.
  if (!connect.ForEachRow(QString::fromUtf8(TPrice::SQL_ObjectKind), {object}, [&kind](const TRowCursor &row) {
        kind = row.FieldByName(QStringLiteral("ObjectTypeID")).AsInteger();
      }))
    *error = connect.LastError();
  known.insert(object, kind == 1);
  return kind == 1;
}

// amount in currency to; false (and from noted) without a known rate.
bool ConvertFund(Money amount, int from, int to, Money &out, QStringList &missing)
{
  double rate = 1;
  if (KnownRate(from, to, rate)) {
    out = amount.MulDouble(rate, RoundMode::HalfUp);
    return true;
  }
  const QString name = TransObjectNames({from}).constFirst();
  if (!missing.contains(name))
    missing << name;
  return false;
}
}  // namespace

bool ReadAvailableFunds(const TReportSet &options, QList<TSheetAccount> &accounts, QStringList &missing, QString *error)
{
  accounts.clear();
  missing.clear();
  TBalanceQuant balances;
  if (!balances.Read(options, error))
    return false;
  TDBConnect *connect = CurrentConnection();
  const int base = BookBaseCurrency();
  const int exchange = ExchangeCurrencySetting();
  QHash<int, bool> currencies;
  QHash<int, qsizetype> index;
  // IsCurrency writes error only on failure, so it must start empty for the check in the loop to
  // mean anything.
  error->clear();
  for (const TValuedBalance &b : balances.Rows()) {
    if (b.Bala <= Money() || !WithinBalanceLimits(options, b.Bala))
      continue;
    const bool currency = IsCurrency(*connect, b.TransObjectID, currencies, error);
    if (!error->isEmpty()) {
      // The caller gets no partial list along with an error.
      accounts.clear();
      return false;
    }
    if (!currency)
      continue;
    Money inAcct, inSum, inBase;
    // All three conversions must succeed before an account is made or added to, so its three
    // totals cover the same balances. The first missing rate ends the chain, and only that
    // currency is noted.
    if (!ConvertFund(b.Bala, b.TransObjectID, b.LocalCurr, inAcct, missing) ||
        !ConvertFund(inAcct, b.LocalCurr, b.AcctType == 12 ? exchange : base, inSum, missing) ||
        !ConvertFund(inAcct, b.LocalCurr, base, inBase, missing))
      continue;
    // index holds positions in accounts, which stay right because the loop only appends; sorting
    // has to wait until it is over.
    if (!index.contains(b.AcctId)) {
      index.insert(b.AcctId, accounts.size());
      TSheetAccount a;
      a.AType = b.AcctType;
      a.AcctId = b.AcctId;
      a.AcctName = b.AcctName;
      a.LocalCurr = b.LocalCurr;
      a.CurrName = TransObjectNames({b.LocalCurr}).constFirst();
      accounts.append(a);
    }
    // Taken after the append, which may move the list's elements.
    TSheetAccount &a = accounts[index.value(b.AcctId)];
    a.AcctQuant += inAcct;
    a.SumQuant += inSum;
    a.BaseQuant += inBase;
  }
  std::stable_sort(accounts.begin(), accounts.end(), [](const TSheetAccount &a, const TSheetAccount &b) {
    return a.AType != b.AType ? a.AType < b.AType : a.AcctId < b.AcctId;
  });
  return true;
}

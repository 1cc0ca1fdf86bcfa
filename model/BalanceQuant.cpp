/*
 * Values account holdings at a report's end date with the known rates, and builds from them the
 * assets sheet and the sheet of claims and debts. Read turns balance rows into TValuedBalance
 * entries, AccountSums and PersonSums total them, and FillTables writes the totals to the
 * connection's work tables. ReadAssetSheet and ReadDebtSheet run these steps in that order before
 * their own query, so the query joins values of the same run. A holding without a known rate adds
 * zero, and its name travels to the caller in a separate list beside the figures.
 */
#include "BalanceQuant.h"

#include "BusinessUT.h"
#include "ExchangeSetting.h"
#include "DBAccess.h"
#include "PriceMemory.h"
#include "ReportSet.h"
#include "Statistic.h"

#include <QHash>
#include <QMap>
#include <algorithm>

// Halves move away from zero on both sides: 2.345 becomes 2.35 and -2.345 becomes -2.35.
Money ToCent(Money value) { return value.Rounded(2, RoundMode::HalfUp); }

namespace {
// amount of currency from in currency to, rounded half away from zero; without a known
// rate 0, known set false and from noted in unrated.
Money Converted(Money amount, int from, int to, QList<int> &unrated, bool &known)
{
  double rate = 1;
  if (KnownRate(from, to, rate))
    return amount.MulDouble(rate, RoundMode::HalfUp);
  // The flag is cleared on failure but not set on success, so the caller has to start it at true.
  known = false;
  if (!unrated.contains(from))
    unrated.append(from);
  return Money();
}

// Adds the names of unrated to missing, each once.
void NoteUnrated(QStringList &missing, const QList<int> &unrated)
{
  // missing may already hold names noted by TBalanceQuant::Read, so duplicates are tested by name
  // here, while unrated is kept unique by id.
  for (const QString &name : TransObjectNames(unrated))
    if (!missing.contains(name))
      missing << name;
}
}  // namespace

bool WithinBalanceLimits(const TReportSet &options, Money value)
{
  // Both bounds are exclusive: with limits 100 and 500, the values 100.00 and 500.00 fail and
  // 100.01 passes. A limit for which AmountLimit gives no value leaves its side open.
  if (!options.EnabledAcctSum)
    return true;
  const std::optional<Money> low = TReportSet::AmountLimit(options.AcctMinSum);
  const std::optional<Money> high = TReportSet::AmountLimit(options.AcctMaxSum);
  return (!low || value > *low) && (!high || value < *high);
}

// A name without the separator comes back whole, since section 0 is then the entire string.
QString ShownObjectName(const QString &stored) { return stored.section(QChar(4), 0, 0); }

// Gives exactly one entry per id, in the order of objects, which NoteMissing relies on when it
// takes the first. With no open connection, no matching row or an empty name, the id itself is
// shown as text.
QStringList TransObjectNames(const QList<int> &objects)
{
  TDBConnect *connect = CurrentConnection();
  QStringList names;
  for (int object : objects) {
    QString name;
    if (connect)
      connect->ForEachRow(QString::fromUtf8(TBalanceQuant::SQL_ObjectName), {object}, [&name](const TRowCursor &row) {
        name = ShownObjectName(row.FieldByName(QStringLiteral("ObjName")).AsString());
      });
    names << (name.isEmpty() ? QString::number(object) : name);
  }
  return names;
}

QString MissingRatesLine(const QStringList &names)
{
  return names.isEmpty() ? QString() : QStringLiteral("未计入（无汇率或价格）：") + names.join(QStringLiteral("、"));
}

void TBalanceQuant::NoteMissing(int object)
{
  // Testing the id first keeps the name lookup to one per object, however many balance rows share
  // it.
  if (m_missingIds.contains(object))
    return;
  m_missingIds.append(object);
  m_missing.append(TransObjectNames({object}).constFirst());
}

bool TBalanceQuant::Read(const TReportSet &options, QString *error, bool byTransactionPerson)
{
  // Results of an earlier call go first, so the same object can be read again with other options
  // and a failure leaves no old rows behind.
  m_rows.clear();
  m_missingIds.clear();
  m_missing.clear();
  TDBConnect *connect = CurrentConnection();
  if (!connect) {
    *error = QStringLiteral("没有打开的账本");
    return false;
  }
  TStatistic stat;
  const TSqlCall call = stat.AcctBalancesSQL(options, byTransactionPerson);
  const int base = BookBaseCurrency();
  const auto read = [&](const TRowCursor &row) {
    const auto field = [&row](const char *name) { return row.FieldByName(QString::fromLatin1(name)); };
    TValuedBalance b;
    b.AcctId = field("AcctId").AsInteger();
    b.AcctName = field("AcctName").AsString();
    b.AcctType = field("AcctType").AsInteger();
    b.LocalCurr = field("LocalCurr").AsInteger();
    b.PersonID = field("PersonID").AsInteger();
    b.TransObjectID = field("TransObjectID").AsInteger();
    b.Bala = field("Bala").AsCurrency();
    double toAcct = 1;
    double toBase = 1;
    // Valuing takes two steps, object to account currency and account currency to base. A holding
    // of 10 at rates 7 and 0.5 gives an AcctQuant of 70 and a PersonQuant of 35.
    const bool objKnown = KnownRate(b.TransObjectID, b.LocalCurr, toAcct);
    const bool currKnown = KnownRate(b.LocalCurr, base, toBase);
    if (!objKnown)
      NoteMissing(b.TransObjectID);
    else if (!currKnown)
      NoteMissing(b.LocalCurr);
    b.Known = objKnown && currKnown;
    // With a rate for the object but none for the currency, AcctQuant is filled and PersonQuant
    // stays zero. The row is appended in either case, so its account still appears in the sums.
    if (objKnown)
      b.AcctQuant = b.Bala.MulDouble(toAcct, RoundMode::HalfUp);
    if (b.Known)
      b.PersonQuant = b.AcctQuant.MulDouble(toBase, RoundMode::HalfUp);
    m_rows.append(b);
  };
  // The row callback can throw EMoneyOverflow while it multiplies. That is no database error, so
  // it gets its own message instead of LastError, and the rows read so far are dropped so that no
  // partial total can be used.
  try {
    if (!call.Valid() || !connect->ForEachRow(call.Sql, call.Params, read)) {
      *error = connect->LastError();
      m_rows.clear();
      return false;
    }
  } catch (const EMoneyOverflow &) {
    *error = QStringLiteral("金额超出范围");
    m_rows.clear();
    return false;
  }
  return true;
}

QList<QPair<int, Money>> TBalanceQuant::AccountSums() const
{
  // Adds at full precision and rounds the total once. Three parts of 0.004 give 0.012 and so 0.01,
  // while rounding each part first would give 0.00. The map also puts the accounts in ascending
  // order.
  QMap<int, Money> sums;
  for (const TValuedBalance &b : m_rows)
    sums[b.AcctId] = sums.value(b.AcctId) + b.AcctQuant;
  QList<QPair<int, Money>> out;
  for (auto it = sums.cbegin(); it != sums.cend(); ++it)
    out.append({it.key(), ToCent(it.value())});
  return out;
}

QList<TBalanceQuant::TPersonSum> TBalanceQuant::PersonSums() const
{
  QMap<QPair<int, int>, Money> sums;
  for (const TValuedBalance &b : m_rows) {
    // The person comes first in the key, so the map's order yields persons ascending and accounts
    // ascending within each person. Rows without a person gather under 0.
    const QPair<int, int> key(b.PersonID, b.AcctId);
    sums[key] = sums.value(key) + b.PersonQuant;
  }
  QList<TPersonSum> out;
  for (auto it = sums.cbegin(); it != sums.cend(); ++it)
    out.append({it.key().first, it.key().second, ToCent(it.value())});
  return out;
}

bool TBalanceQuant::EnsureTables(QString *error)
{
  TDBConnect *connect = CurrentConnection();
  if (!connect) {
    *error = QStringLiteral("没有打开的账本");
    return false;
  }
  TBaseQuery q(connect);
  // Tables come before their indexes, and each statement tolerates an existing object, so this can
  // run ahead of every fill.
  for (const char *sql : {SQL_CreateAcctQuant, SQL_IndexAcctQuant, SQL_CreatePersonQuant, SQL_IndexPersonQuant})
    if (!q.ExecSQL(QString::fromUtf8(sql))) {
      *error = connect->LastError();
      return false;
    }
  return true;
}

// Needs a successful Read first, because the sums come from m_rows. With no rows the tables end up
// empty.
bool TBalanceQuant::FillTables(bool persons, QString *error) const
{
  if (!EnsureTables(error))
    return false;
  TDBConnect *connect = CurrentConnection();
  TDbTransaction transaction(connect);
  TBaseQuery q(connect);
  // The error text is taken before the rollback, which could otherwise replace it with its own
  // outcome.
  const auto fail = [&] {
    *error = connect->LastError();
    transaction.Rollback();
    return false;
  };
  // Both tables are emptied even without persons, so person rows of an earlier report cannot be
  // joined to the new account values.
  if (!transaction.Begun() || !q.ExecSQL(QString::fromUtf8(SQL_ClearAcctQuant)) ||
      !q.ExecSQL(QString::fromUtf8(SQL_ClearPersonQuant)))
    return fail();
  for (const auto &[acct, quant] : AccountSums())
    if (!q.ExecSQL(QString::fromUtf8(SQL_InsertAcctQuant), {acct, QVariant::fromValue(quant)}))
      return fail();
  if (persons)
    for (const TPersonSum &p : PersonSums())
      if (!q.ExecSQL(QString::fromUtf8(SQL_InsertPersonQuant), {p.AcctId, p.PersonID, QVariant::fromValue(p.Quant)}))
        return fail();
  if (!transaction.Commit())
    return fail();
  return true;
}

bool ReadAssetSheet(const TReportSet &options, QList<TSheetAccount> &accounts, QStringList &missing, QString *error)
{
  accounts.clear();
  TBalanceQuant quant;
  // The sheet's persons are the accounts' owners, whom the account list asks: a chosen
  // person's accounts count with their whole balances, whoever their transactions name.
  if (!quant.Read(options, error, false) || !quant.FillTables(false, error))
    return false;
  // Starts with the names from valuing the holdings; those met while converting account totals are
  // added once the query has succeeded.
  missing = quant.Missing();
  QList<int> unrated;
  const int base = BookBaseCurrency();
  const int exchange = ExchangeCurrencySetting();
  TStatistic stat;
  const TSqlCall call = stat.AssetSheetSQL(options);
  TDBConnect *connect = CurrentConnection();
  const bool read = call.Valid() && connect->ForEachRow(call.Sql, call.Params, [&](const TRowCursor &row) {
    const auto field = [&row](const char *name) { return row.FieldByName(QString::fromLatin1(name)); };
    TSheetAccount a;
    a.ExtraKind = field("ExtraKind").AsInteger();
    a.AcctKind = field("AcctKind").AsInteger();
    a.AcctId = field("AcctID").AsInteger();
    a.AcctName = field("AcctName").AsString();
    a.AType = field("AType").AsInteger();
    a.PersonId = field("PersonID").AsInteger();
    a.PersonName = field("PersonName").AsString();
    a.LocalCurr = field("LocalCurr").AsInteger();
    a.CurrName = ShownObjectName(field("CurrName").AsString());
    // The work table keeps Money as its raw integer, so the value is rebuilt with FromRaw and not
    // read as a currency amount.
    a.AcctQuant = Money::FromRaw(field("AcctQuant").AsLargeInt());
    // Known records the conversion to the base currency alone. The exchange currency conversion
    // below uses its own flag, so a missing rate there shows up in missing but does not mark the
    // account.
    a.BaseQuant = Converted(a.AcctQuant, a.LocalCurr, base, unrated, a.Known);
    bool sumKnown = true;
    a.SumQuant = a.AType == 12 ? Converted(a.AcctQuant, a.LocalCurr, exchange, unrated, sumKnown) : a.BaseQuant;
    // The limits are compared in the account's own currency, before any conversion: a limit of
    // 1000 means 1000 units of that currency.
    if (WithinBalanceLimits(options, a.AcctQuant))
      accounts.append(a);
  });
  if (!read) {
    *error = connect->LastError();
    accounts.clear();
    return false;
  }
  NoteUnrated(missing, unrated);
  return true;
}

namespace {
// Gives each line of the filled work tables its statement rows: those of its account,
// with persons only those of its person.
bool ReadDebtDetails(const TReportSet &options, bool byPerson, QList<TDebtLine> &lines)
{
  // Maps account and person to an index in lines. Without byPerson the person part is 0 on both
  // the insert and the lookup, so all rows of an account reach its single line. lines must not be
  // resized or reordered while the indexes are in use.
  QHash<QPair<int, int>, qsizetype> lineOf;
  for (qsizetype i = 0; i < lines.size(); ++i)
    lineOf.insert({lines[i].AcctId, byPerson ? lines[i].PersonId : 0}, i);
  TStatistic stat;
  const TSqlCall call = stat.DebtDetailSQL(options);
  return call.Valid() && CurrentConnection()->ForEachRow(call.Sql, call.Params, [&](const TRowCursor &row) {
    const auto field = [&row](const char *name) { return row.FieldByName(QString::fromLatin1(name)); };
    const auto line = lineOf.constFind({field("AcctID").AsInteger(), byPerson ? field("PersonID").AsInteger() : 0});
    // The detail query can return rows of accounts that have no line, for example those the
    // balance limits left out; they are skipped.
    if (line == lineOf.cend())
      return;
    // The first ten characters are the date part, so "2024-03-05 10:30:00" is read as 2024-03-05.
    lines[*line].Details.append({QDate::fromString(field("TransDate").AsString().left(10), Qt::ISODate),
                                 field("TransName").AsString(), field("quant").AsCurrency(), field("fee").AsCurrency(),
                                 field("Description").AsString()});
  });
}
}  // namespace

bool ReadDebtSheet(const TReportSet &options, bool byPerson, QList<TDebtLine> &lines, QStringList &missing,
                   QString *error)
{
  lines.clear();
  TBalanceQuant quant;
  if (!quant.Read(options, error) || !quant.FillTables(byPerson, error))
    return false;
  missing = quant.Missing();
  QList<int> unrated;
  const int base = BookBaseCurrency();
  TDBConnect *connect = CurrentConnection();
  // The bound 1 or 0 switches the join to the person table. With persons an account can give
  // several lines that repeat its whole AcctQuant and BaseQuant, so adding those over lines would
  // count it more than once; PersonQuant holds the separate parts.
  const bool read = connect->ForEachRow(
      QString::fromUtf8(TBalanceQuant::SQL_DebtSheet), {byPerson ? 1 : 0}, [&](const TRowCursor &row) {
        const auto field = [&row](const char *name) { return row.FieldByName(QString::fromLatin1(name)); };
        TDebtLine d;
        d.AcctKind = field("AcctKind").AsInteger();
        d.PersonId = field("PersonID").AsInteger();
        d.PersonName = field("PersonName").AsString();
        d.AcctId = field("AcctId").AsInteger();
        d.AcctName = field("AcctName").AsString();
        d.LocalCurr = field("LocalCurr").AsInteger();
        d.CurrName = ShownObjectName(field("CurrName").AsString());
        d.AcctQuant = Money::FromRaw(field("AcctQuant").AsLargeInt());
        d.PersonQuant = Money::FromRaw(field("PersonAcctQuant").AsLargeInt());
        // TDebtLine carries no flag for a missing rate, so this one is dropped and the currency
        // reaches the caller through unrated.
        bool known = true;
        d.BaseQuant = Converted(d.AcctQuant, d.LocalCurr, base, unrated, known);
        if (WithinBalanceLimits(options, d.AcctQuant))
          lines.append(d);
      });
  // Details are read after the lines are complete, because they are attached by line index. A
  // failure here also discards the finished lines.
  if (!read || (options.ListDetail && !ReadDebtDetails(options, byPerson, lines))) {
    *error = connect->LastError();
    lines.clear();
    return false;
  }
  NoteUnrated(missing, unrated);
  return true;
}

QList<TBalanceRow> BasePieRows(const QList<TSheetAccount> &accounts)
{
  // BaseQuant is already converted, so the rows carry the base currency in place of the account's
  // own. An account without a known rate contributes a zero amount.
  const int base = BookBaseCurrency();
  QList<TBalanceRow> rows;
  for (const TSheetAccount &a : accounts)
    rows.append({a.AcctId, a.AcctName, a.AType, base, base, a.BaseQuant});
  return rows;
}

#include "BalanceQuant.h"

#include "BusinessUT.h"
#include "DBAccess.h"
#include "PriceMemory.h"
#include "ReportSet.h"
#include "Statistic.h"

#include <QMap>
#include <algorithm>

Money ToCent(Money value)
{
  return value.Rounded(2, RoundMode::HalfUp);
}

QString TransObjectName(int object)
{
  TDBConnect *connect = CurrentConnection();
  QString name;
  if (connect)
    connect->ForEachRow(QString::fromUtf8(TBalanceQuant::SQL_ObjectName), {object},
                        [&name](const TRowCursor &row) { name = row.FieldByName(QStringLiteral("ObjName")).AsString(); });
  return name.isEmpty() ? QString::number(object) : name;
}

QString MissingRatesLine(const QStringList &names)
{
  return names.isEmpty() ? QString() : QStringLiteral("未计入（无汇率或价格）：") + names.join(QStringLiteral("、"));
}

void TBalanceQuant::NoteMissing(int object)
{
  if (m_missingIds.contains(object))
    return;
  m_missingIds.append(object);
  m_missing.append(TransObjectName(object));
}

bool TBalanceQuant::Read(const TReportSet &options, QString *error)
{
  m_rows.clear();
  m_missingIds.clear();
  m_missing.clear();
  TDBConnect *connect = CurrentConnection();
  if (!connect) {
    *error = QStringLiteral("没有打开的账本");
    return false;
  }
  TStatistic stat;
  const TSqlCall call = stat.AcctBalancesSQL(options);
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
    const bool objKnown = KnownRate(b.TransObjectID, b.LocalCurr, toAcct);
    const bool currKnown = KnownRate(b.LocalCurr, base, toBase);
    if (!objKnown)
      NoteMissing(b.TransObjectID);
    else if (!currKnown)
      NoteMissing(b.LocalCurr);
    b.Known = objKnown && currKnown;
    if (objKnown)
      b.AcctQuant = b.Bala.MulDouble(toAcct, RoundMode::HalfUp);
    if (b.Known)
      b.PersonQuant = b.AcctQuant.MulDouble(toBase, RoundMode::HalfUp);
    m_rows.append(b);
  };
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
  for (const char *sql : {SQL_CreateAcctQuant, SQL_IndexAcctQuant, SQL_CreatePersonQuant, SQL_IndexPersonQuant})
    if (!q.ExecSQL(QString::fromUtf8(sql))) {
      *error = connect->LastError();
      return false;
    }
  return true;
}

bool TBalanceQuant::FillTables(bool persons, QString *error) const
{
  if (!EnsureTables(error))
    return false;
  TDBConnect *connect = CurrentConnection();
  TDbTransaction transaction(connect);
  TBaseQuery q(connect);
  const auto fail = [&] {
    *error = connect->LastError();
    transaction.Rollback();
    return false;
  };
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

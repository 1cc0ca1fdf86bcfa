/*
 * Runs one statement against the open book and turns its result rows into display records, looking
 * up currency names on the way. On failure the caller gets false, a reason and an empty list.
 */
#include "GoodsChanges.h"

#include "BalanceQuant.h"
#include "DBAccess.h"
#include "ReportSet.h"
#include "Statistic.h"

#include <QHash>

bool ReadGoodsChanges(const TReportSet &options, QList<TGoodsChange> &rows, QString *error)
{
  rows.clear();
  TDBConnect *connect = CurrentConnection();
  TStatistic stat;
  const TSqlCall call = stat.PracChangeSQL(options);
  QHash<int, QString> currencies;
  const bool read = connect && call.Valid() && connect->ForEachRow(call.Sql, call.Params, [&](const TRowCursor &row) {
    const auto field = [&row](const char *name) { return row.FieldByName(QString::fromLatin1(name)); };
    TGoodsChange r;
    r.AcctID = field("AcctID").AsInteger();
    r.AcctName = field("AcctName").AsString();
    r.TransObjectID = field("TransObjectID").AsInteger();
    r.ObjName = ShownObjectName(field("ObjName").AsString());
    r.TransDate = field("TransDate").AsString().left(10);
    r.TransName = field("TransName").AsString();
    r.Amount = field("Amount").AsCurrency();
    r.CurrSum = field("CurrSum").AsCurrency();
    const int currency = field("MessureObjID").AsInteger();
    // Each currency's name is looked up once and reused by later rows. An id of 0 or less is not
    // looked up, so its row gets an empty name.
    if (currency > 0 && !currencies.contains(currency))
      currencies.insert(currency, TransObjectNames({currency}).constFirst());
    r.CurrName = currencies.value(currency);
    rows.append(r);
  });
  if (!read) {
    *error = connect ? connect->LastError() : QStringLiteral("没有打开的账本");
    // Rows appended before the failure are dropped, so a partial list cannot pass for a full one.
    rows.clear();
    return false;
  }
  return true;
}

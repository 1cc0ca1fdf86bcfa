#include "CashFlow.h"

#include "BalanceQuant.h"
#include "DBAccess.h"
#include "ReportSet.h"
#include "Statistic.h"

bool ReadCashFlow(const TReportSet &options, QList<TCashFlowRow> &rows, QString *error)
{
  rows.clear();
  TDBConnect *connect = CurrentConnection();
  TStatistic stat;
  const TSqlCall call = stat.CashFlowSQL(options);
  const bool read = connect && call.Valid() && connect->ForEachRow(call.Sql, call.Params, [&](const TRowCursor &row) {
    const auto field = [&row](const char *name) { return row.FieldByName(QString::fromLatin1(name)); };
    TCashFlowRow r;
    r.AcctID = field("AcctID").AsInteger();
    r.AcctName = field("AcctName").AsString();
    r.AcctType = field("AcctType").AsInteger();
    r.TransObjectID = field("TransObjectID").AsInteger();
    r.ObjName = ShownObjectName(field("ObjName").AsString());
    r.LocalCurr = field("LocalCurr").AsInteger();
    r.AcctCurrName = ShownObjectName(field("AcctCurrName").AsString());
    r.TransDate = field("TransDate").AsString().left(10);
    r.TransType = field("TransType").AsInteger();
    r.TransName = field("TransName").AsString();
    r.CategoryName = field("CategoryName").AsString();
    r.Description = field("Description").AsString();
    r.Amount = field("Amount").AsCurrency();
    rows.append(r);
  });
  if (!read) {
    *error = connect ? connect->LastError() : QStringLiteral("没有打开的账本");
    rows.clear();
    return false;
  }
  return true;
}

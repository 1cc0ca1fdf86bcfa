/*
 * Runs the cash flow query that TStatistic builds from the report options and turns its result
 * into TCashFlowRow records. A cursor walks the result once, and names pass through small per-id
 * caches so that repeated ids share one string. The caller gets either the complete list or an
 * empty one with a reason.
 */
#include "CashFlow.h"

#include "BalanceQuant.h"
#include "DBAccess.h"
#include "ReportSet.h"
#include "Statistic.h"

#include <QHash>
#include <algorithm>

namespace {
// The text of a name column of the row, made once per id: the names come from joins on
// the ids, so the rows of one id share one text.
class TNamesById {
public:
  // One cache serves one column with one shown setting, since only the id is the key. The
  // reference points into the hash and may not outlive the next insert, so callers copy it at
  // once.
  const QString &Of(const TRowCursor &row, int id, int col, bool shown)
  {
    auto at = m_names.constFind(id);
    if (at == m_names.constEnd()) {
      const QString text = row.Field(col).AsString();
      at = m_names.insert(id, shown ? ShownObjectName(text) : text);
    }
    return *at;
  }

private:
  QHash<int, QString> m_names;
};
}  // namespace

bool ReadCashFlow(const TReportSet &options, QList<TCashFlowRow> &rows, QString *error)
{
  rows.clear();
  TDBConnect *connect = CurrentConnection();
  TStatistic stat;
  const TSqlCall call = stat.CashFlowSQL(options);
  bool read = connect && call.Valid();
  if (read) {
    TRowCursor row(connect, call.Sql, call.Params);
    TNamesById accts, objs, currs, types, cates;
    int acctID = -1, acctName = 0, acctType = 0, objID = 0, objName = 0, localCurr = 0, currName = 0, date = 0,
        transType = 0, transName = 0, cateID = 0, cateName = 0, description = 0, amount = 0;
    QByteArray held;
    while (row.Next()) {
      // acctID of -1 means the columns have not been looked up yet; rows after the first reuse the
      // positions found.
      if (acctID < 0) {
        const auto col = [&row](const char *name) { return row.FieldByName(QString::fromLatin1(name)).Index(); };
        acctID = col("AcctID"), acctName = col("AcctName"), acctType = col("AcctType");
        objID = col("TransObjectID"), objName = col("ObjName"), localCurr = col("LocalCurr");
        currName = col("AcctCurrName"), date = col("TransDate"), transType = col("TransType");
        transName = col("TransName"), cateID = col("CategoryID"), cateName = col("CategoryName");
        description = col("Description"), amount = col("Amount");
      }
      TCashFlowRow r;
      r.AcctID = int(row.IntegerOf(acctID));
      r.AcctName = accts.Of(row, r.AcctID, acctName, false);
      r.AcctType = int(row.IntegerOf(acctType));
      r.TransObjectID = int(row.IntegerOf(objID));
      r.ObjName = objs.Of(row, r.TransObjectID, objName, true);
      r.LocalCurr = int(row.IntegerOf(localCurr));
      r.AcctCurrName = currs.Of(row, r.LocalCurr, currName, true);
      const QByteArrayView day = row.Utf8Of(date, held);
      // Keeps the day alone: "2024-03-05 00:00:00" becomes "2024-03-05". The min is needed because
      // first() must not be asked for more bytes than there are.
      r.TransDate = QString::fromUtf8(day.first(std::min<qsizetype>(10, day.size())));
      r.TransType = int(row.IntegerOf(transType));
      r.TransName = types.Of(row, r.TransType, transName, false);
      r.CategoryName = cates.Of(row, int(row.IntegerOf(cateID)), cateName, false);
      r.Description = row.Field(description).AsString();
      r.Amount = row.AmountOf(amount);
      rows.append(std::move(r));
    }
    // A failed read also ends the loop, so rows gathered up to then must not pass for a full
    // result.
    read = !row.Failed();
  }
  if (!read) {
    *error = connect ? connect->LastError() : QStringLiteral("没有打开的账本");
    rows.clear();
    return false;
  }
  return true;
}

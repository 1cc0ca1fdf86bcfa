#pragma once
// A template book with a few accounts and the balance cache, for the model tests.

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "BusinessUT.h"
#include "CashTrans.h"
#include "Clock.h"
#include "DueRentPlan.h"
#include "KvTest.h"
#include "Schedule.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace ModelTest {

// Accounts of every fixture book: 1 cash, 2 current deposit (currency 1), 3 foreign
// exchange (currency 2).
constexpr int Cash = 1, Bank = 2, Forex = 3;
constexpr int Rmb = 1, Usd = 2;
inline QDate Today() { return QDate(2024, 6, 15); }

using KvTest::Exec;

// Makes every insert into table (of the book, where when holds) fail, as a failing write
// would, until DropTrigger.
inline void Trigger(const QString &table, const QString &when = QString())
{
  Exec(QStringLiteral("create temp trigger kv_fail before insert on main.%1 %2 begin select raise(abort, 'injected'); end")
           .arg(table, when.isEmpty() ? QString() : QStringLiteral("when ") + when));
}
inline void DropTrigger() { Exec(QStringLiteral("drop trigger if exists kv_fail")); }

inline void AddAcct(int id, int kind, int currency, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (?, ?, ?, 0, ?)"),
       {id, name, kind, currency});
}

class Book : public KvTest::TemplateBook {
public:
  Book()
  {
    Clock::SetFixed(Clock::Wall(Today(), QTime(10, 0)));
    TDbTransaction transaction(&Connection());
    AddAcct(Cash, 1, Rmb, QStringLiteral("现金"));
    AddAcct(Bank, 2, Rmb, QStringLiteral("活期"));
    AddAcct(Forex, 12, Usd, QStringLiteral("外汇"));
    if (!transaction.Commit())
      qFatal("cannot write the fixture accounts");
    BuildAcctObjBalance();
  }
  ~Book() { BookContext::FreeAll(); }
};

// Statement rows of a transaction: "acct,category,object,amount[,cost][,description]"
// joined by " | " (cost when not 0; description when asked for).
inline QString Rows(int transID, const QString &table = QStringLiteral("TBStatement"), bool withText = false)
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select * from %1 where TransID=? order by ID").arg(table), {transID});
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next()) {
    QString row = QStringLiteral("%1,%2,%3,%4")
                      .arg(q.FieldByName(QStringLiteral("AcctID")).AsInteger())
                      .arg(q.FieldByName(QStringLiteral("CategoryID")).AsInteger())
                      .arg(q.FieldByName(QStringLiteral("TransObjectID")).AsInteger())
                      .arg(q.FieldByName(QStringLiteral("Amount")).AsCurrency().Format(2));
    const Money cost = q.FieldByName(QStringLiteral("Cost")).AsCurrency();
    if (!cost.IsZero())
      row += u',' + cost.Format(2);
    if (withText)
      row += u',' + q.FieldByName(QStringLiteral("Description")).AsString();
    rows << row;
  }
  return rows.join(QStringLiteral(" | "));
}

// Header summary: "type/category acct1/acct2 asset1/asset2 sum1/sum2".
inline QString Header(int transID, const QString &table = QStringLiteral("TBTransaction"))
{
  TKvQuery q;
  if (!q.OpenSQL(QStringLiteral("select * from %1 where ID=?").arg(table), {transID}) || q.RecordCount() == 0)
    return QStringLiteral("<none>");
  auto i = [&q](const char *name) { return QString::number(q.FieldByName(QString::fromLatin1(name)).AsInteger()); };
  auto m = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name)).AsCurrency().Format(2); };
  return i("TransType") + u'/' + i("CategoryID") + u' ' + i("AcctNo1") + u'/' + i("AcctNo2") + u' ' + i("AssetID1")
         + u'/' + i("AssetID2") + u' ' + m("Sum1") + u'/' + m("Sum2");
}

inline int Count(const QString &table)
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select count(*) as n from %1").arg(table), QStringLiteral("n")).toInt();
}

// Per pair of account and object: "last/current/cost", from the cache or summed from
// the book's statements (mirror rows, pairs whose sums are both 0 and insurance
// accounts without a saving part left out).
using Sums = QMap<QString, QString>;
inline QString PairKey(int acct, int obj) { return QStringLiteral("%1:%2").arg(acct).arg(obj); }
inline QString SumText(Money last, Money current, Money cost)
{
  return last.Format(4) + u'/' + current.Format(4) + u'/' + cost.Format(4);
}

inline Sums CacheSums()
{
  Sums out;
  if (TAcctObjBalance *cache = AcctObjBalance())
    for (TAcctObjBalanceItem *item : cache->Items())
      if (item->AcctID != -1 && !(item->LastSum.IsZero() && item->CurrentSum.IsZero()))
        out.insert(PairKey(item->AcctID, item->TransObjID), SumText(item->LastSum, item->CurrentSum, item->LastCost));
  return out;
}

inline Sums DatabaseSums()
{
  Sums out;
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select AcctID, TransObjectID, sum(Amount) as L, sum(Cost) as C, "
                           "sum(case when TransDate<=? then Amount else 0 end) as T from TBStatement "
                           "where AcctID<>-1 and AcctID not in (select AcctID from TBInsure where not AsSave) "
                           "group by AcctID, TransObjectID"),
            {Clock::Today()});
  for (q.First(); !q.Eof(); q.Next()) {
    const Money last = q.FieldByName(QStringLiteral("L")).AsCurrency();
    const Money current = q.FieldByName(QStringLiteral("T")).AsCurrency();
    if (last.IsZero() && current.IsZero())
      continue;
    out.insert(PairKey(q.FieldByName(QStringLiteral("AcctID")).AsInteger(),
                       q.FieldByName(QStringLiteral("TransObjectID")).AsInteger()),
               SumText(last, current, q.FieldByName(QStringLiteral("C")).AsCurrency()));
  }
  return out;
}

inline Money M(double units) { return Money::FromDouble(units); }

using SampleData::SaveDueRentPlan;

// A holding of `units` costing `cost` of `obj` in `acct`, as a trade of `type` on
// 2024-05-01 left it (a header and the holding's row, no cash).
inline void AddHolding(int acct, int obj, double units, double cost, int type)
{
  TKvQuery q;
  if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType, TDate) values (%1, '2024-05-01')").arg(type)))
    qFatal("fixture header failed");
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, ESum, "
                      "TransDate) values (?, ?, 0, ?, ?, ?, 0, '2024-05-01')"),
       {int(q.LastInsertId()), acct, obj, M(units), M(cost)});
}

} // namespace ModelTest

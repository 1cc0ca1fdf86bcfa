#pragma once
// Investment fixtures on a test book: trades of statement rows, securities, funds and
// bonds, securities accounts of a type, and quotes.

#include "ModelFixture.h"

#include <QDate>
#include <QList>

namespace TradeTest {
using namespace ModelTest;

inline QDate D(int month, int day) { return QDate(2024, month, day); }

struct TRow {
  int acct, obj;
  double amount, cost = 0, eSum = 0;
};

inline int AddTrans(int type, const QDate &date, const QList<TRow> &rows, double fee = 0, double sum2 = 0)
{
  TKvQuery q;
  if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType, TDate, TotalFee, Sum2) values (?, ?, ?, ?)"),
                 {type, date, M(fee), M(sum2)}))
    qFatal("fixture header failed");
  const int id = int(q.LastInsertId());
  for (const TRow &r : rows)
    Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, ESum, "
                        "TransDate) values (?, ?, 0, ?, ?, ?, ?, ?)"),
         {id, r.acct, r.obj, M(r.amount), M(r.cost), M(r.eSum), date});
  return id;
}

// Makes a transaction a trade of quantity units of obj in acct at price (the header's
// fields the transaction reports read); the price is stored as the trades store it, a
// plain number.
inline void SetTrade(int transID, int acct, int obj, double quantity, double price)
{
  Exec(QStringLiteral("update TBTransaction set AcctNo1=?, AcctNo2=?, AssetID1=?, Sum1=?, Price=? where ID=?"),
       {acct, acct, obj, M(quantity), price, transID});
}

inline void AddObject(int id, int kind, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, ?, ?)"),
       {id, kind, name});
}

inline void AddSecurity(int id, const QString &code, const QString &name, int type)
{
  AddObject(id, 3, code + name);
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, ?, ?, ?, 1)"),
       {id, name, code, type});
}

// An open-end fund in yuan, with its code, and a treasury bond in yuan maturing on 1
// November 2027 with coupons on 1 May and 1 November.
inline void AddFund(int id, const QString &code, const QString &name)
{
  AddObject(id, 4, name);
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType) "
                      "values (?, ?, ?, ?, 1)"),
       {id, name, name, code});
}

inline void AddBond(int id, const QString &name)
{
  AddObject(id, 5, name);
  Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, EndDate, PayDate1, PayDate2, CurrType) "
                      "values (?, ?, '2027-11-01', '2020-05-01', '2020-11-01', 1)"),
       {id, name});
}

inline void AddSecuAcct(int id, const QString &name, int secuType, int hidden = 0)
{
  AddAcct(id, 8, Rmb, name);
  Exec(QStringLiteral("update TBStdAcct set HideFlag=? where ID=?"), {hidden, id});
  Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, ?)"), {id, secuType});
}

inline void AddQuote(const QString &code, int objType, const QDate &date, double price)
{
  Exec(QStringLiteral("insert into TBSecuPrice (SecuCode, PriceDate, Price, ObjectQuant, CurrType, ObjType) "
                      "values (?, ?, ?, ?, 1, ?)"),
       {code, date, M(price), M(1), objType});
}
}  // namespace TradeTest

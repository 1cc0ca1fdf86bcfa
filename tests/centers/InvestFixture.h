#pragma once
// An investment book for the investing center: the model fixture's cash, bank (a
// deposit) and dollar exchange account, a stock account, a fund account and a hidden
// stock account, with trades of May and June 2024 (today is 2024-06-15).

#include "ModelFixture.h"
#include "PriceMemory.h"

namespace InvestTest {
using namespace ModelTest;

// Accounts besides the fixture's cash, bank (a deposit) and USD exchange account:
// stocks, open funds and a hidden stock account. Objects: share S, fund F.
constexpr int Stock = 8, Funds = 10, HiddenStock = 15;
constexpr int S = 501, F = 505;

struct TRow {
  int acct, obj;
  double amount, cost = 0, eSum = 0;
};

inline void AddTrans(int type, const QString &date, const QList<TRow> &rows)
{
  TKvQuery q;
  if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType, TDate) values (?, ?)"), {type, date}))
    qFatal("fixture header failed");
  const int id = int(q.LastInsertId());
  for (const TRow &r : rows)
    Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, ESum, "
                        "TransDate) values (?, ?, 0, ?, ?, ?, ?, ?)"),
         {id, r.acct, r.obj, M(r.amount), M(r.cost), M(r.eSum), date});
}

inline void AddObject(int id, int kind, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, ?, ?)"),
       {id, kind, name});
}

// Today is 2024-06-15; S is quoted at 12, F at 1.05 and a dollar at 7 yuan.
// Stocks: 20000 moved in, 1000 S bought for 10000 in May; in June 300 sold for
// saleAmount (cost 3000) and a dividend of 100. Funds: 1000 moved in, 1000 F bought for
// 1000, 200 sold for 230 (cost 200), a dividend of 15. The hidden account holds 100 S.
// 100 dollars bought for 680 yuan in June.
class InvestBook : public Book {
public:
  explicit InvestBook(double saleAmount = 4000)
  {
    TDbTransaction transaction(&Connection());
    AddAcct(Stock, 8, Rmb, QStringLiteral("股票账户"));
    AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
    AddAcct(HiddenStock, 8, Rmb, QStringLiteral("隐藏账户"));
    Exec(QStringLiteral("update TBStdAcct set HideFlag=1 where ID=?"), {HiddenStock});
    for (int acct : {Stock, HiddenStock})
      Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1)"), {acct});
    AddObject(S, 3, QStringLiteral("600001甲股"));
    Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                        "values (?, '甲股', '600001', 1, 1)"),
         {S});
    AddObject(F, 4, QStringLiteral("稳健基金"));
    Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType) "
                        "values (?, '稳健增长基金', '稳健基金', '110001', 1)"),
         {F});

    AddTrans(4, QStringLiteral("2024-05-01"), {{Stock, Rmb, 20000}, {Bank, Rmb, -20000}});
    AddTrans(13, QStringLiteral("2024-05-10"), {{Stock, S, 1000, 10000, -10000}, {Stock, Rmb, -10000}});
    AddTrans(14, QStringLiteral("2024-06-05"), {{Stock, S, -300, -3000, saleAmount}, {Stock, Rmb, saleAmount}});
    AddTrans(18, QStringLiteral("2024-06-10"), {{Stock, S, 0, 0, 100}, {Stock, Rmb, 100}});
    AddTrans(13, QStringLiteral("2024-06-06"), {{HiddenStock, S, 100, 900, -900}});
    AddTrans(4, QStringLiteral("2024-06-01"), {{Funds, Rmb, 1000}, {Bank, Rmb, -1000}});
    AddTrans(29, QStringLiteral("2024-06-02"), {{Funds, F, 1000, 1000, -1000}, {Funds, Rmb, -1000}});
    AddTrans(30, QStringLiteral("2024-06-08"), {{Funds, F, -200, -200, 230}, {Funds, Rmb, 230}});
    AddTrans(31, QStringLiteral("2024-06-09"), {{Funds, F, 0, 0, 15}, {Funds, Rmb, 15}});
    AddTrans(5, QStringLiteral("2024-06-03"), {{Forex, Usd, 100}, {Bank, Rmb, -680}});
    if (!transaction.Commit())
      qFatal("cannot write the investment fixture");
    TPriceMemory &prices = BookContext::Ensure<TPriceMemory>();
    prices.Put(Usd, Rmb, false, M(7), M(1), Today());
    prices.Put(S, Rmb, false, M(12), M(1), Today());
    prices.Put(F, Rmb, false, M(1.05), M(1), Today());
    BuildAcctObjBalance();
  }
};

}

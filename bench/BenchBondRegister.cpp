// Times the treasury-bond register over an account of 100,000 trades, as the user
// waits for it: the window made and refreshed (its list, running balance, footer and
// valued holdings) until its first screen is painted; a scroll to the top, the middle
// and back to the end, each painted; and the overview page with its holdings tree.
//
//   kv_bench_bondregister [--dir <folder>] [--runs <n>]
//
// The first opening is once per process: the benchmark runs itself in three fresh
// processes, one after another (the later two with two runs each), and its figure is
// their median.
//
// The book is kv-bond-100000.kv4 in the folder (default $TMPDIR/korvane-bench), made
// when missing: the generator's everyday book of 1,000 transactions with a bond account
// added, three bonds, and 100,000 trades (buys, interest, sales over ten years). One
// trade of each kind is saved through the model; the others repeat its rows on other
// days, in one database transaction.
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "Clock.h"
#include "DBAccess.h"
#include "GenBook.h"
#include "NMarketDebtRegisterFm.h"
#include "SettingUT.h"
#include "StockTrans.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableView>
#include <QTextStream>
#include <QTreeWidget>
#include <algorithm>

using namespace BenchRegister;

namespace {
constexpr int Trades = 100000;
constexpr int Rmb = 1;

qint64 Insert(TBaseQuery &q, const QString &sql, const QVariantList &values)
{
  return q.ExecSQL(sql, values) ? q.LastInsertId() : 0;
}

// The bond account and three bonds; answers the account.
int AddAccountAndBonds(TDBConnect &connect, QList<int> &bonds)
{
  TDbTransaction tx(&connect);
  TBaseQuery q(&connect);
  const int acct = int(Insert(q, QStringLiteral("insert into TBStdAcct (Name, AcctType, CAcct, CurrType) values (?, 9, 0, ?)"),
                              {QStringLiteral("我的国债"), Rmb}));
  for (int i = 1; i <= 3; ++i) {
    const QString name = QStringLiteral("凭证式国债%1").arg(i);
    const qint64 id = Insert(q, QStringLiteral("insert into TBStdTransObject (ObjectTypeID, ObjName) values (5, ?)"), {name});
    Insert(q, QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, PayDate1, PayDate2, "
                             "PayCost1, PayCost2, PayType, ParValue, TaxFlag, CurrType) "
                             "values (?, ?, '2016-03-01', '2031-03-01', 0.03, '2016-03-01', '2016-09-01', 0, 0, 0, "
                             "1000000, 0, ?)"),
           {id, name, Rmb});
    bonds << int(id);
  }
  return acct > 0 && bonds.size() == 3 && tx.Commit() ? acct : 0;
}

// One trade of each kind through the model: the rows the others repeat.
QList<int> SaveTemplates(int acct, const QList<int> &bonds)
{
  QList<int> ids;
  const QDate day = Clock::Today().addYears(-10);
  for (int i = 0; i < 3; ++i) {
    TBuy buy(StoreBook, TTT_NMarketBondBuy);
    buy.SetAccount(acct);
    buy.SecurityID = bonds[i];
    buy.Price = 100.5;
    buy.Commission = Money::FromDouble(1.2);
    buy.SetQuantity(Money::FromDouble(10000));
    buy.SetMoney(Money::FromDouble(10175));
    buy.TotalFee = Money::FromDouble(5);
    buy.SetTransDate(day);
    if (buy.Save())
      ids << buy.ID;
  }
  TStockInterest interest(StoreBook, TTT_NMarketInterest);
  interest.SetAccount(acct);
  interest.SecurityID = bonds[0];
  interest.SetMoney(Money::FromDouble(150));
  interest.SetTransDate(day);
  if (interest.Save())
    ids << interest.ID;
  TSell sell(StoreBook, TTT_NMarketBondSell);
  sell.SetAccount(acct);
  sell.SecurityID = bonds[1];
  sell.Price = 101;
  sell.Commission = Money::FromDouble(0.5);
  sell.SetQuantity(Money::FromDouble(5000));
  sell.SetMoney(Money::FromDouble(5072.5));
  sell.TotalFee = Money::FromDouble(5);
  sell.SetTransDate(day);
  if (sell.Save())
    ids << sell.ID;
  return ids;
}

// Repeats the templates on the days of ten years up to today, in one transaction.
bool RepeatTrades(TDBConnect &connect, const QList<int> &templates)
{
  TDbTransaction tx(&connect);
  TBaseQuery q(&connect);
  const QDate last = Clock::Today(), first = last.addYears(-10);
  const qint64 days = first.daysTo(last);
  for (int i = templates.size(); i < Trades; ++i) {
    const QString date = first.addDays(days * i / Trades).toString(Qt::ISODate);
    const int from = templates[i % templates.size()];
    const qint64 id = Insert(q, QStringLiteral(
        "insert into TBTransaction (TransType,Price,PersonID,Description,FIID,Commission,TotalFee,TDate,UpdateTime,"
        "ItemID,CategoryID,AcctNo1,AcctNo2,Sum1,Sum2,AssetID1,AssetID2) select TransType,Price,PersonID,Description,"
        "FIID,Commission,TotalFee,?,UpdateTime,ItemID,CategoryID,AcctNo1,AcctNo2,Sum1,Sum2,AssetID1,AssetID2 "
        "from TBTransaction where ID=?"), {date, from});
    if (id <= 0 || !q.ExecSQL(QStringLiteral("insert into TBStatement (TransID,AcctID,CategoryID,TransObjectID,Amount,"
                                             "Cost,ESum,TransDate,Description) select ?,AcctID,CategoryID,"
                                             "TransObjectID,Amount,Cost,ESum,?,Description from TBStatement "
                                             "where TransID=?"),
                              {id, date, from}))
      return false;
  }
  return tx.Commit();
}

// The bond account and its trades, written into the open book.
bool AddTrades()
{
  QList<int> bonds;
  const int acct = AddAccountAndBonds(*CurrentConnection(), bonds);
  const QList<int> templates = acct > 0 ? SaveTemplates(acct, bonds) : QList<int>();
  return templates.size() == 5 && RepeatTrades(*CurrentConnection(), templates);
}
}  // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  if (int code = 0; RanInFreshProcesses(args, out, code))
    return code;
  int runs = 0;
  const QString dir = BenchFolder(args, runs);
  const QString path = dir + QStringLiteral("/kv-bond-100000.kv4");
  if (!BenchOpen::MakeWhenMissing(path, 1000, out, AddTrades))
    return 1;
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  const int acct = NewestAcctOfKind(9);
  QString total;
  int holdings = 0;
  QList<TRun> list;
  for (int i = 0; i < runs; ++i)
    list.append(Time<TNMarketDebtRegisterFm>(acct, QSize(1100, 700), true, [&](TNMarketDebtRegisterFm &form) {
      total = form.editBaba->text();
      holdings = form.dxTreeList->topLevelItemCount();
    }));
  out << "total " << total << ", holdings rows " << holdings << "; " << Summary(list, true) << Qt::endl;
  out << RegisterFigure(QStringLiteral("bondregister"), list, acct) << Qt::endl;
  return 0;
}

// Times the securities register over a stock account of 100,000 trades in 500
// securities, as the user waits for it: the window made and refreshed (its list,
// running balance, footer and valued holdings) until its first screen is painted; a
// scroll to the top, the middle and back to the end, each painted; the overview page
// (attributes, holdings tree and pie) and the holdings page (the table of holdings).
//
//   kv_bench_securityregister [--dir <folder>] [--runs <n>]
//
// The first opening is once per process: the benchmark runs itself in three fresh
// processes, one after another (the later two with two runs each), and its figure is
// their median.
//
// The book is kv-secu-100000.kv4 in the folder (default $TMPDIR/korvane-bench), made
// when missing: the generator's everyday book of 1,000 transactions with a stock
// account (Shanghai market, its money kept in the account) added, quotes of 400 of the
// book's first 500 securities, and 100,000 trades: a buy and a sale of each of
// the 500 securities and 20 dividends are saved through the model, the others repeat
// their rows on later days in one database transaction.
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "Clock.h"
#include "DBAccess.h"
#include "GenBook.h"
#include "Price.h"
#include "SecurityRegisterFm.h"
#include "SettingUT.h"
#include "StockTrans.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTextStream>
#include <QTreeWidget>

using namespace BenchRegister;

namespace {
constexpr int Trades = 100000, Securities = 500, Priced = 400, Dividends = 20;
constexpr int Rmb = 1;

// The stock account, and yesterday's quotes of the first Priced securities in the
// shared database, as a download stores them (the book takes them as its prices at its
// next opening); answers the account, securities the book's first Securities
// securities.
int AddAccountAndQuotes(TDBConnect &connect, QList<int> &securities)
{
  TDbTransaction tx(&connect);
  TBaseQuery q(&connect);
  if (!q.ExecSQL(QStringLiteral("insert into TBStdAcct (Name, AcctType, CAcct, CurrType) values (?, 8, 0, ?)"),
                 {QStringLiteral("我的股票"), Rmb}))
    return 0;
  const int acct = int(q.LastInsertId());
  if (!q.ExecSQL(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1)"), {acct})
      || !q.OpenSQL(QStringLiteral("select TransObjID, SecuCode from TBSecurities order by TransObjID limit ?"),
                    {Securities}))
    return 0;
  QStringList codes;
  for (q.First(); !q.Eof(); q.Next()) {
    securities << q.FieldByName(QStringLiteral("TransObjID")).AsInteger();
    codes << q.FieldByName(QStringLiteral("SecuCode")).AsString();
  }
  const QString day = Clock::Today().addDays(-1).toString(Qt::ISODate);
  TBaseQuery quote(&connect);
  for (int i = 0; i < Priced && i < codes.size(); ++i) {
    constexpr int SecurityQuote = 3;
    if (!quote.ExecSQL(QString::fromUtf8(TPrice::SQL_DeleteQuote), {SecurityQuote, codes[i], day})
        || !quote.ExecSQL(QString::fromUtf8(TPrice::SQL_InsertQuote),
                          {codes[i], day, qlonglong(Money::FromInt(5 + i % 20).Raw()), qlonglong(Money::FromInt(1).Raw()), Rmb,
                           SecurityQuote}))
      return 0;
  }
  return securities.size() == Securities && tx.Commit() ? acct : 0;
}

// A buy and a sale of each security and some dividends through the model: the rows
// the others repeat (a security is bought twice as often as sold, so every holding
// stays above 0).
QList<int> SaveTemplates(int acct, const QList<int> &securities)
{
  QList<int> ids;
  const QDate day = Clock::Today().addYears(-10);
  for (const int security : securities) {
    TBuy buy(StoreBook, TTT_StockBuy);
    buy.SetAccount(acct);
    buy.SecurityID = security;
    buy.Price = 10;
    buy.Commission = Money::FromDouble(5);
    buy.TotalFee = Money::FromDouble(6);
    buy.SetQuantity(Money::FromDouble(1000));
    buy.SetMoney(Money::FromDouble(10006));
    buy.SetTransDate(day);
    if (buy.Save())
      ids << buy.ID;
  }
  for (const int security : securities) {
    TSell sell(StoreBook, TTT_StockSell);
    sell.SetAccount(acct);
    sell.SecurityID = security;
    sell.Price = 11;
    sell.Commission = Money::FromDouble(5);
    sell.TotalFee = Money::FromDouble(8.5);
    sell.SetQuantity(Money::FromDouble(500));
    sell.SetMoney(Money::FromDouble(5491.5));
    sell.SetTransDate(day);
    if (sell.Save())
      ids << sell.ID;
  }
  for (int i = 0; i < Dividends; ++i) {
    TStockInterest dividend(StoreBook, TTT_StockInterest);
    dividend.SetAccount(acct);
    dividend.SecurityID = securities[i * Securities / Dividends];
    dividend.SetMoney(Money::FromDouble(120));
    dividend.SetTransDate(day);
    if (dividend.Save())
      ids << dividend.ID;
  }
  return ids;
}

// The stock account and its trades, written into the open book.
bool AddTrades()
{
  QList<int> securities;
  const int acct = AddAccountAndQuotes(*CurrentConnection(), securities);
  const QList<int> templates = acct > 0 ? SaveTemplates(acct, securities) : QList<int>();
  return templates.size() == 2 * Securities + Dividends && RepeatTransactions(templates, Trades);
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
  const QString path = dir + QStringLiteral("/kv-secu-100000.kv4");
  if (!BenchOpen::MakeWhenMissing(path, 1000, out, AddTrades))
    return 1;
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  const int acct = NewestAcctOfKind(8);
  QString total, note;
  int tree = 0, held = 0;
  QList<TRun> list;
  for (int i = 0; i < runs; ++i)
    list.append(Time<TSecurityRegisterFm>(acct, QSize(1100, 700), true, [&](TSecurityRegisterFm &form) {
      total = form.editBaba->text();
      tree = form.dxTreeList->topLevelItemCount();
      held = form.HoldModel->rowCount();
      note = form.lblHoldNote->text();
    }));
  out << "total " << total << ", holdings tree rows " << tree << ", holdings table rows " << held << " (" << note
      << "); " << Summary(list, true) << Qt::endl;
  out << RegisterFigure(QStringLiteral("securityregister"), list, acct) << Qt::endl;
  return 0;
}

// Times the foreign-exchange register window over an account of 100,000 exchanges, as
// the user waits for it: the window made and refreshed (its row keys, its first screen
// of rows) until its first screen is painted, with grid entry off and on, then a scroll
// to the first row, to the middle and back to the last, each painted; and how many rows
// the grid had read.
//
//   kv_bench_fxregister [--dir <folder>] [--runs <n>]
//
// The first opening is once per process: the benchmark runs itself in three fresh
// processes, one after another (the later two with two runs each), and its figure is
// their median.
//
// The book is kv-fx-100000.kv4 in the folder (default $TMPDIR/korvane-bench); the first
// run makes it: a generated book of 1,000 everyday transactions and a foreign-exchange
// account with 100,000 exchanges between dollars, yuan and Hong Kong dollars, each saved
// through the model, in one database transaction.
#include "AcctKinds.h"
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "BusinessUT.h"
#include "CashTrans.h"
#include "Clock.h"
#include "ExchangeRegisterFm.h"
#include "GenBook.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

using namespace BenchRegister;

namespace {
constexpr int Exchanges = 100000;

// The foreign-exchange account and its exchanges; its id, 0 when it could not be written.
int AddExchanges(QTextStream &out)
{
  TExchangeAcct acct;
  acct.Name = QStringLiteral("外汇宝");
  acct.CurrType = 2;
  if (!acct.Save())
    return 0;
  QElapsedTimer t;
  t.start();
  TDbTransaction transaction(CurrentConnection());
  const QDate first = Clock::Today().addYears(-10);
  const int currencies[] = {1, 2, 3};
  const double rates[3][3] = {{1, 0.14, 1.09}, {7.18, 1, 7.81}, {0.92, 0.128, 1}};
  for (int i = 0; i < Exchanges; ++i) {
    const int out = i % 3, in = (i + 1 + (i / 3) % 2) % 3;
    TCurrExchange x;
    x.SetTransDate(first.addDays(i * 3650 / Exchanges));
    x.SetAccount(acct.ID);
    x.FromCurrencyID = currencies[out];
    x.ToCurrencyID = currencies[in];
    const Money sold = Money::FromDouble(100 + (i * 37) % 5000);
    x.SetFromAmount(sold);
    x.ToAmount = sold.MulDouble(rates[out][in]).Rounded(2);
    x.Price = i % 2 ? rates[out][in] : -rates[in][out];
    if (!x.Save())
      return 0;
  }
  if (!transaction.Commit())
    return 0;
  out << QStringLiteral("%1 exchanges saved through the model: %2 ms").arg(Exchanges).arg(Ms(t), 0, 'f', 0) << Qt::endl;
  return acct.ID;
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
  const QString path = dir + QStringLiteral("/kv-fx-100000.kv4");
  if (!BenchOpen::MakeWhenMissing(path, 1000, out, [&out] { return AddExchanges(out) > 0; }))
    return 1;
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  const int acct = NewestAcctOfKind(12);
  for (const bool gridEdit : {false, true}) {
    Settings()->SetAllowGridEdit(gridEdit);
    QList<TRun> list;
    for (int i = 0; i < runs; ++i)
      list.append(Time<TExchangeRegisterFm>(acct, QSize(1000, 700), false));
    out << (gridEdit ? "grid entry on:  " : "grid entry off: ") << Summary(list, false) << Qt::endl;
    if (!gridEdit)
      out << RegisterFigure(QStringLiteral("fxregister"), list, acct) << Qt::endl;
  }
  return 0;
}

// Times a register as the user waits for it: the list of a 100,000-transaction
// account opened with one statement, and the running balance of every row computed.
//
//   kv_bench_register [--dir <folder>] [--runs <n>] [--only whole|streamed]
//
// The book (kv-register-100000.kv4 in the folder, default $TMPDIR/korvane-bench) is the
// generator's book of 100,000 transactions between accounts 1-50, with 100,000 more of
// cash account 1 added (incomes, expenses and transfers to the other accounts over the
// same ten years); it is made only when missing. The floor: one plain read of the
// account's rows of the ten years in the register's order.
#include "BenchOpen.h"
#include "Book.h"
#include "SettingUT.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "GenBook.h"
#include "IterBalance.h"
#include "TranslList.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <tuple>

namespace {
constexpr int Account = 1;
constexpr int Extra = 100000;

using BenchOpen::Ms;

// Adds Extra transactions of account 1 (each a header and its two statement rows) in
// one database transaction.
bool AddAccountRows(TDBConnect &connect)
{
  TDbTransaction tx(&connect);
  TBaseQuery q(&connect);
  QRandomGenerator rng(7);
  const QDate last = Clock::Today(), first = last.addYears(-10);
  const qint64 days = first.daysTo(last);
  for (int i = 0; i < Extra; ++i) {
    const QDate date = first.addDays(days * i / Extra);
    const int pick = int(rng.bounded(100));
    const int type = pick < 60 ? 2 : pick < 75 ? 1 : 4;
    const int other = 2 + int(rng.bounded(BenchBook::AccountCount - 1));
    const qint64 amount = (1 + rng.bounded(500000)) * 100;
    const qint64 sum1 = type == 1 ? amount : -amount;
    if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType,Description,TDate,CategoryID,AcctNo1,AcctNo2,"
                                  "Sum1,Sum2,AssetID1,AssetID2) values (?,'',?,?,?,?,?,?,1,?)"),
                   {type, date, type == 4 ? 0 : (type == 1 ? 3 : 4), Account, type == 4 ? other : 0, sum1,
                    type == 4 ? amount : 0, type == 4 ? 1 : 0}))
      return false;
    const qint64 id = q.LastInsertId();
    for (const auto &[acct, value] : {std::pair<int, qint64>{Account, sum1}, {type == 4 ? other : -1, -sum1}})
      if (!q.ExecSQL(QStringLiteral("insert into TBStatement (TransID,AcctID,CategoryID,TransObjectID,Amount,Cost,ESum,"
                                    "TransDate) values (?,?,0,1,?,0,0,?)"),
                     {id, acct, value, date}))
        return false;
  }
  return tx.Commit();
}

bool MakeBook(const QString &path, QTextStream &out)
{
  QElapsedTimer t;
  t.start();
  QString error;
  if (!BenchBook::Generate(path, 100000, &error)) {
    out << "cannot generate the book: " << error << Qt::endl;
    return false;
  }
  TDBConnect connect;
  connect.SetBookPath(path);
  connect.Open();
  SetCurrentConnection(&connect);
  const bool ok = AddAccountRows(connect);
  SetCurrentConnection(nullptr);
  out << QStringLiteral("(book made in %1 s)").arg(Ms(t) / 1000.0, 0, 'f', 1) << Qt::endl;
  return ok;
}

using BenchOpen::ThreadCpuMs;

// One opening of the register: wall and processor ms, rows and the last balance.
struct Run {
  double wall = 0, cpu = 0;
  int rows = 0;
  Money last;
};

// The list read whole into the register's query (TTranslList), then every balance.
Run Whole(const QDate &begin, const QDate &end)
{
  Run run;
  QElapsedTimer t;
  t.start();
  const double cpu = ThreadCpuMs();
  TTranslList list;
  if (!list.OpenCashList(Account, 1, begin, end))
    return run;
  TIterBalance bala;
  bala.SetIDField(QStringLiteral("TransId"));
  bala.LoadFromQuery(&list.Query(), TTranslList::BalanceBefore(Account, 1, begin));
  run.wall = Ms(t);
  run.cpu = ThreadCpuMs() - cpu;
  run.rows = bala.Count();
  run.last = run.rows ? bala.Step(run.rows - 1)->Balance : Money();
  return run;
}

// The same statement read forward only (a register that fetches rows as they are
// shown), every balance computed on the way.
Run Streamed(const QDate &begin, const QDate &end)
{
  Run run;
  QElapsedTimer t;
  t.start();
  const double cpu = ThreadCpuMs();
  std::unique_ptr<TRowCursor> rows = TTranslList::OpenCursor(TRegisterList::Cash, Account, 1, begin, end);
  TIterBalance bala;
  bala.SetIDField(QStringLiteral("TransId"));
  if (!bala.LoadFromCursor(*rows, TTranslList::BalanceBefore(Account, 1, begin)))
    return run;
  run.wall = Ms(t);
  run.cpu = ThreadCpuMs() - cpu;
  run.rows = bala.Count();
  run.last = run.rows ? bala.Step(run.rows - 1)->Balance : Money();
  return run;
}

QString Summary(QList<Run> runs)
{
  const Run first = runs.takeFirst();
  auto median = [&runs](double Run::*field) {
    QList<double> v;
    for (const Run &r : runs)
      v.append(r.*field);
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 (%2-%3)").arg(v[v.size() / 2], 0, 'f', 1).arg(v.first(), 0, 'f', 1).arg(v.last(), 0, 'f', 1);
  };
  return QStringLiteral("rows %1, last balance %2; first run %3 ms wall, %4 ms cpu; then median (min-max) %5 ms wall, "
                        "%6 ms cpu")
      .arg(first.rows)
      .arg(first.last.Format(2))
      .arg(first.wall, 0, 'f', 1)
      .arg(first.cpu, 0, 'f', 1)
      .arg(median(&Run::wall), median(&Run::cpu));
}
}

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString dir = QDir::tempPath() + QStringLiteral("/korvane-bench");
  int runs = 11;
  QString only;
  for (int i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == u"--dir")
      dir = args[i + 1];
    else if (args[i] == u"--runs")
      runs = std::max(1, args[i + 1].toInt());
    else if (args[i] == u"--only")
      only = args[i + 1];
  }
  QDir().mkpath(dir);
  qputenv("KORVANE_HOME", dir.toUtf8());
  QTextStream out(stdout);
  const QString path = dir + QStringLiteral("/kv-register-100000.kv4");
  if (!QFileInfo::exists(path) && !MakeBook(path, out))
    return 1;

  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  const QDate end = Clock::Today(), begin = end.addYears(-10);
  QList<Run> whole, streamed;
  for (int i = 0; i < runs; ++i) {
    if (only != u"streamed")
      whole.append(Whole(begin, end));
    if (only != u"whole")
      streamed.append(Streamed(begin, end));
  }
  // The floor: the account's rows of the ten years with their amounts, in the register's order.
  const double floor =
      BenchOpen::FloorMs(QStringLiteral("select ID, TDate, Sum1, Sum2 from TBTransaction where "
                                        "(AcctNo1 = ?1 or AcctNo2 = ?1) and TDate >= ?2 and TDate <= ?3 "
                                        "order by TDate, ID"),
                         {Account, begin.toString(Qt::ISODate), end.toString(Qt::ISODate)});
  book.Book().CloseBook();
  for (const auto &[name, what, list] :
       {std::tuple{"whole list:   ", "money register list read whole with its balances, first opening", &whole},
        std::tuple{"forward only: ", "money register list read forward only with its balances, first opening",
                   &streamed}}) {
    if (list->isEmpty())
      continue;
    if (runs < 2 || list->first().rows == 0) {
      out << "error: the register did not open (or --runs below 2)" << Qt::endl;
      return 1;
    }
    out << name << Summary(*list) << Qt::endl;
    out << BenchOpen::FigureLine(QString::fromLatin1(what), list->first().rows, list->first().cpu, floor) << Qt::endl;
  }
  return 0;
}

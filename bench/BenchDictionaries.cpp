// Times the opening of a book with its reference data: connection and shared database,
// balance cache and the four dictionaries; then lookups by ID and by name in
// dictionaries of growing size.
//
//   kv_benchdic [--dir <folder>] [N]      N (transactions) defaults to 1000000
//
// The book kv-bench-<N>.kv4 of kv_bench is used (generated when missing); the first run
// adds 2,000 accounts, 500 categories, 300 persons and 1,000 transaction objects to it.

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "BookSchema.h"
#include "BusinessUT.h"
#include "DicTableUT.h"
#include "GenBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <cstdio>

namespace {
// Persons also serves as the mark in AddReferenceData that the rows are already there.
constexpr int Accounts = 2000, Categories = 500, Persons = 300, Objects = 1000;
constexpr int Lookups = 1000000;

// Goes through nanoseconds because elapsed() would drop the fraction of a millisecond.
double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

bool Exec(TKvQuery &q, const QString &sql, const QVariantList &params = {}) { return q.ExecSQL(sql, params); }

// Adds the reference rows in one transaction, once.
bool AddReferenceData(TDBConnect &connect)
{
  TKvQuery q;
  // All the rows go in with one commit, so 300 persons stand for the whole set and a later run
  // adds nothing twice.
  if (q.GetValue(QStringLiteral("select count(*) as n from TBPerson"), QStringLiteral("n")).toInt() >= Persons)
    return true;
  TDbTransaction t(&connect);
  // The first failed insert clears ok, which ends its loop, skips those after it and leaves the
  // transaction uncommitted.
  bool ok = t.Begun();
  for (int i = 0; ok && i < Accounts; ++i)
    ok = Exec(q, QStringLiteral("insert into TBStdAcct (Name, AcctType, CAcct, CurrType) values (?, ?, 0, 1)"),
              {QStringLiteral("参考账户%1").arg(i), 1 + i % 13});
  // Every fifth category gets ID1 0 and the other 400 get ID1 3; CType alternates between 1 and 2.
  for (int i = 0; ok && i < Categories; ++i)
    ok = Exec(q, QStringLiteral("insert into TBCategory (ID1, CName, CType, Freq) values (?, ?, ?, ?)"),
              {i % 5 == 0 ? 0 : 3, QStringLiteral("类别%1").arg(i), 1 + i % 2, i % 17});
  for (int i = 0; ok && i < Persons; ++i)
    ok = Exec(q, QStringLiteral("insert into TBPerson (Name, Type) values (?, ?)"), {QStringLiteral("人员%1").arg(i), i % 3});
  for (int i = 0; ok && i < Objects; ++i) {
    const QString code = QStringLiteral("%1").arg(600000 + i);
    // ObjName joins code and name with character 4 between them, so i = 7 starts with 600007.
    ok = Exec(q, QStringLiteral("insert into TBStdTransObject (ObjectTypeID, ObjName) values (3, ?)"),
              {code + QChar(4) + QStringLiteral("证券%1").arg(i)});
    // LastInsertId is read while the parameters are built, before this insert runs, so it still
    // gives the ID of the TBStdTransObject row.
    ok = ok && Exec(q, QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                                     "values (?, ?, ?, ?, 1)"),
                    {q.LastInsertId(), QStringLiteral("证券%1").arg(i), code, i % 12});
  }
  return ok && t.Commit();
}

// Average nanoseconds of a lookup by ID and by name in a dictionary of size entries.
QPair<double, double> LookupNs(int size)
{
  TDicTable dic;
  for (int i = 0; i < size; ++i)
    dic.Add(QStringLiteral("名称%1").arg(i), i + 1, QString());
  QVector<QString> names;
  // The names are built before the clock starts, so formatting them is not timed. There must be
  // 1024 of them, because the loop below picks one with the mask 1023.
  for (int i = 0; i < 1024; ++i)
    names.append(QStringLiteral("名称%1").arg(int((qint64(i) * 7919) % size)));
  long long sink = 0;
  QElapsedTimer t;
  t.start();
  // The stride 7919 shares no factor with the sizes used, so the lookups jump about yet reach
  // every ID equally often: with size 100 the IDs run 1, 20, 39. The product passes 32 bits for
  // large i, hence qint64.
  for (int i = 0; i < Lookups; ++i)
    sink += dic.IndexOfID(1 + int((qint64(i) * 7919) % size));
  const double byId = double(t.nsecsElapsed()) / Lookups;
  t.restart();
  for (int i = 0; i < Lookups; ++i)
    sink += dic.IDOfName(names[i & 1023]);
  const double byName = double(t.nsecsElapsed()) / Lookups;
  if (sink == 42) std::puts("");  // keeps the loops
  return {byId, byName};
}

int Measure(const QString &path)
{
  QTextStream out(stdout);
  QString error;
  const QString shared = BookSchema::EnsureSharedDatabase(QFileInfo(path).absolutePath() + QStringLiteral("/Data"), &error);
  TDBConnect connect;
  connect.SetBookPath(path);
  connect.Open();
  if (shared.isEmpty() || !BookSchema::AttachShared(connect, shared, &error)) {
    out << "error: " << error << Qt::endl;
    return 1;
  }
  // AddReferenceData makes its query without naming a connection, so this one has to be current
  // first.
  SetCurrentConnection(&connect);
  if (!AddReferenceData(connect)) {
    out << "error: reference data not added" << Qt::endl;
    return 1;
  }
  // Ends the untimed preparation; the timed part below starts with a closed connection.
  connect.Close();

  QElapsedTimer open;
  open.start();
  connect.Open();
  // An attachment lasts only as long as its SQLite connection, so it is made again after the
  // reopening.
  BookSchema::AttachShared(connect, shared, &error);
  const double connectMs = Ms(open);
  QElapsedTimer step;
  step.start();
  BuildAcctObjBalance();
  const double cacheMs = Ms(step);
  step.restart();
  TDicTableList &dics = RecreateDicTableList();
  // Counted before the clock is read, so anything a table puts off until its first use would fall
  // into the dictionary time.
  const int entries = dics.CategoryTable().Count() + dics.AcctTable().Count() + dics.PersonTable().Count()
                      + dics.TransObjectTable().Securities().Count();
  const double dicMs = Ms(step);
  // The open timer was never restarted, so this covers connection, cache and dictionaries
  // together.
  const double openMs = Ms(open);
  out << QStringLiteral("connect %1 ms, balance cache %2 ms, dictionaries %3 ms (%4 entries), whole opening %5 ms")
             .arg(connectMs, 0, 'f', 1).arg(cacheMs, 0, 'f', 1).arg(dicMs, 0, 'f', 1).arg(entries).arg(openMs, 0, 'f', 1)
      << Qt::endl;
  for (int size : {100, 10000, 1000000}) {
    const auto ns = LookupNs(size);
    out << QStringLiteral("lookup in %1 entries: by ID %2 ns, by name %3 ns")
               .arg(size, 7).arg(ns.first, 0, 'f', 1).arg(ns.second, 0, 'f', 1)
        << Qt::endl;
  }
  // The book's objects are freed while the connection is still current; the pointer is then
  // cleared because connect is a local that ends with this function.
  BookContext::FreeAll();
  SetCurrentConnection(nullptr);
  return 0;
}
} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  // The mode in which main starts this program again; it takes the book path as its one argument.
  if (args.size() == 2 && args[0] == u"--measure")
    return Measure(args[1]);
  QString dir = QDir::tempPath() + QStringLiteral("/korvane-bench");
  if (args.size() >= 2 && args[0] == u"--dir") {
    dir = args[1];
    args = args.mid(2);
  }
  const int n = args.isEmpty() ? 1000000 : args[0].toInt();
  QDir().mkpath(dir);
  // Set before the child starts, which inherits it with the environment.
  qputenv("KORVANE_HOME", dir.toUtf8());
  QTextStream out(stdout);
  const QString book = dir + QStringLiteral("/kv-bench-%1.kv4").arg(n);
  if (!QFileInfo::exists(book)) {
    QString error;
    if (!BenchBook::Generate(book, n, &error)) {
      out << "cannot generate " << book << ": " << error << Qt::endl;
      return 1;
    }
  }
  // A child process, so that the book is opened as at a program start.
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(app.applicationFilePath(), {QStringLiteral("--measure"), book});
  // Without -1 the wait would end after 30 seconds, which a large book can exceed.
  child.waitForFinished(-1);
  return child.exitCode();
}

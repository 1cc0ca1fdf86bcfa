// Times the file work of the book dialogs on a generated book: a backup of the open
// book (as the backup dialog makes it), a compaction of the closed book (as the
// compaction dialog runs it) and a settlement at the middle of the book's ten years
// (as the settlement dialog runs it: the settlement copy, then the settlement in one
// database transaction).
//
//   kv_bench_bookfiles [--dir <folder>] [<transactions>]
//
// The book is kv-household-<N>.kv4 in the folder (default $TMPDIR/korvane-bench),
// generated when missing; the work runs on a copy of it.
#include "BenchOpen.h"
#include "Book.h"
#include "CheckBook.h"
#include "Clock.h"
#include "GenBook.h"
#include "SettingUT.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
double Seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }
} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QString dir = QDir::tempPath() + QStringLiteral("/korvane-bench");
  int n = 1000000;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == u"--dir" && i + 1 < args.size())
      dir = args[++i];
    else
      n = args[i].toInt();
  }
  qputenv("KORVANE_HOME", dir.toUtf8());
  QDir().mkpath(dir);
  QTextStream out(stdout);
  const QString source = dir + QStringLiteral("/kv-household-%1.kv4").arg(n);
  QString error;
  if (!QFileInfo::exists(source) && !BenchBook::Generate(source, n, &error)) {
    out << "cannot generate " << source << ": " << error << Qt::endl;
    return 1;
  }
  BenchOpen::RegisterProgramServices();
  TSettings settings;
  TBook book(&settings.Connection());
  const QString path = book.DataDir() + QStringLiteral("bench-bookfiles.kv4");
  QFile::remove(path);
  QDir().mkpath(book.DataDir());
  if (!QFile::copy(source, path)) {
    out << "cannot copy the book to " << path << Qt::endl;
    return 1;
  }
  const qint64 size = QFileInfo(path).size();
  if (!BenchOpen::OpenAsTheProgram(book, path, out))
    return 1;
  book.WaitForSnapshot();

  QElapsedTimer t;
  const QString backup = book.BackupPath() + QStringLiteral("/bench-bookfiles_bench.kv4k");
  QFile::remove(backup);
  t.start();
  const bool backedUp = book.BackupBook(path, backup, true);
  const double backupS = Seconds(t);

  const QString copy = book.BackupPath() + QStringLiteral("/bench-bookfiles 结算备份.kv4k");
  QFile::remove(copy);
  TCheckBook check;
  check.SetCheckDate(Clock::Today().addYears(-5));
  t.start();
  const bool copied = book.BackupBook(path, copy, true);
  const double copyS = Seconds(t);
  t.start();
  const bool settled = copied && check.Execute();
  const double settleS = Seconds(t);
  const int totals = check.Count();
  book.CloseBook();

  t.start();
  const bool compacted = book.CompactBook(path);
  const double compactS = Seconds(t);

  out << QStringLiteral("%1 transactions, book %2 MB").arg(n).arg(double(size) / 1e6, 0, 'f', 1) << Qt::endl
      << QStringLiteral("backup of the open book: %1 s (%2)").arg(backupS, 0, 'f', 2).arg(backedUp ? "ok" : "FAILED")
      << Qt::endl
      << QStringLiteral("settlement at %1: copy %2 s, settlement %3 s, %4 totals (%5)")
             .arg(check.CheckDate.toString(Qt::ISODate))
             .arg(copyS, 0, 'f', 2)
             .arg(settleS, 0, 'f', 2)
             .arg(totals)
             .arg(settled ? "ok" : "FAILED")
      << Qt::endl
      << QStringLiteral("compaction of the closed, settled book: %1 s (%2), %3 MB after")
             .arg(compactS, 0, 'f', 2)
             .arg(compacted ? "ok" : "FAILED")
             .arg(double(QFileInfo(path).size()) / 1e6, 0, 'f', 1)
      << Qt::endl;
  QFile::remove(backup);
  QFile::remove(copy);
  QFile::remove(path);
  return backedUp && settled && compacted ? 0 : 1;
}

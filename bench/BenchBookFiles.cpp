// Times the file work of the book dialogs on a generated book, each end to end through
// the functions the dialogs call, with the program's way of waiting for work on its own
// thread: a backup of the open book (as the backup dialog makes it), a settlement at the
// middle of the book's ten years (as the settlement dialog runs it: the settlement copy,
// the book closed, settled in one database transaction on the work's thread, opened
// again), a compaction of the open, settled book (as the compaction dialog runs it) and
// a restore of the first backup over the book (as the restore dialog runs it: the backup
// checked, the book closed, the backup copied beside it and renamed over it).
// Beside each time: how often the progress moved, and the longest span in which the
// main thread's event loop did not run (what a user would see as a frozen window).
//
//   kv_bench_bookfiles [--dir <folder>] [<transactions>]
//
// The book is kv-household-<N>.kv4 in the folder (default $TMPDIR/korvane-bench),
// generated when missing; the work runs on a copy of it.
#include "BenchOpen.h"
#include "Book.h"
#include "CheckBook.h"
#include "Clock.h"
#include "FileWork.h"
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

// What the waiter saw of one piece of work.
struct TWatch {
  int moves = 0;        // distinct progress values seen
  qint64 longestMs = 0;  // longest span without a turn of the event loop
};

TWatch g_watch;

// Waits as the program does (every 30 ms a look at the progress and a turn of the
// event loop), and keeps what it saw.
void Wait(const QString &, const std::function<bool(int ms)> &waitFor, const TFileWorkProgress &progress)
{
  QElapsedTimer turn;
  turn.start();
  int last = -1;
  while (!waitFor(30)) {
    g_watch.longestMs = qMax(g_watch.longestMs, turn.restart());
    const int permille = int(progress.Share() * 1000);
    if (permille != last) {
      ++g_watch.moves;
      last = permille;
    }
    QCoreApplication::processEvents();
  }
  g_watch.longestMs = qMax(g_watch.longestMs, turn.elapsed());
}

QString Seen(double seconds, bool ok)
{
  const QString text = QStringLiteral("%1 s (%2; progress moved %3 times, event loop paused at most %4 ms)")
                           .arg(seconds, 0, 'f', 2)
                           .arg(ok ? "ok" : "FAILED")
                           .arg(g_watch.moves)
                           .arg(g_watch.longestMs);
  g_watch = TWatch();
  return text;
}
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
  BenchOpen::TOpenBook open;
  TBook &book = open.Book();
  const QString path = book.DataDir() + QStringLiteral("bench-bookfiles.kv4");
  QFile::remove(path);
  QDir().mkpath(book.DataDir());
  if (!QFile::copy(source, path)) {
    out << "cannot copy the book to " << path << Qt::endl;
    return 1;
  }
  const qint64 size = QFileInfo(path).size();
  if (!open.Open(path, out))
    return 1;

  FileWork::SetWaiter(Wait);
  QElapsedTimer t;
  const QString backup = book.BackupPath() + QStringLiteral("/bench-bookfiles_bench.kv4k");
  QFile::remove(backup);
  t.start();
  const bool backedUp = book.BackupBook(path, backup, true);
  const double backupS = Seconds(t);
  const QString backupSeen = Seen(backupS, backedUp);

  const QString copy = book.BackupPath() + QStringLiteral("/bench-bookfiles 结算备份.kv4k");
  QFile::remove(copy);
  TCheckBook check;
  check.SetCheckDate(Clock::Today().addYears(-5));
  t.start();
  const bool copied = book.BackupBook(path, copy, true);
  const double copyS = Seconds(t);
  const QString copySeen = Seen(copyS, copied);
  QElapsedTimer whole;
  whole.start();
  book.CloseBook();
  t.start();
  const bool settled = copied && check.ExecuteOnFile(path);
  const double settleS = Seconds(t);
  const QString settleSeen = Seen(settleS, settled);
  t.start();
  const bool reopened = BenchOpen::OpenAsTheProgram(book, path, out);
  const double reopenS = Seconds(t);
  const double settlementS = Seconds(whole);
  const int totals = check.Count();
  book.WaitForSnapshot();

  const qint64 settledSize = QFileInfo(path).size();
  t.start();
  const bool compacted = reopened && book.CompactBook(path);
  const double compactS = Seconds(t);
  const QString compactSeen = Seen(compactS, compacted);
  const qint64 compactedSize = QFileInfo(path).size();

  const qint64 backupSize = QFileInfo(backup).size();
  t.start();
  const bool restored = book.RestoreBook(backup, path, false);
  const double restoreS = Seconds(t);
  const QString restoreSeen = Seen(restoreS, restored);
  const bool restoredOpens = restored && BenchOpen::OpenAsTheProgram(book, path, out);
  book.CloseBook();
  FileWork::SetWaiter(nullptr);

  out << QStringLiteral("%1 transactions, book %2 MB").arg(n).arg(double(size) / 1e6, 0, 'f', 1) << Qt::endl
      << QStringLiteral("backup of the open book: ") << backupSeen << Qt::endl
      << QStringLiteral("settlement at %1, %2 totals:").arg(check.CheckDate.toString(Qt::ISODate)).arg(totals) << Qt::endl
      << QStringLiteral("  copy: ") << copySeen << Qt::endl
      << QStringLiteral("  settlement: ") << settleSeen << Qt::endl
      << QStringLiteral("  reopening: %1 s").arg(reopenS, 0, 'f', 2) << Qt::endl
      << QStringLiteral("  close, settle and reopen: %1 s (copy not counted)").arg(settlementS, 0, 'f', 2) << Qt::endl
      << QStringLiteral("compaction of the open, settled book (%1 MB before, %2 MB after): ")
             .arg(double(settledSize) / 1e6, 0, 'f', 1)
             .arg(double(compactedSize) / 1e6, 0, 'f', 1)
      << compactSeen << Qt::endl
      << QStringLiteral("restore of the first backup (%1 MB) over the book: ").arg(double(backupSize) / 1e6, 0, 'f', 1)
      << restoreSeen << (restoredOpens ? "" : " (the restored book did not open)") << Qt::endl;
  const auto figure = [&](const QString &what, double seconds) {
    out << BenchOpen::PlainFigure(QStringLiteral("%1, %2 rows").arg(what).arg(n), seconds * 1000.0) << Qt::endl;
  };
  figure(QStringLiteral("backup of the open book"), backupS);
  figure(QStringLiteral("settlement copy"), copyS);
  figure(QStringLiteral("settlement"), settleS);
  figure(QStringLiteral("reopening after the settlement"), reopenS);
  figure(QStringLiteral("compaction of the settled book"), compactS);
  figure(QStringLiteral("restore of a backup"), restoreS);
  QFile::remove(backup);
  QFile::remove(copy);
  QFile::remove(path);
  return backedUp && settled && reopened && compacted && restoredOpens ? 0 : 1;
}

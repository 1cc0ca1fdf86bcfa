// Times the transaction records of the exchange file on a generated book: every
// transaction written as a TRANS record into a file (read through the model's class of
// its type, the records it names written once), then the file read back through the
// safe reader (checked whole, then read) into transaction records, one at a time.
// Beside each time, the peak memory of that step above what the process held before
// it: the records stream, so it stays the same for 10,000 and 100,000 transactions.
// Then the whole book through the exporter (every section) with the progress window,
// which must move throughout: the longest wait between two of its steps is printed.
// Last that file imported into a new book through the importer (every section, one
// database transaction), the progress window watched the same way, with its peak memory
// and the bytes it wrote beside its time.
// The floor: one plain walk of the transactions' statement rows.
//
//   kv_bench_exchange [--dir <folder>] [<transactions>]
//
// The book is kv-household-<N>.kv4 in the folder (default $TMPDIR/korvane-bench),
// generated when missing.
#include "BenchOpen.h"
#include "Export.h"
#include "Import.h"
#include "InOut.h"
#include "KvMessages.h"
#include "ProgressForm.h"
#include "RefWriter.h"
#include "TransRecordReader.h"
#include "TransRecordWriter.h"
#include "XmlSafeReader.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// Resident memory now and at its peak since the last ResetPeak, in KiB (Linux).
long StatusKiB(const char *key)
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
  return -1;
}
void ResetPeak()
{
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly))
    refs.write("5");
}
QString MiB(long kib) { return QString::number(double(kib) / 1024.0, 'f', 1); }
// The bytes this process has handed to write calls so far (Linux; journals and temporary
// files that never reach the disk count too), -1 unknown.
qint64 WrittenBytes()
{
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : io.readAll().split('\n'))
    if (line.startsWith("wchar:"))
      return line.mid(6).trimmed().toLongLong();
  return -1;
}

// Stands between the exporter and the progress window: hands each message on and keeps
// how often the window moved and the longest wait between two moves.
class TProgressWatch : public QObject {
public:
  TProgressWatch() { m_since.start(); }
  bool event(QEvent *e) override
  {
    TKvMessage *m = AsKvMessage(e);
    if (!m)
      return QObject::event(e);
    ForwardProgressMessage(m->Msg(), m->WParam);
    if (m->Msg() == KvMsg::ImportStep) {
      ++Steps;
      LongestMs = qMax(LongestMs, BenchOpen::Ms(m_since));
      m_since.restart();
    }
    return true;
  }
  // Counts the first wait from now, not from the watch's making.
  void Start() { m_since.restart(); }
  // How long since the window last moved.
  double SinceLastStepMs() const { return BenchOpen::Ms(m_since); }
  qint64 Steps = 0;
  double LongestMs = 0;

private:
  QElapsedTimer m_since;
};
} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int n = 0;
  BenchOpen::TOpenBook book;
  if (const int failed =
          BenchOpen::OpenGeneratedBook(book, app.arguments().mid(1), QStringLiteral("kv_bench_exchange"),
                                       QStringLiteral("kv-household"), 100000, BenchBook::TShape::Household, out, n))
    return failed;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("export.xml"));

  QElapsedTimer t;
  t.start();
  qint64 statements = 0;
  book.Book().Connection().ForEachRow(QStringLiteral("select * from TBStatement"), {},
                                      [&statements](const TRowCursor &) { ++statements; });
  const double floorMs = BenchOpen::Ms(t);

  const long beforeWrite = StatusKiB("VmRSS:");
  ResetPeak();
  t.restart();
  qint64 written = 0;
  bool ok = false;
  {
    TInOut io;
    io.SetSection(TInOut::TransInfo, true);
    io.WriteRootParameters();
    TRefWriter refs(io);
    TTransRecordWriter writer(io, refs);
    QString error;
    ok = refs.LoadNames() && writer.WriteTransList(QDate(1900, 1, 1), QDate(3000, 1, 1)) && io.SaveToFile(file, &error);
    written = io.Document().StreamedRecords();
    if (!ok)
      out << "write failed: " << error << Qt::endl;
  }
  const double writeMs = BenchOpen::Ms(t);
  const long writePeak = StatusKiB("VmHWM:") - beforeWrite;

  const long beforeRead = StatusKiB("VmRSS:");
  ResetPeak();
  t.restart();
  qint64 read = 0;
  Money sum;
  int result = -1;
  {
    TInOut io;
    QString error;
    result = io.LoadFromFile(file, &error, QStringLiteral("TRANSLIST"), [&read, &sum](const TXmlElement &trans) {
      TTransRecord rec;
      if (!TTransRecordReader::Read(trans, rec))
        return false;
      ++read;
      sum = sum + rec.Amount[0];
      return true;
    });
    if (result != TXmlSafeReader::Ok)
      out << "read failed: " << error << Qt::endl;
  }
  const double readMs = BenchOpen::Ms(t);
  const long readPeak = StatusKiB("VmHWM:") - beforeRead;

  // the whole book through the exporter, with the progress window
  const long beforeExport = StatusKiB("VmRSS:");
  ResetPeak();
  t.restart();
  TProgressWatch watch;
  const QString exportFile = dir.filePath(QStringLiteral("book.xml"));
  int exported = -2;
  QString exportError;
  {
    TExport exporter;
    exporter.SelectAllSections();
    exporter.EndDate = QDate(3000, 1, 1);
    ShowProgress(1, 0, QStringLiteral("正在导出数据..."));
    exported = exporter.ExportToFile(exportFile, &watch);
    exportError = exporter.ErrorText();
  }
  const int shownDone = TProgressForm::Instance() ? TProgressForm::Instance()->Done() : -1;
  CloseProgress();
  const double exportMs = BenchOpen::Ms(t);
  const long exportPeak = StatusKiB("VmHWM:") - beforeExport;

  // the export into a new book, as the rebuild of an old book does it
  const QString newBook = dir.filePath(QStringLiteral("imported.kv4"));
  book.Book().CloseBook();
  int imported = -1;
  QString importError;
  qint64 importedTrans = 0;
  double importTailMs = 0;
  const long beforeImport = StatusKiB("VmRSS:");
  qint64 importWritten = -1;
  ResetPeak();
  TProgressWatch importWatch;
  if (book.Book().CreateBook(newBook) && book.Book().OpenBook(newBook, QString()) == 0) {
    importWritten = WrittenBytes();
    t.restart();
    importWatch.Start();
    TImport importer;
    importer.SelectAllSections();
    ShowProgress(1, 0, QStringLiteral("正在导入数据..."));
    if (TImport::ClearBookBaseLists())
      imported = importer.ImportFromFile(exportFile, &importWatch);
    importTailMs = importWatch.SinceLastStepMs();
    importWritten = importWritten < 0 ? -1 : WrittenBytes() - importWritten;
    importError = importer.ErrorText();
    CloseProgress();
    book.Book().Connection().ForEachRow(
        QStringLiteral("select count(*) from TBTransaction"), {},
        [&importedTrans](const TRowCursor &row) { importedTrans = row.Field(0).AsInteger(); });
  }
  const double importMs = BenchOpen::Ms(t);
  const long importPeak = StatusKiB("VmHWM:") - beforeImport;

  out << "book of " << n << " transactions (" << statements << " statement rows), opened in "
      << QString::number(book.OpenMs, 'f', 0) << " ms, process at " << MiB(beforeWrite) << " MiB\n"
      << "floor (walk of the statement rows): " << QString::number(floorMs, 'f', 0) << " ms\n"
      << "write: " << written << " records, " << QString::number(writeMs / 1000.0, 'f', 2) << " s, file "
      << MiB(QFileInfo(file).size() / 1024) << " MiB, peak +" << MiB(writePeak) << " MiB" << (ok ? "" : " FAILED")
      << "\n"
      << "read:  " << read << " records, " << QString::number(readMs / 1000.0, 'f', 2) << " s, peak +" << MiB(readPeak)
      << " MiB" << (result == TXmlSafeReader::Ok ? "" : " FAILED") << "\n"
      << "export (every section, progress window): " << QString::number(exportMs / 1000.0, 'f', 2) << " s, file "
      << MiB(QFileInfo(exportFile).size() / 1024) << " MiB, peak +" << MiB(exportPeak) << " MiB, " << watch.Steps
      << " progress steps, longest wait between two " << QString::number(watch.LongestMs, 'f', 0)
      << " ms, the window at " << shownDone << (exported == 0 ? "" : " FAILED: " + exportError) << "\n"
      << "import into a new book (every section, progress window): " << QString::number(importMs / 1000.0, 'f', 2)
      << " s, " << importedTrans << " transactions, peak +" << MiB(importPeak) << " MiB, " << importWatch.Steps
      << " progress steps, longest wait between two " << QString::number(importWatch.LongestMs, 'f', 0) << " ms"
      << (imported == 0 ? "" : " FAILED: " + importError) << Qt::endl;
  out << BenchOpen::PlainFigure(QStringLiteral("exchange file transaction records written, %1 rows").arg(n), writeMs)
      << Qt::endl
      << BenchOpen::PlainFigure(QStringLiteral("exchange file transaction records read, %1 rows").arg(n), readMs)
      << Qt::endl
      << BenchOpen::FigureLine(QStringLiteral("exchange file export of the whole book"), n, exportMs, floorMs)
      << Qt::endl
      << BenchOpen::PlainFigure(QStringLiteral("exchange file export, longest wait between two progress steps"),
                                watch.LongestMs)
      << Qt::endl
      << BenchOpen::FigureLine(QStringLiteral("exchange file import into a new book"), n, importMs, floorMs) << Qt::endl
      << BenchOpen::PlainFigure(QStringLiteral("exchange file import, longest wait between two progress steps"),
                                importWatch.LongestMs)
      << Qt::endl
      << BenchOpen::PlainFigure(QStringLiteral("exchange file import, wait after the last progress step"), importTailMs)
      << Qt::endl
      << "figure: exchange file import, peak memory above the process before it, " << n << " rows: " << MiB(importPeak)
      << " MiB" << Qt::endl
      << "figure: exchange file import, bytes written, " << n << " rows: " << MiB(long(importWritten / 1024))
      << " MiB (the new book " << MiB(QFileInfo(newBook).size() / 1024) << " MiB)" << Qt::endl;
  return ok && result == TXmlSafeReader::Ok && read == written && exported == 0 && imported == 0 ? 0 : 1;
}

// kv_genbook <book path> <transactions>: writes a benchmark book.
#include "GenBook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  bool ok = false;
  // ok stays false when the number of arguments is wrong, so the check below covers that and a bad
  // number. Zero is accepted and gives a book without transactions.
  const int n = args.size() == 3 ? args[2].toInt(&ok) : 0;
  QTextStream err(stderr);
  if (!ok || n < 0) {
    err << "usage: kv_genbook <book path> <transactions>" << Qt::endl;
    return 2;
  }
  // Keeps a folder the caller has set; otherwise the book's own folder is used, set before
  // Generate runs.
  if (qEnvironmentVariableIsEmpty("KORVANE_HOME"))
    qputenv("KORVANE_HOME", QFileInfo(args[1]).absolutePath().toUtf8());
  QString error;
  if (!BenchBook::Generate(args[1], n, &error)) {
    err << "cannot generate the book: " << error << Qt::endl;
    return 1;
  }
  return 0;
}

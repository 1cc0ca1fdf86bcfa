// Times the list grid on a long register: the first screen of all 100,000 transactions
// of a generated book, scrolling to the last row, and a header click that sorts by the
// amount (the database orders the whole list again).
//
//   kv_bench_grid [--dir <folder>] [--runs <n>]
//
// The book (kv-household-100000.kv4 in the folder, default $TMPDIR/korvane-bench) is
// the generator's, made only when missing. The grid is shown on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise. The floors: one plain read of the whole list,
// and of the first screen in the amount's order.
#include "BenchOpen.h"
#include "DBAccess.h"
#include "GenBook.h"
#include "GridView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextStream>
#include <algorithm>

namespace {
constexpr int Transactions = 100000;

using BenchOpen::Fastest;
using BenchOpen::Median;
using BenchOpen::Ms;

QVector<TGridColumn> Columns()
{
  return {MakeColumn(QStringLiteral("TDate"), QStringLiteral("日期"), TGridColumnKind::Date, 90),
          MakeColumn(QStringLiteral("Description"), QStringLiteral("摘要"), TGridColumnKind::Text, 160),
          MakeColumn(QStringLiteral("Sum1"), QStringLiteral("金额"), TGridColumnKind::Amount, 100),
          MakeColumn(QStringLiteral("Sum2"), QStringLiteral("转入"), TGridColumnKind::Amount, 100)};
}

void Settle()
{
  QApplication::processEvents();
  QApplication::processEvents();
}
}

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString dir = QDir::tempPath() + QStringLiteral("/korvane-bench");
  int runs = 5;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--dir"))
      dir = args[++i];
    else if (args[i] == QLatin1String("--runs"))
      runs = std::max(1, args[++i].toInt());
  }
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(QStringLiteral("kv-household-%1.kv4").arg(Transactions));
  QTextStream out(stdout);
  if (!QFileInfo::exists(path)) {
    QString error;
    if (!BenchBook::Generate(path, Transactions, &error)) {
      out << "cannot make the book: " << error << Qt::endl;
      return 1;
    }
  }
  TDBConnect connect;
  connect.SetBookPath(path);
  connect.Open();
  const QString sql = QStringLiteral("select ID, TDate, Description, Sum1, Sum2 from TBTransaction order by TDate, ID");
  QList<double> first, end, sorted;
  // The grid made on the list and its first screen shown.
  const auto showFirstScreen = [&](TKVGridModel &model, TKVBrowseGrid &grid) {
    model.SetQuery(&connect, sql);
    grid.SetGridModel(&model);
    grid.show();
    Settle();
  };
  // The first screen, a few ms, over as many runs as TRuns gives so short a figure.
  for (BenchOpen::TRuns screens(runs); screens.Next();) {
    TKVGridModel model;
    model.SetColumns(Columns());
    TKVBrowseGrid grid;
    grid.resize(800, 600);
    screens.Start();
    showFirstScreen(model, grid);
    screens.Keep(first);
  }
  int rows = 0;
  for (int run = 0; run < runs; ++run) {
    TKVGridModel model;
    model.SetColumns(Columns());
    TKVBrowseGrid grid;
    grid.resize(800, 600);
    showFirstScreen(model, grid);
    QElapsedTimer t;
    t.start();
    grid.setFocus();
    while (model.canFetchMore()) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
      QApplication::sendEvent(&grid, &key);
      Settle();
    }
    end.append(Ms(t));
    rows = model.rowCount();
    t.restart();
    grid.SortOnHeader(2);
    Settle();
    sorted.append(Ms(t));
  }
  out << "rows " << rows << ", runs " << runs << Qt::endl;
  out << "first screen ms (median of " << first.size() << ") " << Median(first) << Qt::endl;
  out << "scroll to the last row ms (median) " << Median(end) << Qt::endl;
  out << "header sort by amount, first screen ms (median) " << Median(sorted) << Qt::endl;
  out << BenchOpen::PlainFigure(QStringLiteral("list grid first screen"), Fastest(first)) << Qt::endl;
  out << BenchOpen::FigureLine(QStringLiteral("list grid scrolled to the last row"), rows, Fastest(end),
                               BenchOpen::FloorMs(&connect, sql, {}))
      << Qt::endl;
  out << BenchOpen::FigureLine(
             QStringLiteral("list grid sorted by amount, first screen"), rows, Fastest(sorted),
             BenchOpen::FloorMs(&connect,
                                QStringLiteral("select ID, TDate, Description, Sum1, Sum2 from TBTransaction "
                                               "order by Sum1, ID limit 50"),
                                {}))
      << Qt::endl;
  return 0;
}

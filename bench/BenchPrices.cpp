// Times the price window and the price history as the user waits for them: the
// window's stock tab listing one day's quotes of 5,000 securities (all, then only the
// held ones), and the history of one security with ten years of daily prices; each
// made, filled and painted.
//
//   kv_bench_prices [--dir <folder>] [--runs <n>]
//
// The book is kv-prices.kv4 in the folder (default $TMPDIR/korvane-bench): a generated
// book of 1,000 transactions to which the first run adds 5,000 securities with a quote
// each on 2024-06-14, and 3,650 daily quotes of the first of them.
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "BusinessUT.h"
#include "DatetimePicker.h"
#include "GenBook.h"
#include "RefListGrid.h"
#include "SecurityPriceFm.h"
#include "SecurityPriceHistoryFm.h"
#include "SettingUT.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

namespace {
constexpr int Securities = 5000;
constexpr int HistoryDays = 3650;
const QDate Day(2024, 6, 14);

void Paint(QWidget *w)
{
  w->repaint();
  QApplication::processEvents();
}

QString Median(const QList<double> &values)
{
  return QString::number(BenchOpen::Median(values), 'f', 1) + QStringLiteral(" ms");
}

// The securities and quotes, in one transaction; the first security's id.
int AddQuotes()
{
  TKvQuery q;
  TDbTransaction work(CurrentConnection());
  int first = 0;
  for (int i = 0; i < Securities; ++i) {
    const QString code = QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'));
    q.ExecSQL(QStringLiteral("insert into TBStdTransObject (ObjectTypeID, ObjName) values (3, ?)"),
              {code + QChar(4) + QStringLiteral("测试证券")});
    const int id = int(q.LastInsertId());
    if (i == 0)
      first = id;
    q.ExecSQL(QStringLiteral("insert into TBSecurities (TransObjID,SecuName,SecuCode,SecuType,CurrType) values (?,?,?,1,1)"),
              {id, QStringLiteral("测试证券%1").arg(i), code});
    q.ExecSQL(QStringLiteral("insert into TBSecuPrice (SecuCode,PriceDate,Price,ObjectQuant,CurrType,ObjType) "
                             "values (?,?,?,10000,1,3)"),
              {code, Day, 100000 + i});
  }
  for (int d = 1; d <= HistoryDays; ++d)
    q.ExecSQL(QStringLiteral("insert into TBSecuPrice (SecuCode,PriceDate,Price,ObjectQuant,CurrType,ObjType) "
                             "values ('B000000',?,?,10000,1,3)"),
              {Day.addDays(-d), 90000 + d});
  return work.Commit() ? first : 0;
}
}  // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  int runs = 0;
  const QString dir = BenchRegister::BenchFolder(app.arguments().mid(1), runs, 1);
  QTextStream out(stdout);
  const QString path = dir + QStringLiteral("/kv-prices.kv4");
  if (!BenchOpen::MakeWhenMissing(path, 1000, out, [] { return AddQuotes() > 0; }))
    return 1;
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  TKvQuery q;
  const int security =
      q.GetValue(QStringLiteral("select TransObjID as n from TBSecurities where SecuCode='B000000'"), QStringLiteral("n"))
          .toInt();
  QList<double> all, held, history;
  int listed = 0, heldRows = 0, historyRows = 0;
  BenchOpen::TRuns counted(runs);
  while (counted.Next()) {
    counted.Start();
    TSecurityPriceFm form;
    form.resize(1000, 700);
    form.Stocks.Date->setDate(Day);
    form.Stocks.Held->setChecked(false);
    form.show();
    form.RefreshData();
    Paint(&form);
    counted.Keep(all);
    listed = form.Stocks.Grid->RowCount();
    counted.Start();
    form.Stocks.Held->setChecked(true);
    form.LoadTab(form.Stocks);
    Paint(&form);
    counted.Keep(held);
    heldRows = form.Stocks.Grid->RowCount();
    counted.Start();
    TSecurityPriceHistoryFm dlg(security, 1, QStringLiteral("价格"));
    dlg.show();
    Paint(&dlg);
    counted.Keep(history);
    historyRows = dlg.Grid->RowCount();
  }
  out << "price window, one day of " << listed << " quotes: " << Median(all) << "; held only (" << heldRows
      << " rows): " << Median(held) << "; history of " << historyRows << " daily prices: " << Median(history)
      << " (median of " << counted.Counted() << ")" << Qt::endl;
  out << BenchOpen::PlainFigure(QStringLiteral("price window, one day of %1 quotes").arg(listed),
                                BenchOpen::Fastest(all))
      << Qt::endl
      << BenchOpen::PlainFigure(QStringLiteral("price window, held securities only"), BenchOpen::Fastest(held))
      << Qt::endl
      << BenchOpen::PlainFigure(QStringLiteral("price history of %1 daily prices").arg(historyRows),
                                BenchOpen::Fastest(history))
      << Qt::endl;
  return 0;
}

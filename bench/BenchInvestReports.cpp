// Times the securities summary report over a stock account of 100,000 trades in 500
// securities, as 刷新 builds it: the survey read, the page written row by row and its
// first page laid out; then the chart page (the pie of the holdings). Then the market
// value trend over five years of daily quotes of 200 of the account's securities
// (added to the book's quotes once, as a download stores them), read and drawn. Each in
// the runs of BenchOpen::TRuns: a first one not counted, then at least KV_BENCH_RUNS or 5.
//
//   kv_bench_investreports [--dir <folder>]
//
// The book is kv-secu-100000.kv4 in the folder (default $TMPDIR/korvane-bench), the one
// kv_bench_securityregister makes; run that first when it is missing.
#include "BenchOpen.h"
#include "DBAccess.h"
#include "Price.h"
#include "ReportPeriodFrame.h"
#include "RptStockTrendFm.h"
#include "ReportPreview.h"
#include "RptBondInvestFm.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTextStream>

namespace {
constexpr int TrendSecurities = 200, TrendYears = 5;

// Daily quotes of the account's first TrendSecurities securities over the last
// TrendYears years, unless the book has them; false when they cannot be written.
bool AddTrendQuotes(TDBConnect &connect, const QDate &from, const QDate &to)
{
  TBaseQuery q(&connect);
  if (!q.OpenSQL(QStringLiteral("select count(*) as N from TBSecuPrice where PriceDate<?"), {to.addDays(-2)}))
    return false;
  if (q.FieldByName(QStringLiteral("N")).AsInteger() > 0)
    return true;
  if (!q.OpenSQL(QStringLiteral("select SecuCode from TBSecurities order by TransObjID limit ?"), {TrendSecurities}))
    return false;
  QStringList codes;
  for (q.First(); !q.Eof(); q.Next())
    codes << q.FieldByName(QStringLiteral("SecuCode")).AsString();
  TDbTransaction tx(&connect);
  TBaseQuery insert(&connect);
  int i = 0;
  for (const QString &code : codes) {
    ++i;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
      const double price = 5 + i % 20 + (day.dayOfYear() % 30) / 10.0;
      if (!insert.ExecSQL(QString::fromUtf8(TPrice::SQL_InsertQuote),
                          {code, day.toString(Qt::ISODate), qlonglong(Money::FromDouble(price).Raw()),
                           qlonglong(Money::FromInt(1).Raw()), 1, 3}))
        return false;
    }
  }
  return tx.Commit();
}

const int Runs = qEnvironmentVariableIntValue("KV_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("KV_BENCH_RUNS") : 5;
}  // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  const QStringList args = app.arguments().mid(1);
  const int at = int(args.indexOf(QStringLiteral("--dir")));
  const QString dir =
      at >= 0 && at + 1 < args.size() ? args[at + 1] : QDir::tempPath() + QStringLiteral("/korvane-bench");
  const QString path = dir + QStringLiteral("/kv-secu-100000.kv4");
  if (!QFileInfo::exists(path)) {
    out << path << " is missing: run kv_bench_securityregister first" << Qt::endl;
    return 2;
  }
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  QList<double> page, chart;
  qsizetype lines = 0;
  BenchOpen::TRuns summaries(Runs);
  while (summaries.Next()) {
    TRptBondInvestFM form;
    form.ClassName = QString::fromLatin1(WindowClass::RptBondInvest);
    form.FormCreate();
    TReportSet &s = form.ReportSet();
    s.DateSectIndex = DateSectCustom;
    s.SetBeginDate(QDate(2000, 1, 1));
    s.SetEndDate(QDate::currentDate());
    form.FillTypes();
    summaries.Start();
    form.RefreshClicked();
    summaries.Keep(page);
    lines = form.ReportView->Layout() ? form.ReportView->Layout()->Report().Rows.size() : 0;
    summaries.Start();
    form.RzTabControl->setCurrentIndex(1);
    summaries.Keep(chart);
  }
  const QDate to = QDate::currentDate().addDays(-1), from = to.addYears(-TrendYears);
  if (!AddTrendQuotes(*CurrentConnection(), from, to)) {
    out << "the trend quotes could not be written" << Qt::endl;
    return 1;
  }
  QList<double> trend, read;
  qsizetype points = 0;
  BenchOpen::TRuns trends(Runs);
  while (trends.Next()) {
    TRptStockTrendFM form;
    form.Period->ApplyPreset(DateSectCustom);
    form.Period->SetStartDate(from);
    form.Period->SetEndDate(to);
    trends.Start();
    form.Rebuild();
    trends.Keep(trend);
    points = form.Points().size();
    QVector<TStockTrendPoint> alone;
    trends.Start();
    TStockTrend().Build(0, from, to, alone);
    trends.Keep(read);
  }
  out << "summary of 100,000 trades: " << lines << " page lines; " << summaries.Counted() << " runs after a first of "
      << QString::number(summaries.First(page), 'f', 1) << " ms, the trend " << trends.Counted() << " after a first of "
      << QString::number(trends.First(trend), 'f', 1) << " ms" << Qt::endl;
  out << "report built to its first page ms: " << BenchOpen::MedianRange(page) << Qt::endl;
  out << "chart page (pie) ms:               " << BenchOpen::MedianRange(chart) << Qt::endl;
  out << "trend of " << points << " days read and drawn ms: " << BenchOpen::MedianRange(trend) << Qt::endl;
  out << "of which the points read ms:       " << BenchOpen::MedianRange(read) << Qt::endl;
  out << BenchOpen::PlainFigure(QStringLiteral("securities summary of 100,000 trades to its first page"),
                                BenchOpen::Fastest(page))
      << Qt::endl
      << BenchOpen::PlainFigure(QStringLiteral("securities summary chart page"), BenchOpen::Fastest(chart)) << Qt::endl
      << BenchOpen::PlainFigure(QStringLiteral("market value trend of %1 days read and drawn").arg(points),
                                BenchOpen::Fastest(trend))
      << Qt::endl;
  return 0;
}

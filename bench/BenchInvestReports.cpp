// Times the securities summary report over a stock account of 100,000 trades in 500
// securities, as 刷新 builds it: the survey read, the page written row by row and its
// first page laid out; then the chart page (the pie of the holdings).
//
//   kv_bench_investreports [--dir <folder>]
//
// The book is kv-secu-100000.kv4 in the folder (default $TMPDIR/korvane-bench), the one
// kv_bench_securityregister makes; run that first when it is missing.
#include "BenchOpen.h"
#include "ReportPreview.h"
#include "RptBondInvestFm.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTextStream>

namespace {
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
  const QString dir = at >= 0 && at + 1 < args.size() ? args[at + 1] : QDir::tempPath() + QStringLiteral("/korvane-bench");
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
  for (int run = 0; run < Runs; ++run) {
    TRptBondInvestFM form;
    form.ClassName = QString::fromLatin1(WindowClass::RptBondInvest);
    form.FormCreate();
    TReportSet &s = form.ReportSet();
    s.DateSectIndex = DateSectCustom;
    s.SetBeginDate(QDate(2000, 1, 1));
    s.SetEndDate(QDate::currentDate());
    form.FillTypes();
    QElapsedTimer t;
    t.start();
    form.RefreshClicked();
    page << BenchOpen::Ms(t);
    lines = form.ReportView->Layout() ? form.ReportView->Layout()->Report().Rows.size() : 0;
    t.restart();
    form.RzTabControl->setCurrentIndex(1);
    chart << BenchOpen::Ms(t);
  }
  out << "summary of 100,000 trades: " << lines << " page lines" << Qt::endl;
  out << "report built to its first page ms: " << BenchOpen::MedianRange(page) << Qt::endl;
  out << "chart page (pie) ms:               " << BenchOpen::MedianRange(chart) << Qt::endl;
  return 0;
}

// Times the report engine: laying out 100,000 detail rows in 50 groups with their sums
// and a grand total, the time until page 1 exists (what the preview waits for), the
// HTML export of the whole report, and PDF output of a report of 5,000 rows.
//
//   kv_bench_bandreport [--runs <n>]
//
// Shown on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BenchOpen.h"
#include "BandReport.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
using BenchOpen::Fastest;
using BenchOpen::Median;
using BenchOpen::Ms;

std::shared_ptr<TBandReport> MakeReport(int rows)
{
  auto r = std::make_shared<TBandReport>();
  r->Title = QStringLiteral("日常收支表");
  r->PageHead = QStringLiteral("统计日期：2020-01-01 至 2024-12-31");
  r->Columns = {{QStringLiteral("收支项目"), 110}, {QStringLiteral("日期"), 90}, {QStringLiteral("摘要"), 160},
                {QStringLiteral("金额"), 110, true}};
  r->Groups = {TBandGroup{}};
  r->Rows.reserve(rows);
  const int perGroup = std::max(1, rows / 50);
  for (int i = 0; i < rows; ++i)
    r->Rows << TBandRow{QStringLiteral("项目%1").arg(i / perGroup, 2, 10, QLatin1Char('0')),
                        QDate(2020, 1, 1).addDays(i % 1800), QStringLiteral("第%1笔").arg(i),
                        TBandReport::AmountValue(Money::FromRaw((i % 2 ? -1 : 1) * qint64(12345678 + i * 7)))};
  return r;
}
}

int main(int argc, char *argv[])
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int runs = 5;
  const QStringList args = app.arguments();
  if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i >= 0 && i + 1 < args.size())
    runs = args[i + 1].toInt();
  QTextStream out(stdout);
  const auto big = MakeReport(100000);
  QList<double> first, all, html;
  // Page 1 alone, a figure under a ms, over as many runs as TRuns gives so short a figure.
  for (BenchOpen::TRuns pageOnes(runs); pageOnes.Next();) {
    pageOnes.Start();
    TBandLayout layout(big);
    layout.LayoutNextPage();
    pageOnes.Keep(first);
  }
  int pages = 0;
  QTemporaryDir dir;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer t;
    t.start();
    TBandLayout layout(big);
    layout.LayoutAll();
    all << Ms(t);
    pages = layout.PageCount();
    t.restart();
    ExportBandReportHtml(*big, dir.filePath(QStringLiteral("big.xls")));
    html << Ms(t);
  }
  out << "100,000 rows, 50 groups: page 1 " << Median(first) << " ms, all " << pages << " pages " << Median(all)
      << " ms, HTML export " << Median(html) << " ms (median of " << runs << ")\n";
  out << BenchOpen::PlainFigure(QStringLiteral("report engine, page 1 of 100,000 rows"), Fastest(first)) << '\n'
      << BenchOpen::PlainFigure(QStringLiteral("report engine, all %1 pages of 100,000 rows").arg(pages), Fastest(all))
      << '\n'
      << BenchOpen::PlainFigure(QStringLiteral("report engine, HTML export of 100,000 rows"), Fastest(html)) << '\n';
  QVector<double> pdf;
  int pdfPages = 0;
  for (int run = 0; run < std::max(1, runs / 2); ++run) {
    TBandLayout layout(MakeReport(5000));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
    QElapsedTimer t;
    t.start();
    PrintBandLayout(layout, printer, {});
    pdf << Ms(t);
    pdfPages = layout.PageCount();
  }
  out << "PDF of 5,000 rows (" << pdfPages << " pages): " << Median(pdf) << " ms\n";
  out << BenchOpen::PlainFigure(QStringLiteral("report engine, PDF of 5,000 rows"), Fastest(pdf)) << '\n';
  return 0;
}

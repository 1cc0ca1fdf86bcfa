// Times the online price update as the user waits for it: a reply of 5,000 security
// prices read (the safe XML reader, both layers), turned into quote lines and written
// into the book in one database transaction, the price cache following the commit.
// The book knows the first 1,000 codes (under the same names); the first run adds the
// other 4,000 securities with their prices; each later run changes
// every price.
//
//   kv_bench_online [--dir <folder>] [N]
//
// The book is a copy of kv-household-<N>.kv4 (default N 10000), made afresh at every
// start, opened as the program opens it (BenchOpen).
#include "BenchOpen.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "OnlineApply.h"
#include "OnlineReply.h"
#include "XmlDocument.h"
#include "XmlElement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

namespace {
constexpr int Prices = 5000;
constexpr int Replies = 4;

// A service reply of the securities' prices on day, each price moved by step.
QByteArray PriceReply(const QDate &day, int step)
{
  QString records = QStringLiteral("<PRICE><TBDATE><DATE>%1</DATE></TBDATE>").arg(day.toString(Qt::ISODate));
  for (int i = 0; i < Prices; ++i)
    records += QStringLiteral("<SPJ><DM>%1</DM><JC>证券%2</JC><CS>%3</CS><LB1>3</LB1><LB2>1</LB2><JG>%4</JG></SPJ>")
                   .arg(600000 + i)
                   .arg(i)
                   .arg(i % 2)
                   .arg(10.0 + i / 1000.0 + step / 100.0, 0, 'f', 3);
  records += QStringLiteral("</PRICE>");
  records.replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><string>" + records.toUtf8() + "</string>";
}
}  // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  int n = 0;
  const QString source =
      BenchOpen::GeneratedBook(app.arguments().mid(1), QStringLiteral("kv_bench_online"),
                               QStringLiteral("kv-household"), 10000, BenchBook::TShape::Everyday, out, n);
  if (source.isEmpty())
    return 1;
  const QString path = QFileInfo(source).absolutePath() + QStringLiteral("/kv-online-work.kv4");
  QFile::remove(path);
  if (!QFile::copy(source, path)) {
    out << "error: cannot copy " << source << Qt::endl;
    return 1;
  }
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  const QDate day = Clock::Today().addDays(-1);
  TOnlineContext ctx;
  for (int run = 0; run < Replies; ++run) {
    const QByteArray reply = PriceReply(day, run);
    QElapsedTimer t;
    t.start();
    TXmlDocument doc;
    QString why;
    if (!OnlineReply::Read(reply, reply.size() + 1, doc, why)) {
      out << "error: " << why << Qt::endl;
      return 1;
    }
    const double readMs = BenchOpen::Ms(t);
    const QStringList lines = OnlineReply::QuoteLines(false, *doc.Root(), day);
    const OnlineApply::TQuoteResult result = OnlineApply::Quotes(false, lines, day, false, ctx);
    out << (run == 0 ? "first reply:  " : "later reply:  ") << reply.size() / 1024 << " KiB, read "
        << QString::number(readMs, 'f', 1) << " ms, all " << QString::number(BenchOpen::Ms(t), 'f', 1)
        << " ms; securities added " << result.Added << ", prices written " << result.Updated << Qt::endl;
    if (run == 0 || run == Replies - 1)
      out << BenchOpen::PlainFigure(QStringLiteral("online price update, %1 reply of %2 prices")
                                        .arg(run == 0 ? QStringLiteral("first") : QStringLiteral("later"))
                                        .arg(Prices),
                                    BenchOpen::Ms(t))
          << Qt::endl;
  }
  return 0;
}

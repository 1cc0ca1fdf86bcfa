/*
 * Runs the online update against an HTTPS server living in the test process and checks database,
 * settings, log and request count. init() makes new settings and a new book for each case under a
 * fixed clock; the case then calls Serve(), which starts the server and writes its address into
 * the settings, so it must precede any download. Rec(), Spj() and PriceReply() build the records,
 * ServiceXml() wraps them as a reply, and Run() collects the log of the work object.
 * replyFigures() goes round the server and hands text lines straight to OnlineApply.
 */
#include "Clock.h"
#include "FakeHttpsServer.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "Paths.h"
#include "OnlineUpdate.h"
#include "Price.h"
#include "SettingUT.h"
#include "SigningKey.h"
#include "TestZip.h"
#include "TransObject.h"
#include "WebDownloader.h"

#include <QDir>
#include <QRandomGenerator>

namespace {
using KvTest::Count;

// The literal dates of the cases hang on this day: 2024-06-13 is yesterday, 2024-07-01 lies in the
// future, and 2024-05-15 is the oldest day of the 31-day range. Move it and they must move too.
const QDate kToday(2024, 6, 14);

// Content-Length is the size in bytes, so Chinese text must already be encoded as UTF-8 when it
// gets here.
QByteArray Reply(int status, const QByteArray &body)
{
  return "HTTP/1.1 " + QByteArray::number(status) +
         " X\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// A service reply: the records as escaped text of the root "string", padded past the
// size a price reply must reach.
QByteArray ServiceXml(const QString &records, int pad = 0)
{
  QString escaped = records;
  // The ampersand has to go first. "<" becomes "&lt;"; were "&" replaced afterwards, that would
  // turn into "&amp;lt;" and the reader would get "&lt;" back instead of a tag.
  escaped.replace(u'&', QLatin1String("&amp;"))
      .replace(u'<', QLatin1String("&lt;"))
      .replace(u'>', QLatin1String("&gt;"));
  // The padding stands behind the closing tag of the root, where XML allows blanks, so the reply
  // grows without any change to its content.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string xmlns=\"http://tempuri.org/\">" + escaped.toUtf8() +
         "</string>" + QByteArray(pad, ' ');
}

// Rec("A", {{"B", "1"}}) gives <A><B>1</B></A>, with the fields in the order passed. Values go in
// unescaped, so a value holding "<" or "&" would break the record.
QString Rec(const char *name, std::initializer_list<std::pair<const char *, QString>> fields)
{
  QString s = QStringLiteral("<%1>").arg(QLatin1String(name));
  for (const auto &f : fields)
    s += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(f.first), f.second);
  return s + QStringLiteral("</%1>").arg(QLatin1String(name));
}

// The price is text, not a number, so that a case can send "NaN" or choose how many decimals it
// writes.
QString Spj(const QString &dm, const QString &name, const QString &price, const QString &cs = QStringLiteral("1"))
{
  return Rec("SPJ", {{"DM", dm},
                     {"JC", name},
                     {"CS", cs},
                     {"LB1", QStringLiteral("3")},
                     {"LB2", QStringLiteral("1")},
                     {"JG", price}});
}

// An empty list still gives a well-formed reply with a date and no records, which the "no price
// records" row relies on.
QString PriceReply(const QString &date, const QStringList &records)
{
  return QStringLiteral("<PRICE><TBDATE><DATE>%1</DATE></TBDATE>%2</PRICE>").arg(date, records.join(QString()));
}

// Returns the ID the saved security has, or 0 when saving fails. Type 0 is what the index 399001
// is added with further down.
int AddSecurity(const QString &code, const QString &name, int type = 1)
{
  TSecuritiesObj s;
  s.SecuCode = code;
  s.SecuName = name;
  s.SecuType = type;
  return s.Save() ? s.ID : 0;
}

}

// Qt Test calls init() and cleanup() around every test function, and for the data-driven ones
// around every row, so rows share nothing but the database tables that init() leaves alone.
class TestOnlineUpdate : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();

  void downloaderRefusesWhatIsUnsafe_data();
  void downloaderRefusesWhatIsUnsafe();
  void downloaderAbortEndsAHangingRequest();
  void twoFetchesReachTheServer();

  void depositRatesNeedAllThreeReplies();
  void depositLines_data();
  void depositLines();
  void exchangeLines_data();
  void exchangeLines();
  void exchangeLogCountsLines();
  void feeOfMinusOneKeepsTheRate();
  void replyFigures_data();
  void replyFigures();
  void badFigureLeavesTheRestOfTheReply();

  void priceReplies_data();
  void priceReplies();
  void onlyHeldPricesIndexCodesAndAddsNothing();
  void rangeIsTheLast31DaysNewestFirst();
  void dayFetchedTwiceComesFromTheCache();
  void fundLineOfFourFieldsIsIgnored();

  void magazine_data();
  void magazine();
  void withoutServiceOrKey();

private:
  // Runs the server for the case; replies maps a path fragment to its body.
  void Serve(const QHash<QString, QByteArray> &replies);
  QStringList Run(TOnlineUpdateWork &work, const std::function<void()> &run);

  // These three last for one case: init() creates the settings and then the book, Serve() adds the
  // server, and cleanup() releases them in the opposite order.
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::TemplateBook> m_book;
  std::unique_ptr<KvTest::FakeHttpsServer> m_server;
  QHash<QString, QByteArray> m_replies;  // what the running server answers
};

void TestOnlineUpdate::initTestCase() { KvTest::FakeHttpsServer::Trust(); }

void TestOnlineUpdate::init()
{
  Clock::SetFixed(QDateTime(kToday, QTime(12, 0)));
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<KvTest::TemplateBook>();
  // A day's prices kept from an earlier case would be read from the cache and save a request,
  // which would upset the cases that count requests, such as the 31 of the range.
  QDir(TOnlineSettings::CacheFolder()).removeRecursively();
  // Quotes and deposit rates live in the shared database, which outlives a case.
  KvTest::Exec(QStringLiteral("delete from TBSecuPrice"));
}

void TestOnlineUpdate::cleanup()
{
  m_server.reset();
  m_book.reset();
  m_settings.reset();
  Clock::SetFixed(QDateTime());
}

void TestOnlineUpdate::Serve(const QHash<QString, QByteArray> &replies)
{
  // The longest fragment the path holds picks the reply ("/a.zip.sig" before "/a.zip").
  m_replies = replies;
  // The handler looks into m_replies at each request instead of keeping a copy, so a case can
  // exchange the answers while the server runs. magazine() depends on this.
  m_server = std::make_unique<KvTest::FakeHttpsServer>([this](const QByteArray &path) {
    auto found = m_replies.cend();
    // Between two matching fragments of equal length the first in hash order stays, and that order
    // is not fixed; the fragments of one case should therefore not tie on the same path.
    for (auto it = m_replies.cbegin(); it != m_replies.cend(); ++it)
      if (path.contains(it.key().toLatin1()) && (found == m_replies.cend() || it.key().size() > found.key().size()))
        found = it;
    if (found == m_replies.cend())
      return Reply(404, "no");
    // The body also selects the kind of answer: an empty one yields no bytes at all, which the
    // "/slow" case uses for a request that hangs, "404" yields that status, and anything else is
    // sent with status 200.
    return found.value().isEmpty() ? QByteArray() : Reply(found.value() == "404" ? 404 : 200, found.value());
  });
  // Root() needs the running server, so the settings come last. These writes replace whatever was
  // set before; a case that wants another address, time-out or size limit has to write it after
  // Serve().
  TKVIniFile &ini = m_settings->IniFile();
  ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"), m_server->Root());
  ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("TimeoutMs"), QStringLiteral("3000"));
  ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("MaxReplyBytes"), QString());
}

QStringList TestOnlineUpdate::Run(TOnlineUpdateWork &work, const std::function<void()> &run)
{
  QStringList lines;
  // The handler refers to the local list, so it is replaced before returning; a later log line
  // would otherwise be written to a list that no longer exists. A QCOMPARE that fails inside run()
  // leaves just that lambda, and the case carries on after it.
  work.Context.Log = [&lines](const QString &line) { lines << line; };
  run();
  work.Context.Log = [](const QString &) {};
  return lines;
}

// ---- downloader ---------------------------------------------------------------------

void TestOnlineUpdate::downloaderRefusesWhatIsUnsafe_data()
{
  QTest::addColumn<QString>("root");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<bool>("fetched");
  // This reply is 105 bytes long and the test sets the limit to 4200. With 4000 blanks it has 4105
  // bytes and passes; with 5000 it has 5105 and is refused.
  const QByteArray good = ServiceXml(QStringLiteral("<A>1</A>"));
  QTest::newRow("https") << "" << good << true;
  QTest::newRow("long reply within the limit") << "" << good + QByteArray(4000, ' ') << true;
  QTest::newRow("plain http address") << "http" << good << false;
  QTest::newRow("reply beyond the limit") << "" << good + QByteArray(5000, ' ') << false;
}

void TestOnlineUpdate::downloaderRefusesWhatIsUnsafe()
{
  QFETCH(QString, root);
  QFETCH(QByteArray, body);
  QFETCH(bool, fetched);
  Serve({{QStringLiteral("/x"), body}});
  m_settings->IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("MaxReplyBytes"),
                                    QStringLiteral("4200"));
  // Just the scheme changes, from https to http, while host and port stay those of the running
  // server. The zero requests checked at the end show that the refusal comes before anything is
  // sent.
  if (!root.isEmpty())
    m_settings->IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"),
                                      m_server->Root().replace(QLatin1String("https"), root));
  TWebDownloader d;
  const QString url = TWebDownloader::MethodUrl(QStringLiteral("x"));
  QCOMPARE(d.Download(url), fetched);
  // A refused reply must leave no partial body behind, also when it was dropped for its length
  // halfway through.
  QCOMPARE(d.Body().isEmpty(), !fetched);
  if (!root.isEmpty())
    QCOMPARE(m_server->Requests(), 0);
}

void TestOnlineUpdate::downloaderAbortEndsAHangingRequest()
{
  Serve({{QStringLiteral("/slow"), QByteArray()}});
  // The time-out is far above the 10 seconds allowed below, so a return within that time can be
  // put down to Abort() and not to the time-out.
  m_settings->IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("TimeoutMs"),
                                    QStringLiteral("20000"));
  TWebDownloader d;
  // The timer belongs to this same thread, so it fires only if Download() lets events run while it
  // waits.
  QTimer::singleShot(300, [&d] { d.Abort(); });
  QElapsedTimer clock;
  clock.start();
  QVERIFY(!d.Download(TWebDownloader::MethodUrl(QStringLiteral("slow"))));
  QVERIFY(clock.elapsed() < 10000);
  QVERIFY(d.Aborted());
  // The time-out of the settings ends it too.
  m_settings->IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("TimeoutMs"), QStringLiteral("300"));
  QVERIFY(!d.Download(TWebDownloader::MethodUrl(QStringLiteral("slow"))));
}

void TestOnlineUpdate::twoFetchesReachTheServer()
{
  Serve({{QStringLiteral("/same"), ServiceXml(QStringLiteral("<A>1</A>"))}});
  TWebDownloader d;
  QVERIFY(d.Download(TWebDownloader::MethodUrl(QStringLiteral("same"))));
  QVERIFY(d.Download(TWebDownloader::MethodUrl(QStringLiteral("same"))));
  // The downloader itself keeps nothing between fetches; the cache that
  // dayFetchedTwiceComesFromTheCache() checks belongs to the price update.
  QCOMPARE(m_server->Requests(), 2);
}

// ---- rates ------------------------------------------------------------------------

void TestOnlineUpdate::depositRatesNeedAllThreeReplies()
{
  // The RMB reply alone would be good for one rate. It must still not be stored, because the third
  // request gets a 404: nothing is applied until all three replies are there.
  const QString rmb =
      Rec("INFORMBSAVERATE",
          {{"TYPEID", QStringLiteral("1")}, {"SAVEENDTERM", QStringLiteral("12")}, {"RATE", QStringLiteral("1.5")}});
  Serve({{QStringLiteral("RMBSaveRate"), ServiceXml(rmb)},
         {QStringLiteral("ForeignSaveRate"), ServiceXml(QStringLiteral("<X/>"))},
         {QStringLiteral("OtherSaveRate"), "404"}});
  const int before = Count(QStringLiteral("select count(*) from HBRate"));
  TRateUpdate work;
  const QStringList log = Run(work, [&] { QCOMPARE(work.Update(TRateUpdate::DepositRates), 0); });
  QVERIFY2(log.contains(QStringLiteral("服务器没有返回数据！")), qPrintable(log.join(u'\n')));
  QCOMPARE(Count(QStringLiteral("select count(*) from HBRate")), before);
  // The row count above would not notice an existing row being overwritten, so this looks for the
  // rate itself: 1.5 % is 15000 ten-thousandths.
  QCOMPARE(Count(QStringLiteral(
               "select count(*) from HBRate where CurrType=1 and DepoType=2 and DepoTime=12 and ARate=15000")),
           0);
}

void TestOnlineUpdate::depositLines_data()
{
  QTest::addColumn<QString>("typeId");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<int>("written");
  QTest::addColumn<int>("stored");  // the rate in ten-thousandths of a percent
  // init() does not empty HBRate, so each row uses a rate that the other cases do not store; a row
  // left over from one of them would otherwise satisfy the count, or spoil it.
  QTest::newRow("a year's rate") << "1"
                                 << "1.2345" << 1 << 12345;
  // 0.00009 is 0.9 ten-thousandths, which is cut to 0, and a rate of 0 is not written.
  QTest::newRow("below 0.0001 %") << "1"
                                  << "0.00009" << 0 << 0;
  QTest::newRow("above 100 %") << "1"
                               << "150" << 0 << 1500000;
  // The rate itself is valid here, so it is the TYPEID of 9 alone that keeps the record out.
  QTest::newRow("unknown kind") << "9"
                                << "1.3579" << 0 << 13579;
}

void TestOnlineUpdate::depositLines()
{
  QFETCH(QString, typeId);
  QFETCH(QString, rate);
  QFETCH(int, written);
  QFETCH(int, stored);
  const QString rmb =
      Rec("INFORMBSAVERATE", {{"TYPEID", typeId}, {"SAVEENDTERM", QStringLiteral("12")}, {"RATE", rate}});
  // A reply without rate records still counts as received, so these two let the RMB record through
  // without adding anything to the count.
  const QByteArray empty = ServiceXml(QStringLiteral("<X/>"));
  Serve(
      {{QStringLiteral("RMBSaveRate"), ServiceXml(rmb)},
       {QStringLiteral("ForeignSaveRate"), empty},
       {QStringLiteral("OtherSaveRate"), empty},
       {QStringLiteral("ServerTime"),
        ServiceXml(QStringLiteral("<TBSERVERTIME><TBTIME><TIME>2024-06-13 08:00:00</TIME></TBTIME></TBSERVERTIME>"))}});
  TRateUpdate work;
  const QStringList log = Run(work, [&] { QCOMPARE(work.Update(TRateUpdate::DepositRates), written); });
  // TYPEID 1 is stored as DepoType 2, which is why the two numbers differ. The expected count
  // doubles as the number of rows, 1 or 0.
  QCOMPARE(
      Count(QStringLiteral("select count(*) from HBRate where CurrType=1 and DepoType=2 and DepoTime=12 and ARate=?"),
            {stored}),
      written);
  QVERIFY(
      log.contains(written ? QStringLiteral("成功地更新了1条存款利率记录") : QStringLiteral("没有存款利率记录被更新")));
  // The server's time is the day before the fixed clock, so this date shows that the server's day
  // is recorded and not the local one.
  if (written)
    QCOMPARE(m_settings->IniFile().ReadString(QStringLiteral("OnlineUpdate"), QStringLiteral("SavingRate"), QString()),
             QStringLiteral("2024-06-13"));
}

void TestOnlineUpdate::exchangeLines_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("symbol");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("check");   // a count query that must give 1 afterwards
  QTest::addColumn<int>("currencies");  // currencies added
  // Prices are stored in ten-thousandths: 7.2512 becomes 72512. The rows that expect no change
  // look for the starting values, 71000 for currency 2 and 10000 for currency 1.
  QTest::newRow("known currency repriced")
      << "美元"
      << "USD"
      << "7.2512"
      << "select count(*) from TBCurrency where TransObjID=2 and RMBPrice=72512" << 0;
  QTest::newRow("RMB skipped") << "人民币"
                               << "RMB"
                               << "2"
                               << "select count(*) from TBCurrency where TransObjID=1 and RMBPrice=10000" << 0;
  QTest::newRow("base currency never repriced")
      << "人民币"
      << "CNY"
      << "2"
      << "select count(*) from TBCurrency where TransObjID=1 and RMBPrice=10000" << 0;
  QTest::newRow("empty symbol skipped") << "美元"
                                        << ""
                                        << "9"
                                        << "select count(*) from TBCurrency where TransObjID=2 and RMBPrice=71000" << 0;
  // An empty name must not be taken for a match with the first currency, whose price would then
  // become 90000. No currency is added for it either.
  QTest::newRow("empty name does not match the first currency")
      << ""
      << "XYZ"
      << "9"
      << "select count(*) from TBCurrency where TransObjID=1 and RMBPrice=10000" << 0;
  // A count query must give 1, so the comparison with 2 is made inside the SQL, where a true
  // result counts as 1. Both new rows carry 0.2, stored as 2000.
  QTest::newRow("new currency: cash and bill")
      << "泰铢"
      << "THB"
      << "0.2"
      << "select count(*)=2 from TBCurrency where EnglishAbbr='THB' and RMBPrice=2000" << 2;
  QTest::newRow("negative price skipped")
      << "美元"
      << "USD"
      << "-7"
      << "select count(*) from TBCurrency where TransObjID=2 and RMBPrice=71000" << 0;
}

void TestOnlineUpdate::exchangeLines()
{
  QFETCH(QString, name);
  QFETCH(QString, symbol);
  QFETCH(QString, price);
  QFETCH(QString, check);
  QFETCH(int, currencies);
  const QString rec = Rec("INFOQUOTEPRICE", {{"CURRNAME", name}, {"CURRSYMBOL", symbol}, {"SELLPRICE", price}});
  Serve({{QStringLiteral("ExchangeRate"), ServiceXml(rec)}});
  const int before = Count(QStringLiteral("select count(*) from TBCurrency"));
  TRateUpdate work;
  Run(work, [&] { work.Update(TRateUpdate::ExchangeRates); });
  QCOMPARE(Count(check), 1);
  // Checked apart from the price query, since a skipped line could leave the known price alone and
  // still add a currency.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBCurrency")), before + currencies);
}

// The log counts the reply's lines, not the currency rows (cash and bill) one line prices.
void TestOnlineUpdate::exchangeLogCountsLines()
{
  const auto line = [](const char *name, const char *symbol, const char *price) {
    return Rec("INFOQUOTEPRICE", {{"CURRNAME", QString::fromUtf8(name)},
                                  {"CURRSYMBOL", QString::fromLatin1(symbol)},
                                  {"SELLPRICE", QString::fromLatin1(price)}});
  };
  // The dollar exists already, while baht and kip are new and bring two rows each: three lines in
  // the log, four rows more in the table.
  Serve({{QStringLiteral("ExchangeRate"),
          ServiceXml(line("美元", "USD", "7.25") + line("泰铢", "THB", "0.2") + line("老挝基普", "LAK", "0.0003"))}});
  const int before = Count(QStringLiteral("select count(*) from TBCurrency"));
  TRateUpdate work;
  const QStringList log = Run(work, [&] { QCOMPARE(work.Update(TRateUpdate::ExchangeRates), 3); });
  QVERIFY2(log.contains(QStringLiteral("成功地更新了3条外汇汇率记录")), qPrintable(log.join(u'\n')));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBCurrency")), before + 4);
}

void TestOnlineUpdate::feeOfMinusOneKeepsTheRate()
{
  // Reads one column of the fee row of Type 1. The column name is put into the SQL text because a
  // bound parameter can stand for a value but not for a column.
  auto fee = [](int type, const char *col) {
    TKvQuery q;
    q.OpenSQL(QStringLiteral("select %1 from link.TbTransFee where Type=?").arg(QLatin1String(col)), {type});
    return q.Field(0).AsFloat();
  };
  // Read before the update, so the case needs no knowledge of the rate the database starts with.
  const double stamp = fee(1, "YHSL");
  const QString rec = Rec("InfoDealFee", {{"BondType", QStringLiteral("6")},
                                          {"TypeName", QStringLiteral("A")},
                                          {"YJ", QStringLiteral("0.25")},
                                          {"YHS", QStringLiteral("-1")},
                                          {"ZDYJ", QStringLiteral("5")},
                                          {"GHF", QStringLiteral("-1")},
                                          {"FJF", QStringLiteral("0")},
                                          {"JSF", QStringLiteral("-1")},
                                          {"JYGF", QStringLiteral("-1")}});
  Serve({{QStringLiteral("GetStockDealFee"), ServiceXml(rec)}});
  TRateUpdate work;
  Run(work, [&] { QCOMPARE(work.Update(TRateUpdate::TradingFees), 1); });
  // The record says BondType 6, yet the row it changes is the one of Type 1. The reply gives
  // percent and the table holds a fraction, so 0.25 arrives as 0.0025.
  QCOMPARE(fee(1, "YJFL"), 0.0025);
  QCOMPARE(fee(1, "YHSL"), stamp);
}

// Figures of every reply kind are read as the decimals they write: the rate cut to
// ten-thousandths of a percent, prices and fees rounded half away from zero to four
// decimals. A figure that is no number of its range leaves its line out, with a log line.
void TestOnlineUpdate::replyFigures_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("text");
  QTest::addColumn<qint64>("stored");  // ten-thousandths; -1: what was stored stays
  QTest::addColumn<bool>("bad");       // logged as a figure that is no number
  QTest::newRow("rate 2.28") << "rate"
                             << "2.28" << qint64(22800) << false;
  // 0.00005 is half a ten-thousandth. A rate is cut, leaving 0 and so nothing to store; the price
  // row with the same text is rounded up to 1.
  QTest::newRow("rate 0.00005 cut to nothing") << "rate"
                                               << "0.00005" << qint64(-1) << false;
  QTest::newRow("rate NaN") << "rate"
                            << "NaN" << qint64(-1) << true;
  QTest::newRow("rate inf") << "rate"
                            << "inf" << qint64(-1) << true;
  // 123456.5 ten-thousandths round up to 123457. A binary double cannot hold 12.34565 exactly, so
  // going through one could land on the wrong side of the half.
  QTest::newRow("price 12.34565") << "price"
                                  << "12.34565" << qint64(123457) << false;
  // A negative price is a number, so its line is left out without the log entry that NaN causes.
  QTest::newRow("price -12.34565") << "price"
                                   << "-12.34565" << qint64(-1) << false;
  QTest::newRow("price 0.00005") << "price"
                                 << "0.00005" << qint64(1) << false;
  QTest::newRow("price NaN") << "price"
                             << "NaN" << qint64(-1) << true;
  // About 10 to the power of 20, more than a 64-bit integer can hold even before scaling to
  // ten-thousandths.
  QTest::newRow("price beyond any price") << "price"
                                          << "99999999999999999999" << qint64(-1) << true;
  QTest::newRow("fund value") << "fund"
                              << "1.23456" << qint64(12346) << false;
  QTest::newRow("fund value inf") << "fund"
                                  << "inf" << qint64(-1) << true;
  QTest::newRow("exchange rate 12.34565") << "exchange"
                                          << "12.34565" << qint64(123457) << false;
  QTest::newRow("exchange rate NaN") << "exchange"
                                     << "NaN" << qint64(-1) << true;
  QTest::newRow("minimum commission") << "fee"
                                      << "5.5" << qint64(55000) << false;
  QTest::newRow("minimum commission huge") << "fee"
                                           << "99999999999999999999" << qint64(-1) << true;
  QTest::newRow("minimum commission NaN") << "fee"
                                          << "NaN" << qint64(-1) << true;
}

void TestOnlineUpdate::replyFigures()
{
  QFETCH(QString, kind);
  QFETCH(QString, text);
  QFETCH(qint64, stored);
  QFETCH(bool, bad);
  // The stored figure in ten-thousandths, -1 when there is none.
  const auto value = [&kind]() -> qint64 {
    // Three of the columns already hold ten-thousandths. ZDYJ holds whole units, so it is scaled
    // in the SQL, and rounding the result clears the noise of the floating-point product.
    const QString sql = kind == u"rate"
                            ? QStringLiteral("select ARate from HBRate where CurrType=1 and DepoType=2 and DepoTime=12")
                        : kind == u"exchange" ? QStringLiteral("select RMBPrice from TBCurrency where TransObjID=2")
                        : kind == u"fee"      ? QStringLiteral("select ZDYJ * 10000 from link.TbTransFee where Type=1")
                                         : QStringLiteral("select Price from TBSecuPrice where PriceDate='2024-06-13'");
    TKvQuery q;
    return q.OpenSQL(sql) && !q.Eof() ? qRound64(q.Field(0).AsFloat()) : -1;
  };
  // Rates, currencies and fees have a row that other cases may have changed, so the old value is
  // read and not assumed. For prices and funds it is -1, as init() empties their table.
  const qint64 before = value();
  TOnlineContext ctx;
  QStringList log;
  ctx.Log = [&log](const QString &line) { log << line; };
  // These are the comma-separated lines the apply step works on. Prices and funds need a date line
  // first; a fund line then has three fields and a security line four.
  if (kind == u"rate")
    OnlineApply::DepositRates({QStringLiteral("人民币,1,12,") + text}, ctx);
  else if (kind == u"exchange")
    OnlineApply::ExchangeRates({QStringLiteral("美元,USD,") + text}, ctx);
  else if (kind == u"fee")
    OnlineApply::TradingFees({QStringLiteral("6,-1,-1,%1,-1,-1,-1,-1").arg(text)}, ctx);
  else
    OnlineApply::Quotes(kind == u"fund",
                        {QStringLiteral("date,2024-06-13,0"),
                         kind == u"fund" ? QStringLiteral("110011,易方达,") + text
                                         : QStringLiteral("8000001,平安银行,") + text + QStringLiteral(",1")},
                        QDate(), false, ctx);
  QCOMPARE(value(), stored < 0 ? before : stored);
  // Matches the beginning of the line, since the rest of the message may differ from figure to
  // figure.
  const bool logged = std::any_of(log.cbegin(), log.cend(), [](const QString &l) { return l.startsWith(u"数值无效"); });
  QVERIFY2(logged == bad, qPrintable(log.join(u'\n')));
}

// A price that is no number is one bad line: the securities the same reply added, and
// the other prices, stay.
void TestOnlineUpdate::badFigureLeavesTheRestOfTheReply()
{
  // The bad record stands between two good ones, so giving up at the first bad figure would lose
  // the price of 000004. The padding lifts the reply over the minimum size for prices.
  Serve({{QStringLiteral("LatestSecuritiesPrices"),
          ServiceXml(PriceReply(QStringLiteral("2024-06-13"),
                                {Spj(QStringLiteral("000002"), QStringLiteral("万科"), QStringLiteral("8.5")),
                                 Spj(QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("NaN")),
                                 Spj(QStringLiteral("000004"), QStringLiteral("国华"), QStringLiteral("4"))}),
                     9000)}});
  TPriceUpdate work(false);
  // The 3 returned goes with the securities added, while the log line below speaks of the 2 prices
  // stored.
  const QStringList log = Run(work, [&] { QCOMPARE(work.UpdateDay(QDate(), false), 3); });
  QVERIFY2(log.contains(QStringLiteral("成功地更新了2条证券价格记录")), qPrintable(log.join(u'\n')));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecurities where SecuCode in ('000001','000002','000004')")),
           3);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice where SecuCode='000002' and Price=85000")), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice where SecuCode='000001'")), 0);
}

// ---- prices -----------------------------------------------------------------------

void TestOnlineUpdate::priceReplies_data()
{
  QTest::addColumn<QByteArray>("reply");
  QTest::addColumn<QString>("check");  // a count query that must give 1 afterwards
  QTest::addColumn<QString>("logLine");
  // The test stores a price of 9 for 000001 on this same day before each row, so a row either
  // replaces that quote or has to leave it alone.
  const QString d = QStringLiteral("2024-06-13");
  QTest::newRow("known security priced")
      << ServiceXml(PriceReply(d, {Spj(QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("10.5"))}),
                    9000)
      << "select count(*) from TBSecuPrice where SecuCode='000001' and PriceDate='2024-06-13' and Price=105000 and "
         "ObjType=3"
      << "成功地更新了1条证券价格记录";
  // "9.0" and the stored 9 are the same amount, so the comparison has to be by value and not by
  // text.
  QTest::newRow("same price as stored is not counted")
      << ServiceXml(PriceReply(d, {Spj(QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("9.0"))}),
                    9000)
      << "select count(*) from TBSecuPrice where SecuCode='000001' and PriceDate='2024-06-13'"
      << "没有证券价格记录被更新";
  QTest::newRow("renamed security")
      << ServiceXml(PriceReply(d, {Spj(QStringLiteral("000001"), QStringLiteral("平安"), QStringLiteral("10"))}), 9000)
      << "select count(*) from TBSecurities where SecuCode='000001' and SecuName='平安'"
      << "成功地更新了1条证券价格记录";
  // The security is added once although two records name it, and the later price, 8.5, is the one
  // that remains.
  QTest::newRow("a code twice: one security, the last price")
      << ServiceXml(PriceReply(d, {Spj(QStringLiteral("000002"), QStringLiteral("万科"), QStringLiteral("8")),
                                   Spj(QStringLiteral("000002"), QStringLiteral("万科"), QStringLiteral("8.5"))}),
                    9000)
      << "select count(*) from TBSecuPrice where SecuCode='000002' and Price=85000"
      << "成功地添加了1条证券记录";
  // The day is after the fixed 2024-06-14. The query asks that no price of 10, stored as 100000,
  // exists at all, under whatever date.
  QTest::newRow("future date changes nothing")
      << ServiceXml(PriceReply(QStringLiteral("2024-07-01"),
                               {Spj(QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("10"))}),
                    9000)
      << "select count(*)=0 from TBSecuPrice where Price=100000"
      << "操作终止：价格日期2024-07-01晚于今天";
  // The tag "oops" is neither escaped nor closed, so the outer document itself is broken. The
  // count of 1 is the quote stored beforehand, still alone in the table.
  QTest::newRow("malformed reply") << QByteArray("<?xml version=\"1.0\"?><string>&lt;PRICE&gt;<oops></string>" +
                                                 QByteArray(9000, ' '))
                                   << "select count(*)=1 from TBSecuPrice"
                                   << "解析失败";
  QTest::newRow("reply with a DTD")
      << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE string [<!ENTITY e \"x\">]><string>&e;</string>" +
                    QByteArray(9000, ' '))
      << "select count(*)=1 from TBSecuPrice"
      << "解析失败";
  QTest::newRow("no price records") << ServiceXml(PriceReply(d, {}), 9000) << "select count(*)=1 from TBSecuPrice"
                                    << "解析失败";
  // The content is good and just the padding is missing, so the size alone makes this count as no
  // data.
  QTest::newRow("too short to be a price reply")
      << ServiceXml(PriceReply(d, {Spj(QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("10"))}))
      << "select count(*)=1 from TBSecuPrice"
      << "服务器没有返回数据！";
}

void TestOnlineUpdate::priceReplies()
{
  QFETCH(QByteArray, reply);
  QFETCH(QString, check);
  QFETCH(QString, logLine);
  const int id = AddSecurity(QStringLiteral("000001"), QStringLiteral("平安银行"));
  TPrice stored;
  stored.PriceDate = QDate(2024, 6, 13);
  stored.ObjectID = id;
  // Matches the "9.0" row and differs from the 10, 10.5 and 8.5 of the others. SaveQuote() gets 3,
  // the ObjType the first row's query looks for.
  stored.MessureQuant = Money::FromInt(9);
  QVERIFY(stored.SaveQuote(3, QStringLiteral("000001")));
  Serve({{QStringLiteral("LatestSecuritiesPrices"), reply}});
  // false selects securities and true, used by the fund case, selects funds. An empty QDate asks
  // for the latest prices; a real date goes to the address with ModifyDate.
  TPriceUpdate work(false);
  const QStringList log = Run(work, [&] { work.UpdateDay(QDate(), false); });
  QVERIFY2(std::any_of(log.begin(), log.end(), [&](const QString &l) { return l.startsWith(logLine); }),
           qPrintable(log.join(u'\n')));
  QCOMPARE(Count(check), 1);
}

void TestOnlineUpdate::onlyHeldPricesIndexCodesAndAddsNothing()
{
  AddSecurity(QStringLiteral("399001"), QStringLiteral("深证成指"), 0);
  AddSecurity(QStringLiteral("000001"), QStringLiteral("平安银行"));
  // One record each for an index, a known security that the book does not hold, and a code it has
  // never seen. With the second argument true, just the index gets its price.
  const QByteArray reply =
      ServiceXml(PriceReply(QStringLiteral("2024-06-13"),
                            {Spj(QStringLiteral("399001"), QStringLiteral("深证成指"), QStringLiteral("9000")),
                             Spj(QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("10")),
                             Spj(QStringLiteral("000009"), QStringLiteral("新的"), QStringLiteral("3"))}),
                 9000);
  Serve({{QStringLiteral("LatestSecuritiesPrices"), reply}});
  const int securities = Count(QStringLiteral("select count(*) from TBSecurities"));
  TPriceUpdate work(false);
  // The result is 0 even though the index price is stored, because no security was added.
  Run(work, [&] { QCOMPARE(work.UpdateDay(QDate(), true), 0); });
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecurities")), securities);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice where SecuCode='399001'")), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice where SecuCode in ('000001','000009')")), 0);
}

void TestOnlineUpdate::rangeIsTheLast31DaysNewestFirst()
{
  // Every day gets a 404, which must not end the run: the 31 requests below come about because
  // each failed day is followed by the next.
  Serve({{QStringLiteral("SecuritiesPrices?ModifyDate="), "404"}});
  TPriceUpdate work(false);
  QDate begin = kToday.addDays(-45);
  Run(work, [&] { work.UpdateRange(begin, kToday, false); });
  // begin is passed by reference and moved forward. 45 days back is cut to 30, and with today
  // included that makes 31 days, from 2024-05-15 to 2024-06-14.
  QCOMPARE(begin, kToday.addDays(-30));
  const QStringList paths = m_server->Paths();
  QCOMPARE(paths.size(), 31);
  QVERIFY(paths.first().endsWith(QLatin1String("ModifyDate=2024-06-14")));
  QVERIFY(paths.last().endsWith(QLatin1String("ModifyDate=2024-05-15")));
}

void TestOnlineUpdate::dayFetchedTwiceComesFromTheCache()
{
  const QByteArray reply =
      ServiceXml(PriceReply(QStringLiteral("2024-06-12"),
                            {Spj(QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("10"))}),
                 9000);
  Serve({{QStringLiteral("SecuritiesPrices?ModifyDate=2024-06-12"), reply}});
  TPriceUpdate work(false);
  Run(work, [&] { work.UpdateDay(QDate(2024, 6, 12), false); });
  // The log of the first run is dropped, so the line about reading the stored day must come from
  // the second, and the server still counts a single request.
  const QStringList log = Run(work, [&] { work.UpdateDay(QDate(2024, 6, 12), false); });
  QCOMPARE(m_server->Requests(), 1);
  QVERIFY(log.contains(QStringLiteral("直接读取已下载的2024年6月12日的证券价格")));
}

void TestOnlineUpdate::fundLineOfFourFieldsIsIgnored()
{
  auto fund = [](const QString &code, const QString &name, const QString &value) {
    return Rec("TBOPENFUNDNETVALUE",
               {{"CoDe", code}, {"SHORTNAME", name}, {"MARKETPLACE", QStringLiteral("1")}, {"FUNDPERNETVALUE", value}});
  };
  // The comma in "A,B" splits the second fund's line into four fields, 110022, A, B and 2. Such a
  // line is dropped whole instead of storing a wrong name or value, and the good fund beside it is
  // kept.
  const QString records =
      QStringLiteral("<OPENFUNDNETVALUE><TBDATE><DATE>2024-06-13</DATE></TBDATE>%1%2</OPENFUNDNETVALUE>")
          .arg(fund(QStringLiteral("110011"), QStringLiteral("易方达"), QStringLiteral("1.2345")),
               fund(QStringLiteral("110022"), QStringLiteral("A,B"), QStringLiteral("2")));
  Serve({{QStringLiteral("LatestOpenFundNetValue"), ServiceXml(records, 3000)}});
  TPriceUpdate work(true);
  Run(work, [&] { QCOMPARE(work.UpdateDay(QDate(), false), 1); });
  QCOMPARE(Count(QStringLiteral("select count(*) from TBOpenFund where Code='110011' and ShortName='易方达'")), 1);
  QCOMPARE(
      Count(QStringLiteral("select count(*) from TBSecuPrice where ObjType=4 and SecuCode='110011' and Price=12345")),
      1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBOpenFund where Code='110022'")), 0);
}

// Without a service address nothing is asked and the log says why; without a signing
// key the magazine is not even announced.
void TestOnlineUpdate::withoutServiceOrKey()
{
  // The server has good answers ready for both kinds of update, so a request count of 0 means that
  // nothing was asked and not that nothing was found.
  Serve({{QStringLiteral("ExchangeRate"), ServiceXml(Rec("INFOQUOTEPRICE", {{"CURRNAME", QStringLiteral("美元")},
                                                                            {"CURRSYMBOL", QStringLiteral("USD")},
                                                                            {"SELLPRICE", QStringLiteral("7")}}))},
         {QStringLiteral("configure_KV5"), "InfoModiDate=2024-06-10 09:00:00\r\n"}});
  TRateUpdate noKey;
  noKey.MagazineKey.clear();
  QVERIFY2(Run(noKey, [&] { noKey.Update(TRateUpdate::Magazine); })
               .contains(QStringLiteral("操作终止：") + QString::fromUtf8(Signature::NoKeyText)),
           "no word of the missing key");
  QCOMPARE(m_server->Requests(), 0);
  // What follows holds for builds whose default address is empty, since with the setting deleted
  // the default applies. The check of the missing key above has run in either case.
  if (!QString::fromLatin1(TOnlineSettings::DefaultServiceUrl).isEmpty())
    QSKIP("this build has a service address");
  QVERIFY(m_settings->IniFile().DeleteKey(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL")));
  TRateUpdate work;
  const QStringList log =
      Run(work, [&] { QCOMPARE(work.Update(TRateUpdate::ExchangeRates | TRateUpdate::Magazine), 0); });
  const QString why = QStringLiteral("操作终止：") + QString::fromUtf8(TOnlineSettings::NoServiceText);
  // Two kinds of update were asked for in one call, and each one logs the reason for itself.
  QCOMPARE(log.count(why), 2);
  QCOMPARE(m_server->Requests(), 0);
}

// The main function and the moc code need just the class declaration, so the magazine members can
// be defined below them.
KV_TEST_MAIN(TestOnlineUpdate)
#include "tst_onlineupdate.moc"

// ---- magazine ---------------------------------------------------------------------

void TestOnlineUpdate::magazine_data()
{
  QTest::addColumn<QByteArray>("entry");       // the second entry of the archive
  QTest::addColumn<bool>("wrongKey");          // signed by another key
  QTest::addColumn<QString>("maxReplyBytes");  // setting
  QTest::addColumn<QString>("stored");         // the magazine date stored before
  QTest::addColumn<bool>("installed");
  QTest::addColumn<QString>("logged");
  const QString failed = QStringLiteral("操作终止：下载失败");
  // The server announces 2024-06-10 09:00:00, so the stored date of 2024-06-01 is older and the
  // archive is fetched.
  QTest::newRow("signed archive") << QByteArray("img/a.png") << false << ""
                                  << "2024-06-01 08:00:00" << true << "下载完毕";
  QTest::newRow("first magazine") << QByteArray("img/a.png") << false << ""
                                  << "" << true << "下载完毕";
  QTest::newRow("wrong signature") << QByteArray("img/a.png") << true << ""
                                   << "" << false << failed;
  // "img/.." cancels out and the second ".." leaves the magazine folder. The test looks for
  // evil.htm in the user folder afterwards.
  QTest::newRow("entry climbs out") << QByteArray("img/../../evil.htm") << false << ""
                                    << "" << false << failed;
  QTest::newRow("absolute entry") << QByteArray("/tmp/evil.htm") << false << ""
                                  << "" << false << failed;
  QTest::newRow("backslash entry") << QByteArray("..\\evil.htm") << false << ""
                                   << "" << false << failed;
  // The picture alone has 800 bytes that do not compress, so the archive is bound to exceed the
  // limit of 600.
  QTest::newRow("oversized archive") << QByteArray("img/a.png") << false << "600"
                                     << "" << false << failed;
  // The stored date equals the announced one, and equal does not count as newer.
  QTest::newRow("not newer") << QByteArray("img/a.png") << false << ""
                             << "2024-06-10 09:00:00" << false << "操作终止：周刊已经是最新版本";
}

void TestOnlineUpdate::magazine()
{
  QFETCH(QByteArray, entry);
  QFETCH(bool, wrongKey);
  QFETCH(QString, maxReplyBytes);
  QFETCH(QString, stored);
  QFETCH(bool, installed);
  QFETCH(QString, logged);
  // libsodium has to be initialised before keys are made. It returns 0 the first time and 1 when
  // that was done already, so both are accepted; -1 is failure.
  QVERIFY(sodium_init() >= 0);
  const KvTest::SigningKey signer;
  const QString archivePath = QDir::temp().filePath(QStringLiteral("kv-magazine-test.zip"));
  QByteArray picture(800, '\0');  // does not compress: the archive exceeds 600 bytes
  // fillRange() counts 32-bit words, hence 800 / 4 = 200. The fixed seed gives the same picture in
  // every run.
  QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
  KvTest::WriteZip(archivePath, {{"index.htm", "<html>新一期</html>"}, {entry, picture}});
  QFile archiveFile(archivePath);
  QVERIFY(archiveFile.open(QIODevice::ReadOnly));
  const QByteArray archive = archiveFile.readAll();
  QFile::remove(archivePath);
  // The signature covers the bytes of the whole archive and is served as Base64 text. For the
  // wrong key a second pair signs, while the update goes on checking with the public key of
  // signer.
  const QByteArray signature = (wrongKey ? KvTest::SigningKey() : signer).Sign(archive).toBase64();

  // An earlier magazine is in place and must stay exactly as it is on any failure.
  const QString folder = TRateUpdate::MagazineFolder();
  QDir(folder).removeRecursively();
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(Paths::WriteWholeFile(folder + QStringLiteral("/index.htm"), QStringLiteral("old")));
  // A file left by an earlier run would make the check for evil.htm fail for no fault of this row.
  QFile::remove(Paths::UserPath(QStringLiteral("evil.htm")));

  // The reply must contain the server's own address, which is known once it runs. So it starts
  // with no answers and they are filled in afterwards.
  Serve({});
  const QString url = m_server->Root() + QStringLiteral("/files/weekly.zip");
  // The blanks around the address are deliberate test input: the value has to be trimmed before
  // use. The signature is expected at the archive's address with ".sig" added.
  m_replies = QHash<QString, QByteArray>(
      {{QStringLiteral("configure_KV5"), "InfoModiDate=2024-06-10 09:00:00\r\nInfoURL= " + url.toUtf8() + " \r\n"},
       {QStringLiteral("/files/weekly.zip"), archive},
       {QStringLiteral("/files/weekly.zip.sig"), signature}});
  TKVIniFile &ini = m_settings->IniFile();
  // Has to come after Serve(), which clears this setting.
  if (!maxReplyBytes.isEmpty())
    ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("MaxReplyBytes"), maxReplyBytes);
  ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("InfoMagazine"), stored);

  TRateUpdate work;
  work.MagazineKey = signer.pk;
  const QStringList log = Run(work, [&] { work.Update(TRateUpdate::Magazine); });
  QVERIFY2(log.contains(logged), qPrintable(log.join(u'\n')));

  QFile index(folder + QStringLiteral("/index.htm"));
  QVERIFY(index.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(index.readAll()),
           installed ? QStringLiteral("<html>新一期</html>") : QStringLiteral("old"));
  QCOMPARE(QFile::exists(folder + QStringLiteral("/img/a.png")), installed);
  QVERIFY(!QFile::exists(Paths::UserPath(QStringLiteral("evil.htm"))));
  // The stored date moves on only with an installed magazine. After a failure it stays as it was,
  // so the same issue still counts as new at the next update.
  QCOMPARE(ini.ReadString(QStringLiteral("OnlineUpdate"), QStringLiteral("InfoMagazine"), QString()),
           installed ? QStringLiteral("2024-06-10 09:00:00") : stored);
  // Nothing half-done stays behind in the user's data folder.
  QCOMPARE(
      QDir(Paths::UserRoot())
          .entryList({QStringLiteral(".install-*"), QStringLiteral(".magazine-*")}, QDir::AllEntries | QDir::Hidden),
      QStringList());
  // Applies to the "not newer" row: the one request is for the announcement, and neither archive
  // nor signature is fetched.
  if (logged.contains(QStringLiteral("最新")))
    QCOMPARE(m_server->Requests(), 1);
}

/*
 * Checks the price model by writing prices through TPrice, TCurrencyPrice and TPracPrice and
 * comparing what the book table TBStdPrice holds with what the TPriceMemory cache holds. Tests
 * that need tables build a PriceBook, which fills a temporary book by SQL and then loads the
 * cache; TablePrices and CachePrices turn both sides into the same text, so agreement is one
 * QCOMPARE. Rows inserted by plain SQL go around the cache, so a Load has to follow before cached
 * rates mean anything. Quotes live in TBSecuPrice and reach the book table by a save or by
 * SyncSecuPrices.
 */
#include "Book.h"
#include "BookContext.h"
#include "Clock.h"
#include "DicList.h"
#include "KvTest.h"
#include "Price.h"
#include "PriceMemory.h"

namespace {
// The clock is fixed to this day by PriceBook, and the dates written out in expected texts are
// counted from it: 30 days before is 2024-05-16, 5 days after is 2024-06-20. Changing it means
// changing those texts too.
QDate Today() { return QDate(2024, 6, 15); }
Money M(double v) { return Money::FromDouble(v); }

using KvTest::Exec;

using KvTest::Count;

// Object ids of the fixture rows. Gaps are left between them because a test adds a second share as
// Share + 1.
constexpr int Share = 100, Fund = 110, Bond = 120, Item = 130;

// A book with a share "600001", a fund "F001", a bond and a household item, and its
// price cache loaded. The quote table is shared by every book of the test run: it is
// emptied first.
class PriceBook : public KvTest::TemplateBook {
public:
  // The order matters: the clock is fixed before anything can ask for today, the rows go in by
  // SQL, and the cache is loaded last so that it sees them.
  PriceBook()
  {
    Clock::SetFixed(Clock::Wall(Today(), QTime(10, 0)));
    Exec(QStringLiteral("delete from TBSecuPrice"));
    // The parent row in TBStdTransObject comes first, then the row of the object's own kind under
    // the same id. The second argument is that kind: 3 share, 4 fund, 5 bond, 2 household item.
    Object(Share, 3, QStringLiteral("600001"));
    Exec(QStringLiteral("insert into TBSecurities (TransObjID,SecuCode,SecuName,SecuType,CurrType) "
                        "values (?,'600001','浦发',2,1)"),
         {Share});
    Object(Fund, 4, QStringLiteral("基金"));
    Exec(QStringLiteral("insert into TBOpenFund (TransObjID,Code,ShortName,CurrType) values (?,'F001','基金',1)"),
         {Fund});
    Object(Bond, 5, QStringLiteral("国债"));
    Exec(QStringLiteral("insert into TBDebtObject (TransObjID,DebtName,CurrType) values (?,'国债',1)"), {Bond});
    Object(Item, 2, QStringLiteral("电视"));
    Exec(QStringLiteral("insert into TBPracObj (TransObjID,PracName,Type,MessureObjID) values (?,'电视',2,1)"), {Item});
    // The cache belongs to BookContext; the fixture only keeps a pointer to it.
    prices = &BookContext::Ensure<TPriceMemory>();
    prices->Load();
  }
  // This body runs before the base class destructor, so the book is still there for the delete and
  // for freeing what hangs on it.
  ~PriceBook()
  {
    Exec(QStringLiteral("delete from TBSecuPrice"));
    BookContext::FreeAll();
  }
  static void Object(int id, int kind, const QString &name)
  {
    Exec(QStringLiteral("insert into TBStdTransObject (TransObjID,ObjectTypeID,ObjName) values (?,?,?)"),
         {id, kind, name});
  }
  // Not owned. It stops being valid once BookContext frees the cache, so a test that calls Free
  // must not use it afterwards.
  TPriceMemory *prices;
};

// Book prices of an object as "measure:price@date" (price per one unit), from the
// table and from the cache, in the same order.
QStringList TablePrices(int object)
{
  TKvQuery q;
  // Sorting by date within a measure puts several quotes of one pair oldest first, so the last
  // text of a pair is its newest price.
  q.OpenSQL(QStringLiteral("select * from TBStdPrice where ObjectID=? order by MessureObjectID, PriceDate"), {object});
  QStringList out;
  for (; !q.Eof(); q.Next())
    out << QStringLiteral("%1:%2@%3")
               .arg(q.FieldByName(QStringLiteral("MessureObjectID")).AsInteger())
               .arg(q.FieldByName(QStringLiteral("MessureQuant")).AsCurrency().Div(
                        q.FieldByName(QStringLiteral("ObjectQuant")).AsCurrency()).Format(4))
               .arg(q.FieldByName(QStringLiteral("PriceDate")).AsDate().toString(Qt::ISODate));
  return out;
}

QStringList CachePrices(const TPriceMemory &prices, int object)
{
  // The map sorts by measure, which gives the order of TablePrices. It keeps one text per measure,
  // so the two lists can only be equal where the table has one row per pair; for currencies with
  // dated quotes compare with the newest one instead.
  QMap<int, QString> byMeasure;
  for (int i = 0; i < prices.Count(); ++i) {
    const TPriceEntry &e = prices.Entry(i);
    if (e.ObjectID == object)
      byMeasure.insert(e.MessureObjectID, QStringLiteral("%1:%2@%3")
                                              .arg(e.MessureObjectID)
                                              .arg(e.MessureQuant.Div(e.ObjectQuant).Format(4))
                                              .arg(e.PriceDate.toString(Qt::ISODate)));
  }
  return byMeasure.values();
}

bool SavePrice(TPrice &p, int object, double price, const QDate &date, int measure = 1)
{
  // ObjectQuant is left as the price object has it, one unit, so the price given is the price per
  // unit. The parameter is a base reference: a TCurrencyPrice or TPracPrice passed here still
  // saves by its own rules.
  p.ObjectID = object;
  p.MessureObjectID = measure;
  p.MessureQuant = M(price);
  p.PriceDate = date;
  return p.Save();
}
}

// Qt Test runs a slot once per row of the slot named the same with _data added. Tests do not build
// on each other: each makes its own cache or its own PriceBook.
class TestPrices : public QObject {
  Q_OBJECT
private slots:
  void conversion_data();
  void conversion();
  void cacheChangesRaiseTheDataVersion();
  void putKeepsTheNewerPriceStoreDoesNot();
  void loadTakesTheNewestPriceOfEachPair();
  void syncMakesTheNewestQuoteTheBookPrice();
  void saveKeepsTableAndCacheTogether_data();
  void saveKeepsTableAndCacheTogether();
  void saveWithoutMeasureWritesNothing();
  void failedSaveLeavesTableAndCacheAlone();
  void exchangeRatesAndItemValuesKeepOneRow();
  void currencyQuotesKeepTheirDates();
  void deletingARateRemovesOnlyThatPair();
  void loadAtFallsBackToTheQuote();
  void quoteFromADownload();
  void pruneSparesHeldObjects();
  void depositRates();
  void serviceOfTheOpenBook();
};

// The cache of the conversion cases: currency 2 at 8.0 and 3 at 1.06 in currency 1;
// share 100 at 12.5 in 1; share 101 at 12.5 in 2; fund 200 kept in 2 without a price;
// fund 201 unknown; bond 300 at 101.5 per 100 in 1; item 400 valued at 0 in 1.
void TestPrices::conversion_data()
{
  QTest::addColumn<int>("a");
  QTest::addColumn<int>("b");
  QTest::addColumn<double>("rate");
  QTest::newRow("same object without a price") << 5 << 5 << 1.0;
  QTest::newRow("the pair") << 100 << 1 << 12.5;
  // 1 / 12.5 = 0.08.
  QTest::newRow("the inverse of the pair") << 1 << 100 << 0.08;
  // 101.5 for 100 units is 1.015 for one; the object quantity has to be divided out.
  QTest::newRow("a price per 100") << 300 << 1 << 1.015;
  // Neither is priced in the other, so the path is 2 to 1 at 8.0 and then 1 to 3 at 1 / 1.06,
  // about 7.547.
  QTest::newRow("through the base currency") << 2 << 3 << 8.0 / 1.06;
  // 101 is priced in 2 only: 12.5 x 8.0 = 100.
  QTest::newRow("through the first object's currency") << 101 << 1 << 100.0;
  QTest::newRow("its currency, then the base currency") << 101 << 3 << 12.5 * 8.0 / 1.06;
  // No price exists, so one unit of 200 counts as one unit of its currency 2, and that converts at
  // 8.0.
  QTest::newRow("the currency an unpriced object is kept in") << 200 << 1 << 8.0;
  QTest::newRow("through the second object's currency") << 1 << 101 << 0.01;
  // With no path at all the rate is 1, not 0, so an amount passes through unchanged.
  QTest::newRow("nothing known") << 201 << 1 << 1.0;
  // A stored 0 is a real price and must not be taken for a missing one. Read the other way it
  // cannot be divided by, and the answer is that of an unknown pair.
  QTest::newRow("a price of 0") << 400 << 1 << 0.0;
  QTest::newRow("a price of 0 read inversely gives no rate") << 1 << 400 << 1.0;
}

void TestPrices::conversion()
{
  QFETCH(int, a);
  QFETCH(int, b);
  QFETCH(double, rate);
  TPriceMemory prices;
  const QDate d(2024, 1, 1);
  // The quantities go in as measure first, object second: 101.5 and 100 for the bond below mean
  // 101.5 of currency 1 for 100 units.
  prices.Put(2, 1, false, M(8), M(1), d);
  prices.Put(3, 1, false, M(1.06), M(1), d);
  prices.Put(100, 1, false, M(12.5), M(1), d);
  prices.Put(101, 2, false, M(12.5), M(1), d);
  prices.Put(300, 1, false, M(101.5), M(100), d);
  prices.Put(400, 1, false, M(0), M(1), d);
  prices.SetObjectCurrency(200, 2);
  // Inverse and chained rates come from floating point divisions, so they are compared within a
  // tolerance.
  QVERIFY(qAbs(prices.GetRate(a, b) - rate) < 1e-9);
}

void TestPrices::cacheChangesRaiseTheDataVersion()
{
  TPriceMemory prices;
  const QDate d(2024, 1, 1);
  auto raises = [](const std::function<void()> &change) {
    // Only a rise is asked for, not a rise by one, so a change may raise the version several
    // times.
    const int before = DataVersion();
    change();
    return DataVersion() > before;
  };
  QVERIFY(raises([&] { prices.Put(2, 1, false, M(8), M(1), d); }));
  // The price is older than the one held, but Store writes it all the same, so this is a change
  // and must be announced.
  QVERIFY(raises([&] { prices.Store(2, 1, false, M(7), M(1), d.addDays(-1)); }));
  QVERIFY(raises([&] { prices.SetObjectCurrency(9, 2); }));
  QVERIFY(raises([&] { prices.RemovePair(2, 1); }));
  // The pair was just removed; it is put back so that RemoveObject has something to remove.
  prices.Put(2, 1, false, M(8), M(1), d);
  QVERIFY(raises([&] { prices.RemoveObject(2); }));
  QVERIFY(raises([&] { prices.ForgetObject(9); }));
  QVERIFY(raises([&] { prices.Clear(); }));
}

void TestPrices::putKeepsTheNewerPriceStoreDoesNot()
{
  TPriceMemory prices;
  const QDate d(2024, 1, 10);
  prices.Put(100, 1, false, M(12), M(1), d);
  // Dated a day earlier than the price held, so Put leaves 12 in place. Store, given the same
  // values below, writes 11 without looking at the date.
  prices.Put(100, 1, false, M(11), M(1), d.addDays(-1));
  QCOMPARE(prices.GetRate(100, 1), 12.0);
  prices.Store(100, 1, false, M(11), M(1), d.addDays(-1));
  QCOMPARE(prices.GetRate(100, 1), 11.0);
  QCOMPARE(prices.Count(), 1);
  // Replacing all drops the object's other pairs.
  prices.Put(100, 2, false, M(2), M(1), d);
  // The third argument true makes this the only pair of object 100: the pairs with 1 and 2 go, and
  // the object's currency becomes 3.
  prices.Put(100, 3, true, M(3), M(1), d);
  QCOMPARE(prices.Count(), 1);
  QCOMPARE(prices.IndexOf(100, 3), 0);
  QCOMPARE(prices.ObjectCurrency(100), 3);
}

void TestPrices::loadTakesTheNewestPriceOfEachPair()
{
  PriceBook book;
  Exec(QStringLiteral("insert into TBStdPrice (PriceDate,ObjectID,MessureObjectID,ObjectQuant,MessureQuant) "
                      "values ('2024-01-02',?,1,10000,200000),('2024-03-02',?,1,10000,210000),"
                      "('2023-01-02',?,1,10000,190000)"),
       {Bond, Bond, Bond});
  // The rows went in with the newest one in the middle, so taking the first or the last row read
  // would give 20 or 19. Quantities are stored in ten-thousandths: 210000 / 10000 = 21.
  QVERIFY(book.prices->Load());
  QCOMPARE(book.prices->GetRate(Bond, 1), 21.0);
  // The template's rates; the fund's currency is known without a price.
  QCOMPARE(book.prices->GetRate(2, 1), 7.1);
  QCOMPARE(book.prices->ObjectCurrency(Fund), 1);
  QCOMPARE(book.prices->ObjectCurrency(Item), 1);
}

void TestPrices::syncMakesTheNewestQuoteTheBookPrice()
{
  PriceBook book;
  // For the share the newest day is June 12 with two quotes, 11.0 and 11.5, and the one inserted
  // later wins. The quote of June 14 has the share's code but ObjType 4, the kind of a fund, so it
  // must not count.
  Exec(QStringLiteral("insert into TBSecuPrice (SecuCode,PriceDate,Price,ObjectQuant,CurrType,ObjType) values "
                      "('600001','2024-06-10',100000,10000,1,3),('600001','2024-06-12',110000,10000,1,3),"
                      "('F001','2024-06-12',12000,10000,1,4),('600001','2024-06-14',999,10000,1,4),"
                      "('600001','2024-06-12',115000,10000,1,3)"));
  Exec(QStringLiteral("insert into TBStdPrice (PriceDate,ObjectID,MessureObjectID,ObjectQuant,MessureQuant) "
                      "values ('2024-06-01',?,1,10000,50000)"),
       {Share});
  // The sync replaces the book price of 5.0 from June 1 rather than adding a row. The load comes
  // second because it reads what the sync has written.
  QVERIFY(book.prices->SyncSecuPrices());
  QVERIFY(book.prices->Load());
  QCOMPARE(TablePrices(Share), QStringList{QStringLiteral("1:11.5000@2024-06-12")});
  QCOMPARE(TablePrices(Fund), QStringList{QStringLiteral("1:1.2000@2024-06-12")});
  QCOMPARE(CachePrices(*book.prices, Share), TablePrices(Share));
}

// Saving a share's price against the book price of the pair. "stored" is the date of
// the book price (none when empty), "saved" the date of the new price.
void TestPrices::saveKeepsTableAndCacheTogether_data()
{
  QTest::addColumn<int>("object");
  QTest::addColumn<QDate>("stored");
  QTest::addColumn<QDate>("saved");
  QTest::addColumn<QString>("bookPrice");
  const QDate t = Today();
  // A stored price is always 20 and the new one 10, so the text shows at once which of them became
  // the book price.
  QTest::newRow("no price yet") << Share << QDate() << t.addDays(-30) << QStringLiteral("1:10.0000@2024-05-16");
  QTest::newRow("newer than the stored price") << Share << t.addDays(-30) << t.addDays(-1)
                                               << QStringLiteral("1:10.0000@2024-06-14");
  QTest::newRow("older than the stored price") << Share << t.addDays(-1) << t.addDays(-30)
                                               << QStringLiteral("1:20.0000@2024-06-14");
  // A price for today wins even over one with a later date, unlike a price for a past day, which
  // loses to any newer one.
  QTest::newRow("today, with a later price stored") << Share << t.addDays(5) << t << QStringLiteral("1:10.0000@2024-06-15");
  QTest::newRow("the same day") << Share << t.addDays(-3) << t.addDays(-3) << QStringLiteral("1:10.0000@2024-06-12");
}

void TestPrices::saveKeepsTableAndCacheTogether()
{
  QFETCH(int, object);
  QFETCH(QDate, stored);
  QFETCH(QDate, saved);
  QFETCH(QString, bookPrice);
  PriceBook book;
  // An invalid QDate stands for no stored price, and the first save is skipped.
  if (stored.isValid()) {
    TPrice first;
    QVERIFY(SavePrice(first, object, 20, stored));
  }
  TPrice p;
  QVERIFY(SavePrice(p, object, 10, saved));
  QCOMPARE(TablePrices(object), QStringList{bookPrice});
  QCOMPARE(CachePrices(*book.prices, object), TablePrices(object));
  // Every saved price of a share joins the quote history.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice where SecuCode='600001' and ObjType=3 "
                                "and PriceDate=? and Price=100000"),
                 {saved}),
           object == Share ? 1 : 0);
  // A reopened book agrees as well.
  QVERIFY(book.prices->SyncSecuPrices());
  QVERIFY(book.prices->Load());
  // Compared with the table and not with bookPrice: the sync goes by the newest quote, and where a
  // price was stored for June 20 that need not be the one just saved.
  QCOMPARE(CachePrices(*book.prices, object), TablePrices(object));
}

void TestPrices::saveWithoutMeasureWritesNothing()
{
  PriceBook book;
  TPrice p;
  // Measure 0 names no currency. The refusal has to come before either table or the cache is
  // touched, which the next three checks confirm.
  QVERIFY(!SavePrice(p, Share, 10, Today(), 0));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdPrice where ObjectID=?"), {Share}), 0);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice")), 0);
  QCOMPARE(book.prices->IndexOf(Share, 0), -1);
  // Nor for an object the book does not have.
  QVERIFY(!SavePrice(p, 9999, 10, Today()));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdPrice where ObjectID=9999")), 0);
  // A negative price is kept as 0.
  QVERIFY(SavePrice(p, Bond, -3, Today()));
  QCOMPARE(TablePrices(Bond), QStringList{QStringLiteral("1:0.0000@2024-06-15")});
}

void TestPrices::failedSaveLeavesTableAndCacheAlone()
{
  PriceBook book;
  TPrice first;
  QVERIFY(SavePrice(first, Share, 20, Today().addDays(-1)));
  // The quote is written after the book price: its failure takes the book price back.
  Exec(QStringLiteral("create temp trigger NoQuotes before insert on link.TBSecuPrice "
                      "begin select raise(abort, 'disk full'); end"));
  TPrice p;
  QVERIFY(!SavePrice(p, Share, 10, Today()));
  QCOMPARE(TablePrices(Share), QStringList{QStringLiteral("1:20.0000@2024-06-14")});
  QCOMPARE(CachePrices(*book.prices, Share), TablePrices(Share));
  // The id stays 0 because its row was taken back; an id kept here would point at a row that does
  // not exist.
  QCOMPARE(p.ID, 0);
  // A temp trigger lasts as long as its connection, so it is dropped to let later quotes on it
  // through.
  Exec(QStringLiteral("drop trigger NoQuotes"));
}

void TestPrices::exchangeRatesAndItemValuesKeepOneRow()
{
  PriceBook book;
  TCurrencyPrice rate;
  QVERIFY(SavePrice(rate, 2, 7.2, Today()));
  // The day passed in is not kept: a plain exchange rate has one row per pair, shown under
  // 2003-01-01.
  QCOMPARE(TablePrices(2), QStringList{QStringLiteral("1:7.2000@2003-01-01")});
  TCurrencyPrice cross;
  // The same currency measured in 3 instead of 1 is another pair and gets its own row beside the
  // first.
  QVERIFY(SavePrice(cross, 2, 7.8, Today(), 3));
  QCOMPARE(TablePrices(2).size(), 2);
  QCOMPARE(CachePrices(*book.prices, 2), TablePrices(2));
  QVERIFY(rate.LoadPair(2, 3));
  QCOMPARE(rate.MessureQuant, M(7.8));

  // An item's value has one row, whatever its currency.
  TPracPrice value;
  QVERIFY(SavePrice(value, Item, 3000, Today()));
  TPracPrice inDollars;
  QVERIFY(SavePrice(inDollars, Item, 400, Today(), 2));
  QCOMPARE(TablePrices(Item), QStringList{QStringLiteral("2:400.0000@2003-01-01")});
  QCOMPARE(CachePrices(*book.prices, Item), TablePrices(Item));
}

// A currency's dated quotes against currency 1, whatever order they come in: each is
// kept with its date (one a day), the newest is the rate in the cache and in the rate
// list, and a rate given without a date changes the newest quote.
void TestPrices::currencyQuotesKeepTheirDates()
{
  PriceBook book;
  constexpr int dollar = 4;
  const QDate t = Today();
  auto quote = [](double rate, const QDate &date) {
    // Saved as a plain TPrice on purpose: that keeps the quote under its own date, while a
    // TCurrencyPrice changes the newest quote.
    TPrice p;
    return SavePrice(p, dollar, rate, date);
  };
  Exec(QStringLiteral("delete from TBStdPrice where ObjectID=?"), {dollar});
  QVERIFY(quote(7.10, t.addDays(-1)));
  QVERIFY(quote(7.20, t.addDays(-30)));  // older than the stored one: kept, not the rate
  QCOMPARE(TablePrices(dollar),
           QStringList({QStringLiteral("1:7.2000@2024-05-16"), QStringLiteral("1:7.1000@2024-06-14")}));
  QCOMPARE(CachePrices(*book.prices, dollar), QStringList{QStringLiteral("1:7.1000@2024-06-14")});
  // A date after today is accepted and becomes the rate; the correction of June 14 that follows
  // must therefore leave 7.30 as the rate.
  QVERIFY(quote(7.30, t.addDays(5)));
  QVERIFY(quote(7.15, t.addDays(-1)));  // the same day: replaces that day's quote
  QCOMPARE(TablePrices(dollar),
           QStringList({QStringLiteral("1:7.2000@2024-05-16"), QStringLiteral("1:7.1500@2024-06-14"),
                        QStringLiteral("1:7.3000@2024-06-20")}));
  QCOMPARE(CachePrices(*book.prices, dollar), QStringList{QStringLiteral("1:7.3000@2024-06-20")});

  TCurrencyPrice rate;
  // Saved on June 15, yet no row of that day appears: the newest quote, June 20, goes from 7.30 to
  // 7.40 and the count stays 3.
  QVERIFY(SavePrice(rate, dollar, 7.40, t));
  QCOMPARE(TablePrices(dollar).size(), 3);
  QCOMPARE(TablePrices(dollar).last(), QStringLiteral("1:7.4000@2024-06-20"));
  QCOMPARE(CachePrices(*book.prices, dollar), QStringList{QStringLiteral("1:7.4000@2024-06-20")});
  QVERIFY(book.prices->Load());
  QCOMPARE(CachePrices(*book.prices, dollar), QStringList{QStringLiteral("1:7.4000@2024-06-20")});
  // Deleting the newest quote makes the one before it the rate.
  TPrice newest;
  QVERIFY(newest.LoadAt(dollar, 0, t.addDays(5)));
  QVERIFY(newest.Delete());
  QCOMPARE(TablePrices(dollar),
           QStringList({QStringLiteral("1:7.2000@2024-05-16"), QStringLiteral("1:7.1500@2024-06-14")}));
  QCOMPARE(CachePrices(*book.prices, dollar), QStringList{QStringLiteral("1:7.1500@2024-06-14")});
  // The rate list names each pair once, with its rate.
  TDicList list;
  QVERIFY(list.OpenCurrencyRates());
  QStringList rates;
  for (TBaseQuery &q = list.Query(); !q.Eof(); q.Next())
    if (q.FieldByName(QStringLiteral("ObjectID")).AsInteger() == dollar)
      rates << q.FieldByName(QStringLiteral("MessureQuant")).AsCurrency().Format(4);
  // Two quotes of the dollar are left in the table, but the list shows the pair once, with the
  // newer one.
  QCOMPARE(rates, QStringList{QStringLiteral("7.1500")});
}

void TestPrices::deletingARateRemovesOnlyThatPair()
{
  PriceBook book;
  TCurrencyPrice cross;
  QVERIFY(SavePrice(cross, 2, 7.8, Today(), 3));
  QVERIFY(cross.Delete());
  // The rate in currency 1 comes with the template book and must survive the deletion of the rate
  // in 3.
  QCOMPARE(TablePrices(2), QStringList{QStringLiteral("1:7.1000@2003-01-01")});
  QCOMPARE(CachePrices(*book.prices, 2), TablePrices(2));
}

void TestPrices::loadAtFallsBackToTheQuote()
{
  PriceBook book;
  Exec(QStringLiteral("insert into TBSecuPrice (SecuCode,PriceDate,Price,ObjectQuant,CurrType,ObjType) values "
                      "('600001','2024-06-10',100000,10000,1,3),('F001','2024-06-10',12000,10000,1,4)"));
  TPrice p;
  // The share has no book price here, so the values can only come from the quote of exactly that
  // day. A day later nothing is found; the nearest quote is not used instead.
  QVERIFY(p.LoadAt(Share, plSecurity, QDate(2024, 6, 10)));
  QCOMPARE(p.MessureQuant, M(10));
  QVERIFY(p.LoadAt(Fund, plFund, QDate(2024, 6, 10)));
  QCOMPARE(p.MessureQuant, M(1.2));
  QVERIFY(!p.LoadAt(Share, plSecurity, QDate(2024, 6, 11)));
  // Bonds have no quotes.
  QVERIFY(!p.LoadAt(Bond, plBond, QDate(2024, 6, 10)));
  // Deleting the record deletes the quote of its date only.
  QVERIFY(p.LoadAt(Share, plSecurity, QDate(2024, 6, 10)));
  QVERIFY(p.Delete());
  // The quote left is the fund's, which has the same date but another code.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice")), 1);
}

void TestPrices::quoteFromADownload()
{
  PriceBook book;
  TPrice p;
  p.ObjectID = Share;
  p.PriceDate = Today().addDays(-1);
  p.MessureQuant = M(9.5);
  // MessureObjectID was never set, and the price still lands under measure 1, the value a new
  // TPrice starts with.
  QVERIFY(p.SaveQuote(3, QStringLiteral("600001")));
  // Saving the same quote again finds the row of that day and adds none. With true as the third
  // argument it is appended without that, which makes two rows, yet the book price stays a single
  // row.
  QVERIFY(p.SaveQuote(3, QStringLiteral("600001")));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice where SecuCode='600001'")), 1);
  QVERIFY(p.SaveQuote(3, QStringLiteral("600001"), true));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice where SecuCode='600001'")), 2);
  QCOMPARE(TablePrices(Share), QStringList{QStringLiteral("1:9.5000@2024-06-14")});
  QCOMPARE(CachePrices(*book.prices, Share), TablePrices(Share));
  p.MessureObjectID = 0;
  QVERIFY(!p.SaveQuote(3, QStringLiteral("600001")));
}

void TestPrices::pruneSparesHeldObjects()
{
  PriceBook book;
  PriceBook::Object(Share + 1, 3, QStringLiteral("600002"));
  Exec(QStringLiteral("insert into TBSecurities (TransObjID,SecuCode,SecuName,SecuType,CurrType) "
                      "values (?,'600002','宝钢',2,1)"),
       {Share + 1});
  // A statement row with no object must not stop the pruning of the others.
  Exec(QStringLiteral("insert into TBStatement (TransID,AcctID,TransObjectID,Amount,TransDate) "
                      "values (1,1,?,10000,'2024-01-01'),(1,1,null,0,'2024-01-01')"),
       {Share + 1});
  for (int id : {Share, Share + 1}) {
    TPrice p;
    // Each share gets quotes of January 5 and March 5 and a book price of 11. Only Share + 1 has a
    // statement row, which is what makes it held.
    QVERIFY(SavePrice(p, id, 10, QDate(2024, 1, 5)));
    TPrice later;
    QVERIFY(SavePrice(later, id, 11, QDate(2024, 3, 5)));
  }
  // Both ends of the period count: one day given as start and end removes the quote of that day.
  QVERIFY(PruneSecuQuotesBetween(QDate(2024, 1, 5), QDate(2024, 1, 5)));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice where SecuCode='600001'")), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSecuPrice where SecuCode='600002'")), 2);
  QVERIFY(PruneSecuQuotes(QDate(2024, 6, 1)));
  // For a share nobody holds the old book price goes too, from the table and from the cache.
  QCOMPARE(TablePrices(Share), QStringList());
  QCOMPARE(CachePrices(*book.prices, Share), QStringList());
  QCOMPARE(TablePrices(Share + 1), QStringList{QStringLiteral("1:11.0000@2024-03-05")});
  QVERIFY(PruneFundQuotes(QDate(2024, 6, 1)));
}

void TestPrices::depositRates()
{
  PriceBook book;
  // -1 means no such rate, which keeps it apart from a stored rate of 0.
  QCOMPARE(ReadDepositRate(9, 99, 7), -1);
  QVERIFY(WriteDepositRate(9, 99, 7, 22500));
  QCOMPARE(ReadDepositRate(9, 99, 7), 22500);
  TKvQuery q;
  QVERIFY(WriteDepositRate(9, 99, 7, 21000, &q));
  QCOMPARE(ReadDepositRate(9, 99, 7), 21000);
  // The second write changed the row of the same key instead of adding one.
  QCOMPARE(Count(QStringLiteral("select count(*) from HBRate where CurrType=9")), 1);
  QVERIFY(OpenDepositRates(&q));
  QVERIFY(q.RecordCount() > 1);
  QVERIFY(!OpenDepositRates(nullptr));
  const QList<TDepositRate> rates = DepositRates();
  QCOMPARE(rates.size(), q.RecordCount());
  QVERIFY(rates.contains(TDepositRate{9, 99, 7, 21000}));
  // The fixture clears quotes only, so this test removes its own deposit rate.
  Exec(QStringLiteral("delete from HBRate where CurrType=9"));
}

// Opening makes the newest quotes the book prices and loads the cache; closing
// empties it; freeing the book object frees it.
void TestPrices::serviceOfTheOpenBook()
{
  PriceBook book;
  // The fixture's cache is freed so that the service has to make one itself. From here on
  // book.prices must not be used.
  BookContext::Free<TPriceMemory>();
  Exec(QStringLiteral("insert into TBSecuPrice (SecuCode,PriceDate,Price,ObjectQuant,CurrType,ObjType) values "
                      "('600001','2024-06-10',100000,10000,1,3)"));
  RegisterPriceService();
  {
    // The book object is not opened here: its services work on the fixture's book.
    TDBConnect unused;
    // Declared after the connection it points to, so it is destroyed before it.
    TBook bookObject(&unused);
    BindConnection(&book.Connection());
    BookServices::RunOpen(BookOpenStep::Upgraded, bookObject);
    QVERIFY(PriceMemory());
    // No book price was written for the share; 10.0 shows that opening turned the quote into one
    // before loading the cache.
    QCOMPARE(GetRate(Share, 1), 10.0);
    QCOMPARE(GetRate(2, 1), 7.1);
    BookServices::RunClose(BookCloseStep::Caches);
    // Closing empties the cache but keeps the object, so a rate asked for now is answered with 1,
    // as for an unknown pair.
    QCOMPARE(PriceMemory()->Count(), 0);
    QCOMPARE(GetRate(Share, 1), 1.0);
    ReleaseConnection(&book.Connection());
  }
  QVERIFY(!PriceMemory());
  // The registration outlives this test's objects and would otherwise act on any later opening.
  BookServices::Unregister(QStringLiteral("prices"));
}

KV_TEST_MAIN(TestPrices)
#include "tst_prices.moc"

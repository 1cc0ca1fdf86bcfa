// Holdings and average cost: the statement rows of trades are written here as the
// trades write them, and the costs of sales and transfers out are recomputed from the
// point of each change, in date order. Expected figures were worked out by hand (and
// with python3's exact fractions) from the average cost walk: a unit taken out costs
// the holding's cost / quantity at that point, to the ten-thousandth, ties to even.

#include "BalanceList.h"
#include "ModelFixture.h"

using namespace ModelTest;

namespace {
constexpr int Stock = 8, Stock2 = 9;
constexpr int Share = 500, OtherShare = 501;
constexpr int RmbObj = 1;  // the cash side's object

struct TRow {
  int acct, category, obj;
  Money amount, cost, eSum;
};

// One trade in the book: a header and its rows; the rows are counted in the cache as
// the transaction base counts them.
int AddTrade(const QDate &date, const QList<TRow> &rows)
{
  TKvQuery q;
  if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType, TDate) values (0, ?)"), {date}))
    qFatal("fixture header failed");
  const int id = int(q.LastInsertId());
  for (const TRow &r : rows) {
    Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, ESum, "
                        "TransDate) values (?, ?, ?, ?, ?, ?, ?, ?)"),
         {id, r.acct, r.category, r.obj, r.amount, r.cost, r.eSum, date});
    AcctObjBalance()->Post(r.acct, r.obj, r.amount, date, r.cost);
  }
  return id;
}

void DeleteTrade(int id)
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select AcctID, TransObjectID, Amount, Cost, TransDate from TBStatement where TransID=?"),
            {id});
  for (q.First(); !q.Eof(); q.Next())
    AcctObjBalance()->Post(q.FieldByName(QStringLiteral("AcctID")).AsInteger(),
                           q.FieldByName(QStringLiteral("TransObjectID")).AsInteger(),
                           -q.FieldByName(QStringLiteral("Amount")).AsCurrency(),
                           q.FieldByName(QStringLiteral("TransDate")).AsDate(),
                           -q.FieldByName(QStringLiteral("Cost")).AsCurrency());
  Exec(QStringLiteral("delete from TBStatement where TransID=?"), {id});
  Exec(QStringLiteral("delete from TBTransaction where ID=?"), {id});
}

Money P(const QString &text) { return Money::Parse(text); }

// One operation of a case: "B date quantity money" buy, "S date quantity proceeds"
// sale, "D date quantity" bonus shares (or a split), "O date quantity" transfer out,
// "I date quantity cost" transfer in, "R date money" dividend that lowers the cost,
// "X n" deletes the n-th operation. Rows as the trades write them.
QList<TRow> RowsOf(const QStringList &p, int acct = Stock, int obj = Share)
{
  const QString kind = p[0];
  const Money q = P(p.value(2)), m = P(p.value(3));
  if (kind == u"B")
    return {{acct, 20, obj, q, m, -m}, {Cash, 20, RmbObj, -m, {}, {}}};
  if (kind == u"S")
    return {{acct, 20, obj, -q, {}, m}, {Cash, 20, RmbObj, m, {}, {}}, {Cash, 0, RmbObj, {}, {}, {}},
            {-1, 0, RmbObj, {}, {}, {}}};
  if (kind == u"D")
    return {{acct, 0, obj, q, {}, {}}, {-1, 0, obj, -q, {}, {}}};
  if (kind == u"O")
    return {{acct, 0, obj, -q, {}, {}}};
  if (kind == u"I")
    return {{acct, 0, obj, q, m, {}}};
  if (kind == u"R")  // the money is the third field here
    return {{acct, 24, obj, {}, -q, {}}, {Cash, 0, RmbObj, q, {}, {}}};
  qFatal("unknown operation");
}

QString F4(Money m) { return m.Format(4); }

// "cost,money,category,result,category,mirror" of a sale; "cost" of a transfer out.
QString Outcome(int transID)
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select CategoryID, Amount, Cost from TBStatement where TransID=? order by ID"), {transID});
  QStringList parts;
  parts << F4(q.FieldByName(QStringLiteral("Cost")).AsCurrency());
  for (q.Next(); !q.Eof(); q.Next()) {
    if (parts.size() > 1)
      parts << QString::number(q.FieldByName(QStringLiteral("CategoryID")).AsInteger());
    parts << F4(q.FieldByName(QStringLiteral("Amount")).AsCurrency());
  }
  return parts.join(u',');
}

QString Holding(int acct = Stock, int obj = Share)
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select sum(Amount) as Q, sum(Cost) as C from TBStatement where AcctID=? and TransObjectID=?"),
            {acct, obj});
  return F4(q.FieldByName(QStringLiteral("Q")).AsCurrency()) + u'/' + F4(q.FieldByName(QStringLiteral("C")).AsCurrency());
}
}

class TestHoldings : public QObject {
  Q_OBJECT
private slots:
  void averageCostInDateOrder_data();
  void averageCostInDateOrder();
  void onlyTheHoldingChanges();
  void quantityAndCostBefore();
  void failedWriteChangesNothing();
};

void TestHoldings::averageCostInDateOrder_data()
{
  QTest::addColumn<QString>("ops");
  QTest::addColumn<QString>("outcomes");  // of the sales and transfers out still in the book, in entry order
  QTest::addColumn<QString>("holding");   // quantity/cost
  QTest::newRow("two buys, part sold at a gain") << "B 2024-01-10 1000 10000;B 2024-02-10 1000 12000;S 2024-03-10 500 6500"
      << "-5500.0000,5500.0000,22,1000.0000,22,-1000.0000" << "1500.0000/16500.0000";
  QTest::newRow("loss") << "B 2024-01-10 1000 10000;S 2024-03-10 400 3000"
      << "-4000.0000,4000.0000,23,-1000.0000,23,1000.0000" << "600.0000/6000.0000";
  QTest::newRow("at cost") << "B 2024-01-10 1000 10000;S 2024-03-10 500 5000"
      << "-5000.0000,5000.0000,0,0.0000,0,0.0000" << "500.0000/5000.0000";
  QTest::newRow("sell all") << "B 2024-01-10 300 1000;B 2024-01-20 700 2500;S 2024-03-10 1000 4000"
      << "-3500.0000,3500.0000,22,500.0000,22,-500.0000" << "0.0000/0.0000";
  QTest::newRow("bonus shares") << "B 2024-01-10 1000 10000;D 2024-02-01 1000;S 2024-03-10 500 3000"
      << "-2500.0000,2500.0000,22,500.0000,22,-500.0000" << "1500.0000/7500.0000";
  QTest::newRow("split between sales") << "B 2024-01-10 100 1000;S 2024-02-10 50 600;D 2024-03-01 50;S 2024-04-10 100 1000"
      << "-500.0000,500.0000,22,100.0000,22,-100.0000 | -500.0000,500.0000,22,500.0000,22,-500.0000" << "0.0000/0.0000";
  QTest::newRow("buy entered after a later sale") << "B 2024-01-10 1000 10000;S 2024-03-10 500 6000;B 2024-02-10 1000 14000"
      << "-6000.0000,6000.0000,0,0.0000,0,0.0000" << "1500.0000/18000.0000";
  QTest::newRow("buy entered later on the sale's day") << "B 2024-01-10 1000 10000;S 2024-02-10 500 6000;B 2024-02-10 1000 20000"
      << "-5000.0000,5000.0000,22,1000.0000,22,-1000.0000" << "1500.0000/25000.0000";
  QTest::newRow("sale entered later on the buy's day") << "B 2024-01-10 1000 10000;B 2024-02-10 1000 20000;S 2024-02-10 500 6000"
      << "-7500.0000,7500.0000,23,-1500.0000,23,1500.0000" << "1500.0000/22500.0000";
  QTest::newRow("transfer out, then a sale") << "B 2024-01-10 1000 10000;O 2024-02-10 200;S 2024-03-10 300 4000"
      << "-2000.0000 | -3000.0000,3000.0000,22,1000.0000,22,-1000.0000" << "500.0000/5000.0000";
  QTest::newRow("transfer out of nothing") << "O 2024-01-05 100;B 2024-01-10 1000 10000;S 2024-02-10 500 5500"
      << "0.0000 | -5555.5556,5555.5556,23,-55.5556,23,55.5556" << "400.0000/4444.4444";
  QTest::newRow("transfer in at cost") << "I 2024-01-10 500 4000;B 2024-01-20 500 6000;S 2024-03-10 250 3000"
      << "-2500.0000,2500.0000,22,500.0000,22,-500.0000" << "750.0000/7500.0000";
  QTest::newRow("dividend lowers the cost") << "B 2024-01-10 1000 10000;R 2024-02-10 1000;S 2024-03-10 500 5000"
      << "-4500.0000,4500.0000,22,500.0000,22,-500.0000" << "500.0000/4500.0000";
  QTest::newRow("thirds") << "B 2024-01-10 3 10;S 2024-02-10 1 5;S 2024-03-10 2 8"
      << "-3.3333,3.3333,22,1.6667,22,-1.6667 | -6.6667,6.6667,22,1.3333,22,-1.3333" << "0.0000/0.0000";
  QTest::newRow("tie rounds to even, up") << "B 2024-01-10 8 1.0004;S 2024-02-10 3 1"
      << "-0.3752,0.3752,22,0.6248,22,-0.6248" << "5.0000/0.6252";
  QTest::newRow("tie rounds to even, down") << "B 2024-01-10 8 1.0004;S 2024-02-10 1 1"
      << "-0.1250,0.1250,22,0.8750,22,-0.8750" << "7.0000/0.8754";
  // 1 / 2 x 1.0131 is 0.50655 exactly; in floating point it comes out just below.
  QTest::newRow("tie that floating noise would tip") << "B 2024-01-10 2 1.0131;S 2024-02-10 1 1"
      << "-0.5066,0.5066,22,0.4934,22,-0.4934" << "1.0000/0.5065";
  QTest::newRow("buy deleted") << "B 2024-01-10 1000 10000;B 2024-02-10 1000 12000;S 2024-03-10 500 6500;X 2"
      << "-5000.0000,5000.0000,22,1500.0000,22,-1500.0000" << "500.0000/5000.0000";
  QTest::newRow("earlier sale deleted") << "B 2024-01-10 1000 10000;S 2024-02-10 500 6000;S 2024-03-10 250 4000;X 2"
      << "-2500.0000,2500.0000,22,1500.0000,22,-1500.0000" << "750.0000/7500.0000";
}

void TestHoldings::averageCostInDateOrder()
{
  QFETCH(QString, ops);
  QFETCH(QString, outcomes);
  QFETCH(QString, holding);
  Book book;
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票"));
  QList<int> ids;
  QList<QString> kinds;
  QList<QDate> dates;
  for (const QString &op : ops.split(u';')) {
    const QStringList p = op.split(u' ');
    if (p[0] == u"X") {
      const int n = p[1].toInt() - 1;
      DeleteTrade(ids[n]);
      QVERIFY(TBalanceList::RecalcCosts(Stock, ids[n], Share, dates[n]));
      kinds[n] = QStringLiteral("deleted");
      continue;
    }
    const QDate date = QDate::fromString(p[1], Qt::ISODate);
    const int id = AddTrade(date, RowsOf(p));
    QVERIFY(TBalanceList::RecalcCosts(Stock, id, Share, date));
    ids << id;
    kinds << p[0];
    dates << date;
  }
  QStringList got;
  for (int i = 0; i < ids.size(); ++i)
    if (kinds[i] == u"S" || kinds[i] == u"O")
      got << Outcome(ids[i]);
  QCOMPARE(got.join(QStringLiteral(" | ")), outcomes);
  QCOMPARE(Holding(), holding);
  // The cache's cost of the holding is the book's; the cash side kept its proceeds.
  QCOMPARE(CacheSums(), DatabaseSums());
}

// A recomputation touches the one holding: the same security in another account and
// another security in the same account keep their rows.
void TestHoldings::onlyTheHoldingChanges()
{
  Book book;
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票"));
  AddAcct(Stock2, 8, Rmb, QStringLiteral("股票2"));
  const QDate d1(2024, 1, 10), d2(2024, 2, 10);
  AddTrade(d1, RowsOf({"B", "", "1000", "10000"}, Stock, Share));
  AddTrade(d1, RowsOf({"B", "", "1000", "30000"}, Stock2, Share));
  AddTrade(d1, RowsOf({"B", "", "1000", "50000"}, Stock, OtherShare));
  const int other1 = AddTrade(d2, RowsOf({"S", "", "100", "4000"}, Stock2, Share));
  const int other2 = AddTrade(d2, RowsOf({"S", "", "100", "6000"}, Stock, OtherShare));
  const int sale = AddTrade(d2, RowsOf({"S", "", "100", "1500"}, Stock, Share));
  QVERIFY(TBalanceList::RecalcCosts(Stock, sale, Share, d2));
  QCOMPARE(Outcome(sale), QStringLiteral("-1000.0000,1000.0000,22,500.0000,22,-500.0000"));
  QCOMPARE(Outcome(other1), QStringLiteral("0.0000,4000.0000,0,0.0000,0,0.0000"));
  QCOMPARE(Outcome(other2), QStringLiteral("0.0000,6000.0000,0,0.0000,0,0.0000"));
  // Recomputing from the start of the holding writes the same again.
  QVERIFY(TBalanceList::RecalcCosts(Stock, 0, Share, QDate(2000, 1, 1)));
  QCOMPARE(Outcome(sale), QStringLiteral("-1000.0000,1000.0000,22,500.0000,22,-500.0000"));
  QCOMPARE(Holding(Stock, Share), QStringLiteral("900.0000/9000.0000"));
}

void TestHoldings::quantityAndCostBefore()
{
  Book book;
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票"));
  const QDate d1(2024, 1, 10), d2(2024, 2, 10);
  AddTrade(d1, RowsOf({"B", "", "300", "1000"}));
  const int second = AddTrade(d2, RowsOf({"B", "", "100", "500"}));
  AddTrade(d2, RowsOf({"B", "", "200", "1500"}));
  AddTrade(QDate(2024, 3, 1), RowsOf({"D", "", "50"}));
  // Before the second trade of d2: d1's rows and the first of d2.
  QCOMPARE(TBalanceList::QuantityBefore(Stock, second + 1, Share, d2), P("400"));
  QCOMPARE(TBalanceList::QuantityBefore(Stock, second, Share, d2), P("300"));
  // Without a transaction: the whole of the date.
  QCOMPARE(TBalanceList::QuantityBefore(Stock, 0, Share, d2), P("600"));
  QCOMPARE(TBalanceList::QuantityBefore(Stock, 0, Share, QDate()), P("650"));
  QCOMPARE(TBalanceList::QuantityBefore(Stock, 0, OtherShare, QDate()), Money());
  Money cost, quantity;
  QCOMPARE(TBalanceList::CostBefore(Stock, second + 1, Share, d2, cost, quantity), 1500.0 / 400);
  QCOMPARE(cost, P("1500"));
  QCOMPARE(quantity, P("400"));
  QCOMPARE(TBalanceList::CostBefore(Stock, 1, Share, d1, cost, quantity), 0.0);
  QCOMPARE(quantity, Money());
}

// A write that fails half-way leaves every row and the cache's cost as they were.
void TestHoldings::failedWriteChangesNothing()
{
  Book book;
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票"));
  const QDate d1(2024, 1, 10), d2(2024, 2, 10);
  AddTrade(d1, RowsOf({"B", "", "1000", "10000"}));
  const int sale = AddTrade(d2, RowsOf({"S", "", "500", "6000"}));
  Exec(QStringLiteral("create temp trigger refuse_mirror before update on TBStatement when old.AcctID=-1 "
                      "begin select raise(abort, 'refused'); end"));
  QVERIFY(!TBalanceList::RecalcCosts(Stock, sale, Share, d2));
  QCOMPARE(Outcome(sale), QStringLiteral("0.0000,6000.0000,0,0.0000,0,0.0000"));
  QCOMPARE(AcctObjBalance()->FindItem(Stock, Share)->LastCost, P("10000"));
  Exec(QStringLiteral("drop trigger refuse_mirror"));
  QVERIFY(TBalanceList::RecalcCosts(Stock, sale, Share, d2));
  QCOMPARE(Outcome(sale), QStringLiteral("-5000.0000,5000.0000,22,1000.0000,22,-1000.0000"));
  QCOMPARE(AcctObjBalance()->FindItem(Stock, Share)->LastCost, P("5000"));
  // A cost beyond what Money holds is refused before anything is written.
  // (500 units out of 0.0001 that cost 900 trillion.)
  const int big = AddTrade(QDate(2024, 3, 1), RowsOf({"I", "", "0.0001", "900000000000000"}, Stock, OtherShare));
  const int out = AddTrade(QDate(2024, 4, 1), RowsOf({"O", "", "500", ""}, Stock, OtherShare));
  QVERIFY(!TBalanceList::RecalcCosts(Stock, big, OtherShare, QDate(2024, 3, 1)));
  QCOMPARE(Outcome(out), QStringLiteral("0.0000"));
}

KV_TEST_MAIN(TestHoldings)
#include "tst_holdings.moc"

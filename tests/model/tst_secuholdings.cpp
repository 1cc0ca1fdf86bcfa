// The valued holdings of a stock account against trades and prices worked out by hand:
// market value, gains, fee of selling, break-even price, yield and shares; exchange
// bonds quoted per 100; a security without a price left out of the value; an account
// without holdings.
#include "BondCalc.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "SecuHoldings.h"

#include <QtTest>

using namespace ModelTest;

namespace {
constexpr int Stock = 8, Empty = 9;
constexpr int Share = 501, Bond = 502, NoPrice = 503;

// Writes the object row and the security row under one id. ObjName holds code and name joined by
// character 4, while TBSecurities keeps the two apart.
void AddSecurity(int id, int type, const QString &code, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, ?)"),
       {id, code + QChar(4) + name});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, ?, ?, ?, 1)"),
       {id, name, code, type});
}

// Gives each holding a transaction header of its own, because the statement row needs the header's
// new id as TransID. Amount is the quantity held and Cost is what was paid for it.
void AddRow(int acct, int obj, double amount, double cost)
{
  TKvQuery q;
  if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType, TDate) values (11, '2024-05-01')")))
    qFatal("fixture header failed");
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, ESum, "
                      "TransDate) values (?, ?, 0, ?, ?, ?, 0, '2024-05-01')"),
       {int(q.LastInsertId()), acct, obj, M(amount), M(cost)});
}

// 2000 shares for 20000 quoted at 12; bond face value 5000 for 4900 quoted at 99 per
// 100; 100 of a security without a price for 1000; 500 in cash. Fees: commission
// 0.3 % (at least 5), stamp duty 0.1 %, 2 per trade.
struct Fixture {
  // The member book is constructed before this body runs, so the inserts below already have a book
  // to write to.
  Fixture()
  {
    AddAcct(Stock, 8, Rmb, QStringLiteral("股票账户"));
    AddAcct(Empty, 8, Rmb, QStringLiteral("空账户"));
    for (int acct : {Stock, Empty})
      Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1)"), {acct});
    AddSecurity(Share, 1, QStringLiteral("600001"), QStringLiteral("甲股"));
    AddSecurity(Bond, 4, QStringLiteral("010107"), QStringLiteral("国债七"));
    AddSecurity(NoPrice, 1, QStringLiteral("600002"), QStringLiteral("乙股"));
    AddRow(Stock, Share, 2000, 20000);
    AddRow(Stock, Bond, 5000, 4900);
    AddRow(Stock, NoPrice, 100, 1000);
    // Cash is an amount of the currency object itself. Load reports it in Cash and makes no row of
    // it.
    AddRow(Stock, Rmb, 500, 0);
    // Without a where clause the same rates reach all rows of the table, so the shares and the
    // bond are charged alike.
    Exec(QStringLiteral("update link.TbTransFee set YJFL=0.003,YHSL=0.001,JSFL=0,JYGF=0,ZDYJ=5,GHF=0,FJF=2,JSFSX=0"));
    TPriceMemory &prices = BookContext::Ensure<TPriceMemory>();
    prices.Put(Share, Rmb, false, M(12), M(1), Today());
    // The price is per 1 of face value: 0.99 is the quotation of 99 per 100, and 5000 of face
    // value is worth 4950.
    prices.Put(Bond, Rmb, false, M(0.99), M(1), Today());
    BuildAcctObjBalance();
  }
  Book book;
};

QString F2(Money m) { return m.Format(2); }
// Ratios are compared as text of four decimals, which hides the noise of double arithmetic.
QString F4(double d) { return QString::number(d, 'f', 4); }
}  // namespace

class TestSecuHoldings : public QObject {
  Q_OBJECT
private slots:
  void holdingRow_data();
  void holdingRow();
  void totalsLeaveOutTheUnpriced();
  void noHoldings();
};

// Share is the part of the priced value in percent: 24000 / 28950 gives 82.9016, so neither the
// cash nor the unpriced security is in the divisor. Yield is gain over cost: 50 / 4900 gives
// 1.0204. The fee is reckoned on a sale at the average price, not at the latest one: 4000 - 82 =
// 3918.
void TestSecuHoldings::holdingRow_data()
{
  QTest::addColumn<int>("obj");
  QTest::addColumn<bool>("priced");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("gain");
  QTest::addColumn<QString>("gainAfterFee");
  QTest::addColumn<QString>("average");
  QTest::addColumn<QString>("latest");
  QTest::addColumn<QString>("breakEven");
  QTest::addColumn<QString>("yield");
  QTest::addColumn<QString>("share");
  // Selling 2000 at 10: commission 60 + duty 20 + 2 = 82; break-even 10 + 82 / 2000.
  QTest::newRow("share") << Share << true << "24000.00" << "4000.00" << "3918.00" << "10.0000" << "12.0000"
                         << "10.0410" << "20.0000" << "82.9016";
  // Selling face value 5000 at 98 per 100 (4900): commission 14.70 + duty 4.90 + 2.
  QTest::newRow("bond per 100 of face value") << Bond << true << "4950.00" << "50.00" << "28.40" << "98.0000"
                                              << "99.0000" << "98.4320" << "1.0204" << "17.0984";
  // Without a price the gain is 0, not a loss of the whole 1000. The break-even price needs cost
  // alone: commission 3 is raised to 5, plus duty 1 and 2 per trade, makes 8, and 10 + 8 / 100 =
  // 10.08.
  QTest::newRow("no known price") << NoPrice << false << "0.00" << "0.00" << "0.00" << "10.0000" << "0.0000"
                                  << "10.0800" << "0.0000" << "0.0000";
}

void TestSecuHoldings::holdingRow()
{
  QFETCH(int, obj);
  QFETCH(bool, priced);
  QFETCH(QString, value);
  QFETCH(QString, gain);
  QFETCH(QString, gainAfterFee);
  QFETCH(QString, average);
  QFETCH(QString, latest);
  QFETCH(QString, breakEven);
  QFETCH(QString, yield);
  QFETCH(QString, share);
  Fixture f;
  TBondCalc calc;
  TSecuHoldings h;
  QVERIFY(h.Load(Stock, Rmb, calc));
  // Looked up by object id, so the order of the rows does not matter here.
  const auto it = std::find_if(h.Rows.begin(), h.Rows.end(), [obj](const TSecuHolding &r) { return r.ObjID == obj; });
  QVERIFY(it != h.Rows.end());
  QCOMPARE(it->HasPrice, priced);
  QCOMPARE(F2(it->TheValue), Money::Parse(value).Format(2));
  QCOMPARE(F2(it->PAL), Money::Parse(gain).Format(2));
  QCOMPARE(F2(it->PALWithFee), Money::Parse(gainAfterFee).Format(2));
  QCOMPARE(F4(it->Price), average);
  QCOMPARE(F4(it->MarketPrice), latest);
  QCOMPARE(F4(it->LowPrice), breakEven);
  QCOMPARE(F4(it->ProfitRate), yield);
  QCOMPARE(F4(it->Share), share);
}

void TestSecuHoldings::totalsLeaveOutTheUnpriced()
{
  Fixture f;
  TBondCalc calc;
  TSecuHoldings h;
  QVERIFY(h.Load(Stock, Rmb, calc));
  // Four statement rows give three holdings, since the currency row is not one.
  QCOMPARE(h.Rows.size(), 3);
  QCOMPARE(F2(h.Cash), Money::Parse(QStringLiteral("500")).Format(2));
  QCOMPARE(F2(h.ValueTotal), Money::Parse(QStringLiteral("28950")).Format(2));
  QCOMPARE(F2(h.GainTotal), Money::Parse(QStringLiteral("4050")).Format(2));
  // Cost does include the unpriced security: 20000 + 4900 + 1000. Value minus cost is therefore
  // 3050, while the gain of 4050 comes from the priced rows alone.
  QCOMPARE(F2(h.CostTotal), Money::Parse(QStringLiteral("25900")).Format(2));
  QCOMPARE(h.Unpriced, 1);
  QCOMPARE(h.UnpricedNote(), QStringLiteral("1 只证券没有价格，未计入市值"));
}

void TestSecuHoldings::noHoldings()
{
  Fixture f;
  TBondCalc calc;
  TSecuHoldings h;
  // Load has to clear this row; if it only appended, the check for empty rows would fail.
  h.Rows.append(TSecuHolding());  // what an earlier fill left
  // An account without holdings is a successful load, not an error.
  QVERIFY(h.Load(Empty, Rmb, calc));
  QVERIFY(h.Rows.isEmpty());
  QVERIFY(h.Cash.IsZero() && h.ValueTotal.IsZero() && h.GainTotal.IsZero());
  QVERIFY(h.UnpricedNote().isEmpty());
}

QTEST_MAIN(TestSecuHoldings)
#include "tst_secuholdings.moc"

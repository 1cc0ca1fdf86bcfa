// A fund switch: the units in proposed from the value switched, the fee and its rate
// for units in typed by hand, and the save of the redemption and the subscription
// together, or of neither when one of them cannot be written.
#include "FundSwitch.h"
#include "ModelFixture.h"
#include "Refusal.h"
#include "StockTrans.h"

#include <QtTest>

using namespace ModelTest;

namespace {
constexpr int Funds = 10, Bond = 501, Equity = 502;

void AddFund(int id, const QString &code, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 4, ?)"), {id, name});
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType, SGRate, SHRate) "
                      "values (?, ?, ?, ?, 1, 0.015, 0.005)"),
       {id, name, name, code});
}

// 2000 units of the bond fund held, bought for 2000.
struct Fixture {
  Fixture()
  {
    AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
    AddFund(Bond, QStringLiteral("000001"), QStringLiteral("债券基金"));
    AddFund(Equity, QStringLiteral("000002"), QStringLiteral("股票基金"));
    TKvQuery q;
    if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType, TDate) values (27, '2024-05-01')")))
      qFatal("fixture header failed");
    Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, ESum, "
                        "TransDate) values (?, ?, 0, ?, ?, ?, 0, '2024-05-01')"),
         {int(q.LastInsertId()), Funds, Bond, M(2000), M(2000)});
    BuildAcctObjBalance();
  }
  Book book;
};

TFundSwitch Switch(double unitsOut, double fromNav, double toNav, double unitsIn)
{
  TFundSwitch s;
  s.Date = QDate(2024, 6, 10);
  s.FundAcct = Funds;
  s.CashAcct = Bank;
  s.FromFund = Bond;
  s.FromNav = fromNav;
  s.UnitsOut = M(unitsOut);
  s.ToFund = Equity;
  s.ToNav = toNav;
  s.UnitsIn = M(unitsIn);
  return s;
}

Money Held(int fund)
{
  const TAcctObjBalanceItem *item = AcctObjBalance()->FindItem(Funds, fund);
  return item ? item->LastSum : Money();
}
}  // namespace

class TestFundSwitch : public QObject {
  Q_OBJECT
private slots:
  void figures_data();
  void figures();
  void savesBothTrades();
  void failedPurchaseLeavesNothing_data();
  void failedPurchaseLeavesNothing();
};

// By hand: value = units out x old value; units in proposed = value / new value; fee =
// value - units in x new value; rate = fee / value x 100.
void TestFundSwitch::figures_data()
{
  QTest::addColumn<double>("unitsOut");
  QTest::addColumn<double>("fromNav");
  QTest::addColumn<double>("toNav");
  QTest::addColumn<double>("unitsIn");
  QTest::addColumn<QString>("proposed");
  QTest::addColumn<QString>("fee");
  QTest::addColumn<double>("percent");
  QTest::newRow("units in as proposed: no fee") << 1000.0 << 1.2 << 1.0 << 1200.0 << "1200.00" << "0.00" << 0.0;
  QTest::newRow("fewer units in: the difference is the fee") << 1000.0 << 1.2 << 1.0 << 1190.0 << "1200.00" << "10.00"
                                                             << 0.8333;
  QTest::newRow("more units in than the value buys") << 1000.0 << 1.2 << 1.0 << 1201.0 << "1200.00" << "-1.00" << -0.0833;
  QTest::newRow("proposal rounded to cents") << 1000.0 << 1.2345 << 1.1 << 1122.27 << "1122.27" << "0.00" << 0.0;
  QTest::newRow("no new value: nothing proposed") << 1000.0 << 1.2 << 0.0 << 0.0 << "0.00" << "1200.00" << 100.0;
}

void TestFundSwitch::figures()
{
  QFETCH(double, unitsOut);
  QFETCH(double, fromNav);
  QFETCH(double, toNav);
  QFETCH(double, unitsIn);
  QFETCH(QString, proposed);
  QFETCH(QString, fee);
  QFETCH(double, percent);
  const TFundSwitch s = Switch(unitsOut, fromNav, toNav, unitsIn);
  QCOMPARE(s.ProposedUnitsIn().Format(2), proposed);
  QCOMPARE(s.Fee().Format(2), fee);
  QCOMPARE(s.FeePercent(), percent);
}

void TestFundSwitch::savesBothTrades()
{
  Fixture f;
  int sale = 0, buy = 0;
  QVERIFY(SaveFundSwitch(Switch(1000, 1.2, 1.0, 1190), sale, buy));
  QVERIFY(sale > 0 && buy > sale);
  QCOMPARE(Held(Bond), M(1000));
  QCOMPARE(Held(Equity), M(1190));
  TStockTrans *loaded = nullptr;
  auto purchase = TStdTransaction::CreateByType(TTT_FundBuy);
  QVERIFY(purchase->Load(buy));
  loaded = dynamic_cast<TStockTrans *>(purchase.get());
  // The purchase pays the value switched and carries the fee and its rate.
  QCOMPARE(loaded->GetMoney(), M(1200));
  QCOMPARE(loaded->TotalFee, M(10));
  QCOMPARE(loaded->Commission, M(0.8333));
  auto redemption = TStdTransaction::CreateByType(TTT_FundSell);
  QVERIFY(redemption->Load(sale));
  QCOMPARE(dynamic_cast<TStockTrans *>(redemption.get())->GetMoney(), M(1200));
  QCOMPARE(redemption->TransDate(), QDate(2024, 6, 10));
}

void TestFundSwitch::failedPurchaseLeavesNothing_data()
{
  QTest::addColumn<double>("unitsIn");
  QTest::addColumn<bool>("failWrite");
  QTest::addColumn<bool>("refused");
  // More units in than the value buys: the purchase's fee would be negative.
  QTest::newRow("purchase refused") << 1201.0 << false << true;
  QTest::newRow("purchase's rows cannot be written") << 1190.0 << true << false;
}

void TestFundSwitch::failedPurchaseLeavesNothing()
{
  QFETCH(double, unitsIn);
  QFETCH(bool, failWrite);
  QFETCH(bool, refused);
  Fixture f;
  const int headers = Count(QStringLiteral("TBTransaction"));
  const int rows = Count(QStringLiteral("TBStatement"));
  if (failWrite)
    Trigger(QStringLiteral("TBStatement"), QStringLiteral("new.TransObjectID = %1").arg(Equity));
  Refusal::Clear();
  int sale = -1, buy = -1;
  QVERIFY(!SaveFundSwitch(Switch(1000, 1.2, 1.0, unitsIn), sale, buy));
  DropTrigger();
  QCOMPARE(sale, 0);
  QCOMPARE(buy, 0);
  QCOMPARE(!Refusal::Last().isEmpty(), refused);
  // The redemption saved first is gone with the purchase, from the book and the cache.
  QCOMPARE(Count(QStringLiteral("TBTransaction")), headers);
  QCOMPARE(Count(QStringLiteral("TBStatement")), rows);
  QCOMPARE(Held(Bond), M(2000));
  QCOMPARE(Held(Equity), Money());
  QCOMPARE(CacheSums(), DatabaseSums());
}

QTEST_GUILESS_MAIN(TestFundSwitch)
#include "tst_fundswitch.moc"

// The holdings of a treasury-bond account against figures worked out by hand: the
// cash and the bonds' values and shares, a bond without a price left out of the total,
// no shares at all once an amount is negative; and the next coupon day as the year
// goes round.
#include "BondHoldings.h"
#include "ModelFixture.h"
#include "PriceMemory.h"

#include <QtTest>

using namespace ModelTest;

namespace {
// The fixture's figures rest on these IDs: the account is 9, and the two bonds differ in whether
// the price memory is given a price for them.
constexpr int BondAcct = 9;
constexpr int Priced = 601, Unpriced = 602;

// Enters one bond under the same ID in the general object table and in the bond table. An empty
// pay-date text is bound as null, so the bond has no such date, rather than a date that cannot be
// read.
void AddBond(int id, const QString &name, const QString &pay1, const QString &pay2, const QString &end)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 5, ?)"), {id, name});
  Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, PayDate1, PayDate2, "
                      "PayCost1, PayCost2, PayType, ParValue, TaxFlag, CurrType) "
                      "values (?, ?, '2023-03-01', ?, 0.03, ?, ?, 0, 0, 1, 100, 0, 1)"),
       {id, name, end, pay1.isEmpty() ? QVariant() : QVariant(pay1), pay2.isEmpty() ? QVariant() : QVariant(pay2)});
}

// Writes the transaction header first, because the statement row takes its TransID from the
// header's LastInsertId. The amount is a face value for a bond and plain money when the object is
// a currency.
void AddRow(int acct, int obj, double amount)
{
  TKvQuery q;
  if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType, TDate) values (20, '2024-05-01')")))
    qFatal("fixture header failed");
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, ESum, "
                      "TransDate) values (?, ?, 0, ?, ?, 0, 0, '2024-05-01')"),
       {int(q.LastInsertId()), acct, obj, M(amount)});
}

// Face value 10000 of a bond quoted at 1.01 per unit of face value, 5000 of one with no
// price at all, and the cash given.
struct Fixture {
  // The member book is constructed before this body runs, although it is declared below, so the
  // inserts have a book to go into. The balances are built last, after the statement rows they are
  // to cover.
  explicit Fixture(double cash)
  {
    AddAcct(BondAcct, 9, Rmb, QStringLiteral("国债账户"));
    AddBond(Priced, QStringLiteral("24国债01"), QStringLiteral("2024-03-01"), QStringLiteral("2024-09-01"),
            QStringLiteral("2027-03-01"));
    AddBond(Unpriced, QStringLiteral("24国债02"), QString(), QString(), QStringLiteral("2026-06-30"));
    AddRow(BondAcct, Priced, 10000);
    AddRow(BondAcct, Unpriced, 5000);
    AddRow(BondAcct, Rmb, cash);
    BookContext::Ensure<TPriceMemory>().Put(Priced, Rmb, false, M(1.01), M(1), Today());
    BuildAcctObjBalance();
  }
  Book book;
};

// Returns a pointer into h.Rows, good as long as h lives and its rows are not changed, or nullptr
// when the object has no row.
const TBondHolding *RowOf(const TBondHoldings &h, int obj)
{
  for (const TBondHolding &r : h.Rows)
    if (r.ObjID == obj)
      return &r;
  return nullptr;
}
}  // namespace

// Loads the holdings from a fresh Fixture in the first two tests and compares them as formatted
// text. The coupon-day test needs no book, since NextCouponDay works on three dates alone.
class TestBondHoldings : public QObject {
  Q_OBJECT
private slots:
  void valuedHoldings();
  void negativeCashHidesShares();
  void nextCouponDay_data();
  void nextCouponDay();
};

void TestBondHoldings::valuedHoldings()
{
  Fixture f(2000);
  TBondHoldings h;
  QVERIFY(h.Load(BondAcct, Rmb, QDate(2024, 6, 15)));
  // 10000 x 1.01 = 10100; with 2000 cash the total is 12100.
  QCOMPARE(h.Cash.Format(2), QStringLiteral("2000.00"));
  QCOMPARE(h.Total.Format(2), QStringLiteral("12100.00"));
  QVERIFY(h.ShowShares);
  // 2000 / 12100 is 16.528 %, and the bond's 10100 / 12100 is 83.471 %; rounded they are 16.53 and
  // 83.47, which add up to 100 because the unpriced bond is in neither figure.
  QCOMPARE(QString::number(h.CashShare(), 'f', 2), QStringLiteral("16.53"));
  const TBondHolding *priced = RowOf(h, Priced);
  QVERIFY(priced);
  QCOMPARE(priced->Value.Format(2), QStringLiteral("10100.00"));
  QCOMPARE(QString::number(priced->Share, 'f', 2), QStringLiteral("83.47"));
  // On 15 June the March day has passed, so the September one is next.
  QCOMPARE(priced->NextPay, QStringLiteral("09月01日"));
  QCOMPARE(priced->EndDate, QDate(2027, 3, 1));
  // A bond without any price is marked and left out, never valued at 1.
  const TBondHolding *unpriced = RowOf(h, Unpriced);
  QVERIFY(unpriced);
  QVERIFY(!unpriced->HasPrice);
  QCOMPARE(unpriced->Value.Format(2), QStringLiteral("0.00"));
  QCOMPARE(unpriced->NextPay, QString());
  QCOMPARE(h.Unpriced, 1);
  QCOMPARE(h.UnpricedNote(), QStringLiteral("1 只债券没有价格，未计入总计"));
}

void TestBondHoldings::negativeCashHidesShares()
{
  Fixture f(-500);
  TBondHoldings h;
  QVERIFY(h.Load(BondAcct, Rmb, QDate(2024, 6, 15)));
  // -500 + 10100 = 9600. Against that total the bond would come to more than 100 %, which is why
  // its share stays 0 here.
  QCOMPARE(h.Total.Format(2), QStringLiteral("9600.00"));
  QVERIFY(!h.ShowShares);
  QCOMPARE(RowOf(h, Priced)->Share, 0.0);
}

void TestBondHoldings::nextCouponDay_data()
{
  QTest::addColumn<QDate>("pay1");
  QTest::addColumn<QDate>("pay2");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QString>("shown");
  // The year 2020 is to have no effect: just the month and day of a pay date count, set against
  // the year of today.
  const QDate march(2020, 3, 1), september(2020, 9, 1);
  QTest::newRow("the pay day itself is still to come") << march << september << QDate(2024, 3, 1) << "03月01日";
  QTest::newRow("the day after: the second date") << march << september << QDate(2024, 3, 2) << "09月01日";
  QTest::newRow("second pay day itself") << march << september << QDate(2024, 9, 1) << "09月01日";
  QTest::newRow("both passed: next year's first") << march << september << QDate(2024, 9, 2) << "03月01日";
  QTest::newRow("dates stored the other way round") << september << march << QDate(2024, 1, 10) << "03月01日";
  // 1 September has passed by 1 October, so the day shown is next year's, though the text has no
  // year to tell it by.
  QTest::newRow("only the second date") << QDate() << september << QDate(2024, 10, 1) << "09月01日";
  QTest::newRow("no pay date") << QDate() << QDate() << QDate(2024, 10, 1) << "";
  // 2025 has no 29 February, so the coupon falls on the 28th. Today is that very day, which still
  // counts as to come; otherwise 08月29日 would be shown.
  QTest::newRow("29 February in a common year")
      << QDate(2024, 2, 29) << QDate(2024, 8, 29) << QDate(2025, 2, 28) << "02月28日";
}

void TestBondHoldings::nextCouponDay()
{
  QFETCH(QDate, pay1);
  QFETCH(QDate, pay2);
  QFETCH(QDate, today);
  QFETCH(QString, shown);
  QCOMPARE(NextCouponDay(pay1, pay2, today), shown);
}

// The class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestBondHoldings)
#include "tst_bondholdings.moc"

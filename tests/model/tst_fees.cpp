// Trading fees. Expected figures were worked out by hand (and with python3's exact
// fractions) from the fee rules: commission = amount x rate to the cent, halves up,
// at least the minimum; transfer fee per 1 000 units on the Shanghai rows, at least 1;
// settlement fee up to its cap; the total to the cent, halves up. Bonds are quoted
// per 100 of face value.

#include "BondCalc.h"
#include "Book.h"
#include "ModelFixture.h"
#include "TransObject.h"

#include <QFileInfo>

using namespace ModelTest;

namespace {
// AcctIDs, not counts. Some tests below write the 8 of OwnRates straight into their SQL
// (AcctID=8), so changing it here means changing those counts too.
constexpr int OwnRates = 8, Defaults = 9;

// "YJFL,YHSL,JSFL,JYGF,ZDYJ,GHF,FJF,JSFSX"
TFeeRow RowOf(int type, const QString &rates)
{
  const QStringList v = rates.split(u',');
  auto d = [&v](int i) { return v.value(i).toDouble(); };
  return {type, d(0), d(1), d(2), d(3), d(4), d(5), d(6), d(7)};
}

// A row that no case means to use: any fee taken from it is plainly too big.
const QString Wrong = QStringLiteral("0.5,0.5,0.5,0.5,99,99,99,0");

void SetDefaultRow(const TFeeRow &r)
{
  // An update only: if the table has no row of this Type, nothing is written. The values follow
  // the order of the question marks, with Type last for the where clause.
  Exec(QStringLiteral("update link.TbTransFee set YJFL=?,YHSL=?,JSFL=?,JYGF=?,ZDYJ=?,GHF=?,FJF=?,JSFSX=? where Type=?"),
       {r.YJFL, r.YHSL, r.JSFL, r.JYGF, r.ZDYJ, r.GHF, r.FJF, r.JSFSX, r.Type});
}

void SetOwnRow(int acct, const TFeeRow &r)
{
  // Delete before insert, so the account ends up with exactly one row of this type whether or not
  // it had one.
  Exec(QStringLiteral("delete from TBAcctTransFee where AcctID=? and Type=?"), {acct, r.Type});
  Exec(QStringLiteral("insert into TBAcctTransFee (AcctID,Type,YJFL,YHSL,JSFL,JYGF,ZDYJ,GHF,FJF,JSFSX) "
                      "values (?,?,?,?,?,?,?,?,?,?)"),
       {acct, r.Type, r.YJFL, r.YHSL, r.JSFL, r.JYGF, r.ZDYJ, r.GHF, r.FJF, r.JSFSX});
}

// Every default row and every own row of OwnRates set to rates.
void SetAllRows(const QString &rates)
{
  // Only OwnRates gets rows of its own. The account Defaults has none, which is what makes its
  // trades fall back on link.TbTransFee.
  for (int type = 1; type <= 10; ++type) {
    SetDefaultRow(RowOf(type, rates));
    SetOwnRow(OwnRates, RowOf(type, rates));
  }
}

class FeeBook : public Book {
public:
  FeeBook()
  {
    AddAcct(OwnRates, 8, Rmb, QStringLiteral("自有费率"));
    AddAcct(Defaults, 8, Rmb, QStringLiteral("系统费率"));
  }
};

// Returns the new ID, or 0 if the save failed, so callers can test for > 0.
int NewSecurity(const QString &code, int type)
{
  TSecuritiesObj s;
  s.SecuCode = code;
  s.SecuName = QStringLiteral("证券") + code;
  s.SecuType = type;
  return s.Save() ? s.ID : 0;
}

// Rates are fractions here (0.012 is 1.2 percent), while CalcFundTrade takes and returns its rate
// in percent.
int NewFund(const QString &code, double buyRate, double sellRate)
{
  TOpenFundObj f;
  f.Code = code;
  f.ShortName = QStringLiteral("基金") + code;
  f.SGRate = buyRate;
  f.SHRate = sellRate;
  return f.Save() ? f.ID : 0;
}
}

// Qt Test pairs each slot with the _data slot of the same name and runs the test once per data
// row. Every test builds its own FeeBook, so rows set in one case are set up afresh in the next.
class TestFees : public QObject {
  Q_OBJECT
private slots:
  void tradeFee_data();
  void tradeFee();
  void securityReadFromTheBook();
  void ownRowsAndDefaults();
  void savingRows();
  void failedSaveKeepsTheRows();
  void fundTrade_data();
  void fundTrade();
  void breakEvenAndTargetPrice();
  void bookService();
};

void TestFees::tradeFee_data()
{
  QTest::addColumn<int>("secuType");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<double>("price");
  QTest::addColumn<int>("row");        // the row the case's rates are put in (0: none)
  QTest::addColumn<QString>("rates");  // YJFL,YHSL,JSFL,JYGF,ZDYJ,GHF,FJF,JSFSX
  QTest::addColumn<bool>("own");       // the account's own rows, else the defaults
  QTest::addColumn<QString>("fee");
  QTest::addColumn<QString>("commission");
  QTest::addColumn<int>("unit");

  // 1000 x 10 = 10000: commission 30, YHSL 10 and transfer fee 1 make 41. The commission is above
  // the minimum of 5, so that minimum plays no part.
  QTest::newRow("Shanghai shares") << 2 << "600000" << "1000" << 10.0 << 1 << "0.003,0.001,0,0,5,1,0,0" << false
                                   << "41.00" << "30.00" << 1;
  QTest::newRow("the same at the account's rates") << 2 << "600000" << "1000" << 10.0 << 1
                                                   << "0.003,0.001,0,0,5,1,0,0" << true << "41.00" << "30.00" << 1;
  // The sign of the quantity must not reach the fee: -1000 costs the same positive 41.00 as 1000.
  QTest::newRow("a sale's quantity") << 2 << "600000" << "-1000" << 10.0 << 1 << "0.003,0.001,0,0,5,1,0,0" << true
                                     << "41.00" << "30.00" << 1;
  // 500 x 0.003 = 1.50 is raised to the minimum of 5. GHF is 1 in this row, yet nothing is added
  // for it because row 5 is not a Shanghai row.
  QTest::newRow("Shenzhen shares: minimum, no transfer fee") << 1 << "000001" << "100" << 5.0 << 5
                                                             << "0.003,0,0,0,5,1,0,0" << false << "5.00" << "5.00" << 1;
  // 300 / 1000 x 1 = 0.30, raised to 1.
  QTest::newRow("transfer fee at least 1") << 2 << "600000" << "300" << 10.0 << 1 << "0,0,0,0,0,1,0,0" << true
                                           << "1.00" << "0.00" << 1;
  // 2500 / 1000 x 1.002 = 2.505, a tie at the cent that must go up to 2.51.
  QTest::newRow("transfer fee half up") << 2 << "600000" << "2500" << 10.0 << 1 << "0,0,0,0,0,1.002,0,0" << true
                                        << "2.51" << "0.00" << 1;
  // 205 x 0.003 = 0.615 exactly, but neither 2.05 nor 0.003 is exact as a double, so a plain
  // product can fall just under the tie and round to 0.61.
  QTest::newRow("commission half up through floating noise") << 1 << "000001" << "100" << 2.05 << 5
                                                             << "0.003,0,0,0,0,0,0,0" << false << "0.62" << "0.62" << 1;
  QTest::newRow("total half up") << 1 << "000001" << "100" << 10.05 << 5 << "0,0.001,0,0,0,0,0,0" << false << "1.01"
                                 << "0.00" << 1;
  // On 12340 the commission of 3.085 becomes 5; YHSL adds 6.17, JSFL 0.1234 and JYGF 0.667594. The
  // sum 11.960994 is rounded to 11.96.
  QTest::newRow("every A-share fee") << 1 << "000001" << "1000" << 12.34 << 5
                                     << "0.00025,0.0005,0.00001,0.0000541,5,0,0,0" << true << "11.96" << "5.00" << 1;
  QTest::newRow("additional fee") << 1 << "000001" << "1000" << 10.0 << 5 << "0,0.001,0,0,0,0,1,0" << false << "11.00"
                                  << "0.00" << 1;
  // 10 x 98.5 / 100 = 9.85, times 0.001 = 0.00985, so 0.01. Without the division by 100 the fee
  // would be 0.99. The returned unit of 100 is that divisor.
  QTest::newRow("Shanghai bond per 100") << 4 << "010107" << "10" << 98.5 << 4 << "0.001,0,0,0,0,0,0,0" << false
                                         << "0.01" << "0.01" << 100;
  QTest::newRow("Shenzhen bond per 100, no transfer fee") << 3 << "100213" << "10" << 100.0 << 8
                                                          << "0.001,0,0,0,0,1,0,0" << true << "0.01" << "0.01" << 100;
  // For type 6 the code decides the row: 5505.. takes row 2 and 500.. takes row 3. The rates are
  // put in that one row, so a wrong choice would hit the Wrong rates.
  QTest::newRow("Shanghai fund 5505") << 6 << "550501" << "1000" << 1.5 << 2 << "0.001,0,0,0,0,0,0,0" << false
                                      << "1.50" << "1.50" << 1;
  QTest::newRow("Shanghai fund 500") << 6 << "500001" << "1000" << 1.5 << 3 << "0.001,0,0,0,0,0,0,0" << false
                                     << "1.50" << "1.50" << 1;
  // With row 0 all rows stay at Wrong, so a fee of 0.00 shows that no row was taken at all.
  QTest::newRow("Shanghai index 1A0001") << 6 << "1A0001" << "1000" << 1.5 << 0 << "" << false << "0.00" << "0.00" << 1;
  QTest::newRow("Shanghai fund, other code") << 6 << "510050" << "1000" << 1.5 << 0 << "" << false << "0.00" << "0.00"
                                             << 1;
  QTest::newRow("Shenzhen fund 184") << 5 << "184688" << "1000" << 1.5 << 7 << "0.001,0,0,0,0,0,0,0" << true << "1.50"
                                     << "1.50" << 1;
  QTest::newRow("Shenzhen fund 174") << 5 << "174001" << "1000" << 1.5 << 6 << "0.001,0,0,0,0,0,0,0" << true << "1.50"
                                     << "1.50" << 1;
  QTest::newRow("Shenzhen index 399001") << 5 << "399001" << "1000" << 1.5 << 0 << "" << true << "0.00" << "0.00" << 1;
  QTest::newRow("Shenzhen fund, other code") << 5 << "160105" << "1000" << 1.5 << 0 << "" << true << "0.00" << "0.00"
                                             << 1;
  // 250 x 0.003 = 0.75 is raised to the minimum of 1, and the transfer fee of 0.50 is raised to 1
  // as well.
  QTest::newRow("Shanghai B share in dollars, transfer fee") << 8 << "900901" << "500" << 0.5 << 9
                                                             << "0.003,0,0,0,1,1,0,0" << false << "2.00" << "1.00" << 1;
  // 4000000 x 0.0005 = 2000, cut to the JSFSX of 500. The next case gives 4000 x 0.0005 = 2, which
  // the cap leaves alone.
  QTest::newRow("Shenzhen B share, settlement capped") << 7 << "200002" << "1000000" << 4.0 << 10
                                                       << "0,0,0.0005,0,0,0,0,500" << false << "500.00" << "0.00" << 1;
  QTest::newRow("Shenzhen B share, settlement below the cap") << 7 << "200002" << "1000" << 4.0 << 10
                                                             << "0,0,0.0005,0,0,0,0,500" << false << "2.00" << "0.00"
                                                             << 1;
  // An amount of zero must switch off the minimums too; otherwise this would cost 5 + 1 = 6.
  QTest::newRow("no quantity") << 2 << "600000" << "0" << 10.0 << 1 << "0.003,0.001,0,0,5,1,0,0" << false << "0.00"
                               << "0.00" << 1;
  QTest::newRow("no price") << 2 << "600000" << "1000" << 0.0 << 1 << "0.003,0.001,0,0,5,1,0,0" << false << "0.00"
                            << "0.00" << 1;
  QTest::newRow("foreign share (type 11)") << 11 << "AAPL" << "10" << 100.0 << 0 << "" << false << "0.00" << "0.00"
                                           << 1;
  QTest::newRow("other investment (type 9)") << 9 << "X1" << "10" << 100.0 << 0 << "" << false << "0.00" << "0.00" << 1;
}

void TestFees::tradeFee()
{
  QFETCH(int, secuType);
  QFETCH(QString, code);
  QFETCH(QString, quantity);
  QFETCH(double, price);
  QFETCH(int, row);
  QFETCH(QString, rates);
  QFETCH(bool, own);
  QFETCH(QString, fee);
  QFETCH(QString, commission);
  QFETCH(int, unit);
  FeeBook book;
  SetAllRows(Wrong);
  if (row > 0) {
    // Only one of the two tables gets the case's rates; the same row in the other keeps the Wrong
    // ones. Reading the wrong table therefore fails the case just as reading the wrong row does.
    if (own)
      SetOwnRow(OwnRates, RowOf(row, rates));
    else
      SetDefaultRow(RowOf(row, rates));
  }
  // Created after the rows are written, because a calculator can go on holding rows it has already
  // read.
  TBondCalc calc;
  Money f, c;
  QCOMPARE(calc.CalcFee(0, f, Money::Parse(quantity), price, c, own ? OwnRates : Defaults, code, secuType), unit);
  QCOMPARE(f.Format(2), fee);
  QCOMPARE(c.Format(2), commission);
}

// Without code and type the security's own are read.
void TestFees::securityReadFromTheBook()
{
  FeeBook book;
  SetAllRows(Wrong);
  SetDefaultRow(RowOf(4, QStringLiteral("0.001,0,0,0,0,0,0,0")));
  const int bond = NewSecurity(QStringLiteral("010107"), 4);
  QVERIFY(bond > 0);
  TBondCalc calc;
  Money f, c;
  QCOMPARE(calc.CalcFee(bond, f, Money::FromInt(10), 98.5, c, Defaults), 100);
  QCOMPARE(f.Format(2), QStringLiteral("0.01"));
  // An unknown ID gives unit 1 and a zero fee. f still holds 0.01 from the call before, so this
  // also shows that the call overwrites it.
  QCOMPARE(calc.CalcFee(bond + 1000, f, Money::FromInt(10), 98.5, c, Defaults), 1);  // no such security
  QCOMPARE(f, Money());
}

// The account's own rows replace the defaults; an account without them, or a row it
// lacks, trades at the defaults; switching accounts never keeps another account's rows.
void TestFees::ownRowsAndDefaults()
{
  FeeBook book;
  SetAllRows(QStringLiteral("0.001,0,0,0,0,0,0,0"));
  // SetAllRows also gave OwnRates a full set of rows. They are removed so that row 1 is the only
  // one of its own.
  Exec(QStringLiteral("delete from TBAcctTransFee"));
  SetOwnRow(OwnRates, RowOf(1, QStringLiteral("0.002,0,0,0,0,0,0,0")));
  TBondCalc calc;
  // One calculator is used throughout and the accounts alternate on purpose: own, default, account
  // 0, own again. Rows kept from the previous account would show up as 0.002 where 0.001 is due,
  // or the other way round.
  QCOMPARE(calc.GetFeeRow(1, OwnRates).YJFL, 0.002);
  QCOMPARE(calc.GetFeeRow(5, OwnRates).YJFL, 0.001);  // not among its own rows
  QCOMPARE(calc.GetFeeRow(1, Defaults).YJFL, 0.001);
  QCOMPARE(calc.GetFeeRow(1, 0).YJFL, 0.001);
  QCOMPARE(calc.GetFeeRow(1, OwnRates).YJFL, 0.002);
  QVERIFY(calc.HasAcctFees(OwnRates));
  QVERIFY(!calc.HasAcctFees(Defaults));
  QVERIFY(!calc.HasAcctFees(0));
  // Types outside 1 to 10 give a row that carries just the type asked for, not an error and not a
  // neighbouring row.
  QCOMPARE(calc.GetFeeRow(11, OwnRates), TFeeRow{11});
  QCOMPARE(calc.GetFeeRow(0, OwnRates), TFeeRow{0});
  // Going back to the defaults takes effect at once, also for the rows held.
  QVERIFY(calc.DeleteAcctFees(OwnRates));
  QVERIFY(!calc.HasAcctFees(OwnRates));
  QCOMPARE(calc.GetFeeRow(1, OwnRates).YJFL, 0.001);
}

void TestFees::savingRows()
{
  FeeBook book;
  SetAllRows(QStringLiteral("0.001,0,0,0,0,0,0,0"));
  Exec(QStringLiteral("delete from TBAcctTransFee"));
  TBondCalc calc;
  // The account has no rows yet, and loading still succeeds, with the defaults standing in. Saving
  // then writes all ten as its own, which is why row 2 is found below with 0.001.
  QVERIFY(calc.LoadFees(OwnRates));
  QVERIFY(calc.SetFeeRow(RowOf(3, QStringLiteral("0.003,0.001,0.0002,0.0004,5,1,2,300"))));
  QVERIFY(!calc.SetFeeRow(RowOf(11, QStringLiteral("0.003"))));
  QVERIFY(calc.SaveFees(OwnRates));
  QCOMPARE(Count(QStringLiteral("TBAcctTransFee where AcctID=8")), 10);
  QVERIFY(calc.SaveFees(OwnRates));  // saved again: replaced, not added
  QCOMPARE(Count(QStringLiteral("TBAcctTransFee where AcctID=8")), 10);
  // A second calculator, so the figures come from the database and not from what calc holds in
  // memory.
  TBondCalc other;
  QCOMPARE(other.GetFeeRow(3, OwnRates), RowOf(3, QStringLiteral("0.003,0.001,0.0002,0.0004,5,1,2,300")));
  QCOMPARE(other.GetFeeRow(2, OwnRates).YJFL, 0.001);
  QCOMPARE(other.GetFeeRow(3, Defaults).YJFL, 0.001);

  // The defaults are written to the per-user shared database that the book attaches.
  QVERIFY(calc.LoadFees(0));
  QVERIFY(calc.SetFeeRow(RowOf(7, QStringLiteral("0.0007,0,0,0,3,0,0,0"))));
  // Deleted after LoadFees, so calc still holds row 10 and the save has something to put back.
  Exec(QStringLiteral("delete from link.TbTransFee where Type=10"));  // a missing row is added back
  QVERIFY(calc.SaveFees(0));
  QCOMPARE(Count(QStringLiteral("link.TbTransFee where Type between 1 and 10")), 10);
  QCOMPARE(TBondCalc().GetFeeRow(7, Defaults).ZDYJ, 3.0);
  TKvQuery q;
  // The path of the attached file must lie under the test's home directory; otherwise the save
  // above would have changed a real user's defaults.
  QVERIFY(q.OpenSQL(QStringLiteral("select file from pragma_database_list where name='link'")));
  const QString file = q.FieldByName(QStringLiteral("file")).AsString();
  QVERIFY(QFileInfo(file).absoluteFilePath().startsWith(QFileInfo(KvTest::Home()).absoluteFilePath()));
  // The save must go to link.TbTransFee; a table of that name in main would mean the defaults had
  // been put in the book itself.
  QCOMPARE(Count(QStringLiteral("main.sqlite_schema where name like 'TbTransFee'")), 0);
}

// A save that fails leaves the rows that were there.
void TestFees::failedSaveKeepsTheRows()
{
  FeeBook book;
  SetAllRows(QStringLiteral("0.001,0,0,0,0,0,0,0"));
  TBondCalc calc;
  QVERIFY(calc.LoadFees(OwnRates));
  calc.SetFeeRow(RowOf(1, QStringLiteral("0.009")));
  // The trigger refuses just the row of type 10. In SQLite, raise(abort) undoes only the failing
  // statement, so whatever the save had deleted or inserted before it must be rolled back by
  // SaveFees.
  Exec(QStringLiteral("create temp trigger refuse_fee before insert on TBAcctTransFee when new.Type=10 "
                      "begin select raise(abort, 'refused'); end"));
  QVERIFY(!calc.SaveFees(OwnRates));
  Exec(QStringLiteral("drop trigger refuse_fee"));
  QCOMPARE(Count(QStringLiteral("TBAcctTransFee where AcctID=8")), 10);
  // Read through a fresh calculator: calc was given 0.009 for row 1, and the table must still say
  // 0.001.
  QCOMPARE(TBondCalc().GetFeeRow(1, OwnRates).YJFL, 0.001);
}

void TestFees::fundTrade_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<double>("price");
  QTest::addColumn<QString>("money");
  QTest::addColumn<QString>("units");
  QTest::addColumn<double>("ratePercent");
  QTest::addColumn<QString>("moneyOut");
  QTest::addColumn<QString>("unitsOut");
  QTest::addColumn<double>("rateOut");
  QTest::addColumn<QString>("fee");

  // The fee is 10000 x 1.5% = 150. The remaining 9850 / 1.2345 = 7978.9388 is kept to two
  // decimals, 7978.94.
  QTest::newRow("buy at a given rate") << 29 << 1.2345 << "10000" << "0" << 1.5 << "9850.0000" << "7978.9400" << 1.5
                                       << "150.0000";
  // A rate of 0 means the fund's own: 0.012 comes back as 1.2 percent, the fee is 120 and 9880
  // buys 8003.24 units.
  QTest::newRow("buy at the fund's rate") << 29 << 1.2345 << "10000" << "0" << 0.0 << "9880.0000" << "8003.2400" << 1.2
                                          << "120.0000";
  // For a sale the money is worked out from the units: 1234.50 less 1234.50 x 0.005 = 6.1725,
  // rounded to 6.17. The rate stays 0 on return, unlike for a purchase.
  QTest::newRow("sell at the fund's rate") << 30 << 1.2345 << "0" << "1000" << 0.0 << "1228.3300" << "1000.0000"
                                           << 0.0 << "6.1700";
  // 1025 x 0.005 = 5.125 goes to the even 5.12, not to 5.13 as the halves-up rule for trades would
  // have it.
  QTest::newRow("sell, fee tie to even") << 30 << 1.025 << "0" << "1000" << 0.0 << "1019.8800" << "1000.0000" << 0.0
                                         << "5.1200";
  // No fee is taken and the rate passed in is reset to 0. 100 / 1.2345 keeps four decimals here,
  // where a purchase keeps two.
  QTest::newRow("dividend reinvested") << 32 << 1.2345 << "100" << "0" << 1.5 << "100.0000" << "81.0045" << 0.0
                                       << "0.0000";
  // Without a price there is nothing to divide by, so money, units and rate come back as they were
  // given.
  QTest::newRow("no price") << 29 << 0.0 << "10000" << "5" << 1.5 << "10000.0000" << "5.0000" << 1.5 << "0.0000";
}

void TestFees::fundTrade()
{
  QFETCH(int, type);
  QFETCH(double, price);
  QFETCH(QString, money);
  QFETCH(QString, units);
  QFETCH(double, ratePercent);
  FeeBook book;
  const int fund = NewFund(QStringLiteral("110011"), 0.012, 0.005);
  QVERIFY(fund > 0);
  Money m = Money::Parse(money), u = Money::Parse(units), fee;
  double rate = ratePercent;
  // m, u and rate are both input and output, so the checks below see the values the call left in
  // them.
  TBondCalc().CalcFundTrade(fund, type, price, m, u, rate, fee);
  QTEST(m.Format(4), "moneyOut");
  QTEST(u.Format(4), "unitsOut");
  QFETCH(double, rateOut);
  QVERIFY(qAbs(rate - rateOut) < 1e-9);
  QTEST(fee.Format(4), "fee");
}

// The break-even price, and the selling price for a target yield through the book's
// fee calculator (at the account's own rates).
void TestFees::breakEvenAndTargetPrice()
{
  FeeBook book;
  SetAllRows(Wrong);
  // The rates sum to 0.0041; JSFSX 500 and FJF 2 enter the break-even sum as fixed amounts. The
  // transfer fee still counts as 1 although GHF is 0 here.
  SetOwnRow(OwnRates, RowOf(1, QStringLiteral("0.003,0.001,0,0.0001,0,0,2,500")));
  SetDefaultRow(RowOf(1, QStringLiteral("0.003,0.001,0,0,5,1,0,0")));
  const int share = NewSecurity(QStringLiteral("600000"), 2);
  TBondCalc calc;
  // (10 x 1000 + 0 + 1 + 0) / (1000 x (1 - 0.004)); with the account's rows
  // (10 x 1000 + 500 + 1 + 2) / (1000 x (1 - 0.0041)).
  QCOMPARE(calc.BreakEvenPrice(share, Defaults, 1000, 10), 10.041164658634537);
  QCOMPARE(calc.BreakEvenPrice(share, OwnRates, 1000, 10), 10.54623958228738);
  // An unknown security gives the price back unchanged.
  QCOMPARE(calc.BreakEvenPrice(share + 1000, Defaults, 1000, 10), 10.0);
  // The rates add up to 1, so the divisor 1000 x (1 - 1) is zero and the price itself is returned.
  SetOwnRow(OwnRates, RowOf(1, QStringLiteral("0.5,0.5,0,0,0,0,0,0")));  // fees take it all
  QCOMPARE(TBondCalc().BreakEvenPrice(share, OwnRates, 1000, 10), 10.0);

  // Drops any calculator the book context holds, so the one found at the end must have been made
  // through BookFeeFunc, reading the rows as they are now.
  BookContext::Free<TBondCalc>();
  TCalcSecuPrice target(BookFeeFunc());
  target.SecurityID = share;
  target.AcctID = Defaults;
  target.Quantity = 1000;
  target.Cost = 10000;
  // The target is a net 10000 x 1.1 = 11000 after fees.
  target.Yield = 0.1;
  // 1000 p - (0.004 x 1000 p + 1) = 11000: p = 11001 / 996.
  QVERIFY(qAbs(target.Solve() - 11001.0 / 996) < 1e-3);
  QVERIFY(BookContext::Find<TBondCalc>());
}

void TestFees::bookService()
{
  FeeBook book;
  // Must come before RunOpen, which can only run steps already registered.
  RegisterFeeService();
  {
    // The block sets the life of bookObject: the calculator must be there inside it and gone after
    // it.
    TDBConnect unused;
    TBook bookObject(&unused);
    BindConnection(&book.Connection());
    FeeCalc().LoadFees(OwnRates);
    QVERIFY(FeeCalc().Loaded);
    // Rows read before an upgrade may be out of date after it, so this step has to make the
    // calculator forget them. CachedAcct goes to -1 because 0 already stands for the defaults.
    BookServices::RunOpen(BookOpenStep::Upgraded, bookObject);
    QVERIFY(!FeeCalc().Loaded);
    QCOMPARE(FeeCalc().CachedAcct, -1);
    ReleaseConnection(&book.Connection());
  }
  // Freed with the book object.
  QVERIFY(!BookContext::Find<TBondCalc>());
  // The registration outlives the book object, so it is taken back here.
  BookServices::Unregister(QStringLiteral("fees"));
}

KV_TEST_MAIN(TestFees)
#include "tst_fees.moc"

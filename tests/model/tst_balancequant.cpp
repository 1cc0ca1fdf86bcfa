/*
 * Tests how TBalanceQuant sums statement rows up to an end date and stores the balances in two
 * temporary tables, one per account and one per person and account. Each test commits its rows,
 * calls Read with the report options, then FillTables, and reads the tables back as text.
 * FillTables stores what the latest Read gathered, so a new end date needs a new Read first.
 * Account rows stay in the account's own currency, while the person rows are in yuan.
 */
#include "BalanceQuant.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "ReportSet.h"

using namespace ModelTest;

namespace {
// The data rows below write these ids as plain 4, 5 and 99.
constexpr int Loan = 4, Stocks = 5;
constexpr int Share = 99;  // a security without a price

// A transaction of person with one statement row of amount in obj on acct, on date
// (a day, or a day with its time).
void Row(int acct, int obj, double amount, const QString &date, int person = 0)
{
  // Must come directly before the statement insert, on the same connection: last_insert_rowid()
  // there picks up the id of this transaction.
  Exec(QStringLiteral("insert into TBTransaction (TransType, PersonID, TDate) values (1, ?, ?)"), {person, date});
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (last_insert_rowid(), ?, 0, ?, ?, 0, ?)"),
       {acct, obj, qlonglong(M(amount).Raw()), date});
}

// "acct=amount" of the account table, or "person/acct=amount" of the person table.
QString Table(const QString &sql)
{
  QStringList out;
  CurrentConnection()->ForEachRow(sql, {}, [&out](const TRowCursor &row) {
    QStringList values;
    // Joins up to two leading columns and always leaves the last one out, since that is read as a
    // raw amount: two columns give "1=10.00", three give "201/4=6000.00".
    for (int i = 0; i + 1 < 3 && i < row.FieldCount() - 1; ++i)
      values << row.Field(i).AsString();
    out << values.join(u'/') + u'=' + Money::FromRaw(row.Field(row.FieldCount() - 1).AsLargeInt()).ToString();
  });
  return out.join(QStringLiteral(" | "));
}
QString AcctTable() { return Table(QStringLiteral("select AcctId,AcctQuant from TbTmpAcctQuant order by AcctId")); }
QString PersonTable()
{
  return Table(QStringLiteral("select PersonId,AcctId,PersonAcctQuant from TbTmpPersonQuant order by PersonId,AcctId"));
}

// Options of every account kind from 2000 to end.
TReportSet &AtEnd(TReportSet &options, const QDate &end)
{
  // Types 6 (the loan) and 8 (the stocks) have to be in this list for their accounts to be read.
  options.AcctTypeSetStr = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13");
  options.SetBeginDate(QDate(2000, 1, 1));
  options.SetEndDate(end);
  return options;
}
}  // namespace

class TestBalanceQuant : public QObject {
  Q_OBJECT
private slots:
  void cleanup() { Clock::SetFixed(QDateTime()); }
  void valuesPerAccountAndPerson_data();
  void valuesPerAccountAndPerson();
  void tablesAreTheConnectionsOwn();
  void failedInsertKeepsTheLastFill();
};

void TestBalanceQuant::valuesPerAccountAndPerson_data()
{
  QTest::addColumn<QString>("accounts");
  QTest::addColumn<QString>("persons");
  QTest::addColumn<QString>("missing");
  QTest::addColumn<QString>("sql");  // the rows, one statement; {} is Row's arguments
  // A row reads account, object, amount, date and an optional person, with semicolons between
  // rows. An account whose rows cancel out still gets its table row.
  QTest::newRow("holdings netting to zero are stored with 0.00") << "1=0.00"
                                                                 << "0/1=0.00"
                                                                 << ""
                                                                 << "1,1,100,2024-06-01;1,1,-100,2024-06-02";
  // The account row holds 6000 + 4000, while the person table splits the same money by the person
  // of each transaction.
  QTest::newRow("a loan of two persons: one account row, two person rows")
      << "4=10000.00"
      << "201/4=6000.00 | 202/4=4000.00"
      << ""
      << "4,1,6000,2024-06-01,201;4,1,4000,2024-06-02,202";
  QTest::newRow("0.004 is stored as 0.00") << "2=0.00"
                                           << "0/2=0.00"
                                           << ""
                                           << "2,1,0.004,2024-06-01";
  // 0.005 is exactly 50 ten-thousandths, half a cent, and rounds outward on both sides of 0; the
  // 0.004 above is below half and becomes 0.
  QTest::newRow("0.005 half away from zero") << "1=0.01 | 2=-0.01"
                                             << "0/1=0.01 | 0/2=-0.01"
                                             << ""
                                             << "1,1,0.005,2024-06-01;2,1,-0.005,2024-06-01";
  // 100 dollars at the price of 7 that the test puts into the price memory.
  QTest::newRow("a dollar account in dollars, its person part in yuan") << "3=100.00"
                                                                        << "0/3=700.00"
                                                                        << ""
                                                                        << "3,2,100,2024-06-01";
  // The test reads up to Today(), so this row relies on the fixture's today being 2024-06-15: the
  // 50 with its time counts and the 70 of the next day does not.
  QTest::newRow("a transaction of the end day counts whatever its time") << "1=50.00"
                                                                         << "0/1=50.00"
                                                                         << ""
                                                                         << "1,1,50,2024-06-15 14:30;1,1,70,2024-06-16";
  QTest::newRow("a security without a price is missing, not valued at its quantity")
      << "1=10.00 | 5=0.00"
      << "0/1=10.00 | 0/5=0.00"
      << "未定价股"
      << "1,1,10,2024-06-01;5,99,300,2024-06-01";
}

void TestBalanceQuant::valuesPerAccountAndPerson()
{
  QFETCH(QString, accounts);
  QFETCH(QString, persons);
  QFETCH(QString, missing);
  QFETCH(QString, sql);
  Book book;
  {
    // The inner block ends the transaction before Read starts.
    TDbTransaction transaction(&book.Connection());
    AddAcct(Loan, 6, Rmb, QStringLiteral("借给朋友"));
    AddAcct(Stocks, 8, Rmb, QStringLiteral("股票账户"));
    Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, '未定价股')"),
         {Share});
    for (const QString &line : sql.split(u';')) {
      const QStringList f = line.split(u',');
      // A row without a fifth field gives an empty string and so person 0, hence the "0/" in the
      // expected person tables.
      Row(f[0].toInt(), f[1].toInt(), f[2].toDouble(), f[3], f.value(4).toInt());
    }
    QVERIFY(transaction.Commit());
  }
  BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
  TBalanceQuant quant;
  TReportSet options;
  QString error;
  QVERIFY(quant.Read(AtEnd(options, Today()), &error));
  QVERIFY2(quant.FillTables(true, &error), qPrintable(error));
  QCOMPARE(AcctTable(), accounts);
  QCOMPARE(PersonTable(), persons);
  // Holds the names of unpriced objects; their accounts are still stored, with 0.00.
  QCOMPARE(quant.Missing().join(u','), missing);
}

// The work tables belong to the connection: the book's file never holds them, and a
// second fill replaces the first one's rows.
void TestBalanceQuant::tablesAreTheConnectionsOwn()
{
  Book book;
  {
    TDbTransaction transaction(&book.Connection());
    Row(Cash, Rmb, 10, QStringLiteral("2024-06-01"));
    Row(Bank, Rmb, 20, QStringLiteral("2024-06-10"));
    QVERIFY(transaction.Commit());
  }
  TBalanceQuant quant;
  TReportSet options;
  QString error;
  QVERIFY(quant.Read(AtEnd(options, Today()), &error));
  QVERIFY(quant.FillTables(false, &error));
  // The earlier end date shuts out Bank's row of 2024-06-10, so the 20 stored by the first fill
  // must be gone afterwards.
  QVERIFY(quant.Read(AtEnd(options, QDate(2024, 6, 5)), &error));
  QVERIFY(quant.FillTables(false, &error));
  QCOMPARE(AcctTable(), QStringLiteral("1=10.00"));
  // The constant 0 fills the leading column that Table expects, and the count is printed as an
  // amount, so no such tables in the book's file reads as "0=0.00".
  QCOMPARE(Table(QStringLiteral("select 0,count(*) from main.sqlite_schema where name like 'TbTmp%'")),
           QStringLiteral("0=0.00"));
}

// A failed insert stops the fill with its reason and leaves the last fill's rows.
void TestBalanceQuant::failedInsertKeepsTheLastFill()
{
  Book book;
  {
    TDbTransaction transaction(&book.Connection());
    Row(Cash, Rmb, 10, QStringLiteral("2024-06-01"));
    Row(Cash, Rmb, 5, QStringLiteral("2024-06-10"));
    Row(Bank, Rmb, 20, QStringLiteral("2024-06-10"));
    QVERIFY(transaction.Commit());
  }
  TBalanceQuant quant;
  TReportSet options;
  QString error;
  // Up to this date only the 10 on Cash counts, which gives the fill that has to survive.
  QVERIFY(quant.Read(AtEnd(options, QDate(2024, 6, 5)), &error));
  QVERIFY(quant.FillTables(false, &error));
  QVERIFY(quant.Read(AtEnd(options, Today()), &error));
  // Only account 2 fails, and the first fill had no such row. raise(abort) undoes just the failing
  // statement, so the old rows remain only if the fill as a whole is undone.
  Exec(QStringLiteral("create temp trigger kv_fail before insert on TbTmpAcctQuant when new.AcctId=2 "
                      "begin select raise(abort, 'injected'); end"));
  QVERIFY(!quant.FillTables(false, &error));
  QVERIFY2(error.contains(QStringLiteral("injected")), qPrintable(error));
  // A completed second fill would show 15.00 for account 1 and 20.00 for account 2; a half-done
  // one would show the 15.00 or no rows.
  QCOMPARE(AcctTable(), QStringLiteral("1=10.00"));
}

QTEST_GUILESS_MAIN(TestBalanceQuant)
#include "tst_balancequant.moc"

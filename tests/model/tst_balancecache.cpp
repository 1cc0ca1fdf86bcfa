/*
 * Tests the cache of balances per account and object by comparing it with the statement rows in
 * the book, and then the exchange rates and investment values worked out from it. Most tests open
 * a Book and write adjustments through Hold, which saves them through the model, or raw rows
 * through Exec; rows written by Exec need a Reload before the cache is read. An item keeps one sum
 * over all dates (LastSum) and one up to today (CurrentSum), so most dates are given relative to
 * Today(). Tests that need cached prices fill TPriceMemory before they ask for a value.
 */
#include "CashTrans.h"
#include "DayBalance.h"
#include "TranslList.h"
#include "ModelFixture.h"
#include "PriceMemory.h"

using namespace ModelTest;

namespace {
// Clear of the fixture's accounts 1 to 3 (Cash, Bank, Forex), which the SQL texts below name by
// number.
const int StockAcct = 8, FundAcct = 9, BondAcct = 10;
// AddInvestments repeats these ids as literals in its SQL, so a change here must be made there
// too.
const int Share = 100, ExchangeBond = 101, Fund = 110, Bond = 120;

// An adjustment that puts amount (and cost) of obj into acct.
void Hold(int acct, int obj, double amount, double cost = 0, const QDate &date = Today())
{
  // Saved through the model rather than by SQL, so the live cache is posted to as well: tests read
  // AcctObjBalance() right after Hold without a Reload.
  TAcctBalaAdjust t;
  t.SetAccount(acct);
  t.TransObjectID = obj;
  t.SetAmount(M(amount));
  t.SetCost(M(cost));
  t.SetTransDate(date);
  QVERIFY(t.Save());
}

// The kinds used below are 3 for securities, 4 for the open fund and 5 for the treasury bond;
// Quote takes the same 3 and 4 as its objType.
void AddObject(int id, int kind, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, ?, ?)"),
       {id, kind, name});
}

// A quote is tied to its security by code, not by object id, so code must equal the SecuCode or
// fund Code stored for the object. The price is for a quantity of 1 in currency 1.
void Quote(const QString &code, int objType, const QDate &date, double price)
{
  Exec(QStringLiteral("insert into TBSecuPrice (SecuCode, PriceDate, Price, ObjectQuant, CurrType, ObjType) "
                      "values (?, ?, ?, ?, 1, ?)"),
       {code, date, M(price), M(1), objType});
}

// Investment accounts with a share, an exchange bond, a fund and a treasury bond.
void AddInvestments()
{
  // The second argument is the account type. Ids and types cross here: account 9 is of type 10 and
  // account 10 is of type 9.
  AddAcct(StockAcct, 8, Rmb, QStringLiteral("股票"));
  AddAcct(FundAcct, 10, Rmb, QStringLiteral("基金"));
  AddAcct(BondAcct, 9, Rmb, QStringLiteral("国债"));
  // The name holds code and title parted by the character 4. The hex escape ends at the first
  // character that is not a hex digit, so a title starting with 0-9 or a-f would be swallowed into
  // it.
  AddObject(Share, 3, QStringLiteral("600001\x04样本股"));
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (100, '样本股', '600001', 2, 1), (101, '样本债', '100101', 3, 1)"));
  AddObject(ExchangeBond, 3, QStringLiteral("100101\x04样本债"));
  AddObject(Fund, 4, QStringLiteral("000901\x04样本基金"));
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, ShortName, Code, CurrType) values (110, '样本基金', '000901', 1)"));
  AddObject(Bond, 5, QStringLiteral("国债一期"));
  Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, CurrType) values (120, '国债一期', 1)"));
  // The quote in force today is the 12.5 of five days ago. The 20 dated five days ahead must be
  // passed over, or the 10 shares would come to 200 instead of 125.
  Quote(QStringLiteral("600001"), 3, Today().addDays(-5), 12.5);
  Quote(QStringLiteral("600001"), 3, Today().addDays(5), 20);
  // Two weeks old and still the latest, so the fund's 1000 units are worth 1500.
  Quote(QStringLiteral("000901"), 4, Today().addDays(-14), 1.5);
  Hold(StockAcct, Share, 10, 100);
  Hold(StockAcct, ExchangeBond, 10, 990);
  // Money lying in the stock account is a holding whose object is the currency itself; it is
  // counted apart from the securities.
  Hold(StockAcct, Rmb, 300);
  Hold(FundAcct, Fund, 1000, 1200);
  Hold(BondAcct, Bond, 500, 500);
}
} // namespace

class TestBalanceCache : public QObject {
  Q_OBJECT
private slots:
  // Runs after every test function and every data row, when the test's local Book is already
  // destroyed, so that no cache or price list of one book reaches the next.
  void cleanup() { BookContext::FreeAll(); }
  void postingAroundToday();
  void sumsAreExact();
  void insuranceWithoutSavingPart_data();
  void insuranceWithoutSavingPart();
  void loadBuildsOneItemPerPair();
  void loadAgreesWithRowByRowSums();
  void keptSumsFollowEveryWrite_data();
  void keptSumsFollowEveryWrite();
  void keptSumsRefuseAnOverflow();
  void daySumsFollowEveryWrite_data();
  void daySumsFollowEveryWrite();
  void daySumsBeyondAnAmountAreReadFromTheRows();
  void reloadCountsFromTheDayItRuns();
  void removeAcct();
  void closingTheBookFreesTheCache();
  void rates_data();
  void rates();
  void acctBalanceAtCachedPrices();
  void heldObjectIDs();
  void sortByObjectValue();
  void valueByInvestKind();
  void holdingValuations();
};

void TestBalanceCache::postingAroundToday()
{
  Book book;
  TAcctObjBalance *cache = AcctObjBalance();
  // A posting dated tomorrow moves LastSum only, one dated today moves both: 40 and then 2 give a
  // LastSum of 42 and a CurrentSum of 2.
  TAcctObjBalanceItem *item = cache->Post(Cash, Rmb, M(40), Today().addDays(1));
  QVERIFY(item);
  QCOMPARE(item->LastSum, M(40));
  QCOMPARE(item->CurrentSum, Money());
  item = cache->Post(Cash, Rmb, M(2), Today());
  QCOMPARE(item->LastSum, M(42));
  QCOMPARE(item->CurrentSum, M(2));
  QVERIFY(cache->Post(Bank, Rmb, M(100), Today()));
  // A null result is not a failure here: the posting brings both sums to 0, so the item is dropped
  // and there is nothing to return.
  QVERIFY(!cache->Post(Bank, Rmb, M(-100), Today()));
  QVERIFY(!cache->FindItem(Bank, Rmb));
}

// Added up as doubles, these amounts can leave a tiny remainder after their opposites are added,
// and the pair would stay in the cache with a balance of almost nothing. Money counts whole
// ten-thousandths, so the eight rows cancel to exactly 0 and the item goes away.
void TestBalanceCache::sumsAreExact()
{
  Book book;
  for (double amount : {0.1, 0.2, 0.3, 1e9 + 0.07})
    Hold(Cash, Rmb, amount);
  for (double amount : {-0.1, -0.2, -0.3, -1e9 - 0.07})
    Hold(Cash, Rmb, amount);
  QVERIFY(!AcctObjBalance()->FindItem(Cash, Rmb));
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, true), Money());
  // The same must hold when the sums come from the book: its eight rows are still there, but they
  // yield no item.
  QVERIFY(AcctObjBalance()->Reload());
  QCOMPARE(AcctObjBalance()->Count(), 0);
}

void TestBalanceCache::insuranceWithoutSavingPart_data()
{
  QTest::addColumn<int>("asSave");
  // The text CacheSums gives for a pair: the amount over all dates, the amount up to today, and
  // the cost over all dates.
  QTest::addColumn<QString>("sums");
  // An empty text means the pair has no item at all, since value() returns an empty string for a
  // key that is not in the map.
  QTest::newRow("saving part off") << 0 << "";
  QTest::newRow("saving part on") << 1 << "500.0000/500.0000/0.0000";
}

void TestBalanceCache::insuranceWithoutSavingPart()
{
  QFETCH(int, asSave);
  QFETCH(QString, sums);
  Book book;
  AddAcct(13, 13, Rmb, QStringLiteral("保险"));
  // Written before the first Hold because posting has to respect the flag as well; the sums are
  // checked once as posted and once more after Reload.
  Exec(QStringLiteral("insert into TBInsure (AcctID, AsSave) values (13, ?)"), {asSave});
  Hold(13, Rmb, 200);
  Hold(13, Rmb, 300);
  QCOMPARE(CacheSums().value(PairKey(13, Rmb)), sums);
  QCOMPARE(AcctObjBalance()->GetAcctBalance(13, false), asSave ? M(500) : Money());
  QVERIFY(AcctObjBalance()->Reload());
  QCOMPARE(CacheSums().value(PairKey(13, Rmb)), sums);
}

void TestBalanceCache::loadBuildsOneItemPerPair()
{
  Book book;
  Hold(Cash, Rmb, 10);
  Hold(Cash, Rmb, 5, 0, Today().addDays(3));
  Hold(Forex, Usd, 7);
  Hold(Bank, Rmb, 9);
  Hold(Bank, Rmb, -9);  // both sums 0: no item
  TIncExp income;
  income.SetCategory(3);
  income.SetAccount(Cash);
  income.SetAmount(M(1));
  QVERIFY(income.Save());
  // A cache of its own, filled from the book alone, so the result cannot come from what the
  // postings left in the shared one.
  TAcctObjBalance cache;
  QVERIFY(cache.LoadFromQuery());
  // Cash in yuan and Forex in dollars. Bank nets to 0 and gets no item, and the other side of the
  // income, booked on account -1, is left out.
  QCOMPARE(cache.Count(), 2);  // the mirror rows are not loaded
  const TAcctObjBalanceItem *cash = cache.FindItem(Cash, Rmb);
  QVERIFY(cash);
  // 10 + 5 + 1 = 16 over all dates. The 5 is dated three days ahead, so the current sum is 10 + 1
  // = 11.
  QCOMPARE(cash->LastSum, M(16));
  QCOMPARE(cash->CurrentSum, M(11));
  QCOMPARE(cash->AcctName, QStringLiteral("现金"));
  QCOMPARE(cash->CurrType, Rmb);
  QCOMPARE(cash->CurrName, QStringLiteral("人民币"));
  TAcctObjBalanceItem *forex = cache.FindItem(Forex, Usd);
  QCOMPARE(forex->CurrType, Usd);
  QCOMPARE(forex->GetObjName(), QStringLiteral("美元\x04USD"));
  // Both ids are padded on the left to a fixed width, so keys compared as text sort by account and
  // then by object, with 3 before 10.
  QCOMPARE(TAcctObjBalance::MakeKey(Forex, Usd), QStringLiteral("         3         2"));
}

// The load sums every date and takes off the rows dated after today or not dated; the
// book's rows summed one by one with a date test must give the same three sums per pair.
void TestBalanceCache::loadAgreesWithRowByRowSums()
{
  Book book;
  AddAcct(7, 12, Usd, QStringLiteral("美元户"));
  AddAcct(13, 13, Rmb, QStringLiteral("保险"));
  // With AsSave 0 the 50 held on account 13 below must not show up on either side of the
  // comparison.
  Exec(QStringLiteral("insert into TBInsure (AcctID, AsSave) values (13, 0)"));
  Hold(Cash, Rmb, 10, 1, Today().addYears(-3));
  Hold(Cash, Rmb, 5, 0, Today());
  Hold(Cash, Rmb, 7, 2, Today().addDays(1));
  Hold(Cash, Usd, 3, 0, Today().addDays(30));   // only later rows: current 0
  Hold(Bank, Rmb, 100, 0, Today().addDays(-1));
  Hold(Bank, Rmb, -100, 0, Today().addDays(2));  // all dates 0, today 100
  Hold(Forex, Usd, 8, 0, Today().addDays(-10));
  Hold(7, Usd, 4, 0, Today().addDays(-10));
  Hold(7, Usd, -4, 0, Today().addDays(-9));      // both 0: no pair
  Hold(13, Rmb, 50);
  TIncExp income;
  income.SetCategory(3);
  income.SetAccount(Forex);
  income.SetAmount(M(6));
  income.SetTransDate(Today().addDays(5));
  QVERIFY(income.Save());
  // Written by other programs: no date, and a date with a time that sorts after today.
  const QString row = QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, "
                                     "TransDate) values (0, ?, 0, ?, ?, ?, ?)");
  // The empty QVariant binds null as the date. Such a row counts in the sum over all dates and in
  // the cost, but not in the current sum.
  Exec(row, {Bank, Rmb, M(9), M(1), QVariant()});
  Exec(row, {Forex, Usd, M(2), M(0), Today().toString(Qt::ISODate) + QStringLiteral(" 08:00")});
  // Account -1 is the mirror side, so this 11 belongs to no pair.
  Exec(row, {-1, Rmb, M(11), M(0), Today().addDays(3)});

  // The rows above went in by SQL and the cache has not seen them.
  QVERIFY(AcctObjBalance()->Reload());
  const Sums sums = CacheSums();
  // The whole map is compared first; the literal sums after it catch a mistake that both ways of
  // summing might share.
  QCOMPARE(sums, DatabaseSums());
  // 10 + 5 + 7 = 22 over all dates, 15 without tomorrow's 7, and costs of 1 + 2 = 3.
  QCOMPARE(sums.value(PairKey(Cash, Rmb)), QStringLiteral("22.0000/15.0000/3.0000"));
  QCOMPARE(sums.value(PairKey(Cash, Usd)), QStringLiteral("3.0000/0.0000/0.0000"));
  // 100 - 100 + 9 = 9 over all dates. Up to today only yesterday's 100 counts, because the -100 is
  // dated later and the 9 has no date.
  QCOMPARE(sums.value(PairKey(Bank, Rmb)), QStringLiteral("9.0000/100.0000/1.0000"));
  // 8 + 6 + 2 = 16 over all dates, but 8 up to today: the 6 is dated five days ahead, and today's
  // 2 carries a time that makes its text sort after the plain date.
  QCOMPARE(sums.value(PairKey(Forex, Usd)), QStringLiteral("16.0000/8.0000/0.0000"));
  // Accounts 7 (sums of 0) and 13 (no saving part) have no entry, and neither has the mirror side.
  QCOMPARE(sums.size(), 4);
}

// The book keeps each pair's sums as its statement rows are written, by any program;
// after every kind of write the kept sums, and the cache loaded from them, agree with
// the rows summed one by one.
void TestBalanceCache::keptSumsFollowEveryWrite_data()
{
  QTest::addColumn<QString>("write");
  QTest::newRow("amounts changed") << QStringLiteral("update TBStatement set Amount=Amount*3 where AcctID=1");
  // The columns hold ten-thousandths, so this adds a cost of 1 to each row.
  QTest::newRow("costs changed") << QStringLiteral("update TBStatement set Cost=Cost+10000");
  QTest::newRow("moved to another account") << QStringLiteral("update TBStatement set AcctID=2 where AcctID=1");
  // The limit is 6. The rows of 10, 7 and 100 change their object and the 8 already has it, so
  // yuan pairs lose rows while dollar pairs gain or are created.
  QTest::newRow("moved to another object") << QStringLiteral("update TBStatement set TransObjectID=2 where Amount>60000");
  QTest::newRow("a pair's rows deleted") << QStringLiteral("delete from TBStatement where AcctID=1");
  QTest::newRow("one row of a pair deleted") << QStringLiteral("delete from TBStatement where ID=(select min(ID) from TBStatement)");
  // Account -1 has no kept sums, so Bank's pair must vanish; the next write goes the other way and
  // must create one for account 3 in yuan, with the 5.
  QTest::newRow("moved to the mirror side") << QStringLiteral("update TBStatement set AcctID=-1 where AcctID=2");
  QTest::newRow("moved from the mirror side") << QStringLiteral("update TBStatement set AcctID=3 where AcctID=-1");
  // A null amount counts as 0, but the rows still exist: the pair stays in the kept sums with its
  // count of 2, while the cache shows no item for it.
  QTest::newRow("amount cleared") << QStringLiteral("update TBStatement set Amount=null where AcctID=2");
  // The kept sums carry no dates and must not change, yet every current sum drops to 0 because no
  // row is dated any more.
  QTest::newRow("other fields only") << QStringLiteral("update TBStatement set Description='x', TransDate=null");
  QTest::newRow("everything deleted") << QStringLiteral("delete from TBStatement");
}

void TestBalanceCache::keptSumsFollowEveryWrite()
{
  QFETCH(QString, write);
  Book book;
  Hold(Cash, Rmb, 10, 1, Today().addDays(-3));
  Hold(Cash, Rmb, 7, 2, Today().addDays(1));
  Hold(Cash, Usd, 3);
  Hold(Bank, Rmb, 100, 0, Today().addDays(-1));
  Hold(Bank, Rmb, -40);
  Hold(Forex, Usd, 8, 0, Today().addDays(-10));
  // A mirror row of 5 from the start, so that the writes touching account -1 have something to
  // move.
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (0, -1, 0, 1, 50000, 0, ?)"), {Today()});
  Exec(write);
  // The count is compared along with the sums: a pair whose rows net to 0 has to be kept, and one
  // without rows must not be.
  const QString rows = QStringLiteral("select AcctID, TransObjectID, count(*), coalesce(sum(Amount), 0), coalesce(sum(Cost), 0) "
                                      "from TBStatement where AcctID<>-1 and TransObjectID is not null "
                                      "group by AcctID, TransObjectID");
  const QString kept = QStringLiteral("select AcctID, TransObjectID, Rows, LastSum, LastCost from TBStatementSum");
  TKvQuery q;
  // Differences are taken both ways, since except alone would miss rows found only in the second
  // set. The total is 0 only when both sets are the same.
  QVERIFY(q.OpenSQL(QStringLiteral("select (select count(*) from (%1 except %2)) + (select count(*) from (%2 except %1))")
                        .arg(rows, kept)));
  QCOMPARE(q.Field(0).AsInteger(), 0);
  QVERIFY(AcctObjBalance()->Reload());
  QCOMPARE(CacheSums(), DatabaseSums());
}

// A row that would carry a pair's sum out of 64 bits is refused by the book itself, so
// the kept sums never turn into approximations.
void TestBalanceCache::keptSumsRefuseAnOverflow()
{
  Book book;
  const QString row = QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, "
                                     "TransDate) values (0, 1, 0, 1, ?, 0, '2026-01-01')");
  TKvQuery q;
  // One such amount fits in 64 bits, but two make 10^19, above the limit of about 9.22 * 10^18, so
  // the second insert must fail.
  const qint64 half = Q_INT64_C(5000000000000000000);
  QVERIFY(q.ExecSQL(row, {half}));
  QVERIFY(!q.ExecSQL(row, {half}));
  QVERIFY(q.ExecSQL(QStringLiteral("update TBStatement set Amount=Amount-1 where AcctID=1")));
  // An update has to be refused like an insert: the doubled negative amount is beyond the lower
  // limit as well.
  QVERIFY(!q.ExecSQL(QStringLiteral("update TBStatement set Amount=-Amount*2 where AcctID=1")));
  // The refused writes must leave no trace: one row, holding the first amount less the 1 taken off
  // by the update that passed.
  QVERIFY(q.OpenSQL(QStringLiteral("select LastSum, Rows from TBStatementSum where AcctID=1 and TransObjectID=1")));
  QCOMPARE(q.Field(0).AsLargeInt(), half - 1);
  QCOMPARE(q.Field(1).AsInteger(), 1);
}

// What each account's transactions move each day, as the book keeps it, is what its
// transactions sum to after any write: either side, both sides the same account, an
// account of 0, no currency, no date, a time of day.
void TestBalanceCache::daySumsFollowEveryWrite_data()
{
  QTest::addColumn<QString>("write");
  // The null text stands for no further write, so the sums kept by the insert itself are checked.
  QTest::newRow("as written") << QString();
  QTest::newRow("amounts changed") << QStringLiteral("update TBTransaction set Sum1=Sum1*3, Sum2=-Sum2");
  // The pattern also takes the row with a time of day, and the new date has a time too, which the
  // kept day must not contain.
  QTest::newRow("moved to another day") << QStringLiteral(
      "update TBTransaction set TDate='2024-02-01 08:00:00' where TDate like '2024-01-03%'");
  // The row without a date gains one and must appear in the sums, while the row whose first
  // account is 2 loses its date and must leave them.
  QTest::newRow("dated, undated") << QStringLiteral("update TBTransaction set TDate=case when TDate is null then "
                                                    "'2024-01-09' when AcctNo1=2 then null else TDate end");
  // SQL reads the old values on the right of both assignments, so this is a true swap.
  QTest::newRow("sides swapped") << QStringLiteral("update TBTransaction set AcctNo1=AcctNo2, AcctNo2=AcctNo1");
  // A transaction with the same account on both sides counts once, by its first side, so the
  // second sides that counted before must be taken out.
  QTest::newRow("made both sides one account") << QStringLiteral("update TBTransaction set AcctNo2=AcctNo1");
  // Only the transaction of 2024-01-05 between account 1 and itself matches. Its second side,
  // ignored until now, starts to count for account 3.
  QTest::newRow("both sides parted") << QStringLiteral("update TBTransaction set AcctNo2=3 where AcctNo1=AcctNo2");
  QTest::newRow("currencies changed") << QStringLiteral("update TBTransaction set AssetID1=null, AssetID2=2");
  QTest::newRow("other fields only") << QStringLiteral("update TBTransaction set Description='x', TransType=5");
  QTest::newRow("one deleted") << QStringLiteral(
      "delete from TBTransaction where ID=(select min(ID) from TBTransaction)");
  QTest::newRow("everything deleted") << QStringLiteral("delete from TBTransaction");
}

void TestBalanceCache::daySumsFollowEveryWrite()
{
  QFETCH(QString, write);
  Book book;
  // TransType, TDate, AcctNo1, Sum1, AssetID1, AcctNo2, Sum2, AssetID2 (ten-thousandths).
  Exec(QStringLiteral(
      "insert into TBTransaction (TransType, TDate, AcctNo1, Sum1, AssetID1, AcctNo2, Sum2, AssetID2) values "
      "(3, '2024-01-03', 1, -500000, 1, 2, 500000, 1), (3, '2024-01-03 10:00:00', 2, -10000, 1, 1, 10000, 2), "
      "(2, '2024-01-04', 1, -70000, 1, null, null, null), (1, '2024-01-04', null, null, null, 1, 20000, 1), "
      "(3, '2024-01-05', 1, -30000, 1, 1, 30000, 2), (2, '2024-01-05', 1, 5000, null, 0, 0, 1), "
      "(2, null, 1, 100, 1, 2, -100, 1)"));
  if (!write.isEmpty())
    Exec(write);
  // The expected sums, side by side: a missing currency becomes -1, the time is cut off, and the
  // second side counts only if its account differs. "is not" treats null as a value, so a
  // transaction without a first account keeps its second side. Account 1 on 2024-01-04 has -70000
  // and 20000: 2 rows, a net of -50000 and 90000 moved.
  const QString rows = QStringLiteral(
      "select AcctID, Day, Curr, count(*), sum(Amount), sum(abs(Amount)) from ("
      "select AcctNo1 as AcctID, substr(TDate, 1, 10) as Day, coalesce(AssetID1, -1) as Curr, coalesce(Sum1, 0) as "
      "Amount "
      "from TBTransaction where AcctNo1 > 0 and TDate is not null union all "
      "select AcctNo2, substr(TDate, 1, 10), coalesce(AssetID2, -1), coalesce(Sum2, 0) from TBTransaction "
      "where AcctNo2 > 0 and TDate is not null and AcctNo1 is not AcctNo2) group by AcctID, Day, Curr");
  const QString kept = QStringLiteral("select AcctID, TDate, Curr, Rows, Net, Moved from TBTransDaySum");
  TKvQuery q;
  QVERIFY(
      q.OpenSQL(QStringLiteral("select (select count(*) from (%1 except %2)) + (select count(*) from (%2 except %1)), "
                               "(select count(*) from TBTransDaySum)")
                    .arg(rows, kept)));
  QCOMPARE(q.Field(0).AsInteger(), 0);
  // This compares with the exact text of the last data row, so the two must be changed together.
  // After any other write some sums remain.
  QCOMPARE(q.Field(1).AsInteger() == 0, write == u"delete from TBTransaction");  // nothing kept of nothing
}

// A day whose amounts add up beyond what an amount holds is still written (each amount
// and the balance are valid); the money register then reads the account's rows instead
// of the day sums, which are no longer exact, until the day's rows are gone.
void TestBalanceCache::daySumsBeyondAnAmountAreReadFromTheRows()
{
  Book book;
  const QString row = QStringLiteral("insert into TBTransaction (TransType, TDate, AcctNo1, Sum1, AssetID1) "
                                     "values (2, '2024-01-03', ?, ?, ?)");
  TKvQuery q;
  // The net runs MaxRaw, 0, MaxRaw and stays within an amount, but the sizes add up to three times
  // MaxRaw.
  for (const qint64 amount : {Money::MaxRaw, -Money::MaxRaw, Money::MaxRaw})
    QVERIFY(q.ExecSQL(row, {Cash, amount, Rmb}));
  QVERIFY(q.ExecSQL(row, {Bank, 10000, Rmb}));
  TDayBalance days;
  const QDate begin(2024, 1, 1), end(2024, 12, 31);
  // False with no days loaded tells the caller that the day sums cannot be used for this account.
  QVERIFY(!days.Load(TRegisterList::Cash, Cash, Rmb, begin, end, Money()));
  QCOMPARE(days.Count(), 0);
  // The refusal concerns one account only: Bank's 10000 on the same day still loads, as 1.
  QVERIFY(days.Load(TRegisterList::Cash, Bank, Rmb, begin, end, Money()));
  QCOMPARE(days.Count(), 1);
  QCOMPARE(days.InTotal, M(1));
  QVERIFY(q.ExecSQL(QStringLiteral("delete from TBTransaction where AcctNo1=?"), {Cash}));
  // After the delete the day starts afresh, so this row of -2 is summed exactly; OutTotal gives it
  // without its sign.
  QVERIFY(q.ExecSQL(row, {Cash, -20000, Rmb}));
  QVERIFY(days.Load(TRegisterList::Cash, Cash, Rmb, begin, end, Money()));
  QCOMPARE(days.Count(), 1);
  QCOMPARE(days.OutTotal, M(2));
}

void TestBalanceCache::reloadCountsFromTheDayItRuns()
{
  Book book;
  Hold(Cash, Rmb, 50, 0, Today().addDays(2));
  QVERIFY(AcctObjBalance()->Reload());
  // With false the balance leaves out what is dated after today, here the whole 50.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, false), Money());
  // The argument is worked out before the clock is set, so the new today is the very date of the
  // 50, and the Reload must count it.
  Clock::SetFixed(Clock::Wall(Today().addDays(2), QTime(8, 0)));
  QVERIFY(AcctObjBalance()->Reload());
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, false), M(50));
}

void TestBalanceCache::removeAcct()
{
  Book book;
  Hold(Cash, Rmb, 10);
  Hold(Cash, Usd, 3);
  Hold(Bank, Rmb, 4);
  // Returns how many items were dropped: Cash in yuan and in dollars, and then none on the second
  // call.
  QCOMPARE(AcctObjBalance()->RemoveAcct(Cash), 2);
  QCOMPARE(CacheSums().keys(), QStringList{PairKey(Bank, Rmb)});
  QCOMPARE(AcctObjBalance()->RemoveAcct(Cash), 0);
}

void TestBalanceCache::closingTheBookFreesTheCache()
{
  Book book;
  RegisterBalanceService();
  QVERIFY(AcctObjBalance());
  BookServices::RunClose(BookCloseStep::Caches);
  QVERIFY(!AcctObjBalance());
  // Without a cache the list still has its two fixed ids, so SQL built from it stays valid.
  QCOMPARE(HeldObjectIDs({QStringLiteral("1")}), QStringLiteral("-2,-1"));
  // Takes the service registered above out again, so that later tests run without it.
  BookServices::Unregister(QStringLiteral("balance"));
}

void TestBalanceCache::rates_data()
{
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<double>("rate");
  QTest::newRow("same object") << 5 << 5 << 1.0;
  // The prices are set up in rates(): 12.5 for Share, 8 for object 2, 106 per 100 (1.06) for
  // object 3, and 0 for object 99.
  QTest::newRow("cached price") << Share << 1 << 12.5;
  QTest::newRow("inverse of a cached price") << 1 << Share << 0.08;
  // Neither currency is priced in the other, so both go through object 1: 8 / 1.06, about 7.547.
  QTest::newRow("through the base currency") << 2 << 3 << 8.0 / 1.06;
  QTest::newRow("through the object's currency") << Share << 2 << 12.5 / 8.0;
  QTest::newRow("nothing known") << Fund << 1 << 1.0;
  // Dividing by a price of 0 is avoided by falling back to 1, the same answer as for an unknown
  // price.
  QTest::newRow("price of 0 read inversely") << 1 << 99 << 1.0;
}

void TestBalanceCache::rates()
{
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(double, rate);
  Book book;
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (100, 3, 's'), (99, 2, 'x')"));
  Exec(QStringLiteral("delete from TBStdPrice"));  // the preset exchange rates
  const QString insert = QStringLiteral(
      "insert into TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) values (?, ?, 1, ?, ?)");
  Exec(insert, {Today(), Share, M(1), M(12.5)});
  Exec(insert, {Today().addDays(-9), Share, M(1), M(11)});  // older: not the cached one
  Exec(insert, {Today(), 2, M(1), M(8)});
  Exec(insert, {Today(), 3, M(100), M(106)});
  Exec(insert, {Today(), 99, M(1), M(0)});
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());
  // Five rows give four entries, because Share's older price of 11 is not kept beside the newer
  // one.
  QCOMPARE(PriceMemory()->Count(), 4);
  QVERIFY(qAbs(GetRate(from, to) - rate) < 1e-9);
}

void TestBalanceCache::acctBalanceAtCachedPrices()
{
  Book book;
  AddAcct(StockAcct, 8, Rmb, QStringLiteral("股票"));
  AddObject(Share, 3, QStringLiteral("s"));
  BookContext::Ensure<TPriceMemory>().Put(Share, Rmb, false, M(12.5), M(1), Today());
  Hold(StockAcct, Share, 10);
  Hold(StockAcct, Rmb, 300);
  // 10 shares at 12.5 make 125, plus the 300 held as money.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(StockAcct, true), M(425));

  PriceMemory()->Put(Usd, Rmb, false, M(7), M(1), Today());
  Hold(Forex, Usd, 10);
  // ToCurrency starts from an account and uses that account's currency: 10 dollars at 7. An
  // account it cannot find, as in the next check, returns the amount unchanged.
  QCOMPARE(AcctObjBalance()->ToCurrency(Forex, Rmb, M(10)), M(70));
  QCOMPARE(AcctObjBalance()->ToCurrency(4711, Rmb, M(10)), M(10));
  // From a currency the caller holds: the same rates, and a missing one said.
  QCOMPARE(TAcctObjBalance::ConvertCurrency(Usd, Rmb, M(10)), M(70));
  // Starts as true, so the check below proves that the call itself reported the missing rate.
  bool known = true;
  QCOMPARE(TAcctObjBalance::ConvertCurrency(Rmb, 4711, M(10), &known), Money());
  QVERIFY(!known);
}

void TestBalanceCache::heldObjectIDs()
{
  Book book;
  TAcctObjBalance *cache = AcctObjBalance();
  cache->Post(Cash, 9, M(1), Today());
  cache->Post(Cash, 5, M(1), Today());
  cache->Post(Bank, 7, M(1), Today());
  cache->Post(Bank, 5, M(1), Today());
  QCOMPARE(HeldObjectIDs({}), QStringLiteral("-1"));
  QCOMPARE(HeldObjectIDs({QStringLiteral("1")}), QStringLiteral("-2,5,9,-1"));
  // Ids come account by account, ascending within each, and one already listed is skipped: account
  // 2 holds 5 and 7 but adds only the 7, after the 9.
  QCOMPARE(HeldObjectIDs({QStringLiteral("1"), QStringLiteral("2")}), QStringLiteral("-2,5,9,7,-1"));
}

void TestBalanceCache::sortByObjectValue()
{
  TNamedValues list = {{QStringLiteral("a"), 5}, {QStringLiteral("b"), 1}, {QStringLiteral("c"), 5}, {QStringLiteral("d"), 0}};
  SortByObjectValue(list);
  // Ascending by value. Entries of equal value come out in reverse of their input order, c before
  // a, so a plain stable sort would not pass.
  const TNamedValues sorted = {{QStringLiteral("d"), 0}, {QStringLiteral("b"), 1}, {QStringLiteral("c"), 5}, {QStringLiteral("a"), 5}};
  QCOMPARE(list, sorted);
}

void TestBalanceCache::valueByInvestKind()
{
  Book book;
  TNamedValues values;
  // Even an empty book yields all eight groups, in this fixed order and with a value of 0.
  AcctObjBalance()->ValueByInvestKind(values, Rmb);
  const QStringList names = {QStringLiteral("其它投资"), QStringLiteral("上市基金"), QStringLiteral("股票"),
                             QStringLiteral("上市股票"), QStringLiteral("开放式基金"), QStringLiteral("国债"),
                             QStringLiteral("外汇投资"), QStringLiteral("证券资金")};
  QCOMPARE(values.size(), 8);
  for (int i = 0; i < 8; ++i)
    QCOMPARE(values[i], (TNamedValue{names[i], 0}));

  AddInvestments();
  BookContext::Ensure<TPriceMemory>().Put(Share, Rmb, false, M(12.5), M(1), Today());
  PriceMemory()->Put(Fund, Rmb, false, M(1.5), M(1), Today());
  PriceMemory()->Put(Usd, Rmb, false, M(7), M(1), Today());
  Hold(Forex, Usd, 15);
  // Were this account counted, its 1000 shares would add 12500 to the listed shares.
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CurrType, HideFlag) values (20, '隐藏', 8, 1, 1)"));
  Hold(20, Share, 1000);  // hidden accounts do not count
  QList<int> missing;
  AcctObjBalance()->ValueByInvestKind(values, Rmb, &missing);
  // Each security counts in the group of its own type: the Shanghai share (type 2) with the
  // listed shares. The exchange bond and the treasury bond have no price: they count in no
  // group (not at their quantity) and are named.
  const QList<qint64> expected = {0, 0, 0, 125, 1500, 0, 105, 300};
  // Sorted first, so the check does not depend on the order in which holdings are visited.
  std::sort(missing.begin(), missing.end());
  QCOMPARE(missing, (QList<int>{ExchangeBond, Bond}));
  for (int i = 0; i < 8; ++i)
    QCOMPARE(values[i], (TNamedValue{names[i], expected[i]}));
}

void TestBalanceCache::holdingValuations()
{
  Book book;
  AddInvestments();
  TNamedValues values;
  AcctObjBalance()->SecurityValues(values, 1, Today(), false);
  // Share values are in hundredths here: 10 at 12.5 give 125.00, or 12500. With the last argument
  // true the cost of 100.00 is returned instead.
  QCOMPARE(values, (TNamedValues{{QStringLiteral("600001\x04样本股"), 12500}, {QStringLiteral("100101\x04样本债"), 1000}}));
  AcctObjBalance()->SecurityValues(values, 1, Today(), true);
  QCOMPARE(values, (TNamedValues{{QStringLiteral("600001\x04样本股"), 10000}, {QStringLiteral("100101\x04样本债"), 990}}));
  AcctObjBalance()->SecurityValues(values, 2, Today(), false);
  QVERIFY(values.isEmpty());

  AcctObjBalance()->FundValues(values, Rmb, Today());
  QCOMPARE(values, (TNamedValues{{QStringLiteral("000901\x04样本基金"), 150000}}));
  AcctObjBalance()->FundValues(values, Usd, Today());
  // Where nothing matches the currency, FundValues gives one unnamed entry of 0, while
  // SecurityValues above gives an empty list.
  QCOMPARE(values, (TNamedValues{{QString(), 0}}));
  AcctObjBalance()->BondValues(values, Rmb, Rmb);
  QCOMPARE(values, (TNamedValues{{QStringLiteral("国债一期"), 50000}}));

  QList<TCostPriceRec> costs;
  QVERIFY(AcctObjBalance()->SecurityCostAndValue(costs, Rmb, Today()));
  QCOMPARE(costs.size(), 2);
  QCOMPARE(costs[0].Name, QStringLiteral("样本股"));
  // Cost and Value are doubles in whole currency units, unlike the hundredths of the lists above,
  // and Name comes without the code.
  QCOMPARE(costs[0].Cost, 100.0);
  QCOMPARE(costs[0].Value, 125.0);
  // An exchange bond without a quote has no value (never 100 per 100).
  QVERIFY(!costs[1].HasPrice);
  QCOMPARE(costs[1].Value, 0.0);
}

KV_TEST_MAIN(TestBalanceCache)
#include "tst_balancecache.moc"

// Register lists and their running balance, and book settlement: the columns of each
// kind of register, the balances kept right across edits (checked against the list
// read again), and a settlement that is written whole or not at all.
#include "CashTrans.h"
#include "CheckBook.h"
#include "IterBalance.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "ModelFixture.h"
#include "TranslList.h"

using namespace ModelTest;

namespace {
// Ids of two categories the book must already hold: IncExp() files its transactions under them,
// and registerLists() reads their names back from TBCategory.
const int IncomeCat = 3, ExpenseCat = 4;
// Text in any other form gives an invalid QDate rather than an error, so dates here must be
// written in full, as in 2024-01-05.
QDate D(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd")); }

// An income (amount > 0) or expense of the account on date; answers its id.
int IncExp(const QDate &date, double amount, int acct = Cash)
{
  // The sign of amount only chooses the category; the transaction itself is given the absolute
  // value. So -200 becomes an expense of 200, and 0 counts as income.
  TIncExp t;
  t.SetCategory(amount >= 0 ? IncomeCat : ExpenseCat);
  t.SetAccount(acct);
  t.SetAmount(M(std::abs(amount)));
  t.SetTransDate(date);
  // A QVERIFY returns without a value on failure and cannot stand in a function that returns an
  // int. qFatal ends the run instead, so callers may use the id unchecked.
  if (!t.Save())
    qFatal("cannot save the fixture transaction");
  return t.ID;
}

int Transfer(const QDate &date, int from, int to, int currency, double amount)
{
  // One currency and one positive amount serve both sides; the direction comes from the accounts
  // alone. The saved header carries the amount as negative in Sum1, as settlement_data() shows
  // with -300.00.
  TCashXfer t;
  t.SetFromAcct(from);
  t.SetToAcct(to);
  t.SetCurrency(currency);
  t.SetAmount(M(amount));
  t.SetTransDate(date);
  if (!t.Save())
    qFatal("cannot save the fixture transfer");
  return t.ID;
}

// The running balance of the cash account's register over [begin, end], read afresh.
void LoadCash(TIterBalance &bala, const QDate &begin, const QDate &end)
{
  TTranslList list;
  // On failure this leaves only the helper, not the test that called it. The test goes on with
  // bala unfilled and fails at its next comparison.
  QVERIFY(list.OpenCashList(Cash, Rmb, begin, end));
  // Must be set before the load: the steps are keyed by the transaction's id, which the cash list
  // gives in this column. The opening balance is then the sum of what lies before begin, so the
  // first step already includes older rows.
  bala.SetIDField(QStringLiteral("TransId"));
  bala.LoadFromQuery(&list.Query(), TTranslList::BalanceBefore(Cash, Rmb, begin));
  // Loading fills the steps and the in and out totals but leaves Balance alone, so it is set here.
  // It is the balance of the whole account, not of the range; the two agree in these tests because
  // no row lies after end.
  bala.Balance = AcctObjBalance()->GetAcctBalance(Cash, true);
}

// "id:balance ..." then "in/out/balance".
QString Text(const TIterBalance &bala)
{
  // Steps come out in key order, not in the order they were added, so the text also checks where
  // an edited row ends up. Two running balances are equal for these tests when their texts are.
  QStringList steps;
  for (int i = 0; i < bala.Count(); ++i)
    steps << QStringLiteral("%1:%2").arg(bala.KeyAt(i).ID).arg(bala.Step(i)->Balance.Format(2));
  return steps.join(u' ') + QStringLiteral(" | ") + bala.InTotal.Format(2) + u'/' + bala.OutTotal.Format(2) + u'/'
         + bala.Balance.Format(2);
}

// Every row of the two transaction tables, for "the book as it was".
QString BookRows()
{
  // Ordering by ID makes two snapshots comparable, and "select *" takes in each column, so a
  // change in a field no test names still shows. Ids are included: a row deleted and written again
  // under a new id counts as a difference.
  QStringList rows;
  TKvQuery q;
  for (const char *sql : {"select * from TBTransaction order by ID", "select * from TBStatement order by ID"}) {
    q.OpenSQL(QString::fromLatin1(sql));
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList cols;
      for (int c = 0; c < q.FieldCount(); ++c)
        cols << q.Field(c).AsString();
      rows << cols.join(u',');
    }
  }
  return rows.join(u'\n');
}

// The named columns of every row of the open list, "a/b/c" per row joined by " | ";
// "-" for null, amounts with two decimals.
QString Columns(TBaseQuery &q, const QStringList &names)
{
  // Columns shown as money with two decimals; others are printed as stored. The lookup ignores
  // case because the lists are asked for both "Iterbala" and "IterBala".
  static const QStringList amounts{"Inc",    "Exp",    "Decr", "Iterbala", "OutSum", "InSum",
                                   "Corpus", "Interest", "Charge", "ISum",   "AMT",    "Quantity"};
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList cols;
    for (const QString &name : names) {
      // Null is told apart from zero on purpose: "-" means the list has no value for the row,
      // "0.00" that it has one of nothing. Several expectations differ only in this.
      const TField f = q.FieldByName(name);
      if (f.IsNull())
        cols << QStringLiteral("-");
      else
        cols << (amounts.contains(name, Qt::CaseInsensitive) ? f.AsCurrency().Format(2) : f.AsString());
    }
    rows << cols.join(u'/');
  }
  return rows.join(QStringLiteral(" | "));
}
} // namespace

// Qt Test runs the private slots as tests, feeds each slot the rows of the slot of the same name
// ending in _data, and runs init() before each row. Tests that use the database make their own
// Book, so transaction ids start at 1 again and expectations such as "2:800.00" can name them.
class TestRegister : public QObject {
  Q_OBJECT
private slots:
  // Without this, entries logged by an earlier row would upset the tests that count them:
  // settlement() wants none, settlementFailsWhole() at least one.
  void init() { KvTest::ClearLog(); }
  void keys();
  void runningBalanceAcrossEdits_data();
  void runningBalanceAcrossEdits();
  void loadOddLists();
  void everyKindOfList_data();
  void everyKindOfList();
  void balanceBefore_data();
  void balanceBefore();
  void registerLists_data();
  void registerLists();
  void settlement_data();
  void settlement();
  void settlementOfHoldings();
  void settlementOfGoods();
  void settlementOfRowsWithATimeOfDay();
  void settlementFailsWhole_data();
  void settlementFailsWhole();
  void statementsPrepare();
};

void TestRegister::keys()
{
  // The date comes first and the id is padded on the left with spaces, so that the text sorts as
  // the key does.
  QCOMPARE(IterBalanceKey(42, D("2024-01-05")).ToString(), QStringLiteral("20240105          42"));
  // The date decides before the id: 900 on the 5th comes before 7 on the 6th. Only on the same
  // date does the smaller id come first.
  QVERIFY(IterBalanceKey(900, D("2024-01-05")) < IterBalanceKey(7, D("2024-01-06")));
  QVERIFY(IterBalanceKey(7, D("2024-01-05")) < IterBalanceKey(900, D("2024-01-05")));
  // Unpadded, "9" would sort after "10" as text.
  QVERIFY(IterBalanceKey(9, D("2024-01-05")).ToString() < IterBalanceKey(10, D("2024-01-05")).ToString());
}

// Cash rows: 1 +1000 on 01-05 (before the register's range: the opening balance), 2
// -200 and 3 -50 on 01-10, 4 +300 on 01-20. Each edit is made through the model and
// told to the running balance as the register tells it; the result must be what the
// list read again gives, and the figures worked by hand.
void TestRegister::runningBalanceAcrossEdits_data()
{
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("expected");
  // From the opening 1000: 1000-200=800, 800-50=750, 750+300=1050. In is 300 and out is 200+50;
  // the +1000 lies before the range and is in neither total.
  QTest::newRow("as loaded") << "none" << "2:800.00 3:750.00 4:1050.00 | 300.00/250.00/1050.00";
  QTest::newRow("insert an earlier date") << "insertEarlier"
                                          << "5:900.00 2:700.00 3:650.00 4:950.00 | 300.00/350.00/950.00";
  // The new row has id 5 and so stands after 2 and 3 of the same date, but before 4: 750+10=760,
  // then 760+300=1060.
  QTest::newRow("insert on a date with rows") << "insertSameDate"
                                              << "2:800.00 3:750.00 5:760.00 4:1060.00 | 310.00/250.00/1060.00";
  QTest::newRow("amount of the first row") << "amountFirst" << "2:500.00 3:450.00 4:750.00 | 300.00/550.00/750.00";
  // Row 2 moves behind row 4, so the steps between lose its -200 (950, 1250) and only the last one
  // has it (1050). The totals stay as they were.
  QTest::newRow("move to a later date") << "moveLater" << "3:950.00 4:1250.00 2:1050.00 | 300.00/250.00/1050.00";
  // The -200 now belongs to the opening balance, which becomes 800: 800-50=750. The closing
  // balance is unchanged, but out drops from 250 to 50.
  QTest::newRow("move before the range") << "moveOut" << "3:750.00 4:1050.00 | 300.00/50.00/1050.00";
  QTest::newRow("delete an earlier row") << "deleteEarlier" << "3:950.00 4:1250.00 | 300.00/50.00/1250.00";
}

void TestRegister::runningBalanceAcrossEdits()
{
  QFETCH(QString, edit);
  QFETCH(QString, expected);
  Book book;
  const QDate begin = D("2024-01-08"), end = D("2024-12-31");
  IncExp(D("2024-01-05"), 1000);
  const int second = IncExp(D("2024-01-10"), -200);
  IncExp(D("2024-01-10"), -50);
  IncExp(D("2024-01-20"), 300);
  TIterBalance bala;
  LoadCash(bala, begin, end);
  QCOMPARE(bala.OpeningBalance, M(1000));

  auto key = [](int id, const QDate &date) { return IterBalanceKey(id, date); };
  if (edit == u"insertEarlier" || edit == u"insertSameDate") {
    const QDate date = edit == u"insertEarlier" ? D("2024-01-09") : D("2024-01-10");
    const double amount = edit == u"insertEarlier" ? -100 : 10;
    const int id = IncExp(date, amount);
    QCOMPARE(bala.Add(key(id, date), M(amount))->Amount, M(amount));
  } else if (edit == u"amountFirst" || edit == u"moveLater" || edit == u"moveOut") {
    // The loader answers the base type, while the amount and date setters used below are reached
    // through TIncExp. The cast gives null for any other kind of transaction, which the next check
    // stops on.
    std::unique_ptr<TStdTransaction> t = TStdTransaction::LoadTransaction(second, StoreBook);
    auto *row = dynamic_cast<TIncExp *>(t.get());
    QVERIFY(row);
    // Taken before the date is changed: the date is part of the key, and Replace() needs the old
    // key to find the step.
    const QDate oldDate = row->TransDate();
    if (edit == u"amountFirst")
      row->SetAmount(M(500));  // an expense of 500
    else
      row->SetTransDate(edit == u"moveLater" ? D("2024-01-25") : D("2024-01-02"));
    QVERIFY(row->Save());
    if (edit == u"moveOut") {
      // A row that leaves the range leaves the register; the register reads the list
      // again with the new opening balance.
      LoadCash(bala, begin, end);
    } else {
      // GetAmount() gives an expense as a positive number, but a step holds its signed effect on
      // the balance, hence the minus: an expense of 500 becomes -500, and 1000-500=500. When only
      // the amount changes, both keys are the same.
      bala.Replace(key(second, oldDate), key(second, row->TransDate()), -row->GetAmount());
    }
  } else if (edit == u"deleteEarlier") {
    std::unique_ptr<TStdTransaction> t = TStdTransaction::LoadTransaction(second, StoreBook);
    QVERIFY(t);
    // Removing a step also takes it out of the totals: out falls from 250 to 50 and the balance
    // rises from 1050 to 1250, as if the 200 had never been spent.
    bala.Remove(key(second, t->TransDate()));
    QVERIFY(t->Delete());
  }
  // The hand-worked figures are checked first, then the list read again. Comparing only the two
  // computed results would miss an error common to both.
  QCOMPARE(Text(bala), expected);
  TIterBalance reloaded;
  LoadCash(reloaded, begin, end);
  QCOMPARE(Text(reloaded), Text(bala));
  // Read forward only, the list gives the same balances.
  std::unique_ptr<TRowCursor> rows = TTranslList::OpenCursor(TRegisterList::Cash, Cash, Rmb, begin, end);
  TIterBalance streamed;
  streamed.SetIDField(QStringLiteral("TransId"));
  QVERIFY(streamed.LoadFromCursor(*rows, TTranslList::BalanceBefore(Cash, Rmb, begin)));
  // The cursor load does not set the balance either. It is copied, so the comparison is about the
  // steps and the totals.
  streamed.Balance = reloaded.Balance;
  QCOMPARE(Text(streamed), Text(bala));
  // The balance before the first step is the opening balance itself; after "moveOut" that is 800,
  // otherwise 1000.
  QCOMPARE(bala.BalanceBefore(0), bala.OpeningBalance);
}

// Lists that are not in key order, rows of one key, null amounts and a missing column.
void TestRegister::loadOddLists()
{
  Book book;
  TKvQuery q;
  // Amounts in ten-thousandths: 100, -40, 7 and null.
  QVERIFY(q.OpenSQL(QStringLiteral("select 5 as ID, '2024-02-01' as TransDate, 1000000 as IterBala "
                                   "union all select 3, '2024-01-01 08:30:00', -400000 "
                                   "union all select 5, '2024-02-01', 70000 union all select 4, '2024-01-15', null")));
  TIterBalance bala;
  // No id or amount field is set here, so the load uses its defaults, which match the ID and
  // IterBala columns of the query.
  bala.LoadFromQuery(&q, M(10));
  // From 10: row 3 gives 10-40=-30, row 4 is null and adds nothing but still gets a step, and the
  // two rows of key 5 merge into one of 100+7=107, giving 77. The balance reads 0.00 because
  // nothing set it.
  QCOMPARE(Text(bala), QStringLiteral("3:-30.00 4:-30.00 5:77.00 | 107.00/40.00/0.00"));
  QCOMPARE(bala.Find(IterBalanceKey(5, D("2024-02-01")))->Amount, M(107));
  // The id alone does not find a step; the date must match too. A time of day is not part of the
  // key: row 3 was read with 08:30 and is found below by its date only.
  QVERIFY(!bala.Find(IterBalanceKey(5, D("2024-02-02"))));
  bala.Remove(IterBalanceKey(99, D("2024-02-01")));  // no such step: nothing changes
  // An unknown old key makes the whole call void: the step under the new key is neither changed
  // nor added to.
  bala.Replace(IterBalanceKey(99, D("2024-02-01")), IterBalanceKey(3, D("2024-01-01")), M(1));
  QCOMPARE(Text(bala), QStringLiteral("3:-30.00 4:-30.00 5:77.00 | 107.00/40.00/0.00"));
  // Moved onto the key of another step: that step is replaced, not doubled.
  bala.Replace(IterBalanceKey(3, D("2024-01-01")), IterBalanceKey(5, D("2024-02-01")), M(1));
  // Both old amounts leave and the new one enters: the balance goes 0+40-107+1=-66, and in and out
  // shrink to 1 and 0. Row 4 now starts from the opening 10, and row 5 follows with 10+1=11.
  QCOMPARE(Text(bala), QStringLiteral("4:10.00 5:11.00 | 1.00/0.00/-66.00"));

  bala.AmountField = QStringLiteral("Missing");
  QVERIFY_THROWS_EXCEPTION(EDatabaseError, bala.LoadFromQuery(&q, Money()));
  bala.LoadFromQuery(nullptr, M(5));  // nothing without a query
  // The opening balance is still that of the first load, so neither the load that threw nor the
  // one without a query replaced it.
  QCOMPARE(bala.OpeningBalance, M(10));
}

// Account 9 (of the kind of the list) and three headers: 300 moved to the cash account
// on 03-01 with its two statement rows; one on 03-02 that names account 9 but has no
// statement row of it; one on 2023-12-31, before the range.
void TestRegister::everyKindOfList_data()
{
  // The kind travels as an int, a type Qt Test can store without being registered, and is turned
  // back into TRegisterList in the test.
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("columns");
  QTest::addColumn<QString>("expected");
  using L = TRegisterList;
  // The part after " | " is the header on 03-02. Some kinds of list show such a header with null
  // or zero amounts; those with a single part here leave it out.
  QTest::newRow("money") << int(L::Cash) << "XX/Inc/Exp/Iterbala" << "1/-/300.00/-300.00 | 1/-/-/-";
  QTest::newRow("investment") << int(L::Invest) << "XX/TransObjectID/Quantity/AMT/CAcct/IterBala"
                              << "1/1/-/300.00/1/-300.00 | 1/0/-/0.00/1/-";
  QTest::newRow("fixed deposit") << int(L::FixedDeposit) << "XX/Corpus/Inc/Decr/Interest/CAcct/Iterbala"
                                 << "1/-300.00/0.00/300.00/0.00/1/-300.00";
  QTest::newRow("loan") << int(L::Debt) << "XX/Corpus/IterBala/Inc/Decr/Interest/Charge/CAcct"
                        << "1/300.00/-300.00/0.00/300.00/-/300.00/1 | 1/-/-/0.00/0.00/-/0.00/1";
  QTest::newRow("major asset") << int(L::Asset) << "XX/Inc/Decr/IterBala/AMT" << "1/0.00/300.00/-300.00/300.00 | 1/0.00/0.00/0.00/0.00";
  QTest::newRow("household goods") << int(L::Prac) << "XX/TransObjectID/Quantity/AMT/CAcct/IterBala"
                                   << "1/1/-300.00/300.00/-/-300.00 | 1/0/0.00/0.00/-/-";
  QTest::newRow("insurance") << int(L::Insure) << "XX/Iterbala/Inc/Decr/CAcct" << "1/-300.00/0.00/300.00/1";
  QTest::newRow("foreign exchange") << int(L::Exchange) << "XX/OutCurr/OutSum/InCurr/InSum/CAcct/IterBala"
                                    << "1/1/300.00/-/-/1/-300.00 | 1/-/-/-/-/1/-";
}

void TestRegister::everyKindOfList()
{
  QFETCH(int, kind);
  QFETCH(QString, columns);
  QFETCH(QString, expected);
  Book book;
  const int acct = 9;
  // The account has type 1 for every row of the test: the kind of list comes from the argument of
  // Open(), not from the account.
  AddAcct(acct, 1, Rmb, QStringLiteral("九号"));
  const QString header = QStringLiteral("insert into TBTransaction (ID, TransType, TDate, CategoryID, AcctNo1, AcctNo2, "
                                        "Sum1, Sum2, AssetID1, AssetID2) values (?, 4, ?, 0, ?, ?, ?, ?, ?, ?)");
  Exec(header, {101, D("2024-03-01"), acct, Cash, M(-300), M(300), Rmb, Rmb});
  // Account 9 is the second account here, so a list that shows this header must match either side
  // of a transaction.
  Exec(header, {102, D("2024-03-02"), Cash, acct, M(0), M(0), 0, 0});
  // Its -5 must not reach the running balance; if the start of the range were ignored, the figures
  // would read -305.00.
  Exec(header, {100, D("2023-12-31"), acct, Cash, M(-5), M(5), Rmb, Rmb});
  const QString row = QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, "
                                     "TransDate) values (?, ?, 0, 1, ?, 0, ?)");
  Exec(row, {101, acct, M(-300), D("2024-03-01")});
  Exec(row, {101, Cash, M(300), D("2024-03-01")});
  Exec(row, {100, acct, M(-5), D("2023-12-31")});
  Exec(row, {100, Cash, M(5), D("2023-12-31")});

  std::unique_ptr<TRowCursor> rows =
      TTranslList::OpenCursor(TRegisterList(kind), acct, Rmb, D("2024-01-01"), D("2024-12-31"));
  QStringList ids;
  while (rows->Next())
    ids << rows->FieldByName(QStringLiteral("ID")).AsString();
  // The end of the loop does not by itself tell the last row from a failed read, so the cursor is
  // asked.
  QVERIFY(!rows->Failed());
  // The ids expected follow from the expected text: a " | " in it means that the kind also lists
  // header 102.
  QCOMPARE(ids.join(u','), expected.contains(u'|') ? QStringLiteral("101,102") : QStringLiteral("101"));

  TTranslList list;
  QVERIFY(list.Open(TRegisterList(kind), acct, Rmb, D("2024-01-01"), D("2024-12-31")));
  QCOMPARE(Columns(list.Query(), columns.split(u'/')), expected);
  // Each row must name the account the list was opened for, even where that account is the second
  // one of the header. The cash list calls this column AID, the other kinds AcctID.
  for (list.Query().First(); !list.Query().Eof(); list.Query().Next())
    QCOMPARE(list.Query().FieldByName(kind == int(TRegisterList::Cash) ? QStringLiteral("AID")
                                                                        : QStringLiteral("AcctID")).AsInteger(), acct);

  // A transaction of the last day stored with a time of day is listed with its amounts.
  Exec(QStringLiteral("update TBTransaction set TDate=TDate||' 09:00:00' where ID=101"));
  Exec(QStringLiteral("update TBStatement set TransDate=TransDate||' 09:00:00' where TransID=101"));
  TTranslList endDay;
  // As text, "2024-03-01 09:00:00" sorts after "2024-03-01", so a plain comparison with the end
  // date would drop the row. Header 102 is now outside the range, which leaves only the first part
  // of the expected text.
  QVERIFY(endDay.Open(TRegisterList(kind), acct, Rmb, D("2024-01-01"), D("2024-03-01")));
  QCOMPARE(Columns(endDay.Query(), columns.split(u'/')), expected.section(QStringLiteral(" | "), 0, 0));
}

// A register's opening balance: the account's statement rows dated before the day, of
// one object or of every object (0), an object of 0 and rows without one among them;
// rows of another account, of the day itself and later do not count.
void TestRegister::balanceBefore_data()
{
  QTest::addColumn<int>("object");
  QTest::addColumn<QDate>("day");
  QTest::addColumn<QString>("balance");
  // 1000+10+100+1=1111: object 0 and the row without an object count as well, while the -5 of
  // 03-01 itself does not.
  QTest::newRow("every object") << 0 << D("2024-03-01") << "-1,111.00";
  QTest::newRow("one object") << Usd << D("2024-03-01") << "-10.00";
  QTest::newRow("another object") << Rmb << D("2024-03-01") << "-1,000.00";
  QTest::newRow("an earlier day") << 0 << D("2024-02-01") << "-1,000.00";
  QTest::newRow("before every row") << 0 << D("2023-01-01") << "0.00";
  // The three later rows join in: 1111+5+20+3=1139. The last of them is stored with a time of day.
  QTest::newRow("after every row") << 0 << D("2025-01-01") << "-1,139.00";
}

void TestRegister::balanceBefore()
{
  QFETCH(int, object);
  QFETCH(QDate, day);
  QFETCH(QString, balance);
  Book book;
  constexpr int Acct = 9;
  AddAcct(Acct, 6, Rmb, QStringLiteral("房贷"));
  // "account object amount date"; an object of -1 is none (null).
  const QStringList rows = {
      "9 1 -1000 2024-01-15", "9 2 -10 2024-02-20",  "9 0 -100 2024-02-28", "9 -1 -1 2024-02-29",
      "9 1 -5 2024-03-01",    "9 -1 -20 2024-03-02", "3 1 -7 2024-01-15",   "9 2 -3 2024-06-30 09:00:00",
  };
  for (const QString &row : rows) {
    const QStringList w = row.split(u' ');
    const int obj = w[1].toInt();
    // All rows share the transaction id 1, for which no header is written: the balance is taken
    // from the statement rows alone.
    Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                        "values (1, ?, 0, ?, ?, 0, ?)"),
         {w[0].toInt(), obj < 0 ? QVariant() : QVariant(obj), M(w[2].toInt()), row.section(u' ', 3)});
  }
  QCOMPARE(TTranslList::BalanceBefore(Acct, object, day).Format(2, true), balance);
}

void TestRegister::registerLists_data()
{
  QTest::addColumn<QString>("scenario");
  QTest::addColumn<QString>("expected");
  // The category column of a transfer holds the other account's name and the word for a transfer,
  // joined by a bare "|". Rows are joined by " | " with spaces, so the two do not mix.
  QTest::newRow("transfer, from side") << "transferFrom" << "1/2/-/300.00/-300.00/活期|资金转账";
  QTest::newRow("transfer, to side") << "transferTo" << "2/1/300.00/-/300.00/现金|资金转账";
  // The transfer is in another currency than the list asks for. The row is still listed, but
  // without amounts or a running balance.
  QTest::newRow("other currency of the account") << "otherCurrency" << "1/2/-/-/-/活期|资金转账";
  // The two category names only hold the places; the test puts in the names that the book gives to
  // its categories.
  QTest::newRow("income and expense") << "incExp" << "1/0/50.00/-/50.00/工资 | 1/0/-/20.00/-20.00/日常";
  // Both sides of the exchange are in one account and on one row. The running balance adds the
  // amounts without converting them: -100+15=-85.
  QTest::newRow("exchange inside one account") << "exchange" << "3/0/1/100.00/2/15.00/-/-85.00";
  // L stands for the loan's id, known only once it is saved. The charge is principal and interest
  // together, 200+10=210, while the running balance moves by the principal alone.
  QTest::newRow("loan repayment") << "loan" << "L/1/1/200.00/200.00/10.00/210.00/10.00";
}

void TestRegister::registerLists()
{
  QFETCH(QString, scenario);
  QFETCH(QString, expected);
  Book book;
  const QDate day = D("2024-03-01"), begin = D("2024-01-01"), end = D("2024-12-31");
  TTranslList list;
  const QStringList cashCols{"AID", "XX", "Inc", "Exp", "Iterbala", "CategoryName"};
  if (scenario.startsWith(u"transfer") || scenario == u"otherCurrency") {
    const int id = Transfer(day, Cash, Bank, scenario == u"otherCurrency" ? Usd : Rmb, 300);
    const int acct = scenario == u"transferTo" ? Bank : Cash;
    QVERIFY(list.OpenCashList(acct, Rmb, begin, end));
    // Read straight after opening, with no First(): the query already stands on its first row.
    QCOMPARE(list.Query().FieldByName(QStringLiteral("TransId")).AsInteger(), id);
    QCOMPARE(Columns(list.Query(), cashCols), expected);
  } else if (scenario == u"incExp") {
    IncExp(day, 50);
    IncExp(day, -20);
    TKvQuery names;
    QVERIFY(list.OpenCashList(Cash, Rmb, begin, end));
    const QString income = names.GetValue(QStringLiteral("select CName from TBCategory where ID=?"),
                                          QStringLiteral("CName"), {IncomeCat});
    const QString expense = names.GetValue(QStringLiteral("select CName from TBCategory where ID=?"),
                                           QStringLiteral("CName"), {ExpenseCat});
    QCOMPARE(Columns(list.Query(), cashCols),
             QString(expected).replace(QStringLiteral("工资"), income).replace(QStringLiteral("日常"), expense));
  } else if (scenario == u"exchange") {
    TCurrExchange t;
    t.SetAccount(Forex);
    t.FromCurrencyID = Rmb;
    t.ToCurrencyID = Usd;
    t.SetFromAmount(M(100));
    t.ToAmount = M(15);
    t.SetTransDate(day);
    QVERIFY(t.Save());
    QVERIFY(list.OpenExchangeList(Forex, begin, end));
    QCOMPARE(list.Query().RecordCount(), 1);
    QCOMPARE(Columns(list.Query(), {"AcctID", "XX", "OutCurr", "OutSum", "InCurr", "InSum", "CAcct", "IterBala"}),
             expected);
  } else if (scenario == u"loan") {
    auto loan = std::make_unique<TDebtAcct>();
    loan->Name = QStringLiteral("房贷");
    loan->CurrType = Rmb;
    loan->CAcct = Cash;
    loan->BeginDate = D("2024-01-10");
    loan->SetPayMode(1);
    loan->SetCorpusSum(M(-10000));
    loan->SetRemainSum(M(-10000));
    loan->SetTimesRemain(10, 10);
    // Saved before the payment is filled in, because the payment refers to the loan by the id that
    // saving gives it.
    QVERIFY(loan->Save());
    TDebtPay pay;
    pay.LoanAcct = loan->ID;
    pay.CashAcct = Cash;
    pay.SetPrincipal(M(200));
    pay.SetInterest(M(10));
    pay.SetTransDate(day);
    QVERIFY(pay.Save());
    QVERIFY(list.OpenDebtList(loan->ID, begin, end));
    // The loan begins on 01-10, inside the range, yet only the payment is listed: opening the loan
    // adds no row of its own.
    QCOMPARE(list.Query().RecordCount(), 1);
    // The id column that the register keys its running balance by is the transaction's.
    QCOMPARE(list.Query().FieldByName(QStringLiteral("TransID")).AsInteger(), pay.ID);
    QCOMPARE(Columns(list.Query(), {"AcctID", "XX", "CAcct", "Corpus", "IterBala", "Interest", "Charge", "ISum"}),
             QString(expected).replace(u'L', QString::number(loan->ID)));
  }
}

namespace {
// Cash: +1000 on 01-05, 300 moved to the bank (which has nothing else) on 01-10, -50
// on 02-01.
void SettlementFixture()
{
  IncExp(D("2024-01-05"), 1000);
  Transfer(D("2024-01-10"), Cash, Bank, Rmb, 300);
  IncExp(D("2024-02-01"), -50);
}

QString Totals(const TCheckBook &check)
{
  QStringList out;
  for (int i = 0; i < check.Count(); ++i) {
    TSettlementTotal t;
    check.GetItem(i, t);
    out << QStringLiteral("%1:%2:%3:%4").arg(t.AcctID).arg(t.TransObjectID).arg(t.AcctType).arg(t.tAmount.Format(2));
  }
  return out.join(u' ');
}

// "type date amount" of every header, in id order.
QString Headers()
{
  QStringList out;
  TKvQuery q;
  // Adjustments get higher ids than the transactions that stay, so in id order they come last,
  // whatever their date.
  q.OpenSQL(QStringLiteral("select TransType, TDate, Sum1, Description from TBTransaction order by ID"));
  for (q.First(); !q.Eof(); q.Next())
    out << QStringLiteral("%1 %2 %3").arg(q.FieldByName(QStringLiteral("TransType")).AsInteger())
               .arg(q.FieldByName(QStringLiteral("TDate")).AsString(),
                    q.FieldByName(QStringLiteral("Sum1")).AsCurrency().Format(2));
  return out.join(QStringLiteral(" | "));
}
} // namespace

void TestRegister::settlement_data()
{
  QTest::addColumn<QDate>("checkDate");
  QTest::addColumn<QString>("totals");
  QTest::addColumn<QString>("headers");
  // Up to the date cash has 1000-300=700 and the bank 300. The two transactions behind these sums
  // give way to one adjustment per account, dated the day before; the expense of 02-01 stays.
  QTest::newRow("mid-book") << D("2024-01-31") << "1:1:1:700.00 2:1:2:300.00"
                            << "2 2024-02-01 -50.00 | 0 2024-01-30 700.00 | 0 2024-01-30 300.00";
  // With nothing to sum there are no adjustments, and Execute() still succeeds with the book
  // untouched.
  QTest::newRow("before the first transaction")
      << D("2023-12-31") << ""
      << "1 2024-01-05 1000.00 | 4 2024-01-10 -300.00 | 2 2024-02-01 -50.00";
  // The date itself is included: the income of 01-05 is settled, and its adjustment is dated
  // 01-04.
  QTest::newRow("on the day of a transaction") << D("2024-01-05") << "1:1:1:1000.00"
                                              << "4 2024-01-10 -300.00 | 2 2024-02-01 -50.00 | 0 2024-01-04 1000.00";
}

void TestRegister::settlement()
{
  QFETCH(QDate, checkDate);
  QFETCH(QString, totals);
  QFETCH(QString, headers);
  Book book;
  SettlementFixture();
  // Taken before settling, because the transactions it sums are gone afterwards. Settling may
  // change which rows make up a balance, but not the balance.
  const Sums before = DatabaseSums();
  TCheckBook check;
  check.SetCheckDate(checkDate);
  QVERIFY(check.Execute());
  QCOMPARE(Totals(check), totals);
  QCOMPARE(Headers(), headers);
  // The balances of every account are those of before, in the book and in the cache.
  QCOMPARE(DatabaseSums(), before);
  QCOMPARE(CacheSums(), before);
  QCOMPARE(KvTest::LogEntryCount(), 0);
  // The adjustments lie before the date: settling again at it sums them again and
  // changes nothing.
  const QString settled = Headers();
  TCheckBook again;
  again.SetCheckDate(checkDate);
  QVERIFY(again.Execute());
  QCOMPARE(Totals(again), totals);
  QCOMPARE(DatabaseSums(), before);
  // Only the number of headers is compared, by their separators.
  QCOMPARE(Headers().count(u'|'), settled.count(u'|'));
}

// A stock account (8) holding security 500, bought and sold in full, and 50 units of
// security 501 at a cost of 600: both get an adjustment, the first of amount 0 and of
// the second type of its pair.
void TestRegister::settlementOfHoldings()
{
  Book book;
  const int stock = 8;
  AddAcct(stock, 8, Rmb, QStringLiteral("股票"));
  for (int obj : {500, 501}) {
    Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, ?)"),
         {obj, QString::number(obj)});
    Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                        "values (?, ?, ?, 1, 1)"),
         {obj, QString::number(obj), QString::number(obj)});
  }
  const QString header = QStringLiteral("insert into TBTransaction (ID, TransType, TDate, AcctNo1, AssetID1, Sum1) "
                                        "values (?, ?, ?, ?, ?, ?)");
  const QString row = QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, "
                                     "Cost, TransDate) values (?, ?, 0, ?, ?, ?, ?)");
  int id = 1;
  // Only the first element names std::tuple; the braced ones after it take its type, so each must
  // convert to the same four types.
  for (const auto &[obj, quantity, cost, date] :
       {std::tuple{500, 100, 1000, "2024-01-05"}, {500, -100, -1000, "2024-01-20"}, {501, 50, 600, "2024-01-06"}}) {
    // The sign of the quantity chooses between the two types of the pair: 11 for a purchase, 12
    // for a sale.
    Exec(header, {id, quantity > 0 ? 11 : 12, D(date), stock, obj, M(quantity)});
    Exec(row, {id, stock, obj, M(quantity), M(cost), D(date)});
    ++id;
  }
  // These rows were put in by SQL and did not pass through the model, so the cached balances are
  // built from them before the settlement works with them.
  BuildAcctObjBalance();
  TCheckBook check;
  check.SetCheckDate(D("2024-01-31"));
  QVERIFY(check.Execute());
  QCOMPARE(Totals(check), QStringLiteral("8:500:8:0.00 8:501:8:50.00"));
  // A sum above zero takes type 11, and the sold-out holding with 100-100=0 takes type 12.
  QCOMPARE(Headers(), QStringLiteral("12 2024-01-30 0.00 | 11 2024-01-30 50.00"));
  TKvQuery q;
  // The inner select fixes the order in which the rows are joined. Amounts appear as stored, in
  // ten-thousandths: 50 units are 500000 and a cost of 600 is 6000000.
  QVERIFY(q.OpenSQL(QStringLiteral("select group_concat(TransObjectID || ':' || Amount || ':' || Cost, ' ') as r "
                                   "from (select * from TBStatement order by ID)")));
  QCOMPARE(q.FieldByName(QStringLiteral("r")).AsString(), QStringLiteral("500:0:0 501:500000:6000000"));
}

// A household-goods account (11) holding item 700 oversold (2 bought, 5 sold: -3, the
// sale allowed as its Part says) and 4 of item 701: each count is carried as it stands,
// the negative one negative.
void TestRegister::settlementOfGoods()
{
  Book book;
  const int goods = 11;
  AddAcct(goods, 11, Rmb, QStringLiteral("家居物品"));
  for (int obj : {700, 701})
    Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 2, ?)"),
         {obj, QString::number(obj)});
  const QString header = QStringLiteral("insert into TBTransaction (ID, TransType, TDate, AcctNo1, AssetID1, Sum1) "
                                        "values (?, ?, ?, ?, ?, ?)");
  const QString row = QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, "
                                     "Cost, TransDate) values (?, ?, 0, ?, ?, ?, ?)");
  int id = 1;
  for (const auto &[obj, count, cost, date] : {std::tuple{700, 2, 200, "2024-01-05"}, {700, -5, -500, "2024-01-20"},
                                               {701, 4, 400, "2024-01-06"}}) {
    Exec(header, {id, count > 0 ? 39 : 40, D(date), goods, obj, M(count)});
    Exec(row, {id, goods, obj, M(count), M(cost), D(date)});
    ++id;
  }
  BuildAcctObjBalance();
  const auto before = DatabaseSums();
  TCheckBook check;
  check.SetCheckDate(D("2024-01-31"));
  QVERIFY(check.Execute());
  // Unlike the stock account, this kind uses one type for either sign: 2-5=-3 and 4 both come out
  // as type 41.
  QCOMPARE(Headers(), QStringLiteral("41 2024-01-30 -3.00 | 41 2024-01-30 4.00"));
  QCOMPARE(DatabaseSums(), before);
  QCOMPARE(CacheSums(), before);
}


// the others, and no row is left without its header.
void TestRegister::settlementOfRowsWithATimeOfDay()
{
  Book book;
  SettlementFixture();
  // Both the statement rows and the header get the time, so the transfer stays consistent in
  // itself. The sums are taken after this change.
  Exec(QStringLiteral("update TBStatement set TransDate='2024-01-10 18:30:00' where TransDate like '2024-01-10%'"));
  Exec(QStringLiteral("update TBTransaction set TDate='2024-01-10 18:30:00' where TDate like '2024-01-10%'"));
  const Sums before = DatabaseSums();
  TCheckBook check;
  // Settling on the very day of the transfer: "2024-01-10 18:30:00" is greater than "2024-01-10"
  // as text, so the comparison has to go by the day for the transfer to be summed.
  check.SetCheckDate(D("2024-01-10"));
  QVERIFY(check.Execute());
  QCOMPARE(Totals(check), QStringLiteral("1:1:1:700.00 2:1:2:300.00"));
  QCOMPARE(Headers(), QStringLiteral("2 2024-02-01 -50.00 | 0 2024-01-09 700.00 | 0 2024-01-09 300.00"));
  QCOMPARE(DatabaseSums(), before);
  // Headers and statement rows are removed from two tables. If only one side took the time of day
  // into account, rows would remain whose header is gone.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBStatement where TransID not in "
                                        "(select ID from TBTransaction)")),
           0);
}

void TestRegister::settlementFailsWhole_data()
{
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("when");
  QTest::newRow("first adjustment") << "TBTransaction" << "";
  // Account 2 is the bank, whose adjustment comes second. By then the one for cash has been
  // written, so this case shows that finished work is undone too.
  QTest::newRow("second adjustment's row") << "TBStatement" << "new.AcctID=2";
  // An empty table name selects the full disk instead of a trigger.
  QTest::newRow("full disk") << "" << "";
}

void TestRegister::settlementFailsWhole()
{
  QFETCH(QString, table);
  QFETCH(QString, when);
  Book book;
  SettlementFixture();
  const QString rows = BookRows();
  const Sums cache = CacheSums();
  TCheckBook check;
  check.SetCheckDate(D("2024-01-31"));
  if (table.isEmpty()) {
    // Lives only in this block, so the disk is no longer full when the book is read for the
    // comparisons below.
    KvTest::FullDisk full;
    QVERIFY(!check.Execute());
  } else {
    Trigger(table, when);
    QVERIFY(!check.Execute());
    DropTrigger();
  }
  // The totals are dropped as well: after a failure the object does not offer sums that were never
  // written.
  QCOMPARE(check.Count(), 0);
  QCOMPARE(BookRows(), rows);
  QCOMPARE(CacheSums(), cache);
  if (!table.isEmpty())  // on a full disk the log cannot be written either
    QVERIFY(KvTest::LogEntryCount() > 0);
}

void TestRegister::statementsPrepare()
{
  Book book;
  QStringList failures;
  // The lower bound matters: if the two prefixes matched no statement, there would be no failures
  // either and the check after it would pass on nothing.
  QVERIFY(KvTest::PrepareCatalogued(book.Connection(), &failures, {"TranslList.h:", "CheckBook.h:"}) >= 12);
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

KV_TEST_MAIN(TestRegister)
#include "tst_register.moc"

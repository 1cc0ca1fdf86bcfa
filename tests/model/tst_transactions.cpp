/*
 * Checks how everyday transactions (adjustments, incomes, expenses, splits, transfers, exchanges
 * and reconciliations) are saved, loaded, edited and deleted. Build makes a filled object for a
 * kind name, a test saves it in a fresh Book, and the stored rows and header are compared as text.
 * Balances are checked in two ways, from the cache in memory and summed from the database, and the
 * two must agree after a successful change as well as after a refused one. Log entries and the
 * data version are compared where a test must show that a refusal was reported or that nothing was
 * committed.
 */
#include "CashTrans.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "ModelFixture.h"

#include <QRandomGenerator>

using namespace ModelTest;

namespace {
// Category ids used by the cases; they appear as the second field of the expected rows. Which one
// is set decides whether an amount entered as positive is written as positive or negative.
const int IncomeCat = 3, ExpenseCat = 4;

// A transaction of each kind as its dialog fills it.
std::unique_ptr<TStdTransaction> Build(const QString &kind)
{
  // The direction carries the sign: the amount is entered as 500 in all three cases, and "adjust-"
  // is expected to store -500. TDebtAdjust differs from the plain adjustment in the type code it
  // stores, 51 instead of 0.
  if (kind == u"adjust+" || kind == u"adjust-" || kind == u"debtAdjust") {
    std::unique_ptr<TCashAdjust> t;
    if (kind == u"debtAdjust")
      t = std::make_unique<TDebtAdjust>();
    else
      t = std::make_unique<TCashAdjust>();
    t->SetDirection(kind == u"adjust-" ? -1 : 1);
    t->SetAccount(Cash);
    t->TransObjectID = Rmb;
    t->SetAmount(M(500));
    return t;
  }
  if (kind == u"income" || kind == u"expense") {
    // The amount is entered without a sign. For the expense category the account's row is expected
    // as -100 and the mirror row on account -1 as 100.
    auto t = std::make_unique<TIncExp>();
    t->SetCategory(kind == u"income" ? IncomeCat : ExpenseCat);
    t->SetAccount(Cash);
    t->SetAmount(M(100));
    return t;
  }
  if (kind == u"fee" || kind == u"interest") {
    // One class serves both directions. As a fee it books -100 under category 25, as interest 100
    // under category 3, and the stored type is 52 either way.
    auto t = std::make_unique<TInvestFee>();
    t->SetFeeKind(kind == u"fee");
    t->SetAccount(Bank);
    t->SetAmount(M(100));
    return t;
  }
  if (kind == u"split") {
    // Items carry their own signs, unlike the single amount of an income or expense: 200 comes in
    // and 50 goes out, which makes a header total of 150.
    auto t = std::make_unique<TSplit>();
    t->SetAccount(Cash);
    t->Items.append({IncomeCat, M(200), QString()});
    t->Items.append({ExpenseCat, M(-50), QString()});
    return t;
  }
  if (kind == u"transfer" || kind == u"instalment") {
    // Both classes are filled through their common base, because they differ in the stored type
    // alone: 4 for the transfer and 8 for the instalment.
    std::unique_ptr<TXfer> t;
    if (kind == u"transfer")
      t = std::make_unique<TCashXfer>();
    else
      t = std::make_unique<TFixedLZDeposit>();
    t->SetFromAcct(Cash);
    t->SetToAcct(Bank);
    t->SetCurrency(Rmb);
    t->SetAmount(M(300));
    return t;
  }
  if (kind == u"exchange") {
    // An exchange stays within one account, so SetAccount has to serve both sides; the expected
    // header shows 3/3. The two amounts are entered separately, as no rate links them here.
    auto t = std::make_unique<TCurrExchange>();
    t->SetAccount(Forex);
    t->FromCurrencyID = Rmb;
    t->ToCurrencyID = Usd;
    t->SetFromAmount(M(100));
    t->ToAmount = M(15);
    return t;
  }
  if (kind == u"currencyTransfer") {
    // No currencies are set here. The expected objects 1 and 2 have to come from the two accounts.
    auto t = std::make_unique<TCurrChgXfer>();
    t->SetFromAcct(Cash);
    t->SetToAcct(Forex);
    t->SetFromAmount(M(100));
    t->ToAmount = M(15);
    return t;
  }
  if (kind.startsWith(u"reconcile")) {
    // Three kind names lead here. The plain one stores an adjustment of type 7, the other two post
    // the difference as income or expense, and the sign of the amount decides which.
    auto t = std::make_unique<TReconcile>();
    t->AcctID = Cash;
    t->TransObjectID = Rmb;
    t->Amount = kind.endsWith(u"Expense") ? M(-20) : M(20);
    t->PostAsIncExp = kind != u"reconcile";
    return t;
  }
  // An unknown kind gives null. The callers use the result without a check, so a misspelt kind in
  // a data table crashes the test.
  return nullptr;
}
} // namespace

// Most tests open their own Book, which gives them an empty set of transactions. That is why
// counts can be compared with fixed numbers such as 0, 1 or 3.
class TestTransactions : public QObject {
  Q_OBJECT
private slots:
  // Several tests compare the exact number of log entries, so each data row must start with an
  // empty log.
  void init() { KvTest::ClearLog(); }
  void everyTypeHasItsClass_data();
  void everyTypeHasItsClass();
  void rowsOfEveryType_data();
  void rowsOfEveryType();
  void refusedSaves_data();
  void refusedSaves();
  void savesAtTheLimits_data();
  void savesAtTheLimits();
  void savesInOneEnclosingTransactionAreCheckedTogether();
  void deleteThatWouldTakeABalanceOutOfRangeIsRefused();
  void unreadableStoredDateFailsTheLoad_data();
  void unreadableStoredDateFailsTheLoad();
  void failingStatementWritesNothing_data();
  void failingStatementWritesNothing();
  void rolledBackOuterWorkPostsNothing();
  void savingTwiceUpdatesTheSameRows();
  void movingTheDateAcrossToday();
  void descriptions();
  void storesAndPlannedTransactions();
  void factoryAndMissingRows();
  void unreadableStatementRowsFailTheLoad();
  void adjustmentDirection();
  void incomeFollowsItsCategory();
  void loadForAcct();
  void reconciliationBalanceBefore();
  void randomSequenceKeepsTheCacheRight();
  void everyStatementPrepares();
};

void TestTransactions::rowsOfEveryType_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("rows");
  QTest::addColumn<QString>("header");
  // The type code the factory finds when the stored transaction is loaded. It can belong to
  // another class than the one that was saved, as the reconciliations posted as income or expense
  // show.
  QTest::addColumn<int>("loadedType");
  QTest::newRow("balance adjustment") << "adjust+" << "1,0,1,500.00" << "0/0 1/0 1/0 500.00/0.00" << 0;
  QTest::newRow("negative adjustment") << "adjust-" << "1,0,1,-500.00" << "0/0 1/0 1/0 -500.00/0.00" << 0;
  QTest::newRow("bad debt adjustment") << "debtAdjust" << "1,0,1,500.00" << "51/0 1/0 1/0 500.00/0.00" << 51;
  QTest::newRow("income") << "income" << "1,3,1,100.00 | -1,3,1,-100.00" << "1/3 1/0 1/0 100.00/0.00" << 1;
  QTest::newRow("expense") << "expense" << "1,4,1,-100.00 | -1,4,1,100.00" << "2/4 1/0 1/0 -100.00/0.00" << 2;
  QTest::newRow("investment fee") << "fee" << "2,25,1,-100.00 | -1,25,1,100.00" << "52/25 2/0 1/0 -100.00/0.00" << 52;
  QTest::newRow("investment interest") << "interest" << "2,3,1,100.00 | -1,3,1,-100.00" << "52/3 2/0 1/0 100.00/0.00" << 52;
  // Every item writes a pair of rows, its own and the mirror on account -1. The header has no
  // single category, so it stores -1, and its amount is 200 - 50 = 150.
  QTest::newRow("split") << "split" << "1,3,1,200.00 | -1,3,1,-200.00 | 1,4,1,-50.00 | -1,4,1,50.00"
                         << "3/-1 1/0 1/0 150.00/0.00" << 3;
  // Both sides are real accounts, so the rows balance each other without a mirror row, and the
  // category is 0.
  QTest::newRow("transfer") << "transfer" << "1,0,1,-300.00 | 2,0,1,300.00" << "4/0 1/2 1/1 -300.00/300.00" << 4;
  QTest::newRow("fixed deposit instalment") << "instalment" << "1,0,1,-300.00 | 2,0,1,300.00"
                                            << "8/0 1/2 1/1 -300.00/300.00" << 8;
  QTest::newRow("currency exchange") << "exchange" << "3,0,1,-100.00 | 3,0,2,15.00" << "5/0 3/3 1/2 -100.00/15.00" << 5;
  QTest::newRow("currency transfer") << "currencyTransfer" << "1,0,1,-100.00 | 3,0,2,15.00"
                                     << "6/0 1/3 1/2 -100.00/15.00" << 6;
  // Without posting as income or expense there is one row, no category and no mirror: the balance
  // is simply corrected by 20.
  QTest::newRow("reconciliation") << "reconcile" << "1,0,1,20.00" << "7/0 1/0 1/0 20.00/0.00" << 7;
  // Posted under category 6 with a mirror row and stored as type 1, so that it comes back from the
  // database as an ordinary income.
  QTest::newRow("reconciliation as income") << "reconcileIncome" << "1,6,1,20.00 | -1,6,1,-20.00"
                                            << "1/6 1/0 1/0 20.00/0.00" << 1;
  QTest::newRow("reconciliation as expense") << "reconcileExpense" << "1,7,1,-20.00 | -1,7,1,20.00"
                                             << "2/7 1/0 1/0 -20.00/0.00" << 2;
}

void TestTransactions::rowsOfEveryType()
{
  QFETCH(QString, kind);
  QFETCH(QString, rows);
  QFETCH(QString, header);
  QFETCH(int, loadedType);
  Book book;
  const int version = DataVersion();
  auto t = Build(kind);
  QVERIFY(t->Save());
  QVERIFY(t->ID > 0);
  // One save raises the data version by exactly one, however many rows it writes.
  QCOMPARE(DataVersion(), version + 1);
  QCOMPARE(Rows(t->ID), rows);
  QCOMPARE(Header(t->ID), header);
  QCOMPARE(CacheSums(), DatabaseSums());

  // Loaded through the factory and saved again, it writes the same rows.
  auto loaded = TStdTransaction::LoadTransaction(t->ID, StoreBook);
  QVERIFY(loaded);
  QCOMPARE(loaded->TransType(), loadedType);
  // Saving what was loaded shows that loading lost nothing: a field left unread would change the
  // rows or the header. The id must stay the same, so this is an update and not a second
  // transaction.
  QVERIFY(loaded->Save());
  QCOMPARE(loaded->ID, t->ID);
  QCOMPARE(Rows(t->ID), rows);
  QCOMPARE(Header(t->ID), header);
  QCOMPARE(CacheSums(), DatabaseSums());
  // Checked last, so that it covers both saves and the load.
  QCOMPARE(KvTest::LogEntryCount(), 0);
}

void TestTransactions::refusedSaves_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");
  QTest::newRow("adjustment without object") << "adjust+" << "账户、交易对象信息不足，或调整额为0均不可保存成功！";
  QTest::newRow("income without category") << "income" << "收支项目、账户、币种信息不足";
  QTest::newRow("fee without account") << "fee" << "收支项目、账户、币种信息不足";
  QTest::newRow("split without account") << "split" << "账户信息不足";
  QTest::newRow("transfer without accounts") << "transfer" << "账户、币种信息不足";
  QTest::newRow("reconciliation of 0") << "reconcile" << "账户、交易对象信息不足,或调整额为0均不可保存成功。";
}

void TestTransactions::refusedSaves()
{
  QFETCH(QString, kind);
  QFETCH(QString, message);
  Book book;
  auto t = Build(kind);
  // Takes away one required value from an object that is otherwise complete, so the refusal can
  // have no other cause. The first matching class decides: a fee loses its account, an income its
  // category.
  if (auto *a = dynamic_cast<TAcctBalaAdjust *>(t.get()))
    a->TransObjectID = 0;
  else if (auto *f = dynamic_cast<TInvestFee *>(t.get()))
    f->AcctID = 0;
  else if (auto *i = dynamic_cast<TIncExp *>(t.get()))
    i->Category.CategoryID = 0;
  else if (auto *s = dynamic_cast<TSplit *>(t.get()))
    s->AcctID = 0;
  else if (auto *x = dynamic_cast<TXfer *>(t.get()))
    x->FromAcct = x->ToAcct = 0;
  else if (auto *r = dynamic_cast<TReconcile *>(t.get()))
    r->Amount = Money();
  const int version = DataVersion();
  QVERIFY(!t->Save());
  // The id must still be 0, or a later save of the same object would take it for a stored
  // transaction.
  QCOMPARE(t->ID, 0);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBStatement")), 0);
  QCOMPARE(DataVersion(), version);
  // Exactly one entry: a refusal is reported, but not again by the layers the call passes through.
  QCOMPARE(KvTest::LogEntryCount(), 1);
  QVERIFY(KvTest::ReadLog().contains(message));
}

void TestTransactions::savesAtTheLimits_data()
{
  QTest::addColumn<qint64>("first");   // raw amount of a first adjustment of the cash account (0: none)
  QTest::addColumn<qint64>("second");  // raw amount of the adjustment saved next
  QTest::addColumn<bool>("edit");      // the second save edits the first transaction
  QTest::addColumn<QDate>("date");     // of the second save
  QTest::addColumn<QString>("refusal");  // the logged reason; empty when the save goes through
  const qint64 max = Money::MaxRaw;
  // One such amount can be stored, but two add up to 10^15, which is more than a balance can hold.
  const qint64 half = 500000000000000LL * Money::Scale;
  const QString amount = QStringLiteral("金额或账户余额超出可以记录的范围，不能保存！");
  const QString date = QStringLiteral("交易日期超出可以记录的范围（0001-01-01至9999-12-31），不能保存！");
  // Yesterday, one day after the first adjustment of the test, so both count in the balance of
  // today.
  const QDate day = Today().addDays(-1);
  QTest::newRow("two incomes of 500 trillion") << half << half << false << day << amount;
  QTest::newRow("one unit past the largest balance") << max << qint64(1) << false << day << amount;
  QTest::newRow("past the smallest balance") << -max << qint64(-1) << false << day << amount;
  // The new balance is 0. The check must look at the result and not at the size of the amounts
  // involved.
  QTest::newRow("back from the largest balance") << max << -max << false << day << QString();
  // The old amount has to be taken out before the new one is counted; otherwise the edit would be
  // seen as twice the largest amount.
  QTest::newRow("editing the largest amount") << max << max << true << day << QString();
  // A transaction in the future does not count in today's balance but does in the one including
  // later days, and that one has to stay within range too.
  QTest::newRow("after today, past the largest") << max << qint64(1) << false << Today().addDays(30) << amount;
  QTest::newRow("first day") << qint64(0) << qint64(10000) << false << QDate(1, 1, 1) << QString();
  QTest::newRow("last day") << qint64(0) << qint64(10000) << false << QDate(9999, 12, 31) << QString();
  QTest::newRow("after the last day") << qint64(0) << qint64(10000) << false << QDate(10000, 1, 1) << date;
  // QDate has no year 0, so the last day of year -1 is the day directly before 0001-01-01.
  QTest::newRow("before the first day") << qint64(0) << qint64(10000) << false << QDate(-1, 12, 31) << date;
  // A default QDate is invalid. It must be refused like a date out of range and not be replaced by
  // today.
  QTest::newRow("no date") << qint64(0) << qint64(10000) << false << QDate() << date;
}

void TestTransactions::savesAtTheLimits()
{
  QFETCH(qint64, first);
  QFETCH(qint64, second);
  QFETCH(bool, edit);
  QFETCH(QDate, date);
  QFETCH(QString, refusal);
  Book book;
  // Sets the raw amount directly, sign included, because the cases need exact values at the very
  // edge of the range.
  auto adjustment = [](qint64 raw) {
    auto t = std::make_unique<TCashAdjust>();
    t->SetAccount(Cash);
    t->TransObjectID = Rmb;
    t->Amount = Money::FromRaw(raw);
    return t;
  };
  auto stored = adjustment(first);
  // With first at 0 nothing is stored beforehand, and the second save meets an empty account.
  if (first != 0) {
    stored->SetTransDate(Today().addDays(-2));
    QVERIFY(stored->Save());
  }
  const Sums cacheBefore = CacheSums();
  const int transCount = Count(QStringLiteral("TBTransaction")), version = DataVersion();
  // The first save is preparation, so whatever it may have logged must not count in the
  // comparisons below.
  KvTest::ClearLog();

  // When editing, the stored object itself is saved again. Moving it leaves stored empty, so the
  // code below works with t alone.
  auto t = edit ? std::move(stored) : adjustment(second);
  t->Amount = Money::FromRaw(second);
  t->SetTransDate(date);
  const int idBefore = t->ID;
  QCOMPARE(t->Save(), refusal.isEmpty());
  if (refusal.isEmpty()) {
    QCOMPARE(KvTest::LogEntryCount(), 0);
    auto loaded = TStdTransaction::LoadTransaction(t->ID, StoreBook);
    QVERIFY(loaded);
    // The date must survive storing and reading at both ends of the range, years 1 and 9999
    // included.
    QCOMPARE(loaded->TransDate(), date);
  } else {
    QCOMPARE(t->ID, idBefore);
    QCOMPARE(Count(QStringLiteral("TBTransaction")), transCount);
    QCOMPARE(CacheSums(), cacheBefore);
    QCOMPARE(DataVersion(), version);
    QCOMPARE(KvTest::LogEntryCount(), 1);
    QVERIFY(KvTest::ReadLog().contains(refusal));
  }
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTransactions::savesInOneEnclosingTransactionAreCheckedTogether()
{
  Book book;
  const Money half = Money::FromInt(500000000000000LL);
  // The object is gone when the lambda returns. What it wrote stays in the database, pending in
  // the enclosing transaction.
  auto adjust = [&] {
    TCashAdjust t;
    t.SetAccount(Cash);
    t.TransObjectID = Rmb;
    t.Amount = half;
    t.SetTransDate(Today().addDays(-1));
    return t.Save();
  };
  {
    // The saves below join this transaction instead of committing by themselves. The inner block
    // ends its life before the counts are taken, so these see the state after the rollback.
    TDbTransaction work(CurrentConnection());
    QVERIFY(adjust());
    QVERIFY(!adjust());  // the first is not counted in the cache yet, but it is checked
    // The first save succeeded by itself, but once a save inside has failed, the commit of the
    // whole is refused as well.
    QVERIFY(!work.Commit());  // the enclosing work is refused whole
  }
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, true), Money());
  QCOMPARE(CacheSums(), DatabaseSums());
  // The refused commit adds no entry of its own; the one entry belongs to the failed second save.
  QCOMPARE(KvTest::LogEntryCount(), 1);
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("金额或账户余额超出可以记录的范围")));
}

void TestTransactions::deleteThatWouldTakeABalanceOutOfRangeIsRefused()
{
  Book book;
  auto adjust = [](Money amount) {
    auto t = std::make_unique<TCashAdjust>();
    t->SetAccount(Cash);
    t->TransObjectID = Rmb;
    t->Amount = amount;
    t->SetTransDate(Today().addDays(-1));
    return t;
  };
  // The order matters. Saved one after the other, the balance never leaves the range, although the
  // two positive amounts would do so together.
  auto a = adjust(Money::Max()), b = adjust(-Money::Max()), c = adjust(Money::Max());
  QVERIFY(a->Save() && b->Save() && c->Save());  // the balance: largest, 0, largest
  KvTest::ClearLog();
  QVERIFY(!b->Delete());  // it would leave twice the largest
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 3);
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, true), Money::Max());
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("金额或账户余额超出可以记录的范围")));
  // Without a, the remaining amounts are the smallest and the largest, which add up to 0, so this
  // delete is allowed.
  QVERIFY(a->Delete());
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, true), Money());
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTransactions::unreadableStoredDateFailsTheLoad_data()
{
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<QDate>("loaded");  // invalid: the load fails
  QTest::newRow("date") << QVariant(QStringLiteral("2024-06-01")) << QDate(2024, 6, 1);
  QTest::newRow("date and time") << QVariant(QStringLiteral("2024-06-01 00:00:00")) << QDate(2024, 6, 1);
  QTest::newRow("missing") << QVariant() << QDate();
  QTest::newRow("empty") << QVariant(QStringLiteral("")) << QDate();
  QTest::newRow("no such day") << QVariant(QStringLiteral("2024-02-30")) << QDate();
  QTest::newRow("no date at all") << QVariant(QStringLiteral("gestern")) << QDate();
}

void TestTransactions::unreadableStoredDateFailsTheLoad()
{
  QFETCH(QVariant, stored);
  QFETCH(QDate, loaded);
  Book book;
  // Written with SQL because Save refuses an invalid date. The row in TBStatement gets a readable
  // date, so the one in the header is the only doubtful value.
  Exec(QStringLiteral("insert into TBTransaction (ID, TransType, TDate) values (7, 0, ?)"), {stored});
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (7, 1, 0, 1, 500000, 0, '2024-06-01')"));
  // Both ways of loading are tried, as each has to notice the bad date. That is also why two log
  // entries are expected below.
  auto t = TStdTransaction::LoadTransaction(7, StoreBook);
  auto forAcct = TStdTransaction::LoadTransactionForAcct(7, StoreBook, 0, Cash);
  if (loaded.isValid()) {
    QVERIFY(t && forAcct);
    QCOMPARE(t->TransDate(), loaded);
    QCOMPARE(forAcct->TransDate(), loaded);
    QCOMPARE(KvTest::LogEntryCount(), 0);
  } else {
    QVERIFY(!t);  // never a transaction dated today
    QVERIFY(!forAcct);
    QCOMPARE(KvTest::LogEntryCount(), 2);
    QVERIFY(KvTest::ReadLog().contains(QStringLiteral("交易记录无法读取")));
  }
}

void TestTransactions::failingStatementWritesNothing_data()
{
  QTest::addColumn<QString>("trigger");
  QTest::addColumn<QString>("operation");
  // Fires for the mirror row alone, so the save gets some way before it fails and there is work to
  // be undone. A temp trigger belongs to the connection and is not stored in the book's own
  // schema.
  const QString mirrorInsert = QStringLiteral(
      "create temp trigger kv_fail before insert on main.TBStatement when new.AcctID=-1 "
      "begin select raise(abort, 'injected'); end");
  QTest::newRow("new expense, mirror row fails") << mirrorInsert << "new";
  QTest::newRow("edited expense, mirror row fails") << mirrorInsert << "edit";
  QTest::newRow("edited expense, header update fails")
      << QStringLiteral("create temp trigger kv_fail before update on main.TBTransaction "
                        "begin select raise(abort, 'injected'); end")
      << "edit";
  QTest::newRow("deleted expense, header delete fails")
      << QStringLiteral("create temp trigger kv_fail before delete on main.TBTransaction "
                        "begin select raise(abort, 'injected'); end")
      << "delete";
}

void TestTransactions::failingStatementWritesNothing()
{
  QFETCH(QString, trigger);
  QFETCH(QString, operation);
  Book book;
  TIncExp stored;
  stored.SetCategory(ExpenseCat);
  stored.SetAccount(Cash);
  stored.SetAmount(M(40));
  // Has to be saved before the trigger exists, since its own mirror row would set the trigger off.
  QVERIFY(stored.Save());
  const QString rowsBefore = Rows(stored.ID), headerBefore = Header(stored.ID);
  const Sums cacheBefore = CacheSums();
  const int transCount = Count(QStringLiteral("TBTransaction")), rowCount = Count(QStringLiteral("TBStatement"));

  // From here on the chosen operation fails inside SQLite and not in a check made before writing.
  Exec(trigger);
  const int version = DataVersion();
  TIncExp t;
  bool ok = true;
  if (operation == u"new") {
    t.SetCategory(ExpenseCat);
    t.SetAccount(Bank);
    t.SetAmount(M(70));
    ok = t.Save();
    QCOMPARE(t.ID, 0);
  } else {
    // A separate object loads the transaction, so the edit or delete works from what is stored and
    // not from the object that saved it.
    QVERIFY(t.Load(stored.ID));
    if (operation == u"edit") {
      t.SetAmount(M(70));
      t.SetTransDate(Today().addDays(-3));
      ok = t.Save();
    } else {
      ok = t.Delete();
    }
  }
  QVERIFY(!ok);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), transCount);
  QCOMPARE(Count(QStringLiteral("TBStatement")), rowCount);
  QCOMPARE(Rows(stored.ID), rowsBefore);
  QCOMPARE(Header(stored.ID), headerBefore);
  QCOMPARE(CacheSums(), cacheBefore);
  // A rolled back change must not raise the version, or others would be told of a change that did
  // not happen.
  QCOMPARE(DataVersion(), version);

  // Once the fault is gone the same object saves normally.
  Exec(QStringLiteral("drop trigger temp.kv_fail"));
  // The failed attempt must leave the object usable: the new expense still has id 0 and is
  // inserted, the edited one still has its id and is updated.
  QVERIFY(operation == u"delete" ? t.Delete() : t.Save());
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTransactions::rolledBackOuterWorkPostsNothing()
{
  Book book;
  const Sums before = CacheSums();
  const int version = DataVersion();
  {
    // There is no Commit on purpose: leaving the block rolls the work back, even though the save
    // inside it reported success.
    TDbTransaction outer(&book.Connection());
    TIncExp t;
    t.SetCategory(IncomeCat);
    t.SetAccount(Cash);
    t.SetAmount(M(10));
    QVERIFY(t.Save());
    // If the cache were changed at the inner save, it would keep an amount of 10 that the database
    // loses a moment later.
    QCOMPARE(CacheSums(), before);  // not before the outermost commit
  }
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(CacheSums(), before);
  QCOMPARE(DataVersion(), version);
}

void TestTransactions::savingTwiceUpdatesTheSameRows()
{
  Book book;
  TIncExp t;
  t.SetCategory(ExpenseCat);
  t.SetAccount(Cash);
  t.SetAmount(M(25));
  QVERIFY(t.Save());
  const int id = t.ID;
  // Amount and account change together, so the old 25 must be taken from Cash and the new 30
  // booked on Bank. Taking the new values off the old account would leave a difference of 5.
  t.SetAmount(M(30));
  t.SetAccount(Bank);
  QVERIFY(t.Save());
  QCOMPARE(t.ID, id);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
  QCOMPARE(Rows(id), QStringLiteral("2,4,1,-30.00 | -1,4,1,30.00"));
  // The item itself is gone, not just set to 0, because no transaction refers to this account and
  // currency any more.
  QVERIFY(!AcctObjBalance()->FindItem(Cash, Rmb));  // the first amount left the cache
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Bank, true), M(-30));
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTransactions::movingTheDateAcrossToday()
{
  Book book;
  TIncExp t;
  t.SetCategory(IncomeCat);
  t.SetAccount(Cash);
  t.SetAmount(M(80));
  t.SetTransDate(Today().addDays(5));
  QVERIFY(t.Save());
  TAcctObjBalance *cache = AcctObjBalance();
  // The second argument decides whether days after today count. Five days ahead, the 80 is in the
  // first balance and not yet in the second.
  QCOMPARE(cache->GetAcctBalance(Cash, true), M(80));
  QCOMPARE(cache->GetAcctBalance(Cash, false), Money());
  t.SetTransDate(Today().addDays(-5));
  QVERIFY(t.Save());
  QCOMPARE(cache->GetAcctBalance(Cash, true), M(80));
  QCOMPARE(cache->GetAcctBalance(Cash, false), M(80));
  t.SetTransDate(Today().addDays(1));
  // Moved forward again, now by one day: tomorrow already counts as later, so the balance up to
  // today falls back to 0.
  QVERIFY(t.Save());
  QCOMPARE(cache->GetAcctBalance(Cash, false), Money());
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTransactions::descriptions()
{
  Book book;
  TSplit t;
  t.SetAccount(Cash);
  // 99 single-byte characters, then double-byte ones: byte 100 is the first half of one.
  t.Description = QString(99, u'a') + QStringLiteral("中文说明文字十个字");
  t.Items.append({IncomeCat, M(5), QStringLiteral("自己的")});
  t.Items.append({ExpenseCat, M(-2), QString()});
  QVERIFY(t.Save());
  // Save shortens the description in the object too. A character of two bytes after 99 would end
  // at byte 101, so it is dropped whole instead of being cut in half.
  QCOMPARE(Gbk::ByteLength(t.Description), 99);
  TKvQuery q;
  QCOMPARE(q.GetValue(QStringLiteral("select Description from TBTransaction where ID=?"), QStringLiteral("Description"),
                      {t.ID}),
           QString(99, u'a'));
  const QString header = QString(99, u'a');
  // An item with its own description keeps it on both of its rows. An item without one gets the
  // shortened description of the header.
  QCOMPARE(Rows(t.ID, QStringLiteral("TBStatement"), true),
           QStringLiteral("1,3,1,5.00,自己的 | -1,3,1,-5.00,自己的 | 1,4,1,-2.00,%1 | -1,4,1,2.00,%1").arg(header));
}

void TestTransactions::storesAndPlannedTransactions()
{
  Book book;
  const Sums empty = CacheSums();
  TIncExp plan(StorePlan);
  plan.SetCategory(ExpenseCat);
  plan.SetAccount(Cash);
  plan.SetAmount(M(60));
  plan.Description = QStringLiteral("房租");
  QVERIFY(plan.Save());
  QCOMPARE(Rows(plan.ID, QStringLiteral("TBPlanStatement")), QStringLiteral("1,4,1,-60.00 | -1,4,1,60.00"));
  QCOMPARE(Header(plan.ID, QStringLiteral("TBPlanTransaction")), QStringLiteral("2/4 1/0 1/0 -60.00/0.00"));
  // A plan says what is to happen later, so saving it must not move any balance.
  QCOMPARE(CacheSums(), empty);

  // The schedule runner executes the planned transaction into the book.
  auto loaded = TStdTransaction::LoadTransaction(plan.ID, StorePlan);
  QVERIFY(loaded);
  const int planID = plan.ID;
  // Writes a new transaction into the book and gives the loaded object its id there. The plan
  // stays stored, so it can be carried out again.
  QVERIFY(loaded->SaveAsBookTransaction());
  QVERIFY(loaded->ID > 0);
  QCOMPARE(Rows(loaded->ID), QStringLiteral("1,4,1,-60.00 | -1,4,1,60.00"));
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 1);
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, true), M(-60));

  // Archive and plan stores are never counted, also when deleted.
  TCashXfer archived(StoreArchive);
  archived.SetFromAcct(Cash);
  archived.SetToAcct(Bank);
  archived.SetCurrency(Rmb);
  archived.SetAmount(M(9));
  QVERIFY(archived.Save());
  QCOMPARE(Rows(archived.ID, QStringLiteral("TBOldStatement")), QStringLiteral("1,0,1,-9.00 | 2,0,1,9.00"));
  // Taken after the archive save, when the cache holds just the executed expense. Deleting from
  // the archive or the plans must not subtract anything from it.
  const Sums withBook = CacheSums();
  QVERIFY(archived.Delete());
  auto planned = TStdTransaction::LoadTransaction(planID, StorePlan);
  QVERIFY(planned->Delete());
  QCOMPARE(Count(QStringLiteral("TBPlanStatement")), 0);
  QCOMPARE(Count(QStringLiteral("TBOldTransaction")), 0);
  QCOMPARE(CacheSums(), withBook);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTransactions::factoryAndMissingRows()
{
  Book book;
  // Type 0 gives the general adjustment class, not TCashAdjust, although saving a TCashAdjust
  // stores type 0 as well. Code that loads an adjustment should cast to TAcctBalaAdjust.
  QVERIFY(dynamic_cast<TAcctBalaAdjust *>(TStdTransaction::CreateByType(TTT_CashAdjust).get()));
  QVERIFY(!dynamic_cast<TCashAdjust *>(TStdTransaction::CreateByType(TTT_CashAdjust).get()));
  QVERIFY(dynamic_cast<TIncExp *>(TStdTransaction::CreateByType(TTT_Exp).get()));
  QVERIFY(dynamic_cast<TFixedLZDeposit *>(TStdTransaction::CreateByType(TTT_LZCashDeposit).get()));
  // The codes run from 0 to 52, so 53 and -1 are the nearest values outside and must give null.
  QVERIFY(!TStdTransaction::CreateByType(53));
  QVERIFY(!TStdTransaction::CreateByType(-1));

  QVERIFY(!TStdTransaction::LoadTransaction(4711, StoreBook));
  // Counted before the calls on t below, so the entry belongs to the factory's load alone.
  QCOMPARE(KvTest::LogEntryCount(), 1);
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("该交易ID不存在")));
  TIncExp t;
  QVERIFY(!t.Load(4711));
  QVERIFY(!t.Load(0));
  // The object was not loaded and has no id, so there is nothing to delete and the call must
  // report failure.
  QVERIFY(!t.Delete());
}

void TestTransactions::unreadableStatementRowsFailTheLoad()
{
  Book book;
  TIncExp saved;
  saved.SetCategory(ExpenseCat);
  saved.SetAccount(Cash);
  saved.SetAmount(M(25));
  QVERIFY(saved.Save());
  TKvQuery q;
  // With the table renamed, the query for the rows fails outright. That must be told apart from a
  // transaction that simply has no rows.
  QVERIFY(q.ExecSQL(QStringLiteral("alter table TBStatement rename to TBStatementAway")));
  KvTest::ClearLog();
  TIncExp t;
  TTransStatementList rows;
  QVERIFY(!t.LoadStatements(saved.ID, rows));
  QVERIFY(!t.Load(saved.ID));
  // Loaded has to stay false, so that nobody takes the half-read object for the stored
  // transaction.
  QVERIFY(!t.Loaded);
  QVERIFY(!saved.Delete());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);  // the header was not deleted alone
  QVERIFY(KvTest::LogEntryCount() >= 1);
}

void TestTransactions::adjustmentDirection()
{
  Book book;
  Exec(QStringLiteral("insert into TBTransaction (ID, TransType, TDate) values (7, 0, '2024-06-01')"));
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (7, 1, 0, 1, -500000, 0, '2024-06-01')"));
  auto loaded = TStdTransaction::LoadTransaction(7, StoreBook);
  auto *adjust = dynamic_cast<TAcctBalaAdjust *>(loaded.get());
  QVERIFY(adjust);
  // The direction is not stored separately but read from the sign of the amount, here -500000 in
  // the statement row.
  QCOMPARE(int(adjust->Direction), -1);
  // The user enters an amount without a sign. The direction found when loading is kept, so 80
  // becomes -80, and GetAmount shows 80 again.
  adjust->SetAmount(M(80));
  QCOMPARE(adjust->Amount, M(-80));
  QCOMPARE(adjust->GetAmount(), M(80));

  TCashAdjust cash;
  cash.SetAmount(M(30));
  cash.SetCost(M(4));
  // Setting the direction after the amount turns the amount already entered, 30 to -30. The cost
  // stays at 4, because direction does not apply to it.
  cash.SetDirection(-1);
  QCOMPARE(cash.Amount, M(-30));
  QCOMPARE(cash.Cost, M(4));
}

void TestTransactions::incomeFollowsItsCategory()
{
  Book book;
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType) values (9001, 0, '奖金', 1)"));
  TIncExp t;
  t.SetCategory(9001);
  t.SetAccount(Cash);
  t.SetAmount(M(100));
  QVERIFY(t.Save());
  // The category now means expense, while the stored rows still hold an income of 100.
  Exec(QStringLiteral("update TBCategory set CType=2 where ID=9001"));
  auto loaded = TStdTransaction::LoadTransaction(t.ID, StoreBook);
  auto *incExp = dynamic_cast<TIncExp *>(loaded.get());
  QVERIFY(incExp);
  // The type follows the category as it is now and not the type in the header. The money is left
  // as stored, so 100 received reads as an expense of -100.
  QCOMPARE(incExp->TransType(), int(TTT_Exp));
  QCOMPARE(incExp->GetAmount(), M(-100));

  // A category that is neither income nor expense does not change the type.
  incExp->SetCategory(20);
  QCOMPARE(incExp->CategoryID(), 20);
  QCOMPARE(incExp->TransType(), int(TTT_Exp));
}

void TestTransactions::loadForAcct()
{
  Book book;
  TIncExp income;
  income.SetCategory(IncomeCat);
  income.SetAccount(Cash);
  income.SetAmount(M(45));
  QVERIFY(income.Save());
  // The type passed in is that of an expense, and no account is given. The category decides that
  // it is an income, and the account comes from the rows.
  auto seen = TStdTransaction::LoadTransactionForAcct(income.ID, StoreBook, TTT_Exp, 0);
  auto *incExp = dynamic_cast<TIncExp *>(seen.get());
  QVERIFY(incExp);
  QCOMPARE(incExp->Amount, M(45));
  QCOMPARE(incExp->TransType(), int(TTT_Inc));
  QCOMPARE(incExp->AcctID, Cash);

  TInvestFee fee;
  fee.SetAccount(Bank);
  fee.SetAmount(M(8));
  QVERIFY(fee.Save());
  seen = TStdTransaction::LoadTransactionForAcct(fee.ID, StoreBook, TTT_InvestFee, Bank);
  QCOMPARE(seen->TransType(), int(TTT_InvestFee));
  QCOMPARE(static_cast<TInvestFee *>(seen.get())->GetAmount(), M(8));

  auto exchange = Build(QStringLiteral("exchange"));
  QVERIFY(exchange->Save());
  // Both sides of an exchange are on the same account, so the account alone cannot tell them
  // apart. The outgoing side must be the one with the negative amount, -100 in currency 1.
  seen = TStdTransaction::LoadTransactionForAcct(exchange->ID, StoreBook, TTT_CurrExchange, Forex);
  auto *x = static_cast<TXfer *>(seen.get());
  QCOMPARE(x->FromAcct, Forex);
  QCOMPARE(x->FromCurrencyID, Rmb);
  QCOMPARE(x->FromAmount, M(-100));
  QCOMPARE(x->ToCurrencyID, Usd);
  QCOMPARE(x->ToAmount, M(15));

  // Seen from the receiving account of a negative transfer: as it was entered.
  TCashXfer back;
  back.SetFromAcct(Cash);
  back.SetToAcct(Bank);
  back.SetCurrency(Rmb);
  back.SetAmount(M(-50));
  QVERIFY(back.Save());
  // The negative amount reverses the signs of the rows: Cash has 50 and Bank -50. Choosing the
  // sides by sign would swap the accounts, so Cash must still come out as the source.
  seen = TStdTransaction::LoadTransactionForAcct(back.ID, StoreBook, TTT_CashXfer, Bank);
  x = static_cast<TXfer *>(seen.get());
  QCOMPARE(x->FromAcct, Cash);
  QCOMPARE(x->FromAmount, M(50));
  QCOMPARE(x->ToAcct, Bank);
  QCOMPARE(x->ToAmount, M(-50));

  // An expense opened as a transfer from its account: its money there is what moves.
  TIncExp spent;
  spent.SetCategory(ExpenseCat);
  spent.SetAccount(Cash);
  spent.SetAmount(M(30));
  QVERIFY(spent.Save());
  // Here the requested type wins over the stored one: the object is a transfer whose source is the
  // expense's account. The target is left for the user to choose.
  seen = TStdTransaction::LoadTransactionForAcct(spent.ID, StoreBook, TTT_CashXfer, Cash);
  x = static_cast<TXfer *>(seen.get());
  QCOMPARE(x->TransType(), int(TTT_CashXfer));
  QCOMPARE(x->FromAcct, Cash);
  QCOMPARE(x->GetFromAmount(), M(30));

  TSplit split;
  split.SetAccount(Cash);
  split.Items.append({IncomeCat, M(200), QStringLiteral("x")});
  split.Items.append({ExpenseCat, M(-50), QString()});
  QVERIFY(split.Save());
  // From the register as from the journal: every item with its own description.
  seen = TStdTransaction::LoadTransactionForAcct(split.ID, StoreBook, TTT_Split, Cash);
  const QList<TIncExpItem> items = static_cast<TSplit *>(seen.get())->Items;
  QCOMPARE(items, (QList<TIncExpItem>{{IncomeCat, M(200), QStringLiteral("x")}, {ExpenseCat, M(-50), QString()}}));
  auto whole = TStdTransaction::LoadTransaction(split.ID, StoreBook);
  // TBStatement also holds the mirror rows of the split. They must not appear as items, and both
  // ways of loading have to agree on this.
  QCOMPARE(static_cast<TSplit *>(whole.get())->Items, items);
}

void TestTransactions::reconciliationBalanceBefore()
{
  Book book;
  auto income = [](const QDate &date, int amount) {
    TIncExp t;
    t.SetCategory(IncomeCat);
    t.SetAccount(Cash);
    t.SetAmount(M(amount));
    t.SetTransDate(date);
    return t.Save();
  };
  const QDate day = Today().addDays(-2);
  // One income lies before the day of the reconciliation and one on it, 100 + 20 = 120, so the
  // test notices if the day itself is left out.
  QVERIFY(income(day.addDays(-1), 100));
  QVERIFY(income(day, 20));
  TReconcile r;
  r.AcctID = Cash;
  r.TransObjectID = Rmb;
  r.SetTransDate(day);
  QCOMPARE(r.BalanceBefore(), M(120));  // a new one counts the rows of its own date
  // The user enters the balance that should be there, and the amount becomes the difference: 150 -
  // 120 = 30.
  r.SetNewBalance(M(150));
  QCOMPARE(r.Amount, M(30));
  QVERIFY(r.Save());
  QVERIFY(income(day, 7));              // a later transaction of the same date
  QCOMPARE(r.BalanceBefore(), M(120));  // stored: only earlier transactions of its date
  // 120 before plus the stored 30. The 7 saved afterwards on the same day must not change what the
  // reconciliation once showed.
  QCOMPARE(r.GetNewBalance(), M(150));
}

void TestTransactions::randomSequenceKeepsTheCacheRight()
{
  Book book;
  AddAcct(4, 3, Rmb, QStringLiteral("信用卡"));
  // Account 5 is an insurance account with AsSave 0. It takes part in the random transactions like
  // the others, but its money must stay out of the sums.
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CurrType) values (5, '保险', 13, 1)"));
  Exec(QStringLiteral("insert into TBInsure (AcctID, AsSave) values (5, 0)"));
  const QList<int> accts = {Cash, Bank, 4, 5};
  // The fixed seed makes each run produce the same sequence, so a failure can be repeated. Adding
  // or reordering a random call changes all steps after it.
  QRandomGenerator rng(20240615);
  auto acct = [&] { return accts[rng.bounded(int(accts.size()))]; };
  auto amount = [&] { return Money::FromRaw(rng.bounded(1, 5000000)); };
  // The upper bound is excluded, so the days run from 40 before today to 19 after. Saves and edits
  // therefore keep crossing the line between past and future balances.
  auto date = [&] { return Today().addDays(rng.bounded(-40, 20)); };
  QList<int> ids;
  for (int step = 0; step < 400; ++step) {
    // With nothing stored the step has to create something. Otherwise about half the steps create,
    // three in ten edit and two in ten delete.
    const int op = ids.isEmpty() ? 0 : rng.bounded(10);
    if (op < 5) {
      std::unique_ptr<TStdTransaction> t;
      switch (rng.bounded(4)) {
      case 0: {
        auto i = std::make_unique<TIncExp>();
        i->SetCategory(rng.bounded(2) ? IncomeCat : ExpenseCat);
        i->SetAccount(acct());
        i->SetAmount(amount());
        t = std::move(i);
        break;
      }
      case 1: {
        auto x = std::make_unique<TCashXfer>();
        // Source and target are drawn independently, so a transfer within one account comes up as
        // well and must leave the sums right.
        x->SetFromAcct(acct());
        x->SetToAcct(acct());
        x->SetCurrency(Rmb);
        x->SetAmount(amount());
        t = std::move(x);
        break;
      }
      case 2: {
        auto a = std::make_unique<TCashAdjust>();
        a->SetDirection(rng.bounded(2) ? 1 : -1);
        a->SetAccount(acct());
        a->TransObjectID = Rmb;
        a->SetAmount(amount());
        a->SetCost(amount());
        t = std::move(a);
        break;
      }
      default: {
        auto s = std::make_unique<TSplit>();
        s->SetAccount(acct());
        s->Items.append({IncomeCat, amount(), QString()});
        s->Items.append({ExpenseCat, -amount(), QString()});
        t = std::move(s);
        break;
      }
      }
      t->SetTransDate(date());
      QVERIFY(t->Save());
      ids.append(t->ID);
    } else if (op < 8) {
      auto t = TStdTransaction::LoadTransaction(ids[rng.bounded(int(ids.size()))], StoreBook);
      QVERIFY(t);
      // Edits start from a freshly loaded object, so the old amounts to be taken out of the cache
      // come from the database.
      if (auto *i = dynamic_cast<TIncExp *>(t.get())) {
        i->SetAmount(amount());
        i->SetAccount(acct());
      } else if (auto *x = dynamic_cast<TXfer *>(t.get())) {
        x->SetAmount(amount());
        x->SetToAcct(acct());
      } else if (auto *a = dynamic_cast<TAcctBalaAdjust *>(t.get())) {
        a->SetAmount(amount());
      } else if (auto *s = dynamic_cast<TSplit *>(t.get())) {
        // first() needs a list that is not empty. The splits made above have two items each, and
        // no edit removes one.
        s->Items.first().Amount = amount();
      }
      t->SetTransDate(date());
      QVERIFY(t->Save());
    } else {
      // takeAt also removes the id from the list, so no later step tries to edit or delete a
      // transaction that is gone.
      const int id = ids.takeAt(rng.bounded(int(ids.size())));
      auto t = TStdTransaction::LoadTransaction(id, StoreBook);
      QVERIFY(t && t->Delete());
    }
    // Compares after steps 49, 99 and so on up to 399, which narrows a difference down to fifty
    // steps without summing the database after each one.
    if (step % 50 == 49)
      QCOMPARE(CacheSums(), DatabaseSums());
  }
  QCOMPARE(CacheSums(), DatabaseSums());
  // Two empty sums would also be equal, so this makes sure that the comparisons had something to
  // compare.
  QVERIFY(!CacheSums().isEmpty());
  // Nothing of the insurance account without a saving part counts.
  for (const QString &key : CacheSums().keys())
    QVERIFY2(!key.startsWith(u"5:"), qPrintable(key));
  // A cache built afresh agrees.
  const Sums kept = CacheSums();
  // Rebuilding from the database must give the same sums as four hundred small updates did.
  QVERIFY(AcctObjBalance()->Reload());
  QCOMPARE(CacheSums(), kept);
}

void TestTransactions::everyStatementPrepares()
{
  Book book;
  QStringList failures;
  KvTest::PrepareCatalogued(book.Connection(), &failures);
  // The first call covers the whole catalogue. This one repeats two headers to get a number, so
  // the test cannot pass because nothing was registered. Failures of both calls end up in the same
  // list.
  QVERIFY(KvTest::PrepareCatalogued(book.Connection(), &failures, {"TransBase.h:", "AcctObjBalance.h:"}) > 10);
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

// Each of the 53 stored type codes makes a transaction of that type; the rows each type
// writes are checked by the tables of its own test program (everyday types here, deposits,
// trades, loans, goods and insurance in theirs).
void TestTransactions::everyTypeHasItsClass_data()
{
  QTest::addColumn<int>("type");
  for (int type = 0; type < 53; ++type)
    QTest::addRow("%d", type) << type;
}

void TestTransactions::everyTypeHasItsClass()
{
  QFETCH(int, type);
  // Plans are created through the same factory, so a type has to be available for that store too.
  for (const int store : {StoreBook, StorePlan}) {
    const auto trans = TStdTransaction::CreateByType(type, store);
    QVERIFY(trans);
    if (type == TTT_Inc || type == TTT_Exp)  // one class; its category decides which
      QVERIFY(trans->TransType() == TTT_Inc || trans->TransType() == TTT_Exp);
    else
      QCOMPARE(trans->TransType(), type);
  }
}

// As the Q_OBJECT class is defined in this .cpp, the generated .moc has to be included after it.
KV_TEST_MAIN(TestTransactions)
#include "tst_transactions.moc"

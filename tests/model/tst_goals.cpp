/*
 * Checks how financial goals are stored, refused and measured, from the percentage arithmetic up
 * to the reminders raised when a goal ends. The measuring tests open a Book, put in statement rows
 * and goals with Row() and AddGoal(), and read the outcome through Results(). AddGoal() goes past
 * the checks of SaveGoal(), so a book can hold a goal that saving would refuse, such as a savings
 * goal without accounts. Expected figures depend on the clock behind Today(), and account 0 in a
 * goal's list stands for all accounts.
 */
#include "BookContext.h"
#include "Goal.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "Refusal.h"
#include "Remind.h"

#include <limits>

using namespace ModelTest;

namespace {
// Neither id is in the book until a test adds it, the account with AddAcct() and the share with
// its own insert.
const int StockAcct = 8, Share = 100;

// Inserts one statement row directly, without a transaction saved through the model, so a test
// decides the exact account, object, amount and date. The object is a currency such as Rmb for
// money, or a security, in which case the amount is a number of units.
void Row(int acct, int object, double amount, const QDate &date)
{
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) "
                      "values (1, ?, 4, ?, ?, ?)"),
       {acct, object, M(amount), date});
}

// A goal over the given accounts (0: all accounts).
int AddGoal(const QString &name, int type, const QDate &begin, const QDate &end, double value, const QList<int> &accts)
{
  Exec(QStringLiteral(
           "insert into TBGoalSetting (Name, BeginDate, EndDate, GoalValue, GoalType) values (?, ?, ?, ?, ?)"),
       {name, begin, end, M(value), type});
  // The insert does not hand back its id, so the largest one is read. That is the new goal as long
  // as ids grow with each insert, which holds for the small books built here.
  const int id = KvTest::Count(QStringLiteral("select max(ID) from TBGoalSetting"));
  // One relation is saved per list entry, duplicates included: {Cash, Bank, Bank} stores Bank
  // twice. An empty list leaves a goal with no accounts at all.
  for (int acct : accts) {
    TGoalAcctRelation rel;
    rel.GoalID = id;
    rel.AcctID = acct;
    if (!rel.Save())
      qFatal("goal account not saved");
  }
  return id;
}

// Measures through GetGoalResults(), which returns only goals that end today. A test that wants a
// result here therefore gives its goal Today() as end date, or moves the clock to the end date.
QList<TGoalResultItem> Results()
{
  QList<TGoalResultItem> list;
  TGoalMeasure measure;
  // A failed measurement aborts the run, since QVERIFY returns without a value and cannot be used
  // in a function that returns a list.
  if (!measure.GetGoalResults(list))
    qFatal("goals not measured");
  return list;
}
}

class TestGoals : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls this before each test function and each data row, so every one starts from the
  // same data version whatever ran before it.
  void init() { SetDataVersion(1); }
  void timeProgress_data();
  void timeProgress();
  void valueProgress_data();
  void valueProgress();
  void measuredOnlyOnEndDate();
  void everyGoalMeasured();
  void savingsOverTwoAccounts();
  void rowsWithATimeOfDay();
  void securitiesOverAllAccounts();
  void goalRows();
  void unpricedHoldingsLeftOut();
  void newGoalDates();
  void goalRefused_data();
  void goalRefused();
  void goalSaved();
  void goalWriteFailsWhole();
  void goalAfterTheLargestID_data();
  void goalAfterTheLargestID();
  void damagedGoalSkipped();
};

// Progress is days passed over days between begin and end. From 1 to 9 January is 8 days: 5
// January gives 4/8 = 50, 2 January 1/8 = 12.5 and so 13, 4 January 3/8 = 37.5 and so 38.
void TestGoals::timeProgress_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<int>("percent");
  const QDate b(2024, 1, 1), e(2024, 1, 9);
  QTest::newRow("half way") << b << e << QDate(2024, 1, 5) << 50;
  QTest::newRow("12.5 rounds up") << b << e << QDate(2024, 1, 2) << 13;
  QTest::newRow("37.5 rounds up") << b << e << QDate(2024, 1, 4) << 38;
  QTest::newRow("before begin") << b << e << QDate(2023, 12, 1) << 0;
  QTest::newRow("after end") << b << e << QDate(2024, 2, 1) << 100;
  // Begin and end are equal here, so the number of days to divide by is zero. The answer is then
  // 100 on the day itself and 0 before it.
  QTest::newRow("one-day goal on its day") << e << e << e << 100;
  QTest::newRow("one-day goal before") << e << e << b << 0;
}

void TestGoals::timeProgress()
{
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(QDate, today);
  QFETCH(int, percent);
  QCOMPARE(TGoalMeasure::TimeProgress(begin, end, today), percent);
}

// Progress is (current - start) / (goal - start), held within 0 to 100. For the first row that is
// 6000 / 10000 = 60.
void TestGoals::valueProgress_data()
{
  QTest::addColumn<double>("start");
  QTest::addColumn<double>("current");
  QTest::addColumn<double>("goal");
  QTest::addColumn<int>("percent");
  QTest::newRow("sixty") << 10000.0 << 16000.0 << 20000.0 << 60;
  // 50 / 10000 is exactly 0.5 percent. Rounding halves to the even number would give 0 here and 2
  // in the next row, so the two rows pin down rounding away from zero.
  QTest::newRow("0.5 rounds up") << 10000.0 << 10050.0 << 20000.0 << 1;
  QTest::newRow("2.5 rounds away from zero") << 10000.0 << 10250.0 << 20000.0 << 3;
  QTest::newRow("fell below start") << 10000.0 << 9000.0 << 20000.0 << 0;
  QTest::newRow("beyond the goal") << 10000.0 << 25000.0 << 20000.0 << 100;
  // The formula also holds for negative amounts: from -5000 to -2500 is 2500 of the 5000 needed to
  // reach 0.
  QTest::newRow("paying down a debt") << -5000.0 << -2500.0 << 0.0 << 50;
  // With goal and start equal there is nothing to divide by, so the result depends only on whether
  // the current value still reaches the goal.
  QTest::newRow("goal equals start, reached") << 500.0 << 500.0 << 500.0 << 100;
  QTest::newRow("goal equals start, fell") << 500.0 << 499.0 << 500.0 << 0;
  // The distance from -9e13 to 9e13 is 1.8e14, larger than either end, so the calculation must not
  // overflow on the difference.
  QTest::newRow("huge values") << -9e13 << 9e13 << 9e13 << 100;
}

void TestGoals::valueProgress()
{
  QFETCH(double, start);
  QFETCH(double, current);
  QFETCH(double, goal);
  QFETCH(int, percent);
  QCOMPARE(TGoalMeasure::ValueProgress(M(start), M(current), M(goal)), percent);
}

void TestGoals::measuredOnlyOnEndDate()
{
  Book book;
  const QDate tomorrow = Today().addDays(1);
  AddGoal(QStringLiteral("明天"), gtSaving, QDate(2024, 1, 1), tomorrow, 100, {0});
  // This goal ends on the same day as the first but has no accounts, so it must stay out of the
  // results even when its day comes.
  AddGoal(QStringLiteral("无账户"), gtSaving, QDate(2024, 1, 1), tomorrow, 100, {});
  QVERIFY(Results().isEmpty());
  TReminder reminder;
  QVERIFY(reminder.GetGoalReminders().isEmpty());
  // The clock goes past the end date first: a goal that ended yesterday is no longer reported,
  // just as one ending tomorrow is not yet.
  Clock::SetFixed(Clock::Wall(tomorrow.addDays(1)));
  QVERIFY(Results().isEmpty());
  QVERIFY(reminder.GetGoalReminders().isEmpty());
  Clock::SetFixed(Clock::Wall(tomorrow));
  const QList<TGoalResultItem> items = Results();
  QCOMPARE(items.size(), 1);
  QCOMPARE(items[0].Name, QStringLiteral("明天"));
  QCOMPARE(items[0].TimeProgress, 100);
  QCOMPARE(reminder.GetGoalReminders().size(), 1);
}

// The progress chart measures every goal with accounts, whatever its end date: those
// with their own accounts first, then those over all accounts.
void TestGoals::everyGoalMeasured()
{
  Book book;
  Row(Cash, Rmb, 3000, QDate(2024, 2, 1));
  // The goal over all accounts is added first and yet expected second, which shows that the
  // grouping, not the id, decides the order.
  const int all = AddGoal(QStringLiteral("全部"), gtSaving, QDate(2024, 1, 1), QDate(2024, 12, 31), 6000, {0});
  // This goal ended before the only row, dated February 2024, was entered. The row still counts,
  // because the current value is taken as of today and not as of the goal's end.
  const int own = AddGoal(QStringLiteral("现金"), gtSaving, QDate(2023, 1, 1), QDate(2023, 12, 31), 1000, {Cash});
  AddGoal(QStringLiteral("无账户"), gtSaving, QDate(2024, 1, 1), QDate(2024, 12, 31), 100, {});
  QList<TGoalResultItem> items;
  TGoalMeasure measure;
  QVERIFY(measure.GetAllGoalResults(items));
  QCOMPARE(items.size(), 2);
  QCOMPARE(items[0].ID, own);
  QCOMPARE(items[0].TimeProgress, 100);   // ended last year
  QCOMPARE(items[0].ValueProgress, 100);  // 3000 of 1000
  QCOMPARE(items[1].ID, all);
  QCOMPARE(items[1].CurrentValue, M(3000));
  QCOMPARE(items[1].ValueProgress, 50);
  QCOMPARE(items[1].TimeProgress, 45);  // 166 of 365 days
  QVERIFY(Results().isEmpty());         // none ends today
}

void TestGoals::savingsOverTwoAccounts()
{
  // Cash and Bank together hold 4000 + 6000 = 10000 at the start and 16000 today. For the goal of
  // 20000 that is 6000 / 10000 = 60 percent, for the goal of 16000 it is 100.
  Book book;
  const QDate begin(2024, 1, 1);
  Row(Cash, Rmb, 4000, QDate(2023, 12, 1));
  Row(Bank, Rmb, 6000, begin);  // on the begin date: part of the start value
  Row(Bank, Rmb, 6000, QDate(2024, 3, 1));
  Row(Forex, Rmb, 50000, QDate(2024, 3, 1));  // not one of the goal's accounts
  Row(Cash, Rmb, 70000, Today().addDays(1));  // after today
  Row(-1, Rmb, 80000, QDate(2024, 3, 1));     // the mirror rows never count
  // Bank is given twice but must count once: counted twice, the start value would be 16000 instead
  // of 10000. The quotes in the name check that it reaches the reminder text unchanged.
  const int id = AddGoal(QStringLiteral("存钱\"买房\""), gtSaving, begin, Today(), 20000, {Cash, Bank, Bank});
  const int reached = AddGoal(QStringLiteral("达标"), gtSaving, begin, Today(), 16000, {Cash, Bank});

  const QList<TGoalResultItem> items = Results();
  QCOMPARE(items.size(), 2);
  QCOMPARE(items[0].ID, id);
  QCOMPARE(items[0].StartValue, M(10000));
  QCOMPARE(items[0].CurrentValue, M(16000));
  QCOMPARE(items[0].ValueProgress, 60);
  QCOMPARE(items[0].TimeProgress, 100);
  QCOMPARE(items[1].ID, reached);
  QCOMPARE(items[1].ValueProgress, 100);

  TReminder reminder;
  QStringList messages;
  for (const TRemindEntry &e : reminder.GetGoalReminders()) {
    QCOMPARE(e.Label, QStringLiteral("理财目标到期"));
    QCOMPARE(int(e.Record.Kind), 16);
    messages << e.Record.Message;
  }
  QCOMPARE(messages,
           (QStringList{QStringLiteral("理财目标\"存钱\"买房\"\"未达到"), QStringLiteral("理财目标\"达标\"达到")}));
}

// Rows stored with a time of day count on their day: on the begin date in the start
// value, today in the current value.
void TestGoals::rowsWithATimeOfDay()
{
  Book book;
  const QDate begin(2024, 1, 1);
  // Compared as text, "2024-01-01 08:00:00" sorts after "2024-01-01", so a plain comparison with
  // the date would drop both rows. Expected are 6000 at the start and 10000 today, which is 4000
  // of the 10000 still needed, or 40 percent.
  const QString row = QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, "
                                     "TransDate) values (1, ?, 4, ?, ?, ?)");
  Exec(row, {Bank, Rmb, M(6000), QStringLiteral("2024-01-01 08:00:00")});
  Exec(row, {Bank, Rmb, M(4000), Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")});
  AddGoal(QStringLiteral("全天"), gtSaving, begin, Today(), 16000, {Bank});
  const QList<TGoalResultItem> items = Results();
  QCOMPARE(items.size(), 1);
  QCOMPARE(items[0].StartValue, M(6000));
  QCOMPARE(items[0].CurrentValue, M(10000));
  QCOMPARE(items[0].ValueProgress, 40);
}

void TestGoals::securitiesOverAllAccounts()
{
  Book book;
  AddAcct(StockAcct, 8, Rmb, QStringLiteral("股票"));
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, '样本股')"),
       {Share});
  // At a price of 12.5, the 40 shares held on the begin date are worth 500, and the 100 held in
  // the securities account today are worth 1250.
  BookContext::Ensure<TPriceMemory>().Put(Share, Rmb, false, M(12.5), M(1), Today());
  const QDate begin(2024, 1, 1);
  Row(StockAcct, Rmb, 1000, QDate(2024, 2, 1));  // cash in a securities account
  Row(StockAcct, Share, 40, begin);
  Row(StockAcct, Share, 60, QDate(2024, 2, 1));
  Row(Cash, Share, 10, QDate(2024, 2, 1));  // a share held elsewhere
  // Four goals over the same rows show what each type counts. The results come back in the order
  // the goals were added, so the indexes below follow these calls.
  AddGoal(QStringLiteral("证券"), gtSecuValue, begin, Today(), 2000, {0});
  AddGoal(QStringLiteral("资产"), gtAssetValue, begin, Today(), 2000, {0});
  AddGoal(QStringLiteral("现金"), gtSaving, begin, Today(), 2000, {0});
  AddGoal(QStringLiteral("自选证券"), gtSecuValue, begin, Today(), 2000, {Cash});

  const QList<TGoalResultItem> items = Results();
  QCOMPARE(items.size(), 4);
  QCOMPARE(items[0].StartValue, M(500));
  QCOMPARE(items[0].CurrentValue, M(1250));
  // (1250 - 500) / (2000 - 500) = 50 percent. Neither the 1000 of money in the securities account
  // nor the 10 shares in Cash belong to this value.
  QCOMPARE(items[0].ValueProgress, 50);
  // Assets take everything: 1000 in money and 110 shares at 12.5, which is 1375.
  QCOMPARE(items[1].CurrentValue, M(1000 + 1375));
  // Savings over all accounts count money only, including money that lies in a securities account.
  QCOMPARE(items[2].CurrentValue, M(1000));
  QCOMPARE(items[3].CurrentValue, M(125));  // own accounts: every account kind
}

void TestGoals::goalRows()
{
  Book book;
  TGoal goal;
  TKvQuery q;
  QCOMPARE(goal.MaxID(q), 0);
  const int a = AddGoal(QStringLiteral("名\"字"), gtSaving, QDate(2024, 1, 1), Today(), 1, {Cash, Bank});
  const int b = AddGoal(QStringLiteral("其它"), gtAssetValue, QDate(2024, 1, 1), Today(), 1, {0});
  QCOMPARE(goal.MaxID(q), b);
  // The last argument is the goal to leave out of the search: the name is taken as seen from goal
  // b, but free for goal a, which bears it itself.
  QVERIFY(goal.NameExists(q, QStringLiteral("名\"字"), b));
  QVERIFY(!goal.NameExists(q, QStringLiteral("名\"字"), a));
  // A type of -1 opens goals of every type.
  QVERIFY(goal.OpenGoals(q, -1));
  QCOMPARE(q.RecordCount(), 2);
  QVERIFY(goal.OpenGoals(q, gtAssetValue));
  QCOMPARE(q.RecordCount(), 1);
  const int version = DataVersion();
  QVERIFY(goal.DeleteAcctRelations(q, a));
  // Removing relations must raise the data version, since the figures of goals depend on them. Of
  // the three relations, only the one of goal b is left.
  QVERIFY(DataVersion() > version);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBGoalAcctRelation")), 1);

  Trigger(QStringLiteral("TBGoalAcctRelation"));
  TGoalAcctRelation rel;
  rel.GoalID = a;
  rel.AcctID = Cash;
  QVERIFY(!rel.Save());
  DropTrigger();
}

// A holding whose price is not known is not counted at 1: it is left out and named.
void TestGoals::unpricedHoldingsLeftOut()
{
  Book book;
  AddAcct(StockAcct, 8, Rmb, QStringLiteral("股票"));
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, '无价股')"),
       {Share});
  const QDate begin(2024, 1, 1);
  Row(StockAcct, Rmb, 1000, begin);
  Row(StockAcct, Share, 500, begin);
  AddGoal(QStringLiteral("资产"), gtAssetValue, begin, Today(), 2000, {0});
  const QList<TGoalResultItem> items = Results();
  QCOMPARE(items.size(), 1);
  // Counted at a price of 1, the 500 shares would have made this 1500.
  QCOMPARE(items[0].CurrentValue, M(1000));
  QCOMPARE(items[0].Unpriced, QStringList{QStringLiteral("无价股")});
  TReminder reminder;
  QCOMPARE(reminder.GetGoalReminders().size(), 1);
  QVERIFY(reminder.GetGoalReminders()[0].Record.Message.contains(QStringLiteral("无价股")));
}

void TestGoals::newGoalDates()
{
  // A new goal runs from the first day of the current month to the last day of the month three
  // months on: for 15 January that is 1 January to 30 April.
  const TGoalRow goal = TGoal::NewGoal(gtSecuValue, QDate(2025, 1, 15));
  QCOMPARE(goal.BeginDate, QDate(2025, 1, 1));
  QCOMPARE(goal.EndDate, QDate(2025, 4, 30));
  QCOMPARE(goal.GoalType, int(gtSecuValue));
}

void TestGoals::goalRefused_data()
{
  // The days column is the distance from begin to end date, so 0 puts the end on the begin date.
  // Apart from its one fault, each row is acceptable, so the message can only come from the check
  // under test.
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("type");
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("days");
  QTest::addColumn<QList<int>>("accts");
  QTest::addColumn<QString>("message");
  const QList<int> none, cash{Cash};
  QTest::newRow("blank name") << "  " << 0 << 10.0 << 30 << cash << "目标名称不能为空，请重新进行输入！";
  QTest::newRow("name of another kind's goal")
      << "旧目标" << 0 << 10.0 << 30 << cash << "目标名称重复，请重新进行输入！";
  QTest::newRow("no value") << "新" << 0 << 0.0 << 30 << cash << "目标金额不能小于或等于0，请重新进行输入！";
  QTest::newRow("end on begin") << "新" << 0 << 10.0 << 0 << cash << "终止日期不能小于或等于起始日期，请重新进行输入！";
  QTest::newRow("savings without account") << "新" << 0 << 10.0 << 30 << none << "请选择账户！";
  QTest::newRow("securities without account") << "新" << 2 << 10.0 << 30 << none << "请选择账户！";
  // An asset goal needs no accounts, so the empty list is no second fault. The character fits one
  // QChar, which makes the length exactly 101, one over the limit.
  QTest::newRow("a name of 101 characters")
      << QString(101, QChar(0x76EE)) << 1 << 10.0 << 30 << none << "目标名称不能超过100个字符，请重新进行输入！";
}

// A refused goal writes nothing and says why.
void TestGoals::goalRefused()
{
  QFETCH(QString, name);
  QFETCH(int, type);
  QFETCH(double, value);
  QFETCH(int, days);
  QFETCH(QList<int>, accts);
  QFETCH(QString, message);
  Book book;
  // The existing goal is of another type than the rows that reuse its name, because names must be
  // unique across types. Its goal row and its relation are the 1 and 1 counted at the end.
  AddGoal(QStringLiteral("旧目标"), gtAssetValue, QDate(2024, 1, 1), QDate(2024, 6, 1), 1, {0});
  TGoal goal;
  TKvQuery q;
  TGoalRow row{0, name, QDate(2024, 1, 1), QDate(2024, 1, 1).addDays(days), M(value), type};
  Refusal::Clear();
  QVERIFY(!goal.SaveGoal(q, row, accts));
  QCOMPARE(Refusal::Last(), message);
  // The id must stay 0, as this is what marks the row as not yet saved.
  QCOMPARE(row.ID, 0);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBGoalSetting")), 1);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBGoalAcctRelation")), 1);
}

void TestGoals::goalSaved()
{
  Book book;
  TGoal goal;
  TKvQuery q;
  TGoalRow asset{0, QStringLiteral("资产"), QDate(2024, 1, 1), QDate(2024, 6, 1), M(100), gtAssetValue};
  // An asset goal saved without accounts gets the single entry 0, meaning all accounts.
  QVERIFY(goal.SaveGoal(q, asset, {}));
  QCOMPARE(asset.ID, goal.MaxID(q));
  QCOMPARE(TGoal::GoalAccounts(asset.ID), QList<int>{0});
  TGoalRow all{0, QStringLiteral("全部"), QDate(2024, 1, 1), QDate(2024, 6, 1), M(100), gtSaving};
  // Account 0 already covers Cash, so the list is reduced to 0 alone.
  QVERIFY(goal.SaveGoal(q, all, {0, Cash}));
  QCOMPARE(TGoal::GoalAccounts(all.ID), QList<int>{0});
  TGoalRow own{0, QStringLiteral("自选"), QDate(2024, 1, 1), QDate(2024, 6, 1), M(100), gtSaving};
  QVERIFY(goal.SaveGoal(q, own, {Cash, Bank}));
  QVERIFY(own.ID != all.ID);
  QCOMPARE(TGoal::GoalAccounts(own.ID), (QList<int>{Cash, Bank}));
  // Editing keeps the id and replaces the accounts; its own name is no duplicate.
  own.GoalValue = M(300);
  QVERIFY(goal.SaveGoal(q, own, {Bank}));
  QCOMPARE(TGoal::GoalAccounts(own.ID), QList<int>{Bank});
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBGoalSetting")), 3);
  // Deleting takes the relations along with the goal, and the other two goals stay.
  QVERIFY(goal.DeleteGoal(q, own.ID));
  QVERIFY(TGoal::GoalAccounts(own.ID).isEmpty());
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBGoalSetting")), 2);
}

// When the account rows cannot be written, the goal row is not left behind.
void TestGoals::goalWriteFailsWhole()
{
  Book book;
  TGoal goal;
  TKvQuery q;
  Trigger(QStringLiteral("TBGoalAcctRelation"));
  TGoalRow row{0, QStringLiteral("存钱"), QDate(2024, 1, 1), QDate(2024, 6, 1), M(100), gtSaving};
  Refusal::Clear();
  QVERIFY(!goal.SaveGoal(q, row, {Cash}));
  DropTrigger();
  QCOMPARE(Refusal::Last(), QStringLiteral("理财目标保存失败：injected"));  // the statement's own cause
  // Had the row kept an id, a second attempt would be handled as an edit of a goal that does not
  // exist.
  QCOMPARE(row.ID, 0);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBGoalSetting")), 0);
}

void TestGoals::goalAfterTheLargestID_data()
{
  QTest::addColumn<qint64>("imported");
  // One more than either of these ids no longer fits its integer type, so the usual step of
  // largest id plus one is not open to the new goal.
  QTest::newRow("the largest id of the program") << qint64(std::numeric_limits<int>::max());
  QTest::newRow("the largest id of the book") << std::numeric_limits<qint64>::max();
}

// A goal brought in with the largest id leaves room for new goals.
void TestGoals::goalAfterTheLargestID()
{
  QFETCH(qint64, imported);
  Book book;
  Exec(QStringLiteral("insert into TBGoalSetting (ID, Name, BeginDate, EndDate, GoalValue, GoalType) "
                      "values (?, '带来的', '2024-01-01', '2024-06-01', 10000, 1)"),
       {imported});
  TGoal goal;
  TKvQuery q;
  TGoalRow row{0, QStringLiteral("新目标"), QDate(2024, 1, 1), QDate(2024, 6, 1), M(100), gtAssetValue};
  Refusal::Clear();
  QVERIFY2(goal.SaveGoal(q, row, {}), qPrintable(Refusal::Last()));
  // The new goals get low ids, 1 and then 2, instead of following the imported one.
  QCOMPARE(row.ID, 1);
  QCOMPARE(TGoal::GoalAccounts(row.ID), QList<int>{0});
  TGoalRow next{0, QStringLiteral("再一个"), QDate(2024, 1, 1), QDate(2024, 6, 1), M(100), gtAssetValue};
  QVERIFY(goal.SaveGoal(q, next, {}));
  QCOMPARE(next.ID, 2);
}

void TestGoals::damagedGoalSkipped()
{
  Book book;
  Row(Cash, Rmb, 100, QDate(2024, 2, 1));
  const int bad = AddGoal(QStringLiteral("坏"), gtSaving, QDate(2024, 1, 1), Today(), 1, {0});
  Exec(QStringLiteral("update TBGoalSetting set BeginDate='garbage' where ID=?"), {bad});
  AddGoal(QStringLiteral("大"), gtSaving, QDate(2024, 1, 1), Today(), 1, {Cash, Bank});
  Row(Bank, Rmb, 1, QDate(2024, 2, 1));
  // Row() takes a double, so the largest Money is written by an update instead. Together with the
  // 100 in Cash, the sum for the goal over both accounts no longer fits.
  Exec(QStringLiteral("update TBStatement set Amount=? where AcctID=?"), {Money::Max(), Bank});  // sum overflows
  AddGoal(QStringLiteral("好"), gtSaving, QDate(2024, 1, 1), Today(), 200, {Cash});
  // Results() aborts when measuring fails, so this also shows that a damaged goal is passed over
  // without failing the whole measurement. The remaining goal reads only Cash: 100 of 200 is 50
  // percent.
  const QList<TGoalResultItem> items = Results();
  QCOMPARE(items.size(), 1);
  QCOMPARE(items[0].Name, QStringLiteral("好"));
  QCOMPARE(items[0].ValueProgress, 50);
}

KV_TEST_MAIN(TestGoals)
#include "tst_goals.moc"

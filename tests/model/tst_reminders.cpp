/*
 * Checks the reminder engine by writing rows straight into a book's tables and comparing the lists
 * it then answers with expected messages and record fields. A typical test builds a Fixture,
 * inserts its data through the small helpers, sets the day if it matters and only then asks for a
 * list. That order counts: the lists are cached by data version and day, and plain SQL moves
 * neither, so a row inserted after the first query stays unseen until something makes the lists
 * stale. The clock, the data version and the last refusal text are shared outside the fixture and
 * are set or cleared where a test depends on them.
 */
#include "Book.h"
#include "BookContext.h"
#include "KVIniFile.h"
#include "ModelFixture.h"
#include "PersonOrg.h"
#include "Refusal.h"
#include "Remind.h"
#include "RemindNotify.h"
#include "Schedule.h"

using namespace ModelTest;

namespace {
// Row ids chosen by these tests, not account types: Card is account 4 but is stored with type 3.
const int Card = 4, Deposit = 5, Loan = 6;
const int Fund = 200, Share = 201;

// Text in another format gives an invalid QDate, so test rows must use four-digit years and
// two-digit months and days.
QDate D(const QString &text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }
// The time of day stays at 9:30, so moving between two days changes nothing but the date.
void SetToday(const QDate &today) { Clock::SetFixed(Clock::Wall(today, QTime(9, 30))); }

// A statement row of amount on the account's own currency, dated today, counted by a
// fresh balance cache.
void Balance(int acct, double amount, int object = Rmb)
{
  // Rows add up: a second call for the same account adds to the first, so -1200 followed by 250
  // leaves -950. The fixed category 4 also makes each row count in the month's budget figures.
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) "
                      "values (1, ?, 4, ?, ?, ?)"),
       {acct, object, M(amount), Clock::Today()});
  // The balance cache has to be rebuilt after the insert, or the reminder would still work with
  // the sum before this row.
  BuildAcctObjBalance();
}

// Inserts directly, without the checks of SaveSetting, so a test can store rows that name a
// missing account or the wrong kind of object. It leaves the data version alone, so call it before
// the first query or make the lists stale afterwards.
void Setting(int type, int object, double minValue, double maxValue)
{
  Exec(QStringLiteral("insert into TBRemindSetting (RemindType, ObjectID, MinValue, MaxValue) values (?, ?, ?, ?)"),
       {type, object, M(minValue), M(maxValue)});
}

// Changes an existing switch row only; a type without a row stays without one. The data version
// does not move, so a list that is already built keeps its old content.
void Switch(int type, bool on) { Exec(QStringLiteral("update TBRemindTypeSet set IsRemind=? where ID=?"), {on, type}); }

// A card needs two rows: the account itself, and the record that holds its credit limit. The
// reminder point is separate and comes from a type 2 setting.
void AddCard(double limit)
{
  AddAcct(Card, 3, Rmb, QStringLiteral("信用卡"));
  Exec(QStringLiteral("insert into TBCreditCardAcct (AcctID, Limited) values (?, ?)"), {Card, M(limit)});
}

// Kind 3 makes a security, any other kind an open fund; the name is repeated in the detail table.
// The kind must match the reminder type that is to find the object.
void AddPricedObject(int id, int kind, const QString &name, const QVariant &price)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, ?, ?)"),
       {id, kind, name});
  if (kind == 3)
    Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                        "values (?, ?, '600000', 1, 1)"),
         {id, name});
  else
    Exec(QStringLiteral(
             "insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType) values (?, ?, ?, '000001', 1)"),
         {id, name, name});
  // An invalid price writes no price row at all, which is how the "no price at all" case is built.
  if (price.isValid()) {
    // An older price first: the newest one counts.
    Exec(QStringLiteral("insert into TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) "
                        "values ('2020-01-01', ?, 1, ?, ?)"),
         {id, M(1), M(999)});
    // The price is parsed from its text rather than from a double, so 1.1995 is stored exactly and
    // its distance from 1.2 comes out as 0.0005.
    Exec(QStringLiteral("insert into TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) "
                        "values (?, ?, 1, ?, ?)"),
         {Today(), id, M(1), Money::Parse(price.toString())});
  }
}

// The trimmed, non-empty messages of a list.
QStringList Messages(const TRemindList &list)
{
  // A budget line under the threshold stays in its list with an empty message, so a test that
  // cares about such lines must check the list's size as well.
  QStringList out;
  for (const TRemindEntry &e : list)
    if (!e.Record.Message.trimmed().isEmpty())
      out << e.Record.Message;
  return out;
}

// Keeps the order of the list, so comparing the result also checks the order in which plans are
// offered.
QStringList Describes(const TPlanList &list)
{
  QStringList out;
  for (const TPlanEntry &e : list)
    out << e.Schedule->Describe;
  return out;
}

int SaveSchedule(const QString &describe, const QDate &begin, int aheadDays, int cyc = CycOnce)
{
  TSchedule s;
  s.Describe = describe;
  s.BeginDate = begin;
  s.SetCyc(cyc);
  s.Frequency = 1;
  // A plan that recurs needs repeats left after the first one: the monthly plan begun in May must
  // still have its June occurrence.
  s.RepeatTimes = cyc == CycOnce ? 1 : 12;
  s.AheadDays = aheadDays;
  // QVERIFY returns without a value and so cannot be used in a function that returns an id.
  // Aborting here keeps a test from going on with a schedule that was never stored.
  if (!s.Save())
    qFatal("schedule not saved");
  return s.ID;
}

// A reminder with every type switched as the template book has them (1-4 on, 5 off).
struct Fixture : Book {
  // Being a member of the derived struct, the reminder is constructed after the Book base and
  // destroyed before it, so it does not outlive the book it reads.
  TReminder reminder;
};
}

// Qt Test finds the private slots by name: a slot ending in _data fills a table, and the slot of
// the same name without the ending runs once for each row of it. A new test therefore has to be
// declared here under exactly that pairing.
class TestReminders : public QObject {
  Q_OBJECT
private slots:
  // Runs before each test function and each data row, so version changes made by one case do not
  // reach the next.
  void init() { SetDataVersion(1); }
  void kindNames_data();
  void kindNames();
  void balanceLimits_data();
  void balanceLimits();
  void creditCards_data();
  void creditCards();
  void priceBands_data();
  void priceBands();
  void budgetLines_data();
  void budgetLines();
  void budgetOfTheBook();
  void bonds_data();
  void bonds();
  void birthdays_data();
  void birthdays();
  void unknownBirthdayStoredAsNull();
  void accountEnds();
  void duePlansAndExecutedToday();
  void listsRebuiltOnlyWhenStale();
  void damagedRowsSkipped();
  void alertDecision_data();
  void alertDecision();
  void settings();
  void settingLimits_data();
  void settingLimits();
  void settingWriteFails();
  void snooze();
  void bookService();
};

// The rows sample the code ranges that share a caption, such as 6 and 8 or 12 and 15, and the
// codes 0 and 17 that have none.
void TestReminders::kindNames_data()
{
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("caption");
  QTest::newRow("balance") << 1 << QStringLiteral("账户余额");
  QTest::newRow("plan 6") << 6 << QStringLiteral("计划执行");
  QTest::newRow("plan 8") << 8 << QStringLiteral("计划执行");
  QTest::newRow("deposit end") << 12 << QStringLiteral("账户到期");
  QTest::newRow("other end") << 15 << QStringLiteral("账户到期");
  QTest::newRow("goal") << 16 << QStringLiteral("理财目标到期");
  QTest::newRow("unknown keeps text") << 17 << QStringLiteral("unchanged");
  QTest::newRow("zero keeps text") << 0 << QStringLiteral("unchanged");
}

void TestReminders::kindNames()
{
  QFETCH(int, code);
  QFETCH(QString, caption);
  // The caption is returned through the second argument. Seeding it shows that an unknown code
  // leaves the caller's text alone instead of clearing it.
  QString text = QStringLiteral("unchanged");
  ReminderKindName(code, text);
  QCOMPARE(text, caption);
}

void TestReminders::balanceLimits_data()
{
  QTest::addColumn<double>("minValue");
  QTest::addColumn<double>("maxValue");
  QTest::addColumn<double>("balance");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QStringList>("expected");
  const QString low = QStringLiteral("账户\"活期\"余额比账户最小限额低");
  const QString high = QStringLiteral("账户\"活期\"余额比账户最大限额高");
  // A lower limit of 0 still works as a limit, so a balance of -0.01 is reported as 0.01 too low.
  QTest::newRow("no limits, negative") << 0.0 << 0.0 << -0.01 << true
                                       << QStringList{low + QStringLiteral("0.01元(人民币)")};
  QTest::newRow("no limits, zero") << 0.0 << 0.0 << 0.0 << true << QStringList{};
  // An upper limit of 0 means there is none, so even a balance of 1e9 stays silent.
  QTest::newRow("no upper limit") << 0.0 << 0.0 << 1e9 << true << QStringList{};
  QTest::newRow("above upper") << 100.0 << 5000.0 << 6234.5 << true
                               << QStringList{high + QStringLiteral("1,234.50元(人民币)")};
  QTest::newRow("at upper") << 100.0 << 5000.0 << 5000.0 << true << QStringList{};
  QTest::newRow("below lower") << 100.0 << 5000.0 << 50.0 << true
                               << QStringList{low + QStringLiteral("50.00元(人民币)")};
  QTest::newRow("switched off") << 100.0 << 5000.0 << 50.0 << false << QStringList{};
}

void TestReminders::balanceLimits()
{
  QFETCH(double, minValue);
  QFETCH(double, maxValue);
  QFETCH(double, balance);
  QFETCH(bool, enabled);
  QFETCH(QStringList, expected);
  Fixture f;
  Balance(Bank, balance);
  Setting(1, Bank, minValue, maxValue);
  Setting(1, 999, 100, 0);  // an account that does not exist: skipped
  Switch(1, enabled);
  const TRemindList &alerts = f.reminder.GetAlerts();
  QCOMPARE(Messages(alerts), expected);
  // This loop passes on an empty list, so it is the comparison of messages above that catches a
  // missing alert. The record carries the full balance, while the message gives the difference.
  for (const TRemindEntry &e : alerts) {
    QCOMPARE(e.Label, QStringLiteral("账户余额提醒"));
    QCOMPARE(int(e.Record.Kind), 1);
    QCOMPARE(e.Record.ObjectID, Bank);
    QCOMPARE(e.Record.CurrentValue, M(balance));
    QCOMPARE(e.Record.Name, QStringLiteral("活期"));
  }
}

// Debt is a negative balance, checked separately against the reminder point of 5000 and the card's
// limit of 5500. Owing 6000 passes both and gives two messages, 1000 over the point and 500 over
// the limit; owing 5200 passes the point alone, by 200.
void TestReminders::creditCards_data()
{
  QTest::addColumn<double>("balance");
  QTest::addColumn<QStringList>("expected");
  const QString head = QStringLiteral("信用卡账户\"信用卡\"");
  QTest::newRow("over point and limit") << -6000.0
                                        << QStringList{head + QStringLiteral("透支超过提醒点1,000.00元(人民币)"),
                                                       head + QStringLiteral("透支超过限额500.00元(人民币)")};
  QTest::newRow("over point only") << -5200.0 << QStringList{head + QStringLiteral("透支超过提醒点200.00元(人民币)")};
  // Owing exactly the reminder point is not yet over it.
  QTest::newRow("at point") << -5000.0 << QStringList{};
  QTest::newRow("in credit") << 100.0 << QStringList{};
}

void TestReminders::creditCards()
{
  QFETCH(double, balance);
  QFETCH(QStringList, expected);
  Fixture f;
  AddCard(5500);
  Balance(Card, balance);
  // For a card the reminder point is held in MaxValue, and MinValue is left at 0.
  Setting(2, Card, 0, 5000);
  Setting(2, Bank, 0, 1);  // not a credit card: skipped
  // The bank account now owes 100 against a point of 1, so nothing but its not being a card keeps
  // it out of the list.
  Balance(Bank, -100);
  QCOMPARE(Messages(f.reminder.GetAlerts()), expected);
  // For cards the current value is the amount owed, with the sign turned: a balance of -6000 is
  // recorded as 6000.
  for (const TRemindEntry &e : f.reminder.GetAlerts())
    QCOMPARE(e.Record.CurrentValue, M(-balance));
}

// Both bounds belong to the allowed band, so a price equal to either gives no alert. The
// difference is shown with four decimals: 1.2 - 1.1995 = 0.0005, and 2012.5 - 12 = 2,000.5000.
void TestReminders::priceBands_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("price");
  QTest::addColumn<double>("minValue");
  QTest::addColumn<double>("maxValue");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("fund at lower bound") << 4 << "1.2" << 1.2 << 2.0 << QStringList{};
  QTest::newRow("fund at upper bound") << 4 << "2" << 1.2 << 2.0 << QStringList{};
  QTest::newRow("fund below") << 4 << "1.1995" << 1.2 << 2.0
                              << QStringList{QStringLiteral("基金\"稳健\"行情低于提醒设置0.0005元")};
  QTest::newRow("security above") << 3 << "2012.5" << 10.0 << 12.0
                                  << QStringList{QStringLiteral("证券\"浦发\"行情超出提醒设置2,000.5000元")};
  // Unlike an account's upper limit, an upper price of 0 is a real bound here, so a price of 0.5
  // is 0.5000 above it.
  QTest::newRow("upper bound 0 counts") << 3 << "0.5" << 0.0 << 0.0
                                        << QStringList{QStringLiteral("证券\"浦发\"行情超出提醒设置0.5000元")};
  QTest::newRow("no price at all") << 3 << "" << 10.0 << 12.0 << QStringList{};
}

void TestReminders::priceBands()
{
  QFETCH(int, type);
  QFETCH(QString, price);
  QFETCH(double, minValue);
  QFETCH(double, maxValue);
  QFETCH(QStringList, expected);
  Fixture f;
  const int object = type == 3 ? Share : Fund;
  AddPricedObject(object, type, type == 3 ? QStringLiteral("浦发") : QStringLiteral("稳健"),
                  price.isEmpty() ? QVariant() : QVariant(price));
  Setting(type, object, minValue, maxValue);
  // This band lies far above the price and would report it as too low if settings were applied
  // without matching their type to the object's kind.
  Setting(type == 3 ? 4 : 3, object, 1e6, 2e6);  // the other kind does not name this object
  const TRemindList &alerts = f.reminder.GetAlerts();
  QCOMPARE(Messages(alerts), expected);
  for (const TRemindEntry &e : alerts) {
    QCOMPARE(e.Label, type == 3 ? QStringLiteral("证券行情提醒") : QStringLiteral("基金行情提醒"));
    QCOMPARE(int(e.Record.Kind), type);
    QCOMPARE(e.Record.CurrentValue, Money::Parse(price));
  }
}

// Spending is negative, and a line gets a message once its deviation reaches the threshold as a
// share of the budget. With the default of 0.1, spending 1050 of 1000 deviates by 5 % and stays
// silent, while 1200 deviates by 20 % and reports the difference of 200.
void TestReminders::budgetLines_data()
{
  QTest::addColumn<int>("ctype");
  QTest::addColumn<double>("budget");
  QTest::addColumn<double>("actual");
  QTest::addColumn<double>("threshold");  // < 0: not set
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("message");
  const QString spent = QStringLiteral("本月实际支出\"餐饮\"");
  const QString earned = QStringLiteral("本月实际收入\"工资\"");
  QTest::newRow("expense under threshold") << 2 << -1000.0 << -1050.0 << -1.0 << 14 << QString();
  QTest::newRow("expense over budget") << 2 << -1000.0 << -1200.0 << -1.0 << 14
                                       << spent + QStringLiteral("超过该项预算支出200.00元(人民币)");
  // The deviation is 500 / 1000 = 0.5, exactly the threshold, so reaching it is enough for a
  // message.
  QTest::newRow("expense below budget") << 2 << -1000.0 << -500.0 << 0.5 << 14
                                        << spent + QStringLiteral("低于该项预算支出500.00元(人民币)");
  // With no budget there is nothing to take a share of, so even 0.01 spent is reported, however
  // high the threshold is.
  QTest::newRow("expense without budget")
      << 2 << 0.0 << -0.01 << 1000.0 << 14 << spent + QStringLiteral("超过该项预算支出0.01元(人民币)");
  QTest::newRow("income below budget") << 1 << 1000.0 << 800.0 << -1.0 << 13
                                       << earned + QStringLiteral("低于该项预算收入200.00元(人民币)");
  QTest::newRow("income above budget") << 1 << 1000.0 << 1100.0 << -1.0 << 13
                                       << earned + QStringLiteral("超过该项预算收入100.00元(人民币)");
  // At threshold 0 a deviation of 0 also qualifies, which is how the text for an even result is
  // reached.
  QTest::newRow("income even at threshold 0")
      << 1 << 1000.0 << 1000.0 << 0.0 << 13 << earned + QStringLiteral("与该项预算收入持平");
  // A category that is neither income nor expense keeps the general kind 5 and gets no message,
  // although it is 1000 away from its budget.
  QTest::newRow("other category") << 3 << 1000.0 << 0.0 << -1.0 << 5 << QString();
}

void TestReminders::budgetLines()
{
  QFETCH(int, ctype);
  QFETCH(double, budget);
  QFETCH(double, actual);
  QFETCH(double, threshold);
  QFETCH(int, kind);
  QFETCH(QString, message);
  Fixture f;
  Exec(QStringLiteral("insert into TBBudget (ID, Name, CurrTypeID, BudgetWay) values (7, '家庭', 1, 1)"));
  QVERIFY(TBusiSetting().SetCurBudgetID(7));
  // The budget type is off in a new book, so without this the list would be empty.
  Switch(5, true);
  // A negative value leaves the threshold unset, so those rows test the default.
  if (threshold >= 0)
    QVERIFY(f.reminder.SetBudgetThreshold(threshold));
  const QString name = ctype == 1 ? QStringLiteral("工资") : QStringLiteral("餐饮");
  QList<int> asked;
  // Supplies the budget lines in place of the book's own figures, and notes what it was asked for.
  // It captures this test's locals by reference, so it may be called only while they are alive.
  f.reminder.SetBudgetLineSource([&](int budgetID, int year, int month, TBudgetActualList &lines) {
    asked << budgetID << year << month;
    BudgetActualRecord line;
    line.CategoryID = 10;
    line.CName = name;
    line.CType = ctype;
    line.Budget = M(budget);
    line.Actual = M(actual);
    lines << line;
    line.CategoryID = 11;  // a child: its parent holds its amounts
    line.ParentID = 10;
    line.CName = QStringLiteral("子类");
    // The child's amount is a hundred times the parent's, so counting it would show at once in the
    // figures compared below.
    line.Actual = M(actual * 100);
    lines << line;
    return true;
  });
  const TRemindList &lines = f.reminder.GetBudgetReminders();
  // One triple means one call: the source was asked once, for the current budget and the month of
  // the fixed clock.
  QCOMPARE(asked, (QList<int>{7, 2024, 6}));
  QCOMPARE(lines.size(), 1);  // also with an empty message
  const RRemind &r = lines.first().Record;
  QCOMPARE(lines.first().Label, QStringLiteral("预算提醒"));
  QCOMPARE(int(r.Kind), kind);
  QCOMPARE(r.Message, message);
  QCOMPARE(r.ID, 0);
  // For a budget line the object is the category type, 1 or 2 for income or expense, and not the
  // category's id 10. The budget itself travels in MaxValue.
  QCOMPARE(r.ObjectID, ctype);
  QCOMPARE(r.MaxValue, M(budget));
  QCOMPARE(r.CurrentValue, M(actual));
  QCOMPARE(r.Name, name);

  // Switched off: no lines at all.
  QVERIFY(f.reminder.DeleteSetting(14, 0));
  // The deletion above names kind 14 and no row id, which switches budget reminders off as a
  // whole. It must make the cached list stale too, since nothing else happens between the two
  // queries.
  QVERIFY(f.reminder.GetBudgetReminders().isEmpty());
}

void TestReminders::budgetOfTheBook()
{
  Fixture f;
  Exec(
      QStringLiteral("insert into TBBudget (ID, Name, CurrTypeID, BeginDate, EndDate, BudgetWay) "
                     "values (7, '家庭', 1, '2024-01-01', '2024-12-31', 1)"));
  // Each month has its own column, and June must be read from Sum6. Taking the 10 in Sum5 would
  // report 1,190 over budget instead of 200.
  Exec(QStringLiteral("insert into TBBudgetItem (BudgetID, CategoryID, Sum5, Sum6) values (7, 4, ?, ?)"),
       {M(-10), M(-1000)});
  QVERIFY(TBusiSetting().SetCurBudgetID(7));
  Switch(5, true);
  Balance(Cash, -1200);  // category 4 "利息支出" this month
  // If May's 5000 were counted as well, the excess would be 5,200 rather than 200.
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) "
                      "values (2, ?, 4, 1, ?, '2024-05-31')"),
       {Cash, M(-5000)});  // last month
  QCOMPARE(Messages(f.reminder.GetBudgetReminders()),
           QStringList{QStringLiteral("本月实际支出\"利息支出\"超过该项预算支出200.00元(人民币)")});
  // The check behind the planning center answers the lines also with the switch off,
  // and under the threshold too.
  Switch(5, false);
  Balance(Cash, 250);  // -950 spent: 5 % under the budget
  TRemindList lines;
  QString currency;
  // Fills the caller's list directly rather than answering the cached one, and names the currency
  // of the budget.
  QVERIFY(f.reminder.BudgetCheck(lines, &currency));
  QCOMPARE(currency, QStringLiteral("人民币"));
  QCOMPARE(lines.size(), 1);
  QCOMPARE(int(lines[0].Record.Kind), int(rcBudgetExpense));
  QCOMPARE(lines[0].Record.MaxValue, M(-1000));
  QCOMPARE(lines[0].Record.CurrentValue, M(-950));
  // The difference of 50 is 5 % of 1000, under the default threshold of 10 %, so the line is
  // answered without a message.
  QVERIFY(lines[0].Record.Message.isEmpty());
  // The switch was changed by plain SQL, which does not move the data version. Without a forced
  // rebuild the list from the first query would be answered again.
  f.reminder.SetForceRefresh(true);
  QVERIFY(f.reminder.GetBudgetReminders().isEmpty());
  // Without a current budget there is nothing to check.
  QVERIFY(TBusiSetting().SetCurBudgetID(0));
  // Both outputs still hold the previous result at this point, so a failed check has to empty them
  // and not just return false.
  QVERIFY(!f.reminder.BudgetCheck(lines, &currency));
  QVERIFY(lines.isEmpty() && currency.isEmpty());
}

// The window runs from today to three days ahead, both included. A coupon date counts by its month
// and day only and is moved to its next occurrence: 2020-12-30 seen on 2024-12-29 becomes
// 2024-12-30.
void TestReminders::bonds_data()
{
  QTest::addColumn<QString>("today");
  QTest::addColumn<QString>("endDate");
  QTest::addColumn<QString>("pay1");
  QTest::addColumn<QString>("pay2");
  QTest::addColumn<QStringList>("expected");
  const QString head = QStringLiteral("国债\"02国债\"");
  QTest::newRow("coupon this year") << "2024-12-29"
                                    << "2030-06-01"
                                    << "2020-12-30"
                                    << "" << QStringList{head + QStringLiteral("2024-12-30即将付息")};
  // This year's occurrence is still to come, on 2025-12-30, far outside the window; last year's
  // must not be reported.
  QTest::newRow("coupon passed, next out of window") << "2025-01-02"
                                                     << "2030-06-01"
                                                     << "2020-12-30"
                                                     << "" << QStringList{};
  // The next occurrence falls in the following year: from 2024-12-30 to 2025-01-02 is three days,
  // just inside the window.
  QTest::newRow("coupon next year") << "2024-12-30"
                                    << "2030-06-01"
                                    << "2020-01-02"
                                    << "" << QStringList{head + QStringLiteral("2025-01-02即将付息")};
  QTest::newRow("second coupon") << "2024-06-15"
                                 << "2030-06-01"
                                 << "2020-12-15"
                                 << "2020-06-18" << QStringList{head + QStringLiteral("2024-06-18即将付息")};
  // Two coupon dates that fall on the same day give one message, not two.
  QTest::newRow("equal coupons once") << "2024-06-15"
                                      << "2030-06-01"
                                      << "2020-06-15"
                                      << "2020-06-15" << QStringList{head + QStringLiteral("2024-06-15即将付息")};
  // Moved to the current year, 1899-12-30 would be 2024-12-30, one day ahead, so this date has to
  // be dropped before the year is replaced.
  QTest::newRow("zero date is no coupon") << "2024-12-29"
                                          << "2030-06-01"
                                          << "2020-03-01"
                                          << "1899-12-30" << QStringList{};
  QTest::newRow("matures in 3 days") << "2024-06-15"
                                     << "2024-06-18"
                                     << "2020-01-01"
                                     << "" << QStringList{head + QStringLiteral("2024-06-18到期")};
  QTest::newRow("matures in 4 days") << "2024-06-15"
                                     << "2024-06-19"
                                     << "2020-01-01"
                                     << "" << QStringList{};
  QTest::newRow("matured yesterday") << "2024-06-15"
                                     << "2024-06-14"
                                     << "2020-01-01"
                                     << "" << QStringList{};
  // The bond matures tomorrow, yet without any coupon date it is left out altogether, maturity
  // included.
  QTest::newRow("no coupon dates") << "2024-06-15"
                                   << "2024-06-16"
                                   << ""
                                   << "" << QStringList{};
  // A bond can give two entries on one day, the maturity before the coupon.
  QTest::newRow("maturity and coupon") << "2024-06-15"
                                       << "2024-06-15"
                                       << "2019-06-15"
                                       << ""
                                       << QStringList{head + QStringLiteral("2024-06-15到期"),
                                                      head + QStringLiteral("2024-06-15即将付息")};
}

void TestReminders::bonds()
{
  QFETCH(QString, today);
  QFETCH(QString, endDate);
  QFETCH(QString, pay1);
  QFETCH(QString, pay2);
  QFETCH(QStringList, expected);
  Fixture f;
  // Empty text becomes an invalid QVariant and is stored as NULL, so a missing date differs from
  // an empty string in the table.
  auto date = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
  Exec(QStringLiteral("insert into TBDebtObject (ID, TransObjID, DebtName, EndDate, PayDate1, PayDate2) "
                      "values (3, 300, '02国债', ?, ?, ?)"),
       {date(endDate), date(pay1), date(pay2)});
  SetToday(D(today));
  const TRemindList &bonds = f.reminder.GetBondReminders();
  QCOMPARE(Messages(bonds), expected);
  for (const TRemindEntry &e : bonds) {
    QCOMPARE(e.Label, QStringLiteral("国债提醒"));
    QCOMPARE(int(e.Record.Kind), 9);
    // The record's id is that of the bond's own row, while the object id is the one it has among
    // the tradable objects.
    QCOMPARE(e.Record.ID, 3);
    QCOMPARE(e.Record.ObjectID, 300);
  }
}

// The same window of three days applies as for bonds. A birthday on 29 February is kept on the
// 28th in a common year, so on 2023-02-25 it is 3 days away and on 2023-02-24 it is 4, which is
// too early.
void TestReminders::birthdays_data()
{
  QTest::addColumn<QString>("today");
  QTest::addColumn<QString>("birth");  // empty: NULL
  QTest::addColumn<int>("type");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("29 Feb, 25 Feb common year")
      << "2023-02-25"
      << "2000-02-29" << 0 << QStringList{QStringLiteral("今天离\"小明\"的生日[2023-02-28]还有3天")};
  QTest::newRow("29 Feb, 24 Feb common year") << "2023-02-24"
                                              << "2000-02-29" << 0 << QStringList{};
  QTest::newRow("29 Feb, on 28 Feb") << "2023-02-28"
                                     << "2000-02-29" << 0
                                     << QStringList{QStringLiteral("今天是\"小明\"的生日[2023-02-28]")};
  QTest::newRow("29 Feb, leap year") << "2024-02-26"
                                     << "2000-02-29" << 0
                                     << QStringList{QStringLiteral("今天离\"小明\"的生日[2024-02-29]还有3天")};
  // Covers two things at once: a stored date with a time part is still read, and the next birthday
  // lies in the coming year.
  QTest::newRow("over the new year") << "2024-12-30"
                                     << "1990-01-01 00:00:00" << 0
                                     << QStringList{QStringLiteral("今天离\"小明\"的生日[2025-01-01]还有2天")};
  QTest::newRow("yesterday") << "2024-06-15"
                             << "1990-06-14" << 0 << QStringList{};
  QTest::newRow("unknown birthday") << "2024-06-15"
                                    << "" << 0 << QStringList{};
  // A single blank is not empty, so it is stored as text. This is another case than the NULL of
  // the row before.
  QTest::newRow("empty text") << "2024-06-15"
                              << " " << 0 << QStringList{};
  // The day is chosen so that 1899-12-30, if taken for a real birthday, would be one day ahead and
  // give an alert.
  QTest::newRow("zero date of old books") << "2024-12-29"
                                          << "1899-12-30" << 0 << QStringList{};
  QTest::newRow("zero date with time") << "2024-12-29"
                                       << "1899-12-30 00:00:00" << 0 << QStringList{};
  // Today is the birthday, so the person's type alone keeps the alert away.
  QTest::newRow("not a family member") << "2024-06-15"
                                       << "1990-06-15" << 1 << QStringList{};
}

void TestReminders::birthdays()
{
  QFETCH(QString, today);
  QFETCH(QString, birth);
  QFETCH(int, type);
  QFETCH(QStringList, expected);
  Fixture f;
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Birth) values (8, '小明', ?, ?)"),
       {type, birth.isEmpty() ? QVariant() : QVariant(birth)});
  SetToday(D(today));
  const TRemindList &alerts = f.reminder.GetAlerts();
  QCOMPARE(Messages(alerts), expected);
  for (const TRemindEntry &e : alerts) {
    QCOMPARE(e.Label, QStringLiteral("生日提醒"));
    QCOMPARE(int(e.Record.Kind), 10);
    QCOMPARE(e.Record.ID, 8);
  }
}

void TestReminders::unknownBirthdayStoredAsNull()
{
  Fixture f;
  TFamilies person;
  person.Name = QStringLiteral("小红");
  // An invalid date stands for an unknown birthday and has to reach the table as NULL, not as some
  // default date.
  person.Birth = QDate();
  QVERIFY(person.Save());
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBPerson where ID=? and Birth is null"), {person.ID}), 1);
  // One day before 30 December, so a birthday saved as 1899-12-30 would show up in the alerts
  // here.
  SetToday(QDate(2024, 12, 29));
  QVERIFY(f.reminder.GetAlerts().isEmpty());
}

void TestReminders::accountEnds()
{
  Fixture f;
  // Deposits are an account row plus a detail row. The two flags with defaults belong to the
  // account row, while the reminder flag and end date belong to the detail row.
  auto deposit = [](int id, const QString &name, const QVariant &end, int remindFlag, int finished = 0,
                    int writeOff = 0) {
    Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType, Finished, WriteOff) "
                        "values (?, ?, 5, 0, 1, ?, ?)"),
         {id, name, finished, writeOff});
    Exec(QStringLiteral("insert into TBDepositAcct (AcctID, EndDate, RemindFlag) values (?, ?, ?)"),
         {id, end, remindFlag});
  };
  // Loans are built the same way, with a pay mode in place of the reminder flag.
  auto loan = [](int id, const QString &name, const QVariant &end, int payMode) {
    Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (?, ?, 6, 0, 1)"),
         {id, name});
    Exec(QStringLiteral("insert into TBDebtAcct (AcctID, EndDate, PayMode) values (?, ?, ?)"), {id, end, payMode});
  };
  deposit(Deposit, QStringLiteral("定期"), QStringLiteral("2020-01-01"), 0);  // long past: still reminded
  // A set flag keeps the deposit out of the alerts but puts it in the maturity listing further
  // down. The end date is inside the window, so it is not the date that excludes it.
  deposit(20, QStringLiteral("有提醒计划"), QStringLiteral("2024-06-16"), 1);
  // This account and the next end tomorrow, so their finished and written-off marks are the sole
  // reason they are missing from the alerts.
  deposit(21, QStringLiteral("已结束"), QStringLiteral("2024-06-16"), 0, 1);
  deposit(22, QStringLiteral("已注销"), QStringLiteral("2024-06-16"), 0, 0, 1);
  deposit(23, QStringLiteral("无日期"), QVariant(), 0);
  // A date long past is still reminded, as the first deposit shows, so 1899-12-30 needs its own
  // rule to be treated as no date.
  deposit(24, QStringLiteral("旧零日"), QStringLiteral("1899-12-30"), 0);
  deposit(25, QStringLiteral("下月"), QStringLiteral("2024-07-16"), 1);
  deposit(26, QStringLiteral("不要提醒"), QStringLiteral("2024-07-16"), 0);
  // The stored time part must not show in the message, nor push the loan out of a range that ends
  // on 18 June.
  loan(Loan, QStringLiteral("房贷"), QStringLiteral("2024-06-18 00:00:00"), 1);
  loan(30, QStringLiteral("晚一天"), QStringLiteral("2024-06-19"), 1);
  // Without a pay mode a loan gives no alert, though the maturity listing still includes it.
  loan(31, QStringLiteral("无还款方式"), QStringLiteral("2024-06-16"), 0);

  QStringList seen;
  for (const TRemindEntry &e : f.reminder.GetAlerts()) {
    QCOMPARE(e.Label, QStringLiteral("账户到期提醒"));
    seen << QStringLiteral("%1:%2:%3").arg(int(e.Record.Kind)).arg(e.Record.ID).arg(e.Record.Message);
  }
  // Deposits give kind 12 and loans kind 15. The loan ending on 19 June is four days ahead and so
  // is not among them.
  QCOMPARE(seen, (QStringList{QStringLiteral("12:5:账户\"定期\"2020-01-01到期"),
                              QStringLiteral("15:6:账户\"房贷\"2024-06-18到期")}));

  QStringList lines;
  // The listing works on a given range instead of the reminder window, and merges deposits and
  // loans by date.
  QVERIFY(f.reminder.ListMaturingAccts(lines, QDate(2024, 6, 1), QDate(2024, 7, 31)));
  QCOMPARE(
      lines,
      // The deposits that asked for a maturity reminder, and the loans.
      (QStringList{QStringLiteral("2024-06-16|账户\"有提醒计划\"到期"),
                   QStringLiteral("2024-06-16|账户\"无还款方式\"到期"), QStringLiteral("2024-06-18|账户\"房贷\"到期"),
                   QStringLiteral("2024-06-19|账户\"晚一天\"到期"), QStringLiteral("2024-07-16|账户\"下月\"到期")}));
  // The same list is passed again, so the call must replace its content and not append to it. The
  // loan of the 18th shows that the last day of the range is included.
  QVERIFY(f.reminder.ListMaturingAccts(lines, QDate(2024, 6, 17), QDate(2024, 6, 18)));
  QCOMPARE(lines, QStringList{QStringLiteral("2024-06-18|账户\"房贷\"到期")});
}

void TestReminders::duePlansAndExecutedToday()
{
  Fixture f;
  // A plan that was not carried out stays due after its day has passed.
  SaveSchedule(QStringLiteral("过期"), QDate(2024, 6, 1), 0);
  SaveSchedule(QStringLiteral("今天"), Today(), 0);
  // Three days ahead with a lead of 3 makes it due from today, 15 June; the next plan, with a lead
  // of 2, starts on the 16th.
  SaveSchedule(QStringLiteral("提前三天"), Today().addDays(3), 3);
  SaveSchedule(QStringLiteral("提前两天太早"), Today().addDays(3), 2);
  const int monthly = SaveSchedule(QStringLiteral("每月"), QDate(2024, 5, 15), 0, CycMonth);
  const int ended = SaveSchedule(QStringLiteral("已终止"), QDate(2024, 6, 1), 0);
  // Its date has passed, so it would be due like the first plan if it were not for the end flag.
  Exec(QStringLiteral("update TBSchedule set EndFlag=1 where ID=?"), {ended});
  TSchedule s;
  QVERIFY(s.Load(monthly));
  QVERIFY(s.MarkExecuted());  // May's occurrence done today; June's is due today
  QCOMPARE(Describes(f.reminder.GetDuePlans()), (QStringList{QStringLiteral("过期"), QStringLiteral("今天"),
                                                             QStringLiteral("提前三天"), QStringLiteral("每月")}));
  for (const TPlanEntry &e : f.reminder.GetDuePlans())
    QCOMPARE(e.Label, QStringLiteral("2"));
  // One execution puts the monthly plan in both lists: its May occurrence was done today, and its
  // June one is waiting.
  QCOMPARE(Describes(f.reminder.GetExecutedToday()), QStringList{QStringLiteral("每月")});
  SetToday(Today().addDays(1));
  // What counts is the day of execution, so the list empties as soon as the date moves on.
  QVERIFY(f.reminder.GetExecutedToday().empty());
}

void TestReminders::listsRebuiltOnlyWhenStale()
{
  Fixture f;
  Setting(1, Bank, 100, 0);
  // The account has no statement rows, so its balance of 0 is below the lower limit of 100 and
  // gives the one alert.
  QCOMPARE(f.reminder.GetAlerts().size(), 1);
  // A change behind the data version's back is not seen...
  Exec(QStringLiteral("delete from TBRemindSetting"));
  QCOMPARE(f.reminder.GetAlerts().size(), 1);
  // ...until the version moves, the day changes or a rebuild is forced.
  IncDataVersion();
  QCOMPARE(f.reminder.GetAlerts().size(), 0);
  Setting(1, Bank, 100, 0);
  // The new row was added by plain SQL, so the empty list is still answered until the day changes.
  QCOMPARE(f.reminder.GetAlerts().size(), 0);
  SetToday(Today().addDays(1));
  QCOMPARE(f.reminder.GetAlerts().size(), 1);
  Exec(QStringLiteral("delete from TBRemindSetting"));
  f.reminder.SetForceRefresh(true);
  QCOMPARE(f.reminder.GetAlerts().size(), 0);
  // Saving a schedule stamps the reminder but its list is still rebuilt when asked.
  f.reminder.SetForceRefresh(false);
  // The forced rebuild is switched off first; otherwise the query after the save would prove
  // nothing about the save.
  QCOMPARE(f.reminder.GetDuePlans().size(), size_t(0));
  SaveSchedule(QStringLiteral("今天"), Today(), 0);
  QCOMPARE(f.reminder.GetDuePlans().size(), size_t(1));
}

void TestReminders::damagedRowsSkipped()
{
  Fixture f;
  // A limit whose difference leaves Money's range, then a sound one.
  Exec(QStringLiteral("insert into TBRemindSetting (RemindType, ObjectID, MinValue, MaxValue) values (1, ?, ?, 0)"),
       {Cash, Money::Max()});
  // The distance to the limit would be the largest amount plus 1, which cannot be represented. The
  // row has to be skipped without stopping the ones after it.
  Balance(Cash, -1);
  Setting(1, Bank, 100, 0);
  // The second person's birthday is tomorrow, which shows that the unreadable date of the first
  // does not end the scan.
  Exec(QStringLiteral("insert into TBPerson (Name, Type, Birth) values ('坏', 0, 'garbage'), ('好', 0, '1990-06-16')"));
  const int bad = SaveSchedule(QStringLiteral("坏计划"), Today(), 0);
  // The schedule is saved properly first and spoiled afterwards, because its BeginDate is a QDate
  // and cannot carry such text.
  Exec(QStringLiteral("update TBSchedule set BeginDate='garbage' where ID=?"), {bad});
  SaveSchedule(QStringLiteral("好计划"), Today(), 0);
  // Clears what the setup logged, so the count at the end covers just the two queries.
  KvTest::ClearLog();
  QCOMPARE(Messages(f.reminder.GetAlerts()),
           (QStringList{QStringLiteral("账户\"活期\"余额比账户最小限额低100.00元(人民币)"),
                        QStringLiteral("今天离\"好\"的生日[2024-06-16]还有1天")}));
  QCOMPARE(Describes(f.reminder.GetDuePlans()), QStringList{QStringLiteral("好计划")});
  QVERIFY(KvTest::LogEntryCount() >= 2);
}

// Steps of idle checks, each "window|change|snooze" -> "sound,blink,stop":
// window: the recent-reminders window is current; change: what happens to the data
// before the check ("+" a finding added, "~" one replaced by another, "-" all removed,
// "=" the version moves with the same findings, "" nothing).
void TestReminders::alertDecision_data()
{
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("first check alerts with sound") << QStringList{"|+|"} << QStringList{"1,1,0"};
  QTest::newRow("first check snoozed") << QStringList{"|+|z"} << QStringList{"0,0,0"};
  // The snoozed check already counts as the first one, so the later check blinks but makes no
  // sound.
  QTest::newRow("snoozed first, later check blinks silently")
      << QStringList{"|+|z", "|+|"} << QStringList{"0,0,0", "0,1,0"};
  // The first check looks at the data even though nothing has moved the version, finds nothing and
  // asks for the blinking to stop.
  QTest::newRow("nothing to remind") << QStringList{"||"} << QStringList{"0,0,1"};
  QTest::newRow("unchanged version does not check") << QStringList{"|+|", "||"} << QStringList{"1,1,0", "0,0,0"};
  QTest::newRow("later check unseen: no sound") << QStringList{"|+|", "|+|"} << QStringList{"1,1,0", "0,1,0"};
  // The middle step has the window current, which marks the findings as seen. The next check
  // compares with that state and stays quiet.
  QTest::newRow("seen, same sizes: no alert")
      << QStringList{"|+|", "w||", "|=|"} << QStringList{"1,1,0", "0,0,1", "0,0,1"};
  // Findings are compared by the sizes of the lists: one replaced by another leaves the size at 1,
  // so it does not alert.
  QTest::newRow("seen, contents changed, same sizes: no alert")
      << QStringList{"|+|", "w||", "|~|"} << QStringList{"1,1,0", "0,0,1", "0,0,1"};
  // Going from one finding to two after they were seen brings the sound back, as on a first check.
  QTest::newRow("seen, new finding: sound again")
      << QStringList{"|+|", "w||", "|+|"} << QStringList{"1,1,0", "0,0,1", "1,1,0"};
  QTest::newRow("seen, all gone") << QStringList{"|+|", "w||", "|-|"} << QStringList{"1,1,0", "0,0,1", "0,0,1"};
}

void TestReminders::alertDecision()
{
  QFETCH(QStringList, steps);
  QFETCH(QStringList, expected);
  Fixture f;
  TKVIniFile ini(KvTest::Home() + QStringLiteral("/alert.ini"));
  f.reminder.SetIniFile(&ini);
  // The snooze is kept in the ini file, so it is cleared here in case an earlier data row left one
  // behind.
  f.reminder.SetSnoozeToday(false);
  int nextAcct = 100;
  QStringList got;
  for (const QString &step : steps) {
    const QStringList parts = step.split(u'|');
    const QString change = parts[1];
    if (change == QLatin1String("+")) {
      AddAcct(nextAcct, 1, Rmb, QStringLiteral("账户%1").arg(nextAcct));
      // The new account has no balance, so a lower limit of 100 yields exactly one more finding
      // for each such step.
      Setting(1, nextAcct++, 100, 0);
    } else if (change == QLatin1String("~")) {  // one finding replaced by another
      // Removing the newest setting before adding another keeps the number of findings the same
      // while their content differs.
      Exec(QStringLiteral("delete from TBRemindSetting where ID=(select max(ID) from TBRemindSetting)"));
      AddAcct(nextAcct, 1, Rmb, QStringLiteral("账户%1").arg(nextAcct));
      Setting(1, nextAcct++, 100, 0);
    } else if (change == QLatin1String("-")) {
      Exec(QStringLiteral("delete from TBRemindSetting"));
    }
    if (!change.isEmpty())
      IncDataVersion();
    // Set anew in each step, so a snooze lasts for the step that asks for it and no longer.
    f.reminder.SetSnoozeToday(parts[2] == QLatin1String("z"));
    const TAlertAction a = f.reminder.IdleCheck(parts[0] == QLatin1String("w"));
    got << QStringLiteral("%1,%2,%3").arg(int(a.PlaySound)).arg(int(a.StartBlink)).arg(int(a.StopBlink));
    // A check made without the window leaves the reminder stamped with the current version, which
    // is why a following step without a change does nothing.
    if (parts[0].isEmpty())
      QCOMPARE(f.reminder.Stamp(), DataVersion());
  }
  QCOMPARE(got, expected);
}

void TestReminders::settings()
{
  Fixture f;
  QVERIFY(f.reminder.IsKindEnabled(1));
  QVERIFY(!f.reminder.IsKindEnabled(5));
  QVERIFY(!f.reminder.IsKindEnabled(42));  // no row: off
  int version = DataVersion();
  QVERIFY(f.reminder.SetKindEnabled(5, true));
  QVERIFY(f.reminder.IsKindEnabled(5));
  // Switching a type must move the version, or the cached lists would go on showing the old
  // choice.
  QVERIFY(DataVersion() > version);
  // On is written as -1, the value books of this kind carry; off as 0.
  QCOMPARE(KvTest::Count(QStringLiteral("select IsRemind from TBRemindTypeSet where ID=5")), -1);
  // A book that lacks the switch's row gets it rather than a success that changed nothing.
  Exec(QStringLiteral("delete from TBRemindTypeSet where ID=4"));
  QVERIFY(f.reminder.SetKindEnabled(4, true));
  QVERIFY(f.reminder.IsKindEnabled(4));
  QCOMPARE(KvTest::Count(QStringLiteral("select IsRemind from TBRemindTypeSet where ID=4")), -1);
  QVERIFY(f.reminder.SetKindEnabled(4, false));
  QVERIFY(!f.reminder.IsKindEnabled(4));
  QCOMPARE(KvTest::Count(QStringLiteral("select IsRemind from TBRemindTypeSet where ID=4")), 0);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBRemindTypeSet where ID=4")), 1);

  AddCard(1000);
  QVERIFY(f.reminder.SetCardReminderPoint(Card, M(300.25)));
  QVERIFY(f.reminder.SetCardReminderPoint(Card, M(400)));
  QVERIFY(!f.reminder.SetCardReminderPoint(Card, M(-1)));  // refused: the 400 stays
  // The second call replaced the first point instead of adding a row, and the refused -1 changed
  // nothing, so exactly one row with 400 remains.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting where RemindType=2 and ObjectID=? "
                                        "and MaxValue=?"),
                         {Card, M(400)}),
           1);
  const QList<TRemindSetting> settings = f.reminder.Settings(2);
  QCOMPARE(settings.size(), 1);
  const int id = settings.first().ID;
  // The last argument is a row to leave out of the search. A setting being edited therefore does
  // not clash with itself, while 0 leaves out none and finds it.
  QVERIFY(!f.reminder.SettingExists(2, Card, id));
  QVERIFY(f.reminder.SettingExists(2, Card, 0));
  QVERIFY(f.reminder.DeleteSetting(2, id));
  QVERIFY(!f.reminder.SettingExists(2, Card, 0));

  // With no threshold stored the answer is 0.1.
  QCOMPARE(f.reminder.GetBudgetThreshold(), 0.1);
  version = DataVersion();
  QVERIFY(f.reminder.SetBudgetThreshold(0.25));
  QVERIFY(f.reminder.SetBudgetThreshold(0.3));
  QCOMPARE(f.reminder.GetBudgetThreshold(), 0.3);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting where RemindType=5")), 1);
  // Unlike the type switches, storing a threshold leaves the data version where it was.
  QCOMPARE(DataVersion(), version);
  // NaN is neither below nor above any limit, so it has to be refused explicitly; a refusal keeps
  // the last good value.
  QVERIFY(!f.reminder.SetBudgetThreshold(qQNaN()));
  QCOMPARE(f.reminder.GetBudgetThreshold(), 0.3);
  QVERIFY(!f.reminder.SetBudgetThreshold(1e300));  // beyond what an amount holds
  QCOMPARE(f.reminder.GetBudgetThreshold(), 0.3);

  // A failing write leaves the setting as it was.
  Trigger(QStringLiteral("TBRemindSetting"));
  // While the trigger is in place, writes to the settings table fail, and the call must report
  // that.
  QVERIFY(!f.reminder.SetBudgetThreshold(0.5));
  DropTrigger();
  QCOMPARE(f.reminder.GetBudgetThreshold(), 0.3);
}

// Account limits have to differ, with the minimum below the maximum, while equal prices are
// accepted for securities and funds. In both groups a maximum of 0 next to a higher minimum is not
// taken as crossed.
void TestReminders::settingLimits_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("object");
  QTest::addColumn<double>("minimum");
  QTest::addColumn<double>("maximum");
  QTest::addColumn<QString>("message");  // empty: written
  QTest::newRow("balance, no upper limit") << 1 << int(Bank) << 1000.0 << 0.0 << "";
  QTest::newRow("balance, no lower limit") << 1 << int(Bank) << 0.0 << 500.0 << "";
  QTest::newRow("balance, limits crossed") << 1 << int(Bank) << 1000.0 << 500.0 << "最小值应小于最大值";
  QTest::newRow("balance, limits equal") << 1 << int(Bank) << 500.0 << 500.0 << "最小值应小于最大值";
  QTest::newRow("balance, negative") << 1 << int(Bank) << -1.0 << 0.0 << "最小值和最大值不应小于0";
  QTest::newRow("balance, no account") << 1 << 0 << 0.0 << 0.0 << "请选择账户！";
  // The test stores a setting for this account beforehand, so the row is refused as a second one
  // although its limits are fine.
  QTest::newRow("balance, account twice")
      << 1 << int(Cash) << 0.0 << 10.0 << "该账户已设置过，请选择其它账户进行设置！";
  QTest::newRow("card, point only") << 2 << int(Card) << 0.0 << 300.0 << "";
  QTest::newRow("card, none chosen") << 2 << 0 << 0.0 << 300.0 << "请选择信用卡账户";
  QTest::newRow("security, equal prices") << 3 << int(Share) << 12.5 << 12.5 << "";
  QTest::newRow("security, no high price") << 3 << int(Share) << 12.5 << 0.0 << "";
  QTest::newRow("security, prices crossed") << 3 << int(Share) << 12.5 << 10.0 << "低价应小于高价";
  QTest::newRow("security, negative") << 3 << int(Share) << -12.5 << 0.0 << "提醒价格不应小于0";
  QTest::newRow("security, none chosen") << 3 << 0 << 1.0 << 2.0 << "请选择证券！";
  // Uses the next id because the fund itself already has a setting, and the refusal for a
  // duplicate could hide the one for crossed prices.
  QTest::newRow("fund, prices crossed") << 4 << int(Fund) + 1 << 1.5 << 1.2 << "低价应小于高价";
  QTest::newRow("fund, twice") << 4 << int(Fund) << 1.0 << 2.0 << "该基金已设置过，请选择其它基金进行设置！";
}

// A setting row is written only when its limits make sense; a refused one writes
// nothing and says why.
void TestReminders::settingLimits()
{
  QFETCH(int, kind);
  QFETCH(int, object);
  QFETCH(double, minimum);
  QFETCH(double, maximum);
  QFETCH(QString, message);
  Fixture f;
  AddCard(1000);
  Setting(1, Cash, 0, 100);
  Setting(4, Fund, 1, 2);
  // Counted after the two prepared rows, so the later comparison sees just what SaveSetting adds.
  const int before = KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting"));
  // An id of 0 marks a new row; once stored, it holds the id given by the database.
  TRemindSetting row{0, kind, object, M(minimum), M(maximum)};
  // The last refusal is shared state, so an old text would make an accepted row look refused.
  Refusal::Clear();
  QCOMPARE(f.reminder.SaveSetting(row), message.isEmpty());
  QCOMPARE(Refusal::Last(), message);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting")), before + (message.isEmpty() ? 1 : 0));
  if (message.isEmpty()) {
    QVERIFY(row.ID > 0);
    QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting where ID=? and RemindType=? and "
                                          "ObjectID=? and MinValue=? and MaxValue=?"),
                           {row.ID, kind, object, M(minimum), M(maximum)}),
             1);
  }
}

// A row whose write fails is not reported as stored.
void TestReminders::settingWriteFails()
{
  Fixture f;
  TRemindSetting row{0, 1, Bank, M(10), M(0)};
  Trigger(QStringLiteral("TBRemindSetting"));
  Refusal::Clear();
  QVERIFY(!f.reminder.SaveSetting(row));
  DropTrigger();
  QCOMPARE(Refusal::Last(), QStringLiteral("提醒设置保存失败：injected"));  // the statement's own cause
  // The id must stay 0 after a failure, so that saving the same object again inserts it instead of
  // updating a row that does not exist.
  QCOMPARE(row.ID, 0);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting")), 0);
  // An edited row keeps its id and takes the new limits.
  QVERIFY(f.reminder.SaveSetting(row));
  row.MaxValue = M(20);
  const int id = row.ID;
  // The row now has an id, so this call updates it in place.
  QVERIFY(f.reminder.SaveSetting(row));
  QCOMPARE(row.ID, id);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting where MaxValue=?"), {M(20)}), 1);
}

void TestReminders::snooze()
{
  Fixture f;
  TKVIniFile ini(KvTest::Home() + QStringLiteral("/snooze.ini"));
  f.reminder.SetIniFile(&ini);
  QVERIFY(!f.reminder.IsSnoozedToday());
  QVERIFY(f.reminder.SetSnoozeToday(true));
  QVERIFY(f.reminder.IsSnoozedToday());
  // The snooze is stored as the date it was made on and not as a flag, so it ends by itself when
  // the day changes.
  QCOMPARE(ini.ReadString(QStringLiteral("RemindSet"), QStringLiteral("NoRemindDate"), QString()),
           QStringLiteral("2024-06-15"));
  SetToday(Today().addDays(1));
  QVERIFY(!f.reminder.IsSnoozedToday());
  SetToday(Today());
  // The entry from the day before is still in the file and no longer counts; cancelling the snooze
  // removes the key altogether.
  QVERIFY(f.reminder.SetSnoozeToday(false));
  QVERIFY(!f.reminder.IsSnoozedToday());
  QVERIFY(!ini.ValueExists(QStringLiteral("RemindSet"), QStringLiteral("NoRemindDate")));
}

void TestReminders::bookService()
{
  Fixture f;
  RegisterReminderService();
  // Registering creates nothing yet; the reminder appears when a book reaches the step at which
  // its settings are loaded.
  QVERIFY(!Reminder());
  {
    TBook book(&f.Connection());
    BookServices::RunOpen(BookOpenStep::SettingsLoaded, book);
    TReminder *r = Reminder();
    QVERIFY(r);
    QCOMPARE(r->Stamp(), -1);
    // Any value other than -1 and the current version would do: it makes the stamping by the save
    // below visible.
    r->SetStamp(5);
    SaveSchedule(QStringLiteral("计划"), Today(), 0);  // a schedule's save stamps the reminder
    QCOMPARE(r->Stamp(), DataVersion());
    QCOMPARE(r->GetDuePlans().size(), size_t(1));
    // The next opening finds the same object with its stamp reset and its lists stale.
    BookServices::RunOpen(BookOpenStep::SettingsLoaded, book);
    QCOMPARE(Reminder(), r);
    QCOMPARE(r->Stamp(), -1);
    Exec(QStringLiteral("delete from TBSchedule"));
    // The rows were deleted without moving the version, so the empty list shows that opening the
    // book again really made the old list stale.
    QVERIFY(r->GetDuePlans().empty());
  }
  QVERIFY(!Reminder());  // freed with the book object
  // The registered services and the stamp hook belong to the whole process, so both are cleared to
  // leave nothing behind for other tests.
  BookServices::Clear();
  SetReminderStampHook({});
}

// A Q_OBJECT class defined in a .cpp file needs its generated moc source included after the
// definition, hence the line that follows.
KV_TEST_MAIN(TestReminders)
#include "tst_reminders.moc"

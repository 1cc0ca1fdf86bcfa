// Budgets: the budget rows, the default budget of a book, and the comparison of
// budgets with what was booked over ranges and by periods.

#include "Budget.h"
#include "ModelFixture.h"
#include "PriceMemory.h"

using namespace ModelTest;

namespace {
// Categories of the fixture: 餐饮 (expense) with the children 外出就餐 and 买菜,
// 工资 (income), 旅行 (expense, neither budget nor spending) and 交通 (expense,
// budget only).
constexpr int Food = 1001, Dining = 1002, Grocery = 1003, Salary = 1010, Travel = 1020, Transport = 1030;
constexpr int Shares = 4001;  // a security: money booked in it is no currency's
constexpr int Hidden = 4;  // a hidden cash account
constexpr int OldCash = 5; // a cash account of an old book, its linked-cash column empty

// One record as "id:budget/actual", a child's name mark shown as "+", periods as
// "year/quarter/month " in front.
QString RecordText(const BudgetActualRecord &r)
{
  QString text;
  // Records of a range or of a single month leave Year at 0 and so get no period in front; those
  // of QueryByPeriods carry one.
  if (r.Year != 0)
    text = QStringLiteral("%1/%2/%3 ").arg(r.Year).arg(r.Quarter).arg(r.Month);
  text += QStringLiteral("%1%2:%3/%4")
              .arg(r.ParentID != 0 ? QStringLiteral("+") : QString())
              .arg(r.CategoryID)
              .arg(r.Budget.Format(2), r.Actual.Format(2));
  return text;
}

// Keeps the order of the list, so a comparison with this text checks the order of the records as
// well as their figures. An empty list gives an empty text.
QString ListText(const TBudgetActualList &list)
{
  QStringList parts;
  for (const BudgetActualRecord &r : list)
    parts << RecordText(r);
  return parts.join(QStringLiteral(" | "));
}

// A parent of 0 makes a top-level category; the type is 1 for income and 2 for expense.
void AddCategory(int id, int parent, const QString &name, int type)
{
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (?, ?, ?, ?, 0)"),
       {id, parent, name, type});
}

// Books one statement row with TransID 0, that is, without a transaction header. The object is a
// currency ID for money, or a security such as Shares.
void AddRow(int acct, int category, int object, double amount, const QString &date)
{
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, ESum, "
                      "TransDate) values (0, ?, ?, ?, ?, 0, 0, ?)"),
       {acct, category, object, M(amount), date});
}

// Monthly amounts: every month the same, or month m times perMonth.
std::array<Money, 12> Flat(double amount)
{
  std::array<Money, 12> sums;
  sums.fill(M(amount));
  return sums;
}
std::array<Money, 12> ByMonth(double perMonth)
{
  std::array<Money, 12> sums;
  // Months count from 1 and the array from 0: ByMonth(-10) puts -10 at index 0 for January and
  // -120 at index 11 for December.
  for (int m = 1; m <= 12; ++m)
    sums[size_t(m - 1)] = M(perMonth * m);
  return sums;
}

// Returns the ID that Save gave the item. A failure ends the program through qFatal, since QVERIFY
// returns without a value and cannot be used in a function returning int.
int SaveItem(int budget, int category, const std::array<Money, 12> &sums)
{
  TBudgetItem item;
  item.BudgetID = budget;
  item.categoryID = category;
  item.Sums = sums;
  if (!item.Save())
    qFatal("cannot save a fixture budget item");
  return item.ID;
}

int SaveBudget(const QString &name, int currency = Rmb)
{
  TBudget budget;
  budget.Name = name;
  budget.CurrTypeID = currency;
  if (!budget.Save())
    qFatal("cannot save a fixture budget");
  return budget.ID;
}

// Reads the setting through a new TBusiSetting on each call, so a test sees what is set now and
// not what an earlier object held.
int CurrentBudget()
{
  TBusiSetting setting;
  return setting.GetCurBudgetID();
}
} // namespace

// Each test, and each data row, starts from the book that init() fills: one budget with four
// items, and spending spread so that each row probes one rule of the queries. Results are turned
// into one line of text by ListText and compared with figures worked out by hand from those
// amounts. The tests are free to change the book, because cleanup() discards it.
class TestBudgets : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void itemAmountsInWholeCents_data();
  void itemAmountsInWholeCents();
  void itemSaveFindsTheRowOfItsCategory();
  void savesRefuseIncompleteInput();
  void budgetSaveKeepsTextsWithinLimits();
  void failedSaveWritesNothing();
  void deleteClearsTheCurrentBudget_data();
  void deleteClearsTheCurrentBudget();
  void defaultBudget_data();
  void defaultBudget();

  void range_data();
  void range();
  void queryMonthCoversEveryCategory();
  void budgetCurrency();
  void periods_data();
  void periods();
  void periodRows_data();
  void periodRows();
  void periodLinesShowWhatIsTheParentsOwn();
  void rangeLinesShowExpenseBudgetsPositive();
  void linesWithoutAListGiveNothing();
  void periodsWithoutTheWorkTable();
  void currencyWithoutARateAddsToNoSum_data();
  void currencyWithoutARateAddsToNoSum();
  void overflowingBudgetEndsTheList();

  void spreading_data();
  void spreading();
  void cellTexts_data();
  void cellTexts();
  void linesAreSavedTogetherOrNotAtAll();
  void nameTakenBindsTheName_data();
  void nameTakenBindsTheName();

private:
  std::unique_ptr<Book> m_book;
  // The ID of the budget 家庭, set anew by init() for each test.
  int m_budget = 0;
};

// The fixture rows are written in one transaction. The dollar rate is put into the price memory
// after the commit; tests that need a dollar without a rate clear it again.
void TestBudgets::init()
{
  m_book = std::make_unique<Book>();
  // Needs the book made on the line above, whose connection it uses. The rows stay only if the
  // commit below is reached.
  TDbTransaction tx(&m_book->Connection());
  AddAcct(Hidden, 1, Rmb, QStringLiteral("隐藏"));
  Exec(QStringLiteral("update TBStdAcct set HideFlag=1 where ID=?"), {Hidden});
  AddAcct(OldCash, 1, Rmb, QStringLiteral("旧现金"));
  Exec(QStringLiteral("update TBStdAcct set CAcct=null where ID=?"), {OldCash});
  AddCategory(Food, 0, QStringLiteral("餐饮"), 2);
  AddCategory(Dining, Food, QStringLiteral("外出就餐"), 2);
  AddCategory(Grocery, Food, QStringLiteral("买菜"), 2);
  AddCategory(Salary, 0, QStringLiteral("工资"), 1);
  AddCategory(Travel, 0, QStringLiteral("旅行"), 2);
  AddCategory(Transport, 0, QStringLiteral("交通"), 2);
  m_budget = SaveBudget(QStringLiteral("家庭"));
  SaveItem(m_budget, Food, Flat(-100));         // -100 a month of its own
  SaveItem(m_budget, Dining, ByMonth(-10));     // January -10 ... December -120
  SaveItem(m_budget, Salary, ByMonth(1000));    // January 1000 ... December 12000
  SaveItem(m_budget, Transport, Flat(-50));
  AddRow(Cash, Food, Rmb, -30, QStringLiteral("2024-01-15 09:00:00"));
  AddRow(Cash, Dining, Rmb, -40, QStringLiteral("2024-01-20 19:00:00"));
  // This amount and the -888 in shares below are large and fall in January, so counting either by
  // mistake would show at once in the -70 expected for that month.
  AddRow(Hidden, Food, Rmb, -999, QStringLiteral("2024-01-10 00:00:00"));
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 2, ?)"),
       {Shares, QStringLiteral("股票")});
  AddRow(Cash, Food, Shares, -888, QStringLiteral("2024-01-12 10:00:00"));
  AddRow(Cash, Grocery, Rmb, -25, QStringLiteral("2024-02-10 08:00:00"));
  AddRow(Bank, Salary, Rmb, 5000, QStringLiteral("2024-03-05 00:00:00"));
  // Worth -70 in the budget currency at the rate of 7 put below; in a dollar budget it counts as
  // -10.
  AddRow(Forex, Dining, Usd, -10, QStringLiteral("2024-05-01 12:00:00"));
  // The last second of a month: a range ending on 30 November has to take in the whole day, not
  // stop at its midnight.
  AddRow(Cash, Dining, Rmb, -60, QStringLiteral("2024-11-30 23:59:59"));
  AddRow(Cash, Food, Rmb, -10, QStringLiteral("2025-02-28 10:00:00"));
  AddRow(OldCash, Food, Rmb, -15, QStringLiteral("2023-06-30 18:00:00"));
  // The last day a four-digit year can hold. A query that set its upper bound at the day after
  // would need the year 10000.
  AddRow(Cash, Food, Rmb, -5, QStringLiteral("9999-12-31 12:00:00"));
  QVERIFY(tx.Commit());
  BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
}

void TestBudgets::cleanup()
{
  m_book.reset();
}

// ---- budget rows ----------------------------------------------------------------------

void TestBudgets::itemAmountsInWholeCents_data()
{
  QTest::addColumn<double>("amount");
  // The column keeps ten-thousandths, so 1234.5678 rounded to 1234.57 is stored as 12345700.
  // Halves go away from zero: -0.005 becomes -0.01, stored as -100.
  QTest::addColumn<qint64>("stored");  // ten-thousandths
  QTest::newRow("1234.5678") << 1234.5678 << qint64(12345700);
  QTest::newRow("half a cent up") << 1234.565 << qint64(12345700);
  QTest::newRow("half a cent down, negative") << -0.005 << qint64(-100);
  QTest::newRow("below half a cent") << 0.0049 << qint64(0);
}

void TestBudgets::itemAmountsInWholeCents()
{
  QFETCH(double, amount);
  QFETCH(qint64, stored);
  TBudgetItem item;
  item.BudgetID = m_budget;
  item.categoryID = Travel;
  item.Sum(3) = M(amount);
  QVERIFY(item.Save());
  // Reads the raw column past TBudgetItem, so that a rounding done by Load could not hide an
  // unrounded amount in the table. KvTest::Count takes a query, whereas the plain Count used
  // elsewhere takes a table name.
  QCOMPARE(KvTest::Count(QStringLiteral("select Sum3 from TBBudgetItem where ID=?"), {item.ID}), int(stored));
  TBudgetItem loaded;
  QVERIFY(loaded.Load(item.ID));
  QCOMPARE(loaded.Sum(3), Money::FromRaw(stored));
  // The name and type were not set on the saved item; Load takes them from the category.
  QCOMPARE(loaded.CName, QStringLiteral("旅行"));
  QCOMPARE(loaded.CType, 2);
}

void TestBudgets::itemSaveFindsTheRowOfItsCategory()
{
  const int before = Count(QStringLiteral("TBBudgetItem"));
  TBudgetItem item;  // a new item of a category the budget already has
  item.BudgetID = m_budget;
  item.categoryID = Food;
  item.Sum(1) = M(-80);
  // The item has no ID, yet the budget already has a row for this category. Save has to find that
  // row, write over it and give its ID to the item, or the category's budget would be counted
  // twice.
  QVERIFY(item.Save());
  QCOMPARE(Count(QStringLiteral("TBBudgetItem")), before);
  TBudget budget;
  QVERIFY(budget.Load(m_budget));
  QVERIFY(budget.GetItemIDs().contains(item.ID));
  TBudgetItem loaded;
  QVERIFY(loaded.Load(item.ID));
  QCOMPARE(loaded.Sum(1), M(-80));
  // February was -100 in the fixture. It is 0 now because the save replaces the twelve amounts
  // rather than merging the one that was set.
  QCOMPARE(loaded.Sum(2), Money());
}

void TestBudgets::savesRefuseIncompleteInput()
{
  const int items = Count(QStringLiteral("TBBudgetItem")), budgets = Count(QStringLiteral("TBBudget"));
  TBudgetItem item;
  item.BudgetID = m_budget;
  item.Sum(1) = M(5);
  // Refused for want of a category; the budget below is refused for want of a currency.
  QVERIFY(!item.Save());
  TBudget budget;
  budget.Name = QStringLiteral("无币种");
  QVERIFY(!budget.Save());
  QCOMPARE(budget.ID, 0);
  // A budget that was never saved has ID 0 and nothing to delete, which counts as a failure.
  QVERIFY(!budget.Delete());
  budget.ID = 4711;  // a budget that is gone is not made again by saving it
  budget.CurrTypeID = Rmb;
  QVERIFY(!budget.Save());
  // The refused save leaves the caller's ID as it was, neither cleared nor replaced by a new one.
  QCOMPARE(budget.ID, 4711);
  QCOMPARE(Count(QStringLiteral("TBBudgetItem")), items);
  QCOMPARE(Count(QStringLiteral("TBBudget")), budgets);
}

void TestBudgets::budgetSaveKeepsTextsWithinLimits()
{
  TBudget budget;
  // The outer blanks are trimmed before the length is counted. A Chinese character takes two bytes
  // here, so 25 of the 30 fill the limit of 50.
  budget.Name = QStringLiteral("  ") + QString(30, QChar(u'预')) + QStringLiteral("  ");
  // The single-byte letter shifts the characters by one: a and 24 characters make 49 bytes, and a
  // 25th would end at 51. It is dropped whole instead of being cut in the middle.
  budget.Description = QStringLiteral("a") + QString(30, QChar(u'算'));
  budget.CurrTypeID = Usd;
  // 0x83 comes back as 3: the high bit does not survive the save and load.
  budget.SetBudgetWay(0x83);
  budget.BeginDate = QDate(2024, 1, 1);
  budget.EndDate = QDate(2024, 12, 31);
  const int version = DataVersion();
  QVERIFY(budget.Save());
  // A save that writes has to raise the data version; failedSaveWritesNothing() checks the
  // opposite for one that fails.
  QVERIFY(DataVersion() > version);
  TBudget loaded;
  QVERIFY(loaded.Load(budget.ID));
  QCOMPARE(loaded.Name, QString(25, QChar(u'预')));                         // 50 bytes
  QCOMPARE(loaded.Description, QStringLiteral("a") + QString(24, QChar(u'算')));  // no half character
  QCOMPARE(loaded.CurrTypeID, Usd);
  QCOMPARE(int(loaded.GetBudgetWay()), 3);
  QCOMPARE(loaded.BeginDate, QDate(2024, 1, 1));
  QCOMPARE(loaded.EndDate, QDate(2024, 12, 31));
  // Loading gave the right dates, but this checks the stored text too: bare days, without a time
  // of day behind them.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBBudget where ID=? and BeginDate='2024-01-01' "
                                        "and EndDate='2024-12-31'"),
                         {budget.ID}),
           1);
}

// The trigger makes the write itself fail after the input has been accepted, unlike
// savesRefuseIncompleteInput(), where the input is refused. Neither case may leave a row, an ID or
// a raised data version.
void TestBudgets::failedSaveWritesNothing()
{
  const int version = DataVersion();
  Trigger(QStringLiteral("TBBudget"));
  TBudget budget;
  budget.Name = QStringLiteral("失败");
  budget.CurrTypeID = Rmb;
  QVERIFY(!budget.Save());
  // The ID stays 0, so a later save of the same object still enters a new budget instead of
  // looking for a row that does not exist.
  QCOMPARE(budget.ID, 0);
  DropTrigger();
  Trigger(QStringLiteral("TBBudgetItem"));
  TBudgetItem item;
  item.BudgetID = m_budget;
  item.categoryID = Travel;
  // 1.234 is not in whole cents on purpose: had Save rounded the caller's own item before writing,
  // the check below would find 1.23.
  item.Sum(1) = M(1.234);
  QVERIFY(!item.Save());
  QCOMPARE(item.ID, 0);
  QCOMPARE(item.Sum(1), M(1.234));  // what the caller gave is kept for another try
  DropTrigger();
  QCOMPARE(DataVersion(), version);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBBudget where Name='失败'")), 0);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBBudgetItem where CategoryID=?"), {Travel}), 0);
}

void TestBudgets::deleteClearsTheCurrentBudget_data()
{
  QTest::addColumn<bool>("deleteCurrent");
  QTest::newRow("the current budget") << true;
  QTest::newRow("another budget") << false;
}

void TestBudgets::deleteClearsTheCurrentBudget()
{
  QFETCH(bool, deleteCurrent);
  // The second budget has an item of its own, so whichever budget is deleted there are item rows
  // that have to go with it.
  const int other = SaveBudget(QStringLiteral("另一个"));
  SaveItem(other, Food, Flat(-1));
  QVERIFY(TBusiSetting().SetCurBudgetID(m_budget));
  TBudget budget;
  QVERIFY(budget.Load(deleteCurrent ? m_budget : other));
  // Copied before the deletion, because Delete sets the object's ID back to 0 and the queries
  // below still need it.
  const int id = budget.ID;
  QVERIFY(budget.Delete());
  QCOMPARE(budget.ID, 0);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBBudgetItem where BudgetID=?"), {id}), 0);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBBudget where ID=?"), {id}), 0);
  QCOMPARE(CurrentBudget(), deleteCurrent ? 0 : m_budget);
  // Deleting the current budget sets the row to 0 and does not remove it; deleting another budget
  // leaves it alone.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBsystem where ID=3")), 1);
}

void TestBudgets::defaultBudget_data()
{
  QTest::addColumn<QString>("setup");
  QTest::addColumn<int>("budgets");   // after CreateDefaultBudget
  QTest::addColumn<QString>("current");  // "new", "kept", "none"
  QTest::newRow("no budget") << "empty" << 1 << "new";
  QTest::newRow("budgets, none current") << "none" << 1 << "none";
  QTest::newRow("budgets, one current") << "current" << 1 << "kept";
  // A setting that points to a budget no longer there is put back to 0, but no default budget is
  // made, since the book still has one.
  QTest::newRow("current budget gone") << "dangling" << 1 << "none";
}

void TestBudgets::defaultBudget()
{
  QFETCH(QString, setup);
  QFETCH(int, budgets);
  QFETCH(QString, current);
  TBusiSetting setting;
  if (setup == u"empty") {
    Exec(QStringLiteral("delete from TBBudgetItem"));
    Exec(QStringLiteral("delete from TBBudget"));
  }
  // 999 is the ID of no budget in the fixture. The empty book gets 0 as well, so that it has
  // neither a budget nor a setting left over.
  QVERIFY(setting.SetCurBudgetID(setup == u"current" ? m_budget : setup == u"dangling" ? 999 : 0));
  // Success is also the answer when there is nothing to make; the number of budgets tells the two
  // cases apart.
  QVERIFY(CreateDefaultBudget());
  QCOMPARE(Count(QStringLiteral("TBBudget")), budgets);
  if (current == u"new") {
    TBudget budget;
    QVERIFY(budget.Load(CurrentBudget()));
    QCOMPARE(budget.Name, QStringLiteral("我的预算"));
    QCOMPARE(budget.Description, QStringLiteral("收支预算"));
    QCOMPARE(budget.CurrTypeID, BookBaseCurrency());
    QCOMPARE(int(budget.GetBudgetWay()), 1);
    QCOMPARE(budget.BeginDate, Today());
    QCOMPARE(budget.EndDate, Today().addYears(1));
  } else {
    QCOMPARE(CurrentBudget(), current == u"kept" ? m_budget : 0);
  }
}

// ---- comparisons --------------------------------------------------------------------------

void TestBudgets::range_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<bool>("listChild");
  QTest::addColumn<QString>("categories");
  QTest::addColumn<QString>("accounts");
  QTest::addColumn<QString>("records");
  // Budgets per month m: 餐饮 -100, 外出就餐 -10m, 交通 -50, 工资 1000m. A hidden
  // account's spending never counts, nor what was booked in shares; 旅行 has nothing
  // and gives no record.
  QTest::newRow("one month, children in the parent")
      << QDate(2024, 1, 1) << QDate(2024, 1, 31) << false << "" << ""
      << "1001:-110.00/-70.00 | 1030:-50.00/0.00 | 1010:1000.00/0.00";
  QTest::newRow("one month, children listed")
      << QDate(2024, 1, 1) << QDate(2024, 1, 31) << true << "" << ""
      << "1001:-110.00/-70.00 | +1002:-10.00/-40.00 | 1030:-50.00/0.00 | 1010:1000.00/0.00";
  // The days are widened to whole months at both ends. November to February gives 4 x -100 for the
  // parent and -110 - 120 - 10 - 20 = -260 for the child, together -660; the -10 of 28 February
  // counts although the range ends on the 10th.
  QTest::newRow("November to February, from mid-month")
      << QDate(2024, 11, 15) << QDate(2025, 2, 10) << true << "" << ""
      << "1001:-660.00/-70.00 | +1002:-260.00/-60.00 | 1030:-200.00/0.00 | 1010:26000.00/0.00";
  // A month that comes twice is budgeted twice. The child has -780 for twelve months, then -30 and
  // -40 for the second March and April: -850, which with 14 x -100 makes -2250. Salary is 78000 +
  // 3000 + 4000 = 85000.
  QTest::newRow("14 months from March: March and April twice")
      << QDate(2024, 3, 1) << QDate(2025, 4, 30) << false << "" << ""
      << "1001:-2250.00/-140.00 | 1030:-700.00/0.00 | 1010:85000.00/5000.00";
  QTest::newRow("dollars converted into the budget currency")
      << QDate(2024, 5, 1) << QDate(2024, 5, 31) << true << "" << ""
      << "1001:-150.00/-70.00 | +1002:-50.00/-70.00 | 1030:-50.00/0.00 | 1010:5000.00/0.00";
  // 买菜 has no budget item and still gets a record, because something was spent on it. Its -25 is
  // in the parent's figure too: the child lines repeat part of the parent's amounts and must not
  // be added to them.
  QTest::newRow("a child without budget")
      << QDate(2024, 2, 1) << QDate(2024, 2, 29) << true << "" << ""
      << "1001:-120.00/-25.00 | +1002:-20.00/0.00 | +1003:0.00/-25.00 | 1030:-50.00/0.00 | 1010:2000.00/0.00";
  // The record is still the parent's, 1001, but holds just the amounts of the chosen child; the
  // parent's own -100 and -30 are left out.
  QTest::newRow("only a child chosen")
      << QDate(2024, 1, 1) << QDate(2024, 1, 31) << false << "1002" << ""
      << "1001:-10.00/-40.00";
  // The choice of accounts narrows what was booked, not the budget: the budgets remain those of
  // the full year, such as -1200 - 780 = -1980.
  QTest::newRow("only the bank account")
      << QDate(2024, 1, 1) << QDate(2024, 12, 31) << false << "" << "2"
      << "1001:-1980.00/0.00 | 1030:-600.00/0.00 | 1010:78000.00/5000.00";
  QTest::newRow("an account with no linked-cash value")
      << QDate(2023, 6, 1) << QDate(2023, 6, 30) << false << "" << ""
      << "1001:-160.00/-15.00 | 1030:-50.00/0.00 | 1010:6000.00/0.00";
  QTest::newRow("the last month a date can hold")
      << QDate(9999, 12, 1) << QDate(9999, 12, 31) << false << "" << ""
      << "1001:-220.00/-5.00 | 1030:-50.00/0.00 | 1010:12000.00/0.00";
  QTest::newRow("end before begin") << QDate(2024, 5, 1) << QDate(2024, 4, 1) << true << "" << "" << "";
}

void TestBudgets::range()
{
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(bool, listChild);
  QFETCH(QString, categories);
  QFETCH(QString, accounts);
  QFETCH(QString, records);
  TReportSet options;
  options.SetBeginDate(begin);
  options.SetEndDate(end);
  options.ListChild = listChild;
  options.CategorySetStr = categories;
  options.AcctSetString = accounts;
  TBudgetQuery query;
  TBudgetActualList list;
  QCOMPARE(query.QueryRange(m_budget, options, list), Rmb);
  QCOMPARE(ListText(list), records);
  // Also guards the figures above: an amount left out for want of a rate would name its currency
  // here.
  QCOMPARE(query.Unrated, QStringList());  // every currency met has its rate
  // A child is marked by the character 4 at the end of its name and is not indented. PeriodLines()
  // differs in that it puts two blanks in front as well.
  for (const BudgetActualRecord &r : list)
    if (r.ParentID != 0)
      QVERIFY2(r.CName.endsWith(QChar(4)) && !r.CName.startsWith(u' '), qPrintable(r.CName));
}

void TestBudgets::queryMonthCoversEveryCategory()
{
  TBudgetQuery query;
  // The salary filter would leave one record; the three expected below show that a month's query
  // takes in the other categories in spite of it.
  query.Options().CategorySetStr = QString::number(Salary);  // set aside for this month's query
  TBudgetActualList list;
  QCOMPARE(query.QueryMonth(m_budget, 2024, 11, list), Rmb);
  QCOMPARE(ListText(list), QStringLiteral("1001:-210.00/-60.00 | 1030:-50.00/0.00 | 1010:11000.00/0.00"));
  // Emptied by hand, so that the check after month 13 cannot be met or spoiled by November's
  // records.
  list.clear();
  query.QueryMonth(m_budget, 2024, 13, list);
  QVERIFY(list.isEmpty());
}

void TestBudgets::budgetCurrency()
{
  const int dollars = SaveBudget(QStringLiteral("美元"), Usd);
  SaveItem(dollars, Dining, Flat(-20));
  TBudgetQuery query;
  TBudgetActualList list;
  QCOMPARE(query.QueryMonth(dollars, 2024, 5, list), Usd);
  // The dollar spending counts at its own amount, without passing through the base currency: -10,
  // not -70.
  QCOMPARE(ListText(list), QStringLiteral("1001:-20.00/-10.00"));  // 10 dollars booked
  // An unknown budget has no currency of its own, so the book's base currency is returned.
  QCOMPARE(query.QueryMonth(4711, 2024, 5, list), BookBaseCurrency());
}

void TestBudgets::periods_data()
{
  QTest::addColumn<int>("sect");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QString>("records");
  // Periods are whole too: from 15 February the first quarter still has its January, so the child
  // has -10 - 20 - 30 = -60 and the parent -300 - 60 = -360. Unlike the range query, income comes
  // before expenses within a period.
  QTest::newRow("quarters from mid-February to mid-May")
      << 1 << QDate(2024, 2, 15) << QDate(2024, 5, 10)
      << "2024/1/0 1010:6000.00/5000.00 | 2024/1/0 1001:-360.00/-95.00 | 2024/1/0 +1002:-60.00/-40.00 | "
         "2024/1/0 +1003:0.00/-25.00 | 2024/1/0 1030:-150.00/0.00 | "
         "2024/2/0 1010:15000.00/0.00 | 2024/2/0 1001:-450.00/-70.00 | 2024/2/0 +1002:-150.00/-70.00 | "
         "2024/2/0 1030:-150.00/0.00";
  // A month's record also carries its quarter, 4 for December. A quarter has month 0, and a year
  // has both at 0.
  QTest::newRow("months across a year end")
      << 0 << QDate(2024, 12, 20) << QDate(2025, 1, 5)
      << "2024/4/12 1010:12000.00/0.00 | 2024/4/12 1001:-220.00/0.00 | 2024/4/12 +1002:-120.00/0.00 | "
         "2024/4/12 1030:-50.00/0.00 | "
         "2025/1/1 1010:1000.00/0.00 | 2025/1/1 1001:-110.00/0.00 | 2025/1/1 +1002:-10.00/0.00 | "
         "2025/1/1 1030:-50.00/0.00";
  QTest::newRow("years") << 2 << QDate(2024, 11, 1) << QDate(2025, 3, 1)
                         << "2024/0/0 1010:78000.00/5000.00 | 2024/0/0 1001:-1980.00/-225.00 | "
                            "2024/0/0 +1002:-780.00/-170.00 | 2024/0/0 +1003:0.00/-25.00 | "
                            "2024/0/0 1030:-600.00/0.00 | "
                            "2025/0/0 1010:78000.00/0.00 | 2025/0/0 1001:-1980.00/-10.00 | "
                            "2025/0/0 +1002:-780.00/0.00 | 2025/0/0 1030:-600.00/0.00";
}

void TestBudgets::periods()
{
  QFETCH(int, sect);
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(QString, records);
  TReportSet options;
  options.SetBeginDate(begin);
  options.SetEndDate(end);
  // 0 groups by months, 1 by quarters and 2 by years.
  options.GroupDateSect = quint8(sect);
  options.ListChild = true;
  // A row planted in the period table, with a year that no report here covers. If the query
  // cleared the table or left its own periods in it, the two counts below would differ from 1.
  Exec(QStringLiteral("insert into TBSectIndex (SectY, SectQ, SectM) values (1999, 1, 1)"));  // the user's
  const int version = DataVersion();
  TBudgetQuery query;
  TBudgetActualList list;
  QCOMPARE(query.QueryByPeriods(m_budget, options, list), Rmb);
  QCOMPARE(ListText(list), records);
  // A report writes nothing into the book.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBSectIndex")), 1);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBSectIndex where SectY=1999")), 1);
  QCOMPARE(DataVersion(), version);
}

void TestBudgets::periodRows_data()
{
  QTest::addColumn<int>("sect");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QString>("rows");
  // The periods of periods(): a parent keeps what is its own; a child is marked ("+").
  QTest::newRow("months across a year end")
      << 0 << QDate(2024, 12, 20) << QDate(2025, 1, 5)
      << "2024年12月 1 工资 1010:12000.00/0.00 | 2024年12月 2 餐饮 1001:-100.00/0.00 | "
         "2024年12月 2 +外出就餐 1002:-120.00/0.00 | 2024年12月 2 交通 1030:-50.00/0.00 | "
         "2025年01月 1 工资 1010:1000.00/0.00 | 2025年01月 2 餐饮 1001:-100.00/0.00 | "
         "2025年01月 2 +外出就餐 1002:-10.00/0.00 | 2025年01月 2 交通 1030:-50.00/0.00";
  // The parent's own share is its total less its children: periods() has -360 and -95 for the
  // first quarter, and without 60 budgeted and 40 + 25 spent there remain -300 and -30.
  QTest::newRow("quarters")
      << 1 << QDate(2024, 2, 15) << QDate(2024, 5, 10)
      << "2024年第1季度 1 工资 1010:6000.00/5000.00 | 2024年第1季度 2 餐饮 1001:-300.00/-30.00 | "
         "2024年第1季度 2 +外出就餐 1002:-60.00/-40.00 | 2024年第1季度 2 +买菜 1003:0.00/-25.00 | "
         "2024年第1季度 2 交通 1030:-150.00/0.00 | 2024年第2季度 1 工资 1010:15000.00/0.00 | "
         "2024年第2季度 2 餐饮 1001:-300.00/0.00 | 2024年第2季度 2 +外出就餐 1002:-150.00/-70.00 | "
         "2024年第2季度 2 交通 1030:-150.00/0.00";
  QTest::newRow("years") << 2 << QDate(2024, 11, 1) << QDate(2025, 3, 1)
                         << "2024年 1 工资 1010:78000.00/5000.00 | 2024年 2 餐饮 1001:-1200.00/-30.00 | "
                            "2024年 2 +外出就餐 1002:-780.00/-170.00 | 2024年 2 +买菜 1003:0.00/-25.00 | "
                            "2024年 2 交通 1030:-600.00/0.00 | "
                            "2025年 1 工资 1010:78000.00/0.00 | 2025年 2 餐饮 1001:-1200.00/-10.00 | "
                            "2025年 2 +外出就餐 1002:-780.00/0.00 | 2025年 2 交通 1030:-600.00/0.00";
}

void TestBudgets::periodRows()
{
  QFETCH(int, sect);
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(QString, rows);
  TReportSet options;
  options.SetBeginDate(begin);
  options.SetEndDate(end);
  options.GroupDateSect = quint8(sect);
  options.ListChild = true;
  TBudgetQuery query;
  QList<TBudgetPeriodLine> lines;
  QCOMPARE(query.PeriodRows(m_budget, options, lines), Rmb);
  QStringList parts;
  // The shown name is indented for a child, hence trimmed() here; the plus comes from IsChild(),
  // not from the name.
  for (const TBudgetPeriodLine &l : lines)
    parts << QStringLiteral("%1 %2 %3%4 %5:%6/%7")
                 .arg(l.Period)
                 .arg(l.CType)
                 .arg(l.IsChild() ? QStringLiteral("+") : QString(), l.ShownName().trimmed())
                 .arg(l.CategoryID)
                 .arg(l.Budget.ToString(), l.Actual.ToString());
  QCOMPARE(parts.join(QStringLiteral(" | ")), rows);
}

void TestBudgets::periodLinesShowWhatIsTheParentsOwn()
{
  TReportSet options;
  options.SetBeginDate(QDate(2024, 1, 1));
  options.SetEndDate(QDate(2024, 1, 31));
  options.ListChild = true;
  TBudgetQuery query;
  QStringList lines;
  QList<int> steps;
  // The callback is given the lines done and their total, and both are put into one flat list, so
  // each pair of numbers in steps stands for one line.
  QCOMPARE(query.PeriodLines(m_budget, options, &lines, [&steps](int done, int total) { steps << done << total; }),
           Rmb);
  const QString mark(QChar(4));
  // The fields are period, type, name, category, actual and budget, with the actual ahead of the
  // budget. 餐饮 shows -30 and -100, its own amounts without the -40 and -10 of its child.
  QCOMPARE(lines, QStringList({QStringLiteral("2024年01月,0001,工资,0000001010,0,1000"),
                               QStringLiteral("2024年01月,0002,餐饮,0000001001,-30,-100"),
                               QStringLiteral("2024年01月,0002,  外出就餐") + mark + QStringLiteral(",0000001002,-40,-10"),
                               QStringLiteral("2024年01月,0002,交通,0000001030,0,-50")}));
  QCOMPARE(steps, QList<int>({1, 4, 2, 4, 3, 4, 4, 4}));
}

void TestBudgets::rangeLinesShowExpenseBudgetsPositive()
{
  TReportSet options;
  options.SetBeginDate(QDate(2024, 2, 1));
  options.SetEndDate(QDate(2024, 2, 29));
  options.ListChild = true;
  // Asks for quarters, yet a range has no periods: the label below stays 0年第0季度, made from the
  // year and quarter 0 of the records.
  options.GroupDateSect = 1;
  TBudgetQuery query;
  QStringList lines;
  QCOMPARE(query.RangeLines(m_budget, options, &lines), Rmb);
  const QString mark(QChar(4));
  // The sign of an expense's budget is turned, -120 to 120, while the actual stays at -25. Here
  // the parent includes its child, 100 + 20, unlike in PeriodLines().
  QCOMPARE(lines, QStringList({QStringLiteral("0年第0季度,0002,餐饮0000001001,餐饮,-25,120"),
                               QStringLiteral("0年第0季度,0002,外出就餐") + mark + QStringLiteral("0000001002,外出就餐")
                                   + mark + QStringLiteral(",0,20"),
                               QStringLiteral("0年第0季度,0002,买菜") + mark + QStringLiteral("0000001003,买菜") + mark
                                   + QStringLiteral(",-25,0"),
                               QStringLiteral("0年第0季度,0002,交通0000001030,交通,0,50"),
                               QStringLiteral("0年第0季度,0001,工资0000001010,工资,0,2000")}));
}

void TestBudgets::linesWithoutAListGiveNothing()
{
  TReportSet options;
  options.SetBeginDate(QDate(2024, 1, 1));
  options.SetEndDate(QDate(2024, 1, 31));
  TBudgetQuery query;
  // Without a list to fill, the answer is 0 in place of a currency, so a caller can tell it from a
  // report that has no lines.
  QCOMPARE(query.PeriodLines(m_budget, options, nullptr), 0);
  QCOMPARE(query.RangeLines(m_budget, options, nullptr), 0);
}

void TestBudgets::periodsWithoutTheWorkTable()
{
  Exec(QStringLiteral("insert into TBSectIndex (SectY, SectQ, SectM) values (1999, 1, 1)"));
  // Writing to the period table is refused from here on. The periods have to come from memory, so
  // the report works as well on a book whose table cannot be written.
  Trigger(QStringLiteral("TBSectIndex"));
  TReportSet options;
  options.SetBeginDate(QDate(2024, 1, 1));
  options.SetEndDate(QDate(2024, 1, 31));
  TBudgetQuery query;
  TBudgetActualList list;
  QDate begin, end;
  QList<TSectPeriod> periods;
  QVERIFY(query.BuildSectIndex(options, begin, end, periods));
  // A single month, as year, quarter and month.
  QCOMPARE(periods, QList<TSectPeriod>({{2024, 1, 1}}));
  QCOMPARE(query.QueryByPeriods(m_budget, options, list), Rmb);
  DropTrigger();
  QCOMPARE(ListText(list), QStringLiteral("2024/1/1 1010:1000.00/0.00 | 2024/1/1 1001:-110.00/-70.00 | "
                                          "2024/1/1 1030:-50.00/0.00"));
  // The row planted above is still there, so the table was not emptied on the way to the refused
  // write.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBSectIndex where SectY=1999")), 1);  // untouched
}

void TestBudgets::currencyWithoutARateAddsToNoSum_data()
{
  QTest::addColumn<bool>("rated");
  QTest::addColumn<QString>("records");
  QTest::addColumn<QStringList>("unrated");
  QTest::newRow("dollars at their rate") << true << "1001:-150.00/-70.00" << QStringList();
  // Without a rate the 10 dollars are left out and their currency is named. Taken one for one,
  // they would have shown as -10.00.
  QTest::newRow("dollars without a rate") << false << "1001:-150.00/0.00" << QStringList{QStringLiteral("美元")};
}

void TestBudgets::currencyWithoutARateAddsToNoSum()
{
  QFETCH(bool, rated);
  QFETCH(QString, records);
  QFETCH(QStringList, unrated);
  if (!rated)
    BookContext::Ensure<TPriceMemory>().Clear();
  TBudgetQuery query;
  TBudgetActualList list;
  QCOMPARE(query.QueryMonth(m_budget, 2024, 5, list), Rmb);
  // The first record is enough: it is the parent of the category the dollars were booked under.
  QCOMPARE(ListText(list.mid(0, 1)), records);
  QCOMPARE(query.Unrated.size(), unrated.size());
  if (!unrated.isEmpty())
    QVERIFY2(query.Unrated.first() == unrated.first() || query.Unrated.first() == QString::number(Usd),
             qPrintable(query.Unrated.join(u',')));
}

void TestBudgets::overflowingBudgetEndsTheList()
{
  // A January amount that cannot be counted twice.
  Exec(QStringLiteral("insert into TBBudgetItem (BudgetID, CategoryID, Sum1) values (?, ?, ?)"),
       {m_budget, Travel, Money::FromRaw(Money::MaxRaw / 2 + 1)});
  // Emptied so that the entry found at the end comes from this query.
  KvTest::ClearLog();
  TReportSet options;
  options.SetBeginDate(QDate(2024, 1, 1));
  options.SetEndDate(QDate(2025, 1, 31));
  TBudgetQuery query;
  TBudgetActualList list;
  QCOMPARE(query.QueryRange(m_budget, options, list), Rmb);
  // 餐饮 comes before 旅行 and is kept: 13 x -100 for itself and -780 - 10 for its child make -2090.
  // The list stops at the overflow, so 交通 and 工资 after it are missing, while the call still
  // returns the currency.
  QCOMPARE(ListText(list), QStringLiteral("1001:-2090.00/-225.00"));  // the lines before it
  QVERIFY(KvTest::LogEntryCount() > 0);
}

// ---- the editor's arithmetic and its writes ------------------------------------------------

void TestBudgets::spreading_data()
{
  QTest::addColumn<qint64>("amount");
  QTest::addColumn<int>("kind");  // 12 a year's amount, 3 a quarter's
  QTest::addColumn<QString>("months");
  // Each month gets the amount divided by 12 and cut toward zero, and the last one takes what is
  // left: 100 / 12 gives 8, and 100 - 11 x 8 = 12 for December.
  QTest::newRow("a year of 100") << qint64(100) << 12 << "8 8 8 8 8 8 8 8 8 8 8 12";
  QTest::newRow("a year of -100") << qint64(-100) << 12 << "-8 -8 -8 -8 -8 -8 -8 -8 -8 -8 -8 -12";
  // An amount smaller than the number of months divides to 0 and falls wholly on the last month.
  QTest::newRow("a year of 11") << qint64(11) << 12 << "0 0 0 0 0 0 0 0 0 0 0 11";
  QTest::newRow("a quarter of 10") << qint64(10) << 3 << "3 3 4";
  QTest::newRow("a quarter of 2") << qint64(2) << 3 << "0 0 2";
  QTest::newRow("a quarter of -10") << qint64(-10) << 3 << "-3 -3 -4";
}

void TestBudgets::spreading()
{
  QFETCH(qint64, amount);
  QFETCH(int, kind);
  QFETCH(QString, months);
  QStringList parts;
  qint64 sum = 0;
  // Collects the text and the sum in one pass, because the two functions called below serve
  // different numbers of months.
  const auto add = [&](qint64 v) { parts << QString::number(v); sum += v; };
  if (kind == 12)
    for (qint64 v : BudgetCells::SpreadYear(amount))
      add(v);
  else
    for (qint64 v : BudgetCells::SpreadQuarter(amount))
      add(v);
  QCOMPARE(parts.join(u' '), months);
  QCOMPARE(sum, amount);  // nothing lost or made up
}

void TestBudgets::cellTexts_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("number");
  QTest::addColumn<qint64>("value");
  QTest::newRow("a fraction is cut") << "12.9" << true << qint64(12);
  QTest::newRow("a negative fraction toward zero") << "-12.9" << true << qint64(-12);
  QTest::newRow("empty is 0") << "" << true << qint64(0);
  // The value of a row that is no number is a filler; cellTexts() compares it only when the text
  // can be read.
  QTest::newRow("a lone minus") << "-" << false << qint64(0);
  QTest::newRow("a lone point") << "." << false << qint64(0);
  QTest::newRow("a minus and a point") << "-." << false << qint64(0);
  QTest::newRow("a minus behind") << "5-" << false << qint64(0);
  QTest::newRow("two points") << "1.2.3" << false << qint64(0);
  QTest::newRow("letters") << "abc" << false << qint64(0);
  QTest::newRow("beyond any amount") << "1e30" << false << qint64(0);
}

void TestBudgets::cellTexts()
{
  QFETCH(QString, text);
  QFETCH(bool, number);
  QFETCH(qint64, value);
  // Starts at -1, a value no row expects, so that reading the empty text as 0 has to set it.
  qint64 read = -1;
  QCOMPARE(BudgetCells::ReadWhole(text, read), number);
  if (number)
    QCOMPARE(read, value);
}

void TestBudgets::linesAreSavedTogetherOrNotAtAll()
{
  const int budget = SaveBudget(QStringLiteral("一起"));
  // The child stands before the parent, and the trigger refuses just the parent's row. The child's
  // line is therefore written first and has to be rolled back, which a refusal of the first line
  // would not show.
  QList<TBudgetLine> lines{{Dining, Flat(-10)}, {Food, Flat(-30)}};
  // The parent's line cannot be written: the child's is not kept either.
  Trigger(QStringLiteral("TBBudgetItem"), QStringLiteral("new.CategoryID=%1").arg(Food));
  QVERIFY(!SaveBudgetLines(budget, lines));
  DropTrigger();
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBBudgetItem where BudgetID=%1").arg(budget)), 0);
  QList<int> ids;
  // The same lines go in once the trigger is gone, and the IDs of the saved items are returned in
  // ids.
  QVERIFY(SaveBudgetLines(budget, lines, &ids));
  QCOMPARE(ids.size(), 2);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBBudgetItem where BudgetID=%1").arg(budget)), 2);
}

void TestBudgets::nameTakenBindsTheName_data()
{
  QTest::addColumn<QString>("name");
  // Names that would end a quoted text early if they were pasted into the SQL; the last one would
  // even turn the condition into one that holds for other rows.
  QTest::newRow("double quotes") << "我的\"预算\"";
  QTest::newRow("single quotes") << "it's";
  QTest::newRow("both") << "a' or \"1\"=\"1";
}

void TestBudgets::nameTakenBindsTheName()
{
  QFETCH(QString, name);
  TBudget budget;
  budget.Name = QStringLiteral("  ") + name + QStringLiteral(" ");
  budget.CurrTypeID = Rmb;
  QVERIFY(budget.Save());
  TBudget stored;
  QVERIFY(stored.Load(budget.ID));
  QCOMPARE(stored.Name, name);  // as typed, trimmed
  // The second argument is the budget to leave out of the search. Seen from m_budget the name is
  // taken, but a budget may keep its own name.
  QVERIFY(TBudget::NameTaken(name, m_budget));
  QVERIFY(!TBudget::NameTaken(name, budget.ID));  // its own name
  QVERIFY(!TBudget::NameTaken(name + QStringLiteral("x"), 0));
}

KV_TEST_MAIN(TestBudgets)
#include "tst_budgets.moc"

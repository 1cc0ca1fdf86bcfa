// The default budget of a book file: made when the book opens without any budget,
// and only then.

#include "Book.h"
#include "BookContext.h"
#include "BookFixture.h"
#include "BookServices.h"
#include "Budget.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "KvTest.h"

using namespace KvTest;

// Opens and closes a book file twice for each prepared state, then reads the budget table and the
// current-budget setting straight from the closed file. BookFixture supplies the book and its log,
// and the services are registered before each opening because the default budget is made while the
// book opens. The clock is fixed once for the whole class.
class TestBudgetBook : public QObject, private BookFixture {
  Q_OBJECT
private slots:
  void initTestCase() { Clock::SetFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0))); }
  void init()
  {
    StartBook();
    RegisterBookServices();
  }
  void cleanup() { FinishBook(); }

  void openingMakesTheDefaultBudget_data();
  void openingMakesTheDefaultBudget();
};

void TestBudgetBook::openingMakesTheDefaultBudget_data()
{
  QTest::addColumn<QString>("setup");
  QTest::addColumn<QString>("budgets");  // names after each of two openings
  QTest::addColumn<bool>("current");     // the default budget is the current one
  QTest::newRow("a new book") << "new" << "我的预算" << true;
  QTest::newRow("budgets, none current") << "budgets" << "旅行" << false;
  // One name is expected, not two: the budget of the first opening is deleted, and the second
  // opening has to make a new one.
  QTest::newRow("the current budget was deleted") << "deleted" << "我的预算" << true;
  QTest::newRow("the budget cannot be written") << "refused" << "" << false;
}

void TestBudgetBook::openingMakesTheDefaultBudget()
{
  QFETCH(QString, setup);
  QFETCH(QString, budgets);
  QFETCH(bool, current);
  const QString path = NewBook(QStringLiteral("预算.kv4"));
  // The row goes into the file before the opening, without touching the setting, so the book has a
  // budget but no current one.
  if (setup == u"budgets")
    ExecOnBook(path, QStringLiteral("insert into TBBudget (Name, CurrTypeID, BudgetWay) values ('旅行', 1, 1)"));
  // The trigger aborts an insert into TBBudget, so making the default budget fails while the rest
  // of the opening can go on.
  if (setup == u"refused")
    ExecOnBook(path, QStringLiteral("create trigger refuse before insert on TBBudget begin "
                                    "select raise(abort, 'refused'); end"));
  // The second opening shows that a default budget is not made twice; a duplicate would read
  // 我的预算,我的预算 below.
  for (int opening = 0; opening < 2; ++opening) {
    QCOMPARE(m_book->OpenBook(path, QString()), 0);  // a book without its budget still opens
    if (setup == u"deleted" && opening == 0) {
      // The budget window deletes the current budget; the next opening makes another.
      TBudget budget;
      QVERIFY(budget.Load(TBusiSetting().GetCurBudgetID()));
      QVERIFY(budget.Delete());
      QCOMPARE(TBusiSetting().GetCurBudgetID(), 0);
    }
    m_book->CloseBook();
  }
  QCOMPARE(ValueOnBook(path, QStringLiteral("select group_concat(Name, ',') as v from TBBudget")), budgets);
  const QString row3 = ValueOnBook(path, QStringLiteral("select SysValue as v from TBsystem where ID=3"));
  const QString newest = ValueOnBook(path, QStringLiteral("select max(ID) as v from TBBudget"));
  // The newest budget has the highest ID. After a deletion this proves that the setting points to
  // the replacement, not to the deleted row.
  if (current)
    QCOMPARE(row3, newest);
  else
    QCOMPARE(row3, QStringLiteral("0"));
  // The setting is overwritten in place; a second row with ID 3 would make its value ambiguous.
  QCOMPARE(ValueOnBook(path, QStringLiteral("select count(*) as v from TBsystem where ID=3")), QStringLiteral("1"));
  if (setup == u"refused")
    QVERIFY(ReadLog().contains(QStringLiteral("default budget")));
}

KV_TEST_MAIN(TestBudgetBook)
#include "tst_budgetbook.moc"

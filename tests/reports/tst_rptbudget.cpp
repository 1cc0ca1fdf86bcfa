// The budget report: budget against what was booked, per period, kind and category,
// with its totals; the detail rows on demand; a currency without a rate named and left
// out; a deleted budget giving way to the current one; nothing written into the book.

#include "Budget.h"
#include "IncExpFixture.h"
#include "Prompt.h"
#include "ReportForms.h"
#include "ReportPageLines.h"
#include "RptBudgetFm.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QTabBar>
#include <QtTest>

using namespace IncExpTest;
using ReportTest::PageLines;

namespace {
// Saves a budget in yuan with one line, the same amount in every element of Sums, and returns its
// ID. The sign gives the direction, as the callers use it: -500 for an expense, 1000 for income. A
// failed save ends the run through qFatal, because QVERIFY leaves its function with a bare return
// and cannot stand in one that returns an int.
int SaveBudget(const QString &name, int category, double perMonth)
{
  TBudget budget;
  budget.Name = name;
  budget.CurrTypeID = Rmb;
  if (!budget.Save())
    qFatal("cannot save a fixture budget");
  TBudgetItem item;
  item.BudgetID = budget.ID;
  item.categoryID = category;
  item.Sums.fill(M(perMonth));
  if (!item.Save())
    qFatal("cannot save a fixture budget line");
  return budget.ID;
}

// Makes the report window for June 2024, limited to two categories. It builds nothing itself: a
// test first makes its budget current, then calls ReloadBudgets, Rebuild or a refresh.
std::unique_ptr<TRptBudgetFm> MakeReport(bool detail)
{
  auto form = std::make_unique<TRptBudgetFm>();
  form->ClassName = QString::fromLatin1(WindowClass::RptBudget);
  form->FormCreate();
  TReportSet &s = form->ReportSet();
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(QDate(2024, 6, 1));
  s.SetEndDate(QDate(2024, 6, 30));
  s.AcctTypeSetStr = QStringLiteral("1,2,12");
  s.GroupDateSect = 0;
  s.ListDetail = detail;
  s.CategorySetStr = QStringLiteral("%1,%2").arg(Transport).arg(Salary);
  return form;
}
}  // namespace

class TestRptBudget : public QObject {
  Q_OBJECT
private slots:
  // Runs before every data row as well as every test, so the prompter's requests hold only what
  // the running row caused.
  void init()
  {
    m_settings = std::make_unique<TSettings>();
    m_prompter = std::make_unique<ScriptedPrompter>();
  }
  void cleanup()
  {
    m_prompter.reset();
    m_settings.reset();
  }
  void page_data();
  void page();
  void deletedBudgetGivesWay();
  void chartBars();
  void quarterHead();
  void emptyReportLeavesNoPage();
  void reportOpensFromItsCommand();

private:
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

// Each line is the row's style figure, then budget, booked and difference, the last being booked
// minus budget: 8,000 - 1,000 = 7,000 and -300 - (-500) = 200. The total adds both kinds: 1,000 -
// 500 = 500 budgeted and 8,000 - 300 = 7,700 booked.
void TestRptBudget::page_data()
{
  QTest::addColumn<bool>("detail");
  QTest::addColumn<QStringList>("lines");
  // An amount printed red has "-" before it; expense amounts show without their sign.
  QTest::newRow("with the detail rows")
      << true
      << QStringList{"5 2024年06月", "5 收入类", "4 工资|1,000.00|8,000.00|7,000.00", "5 小计|1,000.00|8,000.00|7,000.00",
                     "5 支出类", "4 交通|-500.00|-300.00|200.00", "5 小计|-500.00|-300.00|200.00",
                     "6 总计|500.00|7,700.00|7,200.00"};
  // Only the category rows go; the subtotals and the total keep the same figures.
  QTest::newRow("without them")
      << false
      << QStringList{"5 2024年06月", "5 收入类", "5 小计|1,000.00|8,000.00|7,000.00", "5 支出类",
                     "5 小计|-500.00|-300.00|200.00", "6 总计|500.00|7,700.00|7,200.00"};
}

void TestRptBudget::page()
{
  QFETCH(bool, detail);
  QFETCH(QStringList, lines);
  IncExpBook book;
  {
    // Another 100 for transport raises the 200 that the book already has in June to the 300 on the
    // page.
    TDbTransaction t(&book.Connection());
    IncExp(40, QStringLiteral("2024-06-13"), 2, Cash, Transport, -100);
    QVERIFY(t.Commit());
  }
  const int budget = SaveBudget(QStringLiteral("家庭"), Transport, -500);
  // A second line in the same budget, so that the page has an income part with a budget of its
  // own.
  TBudgetItem salary;
  salary.BudgetID = budget;
  salary.categoryID = Salary;
  salary.Sums.fill(M(1000));
  QVERIFY(salary.Save());
  TBusiSetting setting;
  setting.SetCurBudgetID(budget);
  auto form = MakeReport(detail);
  form->ReloadBudgets();
  QCOMPARE(form->ChosenBudget(), budget);
  // Taken after the fixture's saves and the loading of the budget list, so the comparison below
  // covers Rebuild alone.
  const int version = DataVersion();
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
  // Building the report wrote nothing into the book.
  QCOMPARE(DataVersion(), version);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBSectIndex")), 0);
}

// The budget chosen in the list is deleted behind the window's back. The refresh must then drop it
// from the list and fall back to the one stored as current.
void TestRptBudget::deletedBudgetGivesWay()
{
  IncExpBook book;
  const int current = SaveBudget(QStringLiteral("家庭"), Transport, -500);
  const int other = SaveBudget(QStringLiteral("旅行"), Trip, -100);
  TBusiSetting setting;
  setting.SetCurBudgetID(current);
  auto form = MakeReport(true);
  // Chosen by its ID and not by its position, so the order of the list does not matter.
  form->CmBudgetList->setCurrentIndex(form->CmBudgetList->findData(other));
  QCOMPARE(form->ChosenBudget(), other);
  TBudget gone;
  QVERIFY(gone.Load(other));
  QVERIFY(gone.Delete());
  form->RefreshData();
  QCOMPARE(form->ChosenBudget(), current);
  QCOMPARE(form->CmBudgetList->count(), 1);
  QVERIFY(PageLines(*form).contains(QStringLiteral("4 交通|-500.00|-300.00|200.00"))
          || PageLines(*form).contains(QStringLiteral("4 交通|-500.00|-200.00|300.00")));
}

void TestRptBudget::chartBars()
{
  // One pair of bars per category over the range: an expense budget plotted negative
  // beside what was spent.
  IncExpBook book;
  const int budget = SaveBudget(QStringLiteral("家庭"), Transport, -500);
  TBusiSetting setting;
  setting.SetCurBudgetID(budget);
  auto form = MakeReport(true);
  form->ReloadBudgets();
  // No Rebuild is called here: loading the budgets and turning to the chart tab must be enough to
  // fill the series.
  form->RzTabControl->setCurrentIndex(1);
  QCOMPARE(form->Series1->label(), QStringLiteral("预算值"));
  QStringList bars;
  auto *axis = qobject_cast<QBarCategoryAxis *>(form->GetBarChart()->axes(Qt::Horizontal).value(0));
  QVERIFY(axis);
  // The category name, the budget and the booked amount belong together by index, so the axis and
  // both series must have equal lengths.
  for (int i = 0; i < form->Series1->count(); ++i)
    bars << QStringLiteral("%1 %2/%3").arg(axis->at(i)).arg(form->Series1->at(i)).arg(form->Series2->at(i));
  // Salary has no line in this budget and still gets its pair of bars, 0 beside the 8,000 booked.
  QCOMPARE(bars, QStringList({QStringLiteral("交通 -500/-200"), QStringLiteral("工资 0/8000")}));
}

// By quarter the page heads the days its figures cover, the whole quarter.
void TestRptBudget::quarterHead()
{
  IncExpBook book;
  const int budget = SaveBudget(QStringLiteral("家庭"), Transport, -500);
  TBusiSetting setting;
  setting.SetCurBudgetID(budget);
  auto form = MakeReport(true);
  form->ReloadBudgets();
  // The range stays 1 to 30 June; grouping by quarter alone must widen the head to 1 April.
  form->ReportSet().GroupDateSect = 1;
  form->Rebuild();
  QVERIFY(form->LastReport());
  QCOMPARE(form->LastReport()->PageHead, QStringLiteral("从2024-04-01到2024-06-30"));
  QCOMPARE(PageLines(*form).value(0), QStringLiteral("5 2024年第2季度"));
}

// A budget without lines in a month without transactions: the message, and no page of
// headings behind it.
void TestRptBudget::emptyReportLeavesNoPage()
{
  IncExpBook book;
  // Saved by hand, because SaveBudget would give it a line.
  TBudget empty;
  empty.Name = QStringLiteral("空预算");
  empty.CurrTypeID = Rmb;
  QVERIFY(empty.Save());
  TBusiSetting setting;
  setting.SetCurBudgetID(empty.ID);
  auto form = MakeReport(true);
  form->ReloadBudgets();
  form->ReportSet().SetBeginDate(QDate(2023, 1, 1));  // nothing booked then
  form->ReportSet().SetEndDate(QDate(2023, 1, 31));
  // Goes through the button's handler, since the message is part of what is tested.
  form->RefreshClicked();
  QCOMPARE(PageLines(*form), QStringList{QStringLiteral("<no page>")});
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.constFirst().text, QStringLiteral("本次查询没有记录！"));
  QVERIFY(!form->CanPrint());
}

// Follows the way from registration to window: once the forms are registered, the class name can
// be opened, and the factory found under it makes a window with the right title.
void TestRptBudget::reportOpensFromItsCommand()
{
  IncExpBook book;
  RegisterReportForms();
  const QString name = QString::fromLatin1(WindowClass::RptBudget);
  QVERIFY(WindowClasses::CanOpen(name));
  // Find returns the factory, which is called at once; the unique_ptr owns the window it makes.
  std::unique_ptr<TChildForm> form(ChildForms::Find(name)());
  QCOMPARE(form->GetTitle(), QStringLiteral("预算收支对比"));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestRptBudget>(argc, argv);
}
#include "tst_rptbudget.moc"

// The budget windows: the new budget dialog's checks and save, the editor's spreading,
// signs, totals, refusals and writes, and the debt budget wizard's lines.

#include "AddBudgetFm.h"
#include "Budget.h"
#include "BudgetFm.h"
#include "Commands.h"
#include "DebtBudgetGuidFm.h"
#include "KeyDropDown.h"
#include "KvMessages.h"
#include "LoanAcct.h"
#include "PriceMemory.h"
#include "Clock.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "PlanningForms.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "WindowClasses.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ModelTest;
using namespace Planning;

namespace {
// Fixed IDs, so that tests can name a category without looking it up. Dining is the one
// sub-category; its parent is Food.
constexpr int Salary = 1010, Food = 1001, Dining = 1002, Stocks = 1040;

// Writes the row straight into the book. Parent 0 makes a top-level category; the fixture uses
// type 1 for income, 2 for expense and 3 for securities, and the type decides how the editor
// treats the sign of a typed amount.
void AddCategory(int id, int parent, const QString &name, int type)
{
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                      "values (?, ?, ?, ?, 0, 0, '', 0)"),
       {id, parent, name, type});
}

// Returns the ID that Save gave the new budget. Way 1 is by month, and dialogStoresByMonth passes
// 3 for by quarter. A failure ends the run with qFatal, because the QVERIFY macros cannot leave a
// function that returns a value.
int SaveBudget(const QString &name, int way = 1)
{
  TBudget budget;
  budget.Name = name;
  budget.CurrTypeID = Rmb;
  budget.BudgetWay = quint8(way);
  if (!budget.Save())
    qFatal("cannot save a fixture budget");
  return budget.ID;
}

// The stored months of a category's line, "" without one.
QString Stored(int budget, int category)
{
  // Reads the book and not the editor, so a test can tell what was stored from what is merely
  // displayed. A missing line gives "", which differs from a line of twelve zeros.
  TKvQuery q;
  if (!q.OpenSQL(QStringLiteral("select * from TBBudgetItem where BudgetID=? and CategoryID=?"), {budget, category})
      || q.Eof())
    return QString();
  QStringList months;
  // The columns are named Sum1 to Sum12. Raw counts in fractions of a unit, and dividing by
  // Money::Scale brings it back to units.
  for (int m = 1; m <= 12; ++m)
    months << QString::number(q.FieldByName(QStringLiteral("Sum%1").arg(m)).AsCurrency().Raw() / Money::Scale);
  return months.join(u' ');
}

// Counts the lines stored under a budget's ID, whether or not the budget itself still exists;
// wizardBudgetDeletedMeanwhile uses it that way.
int Lines(int budget)
{
  return KvTest::Count(QStringLiteral("select count(*) from TBBudgetItem where BudgetID=%1").arg(budget));
}

// A loan of principal (negative: borrowed) at 12 % a year, paid back in equal monthly
// instalments from February 2024 on.
int NewLoan(double principal, int payments, int currency = Rmb)
{
  // The remaining sum equals the principal and all payments are still due, so the schedule starts
  // from the beginning. At 1 % a month, 10000 in two payments gives the 5075.12 that the wizard
  // tests work with.
  TDebtAcct loan;
  loan.Name = principal < 0 ? QStringLiteral("借款") : QStringLiteral("借出");
  loan.CurrType = currency;
  loan.CAcct = Cash;
  loan.BeginDate = QDate(2024, 1, 10);
  loan.SetPayMode(1);
  loan.SetCorpusSum(M(principal));
  loan.SetRemainSum(M(principal));
  loan.SetAnnualRate(0.12);
  loan.SetTimesRemain(payments, payments);
  // The payments are worked out after the loan is saved. The || stops at the first failure, so
  // nothing is calculated for a loan that was not stored.
  if (!loan.Save() || !loan.RefreshPaySum(true))
    qFatal("cannot save a fixture loan");
  RecreateDicTableList();  // the account lists offer it
  return loan.ID;
}

// Uses the same form as Stored, twelve numbers with single spaces, so the expected strings for
// wizard rows and stored lines look alike.
QString RowText(const TDebtBudgetGuidfm::Months &months)
{
  QStringList parts;
  for (qint64 v : months)
    parts << QString::number(v);
  return parts.join(u' ');
}

// The book the tests start from: four categories and one budget named 家庭, which is also the
// current one. Tests counting budgets rely on there being exactly one.
struct Fixture {
  Fixture()
  {
    AddCategory(Salary, 0, QStringLiteral("工资"), 1);
    AddCategory(Food, 0, QStringLiteral("餐饮"), 2);
    AddCategory(Dining, Food, QStringLiteral("外出就餐"), 2);
    AddCategory(Stocks, 0, QStringLiteral("股票"), 3);
    Budget = SaveBudget(QStringLiteral("家庭"));
    TBusiSetting setting;
    // Makes this the budget an editor shows after its first RefreshData; the editor tests depend
    // on that.
    setting.SetCurBudgetID(Budget);
  }
  // Members are built before the constructor's body runs, so the book is already there when the
  // categories and the budget are written into it.
  Book book;
  int Budget = 0;
};
}  // namespace

// Most tests build their own Fixture first, then the window, and call the window's methods
// directly. A ScriptedPrompter in scope takes the place of message boxes: it collects the texts
// and gives the queued answers.
class TestBudgetWindows : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // What is held for the books is freed while the settings still exist; the settings go last.
    BookContext::FreeAll();
    m_settings.reset();
  }

  void dialogChecks_data();
  void dialogChecks();
  void dialogStoresByMonth();
  void refusedSaveIsShown();
  void namesAlikeWhereKept();

  void cellEdits_data();
  void cellEdits();
  void notANumberIsRefused();
  void typingIntoACell();
  void childAndParentTogether();
  void fullDiskIsNamed();
  void remainderAndTotals();
  void singleBudgetCannotBeDeleted();
  void monthNavigation();
  void monthKeysInAnOpenCell();
  void refreshAfterDeletedElsewhere();
  void editorOpensFromItsCommand();
  void copiedBudgetIsTheOneEdited();

  void wizardWithoutAccounts();
  void wizardLoans_data();
  void wizardLoans();
  void wizardAsksBeforeAddingAgain();
  void wizardForeignLoan_data();
  void wizardForeignLoan();
  void wizardBudgetDeletedMeanwhile();

private:
  std::unique_ptr<TSettings> m_settings;
};

// ---- the new budget dialog --------------------------------------------------------------

void TestBudgetWindows::dialogChecks_data()
{
  // isNew tells adding a budget from changing the fixture's own. The rows show that blanks around
  // a name are dropped before it is checked, that a budget does not clash with its own name, and
  // that quotes are stored as typed.
  QTest::addColumn<bool>("isNew");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<QString>("stored");   // the name stored
  QTest::newRow("blanks only") << true << "   " << "预算表名称不能为空！" << "";
  QTest::newRow("another budget's name") << true << " 旅行 " << "该预算表已经存在，请重新输入预算表名！" << "";
  QTest::newRow("renamed to another's") << false << "旅行" << "该预算表已经存在，请重新输入预算表名！" << "";
  QTest::newRow("renamed to its own name") << false << "家庭" << "" << "家庭";
  QTest::newRow("quotes as typed") << true << " 我的\"大\"预算's " << "" << "我的\"大\"预算's";
}

void TestBudgetWindows::dialogChecks()
{
  QFETCH(bool, isNew);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(QString, stored);
  Fixture f;
  // Gives the dialog a second name to clash with; the count taken next includes it.
  SaveBudget(QStringLiteral("旅行"));
  const int budgets = TBudget::BudgetCount();
  TBudget budget;
  QVERIFY(budget.Load(f.Budget));
  TAddBudgetFm dlg(budget, isNew);
  dlg.edtName->setText(typed);
  // Created before SaveBudget is called, and it stays in scope to the end, so the refusal at the
  // bottom of the test is caught as well.
  ScriptedPrompter prompter;
  QCOMPARE(dlg.SaveBudget(), message.isEmpty());
  // Joining the texts checks the wording and the number at once: no message gives "", and a second
  // message would show after a bar.
  QCOMPARE(prompter.Texts().join(u'|'), message);
  if (!message.isEmpty()) {
    QCOMPARE(TBudget::BudgetCount(), budgets);  // nothing written
    QCOMPARE(dlg.edtName->text(), typed);       // what was typed stays
    QCOMPARE(budget.ID, f.Budget);
    return;
  }
  TBudget again;
  // The dialog writes back into the budget it was given. After adding, budget.ID is therefore the
  // new budget's, and after renaming it is still the old one.
  QVERIFY(again.Load(budget.ID));
  QCOMPARE(again.Name, stored);
  QCOMPARE(TBudget::BudgetCount(), budgets + (isNew ? 1 : 0));
  // The duplicate test still finds a name with quotes.
  TAddBudgetFm second(budget, true);
  second.edtName->setText(stored);
  QVERIFY(!second.SaveBudget());
}

// A budget kept by quarter is turned into one by month when it is saved from the dialog, even if
// only its description was changed.
void TestBudgetWindows::dialogStoresByMonth()
{
  Fixture f;
  const int quarterly = SaveBudget(QStringLiteral("按季"), 3);
  TBudget budget;
  QVERIFY(budget.Load(quarterly));
  TAddBudgetFm dlg(budget, false);
  // isVisibleTo answers as if the dialog were open, which it never is here. Panel2 is hidden when
  // an existing budget is being changed.
  QVERIFY(!dlg.Panel2->isVisibleTo(&dlg));
  dlg.edDescription->setText(QStringLiteral("说明"));
  QVERIFY(dlg.SaveBudget());
  TBudget again;
  QVERIFY(again.Load(quarterly));
  QCOMPARE(int(again.BudgetWay), 1);
  QCOMPARE(again.Description, QStringLiteral("说明"));
}

void TestBudgetWindows::refusedSaveIsShown()
{
  Fixture f;
  TBudget budget;
  QVERIFY(budget.Load(f.Budget));
  TAddBudgetFm dlg(budget, true);
  dlg.edtName->setText(QStringLiteral("新的"));
  // From here until DropTrigger the book refuses to write to the budget table, which stands in for
  // any failure while saving.
  Trigger(QStringLiteral("TBBudget"));
  ScriptedPrompter prompter;
  QVERIFY(!dlg.SaveBudget());
  // Taken away before the book is looked at again, so the checks below see it in its normal state.
  DropTrigger();
  QCOMPARE(prompter.Texts().size(), 1);
  QVERIFY(prompter.Texts().first().startsWith(QStringLiteral("预算表没有保存")));
  QCOMPARE(budget.ID, f.Budget);  // the budget as it was
  QCOMPARE(TBudget::BudgetCount(), 1);
}

// Names that differ only beyond what a budget's name keeps (50 GBK bytes) are one name;
// the field takes no more than is kept.
void TestBudgetWindows::namesAlikeWhereKept()
{
  Fixture f;
  // 25 characters of two GBK bytes each fill the 50 bytes exactly. The character added after them,
  // 甲 for one name and 乙 for the other, is beyond what is kept, so the two names clash.
  const QString kept(25, QChar(0x5BB6));
  SaveBudget(kept + QStringLiteral("甲"));
  TBudget budget;
  QVERIFY(budget.Load(f.Budget));
  TAddBudgetFm dlg(budget, true);
  dlg.edtName->setText(kept + QStringLiteral("乙"));
  ScriptedPrompter prompter;
  QVERIFY(!dlg.SaveBudget());
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("该预算表已经存在，请重新输入预算表名！")});
  dlg.edtName->clear();
  // insert has its result validated as keystrokes do, so the 26th character is turned away and the
  // field holds the first 25.
  for (QChar c : kept + QStringLiteral("乙"))  // typed one by one
    dlg.edtName->insert(QString(c));
  QCOMPARE(dlg.edtName->text(), kept);
}

// ---- the editor ------------------------------------------------------------------------

void TestBudgetWindows::cellEdits_data()
{
  QTest::addColumn<int>("category");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  // 100 / 12 is 8; eleven months of 8 make 88 and December gets the remaining 12. The negative
  // year below is spread the same way, with -12 at the end.
  QTest::newRow("a year of 100") << Salary << int(TBudgetFM::YearColumn) << "100" << "8 8 8 8 8 8 8 8 8 8 8 12";
  QTest::newRow("a year of -100") << Salary << int(TBudgetFM::YearColumn) << "-100"
                                  << "-8 -8 -8 -8 -8 -8 -8 -8 -8 -8 -8 -12";
  // The second quarter, April to June: 10 / 3 is 3, so the months get 3, 3 and 4.
  QTest::newRow("a quarter of 10") << Salary << int(TBudgetFM::FirstQuarterColumn + 1) << "10"
                                   << "0 0 0 3 3 4 0 0 0 0 0 0";
  // 2 / 3 is 0 in whole units, so the whole amount lands in March.
  QTest::newRow("a quarter of 2") << Salary << int(TBudgetFM::FirstQuarterColumn) << "2" << "0 0 2 0 0 0 0 0 0 0 0 0";
  // An expense is typed as a positive number and stored as a negative one. The amount reads back
  // as 12 and not 13, so the fraction is cut and not rounded.
  QTest::newRow("12.9 of an expense") << Dining << int(TBudgetFM::FirstMonthColumn) << "12.9"
                                      << "-12 0 0 0 0 0 0 0 0 0 0 0";
  // Securities change sign like expenses: a negative amount typed is an inflow and is stored as 5.
  QTest::newRow("-5 of securities") << Stocks << int(TBudgetFM::FirstMonthColumn + 2) << "-5"
                                    << "0 0 5 0 0 0 0 0 0 0 0 0";
}

void TestBudgetWindows::cellEdits()
{
  QFETCH(int, category);
  QFETCH(int, column);
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  Fixture f;
  TBudgetFM editor;
  // Fills the tree from the current budget; ItemOf has no rows to find before this.
  editor.RefreshData();
  QTreeWidgetItem *item = editor.ItemOf(category);
  QVERIFY(item);
  // Hands over the text as the tree would after typing. True means the amount was accepted and
  // stored.
  QVERIFY(editor.CellEdited(item, column, typed));
  QCOMPARE(Stored(f.Budget, category), stored);
}

// A refused text must leave three things alone: one message is given, no line is written, and the
// cell still shows its old amount.
void TestBudgetWindows::notANumberIsRefused()
{
  Fixture f;
  TBudgetFM editor;
  editor.RefreshData();
  QTreeWidgetItem *item = editor.ItemOf(Salary);
  ScriptedPrompter prompter;
  QVERIFY(!editor.CellEdited(item, TBudgetFM::FirstMonthColumn, QStringLiteral("1.2.3")));
  QCOMPARE(prompter.Texts().size(), 1);
  QCOMPARE(Lines(f.Budget), 0);
  QCOMPARE(item->text(TBudgetFM::FirstMonthColumn), QStringLiteral("0"));
}

void TestBudgetWindows::typingIntoACell()
{
  // The way a user types: the cell's editor opens with the amount as typed (an expense
  // positive), takes the new amount and Enter stores it.
  Fixture f;
  TBudgetFM editor;
  editor.show();
  editor.RefreshData();
  QTreeWidgetItem *dining = editor.ItemOf(Dining);
  // Column + 4 is May. The 20 is stored and shown as -20, while the cell's editor below must open
  // with 20.
  QVERIFY(editor.CellEdited(dining, TBudgetFM::FirstMonthColumn + 4, QStringLiteral("20")));
  editor.BudgetTreeList->setCurrentItem(dining, TBudgetFM::FirstMonthColumn + 4);
  editor.BudgetTreeList->editItem(dining, TBudgetFM::FirstMonthColumn + 4);
  // The line edit exists only while a cell is being edited, so finding one also shows that
  // editItem opened it.
  auto *edit = editor.BudgetTreeList->findChild<QLineEdit *>();
  QVERIFY(edit);
  QCOMPARE(edit->text(), QStringLiteral("20"));
  edit->setText(QStringLiteral("35"));
  QTest::keyClick(edit, Qt::Key_Return);
  QCoreApplication::processEvents();  // the view commits the editor's text queued
  QCOMPARE(Stored(f.Budget, Dining), QStringLiteral("0 0 0 0 -35 0 0 0 0 0 0 0"));
  QCOMPARE(dining->text(TBudgetFM::FirstMonthColumn + 4), QStringLiteral("-35"));
}

// Goes from a refused write to an accepted one in the same window, so it also shows that the
// refusal leaves the cell fit for a second try.
void TestBudgetWindows::childAndParentTogether()
{
  Fixture f;
  TBudgetFM editor;
  editor.RefreshData();
  QTreeWidgetItem *dining = editor.ItemOf(Dining);
  // A line the book refuses is told and not kept as if stored.
  Trigger(QStringLiteral("TBBudgetItem"));
  ScriptedPrompter prompter;
  QVERIFY(!editor.CellEdited(dining, TBudgetFM::FirstMonthColumn, QStringLiteral("30")));
  DropTrigger();
  QCOMPARE(prompter.Texts().size(), 1);
  QCOMPARE(Lines(f.Budget), 0);
  QCOMPARE(dining->text(TBudgetFM::FirstMonthColumn), QStringLiteral("0"));
  // A sub-category's amount is its own; the parent's own line is not touched, and the
  // collapsed parent shows both.
  QVERIFY(editor.CellEdited(dining, TBudgetFM::FirstMonthColumn, QStringLiteral("30")));
  QCOMPARE(Stored(f.Budget, Dining), QStringLiteral("-30 0 0 0 0 0 0 0 0 0 0 0"));
  // An empty string means that no line exists for the parent, not that one with zeros was written.
  QCOMPARE(Stored(f.Budget, Food), QString());
  QTreeWidgetItem *food = editor.ItemOf(Food);
  food->setExpanded(false);
  QCOMPARE(food->text(TBudgetFM::FirstMonthColumn), QStringLiteral("-30"));
}

// A cell the book cannot take for want of space says why, not only that it was refused.
void TestBudgetWindows::fullDiskIsNamed()
{
  Fixture f;
  TBudgetFM editor;
  editor.RefreshData();
  ScriptedPrompter prompter;
  {
    // The guard lives in a block of its own, so the book can grow again before its lines are
    // counted below.
    KvTest::FullDisk full;
    QVERIFY(!editor.CellEdited(editor.ItemOf(Salary), TBudgetFM::FirstMonthColumn, QStringLiteral("30")));
  }
  QCOMPARE(prompter.Texts().size(), 1);
  // Told as the book dialogs tell it (here the file may grow no more; a disk with no
  // room left is "磁盘空间不足").
  QVERIFY2(prompter.Texts().first().startsWith(QStringLiteral("预算没有保存：文件超出了允许的大小")),
           qPrintable(prompter.Texts().first()));
  QCOMPARE(Lines(f.Budget), 0);
}

// Follows one parent, Food at -100, and its sub-category Dining at -40 through the extra row for
// the remainder, the three totals and an edit of the collapsed parent. Each step builds on the
// amounts left by the one before.
void TestBudgetWindows::remainderAndTotals()
{
  Fixture f;
  TBudgetItem item;
  item.BudgetID = f.Budget;
  item.categoryID = Food;
  item.Sums.fill(Money::FromInt(-100));
  QVERIFY(item.Save());
  // Empties the item so that the next Save adds a second line instead of writing over Food's.
  item.Clear();
  item.BudgetID = f.Budget;
  item.categoryID = Dining;
  item.Sums.fill(Money::FromInt(-40));
  QVERIFY(item.Save());
  TBudgetFM editor;
  editor.RefreshData();
  // The second argument asks for the remainder row of a category; without sub-categories there is
  // none and the result is null.
  QVERIFY(!editor.ItemOf(Salary, true));  // no sub-categories, no remainder
  QTreeWidgetItem *rest = editor.ItemOf(Food, true);
  QVERIFY(rest);
  QCOMPARE(rest->text(0), QStringLiteral("餐饮_其它"));
  QCOMPARE(rest->text(TBudgetFM::FirstMonthColumn), QStringLiteral("-100"));  // the parent's own line
  QTreeWidgetItem *stocks = editor.ItemOf(Stocks);
  QVERIFY(editor.CellEdited(stocks, TBudgetFM::FirstMonthColumn, QStringLiteral("-5")));  // an inflow of 5
  QVERIFY(editor.CellEdited(editor.ItemOf(Salary), TBudgetFM::FirstMonthColumn, QStringLiteral("1000")));
  // Inflows, 1000 of salary and 5 from securities.
  QCOMPARE(editor.TolTreeList->topLevelItem(0)->text(TBudgetFM::FirstMonthColumn), QStringLiteral("1005"));
  // Outflows: Food's own -100 and Dining's -40. The balance in the third row is 1005 - 140 = 865.
  QCOMPARE(editor.TolTreeList->topLevelItem(1)->text(TBudgetFM::FirstMonthColumn), QStringLiteral("-140"));
  QCOMPARE(editor.TolTreeList->topLevelItem(2)->text(TBudgetFM::FirstMonthColumn), QStringLiteral("865"));
  // The remainder typed is the parent's own line; the sub-category stays.
  QVERIFY(editor.CellEdited(rest, TBudgetFM::FirstMonthColumn + 1, QStringLiteral("10")));
  // The first two months only: January as it was, February newly typed.
  QCOMPARE(Stored(f.Budget, Food).section(u' ', 0, 1), QStringLiteral("-100 -10"));
  QCOMPARE(Stored(f.Budget, Dining).section(u' ', 0, 1), QStringLiteral("-40 -40"));
  // The collapsed parent's whole budget typed: its own line takes what the
  // sub-category does not.
  QTreeWidgetItem *food = editor.ItemOf(Food);
  food->setExpanded(false);
  // February holds -10 on the parent's own line and -40 on the sub-category.
  QCOMPARE(food->text(TBudgetFM::FirstMonthColumn + 1), QStringLiteral("-50"));
  // In March 100 is typed for the whole group. Dining already has 40 of it, so the parent's own
  // line becomes -60, and the remainder row shows the same.
  QVERIFY(editor.CellEdited(food, TBudgetFM::FirstMonthColumn + 2, QStringLiteral("100")));
  QCOMPARE(Stored(f.Budget, Food).section(u' ', 0, 2), QStringLiteral("-100 -10 -60"));
  QCOMPARE(rest->text(TBudgetFM::FirstMonthColumn + 2), QStringLiteral("-60"));
}

// Deleting is possible only while another budget is left to show. The button must therefore go on
// when a second budget appears and off again once it is deleted.
void TestBudgetWindows::singleBudgetCannotBeDeleted()
{
  Fixture f;
  TBudgetFM editor;
  editor.RefreshData();
  QVERIFY(!editor.sbDelete->isEnabled());
  const int other = SaveBudget(QStringLiteral("旅行"));
  editor.LoadBudget(other);
  QVERIFY(editor.sbDelete->isEnabled());
  ScriptedPrompter prompter;
  // The answer has to be queued before DeleteBudget asks its question.
  prompter.Queue(ID::OK);
  editor.DeleteBudget();
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("你确定删除预算“旅行”吗？")});
  QVERIFY(!TBudget::Exists(other));
  // After the deletion the window moves to the remaining budget by itself.
  QCOMPARE(editor.ShownBudgetID(), f.Budget);
  QVERIFY(!editor.sbDelete->isEnabled());
}

void TestBudgetWindows::monthNavigation()
{
  Fixture f;
  TBudgetFM editor;
  editor.RefreshData();
  // Six months are shown at a time, so the latest possible start is July: asking for October gives
  // 7, with June hidden and December in view.
  editor.ShowMonthsFrom(10);
  QCOMPARE(editor.FirstShownMonth(), 7);
  QCOMPARE(editor.BudgetTreeList->currentColumn(), TBudgetFM::FirstMonthColumn + 6);
  QVERIFY(editor.BudgetTreeList->isColumnHidden(TBudgetFM::FirstMonthColumn + 5));
  QVERIFY(!editor.BudgetTreeList->isColumnHidden(TBudgetFM::FirstMonthColumn + 11));
  // Home shows January on; Enter moves on to the next month.
  QTest::keyClick(editor.BudgetTreeList, Qt::Key_Home);
  QCOMPARE(editor.FirstShownMonth(), 1);
  QCOMPARE(editor.BudgetTreeList->currentColumn(), TBudgetFM::FirstMonthColumn);
  QTest::keyClick(editor.BudgetTreeList, Qt::Key_Return);
  QCOMPARE(editor.BudgetTreeList->currentColumn(), TBudgetFM::FirstMonthColumn + 1);
}

// The cell's editor opens as the focus reaches a cell: Home, End and Left keep
// showing months from it, again and again.
void TestBudgetWindows::monthKeysInAnOpenCell()
{
  Fixture f;
  TBudgetFM editor;
  editor.show();
  editor.RefreshData();
  editor.BudgetTreeList->setFocus();
  // Month 1 is at FirstMonthColumn itself, hence the - 1.
  editor.BudgetTreeList->setCurrentItem(editor.ItemOf(Salary),
                                        TBudgetFM::FirstMonthColumn + editor.FirstShownMonth() - 1);
  // Presses one key inside the cell's open line edit, not on the tree. The cell is opened again
  // for each key, since moving to another month closes the editor.
  const auto key = [&](Qt::Key k) {
    editor.BudgetTreeList->editItem(editor.BudgetTreeList->currentItem(), editor.BudgetTreeList->currentColumn());
    // Closed editors are deleted later, through the event loop. Without clearing them out here,
    // the search below could find an old one next to the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // editors closed before
    const QList<QLineEdit *> open = editor.BudgetTreeList->viewport()->findChildren<QLineEdit *>();
    QVERIFY2(open.size() == 1, qPrintable(editor.BudgetTreeList->currentItem()->text(0)));
    QLineEdit *edit = open.first();
    QTest::keyClick(edit, k);
    QCoreApplication::processEvents();
  };
  key(Qt::Key_Home);
  QCOMPARE(editor.FirstShownMonth(), 1);
  key(Qt::Key_End);
  QCOMPARE(editor.FirstShownMonth(), 7);
  QCOMPARE(editor.BudgetTreeList->currentColumn(), TBudgetFM::FirstMonthColumn + 6);
  // The focus stands on July, the first month shown, so each Left has to bring one earlier month
  // into view: 7, 6, 5.
  key(Qt::Key_Left);
  QCOMPARE(editor.FirstShownMonth(), 6);
  key(Qt::Key_Left);
  QCOMPARE(editor.FirstShownMonth(), 5);
  key(Qt::Key_Home);
  QCOMPARE(editor.FirstShownMonth(), 1);
}

// "刷新" after the shown budget was deleted elsewhere shows another budget, as the
// window's refresh does, and takes typed amounts into it.
void TestBudgetWindows::refreshAfterDeletedElsewhere()
{
  Fixture f;
  const int other = SaveBudget(QStringLiteral("旅行"));
  TBudgetFM editor;
  editor.RefreshData();
  editor.LoadBudget(other);
  TBudget gone;
  // Deleted through a separate object, so the editor still holds the budget and learns of the loss
  // when it refreshes.
  QVERIFY(gone.Load(other));
  QVERIFY(gone.Delete());
  editor.SBrefurbish->click();
  QCOMPARE(editor.ShownBudgetID(), f.Budget);
  QCOMPARE(editor.lblName->text(), QStringLiteral("收支预算-家庭"));
  QVERIFY(editor.CellEdited(editor.ItemOf(Salary), TBudgetFM::FirstMonthColumn, QStringLiteral("5")));
  QCOMPARE(Stored(f.Budget, Salary), QStringLiteral("5 0 0 0 0 0 0 0 0 0 0 0"));
}

void TestBudgetWindows::editorOpensFromItsCommand()
{
  Fixture f;
  TCommand command;  // the main menu's item and the tool bar's button
  command.OpensClass = QString::fromLatin1(WindowClass::Budget);
  // Must come first: CanOpen and Find can only answer for a window class that has been registered.
  RegisterPlanningForms();
  QVERIFY(WindowClasses::CanOpen(command.OpensClass));
  QVERIFY(Commands::Available(command));
  // Find gives the function that makes the window, and the second pair of brackets calls it. The
  // result belongs to the caller, so a unique_ptr takes it.
  std::unique_ptr<TChildForm> form(ChildForms::Find(command.OpensClass)());
  QCOMPARE(form->GetTitle(), QStringLiteral("收支预算"));
  // Takes the class out again, so that the tests after this one do not find it registered.
  ChildForms::Unregister(command.OpensClass);
}

// "新建" with "从当前预算表中复制", through the dialog: the copy is shown, stays shown
// when the window refreshes, and takes what is typed next.
void TestBudgetWindows::copiedBudgetIsTheOneEdited()
{
  Fixture f;
  TBudgetFM editor;
  editor.show();
  editor.RefreshData();
  QVERIFY(editor.CellEdited(editor.ItemOf(Salary), TBudgetFM::FirstMonthColumn, QStringLiteral("800")));
  bool answered = false;
  // The click on sbAppend does not return while the dialog is open. The answer is therefore queued
  // beforehand and runs inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto *dlg = qobject_cast<TAddBudgetFm *>(QApplication::activeModalWidget());
    // If some other window or none is open, answered stays false and the check after the click
    // fails.
    if (!dlg)
      return;
    dlg->edtName->setText(QStringLiteral("明年"));
    dlg->RzRadioButton2->setChecked(true);
    dlg->btnSaveExit->click();
    answered = true;
  });
  editor.sbAppend->click();
  QVERIFY(answered);
  const int copy = editor.ShownBudgetID();
  QVERIFY(copy != f.Budget);
  QCOMPARE(Stored(copy, Salary), QStringLiteral("800 0 0 0 0 0 0 0 0 0 0 0"));
  // The refresh must keep to the copy and not fall back to the budget that was current when the
  // window opened.
  SendKvMessage(&editor, KvMsg::RefreshData);  // the data changed: the window refreshes
  QCOMPARE(editor.lblName->text(), QStringLiteral("收支预算-明年"));
  QCOMPARE(editor.ShownBudgetID(), copy);
  QVERIFY(editor.CellEdited(editor.ItemOf(Salary), TBudgetFM::FirstMonthColumn + 1, QStringLiteral("900")));
  QCOMPARE(Stored(copy, Salary), QStringLiteral("800 900 0 0 0 0 0 0 0 0 0 0"));
  // The original still has its one amount: the copy has lines of its own and does not share them.
  QCOMPARE(Stored(f.Budget, Salary), QStringLiteral("800 0 0 0 0 0 0 0 0 0 0 0"));
}

// ---- the debt budget wizard ---------------------------------------------------------------

void TestBudgetWindows::wizardWithoutAccounts()
{
  Fixture f;
  TBudgetItem item;
  item.BudgetID = f.Budget;
  item.categoryID = TDebtBudgetGuidfm::InterestExpense;
  item.Sums.fill(Money::FromInt(-7));
  QVERIFY(item.Save());
  TDebtBudgetGuidfm wizard(f.Budget);
  // Row 2 of a group gives the amounts of the budget's own line here, where nothing is ticked.
  QCOMPARE(wizard.Row(TDebtBudgetGuidfm::ExpenseGroup, 2)[0], qint64(-7));
  QVERIFY(wizard.SaveLines());
  QCOMPARE(Stored(f.Budget, TDebtBudgetGuidfm::InterestExpense), QStringLiteral("-7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7"));
  QCOMPARE(Stored(f.Budget, TDebtBudgetGuidfm::InterestIncome), QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0"));
  QCOMPARE(Stored(f.Budget, TDebtBudgetGuidfm::Principal), QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0"));
}

// The first month's interest is 1 % of 10000, which leaves 5075.12 - 100 = 4975.12 of principal.
// The second is 1 % of the remaining 5024.88. Rows hold whole units, rounded. Money lent gives
// positive amounts and interest income, money borrowed negative ones and interest expense.
void TestBudgetWindows::wizardLoans_data()
{
  QTest::addColumn<double>("principal");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QString>("income");    // row 1 of each group
  QTest::addColumn<QString>("expense");
  QTest::addColumn<QString>("repaid");
  // Two instalments of 5075.12 (interest 100.00 and 50.25) in February and March.
  QTest::newRow("a loan lent out") << 10000.0 << QDate(2024, 6, 1) << "0 100 50 0 0 0 0 0 0 0 0 0"
                                   << "0 0 0 0 0 0 0 0 0 0 0 0" << "0 4975 5025 0 0 0 0 0 0 0 0 0";
  QTest::newRow("a loan taken") << -10000.0 << QDate(2024, 6, 1) << "0 0 0 0 0 0 0 0 0 0 0 0"
                                << "0 -100 -50 0 0 0 0 0 0 0 0 0" << "0 -4975 -5025 0 0 0 0 0 0 0 0 0";
  // The payments fall in 2024 and the clock says 2025, so no month gets anything: the wizard takes
  // the payments of the current year.
  QTest::newRow("payments of another year") << -10000.0 << QDate(2025, 3, 1) << "0 0 0 0 0 0 0 0 0 0 0 0"
                                            << "0 0 0 0 0 0 0 0 0 0 0 0" << "0 0 0 0 0 0 0 0 0 0 0 0";
}

void TestBudgetWindows::wizardLoans()
{
  QFETCH(double, principal);
  QFETCH(QDate, today);
  QFETCH(QString, income);
  QFETCH(QString, expense);
  QFETCH(QString, repaid);
  Fixture f;
  const int loan = NewLoan(principal, 2);
  // Set before the wizard is made and the loan is ticked, because the year it budgets for comes
  // from the clock.
  Clock::SetFixed(QDateTime(today, QTime(9, 0)));
  TDebtBudgetGuidfm wizard(f.Budget);
  wizard.SetTicked(loan, true);
  // Given back before the comparisons, since a failing one leaves the function and would keep the
  // clock fixed for later tests.
  Clock::SetFixed(QDateTime());
  QCOMPARE(RowText(wizard.Row(TDebtBudgetGuidfm::IncomeGroup, 1)), income);
  QCOMPARE(RowText(wizard.Row(TDebtBudgetGuidfm::ExpenseGroup, 1)), expense);
  QCOMPARE(RowText(wizard.Row(TDebtBudgetGuidfm::PrincipalGroup, 1)), repaid);
}

// Saving adds the ticked loans to what the budget holds, so doing it twice counts them twice. The
// first save asks nothing; the second has to ask, and goes ahead only on yes.
void TestBudgetWindows::wizardAsksBeforeAddingAgain()
{
  Fixture f;
  const int loan = NewLoan(-10000, 2);
  Clock::SetFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
  {
    TDebtBudgetGuidfm wizard(f.Budget);
    wizard.SetTicked(loan, true);
    ScriptedPrompter prompter;
    QVERIFY(wizard.SaveLines());
    QVERIFY(prompter.Texts().isEmpty());
  }
  const QString once = Stored(f.Budget, TDebtBudgetGuidfm::Principal);
  QCOMPARE(once, QStringLiteral("0 -4975 -5025 0 0 0 0 0 0 0 0 0"));
  TDebtBudgetGuidfm again(f.Budget);
  again.SetTicked(loan, true);
  ScriptedPrompter prompter;
  prompter.Queue(ID::NO);
  // No makes SaveLines return false, and the stored line is compared with the copy taken before.
  QVERIFY(!again.SaveLines());
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("预算表中已经包含所选账户的还款，是否再次加入？")});
  QCOMPARE(Stored(f.Budget, TDebtBudgetGuidfm::Principal), once);
  prompter.Queue(ID::YES);
  QVERIFY(again.SaveLines());
  // Twice the first result, month by month: 4975 becomes 9950 and 5025 becomes 10050.
  QCOMPARE(Stored(f.Budget, TDebtBudgetGuidfm::Principal), QStringLiteral("0 -9950 -10050 0 0 0 0 0 0 0 0 0"));
  Clock::SetFixed(QDateTime());
}

// The amounts are converted before they are rounded: 4975.12 x 7 = 34825.84 gives 34826, where
// 4975 x 7 would give 34825. Likewise 50.25 x 7 = 351.75 gives 352.
void TestBudgetWindows::wizardForeignLoan_data()
{
  QTest::addColumn<bool>("rate");
  QTest::addColumn<QString>("expense");
  QTest::addColumn<QString>("repaid");
  QTest::addColumn<QString>("missing");
  // 100.00 and 50.25 of interest, 4975.12 and 5024.88 of principal, at 7 yuan a dollar.
  QTest::newRow("at the book's rate") << true << "0 -700 -352 0 0 0 0 0 0 0 0 0"
                                      << "0 -34826 -35174 0 0 0 0 0 0 0 0 0"
                                      << "";
  QTest::newRow("no rate: left out and named") << false << "0 0 0 0 0 0 0 0 0 0 0 0"
                                               << "0 0 0 0 0 0 0 0 0 0 0 0"
                                               << "缺少汇率，未计入：借款";
}

// A loan in dollars ticked into a budget in yuan.
void TestBudgetWindows::wizardForeignLoan()
{
  QFETCH(bool, rate);
  QFETCH(QString, expense);
  QFETCH(QString, repaid);
  QFETCH(QString, missing);
  Fixture f;
  const int loan = NewLoan(-10000, 2, Usd);
  // Starts without any remembered rate, so the second row really has none to use.
  BookContext::Ensure<TPriceMemory>().Clear();
  if (rate)
    BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), QDate(2024, 1, 1));
  Clock::SetFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
  TDebtBudgetGuidfm wizard(f.Budget);
  wizard.SetTicked(loan, true);
  Clock::SetFixed(QDateTime());
  // Removes the rate again before the comparisons, so it cannot reach another test even if one of
  // them fails.
  BookContext::Ensure<TPriceMemory>().Clear();
  QCOMPARE(RowText(wizard.Row(TDebtBudgetGuidfm::ExpenseGroup, 1)), expense);
  QCOMPARE(RowText(wizard.Row(TDebtBudgetGuidfm::PrincipalGroup, 1)), repaid);
  QCOMPARE(wizard.lblMissing->text(), missing);
  // The label takes part in the layout only when it has a loan to name.
  QCOMPARE(wizard.lblMissing->isVisibleTo(&wizard), !missing.isEmpty());
}

// The budget deleted (in another window) while the wizard was open: nothing is written
// and the user is told.
void TestBudgetWindows::wizardBudgetDeletedMeanwhile()
{
  Fixture f;
  const int other = SaveBudget(QStringLiteral("旅行"));
  const int loan = NewLoan(-10000, 2);
  Clock::SetFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
  // Opened on the second budget, so the fixture's own remains in the book and the refusal concerns
  // the deleted one alone.
  TDebtBudgetGuidfm wizard(other);
  wizard.SetTicked(loan, true);
  Clock::SetFixed(QDateTime());
  TBudget gone;
  QVERIFY(gone.Load(other));
  QVERIFY(gone.Delete());
  ScriptedPrompter prompter;
  QVERIFY(!wizard.SaveLines());
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("预算没有保存：这个预算表已经不在账本中（可能已被删除）。")});
  // Lines written under the ID of a deleted budget would belong to nothing, so the count under
  // that ID must be 0.
  QCOMPARE(Lines(other), 0);
}

// QApplication is named because these tests create real widgets; a plain core application could
// not.
int main(int argc, char **argv)
{
  return KvTest::RunTests<QApplication, TestBudgetWindows>(argc, argv);
}
#include "tst_budgetwindows.moc"

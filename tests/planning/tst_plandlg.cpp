// The plan editor: what a save writes (one-off plans, plans with a planned transaction),
// bad input refused with its message and focus, plans that cannot be read or written,
// finished plans shown read-only, and catching a plan up: how many occurrences are
// announced and how many transactions are entered.
#include "BookServices.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "PlanCatchUp.h"
#include "PlanDlg.h"
#include "Prompt.h"
#include "Schedule.h"
#include "SettingUT.h"
#include "ShellBook.h"
#include "TransDlgRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ModelTest;

namespace {
constexpr int Food = 201, Salary = 202, FundAcct = 20;

// A book with one category of each type, 2 and 1, and a fund account on top of what Book brings.
// The member book is constructed before the constructor's body runs, so the inserts already have a
// book to go to.
struct Fixture {
  Fixture()
  {
    for (auto [id, name, type] : {std::tuple{Food, "餐饮", 2}, std::tuple{Salary, "工资", 1}})
      Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                          "values (?, 0, ?, ?, 0, 0, '', 0)"),
           {id, QString::fromUtf8(name), type});
    AddAcct(FundAcct, 10, Rmb, QStringLiteral("基金"));
    // The rows above were inserted with SQL, past the models, so the lists and the account
    // balances are built anew afterwards.
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
};

int Schedules() { return Count(QStringLiteral("TBSchedule")); }
int Transactions() { return Count(QStringLiteral("TBTransaction")); }

// A dialog for a new plan named name, filled as an income of 100 into the cash account.
void FillIncome(TPlanDlg &dlg, const QString &name, const QDate &start)
{
  // Every field gets an acceptable value, so a test can spoil one of them and know that it alone
  // causes the refusal. The cycle is not touched and stays at what the dialog offers for a new
  // plan.
  dlg.edName->setText(name);
  dlg.dpkDate->setDate(start);
  QTest::mouseClick(dlg.RdIncExp, Qt::LeftButton);
  dlg.SelTrans->SetKey(Salary);
  dlg.SelAcct->SetKey(Cash);
  dlg.edAmount->SetValue(100);
}

// Saves an income plan of 100 through the model and returns its id. The times argument is ignored
// for CycOnce, and executed is how many occurrences count as already entered; no transactions are
// created for those.
int AddPlan(const QString &name, const QDate &begin, int cyc, int times, int executed, bool automatic)
{
  TPlanTrans plan;
  plan.Describe = name;
  plan.BeginDate = begin;
  plan.Type = SchedulePlan;
  plan.SetCyc(cyc);
  plan.Frequency = 1;
  if (cyc != CycOnce)
    plan.RepeatTimes = times;
  plan.AutoExecute = automatic;
  // The planned transaction is created by the plan and filled in place through this pointer;
  // saving the plan writes both.
  auto *income = dynamic_cast<TIncExp *>(plan.CreateTransaction(1));
  income->SetTransDate(begin);
  income->SetCategory(Salary);
  income->SetAccount(Cash);
  income->SetAmount(Money::FromInt(100));
  if (!plan.Save())
    qFatal("fixture plan not saved");
  // The executed count is put straight into the row after the save, so a half-finished or finished
  // plan needs no real catch-up first.
  Exec(QStringLiteral("update TBSchedule set ExcutedTimes=? where ID=?"), {executed, plan.ID});
  return plan.ID;
}
}  // namespace

class TestPlanDlg : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init() { RegisterBookServices(); }

  void oneOffPlanHasOneOccurrence();
  void badInput_data();
  void badInput();
  void fundPurchaseIsNeverAutomatic();
  void finishedPlanIsReadOnly();
  void unreadablePlanIsNotShown();
  void refusedSaveKeepsTheDialog();
  void noTransactionLeavesNoPlannedRows();
  void automaticIncomeCatchesUp();
  void catchUpCounts_data();
  void catchUpCounts();
  void plansNotEnteredAtOpeningAreNamed();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestPlanDlg::oneOffPlanHasOneOccurrence()
{
  Fixture book;
  TPlanDlg dlg;
  dlg.ResetForNew(Today().addDays(3));
  dlg.show();
  dlg.edName->setText(QStringLiteral("交房租"));
  QTest::mouseClick(dlg.Rd1, Qt::LeftButton);
  // Twelve repeats are typed although the plan is a one-off; the saved plan must still have one
  // occurrence. With no transaction chosen it is stored as a reminder.
  dlg.edTimes->setText(QStringLiteral("12"));
  QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  TSchedule plan;
  // Read back from the book, so the checks see what was stored and not what the dialog holds.
  QVERIFY(plan.Load(dlg.SavedPlanID()));
  QCOMPARE(plan.RepeatTimes, 1);
  QCOMPARE(int(plan.Cyc), int(CycOnce));
  QCOMPARE(plan.Type, int(ScheduleRemind));
}

void TestPlanDlg::badInput_data()
{
  QTest::addColumn<QString>("field");  // what the case changes
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  // Two spaces are as good as no name.
  QTest::newRow("empty name") << "edName" << "  " << "请输入计划名称" << "edName";
  QTest::newRow("taken name") << "edName" << "已有计划" << "该计划名已存在，请重新输入" << "edName";
  QTest::newRow("frequency 0") << "edFreq" << "0" << "请输入正确的频率" << "edFreq";
  QTest::newRow("frequency 10000") << "edFreq" << "10000" << "请输入正确的频率" << "edFreq";
  QTest::newRow("amount 0") << "edAmount" << "0" << "请输入大于0的金额" << "edAmount";
  QTest::newRow("amount below 0") << "edAmount" << "-5" << "请输入大于0的金额" << "edAmount";
  // The field "xfer" is no widget's name; it leads to the last branch of the test, which fills in
  // a whole transfer, so the value stays empty.
  QTest::newRow("same account both sides") << "xfer" << "" << "转出转入账户不能相同" << "SelInAcct";
}

void TestPlanDlg::badInput()
{
  QFETCH(QString, field);
  QFETCH(QString, value);
  Fixture book;
  // This plan owns the name that the "taken name" row tries to use again. It is there in every
  // row, so the count before saving is 1 and must not move.
  AddPlan(QStringLiteral("已有计划"), Today(), CycMonth, 5, 0, false);
  const int before = Schedules();
  ScriptedPrompter prompter;
  TPlanDlg dlg;
  dlg.ResetForNew(Today());
  dlg.show();
  // Starting tomorrow avoids the question asked for plans that begin in the past, so the single
  // request expected below can only be the refusal.
  FillIncome(dlg, QStringLiteral("新计划"), Today().addDays(1));
  if (field == QLatin1String("edName"))
    dlg.edName->setText(value);
  else if (field == QLatin1String("edFreq"))
    dlg.edFreq->setText(value);
  else if (field == QLatin1String("edAmount"))
    dlg.edAmount->SetValue(value.toDouble());
  else {
    // Both sides are the same account while the amount of 50 is acceptable, leaving the accounts
    // as the only thing to object to.
    QTest::mouseClick(dlg.RdXfer, Qt::LeftButton);
    dlg.SelOutAcct->SetKey(Bank);
    dlg.SelInAcct->SetKey(Bank);
    dlg.edAmountXfer->SetValue(50);
  }
  QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
  QVERIFY(dlg.isVisible());
  QCOMPARE(prompter.requests.size(), 1);
  QTEST(prompter.requests[0].text, "message");
  // The dialog's own focusWidget is asked, which does not need the window to be active. No focus
  // at all gives an empty name and fails the comparison.
  QTEST(dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString(), "focus");
  QCOMPARE(Schedules(), before);
}

void TestPlanDlg::fundPurchaseIsNeverAutomatic()
{
  Fixture book;
  TPlanDlg dlg;
  dlg.ResetForNew(Today());
  dlg.show();
  QTest::mouseClick(dlg.RdIncExp, Qt::LeftButton);
  // Automatic execution is switched on while it is still allowed. Choosing the fund must then both
  // clear and disable the box; disabling alone would leave a tick the user could not remove.
  dlg.chkAutoExecute->setChecked(true);
  QTest::mouseClick(dlg.RdFund, Qt::LeftButton);
  QVERIFY(!dlg.chkAutoExecute->isEnabled());
  QVERIFY(!dlg.chkAutoExecute->isChecked());
  QCOMPARE(dlg.PageInc->currentIndex(), 2);
}

void TestPlanDlg::finishedPlanIsReadOnly()
{
  Fixture book;
  // Three repeats with three executed leave nothing to do, and that makes the plan finished.
  const int id = AddPlan(QStringLiteral("已结束"), QDate(2024, 1, 1), CycMonth, 3, 3, false);
  TPlanDlg dlg;
  QVERIFY(dlg.LoadPlan(id));
  dlg.show();
  QVERIFY(!dlg.btnSave->isVisible());
  QCOMPARE(dlg.btnClose->text(), QStringLiteral("关闭"));
  QVERIFY(!dlg.edName->isEnabled());
  QVERIFY(!dlg.gbTrans->isEnabled());
  // Read-only does not mean empty: the kind and the category of the planned transaction are still
  // loaded for reading.
  QCOMPARE(dlg.Kind(), int(TPlanDlg::pkIncExp));
  QCOMPARE(dlg.SelTrans->Key(), Salary);
}

void TestPlanDlg::unreadablePlanIsNotShown()
{
  Fixture book;
  ScriptedPrompter prompter;
  bool shown = false;
  // Set up before the call, because a modal dialog would block it. Should one appear after all,
  // the flag records it.
  WhenModal<TPlanDlg>([&](TPlanDlg &) { shown = true; }, [](TPlanDlg &dlg) { dlg.reject(); });
  QCOMPARE(TPlanDlg::EditPlan(999), 0);
  // Gives events still queued their turn before the flag is judged.
  QCoreApplication::processEvents();
  QVERIFY(!shown);
  QCOMPARE(prompter.requests.size(), 1);
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("读取失败")));
}

void TestPlanDlg::refusedSaveKeepsTheDialog()
{
  Fixture book;
  ScriptedPrompter prompter;
  TPlanDlg dlg;
  dlg.ResetForNew(Today());
  dlg.show();
  FillIncome(dlg, QStringLiteral("写不进去"), Today().addDays(2));
  // Refuses writes to the schedule table with the error text "injected", which the message shown
  // to the user has to pass on.
  Trigger(QStringLiteral("TBSchedule"));
  QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
  DropTrigger();
  QVERIFY(dlg.isVisible());
  QVERIFY(!dlg.Saved());
  QCOMPARE(prompter.requests.size(), 1);
  QCOMPARE(prompter.requests[0].text, QStringLiteral("保存失败：injected"));
  QCOMPARE(dlg.edName->text(), QStringLiteral("写不进去"));
  QCOMPARE(Schedules(), 0);
  // Nothing may remain of the half-done save: a planned transaction without its schedule would
  // belong to no plan.
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 0);
}

// A plan whose transaction is switched to "无" keeps its schedule as a reminder and
// no planned transaction behind it.
void TestPlanDlg::noTransactionLeavesNoPlannedRows()
{
  Fixture book;
  const int id = AddPlan(QStringLiteral("工资计划"), Today().addDays(3), CycMonth, 12, 0, false);
  // Shows that there is a planned transaction to begin with, so the zero after saving means it was
  // removed.
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 1);
  ScriptedPrompter prompter;
  TPlanDlg dlg;
  QVERIFY(dlg.LoadPlan(id));
  dlg.show();
  QTest::mouseClick(dlg.RdNo, Qt::LeftButton);
  QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
  QCOMPARE(prompter.Texts(), QStringList());
  QVERIFY(dlg.Saved());
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBPlanStatement")), 0);
  TSchedule plan;
  QVERIFY(plan.Load(id));
  QCOMPARE(plan.Type, int(ScheduleRemind));
  QCOMPARE(plan.PlanTransId, 0);
  QCOMPARE(plan.Describe, QStringLiteral("工资计划"));
}

void TestPlanDlg::automaticIncomeCatchesUp()
{
  Fixture book;
  ScriptedPrompter prompter;
  // The answers are used in the order they are queued. Three messages appear in all: the two
  // questions and then the report of what was entered.
  prompter.Queue(ID::YES);  // saving a plan that starts in the past
  prompter.Queue(ID::YES);  // the catch-up
  const QDate start = Today().addMonths(-3);  // 2024-03-15
  // NewPlan blocks while its dialog is open, so the steps that fill and save it are arranged
  // beforehand.
  WhenModal<TPlanDlg>(
    [&](TPlanDlg &dlg) {
      FillIncome(dlg, QStringLiteral("工资"), start);
      dlg.chkAutoExecute->setChecked(true);
      QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    },
    [](TPlanDlg &dlg) { dlg.reject(); });
  const int id = TPlanDlg::NewPlan();
  QVERIFY(id > 0);
  const QStringList texts = prompter.Texts();
  QCOMPARE(texts.size(), 3);
  QVERIFY(texts[0].startsWith(QStringLiteral("该计划的执行日期早于当前日期")));
  // Today is 2024-06-15 here and counts as due: the 15th of March, April, May and June make four
  // occurrences, one more than the three months between start and end.
  QVERIFY2(texts[1].startsWith(QStringLiteral("现在将自动插入4条今天之前的交易（从2024-03-15到2024-06-15）")),
           qPrintable(texts[1]));
  QCOMPARE(texts[2], QStringLiteral("已插入4条交易。"));
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select TDate from TBTransaction order by TDate"));
  QStringList dates;
  for (q.First(); !q.Eof(); q.Next())
    dates << q.FieldByName(QStringLiteral("TDate")).AsDateTime().date().toString(Qt::ISODate);
  QCOMPARE(dates, (QStringList{"2024-03-15", "2024-04-15", "2024-05-15", "2024-06-15"}));
}

void TestPlanDlg::catchUpCounts_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<int>("cyc");
  QTest::addColumn<int>("times");
  QTest::addColumn<int>("executed");
  QTest::addColumn<int>("due");
  QTest::addColumn<QDate>("last");
  // Both ends count: 5 to 15 June is 11 days. With 8 of them already executed, the next row leaves
  // 11 - 8 = 3.
  QTest::newRow("daily, ten days back") << QDate(2024, 6, 5) << int(CycDay) << 9999 << 0 << 11 << QDate(2024, 6, 15);
  QTest::newRow("daily, some entered") << QDate(2024, 6, 5) << int(CycDay) << 9999 << 8 << 3 << QDate(2024, 6, 15);
  // 1, 8, 15, 22 and 29 May, then 5 and 12 June: seven, the next falling after today.
  QTest::newRow("weekly") << QDate(2024, 5, 1) << int(CycWeek) << 9999 << 0 << 7 << QDate(2024, 6, 12);
  // Shorter months must not shift the day for good: after February the plan still ends on 31 May.
  // One occurrence in each month from January to May makes five, and June's comes after today.
  QTest::newRow("monthly from 31 January") << QDate(2024, 1, 31) << int(CycMonth) << 9999 << 0 << 5
                                           << QDate(2024, 5, 31);
  // One a year from 2020 to 2024 makes five, and the last is 29 February again although the years
  // between have no such day.
  QTest::newRow("yearly from a leap day") << QDate(2020, 2, 29) << int(CycYear) << 9999 << 0 << 5
                                          << QDate(2024, 2, 29);
  // By date there would be six up to 15 June, but 3 repeats less 1 executed leave two. The last is
  // the third occurrence, 15 March.
  QTest::newRow("no more than left") << QDate(2024, 1, 15) << int(CycMonth) << 3 << 1 << 2 << QDate(2024, 3, 15);
  // Nothing due gives a count of 0 and leaves the last date invalid.
  QTest::newRow("starts tomorrow") << QDate(2024, 6, 16) << int(CycMonth) << 9999 << 0 << 0 << QDate();
}

void TestPlanDlg::catchUpCounts()
{
  QFETCH(QDate, begin);
  QFETCH(int, cyc);
  QFETCH(int, times);
  QFETCH(int, executed);
  Fixture book;
  const int id = AddPlan(QStringLiteral("计划"), begin, cyc, times, executed, true);
  TPlanTrans plan;
  QVERIFY(plan.Load(id));
  QDate last;
  QTEST(DueOccurrences(plan, Today(), &last), "due");
  QTEST(last, "last");
  QVERIFY(plan.ExecuteDue());
  // The announced and the entered number are held to the same column, so the two cannot drift
  // apart. The book had no transactions before, not even for occurrences counted as executed, so
  // the total is what this call entered.
  QTEST(Transactions(), "due");
}

void TestPlanDlg::plansNotEnteredAtOpeningAreNamed()
{
  Fixture book;
  AddPlan(QStringLiteral("房租"), Today().addDays(-3), CycMonth, 5, 0, true);
  // Not due yet, so it must neither be entered nor be named in the message.
  AddPlan(QStringLiteral("以后的"), Today().addDays(3), CycMonth, 5, 0, true);
  ScriptedPrompter prompter;
  Trigger(QStringLiteral("TBTransaction"));
  ExecuteAutoPlansAndReport();
  DropTrigger();
  QCOMPARE(prompter.requests.size(), 1);
  // The message ends with the one name, so the plan that starts later is not listed after it.
  QVERIFY(prompter.requests[0].text.endsWith(QStringLiteral("：\r房租")));
  QCOMPARE(Transactions(), 0);
  // With the trigger gone the same plan is entered at the next try and no further message appears:
  // the failed run did not count the occurrence as done.
  ExecuteAutoPlansAndReport();
  QCOMPARE(prompter.requests.size(), 1);
  QCOMPARE(Transactions(), 1);
}

QTEST_MAIN(TestPlanDlg)
#include "tst_plandlg.moc"

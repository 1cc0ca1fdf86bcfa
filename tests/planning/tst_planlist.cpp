// The plan and diary list: the order of plans and notes, what each row may do, and the
// search by a keyword.
#include "BookServices.h"
#include "Commands.h"
#include "DlgDriver.h"
#include "EditDiaryFm.h"
#include "FinancialCalendarFm.h"
#include "PlanDlg.h"
#include "PlanFixture.h"
#include "PlanningForms.h"
#include "PlanningServices.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "PlanListFm.h"
#include "PrintGrid.h"
#include "Prompt.h"
#include "Schedule.h"
#include "SettingUT.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace ModelTest;

namespace {
// The id under which accountPlanIsRunHereOnly creates its account, and to which it ties the plan.
constexpr int Loan = 30;

// Writes the note straight into TBDiary, dated at midnight of the day, so a list that is already
// open needs a Reload to show it.
void AddNote(const QDate &date, const QString &text)
{
  Exec(QStringLiteral("insert into TBDiary (Content, TheDate) values (?, ?)"), {text, QDateTime(date, QTime(0, 0))});
}

// Flattens each row to "description:margin", so that one comparison checks both the order and the
// computed distance, as in "明天:1".
QStringList Shown(const TPlanListFm &list)
{
  QStringList out;
  for (const TPlanListRow &row : list.Rows())
    out << QStringLiteral("%1:%2").arg(row.Description).arg(row.DateMargin);
  return out;
}

// Relies on grid row r showing Rows()[r]. With two rows of the same name the last one ends up
// current; with none the current row stays as it was, so callers use names that are in the list.
void Select(TPlanListFm &list, const QString &name)
{
  for (int r = 0; r < int(list.Rows().size()); ++r)
    if (list.Rows()[size_t(r)].Description == name)
      list.DBGrid->setCurrentCell(r, 1);
}
}  // namespace

class TestPlanList : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // The book contexts are released while the settings object still exists; only then is that
    // object destroyed.
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init() { RegisterBookServices(); }

  void nearestFirst();
  void noteActionsFollowTheBox();
  void accountPlanIsRunHereOnly();
  void keywordMatchesItself();
  void handOvers();
  void printsTheList();

private:
  std::unique_ptr<TSettings> m_settings;
};

// Rows sort by their margin in days, and the sign is dropped: five days overdue and five days
// ahead both give 5, the overdue one first here. A note of a past day gets 99999 and a finished
// plan 100000, which puts them behind the open entries, in that order.
void TestPlanList::nearestFirst()
{
  Book book;
  AddSchedule(QStringLiteral("逾期五天"), Today().addDays(-5), ScheduleRemind);
  AddSchedule(QStringLiteral("五天后"), Today().addDays(5), ScheduleRemind);
  AddSchedule(QStringLiteral("明天"), Today().addDays(1), ScheduleRemind);
  AddSchedule(QStringLiteral("已结束"), QDate(2024, 1, 1), ScheduleRemind, 0, 2, 2);
  AddNote(Today().addDays(2), QStringLiteral("后天的日记"));
  AddNote(Today().addDays(-2), QStringLiteral("前天的日记"));
  TPlanListFm list;
  list.chkShowDiary->setChecked(true);
  list.chkShowFinished->setChecked(true);
  QVERIFY(list.Reload());
  QCOMPARE(Shown(list), (QStringList{"明天:1", "后天的日记:2", "逾期五天:5", "五天后:5", "前天的日记:99999",
                                     "已结束:100000"}));
  // Changing the box filters the list by itself; no Reload is called here.
  list.chkShowFinished->setChecked(false);
  QVERIFY(!Shown(list).contains(QStringLiteral("已结束:100000")));
}

// With a note as the current row, editing is offered but executing is not. Clearing the box
// removes the list's only row and blocks new notes, while adding a plan stays possible.
void TestPlanList::noteActionsFollowTheBox()
{
  Book book;
  AddNote(Today(), QStringLiteral("今天"));
  TPlanListFm list;
  list.chkShowDiary->setChecked(true);
  list.Reload();
  QVERIFY(list.btnAddDiary->isEnabled());
  QVERIFY(list.btnEdit->isEnabled());
  QVERIFY(!list.btnExecute->isEnabled());
  list.chkShowDiary->setChecked(false);
  QVERIFY(!list.btnAddDiary->isEnabled());
  QVERIFY(list.btnAddPlan->isEnabled());
  QVERIFY(list.Rows().empty());
}

// A plan tied to an account can be executed, skipped, ended and resumed from the list, but not
// edited or deleted there.
void TestPlanList::accountPlanIsRunHereOnly()
{
  Book book;
  AddAcct(Loan, 6, Rmb, QStringLiteral("房贷"));
  const int id = AddSchedule(QStringLiteral("房贷还款"), Today(), SchedulePlan, Loan);
  TPlanListFm list;
  list.Reload();
  Select(list, QStringLiteral("房贷还款"));
  QVERIFY(list.btnExecute->isEnabled());
  QVERIFY(list.btnCancel->isEnabled());
  QVERIFY(list.btnEnd->isEnabled());
  QVERIFY(!list.btnEdit->isEnabled());
  QVERIFY(!list.btnDel->isEnabled());
  // A skip counts as an execution: the plan read back from the database has ExcutedTimes 1.
  list.SkipCurrent();
  TSchedule plan;
  QVERIFY(plan.Load(id));
  QCOMPARE(plan.ExcutedTimes, 1);
  // Without this box the plan would drop out of the list once it is ended, and the later Select
  // would find nothing to resume.
  list.chkShowFinished->setChecked(true);
  Select(list, QStringLiteral("房贷还款"));
  list.SetCurrentEnded(true);
  QVERIFY(plan.Load(id) && plan.EndFlag);
  Select(list, QStringLiteral("房贷还款"));
  QVERIFY(list.btnResume->isEnabled());
  QVERIFY(!list.btnExecute->isEnabled());
  list.SetCurrentEnded(false);
  QVERIFY(plan.Load(id) && !plan.EndFlag);
}

void TestPlanList::keywordMatchesItself()
{
  Book book;
  AddSchedule(QStringLiteral("利率5%的存款"), Today(), ScheduleRemind);
  AddSchedule(QStringLiteral("利率五的存款"), Today(), ScheduleRemind);
  ScriptedPrompter prompter;
  TPlanListFm list;
  list.Reload();
  // The blanks around the keyword have to be trimmed, because no description holds " 5% " with
  // them. What remains, "5%", occurs only in the first description; the second spells the number
  // 五.
  list.edtKeyword->setText(QStringLiteral(" 5% "));
  list.Find();
  QCOMPARE(list.Rows().size(), size_t(1));
  QCOMPARE(list.Rows()[0].Description, QStringLiteral("利率5%的存款"));
  list.edtKeyword->setText(QStringLiteral("没有的"));
  list.Find();
  // The exact list also proves that the earlier, successful search raised no message.
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("对不起，没有找到满足条件的记录！")});
  // Releasing the button lifts the search and brings both plans back without another Find.
  list.btnSearch->setChecked(false);
  QCOMPARE(list.Rows().size(), size_t(2));
}

void TestPlanList::handOvers()
{
  Book book;
  // Both registries are emptied first, so that the commands found available further down owe it to
  // RegisterPlanningForms alone.
  ChildForms::Clear();
  PlanningServices::Clear();
  const QStringList names{"PlanList", "FinancialCalendar", "_NewPlan", "_WriteNote"};
  for (const QString &name : names)
    QVERIFY2(!Commands::Available(*Commands::Find(name)), qPrintable(name));
  RegisterPlanningForms();
  for (const QString &name : names)
    QVERIFY2(Commands::Available(*Commands::Find(name)), qPrintable(name));
  // The registered factory returns a new form as a raw pointer, which the test has to own.
  std::unique_ptr<TChildForm> list(ChildForms::Find(QStringLiteral("TPlanListFm"))());
  QVERIFY(qobject_cast<TPlanListFm *>(list.get()));
  std::unique_ptr<TChildForm> calendar(ChildForms::Find(QStringLiteral("TFinancialCalendarFm"))());
  QVERIFY(qobject_cast<TFinancialCalendarFm *>(calendar.get()));
  QString opened;
  // The handler is armed before the call, since a modal dialog blocks until it is closed. It notes
  // the class name, then rejects the dialog, which NewPlan reports as -1.
  WhenModal<QDialog>([&](QDialog &dlg) { opened = dlg.metaObject()->className(); }, [](QDialog &dlg) { dlg.reject(); });
  QCOMPARE(PlanningServices::NewPlan(), -1);
  QCOMPARE(opened, QStringLiteral("TPlanDlg"));
  WhenModal<QDialog>([&](QDialog &dlg) { opened = dlg.metaObject()->className(); }, [](QDialog &dlg) { dlg.reject(); });
  QVERIFY(!PlanningServices::EditDiaryOfDate(Today()));
  QCOMPARE(opened, QStringLiteral("TEditDiaryFm"));
}

void TestPlanList::printsTheList()
{
  Book book;
  TPlanListFm list;
  list.Reload();
  // An empty list offers nothing to print; one reminder and a Reload are enough to change that.
  QVERIFY(!list.GetCanPrint());
  AddSchedule(QStringLiteral("交电费"), Today(), ScheduleRemind);
  list.Reload();
  QVERIFY(list.GetCanPrint());
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
  QCOMPARE(PrintTreeListToPdf(list.DBGrid, list.GetTitle(), {PrintDateNote()}, {}, pdf), 1);
  QVERIFY(QFileInfo(pdf).size() > 0);
}

QTEST_MAIN(TestPlanList)
#include "tst_planlist.moc"

// The reminder settings, the recent reminders window and panel and the goal dialog:
// what each row offers, the limit checks as the user meets them, and that a refused
// row or goal stays in edit with its message and writes nothing.
#include "BookContext.h"
#include "BusinessUT.h"
#include "Commands.h"
#include "DlgDriver.h"
#include "GoalSetDlg.h"
#include "HeaderPanel.h"
#include "KVIniFile.h"
#include "ModelFixture.h"
#include "PlanFixture.h"
#include "PlanningForms.h"
#include "PlanningServices.h"
#include "Prompt.h"
#include "RecentRemindsFm.h"
#include "Remind.h"
#include "RemindListFm.h"
#include "RemindListView.h"
#include "RemindSetDlg.h"
#include "Schedule.h"
#include "ChildForm.h"
#include "DicTableUT.h"
#include "MainCtrl.h"
#include "ShellFakes.h"
#include "WindowClasses.h"
#include "Calculator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace ModelTest;

namespace {
// The account id shared by the loan cases; the same number goes into TBDebtAcct and is expected
// back as the register's ObjectID.
constexpr int Loan = 30;

// Inserts the row without going through the dialog, so none of the dialog's checks on limits or
// duplicates apply to it.
void Setting(int type, int object, double minValue, double maxValue)
{
  Exec(QStringLiteral("insert into TBRemindSetting (RemindType, ObjectID, MinValue, MaxValue) values (?, ?, ?, ?)"),
       {type, object, M(minValue), M(maxValue)});
}

// Only updates: a type without a row in TBRemindTypeSet stays without one, and the call changes
// nothing.
void Switch(int type, bool on) { Exec(QStringLiteral("update TBRemindTypeSet set IsRemind=? where ID=?"), {on, type}); }

// A book with the reminder object of an open book and a program ini file.
struct Fixture : Book {
  Fixture() : ini(dir.filePath(QStringLiteral("Korvane.ini")))
  {
    // The reminder object is handed the address of ini, a member of this fixture, so it must not
    // use the file once the fixture is gone.
    BookContext::Ensure<TReminder>().SetIniFile(&ini);
    Prompt::Install(&prompter);
  }
  // Takes the prompter out of use before the member itself is destroyed.
  ~Fixture() { Prompt::Install(nullptr); }
  TReminder &reminder() { return *Reminder(); }
  // Has to stay declared before ini: members are built in this order, and the constructor derives
  // the path of ini from dir. Destruction runs the other way, so the folder goes last of the
  // three.
  QTemporaryDir dir;
  TKVIniFile ini;
  ScriptedPrompter prompter;
};

// Turns action bits into text in the fixed order of the table below, whatever the order in which
// they were combined. For example raDetail | raSkip gives "跳过,详情", and 0 gives an empty string.
// The expected strings in rows_data must keep to that order.
QString Actions(int bits)
{
  QStringList out;
  const std::pair<int, const char *> names[] = {
      {raExecute, "执行"}, {raSkip, "跳过"}, {raDetail, "详情"}, {raNoRemind, "不再提醒"}};
  for (const auto &[bit, name] : names)
    if (bits & bit)
      out << QString::fromUtf8(name);
  return out.join(QLatin1Char(','));
}

// Returns the first row of the kind, or null if there is none. The pointer leads into the caller's
// list, so that list has to outlive it and stay unchanged.
const TRemindRow *RowOf(const QList<TRemindRow> &rows, int kind)
{
  for (const TRemindRow &row : rows)
    if (row.Kind == kind)
      return &row;
  return nullptr;
}
}  // namespace

class TestReminds : public QObject {
  Q_OBJECT
private slots:
  // Runs before each data row too, not just once for each test function.
  void init() { SetDataVersion(1); }
  void handOvers();
  void rows_data();
  void rows();
  void budgetSilencedAsAWhole();
  void detailOpensTheAccountsRegister();
  void emptyLists();
  void snoozeForToday();
  void settingsPages();
  void settingRowRefused_data();
  void settingRowRefused();
  void budgetThreshold();
  void goalRefusedStaysInEdit();
  void goalsStored();
};

void TestReminds::handOvers()
{
  Book book;
  ChildForms::Clear();
  PlanningServices::Clear();
  const QStringList names{"RecentReminds", "_Goal", "_RemindSet"};
  for (const QString &name : names)
    QVERIFY2(!Commands::Available(*Commands::Find(name)), qPrintable(name));
  RegisterPlanningForms();
  for (const QString &name : names)
    QVERIFY2(Commands::Available(*Commands::Find(name)), qPrintable(name));
  std::unique_ptr<TChildForm> window(ChildForms::Find(QStringLiteral("TRecentRemindsFm"))());
  QVERIFY(qobject_cast<TRecentRemindsFm *>(window.get()));
  std::unique_ptr<TChildForm> panel(NewRemindListPanel());
  QVERIFY(qobject_cast<TRemindListFm *>(panel.get()));
  // The panel is held as a plain TChildForm here, so the signal is looked up by its signature;
  // renaming it or giving it a parameter fails this check.
  QVERIFY(panel->metaObject()->indexOfSignal("CloseRequested()") >= 0);
  int shownKind = 0;
  WhenModal<TRemindSetDlgFm>([&](TRemindSetDlgFm &dlg) { shownKind = dlg.CurrentKind(); },
                             [](TRemindSetDlgFm &dlg) { dlg.reject(); });
  // The argument is not a kind: 4 opens the dialog at kind 5, the one settingsPages finds on the
  // page with index 4. The call answers false because the handler rejects the dialog.
  QVERIFY(!PlanningServices::ShowRemindSetDialog(4));
  QCOMPARE(shownKind, 5);
  QString opened;
  WhenModal<QDialog>([&](QDialog &dlg) { opened = dlg.metaObject()->className(); }, [](QDialog &dlg) { dlg.reject(); });
  PlanningServices::ShowGoalSetDialog();
  QCOMPARE(opened, QStringLiteral("TGoalSetDlgFm"));
  // Empties both registries again, so that nothing registered here is carried into the tests that
  // follow.
  PlanningServices::Clear();
  ChildForms::Clear();
}

// The first column picks the branch that rows() uses to build its data; the others are what the
// row of that kind must show. An empty action text means that all four buttons are disabled.
void TestReminds::rows_data()
{
  QTest::addColumn<QString>("situation");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("date");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("actions");
  const QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
  QTest::newRow("due plan of a loan") << "loan plan" << 6 << today << ""
                                      << "执行,跳过";
  QTest::newRow("due plan of the household") << "household plan" << 6 << today << ""
                                             << "执行,跳过,详情";
  QTest::newRow("reminder-only plan") << "reminder plan" << 8 << today << ""
                                      << "跳过,详情";
  // A birthday row carries neither date nor amount and offers no action.
  QTest::newRow("birthday") << "birthday" << 10 << ""
                            << ""
                            << "";
  // The stored 1234.5 has to come out with a thousands separator and two decimals.
  QTest::newRow("balance") << "balance" << 1 << today << "1,234.50"
                           << "不再提醒";
  QTest::newRow("budget line") << "budget" << 14 << today << ""
                               << "不再提醒";
  // The loan account has no transactions, and its amount shows as "0.00" rather than empty.
  QTest::newRow("maturing loan") << "loan end" << 15 << today << "0.00"
                                 << "详情";
}

// Builds one situation in a fresh book, looks up the row of the expected kind and checks its texts
// and actions. After that it moves the focus to this row in the real list, to see that the
// window's buttons agree with RemindActionsOf.
void TestReminds::rows()
{
  QFETCH(QString, situation);
  QFETCH(int, kind);
  QFETCH(QString, date);
  QFETCH(QString, amount);
  QFETCH(QString, actions);
  Fixture f;
  if (situation == QLatin1String("loan plan")) {
    AddAcct(Loan, 6, Rmb, QStringLiteral("房贷"));
    AddSchedule(QStringLiteral("还房贷"), Today(), SchedulePlan, Loan, 0, 12, 3);
  } else if (situation == QLatin1String("household plan")) {
    // Apart from the description, only the 0 in place of Loan differs from the loan plan, and it
    // is what adds "详情" to the actions.
    AddSchedule(QStringLiteral("交房租"), Today(), SchedulePlan, 0, 0, 12, 3);
  } else if (situation == QLatin1String("reminder plan")) {
    // The same schedule as a pure reminder loses "执行": there is nothing to book, only to skip or
    // look at.
    AddSchedule(QStringLiteral("交电费"), Today(), ScheduleRemind, 0, 0, 12, 3);
  } else if (situation == QLatin1String("birthday")) {
    Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Birth) values (8, '小明', 0, '1990-06-16')"));
  } else if (situation == QLatin1String("balance")) {
    Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) "
                        "values (1, ?, 4, ?, ?, ?)"),
         {Bank, Rmb, M(1234.5), Today()});
    // The transaction went straight into TBStatement, so the balance has to be built from it
    // before the reminder can compare it with a limit.
    BuildAcctObjBalance();
    // The balance of 1234.50 lies below the minimum of 2000, which brings the row up. The 0 means
    // that no maximum is set, as in the "account, minimum only" case of settingRowRefused_data.
    Setting(1, Bank, 2000, 0);
  } else if (situation == QLatin1String("budget")) {
    Exec(QStringLiteral("insert into TBBudget (ID, Name, CurrTypeID, BudgetWay) values (7, '家庭', 1, 1)"));
    QVERIFY(TBusiSetting().SetCurBudgetID(7));
    Switch(5, true);
    // Takes the place of the real budget figures. Expenses are negative: -1200 against -1000 is 20
    // percent over, more than the 10 percent that budgetThreshold finds as the default.
    f.reminder().SetBudgetLineSource([](int, int, int, TBudgetActualList &lines) {
      BudgetActualRecord line;
      line.CategoryID = 10;
      line.CName = QStringLiteral("餐饮");
      line.CType = 2;
      line.Budget = M(-1000);
      line.Actual = M(-1200);
      lines << line;
      return true;
    });
  } else if (situation == QLatin1String("loan end")) {
    AddAcct(Loan, 6, Rmb, QStringLiteral("房贷"));
    // An end date of today makes the loan due for a reminder.
    Exec(QStringLiteral("insert into TBDebtAcct (AcctID, EndDate, PayMode) values (?, ?, 1)"), {Loan, Today()});
  }
  TRecentRemindsFm window;
  window.RefreshData();
  const QList<TRemindRow> &shown = window.RemindTreeList->Rows();
  // Points into the window's own rows, so the list must not be refreshed before the last use of
  // row.
  const TRemindRow *row = RowOf(shown, kind);
  // On failure the message gives the number of rows shown, which tells an empty list from one that
  // lacks this kind.
  QVERIFY2(row, qPrintable(QString::number(shown.size())));
  QCOMPARE(row->Date, date);
  QCOMPARE(row->Amount, amount);
  QCOMPARE(Actions(RemindActionsOf(*row)), actions);
  QVERIFY(!row->KindName.isEmpty());
  // The window's buttons follow the focused row.
  for (int r = 0; r < window.RemindTreeList->rowCount(); ++r) {
    // Focuses the rows one by one until the kind matches. RowOf has already found such a row, so
    // the loop cannot run out on a wrong one.
    window.RemindTreeList->setCurrentCell(r, TRemindListView::colKindName);
    if (window.RemindTreeList->CurrentRemind()->Kind == kind)
      break;
  }
  // The buttons are checked against the same expected text as the action bits, so the two cannot
  // drift apart unnoticed.
  QCOMPARE(window.btnExecute->isEnabled(), actions.contains(QStringLiteral("执行")));
  QCOMPARE(window.btnDetail->isEnabled(), actions.contains(QStringLiteral("详情")));
  QCOMPARE(window.btnJump->isEnabled(), actions.contains(QStringLiteral("跳过")));
  QCOMPARE(window.btnDelRemind->isEnabled(), actions.contains(QStringLiteral("不再提醒")));
}

// "不再提醒" on one budget line switches every budget reminder off; skipping a due plan
// takes it off the list.
void TestReminds::budgetSilencedAsAWhole()
{
  Fixture f;
  Switch(5, true);
  Exec(QStringLiteral("insert into TBBudget (ID, Name, CurrTypeID, BudgetWay) values (7, '家庭', 1, 1)"));
  QVERIFY(TBusiSetting().SetCurBudgetID(7));
  // Supplies two expense lines, each 50 percent over its budget. With the plan added below, the
  // panel starts with three rows.
  f.reminder().SetBudgetLineSource([](int, int, int, TBudgetActualList &lines) {
    for (int i = 0; i < 2; ++i) {
      BudgetActualRecord line;
      line.CategoryID = 10 + i;
      line.CName = i ? QStringLiteral("交通") : QStringLiteral("餐饮");
      line.CType = 2;
      line.Budget = M(-1000);
      line.Actual = M(-1500);
      lines << line;
    }
    return true;
  });
  AddSchedule(QStringLiteral("交房租"), Today(), SchedulePlan, 0, 0, 1, 3);
  TRemindListFm panel;
  panel.RefreshData();
  QCOMPARE(panel.RemindTreeList->rowCount(), 3);
  // The budget lines stand ahead of the due plan, so row 0 is one of them.
  panel.RemindTreeList->setCurrentCell(0, TRemindListView::colKindName);
  QCOMPARE(panel.RemindTreeList->CurrentRemind()->Kind, int(rcBudgetExpense));
  panel.RunAction(raNoRemind);
  // The focused row is of kind rcBudgetExpense, yet the switch that goes off is rcBudget. That is
  // why the second line disappears as well and the count drops from 3 to 1.
  QVERIFY(!f.reminder().IsKindEnabled(rcBudget));
  QCOMPARE(panel.RemindTreeList->rowCount(), 1);
  // The refresh has left the plan as the current row, and the skip below depends on that, since
  // RunAction works on the focused row.
  QCOMPARE(panel.RemindTreeList->CurrentRemind()->Kind, int(rcDuePlan));
  panel.RunAction(raSkip);  // no further occurrence: listed as done today, no longer due
  QCOMPARE(panel.RemindTreeList->rowCount(), 1);
  QCOMPARE(panel.RemindTreeList->Rows()[0].Kind, int(rcExecutedToday));
}

namespace {
// One fake serves for both registers; the test tells them apart by the class name recorded in the
// controller, not by the type of the window.
class TFakeRegister : public TChildForm {
public:
  QString GetTitle() override { return QStringLiteral("账户"); }
};
}  // namespace

// "详情" of a maturing account opens the register of that account's kind.
void TestReminds::detailOpensTheAccountsRegister()
{
  Fixture f;
  AddAcct(Loan, 6, Rmb, QStringLiteral("房贷"));
  Exec(QStringLiteral("insert into TBDebtAcct (AcctID, EndDate, PayMode) values (?, ?, 1)"), {Loan, Today()});
  // Called after AddAcct, so that the rebuilt tables can include the new loan account.
  RecreateDicTableList();
  for (const char *name : {WindowClass::DebtRegister, WindowClass::CashRegister})
    ChildForms::Register(QString::fromLatin1(name), [] { return new TFakeRegister; });
  TFakeMainWindow main;
  TFakeViewBar bar;
  {
    // Lives in a block of its own, so that the controller is destroyed before the main window and
    // the view bar it was given.
    TMainCtrl ctrl(&main, &bar, main.Panel, &main);
    main.Ctrl = &ctrl;
    SetPlanningController(&ctrl);
    // The rows are kept in a named list because RowOf returns a pointer into it.
    const QList<TRemindRow> rows = AlertRemindRows(f.reminder(), TRemindScope::Window);
    const TRemindRow *loan = RowOf(rows, rcAcctEnd);
    QVERIFY(loan);
    RunRemindAction(raDetail, *loan);
    QCOMPARE(ctrl.Current->ClassName, QString::fromLatin1(WindowClass::DebtRegister));
    QCOMPARE(ctrl.Current->ObjectID, Loan);
    // A copy that differs only in its account id and is still of kind rcAcctEnd. That it opens the
    // cash register shows that the account decides on the window, not the kind of reminder.
    TRemindRow bank = *loan;
    bank.ID = Bank;
    RunRemindAction(raDetail, bank);
    QCOMPARE(ctrl.Current->ClassName, QString::fromLatin1(WindowClass::CashRegister));
    QCOMPARE(ctrl.Current->ObjectID, int(Bank));
    // Withdraws the pointer before ctrl goes out of scope, as later planning calls would otherwise
    // reach a destroyed controller.
    SetPlanningController(nullptr);
  }
  // Objects passed to deleteLater wait for an event loop, and none is running here; this deletes
  // them while the test is still in control.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ChildForms::Clear();
}

void TestReminds::emptyLists()
{
  Fixture f;
  TRemindListFm panel;
  panel.resize(400, 300);
  panel.RefreshData();
  // Asks isHidden and not isVisible: the panel is never shown, so isVisible would be false even
  // for a list that was not hidden.
  QVERIFY(panel.RemindTreeList->isHidden());
  // An empty panel shrinks to its header plus 2 pixels, whatever size it was given; here it was
  // 300 high.
  QCOMPARE(panel.PanelHeight(), panel.pnlHeader->HeaderHeight() + 2);
  TRecentRemindsFm window;
  window.RefreshData();
  QVERIFY(window.RemindTreeList->isHidden());
  // The window shows the kind and the description of a reminder, as the panel does.
  for (TRemindListView *list : {window.RemindTreeList, panel.RemindTreeList}) {
    QStringList shown;
    for (int c = 0; c < list->columnCount(); ++c)
      if (!list->isColumnHidden(c))
        shown << list->horizontalHeaderItem(c)->text();
    QCOMPARE(shown, (QStringList{QStringLiteral("提醒类型"), QStringLiteral("说明")}));
  }
  QVERIFY(!window.pnlNoRemind->isHidden());
  QCOMPARE(window.pnlNoRemind->text(), QStringLiteral("当前没有提醒"));
  QVERIFY(!window.GetCanPrint());
}

// The tick outlives the window that set it, as a second window reads it back, but it holds for one
// day only: with the clock moved to 8:00 the next morning, a refresh clears it.
void TestReminds::snoozeForToday()
{
  Fixture f;
  {
    TRecentRemindsFm window;
    window.RefreshData();
    QVERIFY(!window.ckbNoRemindToday->isChecked());
    // A click, unlike setChecked, also emits clicked, so handlers on either signal run as they
    // would for the user.
    window.ckbNoRemindToday->click();
  }
  TRecentRemindsFm again;
  again.RefreshData();
  QVERIFY(again.ckbNoRemindToday->isChecked());
  Clock::SetFixed(Clock::Wall(Today().addDays(1), QTime(8, 0)));
  again.RefreshData();
  QVERIFY(!again.ckbNoRemindToday->isChecked());
}

void TestReminds::settingsPages()
{
  Fixture f;
  Switch(5, true);
  {
    TRemindSetDlgFm dlg;
    QVERIFY(dlg.SelectKind(5));
    // Kinds count from 1 here while pages and list entries count from 0, so kind 5 is found at
    // index 4 in both.
    QCOMPARE(dlg.pcPages->currentIndex(), 4);
    QCOMPARE(dlg.RemindSetList->currentItem()->text(), QStringLiteral("预算限额"));
    // The budget page has no rows of its own, so the buttons to add and delete one are hidden.
    QVERIFY(dlg.btnAdd->isHidden());
    QVERIFY(dlg.btndel->isHidden());
    // Unticked and cancelled: still on.
    dlg.RemindSetList->item(4)->setCheckState(Qt::Unchecked);
    dlg.reject();
  }
  QVERIFY(f.reminder().IsKindEnabled(5));
  TRemindSetDlgFm dlg;
  QCOMPARE(dlg.RemindSetList->item(4)->checkState(), Qt::Checked);
  dlg.RemindSetList->item(4)->setCheckState(Qt::Unchecked);
  // Ticks reach the reminder object only through Save; the rejected dialog above changed the same
  // entry and left the kind enabled.
  QVERIFY(dlg.Save());
  QVERIFY(!f.reminder().IsKindEnabled(5));
}

// An empty message marks a row that has to be accepted; any other text is the refusal the user
// must see.
void TestReminds::settingRowRefused_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("object");
  QTest::addColumn<QString>("minimum");
  QTest::addColumn<QString>("maximum");
  QTest::addColumn<QString>("message");
  // The typed "1,000" is read with its separator, and 0 as maximum does not count as crossed: it
  // means no upper limit.
  QTest::newRow("account, minimum only") << 1 << int(Bank) << "1,000"
                                         << "0"
                                         << "";
  QTest::newRow("account, crossed") << 1 << int(Bank) << "1000"
                                    << "500"
                                    << "最小值应小于最大值";
  // Cash already has a row, which the test inserts before it opens the dialog.
  QTest::newRow("account twice") << 1 << int(Cash) << "0"
                                 << "100"
                                 << "该账户已设置过，请选择其它账户进行设置！";
  // Equal prices pass and only a low price above the high one is refused, as 12.5 against 10 in
  // the next case.
  QTest::newRow("security, equal") << 3 << 100 << "12.5"
                                   << "12.5"
                                   << "";
  QTest::newRow("security, crossed") << 3 << 100 << "12.5"
                                     << "10"
                                     << "低价应小于高价";
  QTest::newRow("not a number") << 3 << 100 << "abc"
                                << "10"
                                << "请输入数值！";
}

// A refused row stays in edit with what was typed, its page in front, and nothing is
// written; an accepted one is written when the user adds the next row.
void TestReminds::settingRowRefused()
{
  QFETCH(int, kind);
  QFETCH(int, object);
  QFETCH(QString, minimum);
  QFETCH(QString, maximum);
  QFETCH(QString, message);
  Fixture f;
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (100, 3, '样本股')"));
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (100, '样本股', '600000', 1, 1)"));
  // The row that the "account twice" case runs into. It is inserted before the count is taken, so
  // it is part of "before".
  Setting(1, Cash, 0, 50);
  const int before = KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting"));
  TRemindSetDlgFm dlg;
  QVERIFY(dlg.SelectKind(kind));
  QVERIFY(dlg.AddRow());
  TRemindSetGrid *grid = dlg.Grid(kind);
  // AddRow appends at the end, so the new row is the last one.
  const int row = grid->rowCount() - 1;
  grid->SetObject(row, object);
  grid->SetLimits(row, minimum, maximum);
  QVERIFY(dlg.SelectKind(5) == message.isEmpty());  // leaving the page writes the row
  if (message.isEmpty()) {
    QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting")), before + 1);
    return;
  }
  // The refusal came while leaving for kind 5, so the dialog must still be on the page of the
  // faulty row.
  QCOMPARE(f.prompter.requests.last().text, message);
  QCOMPARE(dlg.CurrentKind(), kind);
  QCOMPARE(dlg.pcPages->currentWidget(), grid);
  QVERIFY(grid->InEdit());
  // The last column holds the maximum, and it must read exactly as it was typed.
  QCOMPARE(grid->item(row, grid->columnCount() - 1)->text(), maximum);
  // Saving the whole dialog runs into the same refused row, so it cannot slip past the check that
  // way either.
  QVERIFY(!dlg.Save());
  QVERIFY(dlg.isVisible() || dlg.result() != QDialog::Accepted);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBRemindSetting")), before);
}

// The box holds a percentage, the reminder a fraction. Leaving the box drops the sign and formats
// the text, so "-15" becomes "15.00" and is stored as 0.15.
void TestReminds::budgetThreshold()
{
  Fixture f;
  TRemindSetDlgFm dlg;
  QCOMPARE(dlg.edtPercent->text(), QStringLiteral("10.00"));
  dlg.edtPercent->setText(QStringLiteral("-15"));
  QVERIFY(dlg.PercentLeft());
  QCOMPARE(dlg.edtPercent->text(), QStringLiteral("15.00"));
  QCOMPARE(f.reminder().GetBudgetThreshold(), 0.15);
}

// A refused goal stays in edit with its message and writes nothing.
void TestReminds::goalRefusedStaysInEdit()
{
  Fixture f;
  TGoalSetDlgFm dlg;
  QVERIFY(dlg.AddGoal());
  QTableWidget *grid = dlg.GoalSetGrid;
  grid->item(0, TGoalSetDlgFm::colName)->setText(QStringLiteral("买车"));
  grid->item(0, TGoalSetDlgFm::colValue)->setText(QStringLiteral("50,000"));
  // Name and value are filled in and the dates are preset, but no account is ticked, which is the
  // first refusal.
  QVERIFY(!dlg.SaveGoal());
  QCOMPARE(f.prompter.requests.last().text, QStringLiteral("请选择账户！"));
  QVERIFY(dlg.InEdit());
  QCOMPARE(grid->item(0, TGoalSetDlgFm::colName)->text(), QStringLiteral("买车"));
  // Sets the end equal to the beginning, which is already too early: the end has to be later. With
  // the account ticked below, the dates are the only fault left.
  grid->item(0, TGoalSetDlgFm::colEnd)->setText(grid->item(0, TGoalSetDlgFm::colBegin)->text());
  dlg.TickAccount(Bank, true);
  QVERIFY(!dlg.SaveGoal());
  QCOMPARE(f.prompter.requests.last().text, QStringLiteral("终止日期不能小于或等于起始日期，请重新进行输入！"));
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBGoalSetting")), 0);
  // Changing the kind asks; a refused goal keeps the kind.
  f.prompter.Queue(ID::YES);
  QVERIFY(!dlg.SelectKind(gtAssetValue));
  QCOMPARE(dlg.CurrentKind(), int(gtSaving));
  QVERIFY(dlg.InEdit());
  // With a later end date the same row, never closed since AddGoal, is saved at last.
  grid->item(0, TGoalSetDlgFm::colEnd)->setText(QStringLiteral("2024-09-30"));
  QVERIFY(dlg.SaveGoal());
  QCOMPARE(TGoal::GoalAccounts(dlg.Goals()[0].ID), QList<int>{Bank});
}

void TestReminds::goalsStored()
{
  Fixture f;
  TGoalSetDlgFm dlg;
  QVERIFY(dlg.AddGoal());
  QCOMPARE(dlg.GoalSetGrid->item(0, TGoalSetDlgFm::colBegin)->text(), QStringLiteral("2024-06-01"));
  QCOMPARE(dlg.GoalSetGrid->item(0, TGoalSetDlgFm::colEnd)->text(), QStringLiteral("2024-09-30"));
  dlg.GoalSetGrid->item(0, TGoalSetDlgFm::colName)->setText(QStringLiteral("存款"));
  dlg.GoalSetGrid->item(0, TGoalSetDlgFm::colValue)->setText(QStringLiteral("1000"));
  dlg.SetAllAccounts(true);
  QVERIFY(dlg.SaveGoal());
  // Ticking all accounts is stored as the single id 0, not as one entry for each account.
  QCOMPARE(TGoal::GoalAccounts(dlg.Goals()[0].ID), QList<int>{0});
  // An asset goal needs no account and counts all of them.
  QVERIFY(dlg.SelectKind(gtAssetValue));
  QVERIFY(dlg.RzPanelRight->isHidden());
  QVERIFY(dlg.AddGoal());
  dlg.GoalSetGrid->item(0, TGoalSetDlgFm::colName)->setText(QStringLiteral("存款"));
  dlg.GoalSetGrid->item(0, TGoalSetDlgFm::colValue)->setText(QStringLiteral("1000"));
  // Names must be unique across kinds: the savings goal already uses this one, though it is not
  // listed on the asset page.
  QVERIFY(!dlg.SaveGoal());
  QCOMPARE(f.prompter.requests.last().text, QStringLiteral("目标名称重复，请重新进行输入！"));
  dlg.GoalSetGrid->item(0, TGoalSetDlgFm::colName)->setText(QStringLiteral("资产"));
  QVERIFY(dlg.SaveGoal());
  QCOMPARE(TGoal::GoalAccounts(dlg.Goals()[0].ID), QList<int>{0});
  // Two goals with one relation row each, both for account 0. The refused attempt in between left
  // nothing behind.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBGoalAcctRelation")), 2);
  // Reopened: the savings goal shows every account ticked and the list disabled.
  TGoalSetDlgFm again;
  QVERIFY(again.RzCBAll->isChecked());
  QVERIFY(!again.GoalAcctList->isEnabled());
}

QTEST_MAIN(TestReminds)
#include "tst_reminds.moc"

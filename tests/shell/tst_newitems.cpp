/*
 * Tests how TNewItems creates accounts and dictionary entries. The account cases put fake wizards
 * and a fake kind picker into the global AcctServices() table, call TNewItems, and compare the
 * returned id with what the fakes recorded. The entry cases open a template book, rebuild the
 * dictionary tables, install the entry specs and let a queued callback fill in the real modal
 * dialog, then look for the new row in the database. The service table, the dictionary tables and
 * the drop-down hook are global, so a case that changes them puts them back at its end.
 */
#include "AcctNotify.h"
#include "AcctServices.h"
#include "BookContext.h"
#include "BusinessUT.h"
#include "KeyDropDown.h"
#include "DicFill.h"
#include "KvTest.h"
#include "NewItems.h"
#include "NewEntryDlg.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "ShellFakes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {
// A wizard that answers 100 + its kind, or 0 for a cancelled run.
class TFakeGuide : public TAcctGuideMain {
public:
  // The run list is held by reference, so its owner has to outlive the wizard. The wizard itself
  // belongs to whoever called CreateAcctGuide.
  TFakeGuide(int kind, QList<int> &runs, bool cancel) : m_kind(kind), m_runs(runs), m_cancel(cancel) {}
  int Run(int option) override
  {
    // Kind and option share one number: kind 6 with option 0 logs 60, and the run then answers
    // 106. A cancelled run is logged too.
    m_runs << m_kind * 10 + option;
    return m_cancel ? 0 : 100 + m_kind;
  }

private:
  int m_kind;
  QList<int> &m_runs;
  bool m_cancel;
};

// A wizard whose run is the test's.
class TRunGuide : public TAcctGuideMain {
public:
  explicit TRunGuide(std::function<int()> run) : m_run(std::move(run)) {}
  int Run(int) override { return m_run(); }

private:
  std::function<int()> m_run;
};

// Wizards for every kind and a kind picker that answer what the case says and record
// what they were asked.
struct TAcctFixture {
  // The installed lambdas keep this object's address, so a fixture must stay where it was built
  // and live until the calls under test are over.
  TAcctFixture(int pickerAnswer, bool withWizards = true, bool cancelWizard = false)
  {
    TAcctServiceTable &t = AcctServices();
    // Without wizards CreateAcctGuide stays an empty function, which is the state the "no wizard
    // installed" row needs.
    if (withWizards)
      t.CreateAcctGuide = [this, cancelWizard](int kind) {
        return std::make_unique<TFakeGuide>(kind, runs, cancelWizard);
      };
    // An answer above 0 is a kind, 0 is a cancelled picker, and -1 sends TNewItems on to the
    // account group dialog below.
    t.ShowNewAcctTypeDlg = [this, pickerAnswer](int mask) {
      pickerMasks << mask;
      return pickerAnswer;
    };
    // 77 cannot be mistaken for a wizard's 100 + kind, so the final answer shows which path was
    // taken.
    t.ExecuteAccountGroupDlg = [this](int id) {
      groupDialogs << id;
      return 77;
    };
  }
  // Replacing the whole table drops the lambdas before the lists they write to are gone.
  ~TAcctFixture() { AcctServices() = TAcctServiceTable(); }
  QList<int> runs;  // kind * 10 + option
  QList<int> pickerMasks;
  QList<int> groupDialogs;
};

// Types into the fields of the modal entry dialog and presses OK; then, when the
// dialog is still up, reads back what it kept and cancels.
struct TEntryScript {
  explicit TEntryScript(QStringList t, int c = 0) : texts(std::move(t)), choice(c) {}
  // Text i goes into Edit(i), so the order must be that of the dialog's fields; fields beyond the
  // list are left alone.
  QStringList texts;
  // Looked up among the combo box's item data, not used as an index; 0 leaves the dialog's own
  // selection.
  int choice;
  bool stillOpen = false;
  // Filled when OK did not close the dialog, otherwise empty.
  QStringList kept;
};

// Must be called before the code that opens the dialog, because that call blocks until the dialog
// closes. The script is captured by reference and has to live until then, while beforeOk is
// copied. beforeOk runs after the fields are filled and right before OK, which lets a case change
// conditions for the save alone.
void DriveEntryDialog(TEntryScript &script, const std::function<void()> &beforeOk = {})
{
  // A zero timer cannot fire before an event loop runs, and the next one to run is the modal
  // dialog's own, so the callback finds the dialog open.
  QTimer::singleShot(0, [&script, beforeOk] {
    auto *dlg = qobject_cast<TNewEntryDlg *>(QApplication::activeModalWidget());
    // A failure here leaves the lambda, not the test function that queued it.
    QVERIFY(dlg);
    for (int i = 0; i < script.texts.size(); ++i) {
      // Clearing first removes preset text. insert() then respects the field's validator, which
      // setText() would bypass.
      dlg->Edit(i)->clear();
      dlg->Edit(i)->insert(script.texts[i]);  // typed text; QTest types Latin-1 only
    }
    if (dlg->Choice() && script.choice > 0)
      dlg->Choice()->setCurrentIndex(dlg->Choice()->findData(script.choice));
    if (beforeOk)
      beforeOk();
    // The click is delivered synchronously, so the outcome of the save can be read from the
    // dialog's visibility on the next line.
    QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
    script.stillOpen = dlg->isVisible();
    if (script.stillOpen) {
      for (int i = 0; i < script.texts.size(); ++i)
        script.kept << dlg->Edit(i)->text();
      // A refused entry keeps the dialog running; without this cancel the call under test would
      // not return.
      QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
    }
  });
}

// SQL cannot bind a table name as a parameter, so it is pasted into the statement.
int Rows(const QString &table) { return KvTest::Count(QStringLiteral("select count(*) from %1").arg(table)); }
}

// Qt Test runs the private slots in the order declared here and feeds a slot from the one with the
// same name plus _data. Since the class with Q_OBJECT lives in a .cpp file, the .moc include at
// the end is needed to build it.
class TestNewItems : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void needsToKinds_data();
  void needsToKinds();
  void newAccountByKindGroup_data();
  void newAccountByKindGroup();
  void newAccountOpensItsRegister_data();
  void newAccountOpensItsRegister();
  void newAccountIntoList_data();
  void newAccountIntoList();
  void entryCreatedOnTheSpot_data();
  void entryCreatedOnTheSpot();
  void entryRefused_data();
  void entryRefused();
  void entryIntoList();
  void dropDownsReachTheShell();

private:
  // Shared by all cases, so the kinds in use set by one row stay until another call changes them.
  // Rows that depend on them set them first.
  std::unique_ptr<TSettings> m_settings;
};

void TestNewItems::initTestCase()
{
  m_settings = std::make_unique<TSettings>();
}

void TestNewItems::cleanupTestCase()
{
  BookContext::FreeAll();
  m_settings.reset();
}

// Bit k of a mask stands for account kind k: 0x002C is binary 10 1100, so kinds 2, 3 and 5.
// Several needs are joined by OR, so 0x006 gives 0x0002 | 0x002C = 0x002E. The mask for no needs,
// 0x3FEE, is the union of the single rows and leaves out bits 0 and 4.
void TestNewItems::needsToKinds_data()
{
  QTest::addColumn<int>("needs");
  QTest::addColumn<int>("mask");
  QTest::newRow("cash") << 0x002 << 0x0002;
  QTest::newRow("bank") << 0x004 << 0x002C;
  QTest::newRow("investment") << 0x008 << 0x1700;
  QTest::newRow("assets") << 0x010 << 0x0880;
  QTest::newRow("debt") << 0x020 << 0x0040;
  QTest::newRow("insurance") << 0x040 << 0x2000;
  QTest::newRow("credit") << 0x100 << 0x000C;
  QTest::newRow("cash and bank") << 0x006 << 0x002E;
  QTest::newRow("none means all") << 0 << 0x3FEE;
  QTest::newRow("unknown bits add nothing") << 0x201 << 0;
}

void TestNewItems::needsToKinds()
{
  QFETCH(int, needs);
  QTEST(int(NeedsToAcctTypeMask(needs)), "mask");
}

// The rows show how a group is narrowed to the kinds in use. Group 1 covers 0x002E; with 0x0006 in
// use the picker is offered 0x002E & 0x0006 = 0x0006. If one kind is left, its wizard starts
// without the picker. If none is left, the user is asked whether to extend the kinds in use.
void TestNewItems::newAccountByKindGroup_data()
{
  QTest::addColumn<int>("group");
  QTest::addColumn<int>("inUse");
  QTest::addColumn<int>("yes");      // answer to the question, -1 when none is expected
  QTest::addColumn<int>("picker");   // the kind picker's answer
  QTest::addColumn<bool>("wizards");
  QTest::addColumn<QList<int>>("pickerMasks");
  QTest::addColumn<QList<int>>("runs");
  QTest::addColumn<int>("inUseAfter");
  QTest::addColumn<int>("answer");
  using L = QList<int>;
  // Nothing in 0x1700 is in use, so the question comes first. Yes stores 0x0002 | 0x1700 = 0x1702,
  // the picker gets 0x1700 and answers 10, and wizard 10 logs 100 and returns 110.
  QTest::newRow("investing not in use, extended") << 3 << 0x0002 << 1 << 10 << true << L{0x1700} << L{100} << 0x1702 << 110;
  QTest::newRow("investing not in use, refused") << 3 << 0x0002 << 0 << 10 << true << L{} << L{} << 0x0002 << 0;
  // 0x0042 holds kinds 1 and 6, and the debt group has just kind 6. The picker answer 9 is a
  // decoy: the empty picker list and the run 60 prove it was not used.
  QTest::newRow("debt in use: the loan wizard at once") << 5 << 0x0042 << -1 << 9 << true << L{} << L{60} << 0x0042 << 106;
  QTest::newRow("cash and bank limited to kinds in use") << 1 << 0x0006 << -1 << 2 << true << L{0x0006} << L{20} << 0x0006 << 102;
  QTest::newRow("picker cancelled") << 2 << 0x002E << -1 << 0 << true << L{0x002C} << L{} << 0x002E << 0;
  QTest::newRow("picker asks for a group") << 2 << 0x002E << -1 << -1 << true << L{0x002C} << L{} << 0x002E << 77;
  // Kind 13 is the sole candidate, so the picker is skipped, and the missing wizard yields 0.
  QTest::newRow("no wizard installed") << 6 << 0x2002 << -1 << 0 << false << L{} << L{} << 0x2002 << 0;
}

void TestNewItems::newAccountByKindGroup()
{
  QFETCH(int, group);
  QFETCH(int, inUse);
  QFETCH(int, yes);
  QFETCH(int, picker);
  QFETCH(bool, wizards);
  m_settings->SetUseAcctType(quint16(inUse));
  // Confirms the setter took the mask unchanged; the expectations below are worked out from it.
  QCOMPARE(int(m_settings->UseAcctType), inUse);
  TAcctFixture f(picker, wizards);
  ScriptedPrompter prompter;
  if (yes >= 0)
    prompter.Queue(yes ? ID::YES : ID::NO);
  TNewItems items(nullptr);
  QTEST(items.NewAccountOfKind(group, false), "answer");
  // Checks both directions: the question comes once when expected, and not at all when some kind
  // of the group is already in use.
  QCOMPARE(prompter.requests.size(), yes >= 0 ? 1 : 0);
  if (yes >= 0) {
    QCOMPARE(prompter.requests[0].text, QStringLiteral("新建的账户类型不在您的理财需求中，需要扩充你的理财需求吗？"));
    QCOMPARE(prompter.requests[0].caption, QStringLiteral("新建账户"));
  }
  QTEST(f.pickerMasks, "pickerMasks");
  QTEST(f.runs, "runs");
  // The group dialog gets -1, the same value the picker returned, and must not open for other
  // answers.
  QCOMPARE(f.groupDialogs, picker == -1 && !f.pickerMasks.isEmpty() ? QList<int>{-1} : QList<int>{});
  QTEST(int(m_settings->UseAcctType), "inUseAfter");
  // The extension reached the settings file, not just the object.
  m_settings.reset();
  // The old object was destroyed first; a plain assignment would build the new one while the old
  // still existed.
  m_settings = std::make_unique<TSettings>();
  QTEST(int(m_settings->UseAcctType), "inUseAfter");
}

// The wizard returns 100 + kind, and the register window must carry that id. The same window class
// serves several kinds, so the rows also check the page where it differs from 0.
void TestNewItems::newAccountOpensItsRegister_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("cancel");
  QTest::addColumn<QString>("window");
  QTest::addColumn<int>("page");
  QTest::newRow("one-card opens the current deposit register") << 14 << false << "TCashRegisterFm" << 0;
  QTest::newRow("deposit passbook opens the fixed deposit register") << 16 << false << "TFixedAcctRegisterFm" << 0;
  QTest::newRow("dual-currency card opens the card register") << 17 << false << "TCashRegisterFm" << 0;
  QTest::newRow("stock account on page 2") << 8 << false << "TSecurityRegisterFm" << 2;
  QTest::newRow("fixed deposit on page 1") << 5 << false << "TFixedAcctRegisterFm" << 1;
  QTest::newRow("cancelled wizard opens nothing") << 8 << true << "" << 0;
}

void TestNewItems::newAccountOpensItsRegister()
{
  QFETCH(int, kind);
  QFETCH(bool, cancel);
  SetDataVersion(1);
  TFakeClasses classes;
  for (const char *name : {"TCashRegisterFm", "TFixedAcctRegisterFm", "TSecurityRegisterFm"})
    classes.Add(QString::fromLatin1(name)).title = QStringLiteral("账户%1");
  // Window and view bar are declared outside the inner block so that they outlive the controller,
  // which holds pointers to them.
  TFakeMainWindow main;
  TFakeViewBar bar;
  {
    TMainCtrl ctrl(&main, &bar, main.Panel, &main);
    TAcctFixture f(0, true, cancel);
    TNewItems items(&ctrl);
    // The final true asks for the register to be opened; the other account cases pass false and
    // need no controller.
    const int id = items.NewAccountOfType(kind, 0, true);
    QCOMPARE(id, cancel ? 0 : 100 + kind);
    auto *current = static_cast<TFakeForm *>(ctrl.Current.data());
    // After a cancelled run there is no current form, and a null QString compares equal to the
    // row's empty string.
    QTEST(current ? current->ClassName : QString(), "window");
    if (current) {
      QCOMPARE(current->ObjectID, id);
      QTEST(current->PageNo, "page");
    }
  }
  // Runs the deletions still queued once the controller is gone, before the fake classes and the
  // main window go.
  FlushDeletes();
}

// Three answers must be told apart: the new id when it can be selected, -1 when the account was
// saved but the list does not contain it, and 0 when nothing was saved. The call that names a kind
// directly returns 71 even for the hidden account.
void TestNewItems::newAccountIntoList_data()
{
  QTest::addColumn<bool>("saved");
  QTest::addColumn<bool>("hidden");
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("typedAnswer");  // without the membership test
  QTest::newRow("listed") << true << false << 71 << 71;
  QTest::newRow("saved but not selectable") << true << true << -1 << 71;
  QTest::newRow("cancelled") << false << false << 0 << 0;
}

void TestNewItems::newAccountIntoList()
{
  QFETCH(bool, saved);
  QFETCH(bool, hidden);
  // With just kind 1 in use, a cash request comes down to one kind, so neither picker nor question
  // is needed here.
  m_settings->SetUseAcctType(0x0002);
  KvTest::TemplateBook book;
  RecreateDicTableList();
  // Both lambdas capture this function's locals by reference, so the service table has to be reset
  // before the function returns.
  AcctServices().CreateAcctGuide = [&](int) {
    return std::make_unique<TRunGuide>([&] {
      if (!saved)
        return 0;
      // What an account save leaves in the dictionary.
      DicTableList()->AcctTable().AddAcct(
        {QStringLiteral("新现金"), 71, true, false, QStringLiteral("1"), QStringLiteral("1"), hidden, 0});
      return 71;
    });
  };
  TNewItems items(nullptr);
  TKeyListModel list;
  QTEST(items.NewAccountIntoList(list, Needs::Cash, false), "answer");
  QCOMPARE(list.IndexOfKey(71) >= 0, saved && !hidden);
  // A second, empty list keeps this call independent of the first, though the wizard runs again
  // and adds account 71 once more.
  TKeyListModel typed;
  QTEST(items.NewAccountOfTypeIntoList(typed, 1, 0, false), "typedAnswer");
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
}

// The check query combines the returned id with the stored values, so it counts 1 only if the id
// belongs to the row just saved. The rows also fix conversions: " 小明 " is stored trimmed, entry
// kinds ignore letter case, and a currency price of 0.2 becomes 2000, that is, times 10000.
void TestNewItems::entryCreatedOnTheSpot_data()
{
  QTest::addColumn<QString>("entryKind");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<int>("choice");
  QTest::addColumn<QString>("check");  // counts 1 for the new row given its id
  QTest::addColumn<int>("incoming");   // the id handed in (a security's market)
  QTest::newRow("family member") << "Family" << QStringList{QStringLiteral(" 小明 ")} << 0
                                 << "select count(*) from TBPerson where ID=? and Type=0 and Name='小明'" << 0;
  QTest::newRow("institution, any letter case") << "INSTITUTION" << QStringList{QStringLiteral("工商银行")} << 0
                                                << "select count(*) from TBPerson where ID=? and Type=2" << 0;
  QTest::newRow("other contact") << "person" << QStringList{QStringLiteral("老王")} << 0
                                 << "select count(*) from TBPerson where ID=? and Type=1" << 0;
  QTest::newRow("income category") << "Category" << QStringList{QStringLiteral("稿费")} << 1
                                   << "select count(*) from TBCategory where ID=? and CType=1 and CName='稿费'" << 0;
  QTest::newRow("currency") << "Currency" << QStringList{QStringLiteral("泰铢"), QStringLiteral("THB"), QStringLiteral("0.2")}
                            << 0 << "select count(*) from TBCurrency where TransObjID=? and EnglishAbbr='THB' and RMBPrice=2000" << 0;
  QTest::newRow("household item kind") << "PracType" << QStringList{QStringLiteral("乐器")} << 0
                                       << "select count(*) from TBPracType where ID=? and TypeName='乐器'" << 0;
  QTest::newRow("household item") << "PracObj" << QStringList{QStringLiteral("钢琴")} << 0
                                  << "select count(*) from TBPracObj where TransObjID=? and PracName='钢琴'" << 0;
  QTest::newRow("open-end fund") << "OpenFund" << QStringList{QStringLiteral("519999"), QStringLiteral("测试基金")} << 0
                                 << "select count(*) from TBOpenFund where TransObjID=? and Code='519999'" << 0;
  QTest::newRow("bond") << "NMarketBond" << QStringList{QStringLiteral("2024凭证式一期")} << 0
                        << "select count(*) from TBDebtObject where TransObjID=? and DebtName='2024凭证式一期'" << 0;
  // The incoming id 2 selects the market and gives SecuType 8; in the next row 0 gives SecuType 1.
  // On return the same variable holds the new security's id.
  QTest::newRow("security of the B-share market")
    << "Security" << QStringList{QStringLiteral("测试B股"), QStringLiteral("900901")} << 0
    << "select count(*) from TBSecurities where TransObjID=? and SecuType=8 and SecuCode='900901'" << 2;
  QTest::newRow("security of any market") << "Security" << QStringList{QStringLiteral("某股票"), QStringLiteral("AB12")} << 0
                                          << "select count(*) from TBSecurities where TransObjID=? and SecuType=1" << 0;
}

void TestNewItems::entryCreatedOnTheSpot()
{
  QFETCH(QString, entryKind);
  QFETCH(QStringList, texts);
  QFETCH(int, choice);
  QFETCH(QString, check);
  QFETCH(int, incoming);
  KvTest::TemplateBook book;
  // The tables are rebuilt after the template book opens and freed again before it goes out of
  // scope.
  RecreateDicTableList();
  NewEntrySpecs::Install();
  TEntryScript script(texts, choice);
  DriveEntryDialog(script);
  // In and out: it passes the market for a security and receives the new id.
  int id = incoming;
  QVERIFY(TNewItems::AddDictionaryItem(entryKind, id));
  QVERIFY(!script.stillOpen);
  QVERIFY(id > 0);
  QCOMPARE(KvTest::Count(check, {id}), 1);
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
}

// Names are compared in the form they would be saved in. "  张三 " is trimmed and clashes with a
// person of another type. The 12-character category name is cut to 10 and then equals the one
// inserted by the test.
void TestNewItems::entryRefused_data()
{
  QTest::addColumn<QString>("entryKind");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("fullDisk");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("table");
  QTest::newRow("blank name") << "Family" << "   " << false << "名称不能为空！" << "TBPerson";
  QTest::newRow("name of another person as saved") << "Institution" << "  张三 " << false
                                                   << "已有相同名称的人员或机构，请换一个。" << "TBPerson";
  QTest::newRow("category name cut to its limit")
    << "Category" << "工资收入工资收入工资收入" << false << "已有相同名称的类别，请换一个。" << "TBCategory";
  QTest::newRow("blank security name") << "Security" << " " << false << "请输入证券名称！" << "TBSecurities";
  QTest::newRow("full disk") << "Family" << "李四" << true << "保存失败，请检查账本文件和磁盘空间后再试。" << "TBPerson";
  QTest::newRow("full disk, item kind") << "PracType" << "玩具" << true << "保存失败，请检查账本文件和磁盘空间后再试。"
                                        << "TBPracType";
}

void TestNewItems::entryRefused()
{
  QFETCH(QString, entryKind);
  QFETCH(QString, name);
  QFETCH(bool, fullDisk);
  QFETCH(QString, table);
  KvTest::TemplateBook book;
  RecreateDicTableList();
  KvTest::Exec(QStringLiteral("insert into TBPerson (Name, Type) values ('张三', 1)"));
  KvTest::Exec(QStringLiteral("insert into TBCategory (ID1, CName, CType) values (0, '工资收入工资收入工资', 1)"));
  NewEntrySpecs::Install();
  // Taken after the test's own inserts, so any later difference would come from the refused entry.
  const int rowsBefore = Rows(table);
  const int version = DataVersion();
  ScriptedPrompter prompter;
  TEntryScript script({name});
  std::unique_ptr<KvTest::FullDisk> disk;
  DriveEntryDialog(script, [&] {
    // The disk fills up only once the dialog is open and filled in, so the save is the step that
    // fails.
    if (fullDisk)
      disk = std::make_unique<KvTest::FullDisk>();
  });
  int id = 5;
  QVERIFY(!TNewItems::AddDictionaryItem(entryKind, id));
  // Ends the full-disk state before the database is used again for the checks.
  disk.reset();
  // A refusal must leave the caller's id alone; 5 is an arbitrary marker.
  QCOMPARE(id, 5);
  QVERIFY(script.stillOpen);
  // The dialog keeps the text exactly as typed, with its blanks and uncut, so the user can correct
  // it.
  QCOMPARE(script.kept, QStringList{name});
  QCOMPARE(prompter.requests.size(), 1);
  QTEST(prompter.requests[0].text, "message");
  QCOMPARE(Rows(table), rowsBefore);
  // The data version has to stay put as well, since nothing was changed.
  QCOMPARE(DataVersion(), version);
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
}

void TestNewItems::entryIntoList()
{
  KvTest::TemplateBook book;
  RecreateDicTableList();
  NewEntrySpecs::Install();
  // A new category of either type is saved and listed among the visible categories.
  for (int type : {1, 2}) {
    TKeyListModel list;
    TEntryScript script({QStringLiteral("新类别%1").arg(type)}, type);
    DriveEntryDialog(script);
    // Starts at 0 so that a positive value can come only from the save.
    int id = 0;
    const bool listed = TNewItems::AddDictionaryItemToList(QStringLiteral("Category"), id, list);
    QVERIFY(id > 0);
    QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBCategory where ID=?"), {id}), 1);
    QVERIFY(listed);
    QVERIFY(list.IndexOfKey(id) >= 0);
  }
  // Nothing to run for an unknown kind.
  TKeyListModel list;
  int id = 3;
  // No dialog script is queued for these calls, as an unknown or empty kind must return before any
  // dialog opens. The id keeps its 3.
  QVERIFY(!TNewItems::AddDictionaryItemToList(QStringLiteral("Nothing"), id, list));
  QVERIFY(!TNewItems::AddDictionaryItem(QString(), id));
  QCOMPARE(id, 3);
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
}

void TestNewItems::dropDownsReachTheShell()
{
  KvTest::TemplateBook book;
  RecreateDicTableList();
  NewEntrySpecs::Install();
  TKeyListModel list;
  // Without the shell's hook a drop-down's add-new creates nothing.
  SetAddDictionaryItemHook(nullptr);
  QCOMPARE(AddDictionaryItem(QStringLiteral("Category"), 0, list), 0);
  // With it, the entry dialog runs and the drop-down gets the saved entry's id.
  InstallAddDictionaryItem();
  TEntryScript script({QStringLiteral("从下拉新增")}, 1);
  DriveEntryDialog(script);
  const int id = AddDictionaryItem(QStringLiteral("Category"), 0, list);
  QVERIFY(id > 0);
  QVERIFY(list.IndexOfKey(id) >= 0);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBCategory where ID=?"), {id}), 1);
  // The hook is global and would otherwise stay installed after this case.
  SetAddDictionaryItemHook(nullptr);
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestNewItems>(argc, argv);
}
#include "tst_newitems.moc"

/*
 * Drives the category list window, its editor, the find dialog and the add-new hook of a drop-down
 * through their widgets, then compares the outcome with the rows in the book. Each test builds its
 * own Fixture, a new book with five known categories, so no rows pass from one test to the next.
 * The settings object is the exception: it is made once and shared by the whole run. A handler for
 * a modal editor has to be armed with WhenModal before the call that opens it, because that call
 * returns only when the dialog closes. Messages and questions go to a ScriptedPrompter, which
 * records the texts and gives the queued answers.
 */
#include "AcctServices.h"
#include "Category.h"
#include "CategoryListFm.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "EditCategoryFm.h"
#include "FindDlgFM.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "NewItems.h"
#include "Prompt.h"
#include "RefDataForms.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ModelTest;
using namespace RefData;

namespace {
// An expense with a sub-category, an income, an expense that a transaction uses.
constexpr int Food = 201, Lunch = 202, Salary = 203, Travel = 204, Dinner = 205;
// The fixture does not add this one; a new book already holds it. deleteRules expects ids below
// 100 to be closed to editing, while the fixture's ids start at 201.
constexpr int BuiltIn = 3;  // "利息收入"

// Writes the row directly, past the checks of the editor. A parent of 0 means top level; cType 1
// is income and 2 is expense. The dictionary lists are not rebuilt here.
void AddCategory(int id, int parent, const QString &name, int cType, int freq = 0)
{
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                      "values (?, ?, ?, ?, ?, 0, '', 0)"),
       {id, parent, name, cType, freq});
}

// The book member is constructed before the constructor body runs, so the inserts have a book to
// go to. Lunch has frequency 3 and Dinner 1, which puts Lunch first under Food; manualOrderMoves
// depends on that order.
struct Fixture {
  Fixture()
  {
    AddCategory(Food, 0, QStringLiteral("餐饮"), 2, 5);
    AddCategory(Lunch, Food, QStringLiteral("午餐"), 2, 3);
    AddCategory(Dinner, Food, QStringLiteral("晚餐"), 2, 1);
    AddCategory(Salary, 0, QStringLiteral("工资"), 1, 2);
    AddCategory(Travel, 0, QStringLiteral("交通"), 2, 1);
    // This single transaction is what makes Travel a used category in deleteRules.
    Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount) "
                        "values (1, 1, ?, 1, -50000)"),
         {Travel});
    RecreateDicTableList();
  }
  Book book;
};

// The query must name its result column v and take exactly one parameter.
QString Field(const QString &sql, const QVariant &id)
{
  TKvQuery q;
  return q.GetValue(sql, QStringLiteral("v"), {id});
}
// Gives name, parent and type as one text, for example "午餐,201,2" for Lunch in a fresh fixture.
QString CategoryRow(int id)
{
  return Field(QStringLiteral("select CName||','||ID1||','||CType as v from TBCategory where ID=?"), id);
}

}  // namespace

class TestCategoryList : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // The book contexts are released while the settings object still exists.
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Qt Test runs this before every test function and again before each data row, so the
  // registrations are repeated many times in one process.
  void init()
  {
    RegisterRefDataForms();
    InstallAddDictionaryItem();
  }
  void editorSave_data();
  void editorSave();
  void typeChangeMovesChildren();
  void deleteRules_data();
  void deleteRules();
  void refusedHideIsTold();
  void reloadKeepsCollapsedParent();
  void manualOrderMoves();
  void findInTree_data();
  void findInTree();
  void addNewFromDropDown();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestCategoryList::editorSave_data()
{
  QTest::addColumn<int>("id");          // 0: a new category
  QTest::addColumn<QString>("name");    // typed over the name
  QTest::addColumn<QString>("kind");    // "in", "out" or the parent id
  QTest::addColumn<QString>("message"); // empty: saved
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("row");     // the stored row of the category afterwards
  QTest::newRow("new income") << 0 << "奖金" << "in" << "" << "" << "奖金,0,1";
  QTest::newRow("blank name") << 0 << "   " << "in" << "请输入收支项目名称！" << "RzEditName" << "";
  // The stored 工资 is an income and the new one an expense: a name must be unique across both
  // types, and the blanks around it do not count.
  QTest::newRow("duplicate with blanks around")
      << 0 << " 工资 " << "out" << "已有相同名称的收支项目存在，请重新输入收支项目名称！" << "RzEditName" << "";
  // Names are also compared across levels: a top-level income collides with the sub-category of an
  // expense.
  QTest::newRow("duplicate of a sub-category")
      << 0 << "午餐" << "in" << "已有相同名称的收支项目存在，请重新输入收支项目名称！" << "RzEditName" << "";
  // A category does not count as its own duplicate, so it can be saved under an unchanged name;
  // the trailing blank is dropped.
  QTest::newRow("own name, trailing blank") << Salary << "工资 " << "in" << "" << "" << "工资,0,1";
  QTest::newRow("child without a parent") << 0 << "夜宵" << "0" << "请选择所从属的一级项目！" << "SelCategory" << "";
  // Parent 203 is Salary, an income, so the child is stored with type 1 although no type was
  // chosen for it.
  QTest::newRow("child takes the parent's type") << 0 << "夜宵" << "203" << "" << "" << "夜宵,203,1";
  // The field keeps what the book keeps (20 GBK bytes), so that what is shown is stored.
  QTest::newRow("pasted beyond 20 bytes") << 0 << QStringLiteral("类类别' or '1'='1 %_\"[;--\\\U0001F600") << "in"
                                          << ""
                                          << ""
                                          << "类类别' or '1'='1 %_,0,1";
}

void TestCategoryList::editorSave()
{
  QFETCH(int, id);
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(QString, row);
  Fixture f;
  const int before = Count(QStringLiteral("TBCategory"));
  ScriptedPrompter prompter;
  QString focused, shown;
  bool stayedOpen = false;
  // The first callback fills in the editor and presses OK. The second rejects a dialog that a
  // refused save left open; without it the modal call below would not return.
  WhenModal<TEditCategoryFm>(
      [&](TEditCategoryFm &dlg) {
        dlg.activateWindow();
        dlg.RzEditName->clear();
        dlg.RzEditName->insert(name);  // as pasted
        // Read back because the field may have cut the text. In the long row, three Chinese
        // characters take 6 bytes and the 14 ASCII characters up to the underscore fill the 20, so
        // everything from the bracket on is dropped.
        shown = dlg.RzEditName->text();
        if (kind == QLatin1String("in"))
          dlg.RdIncome->click();
        else if (kind == QLatin1String("out"))
          dlg.RdExpense->click();
        else {
          dlg.RdChild->click();
          // A kind of "0" selects no parent and leads to the message asking for one; "203" selects
          // Salary.
          dlg.SelCategory->SetKey(kind.toInt());
        }
        QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
        // Visibility and focus must be read here, before the second callback closes the dialog.
        stayedOpen = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
      },
      [](TEditCategoryFm &dlg) { dlg.reject(); });
  // The data rows write 0 for a new category, while the call expects -1 for it.
  const int saved = AcctService::ExecuteCategoryDlg(id == 0 ? -1 : id);
  QCOMPARE(prompter.Texts().join(u'|'), message);
  if (message.isEmpty()) {
    QVERIFY(saved > 0);
    QCOMPARE(CategoryRow(saved), row);
    // What the field showed, without outer blanks, must be what was stored. The name is taken up
    // to the first comma, so names in the data rows must not contain one.
    QCOMPARE(CategoryRow(saved).section(u',', 0, 0), shown.trimmed());
    // A new category adds one row; an edit changes its row in place.
    QCOMPARE(Count(QStringLiteral("TBCategory")), before + (id == 0 ? 1 : 0));
  } else {
    QCOMPARE(saved, 0);
    QVERIFY(stayedOpen);
    QCOMPARE(focused, focus);
    QCOMPARE(Count(QStringLiteral("TBCategory")), before);
  }
}

void TestCategoryList::typeChangeMovesChildren()
{
  Fixture f;
  // Starts as true so that the check below fails if the callback did not run.
  bool childChoice = true;
  WhenModal<TEditCategoryFm>(
      [&](TEditCategoryFm &dlg) {
        // A parent cannot become a child.
        childChoice = dlg.RdChild->isEnabled() || dlg.SelCategory->isEnabled();
        dlg.RdIncome->click();
        QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
      },
      [](TEditCategoryFm &dlg) { dlg.reject(); });
  QCOMPARE(AcctService::ExecuteCategoryDlg(Food), Food);
  QVERIFY(!childChoice);
  // Only the parent was edited, from expense (2) to income (1). Both children must follow, as a
  // child has the type of its parent.
  QCOMPARE(CategoryRow(Food), QStringLiteral("餐饮,0,1"));
  QCOMPARE(CategoryRow(Lunch), QStringLiteral("午餐,201,1"));
  QCOMPARE(CategoryRow(Dinner), QStringLiteral("晚餐,201,1"));

  // A new sub-category comes first among its siblings in frequency order.
  WhenModal<TEditCategoryFm>(
      [&](TEditCategoryFm &dlg) {
        dlg.RzEditName->setText(QStringLiteral("早餐"));
        dlg.RdChild->click();
        dlg.SelCategory->SetKey(Food);
        QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
      },
      [](TEditCategoryFm &dlg) { dlg.reject(); });
  const int breakfast = AcctService::ExecuteCategoryDlg(-1);
  QVERIFY(breakfast > 0);
  // The list is created after the save, so it loads the new row from the book.
  TCategoryListFm list;
  QVERIFY(list.SelectID(Food));
  QTreeWidgetItem *food = list.KVBGCategory->currentItem();
  QCOMPARE(food->childCount(), 3);
  // Lunch already has frequency 3, so a new row simply stored with frequency 0 would have come
  // last.
  QCOMPARE(food->child(0)->data(TCategoryListFm::ColName, TCategoryListFm::IdRole).toInt(), breakfast);
}

void TestCategoryList::deleteRules_data()
{
  QTest::addColumn<int>("id");
  QTest::addColumn<bool>("enabled");    // "删除" offered for the row
  QTest::addColumn<int>("answer");      // to the question, when it comes
  QTest::addColumn<bool>("failWrite");  // the book refuses the delete
  QTest::addColumn<QString>("messages");
  QTest::addColumn<bool>("deleted");
  const QString question = QStringLiteral("您是否真的要删除此收支项目？");
  QTest::newRow("unused, yes") << Salary << true << int(ID::YES) << false << question << true;
  QTest::newRow("unused, no") << Salary << true << int(ID::NO) << false << question << false;
  QTest::newRow("used: told before any question")
      << Travel << true << int(ID::YES) << false << "您不能删除已经被使用的收支项目！" << false;
  // With the button disabled no question comes up, so the answer 0 is a mere filler.
  QTest::newRow("has sub-categories") << Food << false << 0 << false << "" << false;
  QTest::newRow("built in") << BuiltIn << false << 0 << false << "" << false;
  QTest::newRow("the book refuses: told, kept")
      << Lunch << true << int(ID::YES) << true
      << question + "|收支项目没有删除：账本拒绝了这次修改（原因已记入错误日志）。" << false;
}

void TestCategoryList::deleteRules()
{
  QFETCH(int, id);
  QFETCH(bool, enabled);
  QFETCH(int, answer);
  QFETCH(bool, failWrite);
  QFETCH(QString, messages);
  QFETCH(bool, deleted);
  Fixture f;
  TCategoryListFm list;
  QVERIFY(list.SelectID(id));
  QCOMPARE(list.btnDelete->isEnabled(), enabled);
  // Editing depends on the id alone: Food can be edited although its sub-categories keep it from
  // being deleted.
  QCOMPARE(list.btnEdit->isEnabled(), id >= 100);
  // The abort raised by the trigger makes SQLite fail the delete and undo the statement. As a temp
  // trigger it belongs to the connection and is not written into the book.
  if (failWrite)
    Exec(QStringLiteral("create temp trigger kv_fail before delete on main.TBCategory "
                        "begin select raise(abort, 'injected'); end"));
  ScriptedPrompter prompter;
  // Queued for every row, even where no question is expected. For the used category the YES stays
  // unanswered, since the refusal comes without a question.
  prompter.Queue(answer);
  const int before = Count(QStringLiteral("TBCategory"));
  if (enabled)
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
  // Dropped before the comparisons, because a failing QCOMPARE returns at once and would leave the
  // trigger in place.
  DropTrigger();
  QCOMPARE(prompter.Texts().join(u'|'), messages);
  QCOMPARE(Count(QStringLiteral("TBCategory")), before - (deleted ? 1 : 0));
  // SelectID reports whether the row is in the tree, so this checks that the window agrees with
  // the book after the delete or the refusal.
  QCOMPARE(list.SelectID(id), !deleted);
}

void TestCategoryList::refusedHideIsTold()
{
  Fixture f;
  TCategoryListFm list;
  QVERIFY(list.SelectID(Salary));
  QCOMPARE(list.btnHide->text(), QStringLiteral("隐藏项目"));
  // Same fault as in deleteRules, but on update, because hiding changes a flag and removes no row.
  Exec(QStringLiteral("create temp trigger kv_fail before update on main.TBCategory "
                      "begin select raise(abort, 'injected'); end"));
  ScriptedPrompter prompter;
  QTest::mouseClick(list.btnHide, Qt::LeftButton);
  DropTrigger();
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("收支项目的隐藏状态没有改变：账本拒绝了这次修改（原因已记入错误日志）。")});
  QCOMPARE(Field(QStringLiteral("select HideFlag as v from TBCategory where ID=?"), Salary), QStringLiteral("0"));
  // Without the fault the parent and its children are hidden together.
  QVERIFY(list.SelectID(Food));
  QTest::mouseClick(list.btnHide, Qt::LeftButton);
  // The sum is 3 only if Food, Lunch and Dinner each have the flag set to 1. The condition on the
  // parameter is true for the bound 1 and is there because Field binds one value.
  QCOMPARE(Field(QStringLiteral("select sum(HideFlag) as v from TBCategory where ID in (201, 202, 205) and ?=1"), 1),
           QStringLiteral("3"));
  QCOMPARE(list.btnHide->text(), QStringLiteral("取消隐藏"));
}

void TestCategoryList::reloadKeepsCollapsedParent()
{
  Fixture f;
  // Salary needs a child, otherwise there would be nothing to collapse.
  AddCategory(206, Salary, QStringLiteral("加班费"), 1);
  TCategoryListFm list;
  QVERIFY(list.SelectID(Salary));
  list.KVBGCategory->currentItem()->setExpanded(false);
  // The current row is moved away from the collapsed parent, so the reload has to keep two
  // separate things: the selection and the collapsed state.
  QVERIFY(list.SelectID(Lunch));
  list.LoadData(0);
  QCOMPARE(list.CurrentID(), Lunch);
  QVERIFY(list.SelectID(Salary));
  QVERIFY(!list.KVBGCategory->currentItem()->isExpanded());
  QVERIFY(list.SelectID(Food));
  // The counterpart: a reload that collapsed every parent would pass the check on Salary but fail
  // here.
  QVERIFY(list.KVBGCategory->currentItem()->isExpanded());
}

void TestCategoryList::manualOrderMoves()
{
  Fixture f;
  TCategoryListFm list;
  const auto tops = [&list] {
    QStringList names;
    for (int i = 0; i < list.KVBGCategory->topLevelItemCount(); ++i)
      names << list.KVBGCategory->topLevelItem(i)->text(TCategoryListFm::ColName);
    return names;
  };
  // Taken before the switch, because manual order has to start from the order on screen.
  const QStringList onScreen = tops();
  list.SetManualOrder(true);
  QCOMPARE(tops(), onScreen);
  // The window writes its sort mode into the shared settings object: 1 is manual, 0 is by
  // frequency.
  QCOMPARE(m_settings->CateSortMode, 1);
  QVERIFY(!list.btnMoveUp->isHidden());
  // The first sub-category of a parent cannot move before it; the last not after it.
  QVERIFY(list.SelectID(Lunch));
  QVERIFY(!list.btnMoveUp->isEnabled());
  QVERIFY(list.btnMoveDown->isEnabled());
  // Lunch and Dinner change places, so the children go from Lunch, Dinner to Dinner, Lunch.
  QTest::mouseClick(list.btnMoveDown, Qt::LeftButton);
  QVERIFY(list.SelectID(Food));
  // Fetched after the move, so that no item pointer from before it is used.
  QTreeWidgetItem *food = list.KVBGCategory->currentItem();
  QCOMPARE(food->child(0)->data(TCategoryListFm::ColName, TCategoryListFm::IdRole).toInt(), Dinner);
  QCOMPARE(food->child(1)->data(TCategoryListFm::ColName, TCategoryListFm::IdRole).toInt(), Lunch);
  // The settings outlive this test, so switching back also gives the following tests the frequency
  // order again.
  list.SetManualOrder(false);
  QCOMPARE(m_settings->CateSortMode, 0);
  QVERIFY(list.btnMoveUp->isHidden());
}

namespace {
// reloadKeepsCollapsedParent uses the same id for another category; the two do not meet, as each
// test has its own book.
constexpr int LateTea = 206;
}

void TestCategoryList::findInTree_data()
{
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QList<int>>("hits");  // the row each press of "查找下一个" stands on; 0: not found
  // "晚" is in no category of a new book: only the fixture's 晚餐 and 晚茶 hold it.
  QTest::newRow("a child under a collapsed parent") << "项目名称" << "晚餐" << QList<int>{Dinner, 0};
  // Under Food the order by frequency is Lunch (3), Dinner (1), LateTea (0). Lunch does not hold
  // the character, so the presses give 205, then 206, then nothing.
  QTest::newRow("the next press finds the next row") << "项目名称" << "晚" << QList<int>{Dinner, LateTea, 0};
  QTest::newRow("nothing holds it") << "说明" << "房租" << QList<int>{0};
}

void TestCategoryList::findInTree()
{
  QFETCH(QString, column);
  QFETCH(QString, text);
  QFETCH(QList<int>, hits);
  Fixture f;
  AddCategory(LateTea, Food, QStringLiteral("晚茶"), 2, 0);
  TCategoryListFm list;
  // Makes Food the current row and collapses it, so the matches lie in rows that are not visible
  // when the search starts.
  QVERIFY(list.SelectID(Food));
  list.KVBGCategory->currentItem()->setExpanded(false);
  QVERIFY(list.btnFind->isEnabled());
  QTest::mouseClick(list.btnFind, Qt::LeftButton);
  TFindDlgFM *dlg = TFindDlgFM::Instance();
  QVERIFY(dlg);
  const int chosen = dlg->ComboBox1->findText(column);
  QVERIFY(chosen >= 0);
  dlg->ComboBox1->setCurrentIndex(chosen);
  dlg->ColumnChosen();
  dlg->Edit1->setText(text);
  ScriptedPrompter prompter;
  for (const int hit : hits) {
    // Called directly for each press; it returns true only when it has moved the list to a
    // matching row.
    QCOMPARE(dlg->FindNext(), hit != 0);
    if (hit == 0)
      continue;
    QCOMPARE(list.CurrentID(), hit);
    // A row found under a collapsed parent is shown: the parent opens.
    QTreeWidgetItem *parent = list.KVBGCategory->currentItem()->parent();
    QVERIFY(!parent || parent->isExpanded());
  }
  // The message belongs to the press that finds nothing. A data row ending in 0 therefore expects
  // it exactly once, and one ending in a hit expects none.
  QCOMPARE(prompter.Texts(),
           hits.last() == 0 ? QStringList{QStringLiteral("查找完毕，找不到\"%1\"").arg(text)} : QStringList());
  // Leaving the list closes the dialog and is always allowed.
  QCOMPARE(SendKvMessage(&list, KvMsg::CanLeave), qintptr(1));
  QVERIFY(!TFindDlgFM::Instance());
}

void TestCategoryList::addNewFromDropDown()
{
  Fixture f;
  // The add-new entry of a category drop-down (the income and expense dialog's) opens
  // the editor and selects what it saved.
  TKVDropDownList dropDown;
  WhenModal<TEditCategoryFm>(
      [&](TEditCategoryFm &dlg) {
        dlg.RzEditName->setText(QStringLiteral("房租"));
        dlg.RdExpense->click();
        QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
      },
      [](TEditCategoryFm &dlg) { dlg.reject(); });
  dropDown.OnAddNew = AddNewOfKind(QStringLiteral("CATEGORY"), dropDown.Items());
  int id = 0;
  bool show = false;
  // Called the way the drop-down would call it: the handler runs the modal editor and returns the
  // id of the saved category through its second argument.
  dropDown.OnAddNew(&dropDown, id, show);
  QVERIFY(id > 0);
  // Only the start is compared, as the text of an entry may hold more than the name.
  QVERIFY(dropDown.TextOfKey(id).startsWith(QStringLiteral("房租")));
  // The main menu's window class opens the list.
  TChildFormFactory factory = ChildForms::Find(QString::fromLatin1(WindowClass::CategoryList));
  QVERIFY(factory);
  // The factory hands over a bare pointer, and the unique_ptr deletes the form at the end of the
  // test.
  std::unique_ptr<TChildForm> form(factory());
  QVERIFY(qobject_cast<TCategoryListFm *>(form.get()));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestCategoryList>(argc, argv);
}
#include "tst_categorylist.moc"

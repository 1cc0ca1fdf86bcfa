/*
 * Tests the person dialog and the person list against a book holding one entry of each type: 0 a
 * family member, 1 a contact, 2 an institution. Modal dialogs are driven by functions armed
 * through WhenModal beforehand, and messages are caught, and questions answered, by a
 * ScriptedPrompter. Results are then read from TBPerson or from the list's grid. The last test
 * places the list in a fake main window to follow the state of its print button.
 */
#include "AcctServices.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "ModelFixture.h"
#include "PersonDlg.h"
#include "PersonListFm.h"
#include "Prompt.h"
#include "RefDataForms.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "WindowClasses.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace ModelTest;
using namespace RefData;

namespace {
// A family member who owns the cash account, a contact, an institution.
constexpr int Father = 301, Friend = 302, BankOrg = 303;

// Only institutions get an icon number, 3; the others get -1. The tabs test relies on this when it
// expects an icon in the institution's row.
void AddPerson(int id, const QString &name, int type)
{
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Address, Connect, Birth, Sex, Icon) "
                      "values (?, ?, ?, '', '', '1970-05-01', 0, ?)"),
       {id, name, type, type == 2 ? 3 : -1});
}

// The Book member is constructed before the constructor body runs, so the inserts already have a
// book to go into even though the member is declared last.
struct Fixture {
  Fixture()
  {
    AddPerson(Father, QStringLiteral("张三"), 0);
    AddPerson(Friend, QStringLiteral("李四"), 1);
    AddPerson(BankOrg, QStringLiteral("工商银行"), 2);
    // Owning the cash account is what makes this entry count as used, and so undeletable in
    // deleteRules.
    Exec(QStringLiteral("update TBStdAcct set Owner=? where ID=?"), {Father, Cash});
    // Rebuilt last, once the inserts and the owner change are in place.
    RecreateDicTableList();
  }
  Book book;
};

// Puts the whole table into one string, name/type pairs in ID order separated by blanks, so a
// single comparison shows added, changed and lost entries alike.
QString Persons()
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select Name, Type from TBPerson order by ID"));
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next())
    rows << q.FieldByName(QStringLiteral("Name")).AsString() + u'/' + q.FieldByName(QStringLiteral("Type")).AsString();
  return rows.join(u' ');
}

// Finds the row by the ID kept as user data on the name cell, not by its text or position. False
// means the entry is not listed, which deleteRules also uses to see that it has gone.
bool SelectRow(TPersonListFm &list, int id)
{
  for (int r = 0; r < list.DBGRID->rowCount(); ++r)
    if (list.DBGRID->item(r, TPersonListFm::ColName)->data(Qt::UserRole).toInt() == id) {
      list.DBGRID->setCurrentCell(r, TPersonListFm::ColName);
      return true;
    }
  return false;
}
}  // namespace

class TestPersonList : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  // The tabs and print button tests look the list up by its window class, so the forms must be
  // registered before them.
  void init() { RegisterRefDataForms(); }
  void nameRules_data();
  void nameRules();
  void typeLayout();
  void nameFieldHoldsWhatIsKept();
  void saveNewTwice();
  void deleteRules_data();
  void deleteRules();
  void tabs();
  void printButtonFollowsRows();

private:
  std::unique_ptr<TSettings> m_settings;
};

// Names are compared without surrounding blanks and across all types, so a new contact cannot take
// a family member's name. An entry is not in conflict with itself.
void TestPersonList::nameRules_data()
{
  QTest::addColumn<int>("id");  // 0: a new entry
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<QString>("persons");  // the table afterwards
  const QString before = QStringLiteral("张三/0 李四/1 工商银行/2");
  const QString taken = QStringLiteral("该名称已经存在，请重新输入!");
  QTest::newRow("new contact") << 0 << "王五" << 1 << "" << before + " 王五/1";
  QTest::newRow("blank") << 0 << "  " << 0 << "请输入名称！" << before;
  QTest::newRow("trailing blank, a family member's name") << 0 << "张三 " << 1 << taken << before;
  QTest::newRow("an institution's name") << 0 << " 工商银行" << 0 << taken << before;
  QTest::newRow("another entry's name") << Friend << "张三" << 1 << taken << before;
  // The blank at the end is dropped before saving, hence the table is unchanged.
  QTest::newRow("own name unchanged") << Father << "张三 " << 0 << "" << before;
  QTest::newRow("own entry, new type") << Friend << "李四" << 2 << "" << "张三/0 李四/2 工商银行/2";
}

void TestPersonList::nameRules()
{
  QFETCH(int, id);
  QFETCH(QString, name);
  QFETCH(int, type);
  QFETCH(QString, message);
  QFETCH(QString, persons);
  Fixture f;
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  QString focused;
  // NewPerson and EditPerson block while their dialog is open, so the clicks are prepared here.
  // The second function cancels a dialog still open after a refusal, which lets the call return.
  WhenModal<TPersonDlg>(
      [&](TPersonDlg &dlg) {
        dlg.activateWindow();
        dlg.cbType->setCurrentIndex(type);
        // Called explicitly after the index is set, so the layout matches the type whatever signal
        // the combo box reacts to.
        dlg.ApplyTypeLayout();
        dlg.edName->setText(name);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        // Noted right after the click, before Cancel closes the dialog; afterwards a refusal could
        // not be told from a save.
        stayedOpen = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
      },
      [](TPersonDlg &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  const int result = id == 0 ? TPersonDlg::NewPerson(type) : TPersonDlg::EditPerson(id);
  QCOMPARE(prompter.Texts().join(u'|'), message);
  QCOMPARE(Persons(), persons);
  if (message.isEmpty()) {
    // A save returns the entry's ID, and editing returns the same ID that was passed in.
    QVERIFY(result > 0);
    QVERIFY(id == 0 || result == id);
  } else {
    QVERIFY(stayedOpen);
    QCOMPARE(focused, QStringLiteral("edName"));
    // Cancelling without a save gives 0 for a new entry but -1 for an edit, so callers must not
    // test both against the same value.
    QCOMPARE(result, id == 0 ? 0 : -1);
  }
}

// One dialog is switched from type 0 to type 2, so the fields of the old type must be hidden as
// well as the new ones shown. It is shown first because isVisible is false for any child of a
// hidden window.
void TestPersonList::typeLayout()
{
  Fixture f;
  TPersonDlg dlg;
  dlg.show();
  dlg.cbType->setCurrentIndex(0);
  dlg.ApplyTypeLayout();
  QVERIFY(dlg.dpkDate->isVisible() && dlg.RdMale->isVisible() && !dlg.RzICBIcon->isVisible());
  dlg.cbType->setCurrentIndex(2);
  dlg.ApplyTypeLayout();
  QVERIFY(!dlg.dpkDate->isVisible() && !dlg.lblSex->isVisible() && !dlg.RdMale->isVisible());
  QVERIFY(dlg.RzICBIcon->isVisible() && dlg.RzLabelIcon->isVisible());
}

// The name field takes what the book keeps of a name (40 GBK bytes), no more.
void TestPersonList::nameFieldHoldsWhatIsKept()
{
  Fixture f;
  TPersonDlg dlg;
  dlg.show();
  for (int i = 0; i < 25; ++i)  // 25 Chinese characters typed
    dlg.edName->insert(QString(QChar(0x5F20)));
  // A Chinese character takes two bytes in GBK: the 25 typed would need 50, and 20 fill the 40
  // exactly.
  QCOMPARE(dlg.edName->text(), QString(20, QChar(0x5F20)));
  dlg.edName->clear();
  dlg.edName->insert(QStringLiteral("ab") + QString(25, QChar(0x674E)));  // pasted
  // Two bytes for "ab" leave 38, room for 19 characters. A paste that is too long is cut to fit,
  // not refused as a whole.
  QCOMPARE(dlg.edName->text(), QStringLiteral("ab") + QString(19, QChar(0x674E)));
}

// Saving with btnSaveNew empties the name and keeps the dialog open for the next entry. Cancelling
// afterwards does not undo what was saved: the call returns the ID of the last entry, not 0.
void TestPersonList::saveNewTwice()
{
  Fixture f;
  WhenModal<TPersonDlg>(
      [&](TPersonDlg &dlg) {
        for (const char *name : {"赵六", "钱七"}) {
          dlg.edName->setText(QString::fromUtf8(name));
          QTest::mouseClick(dlg.btnSaveNew, Qt::LeftButton);
        }
        QVERIFY(dlg.edName->text().isEmpty());
        QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
      },
      [](TPersonDlg &dlg) { dlg.reject(); });
  const int id = AcctService::NewPerson(1);
  TKvQuery q;
  QCOMPARE(id, q.GetValue(QStringLiteral("select ID as v from TBPerson where Name='钱七'"), QStringLiteral("v")).toInt());
  // Both entries have type 1, the type passed to NewPerson, so the second one kept it too.
  QVERIFY(Persons().endsWith(QStringLiteral("赵六/1 钱七/1")));
}

void TestPersonList::deleteRules_data()
{
  QTest::addColumn<int>("id");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("messages");
  QTest::addColumn<bool>("deleted");
  // A yes is queued here as well, yet the only text shown is the refusal and the entry stays.
  QTest::newRow("owner of an account: told before any question")
      << Father << int(ID::YES) << "该人员机构已经被使用,不能删除" << false;
  QTest::newRow("contact, yes") << Friend << int(ID::YES) << "您是否确定要删除该往来人员" << true;
  QTest::newRow("institution, no") << BankOrg << int(ID::NO) << "您是否确定要删除该机构?" << false;
}

void TestPersonList::deleteRules()
{
  QFETCH(int, id);
  QFETCH(int, answer);
  QFETCH(QString, messages);
  QFETCH(bool, deleted);
  Fixture f;
  TPersonListFm list;
  QVERIFY(SelectRow(list, id));
  ScriptedPrompter prompter;
  // The answer must be queued before the click, since the question is asked while the click is
  // being handled.
  prompter.Queue(answer);
  QTest::mouseClick(list.btnDel, Qt::LeftButton);
  QCOMPARE(prompter.Texts().join(u'|'), messages);
  QCOMPARE(SelectRow(list, id), !deleted);
  QCOMPARE(Count(QStringLiteral("TBPerson")), deleted ? 2 : 3);
}

void TestPersonList::tabs()
{
  Fixture f;
  // The list is created through the registered factory, as a window opened by its class would be,
  // and the cast then confirms which form came out.
  std::unique_ptr<TChildForm> form(ChildForms::Find(QString::fromLatin1(WindowClass::PersonList))());
  auto *list = qobject_cast<TPersonListFm *>(form.get());
  QVERIFY(list);
  QCOMPARE(list->DBGRID->rowCount(), 3);
  // Page 3 lists institutions only. Type, sex and birth mean nothing for them, so those columns
  // give way to the icon.
  list->SetPage(3);  // 机构
  QCOMPARE(list->DBGRID->rowCount(), 1);
  QVERIFY(!list->DBGRID->isColumnHidden(TPersonListFm::ColIcon));
  for (int c : {int(TPersonListFm::ColType), int(TPersonListFm::ColSex), int(TPersonListFm::ColBirth)})
    QVERIFY(list->DBGRID->isColumnHidden(c));
  QVERIFY(!list->DBGRID->item(0, TPersonListFm::ColIcon)->icon().isNull());
  // Going back to page 1 must undo the column changes of page 3, not just filter the rows again.
  list->SetPage(1);  // 家庭成员
  QCOMPARE(list->DBGRID->item(0, TPersonListFm::ColBirth)->text(), QStringLiteral("1970-05-01"));
  QVERIFY(list->DBGRID->isColumnHidden(TPersonListFm::ColIcon));
}

void TestPersonList::printButtonFollowsRows()
{
  Fixture f;
  TFakeMainWindow main;
  TFakeViewBar bar;
  TMainCtrl ctrl(&main, &bar, main.Panel, &main);
  main.Ctrl = &ctrl;
  SetRefDataController(&ctrl);
  // The final 2 selects the contacts page. With a single contact listed, one deletion is enough to
  // empty the grid.
  QVERIFY(ctrl.ShowChild(QString::fromLatin1(WindowClass::PersonList), 0, false, 2));  // 往来人员: 李四 alone
  auto *list = qobject_cast<TPersonListFm *>(ctrl.Current.data());
  QVERIFY(list);
  QVERIFY(main.CanPrint);
  // Deleting the last row of the list greys the main window's print button out.
  QVERIFY(SelectRow(*list, Friend));
  ScriptedPrompter prompter;
  prompter.Queue(ID::YES);
  QTest::mouseClick(list->btnDel, Qt::LeftButton);
  QCOMPARE(list->DBGRID->rowCount(), 0);
  QVERIFY(!main.CanPrint);
  // The controller is a local object, so the global pointer to it is cleared before the function
  // ends.
  SetRefDataController(nullptr);
}

int main(int argc, char **argv)
{
  // Records where this source file lies, which QTEST_MAIN would otherwise do; QtTest uses it to
  // locate test data.
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestPersonList>(argc, argv);
}
#include "tst_personlist.moc"

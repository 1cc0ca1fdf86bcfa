// The household-items window and its item and kind dialogs: the checks of the item
// dialog (names unique across kinds), initial and current price, which kinds the
// window lets the user change, the item list under a kind, and deleting what is used.
#include "AcctServices.h"
#include "BookServices.h"
#include "Calculator.h"
#include "ChildForm.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "GridModel.h"
#include "GridView.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "PracDlg.h"
#include "PracForms.h"
#include "PracListFm.h"
#include "PracTypeDlg.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransObject.h"
#include "WindowClasses.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace ModelTest;

namespace {
// Kind IDs that the book already contains. Kind 1 can hold items, but the window lets nobody
// change or delete it.
constexpr int Other = 1, Appliances = 2, Furniture = 3;

// Two items of furniture and one appliance; the sofa is held in an account.
struct Fixture {
  // The members below, the book included, are set up before this body runs, so the items can be
  // saved straight away. The single statement row is what makes the sofa count as used; the other
  // two items have none and stay deletable.
  Fixture()
  {
    Sofa = AddItem(QStringLiteral("沙发"), Furniture, 2000);
    Table = AddItem(QStringLiteral("餐桌"), Furniture, 900);
    Fridge = AddItem(QStringLiteral("冰箱"), Appliances, 3000);
    Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, TransObjectID, Amount, Cost, TransDate) "
                        "values (1, 1, ?, 10000, 0, '2024-01-01')"),
         {Sofa});
    RecreateDicTableList();
  }
  // Saves through TPracObject, not by SQL, so the ID is the one Save assigned; that is why the
  // tests refer to Sofa, Table and Fridge and not to fixed numbers. Current and initial value
  // start out equal, so a later difference comes from the test itself.
  static int AddItem(const QString &name, int kind, int value)
  {
    TPracObject item;
    item.PracName = name;
    item.SetPracType(kind);
    item.Value = item.InitValue = M(value);
    if (!item.Save())
      qFatal("cannot save the fixture item");
    return item.ID;
  }
  Book book;
  int Sofa = 0, Table = 0, Fridge = 0;
};

// Loads the item anew and gives name/kind/current value/initial value with two decimals, for
// example 餐桌/3/700.00/900.00. An ID that cannot be loaded gives "-", which no expected text
// equals.
QString Stored(int id)
{
  TPracObject item;
  if (!item.Load(id))
    return QStringLiteral("-");
  return QStringLiteral("%1/%2/%3/%4").arg(item.PracName).arg(item.Type).arg(item.Value.Format(2), item.InitValue.Format(2));
}

// Finds the row by key, because its position depends on how the kinds are sorted. Key 0 is the
// "<所有物品>" entry. Making the row current is also what changes the item list beside it.
bool SelectKind(TPracListFm &w, int kind)
{
  const int row = w.KindModel->LocateKey(kind);
  if (row < 0)
    return false;
  w.KindGrid->setCurrentIndex(w.KindModel->index(row, 0));
  return true;
}

QList<int> ItemKeys(const TPracListFm &w)
{
  QList<int> keys;
  for (int r = 0; r < w.ItemModel->rowCount(); ++r)
    keys << w.ItemModel->KeyOf(r).toInt();
  // Sorted so that comparisons concern which items are listed, not the order in which the window
  // shows them.
  std::sort(keys.begin(), keys.end());
  return keys;
}
}  // namespace

class TestPracItems : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // Book services are freed while the settings still exist; the settings are released last.
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init() { RegisterBookServices(); }
  void windowRegistered();
  void itemChecks_data();
  void itemChecks();
  void kindChecks_data();
  void kindChecks();
  void kindsTheWindowChanges_data();
  void kindsTheWindowChanges();
  void deleteInUse_data();
  void deleteInUse();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestPracItems::windowRegistered()
{
  // Registration comes first: both the window class looked up below and the item dialog behind
  // AcctService depend on it.
  RegisterPracForms();
  // The main menu's "家居物品现价(&E)" opens the window by its class; the goods
  // dialogs' new item reaches the item dialog.
  const TWindowClass *c = WindowClasses::Find(QString::fromLatin1(WindowClass::PracList));
  QVERIFY(c);
  QCOMPARE(QString::fromUtf8(c->Caption), QStringLiteral("家居物品现价(&E)"));
  QVERIFY(WindowClasses::CanOpen(QString::fromLatin1(WindowClass::PracList)));
  Fixture f;
  const TChildFormFactory factory = ChildForms::Find(QString::fromLatin1(WindowClass::PracList));
  QVERIFY(factory);
  // The factory's form is held by a unique_ptr, so this test owns and deletes it.
  std::unique_ptr<TChildForm> form(factory());
  QVERIFY(dynamic_cast<TPracListFm *>(form.get()));
  bool shown = false;
  WhenModal<TPracDlg>([&](TPracDlg &dlg) { shown = dlg.windowTitle() == QStringLiteral("家居物品品名及现价"); },
                      [](TPracDlg &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  // The dialog is cancelled with nothing saved, and the service reports this as -1. The flag
  // proves that the dialog really appeared, which -1 alone would not.
  QCOMPARE(AcctService::ShowNewPracDlg(), -1);
  QVERIFY(shown);
}

// item 0 adds one; "stored" is name/kind/value/initial value.
void TestPracItems::itemChecks_data()
{
  // Each refused row breaks a single rule and keeps the other fields valid, so the message and the
  // focused field identify the check that fired.
  QTest::addColumn<QString>("item");  // the fixture item edited, empty for a new one
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("stored");
  QTest::newRow("no name") << "" << "  " << Furniture << "10" << "请输入物品名称！" << "edName" << "";
  // The sofa is furniture and the new item is an appliance, yet the name is refused: names are
  // unique over all kinds.
  QTest::newRow("a name of another kind's item") << "" << "沙发" << Appliances << "10" << "物品名称沙发已经存在" << "edName" << "";
  // Kind 0 means that no kind has been chosen.
  QTest::newRow("no kind") << "" << "衣柜" << 0 << "10" << "请选择物品分类" << "SelType" << "";
  QTest::newRow("a negative price") << "" << "衣柜" << Furniture << "-5" << "请输入正确的现价" << "edValue" << "";
  // The blanks around the name are dropped, and 1200 becomes both the current and the initial
  // value.
  QTest::newRow("a new item starts at its price") << "" << " 衣柜 " << Furniture << "1200" << "" << "" << "衣柜/3/1200.00/1200.00";
  // The table was saved at 900. Setting the price to 700 changes the current value, while the
  // initial value stays 900.
  QTest::newRow("a change moves only the current price") << "餐桌" << "餐桌" << Furniture << "700" << "" << "" << "餐桌/3/700.00/900.00";
  // Kind 1 is closed to changes of the kind itself, but items may still be moved into it.
  QTest::newRow("an item may move to another kind") << "冰箱" << "冰箱" << Other << "2500" << "" << "" << "冰箱/1/2500.00/3000.00";
}

void TestPracItems::itemChecks()
{
  QFETCH(QString, item);
  QFETCH(QString, name);
  QFETCH(int, kind);
  QFETCH(QString, price);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(QString, stored);
  Fixture f;
  ScriptedPrompter prompter;
  const int before = Count(QStringLiteral("TBPracObj"));
  TPracDlg dlg;
  TKvQuery q;
  // An item named in the data is looked up by name for its ID; 0 tells ShowItem to start a new
  // one.
  const int id = item.isEmpty() ? 0
                                : q.GetValue(QStringLiteral("select TransObjID from TBPracObj where PracName=?"),
                                             QStringLiteral("TransObjID"), {item}).toInt();
  // ShowItem fills the fields, so it has to run before the test's own values are put in, or it
  // would overwrite them.
  dlg.ShowItem(id);
  dlg.show();
  dlg.activateWindow();
  dlg.edName->setText(name);
  dlg.SelType->SetKey(kind);
  dlg.edValue->setText(price);
  // SaveItem is called directly, so its result can be checked together with the message.
  const bool saved = dlg.SaveItem();
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
  QCOMPARE(saved, message.isEmpty());
  if (!saved) {
    QCOMPARE(dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString(), focus);
    QCOMPARE(Count(QStringLiteral("TBPracObj")), before);
    return;
  }
  QCOMPARE(Stored(dlg.LastSaved), stored);
  // A new item adds one row, and an edit must not add any.
  QCOMPARE(Count(QStringLiteral("TBPracObj")), before + (id > 0 ? 0 : 1));
}

// Kind 0 starts a new kind. Names are compared after trimming, and a kind saved under its own name
// is not a duplicate of itself.
void TestPracItems::kindChecks_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("added");
  QTest::newRow("no name") << 0 << " " << "请输入分类名称" << 0;
  QTest::newRow("a name taken") << 0 << "家具" << "分类名称家具已经存在" << 0;
  QTest::newRow("a new kind") << 0 << " 古董 " << "" << 1;
  QTest::newRow("a kind keeps its own name") << Furniture << "家具" << "" << 0;
}

void TestPracItems::kindChecks()
{
  QFETCH(int, kind);
  QFETCH(QString, name);
  QFETCH(QString, message);
  QFETCH(int, added);
  Fixture f;
  ScriptedPrompter prompter;
  const int before = Count(QStringLiteral("TBPracType"));
  TPracTypeDlg dlg;
  dlg.ShowKind(kind);
  dlg.edName->setText(name);
  QCOMPARE(dlg.SaveKind(), message.isEmpty());
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
  QCOMPARE(Count(QStringLiteral("TBPracType")), before + added);
  // LastSaved holds the ID after an edit as well as after an addition, so both can be loaded again
  // to check that the trimmed name was stored.
  if (message.isEmpty()) {
    TPracType stored;
    QVERIFY(stored.Load(dlg.LastSaved));
    QCOMPARE(stored.TypeName, name.trimmed());
  }
}

// Under a kind its items only, under "<所有物品>" every item; kind 1 and
// "<所有物品>" are neither changed nor deleted.
void TestPracItems::kindsTheWindowChanges_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("changeable");
  QTest::addColumn<QString>("items");  // the fixture items listed
  QTest::newRow("<所有物品>") << 0 << false << "沙发 餐桌 冰箱";
  // No fixture item belongs to kind 1, so its list is empty.
  QTest::newRow("kind 1") << Other << false << "";
  QTest::newRow("furniture") << Furniture << true << "沙发 餐桌";
  QTest::newRow("appliances") << Appliances << true << "冰箱";
}

void TestPracItems::kindsTheWindowChanges()
{
  QFETCH(int, kind);
  QFETCH(bool, changeable);
  QFETCH(QString, items);
  Fixture f;
  TPracListFm w;
  w.RefreshData();
  // The entry for all items is expected in the first row, above the real kinds.
  QCOMPARE(w.KindModel->index(0, 0).data().toString(), QStringLiteral("<所有物品>"));
  QVERIFY(SelectKind(w, kind));
  QCOMPARE(w.CurrentKind(), kind);
  QCOMPARE(w.btnEditKind->isEnabled(), changeable);
  QCOMPARE(w.btnDeleteKind->isEnabled(), changeable);
  // Translates the names in the test data into the IDs assigned when the fixture was saved.
  const QMap<QString, int> ids{{QStringLiteral("沙发"), f.Sofa}, {QStringLiteral("餐桌"), f.Table}, {QStringLiteral("冰箱"), f.Fridge}};
  QList<int> expected;
  for (const QString &name : items.split(u' ', Qt::SkipEmptyParts))
    expected << ids.value(name);
  // ItemKeys returns its list sorted, so the expected one must be sorted too.
  std::sort(expected.begin(), expected.end());
  QCOMPARE(ItemKeys(w), expected);
  // Whatever reaches the actions, these kinds stay.
  ScriptedPrompter prompter;
  // With a yes waiting, a question that was wrongly asked would be confirmed and the kind count
  // would drop; without it the mistake could pass unnoticed.
  prompter.Queue(ID::YES);
  const int kinds = Count(QStringLiteral("TBPracType"));
  if (!changeable) {
    // Called directly, since the disabled button would swallow a click: the action has to refuse
    // on its own, and without asking anything.
    w.DeleteKindClick();
    QCOMPARE(Count(QStringLiteral("TBPracType")), kinds);
    QVERIFY(prompter.requests.isEmpty());
  }
}

// An entry in use gets a notice and no question, an unused one a question. Both cases expect
// exactly one text.
void TestPracItems::deleteInUse_data()
{
  QTest::addColumn<bool>("kindRow");  // the kind's delete, else the item's
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("deleted");
  QTest::newRow("an item held in an account") << false << "沙发" << "此实物已经被使用，不能删除！" << false;
  QTest::newRow("an unused item") << false << "餐桌" << "你是否真的要删除该物品？" << true;
  QTest::newRow("a kind with items") << true << "家具" << "此物品分类已经被使用，不能删除！" << false;
  // This kind is already in the book, and none of the fixture items belongs to it.
  QTest::newRow("an unused kind") << true << "数码产品" << "你是否真的要删除该分类？" << true;
}

void TestPracItems::deleteInUse()
{
  QFETCH(bool, kindRow);
  QFETCH(QString, name);
  QFETCH(QString, message);
  QFETCH(bool, deleted);
  Fixture f;
  TPracListFm w;
  w.RefreshData();
  TKvQuery q;
  const QString table = kindRow ? QStringLiteral("TBPracType") : QStringLiteral("TBPracObj");
  // The two tables name their key differently; the alias lets both queries deliver it as ID.
  const int id = kindRow ? q.GetValue(QStringLiteral("select ID from TBPracType where TypeName=?"), QStringLiteral("ID"), {name}).toInt()
                         : q.GetValue(QStringLiteral("select TransObjID as ID from TBPracObj where PracName=?"), QStringLiteral("ID"), {name}).toInt();
  QVERIFY(id > 0);
  if (kindRow) {
    QVERIFY(SelectKind(w, id));
  } else {
    // All items are listed first, so the wanted one can be found whatever its kind.
    QVERIFY(SelectKind(w, 0));
    w.ItemGrid->setCurrentIndex(w.ItemModel->index(w.ItemModel->LocateKey(id), 0));
    // Confirms the selection, since the delete acts on the current item and a wrong row would make
    // the outcome meaningless.
    QCOMPARE(w.CurrentItem(), id);
  }
  ScriptedPrompter prompter;
  // Yes is queued for the refused rows too, so those entries survive because they are used and not
  // because of a missing answer.
  prompter.Queue(ID::YES);
  const int before = Count(table);
  kindRow ? w.DeleteKindClick() : w.DeleteItemClick();
  QCOMPARE(prompter.Texts(), QStringList{message});
  // Only the table being deleted from is counted: one row less after a confirmed delete, unchanged
  // after a refusal.
  QCOMPARE(Count(table), before - (deleted ? 1 : 0));
}

QTEST_MAIN(TestPracItems)
#include "tst_pracitems.moc"

// The dictionaries: display-text markup, filters, the category order, lookups, and
// entries that stay current when the model saves and deletes.

#include "Book.h"
#include "Category.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "PersonOrg.h"
#include "StdAcct.h"

using namespace ModelTest;
using namespace Qt::StringLiterals;

namespace {
// Stands between the two parts of an entry's text, such as a security's code and its name. It is a
// control character, so the names can contain spaces and commas.
const QString Sep = QString(QChar(4));

// IDs of the dictionary's entries in order.
QList<int> Ids(const TDicTable &dic)
{
  QList<int> ids;
  for (int i = 0; i < dic.Count(); ++i)
    ids << dic.Items(i).ID;
  return ids;
}

// A book whose category tree holds only the categories a case inserts.
class CategoryBook : public Book {
public:
  // The base class opens the book first, then the categories it brought along are removed. Cases
  // insert their own and must then call RecreateDicTableList, because a dictionary does not notice
  // rows written by SQL.
  CategoryBook() { Exec(QStringLiteral("delete from TBCategory")); }
};

// Writes the row past the model. This allows rows for the loader to skip, and it fixes the IDs
// that the expected orders are written in.
void AddCategoryRow(int id, int parent, const QString &name, int ctype, int freq, int hidden = 0)
{
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, HideFlag) values (?, ?, ?, ?, ?, ?)"),
       {id, parent, name, ctype, freq, hidden});
}

// Gives "1" for a hidden category and "0" for a visible one. The dictionaries must exist and hold
// the ID, since the entry is used without a check.
QString HideText(int id) { return DicTableList()->CategoryTable().FindID(id)->Index.Text1; }

// One account save or delete of a series: "new KIND NAME", "rename NAME NEWNAME",
// "hide NAME" or "delete NAME"; names stand for the accounts the series knows.
void RunAcctStep(const QString &step, QHash<QString, int> &ids, QList<int> &order)
{
  // Words are split at single spaces, so the account names in a series must not contain any.
  const QStringList words = step.split(u' ');
  std::unique_ptr<TStdAcct> acct = words[0] == QLatin1String("new") ? TStdAcct::CreateByKind(words[1].toInt())
                                                                    : TStdAcct::CreateByID(ids.value(words[1]));
  // A failed check leaves only this function, not the test that called it. The caller therefore
  // has to ask after each step whether the test has failed.
  QVERIFY2(acct, qPrintable(step));
  // Kept before the delete, because the expected order has to be corrected by the ID the account
  // had.
  const int oldID = acct->ID;
  if (words[0] == QLatin1String("delete")) {
    QVERIFY2(acct->Delete(), qPrintable(step));
    // The name stays in the table of known accounts on purpose: the test later goes through that
    // table to check that deleted accounts cannot be found any more.
    order.removeAll(oldID);
    return;
  }
  if (words[0] == QLatin1String("new")) {
    acct->Name = words[2];
    acct->CurrType = Rmb;
  } else if (words[0] == QLatin1String("rename")) {
    // The new name is added below while the old one still leads to the same account, until a later
    // step gives the old name to another one.
    acct->Name = words[2];
  } else {
    // Hiding is a save like any other. The entry stays in the dictionary with its flag set, so it
    // keeps a place in the expected order.
    acct->HideFlag = true;
  }
  QVERIFY2(acct->Save(), qPrintable(step));
  ids.insert(acct->Name, acct->ID);
  // A saved account's entry goes to the end of the dictionary.
  order.removeAll(acct->ID);
  order << acct->ID;
}
} // namespace

class TestDictionaries : public QObject {
  Q_OBJECT
private slots:
  void displayText_data();
  void displayText();
  void filter_data();
  void filter();
  void filterKindSetLeavesText2();
  void hiddenAcctNeverReachesDropDown();
  void lookupKeepsFirstEntryThroughDeletes();
  void categoryOrder();
  void categorySaveKeepsEntryAndOrder();
  void categoryHiding();
  void securityMarket_data();
  void securityMarket();
  void transObjSavesReachDictionaryAndCache();
  void accountSavesAndDeletes();
  void accountSeriesMatchesReload_data();
  void accountSeriesMatchesReload();
  void personSavesAndDeletes();
  void recreateReplacesAndFreeForgets();
  void openedAfterBalanceCacheFreedAtClosing();
};

void TestDictionaries::displayText_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("secondColumn");  // a category's entry
  QTest::addColumn<QString>("display");
  QTest::addColumn<QString>("clean");
  QTest::addColumn<QString>("squeezed");
  QTest::addColumn<QString>("shown");
  // A category's text holds the name, a comma with the type, and a colour after a backquote. The
  // display turns the comma into a bar and drops the colour; the clean name drops both.
  QTest::newRow("category") << CategoryDicText(QStringLiteral("工资"), false, 1) << true
                            << QStringLiteral("工资 | 收  入") << QStringLiteral("工资") << QStringLiteral("工资")
                            << QStringLiteral("工资");
  // Two leading spaces mark a child. The display keeps them as an indent, while the three name
  // forms remove them so that lookups by name work.
  QTest::newRow("child category") << CategoryDicText(QStringLiteral("早餐"), true, 2) << true
                                  << QStringLiteral("  早餐 | 支  出") << QStringLiteral("早餐")
                                  << QStringLiteral("早餐") << QStringLiteral("早餐");
  // A name keeps its own commas: only the last one starts a category's second column.
  QTest::newRow("category with a comma") << CategoryDicText(QStringLiteral("外卖,快餐"), true, 2) << true
                                         << QStringLiteral("  外卖 | 快餐,支  出") << QStringLiteral("外卖,快餐")
                                         << QStringLiteral("外卖,快餐") << QStringLiteral("外卖,快餐");
  // The same kind of text without a second column: the comma now belongs to the name and stays in
  // it. The flag decides this, as the text alone cannot tell.
  QTest::newRow("account with a comma") << QStringLiteral("外汇,美元") << false << QStringLiteral("外汇 | 美元")
                                        << QStringLiteral("外汇,美元") << QStringLiteral("外汇,美元")
                                        << QStringLiteral("外汇,美元");
  // The three name forms differ here: the clean one is the part before the separator, the squeezed
  // one joins both parts without spaces, and the shown one is the part after it.
  QTest::newRow("code and name") << QStringLiteral("600000") + Sep + QStringLiteral("浦发 银行") << false
                                 << QStringLiteral("600000") + Sep + QStringLiteral("浦发 银行")
                                 << QStringLiteral("600000") << QStringLiteral("600000浦发银行")
                                 << QStringLiteral("浦发 银行");
  // All marks together. The squeezed form joins A and B but leaves out the second column and the
  // colour.
  QTest::newRow("code, second column and colour") << QStringLiteral("A") + Sep + QStringLiteral("B,第二列`$00CA3C6A")
                                                  << true << QStringLiteral("A") + Sep + QStringLiteral("B | 第二列")
                                                  << QStringLiteral("A") << QStringLiteral("AB") << QStringLiteral("B");
  QTest::newRow("institution colour") << TPersonDicTable::PersonText(QStringLiteral("工商银行"), 2) << false
                                      << QStringLiteral("工商银行") << QStringLiteral("工商银行")
                                      << QStringLiteral("工商银行") << QStringLiteral("工商银行");
  QTest::newRow("family member has no colour")
      << TPersonDicTable::PersonText(QStringLiteral("张三"), 0) << false << QStringLiteral("张三")
      << QStringLiteral("张三") << QStringLiteral("张三") << QStringLiteral("张三");
  // The colour mark ends the visible text, so everything after it is dropped, a following comma
  // included, and no second column appears.
  QTest::newRow("colour before comma") << QStringLiteral("x`$00,y") << true << QStringLiteral("x")
                                       << QStringLiteral("x") << QStringLiteral("x") << QStringLiteral("x");
  QTest::newRow("empty") << QString() << false << QString() << QString() << QString() << QString();
}

void TestDictionaries::displayText()
{
  QFETCH(QString, text);
  QFETCH(bool, secondColumn);
  QFETCH(QString, display);
  QFETCH(QString, clean);
  QFETCH(QString, squeezed);
  QFETCH(QString, shown);
  QCOMPARE(DicDisplayText(text), display);
  QCOMPARE(CleanDicName(text, false, secondColumn), clean);
  // The second argument asks for the squeezed form; the call before it gives the same text in its
  // plain form.
  QCOMPARE(CleanDicName(text, true, secondColumn), squeezed);
  QCOMPARE(ShownDicName(text, secondColumn), shown);
}

void TestDictionaries::filter_data()
{
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<int>("fInt1");
  QTest::addColumn<int>("fInt2");
  QTest::addColumn<QString>("fText1");
  QTest::addColumn<QString>("fText2");
  QTest::addColumn<int>("kinds");
  QTest::addColumn<int>("eInt1");
  QTest::addColumn<int>("eInt2");
  QTest::addColumn<QString>("eText1");
  QTest::addColumn<QString>("eText2");
  QTest::addColumn<bool>("accepted");
  const QString none;
  // Every field of this filter would refuse the entry; it passes only because the filter is
  // switched off.
  QTest::newRow("off accepts all") << false << 1 << 1 << ",9," << ",9," << 0 << 0 << 0 << "1" << "1" << true;
  QTest::newRow("Int1 3 accepts 0") << true << 3 << 3 << none << none << 0 << 0 << 1 << "1" << "1" << true;
  QTest::newRow("Int1 3 accepts 1") << true << 3 << 3 << none << none << 0 << 1 << 0 << "1" << "1" << true;
  // A filter value of 0 or 1 must equal the entry's flag, while 2 and 3 let both through.
  QTest::newRow("Int1 1 refuses 0") << true << 1 << 3 << none << none << 0 << 0 << 0 << "1" << "1" << false;
  QTest::newRow("Int2 0 refuses 1") << true << 3 << 0 << none << none << 0 << 1 << 1 << "1" << "1" << false;
  QTest::newRow("Int2 2 is any") << true << 3 << 2 << none << none << 0 << 1 << 1 << "1" << "1" << true;
  QTest::newRow("Text1 lists 2: 2") << true << 3 << 3 << ",2," << none << 0 << 1 << 0 << "2" << "" << true;
  // The commas around the value make it match as a whole. A plain search for the digit 2 would
  // also find it inside 12.
  QTest::newRow("Text1 lists 2: not 12") << true << 3 << 3 << ",2," << none << 0 << 1 << 0 << "12" << "" << false;
  // An empty list sets no condition, so the empty Text1 does not refuse the entry, and Text2
  // passes because 2 is in the list.
  QTest::newRow("Text2 list of two") << true << 3 << 3 << none << ",1,2," << 0 << 1 << 0 << "" << "2" << true;
  // The set has one bit for each kind: 0x6 is binary 110 and stands for the kinds 1 and 2. Kind 2
  // passes although the Text2 list names only 8.
  QTest::newRow("kind set over Text2: in") << true << 3 << 3 << none << ",8," << 0x6 << 1 << 0 << "" << "2" << true;
  // The reverse case: kind 8 is in the list but not in the set. A set other than 0 replaces the
  // list; the two are not combined.
  QTest::newRow("kind set over Text2: out") << true << 3 << 3 << none << ",8," << 0x6 << 1 << 0 << "" << "8" << false;
}

void TestDictionaries::filter()
{
  QFETCH(bool, enabled);
  QFETCH(int, fInt1);
  QFETCH(int, fInt2);
  QFETCH(QString, fText1);
  QFETCH(QString, fText2);
  QFETCH(int, kinds);
  QFETCH(int, eInt1);
  QFETCH(int, eInt2);
  QFETCH(QString, eText1);
  QFETCH(QString, eText2);
  QFETCH(bool, accepted);
  TAcctDicTable dic;
  // The filter sees four of these values: the two flags and the two texts. The data rows hold the
  // flags as 0 or 1, hence the comparisons.
  dic.AddAcct({QStringLiteral("a"), 7, eInt1 == 1, eInt2 == 1, eText1, eText2, false, 0});
  dic.FilterEnabled = enabled;
  dic.Filter.Int1 = fInt1;
  dic.Filter.Int2 = fInt2;
  dic.Filter.Text1 = fText1;
  dic.Filter.Text2 = fText2;
  dic.Filter.KindSet = quint16(kinds);
  QCOMPARE(dic.Accept(0), accepted);
}

void TestDictionaries::filterKindSetLeavesText2()
{
  TAcctDicTable dic;
  dic.AddAcct({QStringLiteral("a"), 7, true, false, QStringLiteral("1"), QStringLiteral("2"), false, 0});
  dic.FilterEnabled = true;
  dic.Filter.Text2 = QStringLiteral(",8,");
  dic.Filter.KindSet = 0x6;
  QVERIFY(dic.Accept(0));
  // Accepting by kind must not write the set into the list. A caller that clears the set
  // afterwards gets its own filter back.
  QCOMPARE(dic.Filter.Text2, QStringLiteral(",8,"));
}

void TestDictionaries::hiddenAcctNeverReachesDropDown()
{
  TAcctDicTable dic;
  dic.AddAcct({QStringLiteral("shown"), 1, true, false, QStringLiteral("1"), QStringLiteral("1"), false, 0});
  dic.AddAcct({QStringLiteral("hidden or written off"), 2, true, false, QStringLiteral("1"), QStringLiteral("1"), true, 0});
  // With the filter off every entry is accepted, so only the hidden flag can keep the second
  // account out of the drop-down.
  dic.FilterEnabled = false;
  TKeyListModel dropDown;
  FillDropDown(dic, dropDown);
  QCOMPARE(dropDown.Count(), 1);
  QCOMPARE(dropDown.KeyAt(0), 1);
  QCOMPARE(dropDown.IndexOfKey(2), -1);
}

void TestDictionaries::lookupKeepsFirstEntryThroughDeletes()
{
  TDicTable dic;
  dic.Loading = true;  // a loader keeps duplicates (an account in two groups)
  // The entries are named e0 to e5 in this order, so ID 5 belongs to e0 and e2 and ID 3 to e1 and
  // e4. A lookup by ID must give the first of them.
  const QList<int> ids{5, 3, 5, 8, 3, 9};
  for (int i = 0; i < ids.size(); ++i)
    dic.Add(QStringLiteral("e%1").arg(i), ids[i], QString());
  dic.Loading = false;
  QCOMPARE(dic.IndexOfID(5), 0);
  QCOMPARE(dic.IndexOfID(3), 1);
  QCOMPARE(dic.NameOf(5), QStringLiteral("e0"));
  dic.Delete(0);  // the first 5 goes: the second one is found
  QCOMPARE(dic.IndexOfID(5), 1);
  QCOMPARE(dic.NameOf(5), QStringLiteral("e2"));
  // After the delete the IDs are 3, 5, 8, 3, 9. Every entry behind the removed one has moved up by
  // one place, and the lookup has to follow.
  QCOMPARE(dic.IndexOfID(9), 4);
  dic.RemoveByID(3);  // every entry of the ID
  QCOMPARE(Ids(dic), (QList<int>{5, 8, 9}));
  QCOMPARE(dic.IndexOfID(3), -1);
  QCOMPARE(dic.NameOf(3), QString());
  // Two entries went at once, and 9 moves from place 4 to place 2.
  QCOMPARE(dic.IndexOfID(9), 2);
  QCOMPARE(dic.IDOfName(QStringLiteral("e5")), 9);
  dic.Add(QStringLiteral("new"), 8, QString());  // replaces and moves to the end
  QCOMPARE(Ids(dic), (QList<int>{5, 9, 8}));
  QCOMPARE(dic.IndexOfID(8), 2);
  QCOMPARE(dic.NameOf(8), QStringLiteral("new"));
  QCOMPARE(dic.IDOfName(QStringLiteral("new")), 8);
  // Entry 9 moved up to place 1 when the old 8 left the middle, so the lookup by name must be
  // corrected along with the one by ID.
  QCOMPARE(dic.IndexOfName(QStringLiteral("e5")), 1);
  QCOMPARE(dic.IDOfName(QStringLiteral("e3")), 0);  // the old text of 8 is gone
  // The two lookups report a missing name differently: the ID is 0, the place is -1.
  QCOMPARE(dic.IndexOfName(QStringLiteral("e0")), -1);
}

void TestDictionaries::categoryOrder()
{
  CategoryBook book;
  AddCategoryRow(101, 0, QStringLiteral("工资"), 1, 5);
  AddCategoryRow(102, 101, QStringLiteral("奖金"), 1, 1);
  AddCategoryRow(103, 0, QStringLiteral("餐饮"), 2, 3);
  AddCategoryRow(104, 103, QStringLiteral("早餐"), 2, 2);
  AddCategoryRow(105, 103, QStringLiteral("午餐"), 2, 7);
  AddCategoryRow(106, 0, QStringLiteral("交通"), 2, 9);
  AddCategoryRow(107, 0, QStringLiteral("证券"), 3, 99);   // not income or expense
  AddCategoryRow(108, 0, QString(), 2, 99);                // no name
  // The rows were inserted by SQL, so the dictionaries have to be built anew to see them.
  RecreateDicTableList();
  const TCategoryDicTable &dic = DicTableList()->CategoryTable();
  // Expense before income; tops by frequency, each followed by its children.
  QCOMPARE(Ids(dic), (QList<int>{106, 103, 105, 104, 101, 102}));
  // The stored text carries the child's indent, the type as second column and the colour; the
  // lookups below work with the bare name.
  QCOMPARE(dic.FindID(104)->Text, QStringLiteral("  早餐,支  出`$00426CC4"));
  // A child keeps its parent's frequency beside its own, so it can be sorted into the parent's
  // group. Here the parent 103 has 3, while the child's own is 2.
  QCOMPARE(dic.FindID(104)->Extra->PFreq, 3);
  QCOMPARE(dic.NameOf(105), QStringLiteral("午餐"));
  QCOMPARE(dic.IDOfName(QStringLiteral("早餐")), 104);
  QCOMPARE(dic.NameOf(999), QString());
}

void TestDictionaries::categorySaveKeepsEntryAndOrder()
{
  CategoryBook book;
  AddCategoryRow(101, 0, QStringLiteral("餐饮"), 2, 3);
  AddCategoryRow(102, 0, QStringLiteral("交通"), 2, 9);
  RecreateDicTableList();
  TCategory cat;
  QVERIFY(cat.Load(101));
  // The order starts as 102, 101 with the frequencies 9 and 3. Raising 101 to 10 has to move it to
  // the front without a reload.
  cat.Freq = 10;
  cat.Name = QStringLiteral("饮食");
  // Taken before the save, because the check below is that the save raises it.
  const int version = DataVersion();
  QVERIFY(cat.Save());
  // The reference is used through all later saves and the delete. They change the dictionary in
  // place; a rebuild would leave it pointing at the old one.
  const TCategoryDicTable &dic = DicTableList()->CategoryTable();
  QCOMPARE(Ids(dic), (QList<int>{101, 102}));
  QCOMPARE(dic.NameOf(101), QStringLiteral("饮食"));
  QVERIFY(DataVersion() > version);
  // A new child lands under its parent; its parent's frequency orders it.
  TCategory child;
  child.Name = QStringLiteral("早餐");
  child.ParentID = 101;
  child.CType = 1;  // takes the parent's type
  QVERIFY(child.Save());
  QCOMPARE(child.CType, 2);
  // The new child stands between its parent and the next top category, although its own frequency
  // was never set.
  QCOMPARE(Ids(dic), (QList<int>{101, child.ID, 102}));
  // A top category that changes its type takes its children's entries along.
  cat.CType = 1;
  QVERIFY(cat.Save());
  QVERIFY(dic.FindID(child.ID)->Text.contains(QStringLiteral("收  入")));
  // Expense comes before income, so 101 falls behind 102 when it becomes income, in spite of its
  // higher frequency, and its child goes with it.
  QCOMPARE(Ids(dic), (QList<int>{102, 101, child.ID}));
  // Deleted: the entry goes.
  TCategory gone;
  QVERIFY(gone.Load(102));
  QVERIFY(gone.Delete());
  QCOMPARE(dic.IndexOfID(102), -1);
}

void TestDictionaries::categoryHiding()
{
  CategoryBook book;
  AddCategoryRow(101, 0, QStringLiteral("餐饮"), 2, 3);
  AddCategoryRow(102, 101, QStringLiteral("早餐"), 2, 2);
  AddCategoryRow(103, 101, QStringLiteral("午餐"), 2, 1);
  RecreateDicTableList();
  TCategory cat;
  QVERIFY(cat.ToggleHidden(101));  // a visible top category hides its children
  QCOMPARE(HideText(101), QStringLiteral("1"));
  QCOMPARE(HideText(102), QStringLiteral("1"));
  QCOMPARE(HideText(103), QStringLiteral("1"));
  // The text is a table name with a condition attached, which makes this a count of the hidden
  // rows. It checks the stored flags as well as the dictionary's.
  QCOMPARE(Count(QStringLiteral("TBCategory where HideFlag=1")), 3);
  QVERIFY(cat.ToggleHidden(102));  // showing a child shows its parent
  QCOMPARE(HideText(102), QStringLiteral("0"));
  QCOMPARE(HideText(101), QStringLiteral("0"));
  // Showing a child reaches up to its parent but not across: the other child stays hidden.
  QCOMPARE(HideText(103), QStringLiteral("1"));
  QCOMPARE(Count(QStringLiteral("TBCategory where HideFlag=1")), 1);
  TKeyListModel dropDown;
  // The last argument decides whether hidden categories are offered: with false 103 is left out,
  // with true it is listed.
  LoadCategoryDropDown(dropDown, false);
  QCOMPARE(dropDown.IndexOfKey(103), -1);
  LoadCategoryDropDown(dropDown, true);
  QVERIFY(dropDown.IndexOfKey(103) >= 0);
  // The selected hidden category stays offered; other hidden ones go.
  RemoveHiddenCategories(dropDown, 102);
  QCOMPARE(dropDown.IndexOfKey(103), -1);
  // An ID that does not exist is refused and reported by the result.
  QVERIFY(!cat.ToggleHidden(999));
}

void TestDictionaries::securityMarket_data()
{
  QTest::addColumn<int>("secuType");
  QTest::addColumn<int>("ownCurrency");
  QTest::addColumn<QString>("currency");
  QTest::addColumn<QString>("group");
  // The own currency differs from the expected one here. The type alone decides, so a wrong
  // currency stored with the security has no effect.
  QTest::newRow("index") << 0 << 2 << "1" << "0";
  QTest::newRow("Shenzhen share") << 1 << 2 << "1" << "1";
  QTest::newRow("Shenzhen B") << 7 << 1 << "3" << "3";
  QTest::newRow("Shanghai B") << 8 << 1 << "2" << "2";
  QTest::newRow("H share") << 9 << 1 << "3" << "4";
  QTest::newRow("NASDAQ") << 10 << 1 << "2" << "5";
  // Only this row takes the security's own currency; in the rows above it is replaced by that of
  // the market.
  QTest::newRow("other keeps its currency") << 11 << 4 << "4" << "6";
}

void TestDictionaries::securityMarket()
{
  QFETCH(int, secuType);
  QFETCH(int, ownCurrency);
  QFETCH(QString, currency);
  QFETCH(QString, group);
  Book book;
  // A security is spread over two tables that share the ID: the object row holds code and name,
  // the other row type and currency.
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (500, 3, ?)"),
       {QStringLiteral("00700") + Sep + QStringLiteral("腾讯")});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (500, '腾讯', '00700', ?, ?)"),
       {secuType, ownCurrency});
  RecreateDicTableList();
  const ADicRec *rec = DicTableList()->TransObjectTable().Securities().FindID(500);
  QVERIFY(rec);
  // The entry's first text holds the currency and the second the market group, both as text,
  // because the filter compares them with its lists.
  QCOMPARE(rec->Index.Text1, currency);
  QCOMPARE(rec->Index.Text2, group);
  // The loader and every save follow one rule.
  const TSecurityMarket market = SecurityMarketOf(secuType, ownCurrency);
  QCOMPARE(QString::number(market.Currency), currency);
  QCOMPARE(QString::number(market.Group), group);
}

void TestDictionaries::transObjSavesReachDictionaryAndCache()
{
  Book book;
  // A statement row is needed so that the balance cache has an item for this account and currency;
  // without one FindItem would have nothing to return.
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) "
                      "values (1, ?, 0, 2, 10000, '2024-01-01')"),
       {Forex});
  BuildAcctObjBalance();
  RecreateDicTableList();
  TTransObjectDicTable &objects = DicTableList()->TransObjectTable();
  QCOMPARE(objects.Currencies().NameOf(2), QStringLiteral("美元"));
  // The item kinds begin with an added entry for all items under ID 0.
  QCOMPARE(objects.PracTypes().NameOf(0), QStringLiteral("<所有物品>"));
  TAcctObjBalanceItem *item = AcctObjBalance()->FindItem(Forex, 2);
  QVERIFY(item);
  // The cache keeps the full text with the code, while NameOf gives only the part before the
  // separator.
  QCOMPARE(item->GetObjName(), QStringLiteral("美元") + Sep + QStringLiteral("USD"));
  // A currency renamed by its save: dictionary and cache.
  PutTransObjInDictionary({TObjDicKind::Currency, QStringLiteral("美金") + Sep + QStringLiteral("USD"), 2,
                           QStringLiteral("2"), QString()});
  QCOMPARE(objects.Currencies().NameOf(2), QStringLiteral("美金"));
  // The item was fetched before the renaming and still shows the new name, so the save changes the
  // cached item itself and no rebuild is needed.
  QCOMPARE(item->GetObjName(), QStringLiteral("美金") + Sep + QStringLiteral("USD"));
  // An item kind with the same ID leaves the object's cached name alone.
  PutTransObjInDictionary({TObjDicKind::PracType, QStringLiteral("电器"), 2, QStringLiteral("2"), QString()});
  QCOMPARE(objects.PracTypes().NameOf(2), QStringLiteral("电器"));
  // IDs of item kinds and of objects overlap. If the kind were ignored, this currency would now be
  // called 电器.
  QCOMPARE(item->GetObjName(), QStringLiteral("美金") + Sep + QStringLiteral("USD"));
  RemoveTransObjFromDictionary(TObjDicKind::Currency, 2);
  QCOMPARE(objects.Currencies().IndexOfID(2), -1);
  QCOMPARE(CurrencyName(1), QStringLiteral("人民币"));
}

void TestDictionaries::accountSavesAndDeletes()
{
  Book book;
  RecreateDicTableList();
  TAcctDicTable &accts = DicTableList()->AcctTable();
  QCOMPARE(accts.NameOf(Bank), QStringLiteral("活期"));
  QCOMPARE(AcctCurrencyText(Forex), QStringLiteral("2"));
  auto acct = TStdAcct::CreateByKind(1);
  acct->Name = QStringLiteral("零钱");
  acct->CurrType = Rmb;
  QVERIFY(acct->Save());
  QCOMPARE(accts.NameOf(acct->ID), QStringLiteral("零钱"));
  // An account's kind is the entry's second text, the one that drop-downs filter by; it equals the
  // number passed to CreateByKind.
  QCOMPARE(accts.FindID(acct->ID)->Index.Text2, QStringLiteral("1"));
  acct->Name = QStringLiteral("钱包");
  QVERIFY(acct->Save());
  QCOMPARE(accts.NameOf(acct->ID), QStringLiteral("钱包"));
  // Renaming replaces the entry. Had it been added beside the old one, both names would lead to
  // the account.
  QCOMPARE(Ids(accts).count(acct->ID), 1);
  const int id = acct->ID;
  QVERIFY(acct->Delete());
  QCOMPARE(accts.IndexOfID(id), -1);
}

void TestDictionaries::accountSeriesMatchesReload_data()
{
  QTest::addColumn<QStringList>("steps");
  // Each step is a word for the action followed by its names; for a new account the number is the
  // kind.
  QTest::newRow("adds") << QStringList{u"new 1 零钱"_s, u"new 2 定期"_s, u"new 1 股票"_s};
  // The two ends of the list are the places where moving an entry most easily leaves a wrong index
  // behind.
  QTest::newRow("replace the first and the last") << QStringList{u"rename 现金 钱包"_s, u"rename 外汇 美元"_s};
  QTest::newRow("adds then replacements")
      << QStringList{u"new 1 甲"_s,  u"new 1 乙"_s,     u"new 2 丙"_s,    u"rename 甲 丁"_s,
                     u"hide 活期"_s, u"rename 乙 戊"_s, u"rename 丙 己"_s};
  // The last step uses a name that was freed by a delete. The lookup must give the new account and
  // not the deleted one.
  QTest::newRow("removals between") << QStringList{u"new 1 甲"_s,       u"delete 现金"_s, u"new 2 乙"_s,
                                                   u"rename 活期 丙"_s, u"delete 甲"_s,   u"hide 乙"_s,
                                                   u"new 1 现金"_s};
  QTest::newRow("a name passes to another account")
      << QStringList{u"rename 现金 钱包"_s, u"new 1 现金"_s, u"rename 活期 储蓄"_s, u"rename 外汇 活期"_s};
}

void TestDictionaries::accountSeriesMatchesReload()
{
  QFETCH(QStringList, steps);
  Book book;
  RecreateDicTableList();
  TAcctDicTable &accts = DicTableList()->AcctTable();
  // The three accounts that the fixture brings along, under the names by which the steps refer to
  // them.
  QHash<QString, int> ids{{u"现金"_s, Cash}, {u"活期"_s, Bank}, {u"外汇"_s, Forex}};
  // The expected order begins with what was loaded; each step then changes it in the same way as
  // the dictionary should.
  QList<int> order = Ids(accts);
  for (const QString &step : steps) {
    RunAcctStep(step, ids, order);
    if (QTest::currentTestFailed())
      return;
  }
  // A second dictionary read from the database serves as the reference for the one kept current by
  // the saves.
  TAcctDicTable reloaded;
  QVERIFY(reloaded.Load());
  QCOMPARE(accts.Count(), reloaded.Count());
  // The order is compared with the one tracked by the steps, not with the reloaded one, since
  // saved entries move to the end and a load may sort them differently.
  QCOMPARE(Ids(accts), order);
  QHash<int, int> firstOfID;
  QHash<QString, int> firstOfName;
  for (int i = 0; i < accts.Count(); ++i) {
    const ADicRec &entry = accts.Items(i);
    const ADicRec *fromBook = reloaded.FindID(entry.ID);
    QVERIFY(fromBook);
    QCOMPARE(entry.Text, fromBook->Text);
    QVERIFY(entry.Index == fromBook->Index);
    firstOfID.insert(entry.ID, i);
    // Inserting would overwrite an earlier place, so the stored one is put back when the name is
    // already known. If two accounts share a name, the first one counts.
    firstOfName.insert(CleanDicName(entry.Text), firstOfName.value(CleanDicName(entry.Text), i));
  }
  for (int i = 0; i < reloaded.Count(); ++i) {
    const int id = reloaded.Items(i).ID;
    // A place is looked up in the current dictionary's own order; ID and name, which do not depend
    // on the order, are compared with the reloaded one.
    QCOMPARE(accts.IndexOfID(id), firstOfID.value(id, -1));
    QCOMPARE(accts.NameOf(id), reloaded.NameOf(id));
    const QString name = CleanDicName(reloaded.Items(i).Text);
    QCOMPARE(accts.IndexOfName(name), firstOfName.value(name));
    QCOMPARE(accts.IDOfName(name), reloaded.IDOfName(name));
  }
  // Goes through every name the series has used. Those whose account is no longer in the book must
  // be gone from both ways of lookup.
  for (const int gone : ids)
    if (!reloaded.FindID(gone)) {
      QCOMPARE(accts.IndexOfID(gone), -1);
      QVERIFY(!accts.FindID(gone));
    }
  QCOMPARE(accts.IndexOfName(u"不存在"_s), -1);
  // What a kind's drop-down shows: the accepted entries of the kind, in order.
  for (int kind = 1; kind <= 13; ++kind) {
    accts.FilterEnabled = reloaded.FilterEnabled = true;
    // Starts each round with an unrestricted filter, so that only the one kind set below decides.
    // Its bit is 1 shifted by the kind, for example 0x8 for kind 3.
    accts.Filter = reloaded.Filter = TIndex{};
    accts.Filter.KindSet = reloaded.Filter.KindSet = quint16(1u << kind);
    QList<int> shown, expected;
    for (int i = 0; i < accts.Count(); ++i)
      if (accts.Accept(i))
        shown << accts.Items(i).ID;
    // The reloaded dictionary decides what is accepted, but the list follows the tracked order, so
    // a wrong place fails as well as a wrong entry.
    for (const int id : order)
      if (reloaded.Accept(reloaded.IndexOfID(id)))
        expected << id;
    QCOMPARE(shown, expected);
  }
  // This is the shared dictionary and not a copy, so the filter is switched off again for whoever
  // uses it next.
  accts.FilterEnabled = false;
}

void TestDictionaries::personSavesAndDeletes()
{
  Book book;
  RecreateDicTableList();
  TInstitution bank;
  bank.Name = QStringLiteral("工商银行");
  QVERIFY(bank.Save());
  TPersonDicTable &persons = DicTableList()->PersonTable();
  // The stored text ends with the colour of an institution, which NameOf removes. The second index
  // text holds the kind, 2 for an institution.
  QCOMPARE(persons.FindID(bank.ID)->Text, QStringLiteral("工商银行`$00426CC4"));
  QCOMPARE(persons.FindID(bank.ID)->Index.Text2, QStringLiteral("2"));
  bank.Name = QStringLiteral("建设银行");
  QVERIFY(bank.Save());
  QCOMPARE(persons.NameOf(bank.ID), QStringLiteral("建设银行"));
  const int id = bank.ID;
  QVERIFY(bank.Delete());
  QCOMPARE(persons.IndexOfID(id), -1);
}

void TestDictionaries::recreateReplacesAndFreeForgets()
{
  Book book;
  // A new book starts without dictionaries; code that uses them has to cope with a null list.
  QVERIFY(!DicTableList());
  TDicTableList *first = &RecreateDicTableList();
  QCOMPARE(DicTableList(), first);
  // Only the existence of the second list is checked. Its address proves nothing, since freed
  // memory may be handed out again.
  RecreateDicTableList();
  QVERIFY(DicTableList());
  FreeDicTableList();
  QVERIFY(!DicTableList());
  // Without dictionaries the saves and fillers do nothing, and nothing breaks.
  PutAcctInDictionary({QStringLiteral("x"), 99, true, false, QStringLiteral("1"), QStringLiteral("1"), false, 0});
  TKeyListModel dropDown;
  LoadAcctDropDown(0, dropDown);
  QCOMPARE(dropDown.Count(), 0);
  // The currency has a name in the book, but the lookup goes through the dictionaries and gives an
  // empty text without them.
  QCOMPARE(CurrencyName(1), QString());
}

void TestDictionaries::openedAfterBalanceCacheFreedAtClosing()
{
  ModelTest::Book book;
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) "
                      "values (1, ?, 0, 2, 10000, '2024-01-01')"),
       {Forex});
  // The name uses a comma in place of the control character. The cached name below then shows a
  // bar, because it passes through the display form.
  Exec(QStringLiteral("update TBStdTransObject set ObjName=? where TransObjID=2"), {QStringLiteral("美元,USD")});
  // Everything built so far is dropped, so that what exists after the opening step can only come
  // from the registered services.
  BookContext::FreeAll();
  RegisterBalanceService();
  RegisterDictionaryService();
  TBook owner(&book.Connection());
  BookServices::RunOpen(BookOpenStep::Caches, owner);
  QVERIFY(AcctObjBalance());
  QVERIFY(DicTableList());
  // The call is needed although its result is not used: it loads the object names, and the cache
  // item receives its name from that.
  DicTableList()->TransObjectTable();  // names reach the cache built before
  QCOMPARE(AcctObjBalance()->FindItem(Forex, 2)->GetObjName(), QStringLiteral("美元 | USD"));
  // The closing steps are separate. Freeing the dictionaries must leave the balance cache in
  // place, because it has its own step afterwards.
  BookServices::RunClose(BookCloseStep::Dictionaries);
  QVERIFY(!DicTableList());
  QVERIFY(AcctObjBalance());
  BookServices::RunClose(BookCloseStep::Caches);
  // The start of the program registers the dictionary service only, so the balance service added
  // here is removed again.
  BookServices::Unregister(QStringLiteral("balance"));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  RegisterDictionaryService();  // connects the saves to the dictionaries
  return KvTest::RunTests<QCoreApplication, TestDictionaries>(argc, argv);
}
#include "tst_dictionaries.moc"

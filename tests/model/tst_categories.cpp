// Categories, description templates, persons and institutions: what they store and
// what they refuse.

#include "Category.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "PersonOrg.h"
#include "SettingUT.h"

using namespace ModelTest;

namespace {
// A book whose category table is emptied first, so that frequencies, counts and names in a test
// come from its own rows. The in-memory list is rebuilt after the delete; rebuilt before it, the
// list could still hold the removed categories, and tests compare both.
class CategoryBook : public Book {
public:
  CategoryBook()
  {
    Exec(QStringLiteral("delete from TBCategory"));
    RecreateDicTableList();
  }
};

// Goes through TCategory::Save, so the stored row can differ from the arguments: the name may be
// cut, the type replaced by the parent's, and a freq of 0 lets Save pick the number. qFatal ends
// the program on failure, so callers use the returned ID unchecked.
int NewCategory(const QString &name, int parent, int ctype, int freq = 0)
{
  TCategory cat;
  cat.Name = name;
  cat.ParentID = parent;
  cat.CType = ctype;
  cat.Freq = freq;
  if (!cat.Save())
    qFatal("category not saved");
  return cat.ID;
}

QString Column(const QString &table, const QString &column, int id)
{
  // Table and column names cannot be bound as SQL parameters, so they are pasted into the text;
  // the ID is bound. The alias v gives the field one name whatever the column.
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select %1 as v from %2 where ID=?").arg(column, table), {id});
  return q.Eof() ? QStringLiteral("<none>") : q.FieldByName(QStringLiteral("v")).IsNull() ? QStringLiteral("<null>")
                                                                                          : q.FieldByName(QStringLiteral("v")).AsString();
}
} // namespace

// Each slot builds its own book, so no slot needs rows left by another. QtTest pairs
// personReferences with personReferences_data by name and runs it once per row.
class TestCategories : public QObject {
  Q_OBJECT
private slots:
  void newFrequencies();
  void childTakesParentType();
  void incFreq();
  void incFreqByHand();
  void nameCutAtCharacter();
  void nameExistsOverTree();
  void deleteChecks();
  void failedSaveWritesNothing();
  void captions();
  void personReferences_data();
  void personReferences();
  void personNames();
  void personKindAndSex();
  void unknownBirthdayIsNull();
  void failedPersonSave();
};

void TestCategories::newFrequencies()
{
  CategoryBook book;
  const int top = NewCategory(QStringLiteral("餐饮"), 0, 2);
  // No frequency was given and there is no sibling, so numbering starts at 1.
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("Freq"), top), QStringLiteral("1"));
  NewCategory(QStringLiteral("早餐"), top, 2, 3);
  NewCategory(QStringLiteral("午餐"), top, 2, 5);
  const int third = NewCategory(QStringLiteral("晚餐"), top, 2);
  // One more than the largest frequency among the siblings: 3 and 5 give 6. Their count would have
  // led to 3 and their sum to 9.
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("Freq"), third), QStringLiteral("6"));
}

void TestCategories::childTakesParentType()
{
  CategoryBook book;
  const int top = NewCategory(QStringLiteral("工资"), 0, 1);
  const int child = NewCategory(QStringLiteral("奖金"), top, 2);
  // Type 2 was asked for, but the parent has type 1 and that is what gets stored: a tree does not
  // mix types.
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("CType"), child), QStringLiteral("1"));
  // The in-memory entry must show the parent's type too, not the type that was passed in.
  QVERIFY(DicTableList()->CategoryTable().FindID(child)->Text.contains(QStringLiteral("收  入")));
}

void TestCategories::incFreq()
{
  CategoryBook book;
  const int top = NewCategory(QStringLiteral("餐饮"), 0, 2, 4);
  const int child = NewCategory(QStringLiteral("早餐"), top, 2, 2);
  TCategory cat;
  // Counting a use of the child raises its parent as well: 2 becomes 3 and 4 becomes 5.
  QVERIFY(cat.IncFreq(child, true));
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("Freq"), child), QStringLiteral("3"));
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("Freq"), top), QStringLiteral("5"));
  const ADicRec *entry = DicTableList()->CategoryTable().FindID(child);
  // The list entry carries the category's own frequency and a copy of its parent's, so both must
  // follow the database, or sorting by the list would use old numbers.
  QCOMPARE(entry->Extra->Freq, 3);
  QCOMPARE(entry->Extra->PFreq, 5);
}

void TestCategories::incFreqByHand()
{
  CategoryBook book;
  const int top = NewCategory(QStringLiteral("餐饮"), 0, 2, 4);
  TSettings settings;  // makes its own connection the current one
  // Makes the book current again; otherwise the IncFreq call and the Column query below would run
  // against the settings' connection.
  SetCurrentConnection(&book.Connection());
  settings.SetCateSortMode(1);
  TCategory cat;
  // In sort mode 1 IncFreq returns false and leaves the 4 alone, so an order set by hand is not
  // shifted by use.
  QVERIFY(!cat.IncFreq(top, true));
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("Freq"), top), QStringLiteral("4"));
  // Back to the mode in which uses are counted, so that the setting does not carry over to tests
  // that expect it.
  settings.SetCateSortMode(0);
}

void TestCategories::nameCutAtCharacter()
{
  CategoryBook book;
  const QString twelve = QStringLiteral("一二三四五六七八九十甲乙");
  const int id = NewCategory(twelve, 0, 2);
  // The twelve characters take 36 bytes in UTF-8; the first ten, 30 bytes, are kept and no
  // character is split.
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("CName"), id), twelve.left(10));
  const int padded = NewCategory(QStringLiteral("  交通  "), 0, 2);
  // Blanks at both ends are dropped before storing, unlike those of a description template.
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("CName"), padded), QStringLiteral("交通"));
}

void TestCategories::nameExistsOverTree()
{
  CategoryBook book;
  const int top = NewCategory(QStringLiteral("餐饮"), 0, 2);
  NewCategory(QStringLiteral("早餐"), top, 2);
  TCategory cat;
  // Nothing is loaded and no parent is named, yet the name of a child is found: the search covers
  // all levels.
  QVERIFY(cat.NameExists(QStringLiteral("早餐")));
  QVERIFY(cat.Load(top));
  QVERIFY(!cat.NameExists(QStringLiteral("餐饮")));  // its own name
  // With a number, IsSystem judges that ID and not the loaded category: 3 counts as built in,
  // while the call without one, with top loaded, says no.
  QVERIFY(cat.IsSystem(3));
  QVERIFY(!cat.IsSystem());
}

void TestCategories::deleteChecks()
{
  CategoryBook book;
  const int top = NewCategory(QStringLiteral("餐饮"), 0, 2);
  const int child = NewCategory(QStringLiteral("早餐"), top, 2);
  TCategory cat;
  QVERIFY(!cat.Delete());  // not loaded
  QVERIFY(cat.Load(top));
  QVERIFY(cat.HasChildren());
  QVERIFY(!cat.Delete());  // children would lose their parent
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("CName"), top), QStringLiteral("餐饮"));
  // A single statement row that names the child is enough to make it used.
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) "
                      "values (1, 1, ?, 1, 100, '2024-01-01')"),
       {child});
  TCategory used;
  QVERIFY(used.Load(child));
  QVERIFY(used.IsUsed());
  QVERIFY(!used.Delete());
  Exec(QStringLiteral("delete from TBStatement"));
  // The same object that was refused a moment ago can now delete, so use is looked up at the time
  // of the call and not remembered from Load.
  QVERIFY(used.Delete());
  // The child had to go first. cat was loaded while the child existed, so this also shows that
  // children are counted anew.
  QVERIFY(cat.Delete());
  QCOMPARE(Count(QStringLiteral("TBCategory")), 0);
  QCOMPARE(DicTableList()->CategoryTable().Count(), 0);
  // Built-in categories stay.
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType) values (3, 0, '利息收入', 1)"));
  TCategory builtIn;
  QVERIFY(builtIn.Load(3));
  QVERIFY(!builtIn.Delete());
  QCOMPARE(Count(QStringLiteral("TBCategory")), 1);
}

void TestCategories::failedSaveWritesNothing()
{
  CategoryBook book;
  const int top = NewCategory(QStringLiteral("工资"), 0, 1);
  const int child = NewCategory(QStringLiteral("奖金"), top, 1);
  // Passing the new type on to the children fails: the top category keeps its row.
  Exec(QStringLiteral("create trigger NoRetype before update of CType on TBCategory when old.ID1<>0 "
                      "begin select raise(abort, 'refused'); end"));
  // The trigger lets top's own row through, since its ID1 is 0, and stops the child's. Saving top
  // therefore fails partway, and its own change has to be rolled back with the rest.
  TCategory cat;
  QVERIFY(cat.Load(top));
  cat.CType = 2;
  cat.Name = QStringLiteral("薪水");
  // Taken before the failing save and compared after it: a save that wrote nothing must not move
  // the data version.
  const int version = DataVersion();
  QVERIFY(!cat.Save());
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("CName"), top), QStringLiteral("工资"));
  QCOMPARE(Column(QStringLiteral("TBCategory"), QStringLiteral("CType"), top), QStringLiteral("1"));
  // The in-memory list may take over a change only once the save has succeeded, so it still has
  // the old name here and the old type for the child.
  QCOMPARE(DicTableList()->CategoryTable().NameOf(top), QStringLiteral("工资"));
  QVERIFY(DicTableList()->CategoryTable().FindID(child)->Text.contains(QStringLiteral("收  入")));
  QCOMPARE(DataVersion(), version);
  // A new category whose save fails keeps no ID.
  TCategory fresh;
  fresh.Name = QStringLiteral("红包");
  fresh.ParentID = top;
  fresh.CType = 2;
  // The trigger watches updates, not inserts, so the refusal comes from an update of a child's
  // type during this save. The new row must be gone again, which the final count of 2 confirms.
  QVERIFY(!fresh.Save());
  QCOMPARE(fresh.ID, 0);
  QVERIFY(!DicTableList()->CategoryTable().IDOfName(QStringLiteral("红包")));
  QCOMPARE(Count(QStringLiteral("TBCategory")), 2);
}

void TestCategories::captions()
{
  Book book;
  // A name made of blanks counts as empty and is refused before a row is written.
  TIncExpCaption blank;
  blank.Name = QStringLiteral("   ");
  QVERIFY(!blank.Save());
  QCOMPARE(Count(QStringLiteral("TBMemoTemp")), 0);
  TIncExpCaption caption;
  caption.Name = QStringLiteral(" 工资 ");
  QVERIFY(caption.Save());
  QVERIFY(caption.ID > 0);
  // The outer blanks are stored as typed, and NameExists below has to be given them too.
  QCOMPARE(Column(QStringLiteral("TBMemoTemp"), QStringLiteral("Name"), caption.ID), QStringLiteral(" 工资 "));
  TIncExpCaption other;
  QVERIFY(other.NameExists(QStringLiteral(" 工资 ")));
  QVERIFY(other.Load(12345));  // no row: loaded, empty
  // Load returns true even when there is no such row, so a caller must look at the ID: -1 means
  // nothing was found. Persons differ: their Load returns false and sets the ID to 0.
  QCOMPARE(other.ID, -1);
  QVERIFY(other.Load(caption.ID));
  QVERIFY(other.Delete());
  QCOMPARE(Count(QStringLiteral("TBMemoTemp")), 0);
}

// Each row has one statement that makes some table point at the person, with the person's ID as
// its parameter, and one that takes the reference away again.
void TestCategories::personReferences_data()
{
  QTest::addColumn<QString>("refer");
  QTest::addColumn<QString>("release");
  QTest::newRow("guarantor") << "insert into TBDebtAcct (AcctID, Cautionern) values (2, ?)" << "delete from TBDebtAcct";
  QTest::newRow("creditor") << "insert into TBDebtAcct (AcctID, Creditor) values (2, ?)" << "delete from TBDebtAcct";
  QTest::newRow("beneficiary") << "insert into TBInsure (AcctID, Beneficiary) values (2, ?)" << "delete from TBInsure";
  QTest::newRow("institution of an account") << "insert into TBAcctDetail (AcctID, InstitutionID) values (2, ?)"
                                             << "delete from TBAcctDetail";
  QTest::newRow("transaction") << "insert into TBTransaction (TransType, PersonID) values (2, ?)"
                               << "delete from TBTransaction";
  QTest::newRow("planned transaction") << "insert into TBPlanTransaction (TransType, PersonID) values (2, ?)"
                                       << "delete from TBPlanTransaction";
  // Here an account the book already has is changed instead of a row being added, so the release
  // sets the owner back to 0, meaning no owner, and deletes nothing.
  QTest::newRow("account owner") << "update TBStdAcct set Owner=? where ID=1" << "update TBStdAcct set Owner=0";
}

void TestCategories::personReferences()
{
  QFETCH(QString, refer);
  QFETCH(QString, release);
  Book book;
  RecreateDicTableList();
  TFamilies person;
  person.Name = QStringLiteral("张三");
  QVERIFY(person.Save());
  const int id = person.ID;
  Exec(refer, {id});
  QVERIFY(person.IsReferenced());
  // The refused delete must leave both the table row and the list entry in place.
  QVERIFY(!person.Delete());
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Name"), id), QStringLiteral("张三"));
  QVERIFY(DicTableList()->PersonTable().FindID(id));
  Exec(release);
  // The object is not loaded again after the release, so references are searched on each call.
  // Success resets the ID to 0.
  QVERIFY(person.Delete());
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Name"), id), QStringLiteral("<none>"));
  QCOMPARE(person.ID, 0);
}

void TestCategories::personNames()
{
  Book book;
  TOtherPerson first, second;
  first.Name = second.Name = QStringLiteral("李四");
  QVERIFY(first.Save());
  QVERIFY(second.NameExists(QStringLiteral("李四")));
  // NameExists merely reports the duplicate; Save accepts it, and two rows with the same name
  // result.
  QVERIFY(second.Save());
  QVERIFY(!first.NameExists(QStringLiteral("王五")));
  QCOMPARE(Count(QStringLiteral("TBPerson")), 2);
  // 45 bytes: cut to 40, or to 39 where the 40th byte starts a Chinese character.
  TFamilies cut;
  cut.Name = QString(40, u'a') + QStringLiteral("bcdef");
  QVERIFY(cut.Save());
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Name"), cut.ID), QString(40, u'a'));
  // 39 letters plus two characters of 3 bytes make 45 bytes. The first character would need bytes
  // 40 to 42, so it is dropped whole and 39 bytes remain.
  TFamilies cutChinese;
  cutChinese.Name = QString(39, u'a') + QStringLiteral("张三");
  QVERIFY(cutChinese.Save());
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Name"), cutChinese.ID), QString(39, u'a'));
}

void TestCategories::personKindAndSex()
{
  Book book;
  TInstitution bank;
  bank.Name = QStringLiteral("银行");
  QVERIFY(bank.Save());
  // The kind comes from the class: TInstitution stores 2 and TFamilies 0, with nothing set by the
  // caller.
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Type"), bank.ID), QStringLiteral("2"));
  // Sex is stored as 0 for male and 1 otherwise, so a bank, whose IsMale was not touched, gets 1.
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Sex"), bank.ID), QStringLiteral("1"));
  TFamilies man;
  man.Name = QStringLiteral("父亲");
  man.IsMale = true;
  QVERIFY(man.Save());
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Sex"), man.ID), QStringLiteral("0"));
  TPersonOrg loaded;
  QVERIFY(loaded.Load(man.ID));
  QVERIFY(loaded.IsMale);
  QCOMPARE(loaded.Type, 0);
  QVERIFY(!loaded.Load(9999));
  // The object held the man before; a failed Load clears the ID so that it no longer stands for
  // him.
  QCOMPARE(loaded.ID, 0);
}

void TestCategories::unknownBirthdayIsNull()
{
  Book book;
  TFamilies child;
  child.Name = QStringLiteral("孩子");
  QVERIFY(child.Save());
  // A birthday that was not set is an invalid QDate and is stored as NULL, not as some early date
  // that a search for birthdays would find.
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Birth"), child.ID), QStringLiteral("<null>"));
  QCOMPARE(Count(QStringLiteral("TBPerson where Birth is not null")), 0);  // nothing to remind
  child.Birth = QDate(2015, 2, 28);
  // The object has its ID from the first save, so this updates the same row.
  QVERIFY(child.Save());
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Birth"), child.ID), QStringLiteral("2015-02-28"));
  // The zero date older books wrote for "unknown" reads as unknown.
  Exec(QStringLiteral("update TBPerson set Birth='1899-12-30' where ID=?"), {child.ID});
  TPersonOrg loaded;
  QVERIFY(loaded.Load(child.ID));
  QVERIFY(!loaded.Birth.isValid());
  // Saving what was read turns the old zero date into NULL for good.
  QVERIFY(loaded.Save());
  QCOMPARE(Column(QStringLiteral("TBPerson"), QStringLiteral("Birth"), child.ID), QStringLiteral("<null>"));
}

void TestCategories::failedPersonSave()
{
  Book book;
  RecreateDicTableList();
  TPersonDicTable &persons = DicTableList()->PersonTable();
  // The insert itself is refused, so the person gets no row at all.
  Exec(QStringLiteral("create trigger NoPerson before insert on TBPerson begin select raise(abort, 'full'); end"));
  TFamilies person;
  person.Name = QStringLiteral("张三");
  const int version = DataVersion();
  QVERIFY(!person.Save());
  // ID and Loaded must look as they did before the call; with an ID left over, a second try would
  // be taken for an update of a row that does not exist.
  QCOMPARE(person.ID, 0);
  QVERIFY(!person.Loaded);
  // IDOfName returns 0 for an unknown name, so the list has not taken the person in.
  QCOMPARE(persons.IDOfName(QStringLiteral("张三")), 0);
  QCOMPARE(DataVersion(), version);
}

KV_TEST_MAIN(TestCategories)
#include "tst_categories.moc"

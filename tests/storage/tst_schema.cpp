/*
 * Checks the databases a new book starts from. The expected tables and columns come from text
 * files in the test data folder, and a KvTest::TemplateBook supplies a book to look into. The
 * queries made without a connection rely on that book, so it has to be created first in a test.
 * The last test changes the template and the shared database on disk and checks that the Ensure
 * functions restore the one and keep the data of the other.
 */
#include "BookSchema.h"
#include "BusinessUT.h"
#include "KvTest.h"

#include <QFile>

namespace {
// Each pair is a table name with its column names. The folder is a string literal set at build
// time, which the compiler joins with the "/" after it.
QList<QPair<QString, QStringList>> ReadColumns(const QString &file)
{
  return KvTest::ReadTableColumns(QStringLiteral(KV_TEST_DATA_DIR "/") + file);
}

// The statement must call its result n, and a TemplateBook must be alive in the caller, since the
// query names no connection.
int Count(const QString &sql)
{
  TKvQuery q;
  return q.GetValue(sql, QStringLiteral("n")).toInt();
}
}

class TestSchema : public QObject {
  Q_OBJECT
private slots:
  void everyTableAndColumn_data();
  void everyTableAndColumn();
  void presetRows();
  void sharedTablesAreReachedWithoutTheirSchema();
  void templateFollowsTheScriptsSharedDataIsKept();
};

void TestSchema::everyTableAndColumn_data()
{
  QTest::addColumn<QString>("table");
  QTest::addColumn<QStringList>("columns");
  // A table or column added to the text file is tested without a change here.
  for (const auto &t : ReadColumns(QStringLiteral("book-columns.txt")))
    QTest::newRow(qPrintable(t.first)) << t.first << t.second;
  // The "link." prefix is in the row's label only. The table itself is looked up by its bare name,
  // just like those of the book.
  for (const auto &t : ReadColumns(QStringLiteral("kvlink-columns.txt")))
    QTest::newRow(qPrintable(QStringLiteral("link.") + t.first)) << t.first << t.second;
}

void TestSchema::everyTableAndColumn()
{
  QFETCH(QString, table);
  QFETCH(QStringList, columns);
  KvTest::TemplateBook book;
  QStringList list;
  QVERIFY2(book.Connection().TableExists(table, &list), qPrintable(table));
  // Stops at the first column that is missing and names it as table.column.
  for (const QString &c : columns)
    QVERIFY2(book.Connection().FieldExists(table, c, &list), qPrintable(table + u'.' + c));
}

void TestSchema::presetRows()
{
  KvTest::TemplateBook book;
  TBusiSetting s;
  // The getters below report what Load() has read, so it has to come first and succeed.
  QVERIFY(s.Load());
  QCOMPARE(s.GetVersion(), QStringLiteral("4.6"));
  QCOMPARE(s.GetSysValueVersion(), QStringLiteral("4.6"));
  QCOMPARE(s.BaseCurrency(), 1);
  QCOMPARE(s.BaseCurrencyName(), QStringLiteral("人民币"));
  QCOMPARE(s.GetPasswordHash(), QString());  // a new book has no password
  QCOMPARE(s.GetCurBudgetID(), 0);
  QCOMPARE(Count(QStringLiteral("select count(*) as n from TBSystem")), 5);
  QCOMPARE(Count(QStringLiteral("select count(*) as n from TBAcctType where ID between 1 and 13")), 13);
  // 0 to 52 makes 53 numbers. Counting distinct IDs keeps a duplicate from hiding a gap.
  QCOMPARE(Count(QStringLiteral("select count(distinct ID) as n from TBTransType where ID between 0 and 52")), 53);
  // The fixed categories the model writes are all there.
  QCOMPARE(Count(QStringLiteral("select count(*) as n from TBCategory where ID in "
                                "(3,6,7,20,22,23,24,25,30,31,40,42,43,50,52,53,60,61)")), 18);
  // How many presets there are is left open; there just have to be some.
  QVERIFY(Count(QStringLiteral("select count(*) as n from TBCategoryStored")) > 0);
  QCOMPARE(Count(QStringLiteral("select count(*) as n from TBTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("select count(*) as n from TBStdAcct")), 0);
  // The securities register computes its holdings: no work table of them in the book.
  QStringList tables;
  QVERIFY(!book.Connection().TableExists(QStringLiteral("_SecuAcctStat"), &tables));
}

void TestSchema::sharedTablesAreReachedWithoutTheirSchema()
{
  KvTest::TemplateBook book;
  // SQLite looks for a name without a schema in the main database before the attached ones. A
  // table of the same name in the book would therefore hide the shared one, which is why the end
  // of this test looks for such copies.
  QCOMPARE(Count(QStringLiteral("select count(*) as n from TbTransFee where Type between 1 and 10")), 10);
  TKvQuery q;
  // It is enough that the statement runs; the table may be empty.
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBSecuPrice")));
  QVERIFY(q.OpenSQL(QStringLiteral("select * from HbRate")));
  // The book itself does not hold them.
  QVERIFY(q.OpenSQL(QStringLiteral("select count(*) as n from main.sqlite_schema where name in ('TbTransFee','TBSecuPrice','HbRate')")));
  // The "main." in the statement limits the count to the book's own file and leaves attached
  // databases out.
  QCOMPARE(q.FieldByName(QStringLiteral("n")).AsInteger(), 0);
}

void TestSchema::templateFollowsTheScriptsSharedDataIsKept()
{
  const QString tpl = KvTest::TemplateBook::TemplatePath();
  const QString shared = KvTest::TemplateBook::SharedPath();
  {
    // The block lets both connections go before the Ensure calls work on the files. Each query is
    // declared after its connection and is therefore destroyed before it.
    TDBConnect c;
    c.SetBookPath(tpl);
    c.Open();
    TBaseQuery q(&c);
    QVERIFY(q.ExecSQL(QStringLiteral("PRAGMA user_version=7")));
    // Emptying the table makes a rebuild visible: the 13 preset rows can come back only from the
    // scripts.
    QVERIFY(q.ExecSQL(QStringLiteral("delete from TBAcctType")));
    TDBConnect l;
    l.SetBookPath(shared);
    l.Open();
    TBaseQuery ql(&l);
    // The rate 12345 is a marker by which the row is found again below.
    QVERIFY(ql.ExecSQL(QStringLiteral("insert into HbRate (ARate, CurrType, DepoType, DepoTime) values (12345, 1, 9, 9)")));
  }
  // Takes the folder and returns the full path of the file in it, here the same path as before.
  QCOMPARE(BookSchema::EnsureTemplate(QFileInfo(tpl).absolutePath()), tpl);
  QCOMPARE(BookSchema::EnsureSharedDatabase(QFileInfo(shared).absolutePath()), shared);
  // Created after the Ensure calls, so that it shows their result.
  KvTest::TemplateBook book;
  QCOMPARE(Count(QStringLiteral("select count(*) as n from TBAcctType")), 13);  // rebuilt
  QCOMPARE(Count(QStringLiteral("select count(*) as n from HbRate where ARate=12345")), 1);  // kept
  // Nothing but the two databases is left in the folder.
  QStringList files = QDir(QFileInfo(tpl).absolutePath()).entryList(QDir::Files | QDir::Hidden);
  // QDir sorts by name, so the expected names must stand in that order. Hidden files are listed
  // too, and a leftover journal or temporary file would make the list too long.
  QCOMPARE(files, QStringList({QString::fromLatin1(BookSchema::TemplateFileName), QString::fromLatin1(BookSchema::SharedFileName)}));
}

KV_TEST_MAIN(TestSchema)
#include "tst_schema.moc"

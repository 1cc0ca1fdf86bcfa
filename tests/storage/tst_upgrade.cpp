/*
 * Tests the upgrade of two SQLite databases: the book, which TBookUpgrade takes from version to
 * version, and the shared database, which TSharedUpgrade takes from one schema number to the next.
 * An old book is made by building a new one and removing what later versions brought; an old
 * shared database by building it and setting its number. A test runs the upgrade on such a
 * fixture, then checks the steps that ran, the structure, the data, the stored version and the log
 * entries. The failure cases check that a failed step leaves nothing behind. The log is common to
 * the tests, so it is cleared before each one.
 */
#include "BookSchema.h"
#include "BookUpgrade.h"
#include "BusinessUT.h"
#include "KvTest.h"
#include "SharedUpgrade.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// A book of an older version: a new book without what the steps from its version on
// add, with its version in row 0.
struct TRemoval {
  // Compared with the result of TBookUpgrade::VersionNumber, which is the version times 10000:
  // 4.06 gives 40600 and 4.5 gives 45000. The comparison is strict, so a 4.2 book (42000) loses
  // what the entries of 45000, 44000 and 43000 name but keeps the three tables of the 42000 entry.
  int below;  // taken away from books whose version is below this
  const char *sql;
};
// A step that adds a column or table needs its counterpart here. Without it the fixture already
// holds what the step should add, and the chain test no longer shows that the step adds it. The
// names must exist in the new book's script, because the statements run on a book just built from
// it.
const TRemoval kRemovals[] = {
  {45000, "ALTER TABLE TBPracObj DROP COLUMN InitValue;"},
  {44000, "ALTER TABLE TBSecurities DROP COLUMN CurrType; ALTER TABLE TBStatement DROP COLUMN Description;"
          "ALTER TABLE TBPlanStatement DROP COLUMN Description;"},
  {43000, "ALTER TABLE TBPlanTransaction DROP COLUMN AcctNo1; ALTER TABLE TBPlanTransaction DROP COLUMN Sum1;"
          "ALTER TABLE TBPlanTransaction DROP COLUMN AssetID1; ALTER TABLE TBPlanTransaction DROP COLUMN AcctNo2;"
          "ALTER TABLE TBPlanTransaction DROP COLUMN Sum2; ALTER TABLE TBPlanTransaction DROP COLUMN AssetID2;"
          "ALTER TABLE TBPlanTransaction DROP COLUMN UpdateTime;"},
  {42000, "DROP TABLE TBMemoTemp; DROP TABLE TBGoalSetting; DROP TABLE TBGoalAcctRelation;"},
  {40600, "ALTER TABLE TBStdAcct DROP COLUMN WriteOff; ALTER TABLE TBDepositAcct DROP COLUMN RemindFlag;"
          "ALTER TABLE TBTransaction DROP COLUMN UpdateTime;"},
  {40400, "ALTER TABLE TBStdAcct DROP COLUMN HideFlag; ALTER TABLE TBAcctDetail DROP COLUMN Password;"
          "ALTER TABLE TBAcctDetail DROP COLUMN Note; ALTER TABLE TBPerson DROP COLUMN Icon;"},
  {40300, "ALTER TABLE TBCategory DROP COLUMN HideFlag;"},
};

// The new book's script without its comments (SQLite's DROP COLUMN misreads a comma in
// a comment after the last column).
QString NewBookScript()
{
  // Prepared on the first call and kept, because one book after another is built from it. The
  // pattern cuts from the two dashes up to the line break and leaves the break itself, so the text
  // before and after a comment stays separated.
  static const QString script = BookSchema::BookScript().remove(QRegularExpression(QStringLiteral("--[^\n]*")));
  // An empty script means the sources could not be read. Ending the run here names that cause,
  // where the tests would otherwise fail one by one on missing tables.
  if (script.isEmpty())
    qFatal("cannot read the book scripts");
  return script;
}

// A scratch book that its constructor brings into the state of a given version, with helpers to
// change and read it. The helpers use the same connection as the upgrade under test, so they see
// its result without reopening the book.
class OldBook : public KvTest::ScratchBook {
public:
  // Builds the complete new book, takes away what lies above the version and writes the version
  // into row 0. NameValue receives the version too unless a string is passed. The check is for a
  // null string, so an explicitly empty one is stored as empty.
  explicit OldBook(const QString &version, const QString &nameValue = QString())
      : Version(version)
  {
    // All of it in one transaction: one sync instead of one per statement.
    TDbTransaction transaction(&Connection());
    Run(NewBookScript());
    const int v = TBookUpgrade::VersionNumber(version);
    // The table runs from the newest entry to the oldest, so the additions are undone in the
    // reverse of the order in which the steps make them.
    for (const TRemoval &r : kRemovals)
      if (v < r.below)
        Run(QString::fromUtf8(r.sql));
    TBaseQuery q(&Connection());
    // Commit comes last in the condition, so it is reached once the version is written. If either
    // fails the process ends, because a book without its version would send the upgrade down the
    // wrong path.
    if (!q.ExecSQL(QStringLiteral("update TBSystem set NameValue=?, SysValue=? where ID=0"),
                   {nameValue.isNull() ? version : nameValue, version}) || !transaction.Commit())
      qFatal("cannot set the version");
  }
  void Run(const QString &script) { KvTest::RunScript(Connection(), script); }
  QVariant Value(const QString &sql, const QVariantList &params = {})
  {
    TBaseQuery q(&Connection());
    if (!q.OpenSQL(sql, params) || q.Eof())
      return QStringLiteral("<none>");
    return q.Field(0).Value();
  }
  // Gives the first column of the rows as text, in the order of the query. A failing query gives
  // an empty list, just like one without rows, so a caller should compare with a list that is not
  // empty.
  QStringList Column(const QString &sql)
  {
    TBaseQuery q(&Connection());
    QStringList out;
    if (q.OpenSQL(sql))
      for (; !q.Eof(); q.Next())
        out << q.Field(0).AsString();
    return out;
  }
  bool HasField(const QString &table, const QString &field)
  {
    // The list starts empty on each call, so it carries no names read before an upgrade into a
    // check made after it.
    QStringList list;
    return Connection().FieldExists(table, field, &list);
  }
  bool HasTable(const QString &table)
  {
    QStringList list;
    return Connection().TableExists(table, &list);
  }
  // The version the book was made with. Tests hand TBookUpgrade a copy, because the upgrade writes
  // the version it reached into the variable it is given.
  QString Version;
};

// Every table, column (type, collation, null, key, default) and index of the book.
QMap<QString, QString> Structure(TDBConnect &c)
{
  // Keyed by "table", "table.column" and "index name", with the details as the value. Position is
  // not recorded, since a column added by a step stands last in an old book but may stand
  // elsewhere in a new one. Triggers and views are not recorded either; the triggers are checked
  // in stepsOfEveryOpening.
  QMap<QString, QString> out;
  TBaseQuery tables(&c);
  // An underscore matches any character in LIKE, hence the escape. The filter leaves out SQLite's
  // own tables, such as sqlite_sequence, which exists as soon as a table uses AUTOINCREMENT. The
  // main prefix keeps attached databases out.
  tables.OpenSQL(QStringLiteral("select name from main.sqlite_schema where type='table' and name not like 'sqlite\\_%' escape '\\'"));
  for (; !tables.Eof(); tables.Next()) {
    const QString table = tables.Field(0).AsString();
    out.insert(table, QStringLiteral("table"));
    TBaseQuery cols(&c);
    cols.OpenSQL(QStringLiteral("select name, dflt_value from pragma_table_info(?)"), {table});
    for (; !cols.Eof(); cols.Next()) {
      const QString col = cols.Field(0).AsString();
      const char *type = nullptr, *coll = nullptr;
      int notNull = 0, pk = 0, autoinc = 0;
      // The returned strings belong to SQLite, so they are copied into the map entry before the
      // next call. A plain nullable integer column comes out as "INTEGER BINARY null:1 key:0
      // auto:0 default:", the form that the chain test writes by hand for TBBeta.ID.
      sqlite3_table_column_metadata(c.Handle(), "main", table.toUtf8().constData(), col.toUtf8().constData(), &type,
                                    &coll, &notNull, &pk, &autoinc);
      out.insert(table + u'.' + col, QStringLiteral("%1 %2 null:%3 key:%4 auto:%5 default:%6")
                                         .arg(QString::fromUtf8(type), QString::fromUtf8(coll))
                                         .arg(!notNull).arg(pk).arg(autoinc)
                                         .arg(cols.Field(1).AsString()));
    }
  }
  TBaseQuery indexes(&c);
  // Joins each index with its columns and folds them into one row, so an index reads as
  // "TBTransaction(AcctNo1,TDate)". A change in its columns then shows up as a changed value under
  // the same key. The condition of a partial index is not part of it.
  indexes.OpenSQL(QStringLiteral("select s.name, s.tbl_name, group_concat(i.name) from main.sqlite_schema as s, "
                                 "pragma_index_info(s.name) as i where s.type='index' and s.name not like 'sqlite\\_%' "
                                 "escape '\\' group by s.name"));
  for (; !indexes.Eof(); indexes.Next())
    out.insert(QStringLiteral("index ") + indexes.Field(0).AsString(),
               indexes.Field(1).AsString() + u'(' + indexes.Field(2).AsString() + u')');
  return out;
}

// Compares in both directions and gives one line for each deviation, so an empty list means that
// the two structures are equal. A failed test then shows all the deviations at once instead of the
// first.
QStringList Differences(const QMap<QString, QString> &got, const QMap<QString, QString> &want)
{
  QStringList out;
  // A missing key reads as an empty string here. That differs from the expected value, because
  // Structure stores no empty values, so missing and changed entries are both caught by the one
  // comparison.
  for (auto it = want.begin(); it != want.end(); ++it)
    if (got.value(it.key()) != it.value())
      out << it.key() + QStringLiteral(": ") + got.value(it.key(), QStringLiteral("<missing>")) + QStringLiteral(" instead of ") + it.value();
  // Entries present in both were compared above; what is left are tables, columns or indexes that
  // the upgrade left over or added beyond a new book.
  for (auto it = got.begin(); it != got.end(); ++it)
    if (!want.contains(it.key()))
      out << it.key() + QStringLiteral(": not in a new book");
  return out;
}

// The structure of a new book.
QList<QPair<QString, QStringList>> NewBookColumns()
{
  // This list comes from a data file and not from the script. The chain test thus has a second
  // reference beside the new book, which is built from the same script as the old ones.
  return KvTest::ReadTableColumns(QStringLiteral(KV_TEST_DATA_DIR "/book-columns.txt"));
}

// In the order in which the steps run. The chain rows cut this list by position, mid(4) for
// example starting at UpgradeTo44, so a new step goes at the end and the expected final versions
// change with it.
const QStringList kAllSteps = {"Upgrade406BookStructure", "UpgradeTo41", "UpgradeTo42", "UpgradeTo43",
                               "UpgradeTo44", "UpgradeTo45", "UpgradeTo46"};

// Reads the version from the book itself. The tests compare it beside the variable passed to
// TBookUpgrade, since the two have to agree after a completed upgrade as well as after a failed
// one.
QString StoredVersion(OldBook &book)
{
  return book.Value(QStringLiteral("select SysValue from TBSystem where ID=0")).toString();
}


// A shared database as the first builds made it (today's script and its stamp), with the
// prices, rates and fees that updates wrote since, and then the schema number given
// (none: the stamp stays).
class OldShared {
public:
  // A null number leaves the stamp that the build wrote. A number of 0 is not null and is written,
  // which is how the unknown-number test gets a database without a usable number.
  explicit OldShared(const QVariant &number = QVariant())
  {
    QString error;
    if (!BookSchema::BuildDatabase(m_path, BookSchema::SharedScript(), &error))
      qFatal("cannot build the shared database: %s", qPrintable(error));
    TDBConnect c;
    c.SetBookPath(m_path);
    c.Open();
    // One row inserted into each of two tables and one existing row changed. If an upgrade rebuilt
    // the tables or filled them anew from the script, at least one of these values would be lost,
    // and Updates would show it.
    KvTest::RunScript(c, QStringLiteral("INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (12345, 2, 40, 12);"
                                        "INSERT INTO TBSecuPrice (SecuCode, PriceDate, Price, ObjType) VALUES ('600000', '2024-06-14', 98700, 3);"
                                        "UPDATE TbTransFee SET ZDYJ=0.5 WHERE Type=1;"));
    if (!number.isNull())
      KvTest::RunScript(c, QStringLiteral("PRAGMA user_version=%1").arg(number.toInt()));
  }
  QString Path() const { return m_path; }
  // Gives a SHA-256 of the file, so two calls can be compared to see whether a single byte was
  // written. A file that cannot be opened gives an empty array.
  QByteArray Contents() const
  {
    QFile f(m_path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
  }
  // Opens a connection of its own for each query and closes it on return, so what it reads comes
  // from the file and not from the state of the connection that did the upgrade.
  QString Value(const QString &sql)
  {
    TDBConnect c;
    c.SetBookPath(m_path);
    c.Open();
    TBaseQuery q(&c);
    return q.OpenSQL(sql) && !q.Eof() ? q.Field(0).AsString() : QStringLiteral("<none>");
  }
  // The schema number lives in SQLite's user_version, an integer in the file header. It is 0 in a
  // database where nobody set it, and 0 is also the result here if the query fails.
  int Number() { return Value(QStringLiteral("PRAGMA user_version")).toInt(); }
  // What the updates wrote, as it must stay.
  QString Updates()
  {
    // Joins three values without separators: the count of the inserted rate (1), the price (98700)
    // and the changed fee (0.5). Together they give "1987000.5", the text of kUpdates. If one of
    // them is missing, the null makes the whole result null.
    return Value(QStringLiteral("select (select count(*) from HbRate where ARate=12345) || (select Price from TBSecuPrice "
                                "where SecuCode='600000') || (select ZDYJ from TbTransFee where Type=1)"));
  }

private:
  // Must stay declared before m_path, whose initializer asks this directory for the file's path.
  // The directory is removed with the object, and the database with it.
  QTemporaryDir m_dir;
  QString m_path = m_dir.filePath(QString::fromLatin1(BookSchema::SharedFileName));
};
const QString kUpdates = QStringLiteral("1987000.5");

// A later structure, as a program with more steps would have it: a column filled from
// the rows already there, and an index.
QList<TSharedStep> StepsWithASecond()
{
  // Appends step 2 to the steps the program knows. The order inside matters: the column must exist
  // before it can be filled and indexed, and && stops at the first statement that fails, so the
  // step reports failure. The seeded price row has ObjType 3, so its Source must become 3.
  return TSharedUpgrade::Steps() + QList<TSharedStep>{{2, [](TBaseQuery &q) {
           return q.AddColumn(QStringLiteral("TBSecuPrice"), QStringLiteral("Source"), QStringLiteral("Integer")) &&
                  q.ExecSQL(QStringLiteral("update TBSecuPrice set Source=ObjType")) &&
                  q.ExecSQL(QStringLiteral("create index IX_TBSecuPrice_Source on TBSecuPrice (Source)"));
         }}};
}

} // namespace

// Qt Test calls the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the one of the same name. A new test therefore has to be declared here to
// run at all.
class TestUpgrade : public QObject {
  Q_OBJECT
private slots:
  // Runs before every test function and before every row of a data table, so the counts of log
  // entries refer to that row alone.
  void init() { KvTest::ClearLog(); }
  void versionNumber_data();
  void versionNumber();
  void chain_data();
  void chain();
  void dataOfAnOldBook();
  void categoryFrequencies_data();
  void categoryFrequencies();
  void writeOffOfNullAccounts();
  void groupRelations();
  void stepsOfEveryOpening_data();
  void stepsOfEveryOpening();
  void failingStepIsNotWritten_data();
  void failingStepIsNotWritten();
  void versionThatIsNoNumber();
  void closedBook();
  void viewInPlaceOfANewTable_data();
  void viewInPlaceOfANewTable();
  void sharedChain_data();
  void sharedChain();
  void sharedFailingStepIsNotWritten();
  void sharedDatabaseOfUnknownNumber_data();
  void sharedDatabaseOfUnknownNumber();
  void sharedBaseScriptStaysAsFirstBuilt();
};

void TestUpgrade::versionNumber_data()
{
  // A negative number in a row means that the text must be refused. The rows fix that 4.06 sorts
  // below 4.1 and 4.45 below 4.5, that blanks around the text are accepted, and that an empty text
  // is an error and not version 0.
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("number");
  QTest::newRow("4.06") << "4.06" << 40600;
  QTest::newRow("4.5") << "4.5" << 45000;
  QTest::newRow("4.45") << "4.45" << 44500;
  QTest::newRow("blanks") << " 4.1 " << 41000;
  QTest::newRow("not a number") << "4.x" << -1;
  QTest::newRow("empty") << "" << -1;
}

void TestUpgrade::versionNumber()
{
  QFETCH(QString, text);
  QFETCH(int, number);
  if (number < 0)
    QVERIFY_THROWS_EXCEPTION(EConvertError, TBookUpgrade::VersionNumber(text));
  else
    QCOMPARE(TBookUpgrade::VersionNumber(text), number);
}

void TestUpgrade::chain_data()
{
  QTest::addColumn<QString>("version");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("final");
  QTest::addColumn<bool>("gainsBeta");
  // Books below 4.06 run the whole list and then FixDepositCAcct. From 4.06 on that last step must
  // not appear, so those rows use the bare list.
  const QStringList fromStart = kAllSteps + QStringList{"FixDepositCAcct"};
  QTest::newRow("4.0") << "4.0" << fromStart << "4.6" << true;
  QTest::newRow("4.03") << "4.03" << fromStart << "4.6" << true;
  QTest::newRow("4.05") << "4.05" << fromStart << "4.6" << true;
  QTest::newRow("4.06") << "4.06" << kAllSteps.mid(1) << "4.6" << false;
  QTest::newRow("4.1") << "4.1" << kAllSteps.mid(2) << "4.6" << false;
  QTest::newRow("4.2") << "4.2" << kAllSteps.mid(3) << "4.6" << false;
  QTest::newRow("4.3") << "4.3" << kAllSteps.mid(4) << "4.6" << false;
  QTest::newRow("4.4") << "4.4" << kAllSteps.mid(5) << "4.6" << false;
  // A version between two steps starts with the next higher one: 44500 is past 4.4 but below 4.5,
  // so the steps are the same as for 4.4.
  QTest::newRow("4.45") << "4.45" << kAllSteps.mid(5) << "4.6" << false;
  QTest::newRow("4.5") << "4.5" << kAllSteps.mid(6) << "4.6" << false;
  QTest::newRow("4.6 untouched") << "4.6" << QStringList() << "4.6" << false;
  // A version newer than the program knows must come through unchanged, without a step and without
  // being set back to 4.6.
  QTest::newRow("5.0 untouched") << "5.0" << QStringList() << "5.0" << false;
}

void TestUpgrade::chain()
{
  QFETCH(QString, version);
  QFETCH(QStringList, steps);
  QFETCH(QString, final);
  QFETCH(bool, gainsBeta);
  KvTest::TemplateBook fresh(QStringLiteral("new.kv4"));
  QMap<QString, QString> want = Structure(fresh.Connection());
  // TBBeta is created by the first step but is not in the book script, so a book that ran this
  // step has one table more than a new one. The expected structure is extended by it, or
  // Differences would report it as left over.
  if (gainsBeta) {
    want.insert(QStringLiteral("TBBeta"), QStringLiteral("table"));
    want.insert(QStringLiteral("TBBeta.ID"), QStringLiteral("INTEGER BINARY null:1 key:0 auto:0 default:"));
  }
  OldBook book(version);
  QString bookVersion = version;
  // SQLite counts the rows changed on a connection since it was opened. Building the book has
  // already raised that number, so it is taken just before the upgrade and compared where no step
  // is expected.
  const int changesBefore = sqlite3_total_changes(book.Connection().Handle());
  TBookUpgrade upgrade(book.Connection(), bookVersion);
  QCOMPARE(upgrade.RunAll(), steps);
  QCOMPARE(bookVersion, final);
  QCOMPARE(StoredVersion(book), final);
  if (steps.isEmpty())
    QCOMPARE(sqlite3_total_changes(book.Connection().Handle()), changesBefore);
  const QStringList diff = Differences(Structure(book.Connection()), want);
  QVERIFY2(diff.isEmpty(), qPrintable(diff.join(u'\n')));
  for (const auto &[table, columns] : NewBookColumns()) {
    QVERIFY2(book.HasTable(table), qPrintable(table));
    for (const QString &c : columns)
      QVERIFY2(book.HasField(table, c), qPrintable(table + u'.' + c));
  }
  QCOMPARE(KvTest::LogEntryCount(), 0);
  // A second opening finds nothing to do.
  QString again = bookVersion;
  // The version reached is passed on as it would be at the next opening. An empty list shows that
  // the repairs outside the numbered chain also see nothing left to do.
  QCOMPARE(TBookUpgrade(book.Connection(), again).RunAll(), QStringList());
}

void TestUpgrade::dataOfAnOldBook()
{
  OldBook book(QStringLiteral("4.0"));
  // The rows are chosen for the rules that the steps apply to data: names with blanks at either
  // end, inside or throughout, a system category with altered fields, a credit card beside a fixed
  // deposit with a cash account, and a statement whose transaction 99 does not exist.
  book.Run(QStringLiteral(
      "UPDATE TBCategory SET CName='平账收入', CType=2, Description='', Freq=5 WHERE ID=6;"
      "INSERT INTO TBCategory (ID, ID1, CName, CType, Freq) VALUES (900, 0, '  工资 ', 1, 0), (901, 900, 'a b', 1, 0),"
      " (902, 0, '   ', 2, 0);"
      "UPDATE TBAcctType SET Name='家庭物品' WHERE ID=11;"
      "INSERT INTO TBStdAcct (ID, Name, AcctType, CAcct, CurrType) VALUES (1, '信用卡', 3, 7, 1), (2, ' 定期一年', 5, 1, 1);"
      "INSERT INTO TBDepositAcct (AcctID, Type, Term) VALUES (2, 0, 12);"
      "INSERT INTO TBPerson (ID, Name, Type) VALUES (1, '张三', 0), (2, '工商银行 ', 2);"
      "INSERT INTO TBTransaction (ID, TransType, Description, TDate) VALUES (1, 2, '午饭', '2005-03-01');"
      "INSERT INTO TBStatement (ID, TransID, AcctID, Amount) VALUES (1, 1, 1, -100000), (2, 99, 1, 5);"
      "INSERT INTO TBPlanTransaction (ID, TransType, Description, TDate) VALUES (1, 2, '房租', '2005-04-01');"
      "INSERT INTO TBPlanStatement (ID, TransID, AcctID, Amount) VALUES (1, 1, 1, -20000);"
      "INSERT INTO TBPracObj (ID, TransObjID, PracName, Value) VALUES (1, 50, '电视', 125000);"
      "INSERT INTO TBSecurities (TransObjID, SecuName, SecuCode) VALUES (60, '浦发银行', '600000 ');"));
  QString version = book.Version;
  TBookUpgrade(book.Connection(), version).RunAll();
  QCOMPARE(version, QStringLiteral("4.6"));

  // Each query squeezes what a rule touches into one text. Blanks at the ends of a name become
  // underscores one for one, so '  工资 ' turns into "__工资_", while the blank inside 'a b' stays.
  // The statement of the missing transaction keeps a null description. The fixed deposit's CAcct
  // goes from 1 to 0, and the credit card keeps its 7.
  const QList<QPair<const char *, QString>> checks = {
    {"select NameValue from TBSystem where ID=0", "4.0"},  // the first version is kept
    {"select SysValue from TBSystem where ID=0", "4.6"},
    {"select count(*) from TBBeta", "0"},
    // categories: hidden system ones, the reconciliation pair, interest shown again
    {"select HideFlag from TBCategory where ID=20", "1"},
    {"select HideFlag from TBCategory where ID=3", "0"},
    {"select CName||'|'||CType||'|'||HideFlag||'|'||Freq||'|'||Description from TBCategory where ID=6",
     "对账收入|1|1|0|系统预置类目，不能修改删除"},
    {"select CName||'|'||HideFlag from TBCategory where ID=900", "__工资_|0"},
    {"select CName from TBCategory where ID=901", "a b"},
    {"select CName from TBCategory where ID=902", "___"},
    {"select Name from TBAcctType where ID=11", "家居物品"},
    // accounts: shown, not written off, fixed deposits without a cash account
    {"select group_concat(ID||':'||HideFlag||WriteOff||':'||CAcct||':'||Name, ' ') from TBStdAcct",
     "1:00:7:信用卡 2:00:0:_定期一年"},
    {"select RemindFlag from TBDepositAcct where AcctID=2", "1"},
    {"select group_concat(Icon||Name, ' ') from TBPerson", "-1张三 0工商银行_"},
    {"select UpdateTime from TBTransaction where ID=1", "2005-03-01 00:00:00"},
    {"select group_concat(ID||':'||ifnull(Description,'null'), ' ') from TBStatement", "1:午饭 2:null"},
    {"select Description from TBPlanStatement where ID=1", "房租"},
    {"select typeof(InitValue)||':'||InitValue from TBPracObj where ID=1", "real:125000.0"},  // as Value holds it
    {"select CurrType||SecuCode from TBSecurities where TransObjID=60", "0600000_"},
  };
  // Collects the deviations instead of stopping at the first, because one changed rule often
  // touches several of these queries.
  QStringList wrong;
  for (const auto &[sql, want] : checks) {
    const QString got = book.Value(QString::fromUtf8(sql)).toString();
    if (got != want)
      wrong << QString::fromUtf8(sql) + QStringLiteral(": ") + got + QStringLiteral(" instead of ") + want;
  }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestUpgrade::categoryFrequencies_data()
{
  QTest::addColumn<QString>("version");
  QTest::addColumn<int>("thirdFreq");
  QTest::addColumn<bool>("renumbered");
  // The three rows differ in a single point each. The third category's natural value is 1000 - 2 *
  // 2 = 996, so 995 breaks the regular series and the values must stay. A 4.05 book has the same
  // structure as a 4.04 book here, so the version alone decides.
  QTest::newRow("old scale") << "4.04" << 996 << true;
  QTest::newRow("not the old scale") << "4.04" << 995 << false;
  QTest::newRow("4.05 is past it") << "4.05" << 996 << false;
}

void TestUpgrade::categoryFrequencies()
{
  QFETCH(QString, version);
  QFETCH(int, thirdFreq);
  QFETCH(bool, renumbered);
  OldBook book(version);
  // The table is emptied first, because the categories of the new book would otherwise take part
  // in the list and shift its count and order.
  book.Run(QStringLiteral("DELETE FROM TBCategory; INSERT INTO TBCategory (ID, ID1, CName, CType, Freq) VALUES "
                          "(50, 0, '证券', 3, 2000), (130, 110, '子类', 2, 5)"));
  // 29 top categories 1000, 998, 996... and a child of the tenth: 30 in the list.
  TBaseQuery q(&book.Connection());
  QMap<int, int> before;
  // One transaction around the 29 inserts, for a single sync. It must be committed before the
  // upgrade starts on the same connection.
  TDbTransaction fixture(&book.Connection());
  for (int id = 101; id <= 129; ++id) {
    const int freq = id == 103 ? thirdFreq : 1000 - 2 * (id - 101);
    before.insert(id, freq);
    QVERIFY(q.ExecSQL(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (?, 0, ?, ?, ?)"),
                      {id, QStringLiteral("类目%1").arg(id), 1 + id % 2, freq}));
  }
  QVERIFY(fixture.Commit());
  before.insert(130, 5);
  QList<int> order;
  for (int id = 101; id <= 129; ++id) {
    order << id;
    if (id == 110) order << 130;  // a child follows its parent
  }
  QString v = version;
  TBookUpgrade(book.Connection(), v).RunAll();
  for (int i = 0; i < order.size(); ++i) {
    const int id = order[i];
    // Renumbering gives 30 entries the values 300 down to 10 in steps of 10. Category 101 gets
    // 300, 110 gets 210, its child 130 gets 200 and 111 follows with 190; 129 ends with 10.
    // Without renumbering the values inserted above must come back.
    const int want = renumbered ? 300 - 10 * i : before[id];
    QCOMPARE(book.Value(QStringLiteral("select Freq from TBCategory where ID=?"), {id}).toInt(), want);
  }
  QCOMPARE(book.Value(QStringLiteral("select Freq from TBCategory where ID=50")).toInt(), 2000);  // not in the list
}

void TestUpgrade::writeOffOfNullAccounts()
{
  // 4.055 is 40550: below 40600, so the fixture drops WriteOff and the first step runs, but not
  // below 40400, so the other columns of TBStdAcct stay. The column is then added by hand, which
  // makes a book where it already exists with a null in it. The null must become 0 and the 1 must
  // stay.
  OldBook book(QStringLiteral("4.055"));
  book.Run(QStringLiteral("ALTER TABLE TBStdAcct ADD COLUMN WriteOff INTEGER;"
                          "INSERT INTO TBStdAcct (ID, Name, AcctType, WriteOff) VALUES (1, 'a', 1, NULL), (2, 'b', 1, 1)"));
  QString v = book.Version;
  TBookUpgrade(book.Connection(), v).RunAll();
  QCOMPARE(book.Column(QStringLiteral("select WriteOff from TBStdAcct order by ID")), QStringList({"0", "1"}));
}

void TestUpgrade::groupRelations()
{
  OldBook book(QStringLiteral("4.6"));
  // Accounts 15 and 5 are in two groups each, account 8 in one. The first relation entered is the
  // one that stays, which the order by rowid below makes visible.
  book.Run(QStringLiteral("INSERT INTO TBAcctRelation (AcctID, GroupID) VALUES (15, 3), (15, 4), (5, 1), (5, 2), (8, 2)"));
  QString v = book.Version;
  // A 4.6 book has no numbered step left, so this shows that the repair runs apart from the
  // version and is reported by name, while the version stays as it was.
  QCOMPARE(TBookUpgrade(book.Connection(), v).RunAll(), QStringList{"FixGroupRelations"});
  QCOMPARE(book.Column(QStringLiteral("select AcctID||','||GroupID from TBAcctRelation order by rowid")),
           QStringList({"15,3", "5,1", "8,2"}));
  QCOMPARE(StoredVersion(book), QStringLiteral("4.6"));
}

// Books made before the type table had its index, before the account indexes and the
// statement rows' indexes by transaction and by account held what a running balance
// (and a loan's interest) reads, before the loans' interest rows had their index, or
// before the book kept its per-pair sums or its accounts' day sums (or whose tables an
// older step rebuilt, dropping the sums' triggers), get them at the next opening, once;
// the sums are those of the rows. A book that still has the old holdings work table
// loses it, once. ("drop": what makes the book of the case.)
void TestUpgrade::stepsOfEveryOpening_data()
{
  QTest::addColumn<QStringList>("drop");
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("check");
  QTest::newRow("type index") << QStringList{QStringLiteral("DROP INDEX IX_TBTransType_ID")}
                              << QStringLiteral("AddTransTypeIndex")
                              << QStringLiteral("select count(*) from sqlite_schema where name='IX_TBTransType_ID'");
  QTest::newRow("account indexes of (account, date) only")
      << QStringList{QStringLiteral("DROP INDEX IX_TBTransaction_AcctNo1_TDate"),
                     QStringLiteral("DROP INDEX IX_TBTransaction_AcctNo2_TDate"),
                     QStringLiteral("CREATE INDEX IX_TBTransaction_AcctNo1_TDate ON TBTransaction (AcctNo1, TDate)"),
                     QStringLiteral("CREATE INDEX IX_TBTransaction_AcctNo2_TDate ON TBTransaction (AcctNo2, TDate)")}
      << QStringLiteral("CoverAccountIndexes")
      << QStringLiteral("select (select count(*) from pragma_index_info('IX_TBTransaction_AcctNo1_TDate') where name in "
                        "('AcctNo1', 'TDate', 'AssetID1', 'Sum1', 'AcctNo2', 'AssetID2', 'Sum2', 'TransType')) = 8 "
                        "and (select count(*) from pragma_index_info('IX_TBTransaction_AcctNo2_TDate') where name in "
                        "('AcctNo2', 'TDate', 'AssetID2', 'Sum2', 'AcctNo1', 'AssetID1', 'Sum1', 'TransType')) = 8");
  QTest::newRow("an account index missing") << QStringList{QStringLiteral("DROP INDEX IX_TBTransaction_AcctNo2_TDate")}
                                            << QStringLiteral("CoverAccountIndexes")
                                            << QStringLiteral("select count(*) = 2 from sqlite_schema where name in "
                                                              "('IX_TBTransaction_AcctNo1_TDate', "
                                                              "'IX_TBTransaction_AcctNo2_TDate')");
  // Shared by three rows: an index with too few columns, one that lacks just the category, and
  // none at all must all end as an index with these six columns.
  const QString statementIndex =
      QStringLiteral("select (select count(*) from pragma_index_info('IX_TBStatement_TransID') where name in "
                     "('TransID', 'AcctID', 'TransObjectID', 'TransDate', 'Amount', 'CategoryID')) = 6");
  QTest::newRow("statement index by transaction only")
      << QStringList{QStringLiteral("DROP INDEX IX_TBStatement_TransID"),
                     QStringLiteral("CREATE INDEX IX_TBStatement_TransID ON TBStatement (TransID)")}
      << QStringLiteral("CoverStatementTransIndex") << statementIndex;
  QTest::newRow("statement index without the category")
      << QStringList{QStringLiteral("DROP INDEX IX_TBStatement_TransID"),
                     QStringLiteral("CREATE INDEX IX_TBStatement_TransID ON TBStatement "
                                    "(TransID, AcctID, TransObjectID, TransDate, Amount)")}
      << QStringLiteral("CoverStatementTransIndex") << statementIndex;
  QTest::newRow("statement index by transaction missing")
      << QStringList{QStringLiteral("DROP INDEX IX_TBStatement_TransID")} << QStringLiteral("CoverStatementTransIndex")
      << statementIndex;
  // Here the order of the columns counts, so the names are compared as one text. The condition of
  // the partial index is read from the stored SQL and compared literally, so rewording it in the
  // schema, even with the same meaning, makes this check fail.
  const QString acctIndexes = QStringLiteral(
      "select (select group_concat(name) from pragma_index_info('IX_TBStatement_AcctID_Obj_Date')) = "
      "'AcctID,TransObjectID,TransDate,Amount,Cost,TransID' and (select group_concat(name) from "
      "pragma_index_info('IX_TBStatement_Interest')) = 'AcctID,CategoryID,TransDate,TransID,Amount' and "
      "(select sql like '%where CategoryID in (52, 53) and AcctID = -1 and TransID > 0' from sqlite_schema "
      "where name = 'IX_TBStatement_Interest')");
  QTest::newRow("statement index by account without the transaction")
      << QStringList{QStringLiteral("DROP INDEX IX_TBStatement_AcctID_Obj_Date"),
                     QStringLiteral("CREATE INDEX IX_TBStatement_AcctID_Obj_Date ON TBStatement "
                                    "(AcctID, TransObjectID, TransDate, Amount, Cost)")}
      << QStringLiteral("CoverStatementAcctIndexes") << acctIndexes;
  QTest::newRow("interest index of other rows")
      << QStringList{QStringLiteral("DROP INDEX IX_TBStatement_Interest"),
                     QStringLiteral("CREATE INDEX IX_TBStatement_Interest ON TBStatement "
                                    "(AcctID, CategoryID, TransDate, TransID, Amount) where CategoryID in (52, 53)")}
      << QStringLiteral("CoverStatementAcctIndexes") << acctIndexes;
  QTest::newRow("interest index missing") << QStringList{QStringLiteral("DROP INDEX IX_TBStatement_Interest")}
                                          << QStringLiteral("CoverStatementAcctIndexes") << acctIndexes;
  // Adds the number of triggers (3) to the number of groups whose sums differ from the rows (0),
  // so a correct book gives 3 and not 1. The except compares by position, which ties the query to
  // the column order of TBStatementSum. Rows of account -1 are left out of the sums.
  const QString agree = QStringLiteral(
      "select (select count(*) from sqlite_schema where name like 'TR_TBStatement_Sum%') + "
      "(select count(*) from (select AcctID, TransObjectID, count(*), sum(Amount), sum(Cost) from TBStatement "
      "where AcctID<>-1 group by AcctID, TransObjectID except select * from TBStatementSum))");
  QTest::newRow("sums missing") << QStringList{QStringLiteral("DROP TRIGGER TR_TBStatement_SumInsert"),
                                               QStringLiteral("DROP TRIGGER TR_TBStatement_SumDelete"),
                                               QStringLiteral("DROP TRIGGER TR_TBStatement_SumUpdate"),
                                               QStringLiteral("DROP TABLE TBStatementSum")}
                                << QStringLiteral("AddStatementSums") << agree;
  QTest::newRow("triggers missing") << QStringList{QStringLiteral("DROP TRIGGER TR_TBStatement_SumUpdate")}
                                    << QStringLiteral("AddStatementSums") << agree;
  // Transactions written while the day sums were not kept: both accounts, one account
  // on both sides with a time of day, no currency beside an account of 0.
  const QString unkept = QStringLiteral(
      "INSERT INTO TBTransaction (TransType, TDate, AcctNo1, Sum1, AssetID1, AcctNo2, Sum2, AssetID2) VALUES "
      "(3, '2024-01-03', 1, -500, 1, 2, 500, 1), (3, '2024-01-03 09:00:00', 1, -20, 1, 1, 20, 1), "
      "(2, '2024-01-04', 2, -7, null, 0, 7, 1)");
  // Traced from the three transactions: account 1 has -500 and -20 on the same day, as the time of
  // day is cut off, which gives 2 rows and -520. The transfer to itself counts once, by its first
  // side. A missing currency becomes -1, and account 0 gets no row.
  const QString daySums = QStringLiteral(
      "select (select count(*) from sqlite_schema where name like 'TR_TBTransaction_Day%') = 3 and "
      "(select group_concat(AcctID || '/' || TDate || '/' || Curr || '/' || Rows || '/' || Net || '/' || Moved, ' ') "
      "from (select * from TBTransDaySum order by AcctID, TDate, Curr)) = "
      "'1/2024-01-03/1/2/-520/520 2/2024-01-03/1/1/500/500 2/2024-01-04/-1/1/-7/7'");
  QTest::newRow("day sums missing") << QStringList{QStringLiteral("DROP TRIGGER TR_TBTransaction_DayInsert"),
                                                   QStringLiteral("DROP TRIGGER TR_TBTransaction_DayDelete"),
                                                   QStringLiteral("DROP TRIGGER TR_TBTransaction_DayUpdate"),
                                                   QStringLiteral("DROP TABLE TBTransDaySum"), unkept}
                                    << QStringLiteral("AddDaySums") << daySums;
  // The table still exists here but lacks the rows written without the trigger. Restoring the
  // trigger alone would leave the sums wrong, so the step has to compute them again.
  QTest::newRow("a day sums trigger missing")
      << QStringList{QStringLiteral("DROP TRIGGER TR_TBTransaction_DayInsert"), unkept} << QStringLiteral("AddDaySums")
      << daySums;
  QTest::newRow("the old holdings work table")
      << QStringList{QStringLiteral("CREATE TABLE _SecuAcctStat (ObjID INTEGER PRIMARY KEY, ObjName TEXT, Amount INTEGER, "
                                    "Cost INTEGER, TheValue INTEGER, PAL INTEGER, PALWithFee INTEGER, Price INTEGER, "
                                    "MarketPrice INTEGER, LowPrice INTEGER, ProfitRate INTEGER); "
                                    "INSERT INTO _SecuAcctStat (ObjID, ObjName) VALUES (7, '浦发银行')")}
      << QStringLiteral("DropSecuAcctStat")
      << QStringLiteral("select count(*) = 0 from sqlite_schema where name='_SecuAcctStat'");
}

void TestUpgrade::stepsOfEveryOpening()
{
  QFETCH(QStringList, drop);
  QFETCH(QString, step);
  QFETCH(QString, check);
  OldBook book(QStringLiteral("4.6"));
  for (const QString &sql : drop)
    book.Run(sql);
  // Written after the objects were dropped and before the upgrade. In the case without sums no
  // trigger sees these rows, so the step must read them from the table: account 1 with object 1
  // comes to 2 rows, 1200 and 20.
  book.Run(QStringLiteral("INSERT INTO TBStatement (TransID, AcctID, TransObjectID, Amount, Cost) VALUES "
                          "(1, 1, 1, 500, 20), (1, -1, 1, -500, 0), (2, 1, 1, 700, 0), (3, 2, 1, 1, 1)"));
  QString v = book.Version;
  // The list must hold this one step, so a repair that reacts to the damage meant for another one
  // fails here too.
  QCOMPARE(TBookUpgrade(book.Connection(), v).RunAll(), QStringList{step});
  QCOMPARE(book.Value(check).toInt(), step == u"AddStatementSums" ? 3 : 1);
  QCOMPARE(TBookUpgrade(book.Connection(), v).RunAll(), QStringList());
  QCOMPARE(StoredVersion(book), QStringLiteral("4.6"));
}

void TestUpgrade::failingStepIsNotWritten_data()
{
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("damage");
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("versionAfter");
  QTest::addColumn<QString>("table");    // a column of the failed step
  QTest::addColumn<QString>("column");
  // TBPerson is touched by the first step, so nothing may remain of it and the version stays 4.0.
  // In the second row UpgradeTo43 does not need the dropped table and is kept; the version
  // therefore stops at 4.3 and not at 4.2.
  QTest::newRow("first step") << "4.0" << "DROP TABLE TBPerson" << "Upgrade406BookStructure" << "4.0"
                              << "TBCategory" << "HideFlag";
  QTest::newRow("after a completed step") << "4.2" << "DROP TABLE TBTransaction" << "UpgradeTo44" << "4.3"
                                          << "TBStatement" << "Description";
}

void TestUpgrade::failingStepIsNotWritten()
{
  QFETCH(QString, version);
  QFETCH(QString, damage);
  QFETCH(QString, step);
  QFETCH(QString, versionAfter);
  QFETCH(QString, table);
  QFETCH(QString, column);
  OldBook book(version);
  book.Run(damage);
  QString v = version;
  TBookUpgrade upgrade(book.Connection(), v);
  try {
    upgrade.RunAll();
    QFAIL("the upgrade went through");
  } catch (const EKvError &e) {
    // The message must name the step and carry SQLite's own reason, as these two are what a reader
    // of the message has to go by.
    QVERIFY2(e.Message().contains(step), qPrintable(e.Message()));
    QVERIFY2(e.Message().contains(QLatin1String("no such table")), qPrintable(e.Message()));
  }
  // Variable and book must both stand at the last completed step. If the variable ran ahead, the
  // next attempt with it would skip the step that failed.
  QCOMPARE(v, versionAfter);
  QCOMPARE(StoredVersion(book), versionAfter);
  QVERIFY(!book.HasField(table, column));
  QVERIFY(!book.HasTable(QStringLiteral("TBBeta")));
  // A depth other than 0 would mean that the failed step left its transaction open, and later
  // writes on this connection would hang on it.
  QCOMPARE(book.Connection().TransactionDepth(), 0);
  QCOMPARE(KvTest::LogEntryCount(), 1);  // the failing statement
  // The next opening, with the damage repaired, resumes from there.
  if (version == QLatin1String("4.2")) {
    // (a transaction table of the columns the steps read, without its indexes)
    book.Run(QStringLiteral("CREATE TABLE TBTransaction (ID INTEGER PRIMARY KEY AUTOINCREMENT, TransType INTEGER, "
                            "Description TEXT COLLATE NOCASE, TDate TEXT, UpdateTime TEXT, AcctNo1 INTEGER, "
                            "AcctNo2 INTEGER, Sum1 INTEGER, Sum2 INTEGER, AssetID1 INTEGER, AssetID2 INTEGER)"));
    // Dropping the table also dropped its triggers and indexes, and the table made above has
    // neither. That is why AddDaySums and CoverAccountIndexes follow the numbered steps here.
    QCOMPARE(TBookUpgrade(book.Connection(), v).RunAll(),
             QStringList({"UpgradeTo44", "UpgradeTo45", "UpgradeTo46", "AddDaySums", "CoverAccountIndexes"}));
    QCOMPARE(v, QStringLiteral("4.6"));
  }
}

void TestUpgrade::versionThatIsNoNumber()
{
  OldBook book(QStringLiteral("4.0"));
  // The book itself holds a valid 4.0, so the exception shows that the text passed in decides. It
  // must be thrown before the first write; the column check stands beside the row count because a
  // change of structure need not show up in that count.
  QString v = QStringLiteral("四点零");
  const int changesBefore = sqlite3_total_changes(book.Connection().Handle());
  QVERIFY_THROWS_EXCEPTION(EConvertError, TBookUpgrade(book.Connection(), v).RunAll());
  QCOMPARE(sqlite3_total_changes(book.Connection().Handle()), changesBefore);
  QVERIFY(!book.HasField(QStringLiteral("TBCategory"), QStringLiteral("HideFlag")));
}

void TestUpgrade::closedBook()
{
  OldBook book(QStringLiteral("4.0"));
  book.Connection().Close();
  QString v = book.Version;
  try {
    // Calls the step directly, without RunAll, so it is the step's own check for an open book that
    // is tested. The text is compared in full, since it is meant for the user.
    TBookUpgrade(book.Connection(), v).Upgrade406BookStructure();
    QFAIL("no error");
  } catch (const EKvError &e) {
    QCOMPARE(e.Message(), QStringLiteral("你必须首先打开一个账薄！"));
  }
}

void TestUpgrade::viewInPlaceOfANewTable_data()
{
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("view");
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("createdBefore");  // a table the step made before it failed
  QTest::newRow("first step") << "4.0" << "TBBeta" << "Upgrade406BookStructure" << "";
  // The view's name is in lower case because SQLite compares names without regard to case. The
  // step creates TBMemoTemp first and then meets the view, so TBMemoTemp has to vanish again with
  // the rollback.
  QTest::newRow("second of three tables") << "4.1" << "tbgoalsetting" << "UpgradeTo42" << "TBMemoTemp";
}

void TestUpgrade::viewInPlaceOfANewTable()
{
  QFETCH(QString, version);
  QFETCH(QString, view);
  QFETCH(QString, step);
  QFETCH(QString, createdBefore);
  OldBook book(version);
  // CREATE TABLE IF NOT EXISTS accepts a view of the same name without an error. A step relying on
  // it would report success without having made its table, so the view must lead to an error that
  // mentions it.
  book.Run(QStringLiteral("CREATE VIEW %1 AS SELECT 1 AS ID;").arg(view));
  QString v = version;
  try {
    TBookUpgrade(book.Connection(), v).RunAll();
    QFAIL("the upgrade went through");
  } catch (const EKvError &e) {
    QVERIFY2(e.Message().contains(step), qPrintable(e.Message()));
    QVERIFY2(e.Message().contains(QLatin1String("view")), qPrintable(e.Message()));
  }
  QCOMPARE(v, version);
  QCOMPARE(StoredVersion(book), version);
  if (!createdBefore.isEmpty())
    QVERIFY(!book.HasTable(createdBefore));
  QCOMPARE(book.Connection().TransactionDepth(), 0);
}

void TestUpgrade::sharedChain_data()
{
  QTest::addColumn<QVariant>("number");  // none: as the first builds left it
  QTest::addColumn<bool>("secondStep");
  QTest::addColumn<int>("final");
  QTest::addColumn<bool>("written");
  // The first build carries a stamp in place of a number, so it is written even when no structure
  // changes: the stamp becomes 1. A database already at or above the last known step must stay the
  // same byte for byte.
  QTest::newRow("first build") << QVariant() << false << 1 << true;
  QTest::newRow("first build, a later step") << QVariant() << true << 2 << true;
  QTest::newRow("1, a later step") << QVariant(1) << true << 2 << true;
  QTest::newRow("1 untouched") << QVariant(1) << false << 1 << false;
  QTest::newRow("2 untouched") << QVariant(2) << true << 2 << false;
  QTest::newRow("newer than known untouched") << QVariant(7) << false << 7 << false;
}

void TestUpgrade::sharedChain()
{
  QFETCH(QVariant, number);
  QFETCH(bool, secondStep);
  QFETCH(int, final);
  QFETCH(bool, written);
  OldShared shared(number);
  // Taken after the fixture is complete and before the upgrade, so a difference comes from the
  // upgrade alone.
  const QByteArray before = shared.Contents();
  QString error;
  QVERIFY2(TSharedUpgrade::Upgrade(shared.Path(), secondStep ? StepsWithASecond() : TSharedUpgrade::Steps(), &error),
           qPrintable(error));
  QCOMPARE(shared.Number(), final);
  QCOMPARE(shared.Contents() != before, written);
  QCOMPARE(shared.Updates(), kUpdates);
  if (secondStep && written)
    QCOMPARE(shared.Value(QStringLiteral("select Source from TBSecuPrice where SecuCode='600000'")), QStringLiteral("3"));
  QCOMPARE(KvTest::LogEntryCount(), 0);
  // Attached to a book as the program does it: its tables answer there, and the steps the
  // program knows leave it as it is.
  const QByteArray upgraded = shared.Contents();
  KvTest::ScratchBook book;
  QVERIFY2(BookSchema::AttachShared(book.Connection(), shared.Path(), &error), qPrintable(error));
  TBaseQuery q(&book.Connection());
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from HbRate where ARate=12345"), QStringLiteral("n")), QStringLiteral("1"));
  QCOMPARE(shared.Contents(), upgraded);
}

void TestUpgrade::sharedFailingStepIsNotWritten()
{
  OldShared shared;
  const QByteArray before = shared.Contents();
  QList<TSharedStep> steps = StepsWithASecond();
  // Added behind two steps that succeed, so the failure comes after real changes have been made.
  // Unlike the book, which keeps its completed steps, the shared database is upgraded as a whole
  // or not at all.
  steps.append({3, [](TBaseQuery &q) { return q.ExecSQL(QStringLiteral("update TBNoSuchTable set Price=0")); }});
  QString error;
  QVERIFY(!TSharedUpgrade::Upgrade(shared.Path(), steps, &error));
  QVERIFY2(error.contains(QLatin1String("step 3")) && error.contains(QLatin1String("no such table")), qPrintable(error));
  // Step 2 went through before step 3 failed: none of it is written.
  QCOMPARE(shared.Contents(), before);
  QCOMPARE(shared.Updates(), kUpdates);
  QCOMPARE(KvTest::LogEntryCount(), 2);  // the failing statement, and the failed upgrade
  // Without the failing step, the next attempt goes through.
  QVERIFY2(TSharedUpgrade::Upgrade(shared.Path(), StepsWithASecond(), &error), qPrintable(error));
  QCOMPARE(shared.Number(), 2);
}

void TestUpgrade::sharedDatabaseOfUnknownNumber_data()
{
  QTest::addColumn<int>("number");
  QTest::addColumn<bool>("damaged");
  QTest::addColumn<QString>("message");
  // Numbers of 0 and below are neither a first-build stamp nor a known step, so the file must be
  // refused and not upgraded from the start.
  QTest::newRow("none") << 0 << false << "no shared database";
  QTest::newRow("negative") << -4 << false << "no shared database";
  QTest::newRow("no database at all") << 1 << true << "not a database";
}

void TestUpgrade::sharedDatabaseOfUnknownNumber()
{
  QFETCH(int, number);
  QFETCH(bool, damaged);
  QFETCH(QString, message);
  OldShared shared(number);
  if (damaged) {
    // Opening for writing truncates the file, and 8192 equal bytes replace the database. SQLite
    // recognizes its files by their header, so the first access reports that this is not a
    // database; the number written before no longer matters.
    QFile f(shared.Path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
  }
  const QByteArray before = shared.Contents();
  KvTest::ScratchBook book;
  QString error;
  QVERIFY(!BookSchema::AttachShared(book.Connection(), shared.Path(), &error));
  QVERIFY2(error.contains(message), qPrintable(error));
  QCOMPARE(shared.Contents(), before);
  TBaseQuery q(&book.Connection());
  // A refused database must not stay attached to the book's connection, where later queries could
  // still reach its tables.
  QVERIFY(!q.HasRows(QStringLiteral("select 1 from pragma_database_list where name=?"), {QString::fromLatin1(BookSchema::SharedSchema)}));
  QCOMPARE(KvTest::LogEntryCount(), 1);
}

void TestUpgrade::sharedBaseScriptStaysAsFirstBuilt()
{
  // Installations carry the stamp of the script as it was first shipped; a change of the
  // structure is an upgrade step, never an edit of the script.
  QCOMPARE(BookSchema::ScriptStamp(BookSchema::SharedScript()), TSharedUpgrade::FirstBuildStamp);
}

KV_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"

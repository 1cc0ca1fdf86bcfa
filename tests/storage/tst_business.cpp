/*
 * Checks the settings kept in rows of TBsystem, the rule for which database connection is current,
 * the statement list and the account details. The settings tests first build a scratch book, which
 * becomes the current connection, then create queries and settings objects that work on it. They
 * write through TBusiSetting and read the raw row back, so the stored form is checked as well as
 * the getters. The list and account tests need no database and use only the objects themselves.
 */
#include "Book.h"
#include "BusinessUT.h"
#include "Gbk.h"
#include "KvTest.h"
#include "Secrets.h"

namespace {
// TBsystem starts without rows, so each settings test begins on the missing-row path; only the two
// currencies are filled in.
const char *kSystem =
    "CREATE TABLE TBsystem (ID INTEGER PRIMARY KEY, NameValue TEXT COLLATE NOCASE, SysValue TEXT COLLATE NOCASE);"
    "CREATE TABLE TBCurrency (ID INTEGER, TransObjID INTEGER, ChineseName TEXT COLLATE NOCASE);"
    "INSERT INTO TBCurrency VALUES (1, 1, '人民币'), (2, 2, '美元');";

QString Row(TBaseQuery &q, int id)
{
  if (!q.OpenSQL(QStringLiteral("select * from TBsystem where ID=?"), {id}) || q.RecordCount() == 0)
    return QStringLiteral("<none>");
  return q.FieldByName(QStringLiteral("NameValue")).AsString() + u'|' + q.FieldByName(QStringLiteral("SysValue")).AsString();
}
}

// Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
// added there.
class TestBusiness : public QObject {
  Q_OBJECT
private slots:
  // Runs before each test function and each data row, so checks on the number of log entries count
  // only their own case.
  void init() { KvTest::ClearLog(); }
  void versionRow_data();
  void versionRow();
  void baseCurrency();
  void homePage();
  void currentBudget_data();
  void currentBudget();
  void passwordRow();
  void queriesBindToTheCurrentConnection();
  void bindingsEndWithoutReaimingOthers();
  void grow_data();
  void grow();
  void statementListKeepsCopies();
  void statementListBadIndexIsLogged();
  void acctDetailLimits();
  void acctDetailPasswordIsStoredProtected();
  void dataVersionAndExchangeFlag();
};

void TestBusiness::versionRow_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("sys");
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("setTo");
  QTest::addColumn<QString>("after");
  QTest::newRow("first version kept") << "4.0" << "4.5" << "4.0" << "4.6" << "4.0|4.6";
  // With no version in NameValue, SysValue 4.03 is reported. SetVersion then moves it to NameValue
  // as the first version and puts 4.1 in SysValue. In the row above, NameValue already holds 4.0
  // and stays.
  QTest::newRow("no 4. in name") << "" << "4.03" << "4.03" << "4.1" << "4.03|4.1";
  QTest::newRow("blank name") << " " << "4.6" << "4.6" << "4.6" << "4.6|4.6";
}

void TestBusiness::versionRow()
{
  QFETCH(QString, name);
  QFETCH(QString, sys);
  QFETCH(QString, version);
  QFETCH(QString, setTo);
  QFETCH(QString, after);
  // The book must come before the query, because a query takes the connection that is current when
  // it is constructed.
  KvTest::ScratchBook book(QString::fromUtf8(kSystem));
  TKvQuery q;
  QVERIFY(q.ExecSQL(QStringLiteral("insert into TBsystem values (0, ?, ?)"), {name, sys}));
  TBusiSetting s;
  QCOMPARE(s.GetVersion(), version);
  QCOMPARE(s.GetSysValueVersion(), sys);
  QVERIFY(s.SetVersion(setTo));
  QCOMPARE(Row(q, 0), after);
}

void TestBusiness::baseCurrency()
{
  KvTest::ScratchBook book(QString::fromUtf8(kSystem));
  TBusiSetting s;
  QVERIFY(s.Load());  // no row 1: base currency 1
  QCOMPARE(s.BaseCurrency(), 1);
  QCOMPARE(s.BaseCurrencyName(), QStringLiteral("人民币"));
  // A known start value shows that a real change raises the data version by exactly one, from 1 to
  // 2.
  SetDataVersion(1);
  QVERIFY(s.SetBaseCurrency(2));
  QCOMPARE(DataVersion(), 2);
  QCOMPARE(s.BaseCurrencyName(), QStringLiteral("美元"));
  TKvQuery q;
  QCOMPARE(Row(q, 1), QStringLiteral("2| "));  // inserted with a blank in the other column
  QVERIFY(s.SetBaseCurrency(2));
  QCOMPARE(DataVersion(), 2);  // unchanged: nothing written
  QVERIFY(s.SetBaseCurrency(1));
  QCOMPARE(Row(q, 1), QStringLiteral("1|"));   // an update leaves the other column empty
  QVERIFY(q.ExecSQL(QStringLiteral("update TBsystem set NameValue='x' where ID=1")));
  // The row was changed by SQL behind the first object, so a new one is loaded. A NameValue that
  // is no number falls back to currency 1.
  TBusiSetting fresh;
  fresh.Load();
  QCOMPARE(fresh.BaseCurrency(), 1);
}

void TestBusiness::homePage()
{
  KvTest::ScratchBook book(QString::fromUtf8(kSystem));
  TBusiSetting s;
  QString cls;
  // The outputs start with values an empty page does not have, which proves that the call
  // overwrites them.
  int number = -5;
  bool isAccount = true;
  QVERIFY(s.GetHomePage(cls, number, isAccount));  // no row: an empty page
  QCOMPARE(cls, QString());
  QCOMPARE(number, 0);
  QVERIFY(!isAccount);
  QVERIFY(s.SetHomePage(QStringLiteral("TCashRegisterFm"), 12, true));
  TKvQuery q;
  // The sign of SysValue carries the account flag: 12 with true is stored as -12, 3 with false as
  // 3.
  QCOMPARE(Row(q, 4), QStringLiteral("TCashRegisterFm|-12"));
  QVERIFY(s.GetHomePage(cls, number, isAccount));
  QCOMPARE(cls, QStringLiteral("TCashRegisterFm"));
  QCOMPARE(number, 12);
  QVERIFY(isAccount);
  QVERIFY(s.SetHomePage(QStringLiteral("TFinanceCenterFm"), 3, false));
  QCOMPARE(Row(q, 4), QStringLiteral("TFinanceCenterFm|3"));
  QVERIFY(s.GetHomePage(cls, number, isAccount));
  QVERIFY(!isAccount);
}

void TestBusiness::currentBudget_data()
{
  QTest::addColumn<QString>("setup");
  QTest::addColumn<int>("before");
  QTest::addColumn<QString>("after");  // row 3 after SetCurBudgetID(7)
  QTest::newRow("no row 3: inserted") << "" << 0 << " |7";
  QTest::newRow("a number") << "insert into TBsystem values (3, ' ', '4')" << 4 << "|7";
  // A row with an empty SysValue ends up like a missing one, with a blank NameValue. A row holding
  // 4 or abc gets its NameValue emptied instead.
  QTest::newRow("empty value") << "insert into TBsystem values (3, ' ', '')" << 0 << " |7";
  QTest::newRow("no number reads as 0") << "insert into TBsystem values (3, ' ', 'abc')" << 0 << "|7";
}

void TestBusiness::currentBudget()
{
  QFETCH(QString, setup);
  QFETCH(int, before);
  QFETCH(QString, after);
  KvTest::ScratchBook book(QString::fromUtf8(kSystem));
  TKvQuery q;
  if (!setup.isEmpty())
    QVERIFY(q.ExecSQL(setup));
  TBusiSetting s;
  QCOMPARE(s.GetCurBudgetID(), before);
  QVERIFY(s.SetCurBudgetID(7));
  QCOMPARE(Row(q, 3), after);
  QCOMPARE(s.GetCurBudgetID(), 7);
  // Text that is no number reads as 0 without a log entry.
  QCOMPARE(KvTest::LogEntryCount(), 0);
}

void TestBusiness::passwordRow()
{
  KvTest::ScratchBook book(QString::fromUtf8(kSystem));
  TBusiSetting s;
  QCOMPARE(s.GetPasswordHash(), QString());
  QVERIFY(s.SetPasswordHash(QStringLiteral("ABC")));
  TKvQuery q;
  QCOMPARE(Row(q, 2), QStringLiteral(" |ABC"));
  // Removing the password keeps the row, with both columns empty.
  QVERIFY(s.SetPasswordHash(QString()));
  QCOMPARE(Row(q, 2), QStringLiteral("|"));
}

void TestBusiness::queriesBindToTheCurrentConnection()
{
  KvTest::ScratchBook first(QString::fromUtf8(kSystem));
  TKvQuery a;
  KvTest::ScratchBook second(QStringLiteral("CREATE TABLE TBOnlySecond (ID INTEGER);"));
  TKvQuery b;
  // The first query stays with its book although another became current after it was made.
  QCOMPARE(a.Connection(), &first.Connection());
  QCOMPARE(b.Connection(), &second.Connection());
  TBaseListQ own;
  QVERIFY(own.OwnsQuery());
  // This table exists only in the second book, so opening it proves which connection the list's
  // own query uses.
  QVERIFY(own.Query().OpenSQL(QStringLiteral("select * from TBOnlySecond")));
  TBaseQuery given;
  TBaseListQ borrowing(&given);
  QVERIFY(!borrowing.OwnsQuery());
  QCOMPARE(given.Connection(), &second.Connection());
}

void TestBusiness::bindingsEndWithoutReaimingOthers()
{
  // Starts from no binding, so that the last checks can expect null again.
  SetCurrentConnection(nullptr);
  TDBConnect program, book, other;
  BindConnection(&program);  // as the settings object does
  {
    TBook b(&book);
    QCOMPARE(CurrentConnection(), &book);
    TKvQuery q;
    QCOMPARE(q.Connection(), &book);
    // Bound while the book is alive, so the order is program, book, other. When the book ends, its
    // entry goes from the middle, and releasing the last one leads back to program.
    BindConnection(&other);
    QCOMPARE(CurrentConnection(), &other);
  }
  // The book's end does not take away a binding made after it.
  QCOMPARE(CurrentConnection(), &other);
  ReleaseConnection(&other);
  QCOMPARE(CurrentConnection(), &program);
  {
    // The program's own connection borrowed by the book stays current after the book.
    TBook b(&program);
    QCOMPARE(CurrentConnection(), &program);
  }
  QCOMPARE(CurrentConnection(), &program);
  ReleaseConnection(&program);
  QVERIFY(!CurrentConnection());
  ReleaseConnection(&program);  // a second release changes nothing
  QVERIFY(!CurrentConnection());
}

void TestBusiness::grow_data()
{
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::newRow("0") << 0 << 4;
  QTest::newRow("8") << 8 << 12;
  // The step is 4 up to a capacity of 8 and 16 from 9 on; the rows sit on both sides of 8 and of
  // 64.
  QTest::newRow("9") << 9 << 25;
  QTest::newRow("64") << 64 << 80;
  QTest::newRow("65") << 65 << 81;
}

void TestBusiness::grow()
{
  QFETCH(int, from);
  QFETCH(int, to);
  TTransStatementList list;
  list.SetCapacity(from);
  list.Grow();
  QCOMPARE(list.Capacity(), to);
}

void TestBusiness::statementListKeepsCopies()
{
  TTransStatementList list;
  TStatement s;
  s.AcctID = 3;
  s.Amount = Money::FromInt(-20);
  s.Description = QStringLiteral("午饭");
  QCOMPARE(list.Add(s), 0);
  QCOMPARE(list.Capacity(), 4);
  // Changing the caller's statement after Add must not reach the stored one, which keeps -20.
  s.Amount = Money::FromInt(99);
  QCOMPARE(list.Get(0).Amount, Money::FromInt(-20));
  s.AcctID = -1;
  // The first of these four fills slots 2 to 4 with the next two; the fourth finds the capacity of
  // 4 used up and grows it to 8.
  for (int i = 0; i < 4; ++i) list.Add(s);
  QCOMPARE(list.Count(), 5);
  QCOMPARE(list.Capacity(), 8);
  list.Delete(0);
  QCOMPARE(list.Count(), 4);
  // Deleting index 0 moves the later statements down by one.
  QCOMPARE(list.Get(0).AcctID, -1);
  list.Put(1, TStatement{});
  QCOMPARE(list.Get(1), TStatement{});
  list.Clear();
  QCOMPARE(list.Count(), 0);
  QCOMPARE(list.Capacity(), 0);
}

void TestBusiness::statementListBadIndexIsLogged()
{
  TTransStatementList list;
  list.Add(TStatement{1, 2, 3, Money::FromInt(1), {}, {}, {}});
  QCOMPARE(list.Get(5), TStatement{});
  list.Put(-1, TStatement{});
  // With one statement, index 0 is the only valid one, so 1 is already out of range.
  list.Delete(1);
  list.SetCapacity(0);                       // below Count
  list.SetCapacity(TTransStatementList::MaxCapacity + 1);
  QCOMPARE(list.Count(), 1);
  QCOMPARE(list.Get(0).AcctID, 1);
  // One entry for each of the five rejected calls, which leave the list as it was; Get answers
  // with a default statement.
  QCOMPARE(KvTest::LogEntryCount(), 5);
  const QString log = KvTest::ReadLog();
  QVERIFY(log.contains(QStringLiteral("错误信息：5超出余额列表范围")));
  QVERIFY(log.contains(QStringLiteral("错误信息：-1超出余额列表范围")));
  QVERIFY(log.contains(QStringLiteral("错误信息：67108864超出余额列表范围")));
}

void TestBusiness::acctDetailLimits()
{
  TAcctDetail d;
  d.SetAcctNo(QString(60, u'1'));
  QCOMPARE(d.AcctNo().size(), 50);
  // The limit counts GBK bytes, two for each of these characters: 12 characters are cut to 10,
  // which is 20 bytes.
  d.SetTele(QStringLiteral("电话号码电话号码电话号码"));  // 24 bytes
  QCOMPARE(d.Tele(), QStringLiteral("电话号码电话号码电话"));
  // 150 characters take 300 bytes and are cut to 100 characters.
  d.SetNote(QString(150, u'备'));
  QCOMPARE(Gbk::ByteLength(d.Note()), 200);
  d.SetContact(QStringLiteral("张三  "));
  QCOMPARE(d.Contact(), QStringLiteral("张三"));
  d.Clear();
  QCOMPARE(d.Note(), QString());
}

void TestBusiness::acctDetailPasswordIsStoredProtected()
{
  TAcctDetail d;
  d.SetPassword(QStringLiteral("pw123456"));
  const QString stored = d.StoredPassword();
  QVERIFY(Secrets::IsProtected(stored));
  QVERIFY(!stored.contains(QStringLiteral("pw123456")));
  // A separate object must recover the password from the stored text alone, as after loading from
  // the database.
  TAcctDetail loaded;
  loaded.SetStoredPassword(stored);
  QCOMPARE(loaded.Password(), QStringLiteral("pw123456"));
  // A value written in the clear by an older version is the password, protected at the next save.
  TAcctDetail old;
  old.SetStoredPassword(QStringLiteral("oldpw"));
  QCOMPARE(old.Password(), QStringLiteral("oldpw"));
  QVERIFY(Secrets::IsProtected(old.StoredPassword()));
  // A value that does not open is written back unchanged, never replaced by an empty one.
  TAcctDetail foreign;
  const QString unreadable = QStringLiteral("KVS1:") + QString(80, u'A');
  foreign.SetStoredPassword(unreadable);
  // An unreadable value gives an empty password, so only the stored form shows that something is
  // there.
  QCOMPARE(foreign.Password(), QString());
  QCOMPARE(foreign.StoredPassword(), unreadable);
  foreign.SetPassword(QStringLiteral("new"));
  QVERIFY(foreign.StoredPassword() != unreadable);
}

void TestBusiness::dataVersionAndExchangeFlag()
{
  // The version outlives a single test, so it is set before counting.
  SetDataVersion(1);
  IncDataVersion();
  IncDataVersion();
  QCOMPARE(DataVersion(), 3);
  QVERIFY(!ExchangeRunning());
  SetExchangeRunning(true);
  QVERIFY(ExchangeRunning());
  SetExchangeRunning(false);
}

KV_TEST_MAIN(TestBusiness)
#include "tst_business.moc"

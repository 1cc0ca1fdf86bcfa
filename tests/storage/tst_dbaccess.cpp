/*
 * Runs the database layer against small scratch books and checks what a caller can observe: return
 * values, exceptions, log entries and the rows left in the file. Most tests build a book from one
 * fixture, work on it through queries, row cursors and nested transaction scopes on its
 * connection, and then read the tables back with a fresh statement. The pattern behind them is
 * that a failed statement answers false and is logged once, while misuse of a field or an
 * impossible conversion throws. Scopes, kept statements and the thread binding are state of the
 * connection, so those tests also check that it still works afterwards.
 */
#include "DBAccess.h"
#include "KvTest.h"
#include "SqlCatalog.h"
#include "sdUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>
#include <thread>

namespace {
// The tests count on these exact rows. TBItem gets IDs 1 to 4 in the order written, and Amount
// holds ten-thousandths, so 1000000 reads as 100.00 and -25000 as -2.50. Row 2 has a NULL Rate,
// row 4 has a time in its TDate, and TbHistory has two identical rows and no key. A change here
// shifts expected values in many tests.
const char *kFixture =
    "CREATE TABLE TBSystem (ID INTEGER PRIMARY KEY, NameValue TEXT COLLATE NOCASE, SysValue TEXT COLLATE NOCASE);"
    "CREATE TABLE TBItem (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE, Amount INTEGER,"
    "  TDate TEXT, Done INTEGER DEFAULT 0, Rate REAL);"
    "CREATE TABLE TbHistory (ClassName TEXT COLLATE NOCASE, InnerNumber INTEGER);"
    "INSERT INTO TBItem (Name, Amount, TDate, Done, Rate) VALUES"
    "  ('现金', 1000000, '2024-01-05', 1, 0.5), ('工资', -25000, '2024-02-01', 0, NULL),"
    "  ('books', 1250000, '2023-12-31', 0, 2.25), ('Bonus', 0, '2024-02-01 08:30:00', 1, 1);"
    "INSERT INTO TbHistory VALUES ('TCashRegisterFm', 3), ('TCashRegisterFm', 3), ('TJournalFm', 0);";

// Collects the IDs in the order the query shows them, so an active filter and sort are included.
// It moves the query's position and leaves it at the end.
QList<int> Ids(TBaseQuery &q)
{
  QList<int> ids;
  for (q.First(); !q.Eof(); q.Next())
    ids.append(q.FieldByName(QStringLiteral("ID")).AsInteger());
  return ids;
}
}

class TestDbAccess : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls this before each test function and again for each data row, so the log counts
  // below cover the current row alone.
  void init() { KvTest::ClearLog(); }
  void failingStatementIsLoggedOnceAndAnswersFalse_data();
  void failingStatementIsLoggedOnceAndAnswersFalse();
  void boundValuesNeverReachTheLog();
  void getValueAndHasRows();
  void closedQuery();
  void literalsRunUnchanged();
  void valuesRoundTrip();
  void dateTimesCompareInTimeOrder();
  void datesTheColumnsCannotHoldFailTheStatement_data();
  void datesTheColumnsCannotHoldFailTheStatement();
  void dateBoundsStayWithinTheColumns_data();
  void dateBoundsStayWithinTheColumns();
  void conversionErrors();
  void storedDateTexts_data();
  void storedDateTexts();
  void navigation();
  void filterAndSort_data();
  void filterAndSort();
  void locate();
  void editAndAppendWriteBack();
  void editWithoutKeyChangesOneRow();
  void tableAndFieldExistIgnoreCase();
  void addColumn_data();
  void addColumn();
  void compactKeepsDataAndConnection();
  void compactRefusesInsideATransaction();
  void copyIsAConsistentBook();
  void transactionWritesAllOrNothing();
  void nestedScopesAndAfterCommit();
  void bulkWriteKeepsAllOrNothing();
  void busyBookFailsLoudly();
  void openRejectsWhatIsNoBook();
  void sqliteKeepsNoProcessWideAllocationCounts();
  void schemaChangesDropKeptStatements_data();
  void schemaChangesDropKeptStatements();
  void columnListFollowsTheSchema_data();
  void columnListFollowsTheSchema();
  void cursorReadsForwardOneRowAtATime();
  void cursorFailuresAreLogged_data();
  void cursorFailuresAreLogged();
  void transactionEndedByTheDatabase_data();
  void transactionEndedByTheDatabase();
  void connectionServesOnlyItsOwnThread();
};

// The open column chooses the call: true runs the text through OpenSQL, false through ExecSQL.
// Both must report failure in the same way.
void TestDbAccess::failingStatementIsLoggedOnceAndAnswersFalse_data()
{
  QTest::addColumn<QString>("sql");
  QTest::addColumn<bool>("open");
  QTest::newRow("syntax") << "selec * from TBItem" << true;
  QTest::newRow("unknown table") << "select * from TBNope" << true;
  // SQLite by default reads an unknown double-quoted name as a string, which would make this
  // statement succeed. The connection has to refuse that fallback, so that a wrongly quoted
  // literal shows up as an error.
  QTest::newRow("double-quoted literal") << "select * from TBItem where Name=\"现金\"" << true;
  // The first statement would be valid alone. The text must be refused before any of it runs,
  // which the row count at the end of the test proves.
  QTest::newRow("two statements") << "delete from TBItem; drop table TBItem" << false;
  QTest::newRow("exec syntax") << "update TBItem set = 1" << false;
}

void TestDbAccess::failingStatementIsLoggedOnceAndAnswersFalse()
{
  QFETCH(QString, sql);
  QFETCH(bool, open);
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  const bool ok = open ? q.OpenSQL(sql) : q.ExecSQL(sql);
  QVERIFY(!ok);
  QVERIFY(!q.Active());
  // -1 means there is no open result, which keeps a failure apart from a result of 0 rows.
  QCOMPARE(q.RecordCount(), -1);
  QCOMPARE(KvTest::LogEntryCount(), 1);
  // The log has to carry the statement's text unshortened up to the line end, so that a failure
  // can be traced to its statement.
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("调试信息：") + sql + QStringLiteral("\r\n")));
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("错误对象：EDatabaseError")));
  // Nothing of a refused text ran.
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBItem"), QStringLiteral("n")), QStringLiteral("4"));
}

void TestDbAccess::boundValuesNeverReachTheLog()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  QVERIFY(!q.ExecSQL(QStringLiteral("insert into TBNope (Password) values (?)"), {QStringLiteral("hunter2-secret")}));
  // The table and column exist here; the statement fails because two values are given for one
  // placeholder. This path must keep the values out of the log too, and only the SQL text may
  // appear there.
  QVERIFY(!q.ExecSQL(QStringLiteral("insert into TBItem (Name) values (?)"), {QStringLiteral("a"), QStringLiteral("hunter2-secret")}));
  QCOMPARE(KvTest::LogEntryCount(), 2);
  QVERIFY(!KvTest::ReadLog().contains(QStringLiteral("hunter2")));
}

void TestDbAccess::getValueAndHasRows()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  QCOMPARE(q.GetValue(QStringLiteral("select Name from TBItem where ID=?"), QStringLiteral("Name"), {2}), QStringLiteral("工资"));
  // No matching row gives an empty text, and so does the failing statement on the next line. A
  // caller cannot tell the two apart from the result.
  QCOMPARE(q.GetValue(QStringLiteral("select Name from TBItem where ID=?"), QStringLiteral("Name"), {99}), QString());
  QCOMPARE(q.GetValue(QStringLiteral("select Name from TBNope"), QStringLiteral("Name")), QString());
  QVERIFY(!q.Active());
  QVERIFY(q.HasRows(QStringLiteral("select * from TBItem where Amount<?"), {0}));
  // The smallest Amount in the fixture is -25000, so nothing lies below -1000000 and the answer is
  // a true "no rows". The next call answers false as well, but because its table is unknown.
  QVERIFY(!q.HasRows(QStringLiteral("select * from TBItem where Amount<?"), {-1000000}));
  QVERIFY(!q.HasRows(QStringLiteral("select * from TBNope")));
  QVERIFY(!q.Active());
}

void TestDbAccess::closedQuery()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  QCOMPARE(q.RecordCount(), -1);
  // On a closed query a field lookup answers with an invalid field instead of throwing, and moves
  // do nothing. Once a result is open, the same lookup of an unknown name throws EDatabaseError;
  // FindField is the variant that still answers with an invalid field.
  QVERIFY(!q.FieldByName(QStringLiteral("Name")).IsValid());
  q.Next();
  q.Last();
  QCOMPARE(q.GetRecNo(), 0);
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBItem")));
  QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.FieldByName(QStringLiteral("Nope")));
  QVERIFY(!q.FindField(QStringLiteral("Nope")).IsValid());
  QVERIFY(q.FieldByName(QStringLiteral("name")).IsValid());  // names ignore letter case
  // A query without a connection must answer false from OpenSQL.
  TBaseQuery unbound;
  QVERIFY(!unbound.OpenSQL(QStringLiteral("select 1")));
}

void TestDbAccess::literalsRunUnchanged()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  // A colon or question mark inside a quoted literal is text, not a placeholder. If the layer
  // rewrote or counted them, this statement would ask for values that nobody gave.
  QCOMPARE(q.GetValue(QStringLiteral("select 'a:b ?c :d' as v"), QStringLiteral("v")), QStringLiteral("a:b ?c :d"));
  // The one real placeholder takes a value with both kinds of quotes. It is bound and not pasted
  // into the SQL, so it needs no escaping and comes back unchanged with ":x" behind it.
  QCOMPARE(q.GetValue(QStringLiteral("select ? || ':x' as v"), QStringLiteral("v"), {QStringLiteral("他说\"好\"'")}),
           QStringLiteral("他说\"好\"':x"));
}

void TestDbAccess::valuesRoundTrip()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  // The stored texts carry no zone and are read back as UTC, so the value is made in UTC as well;
  // otherwise the comparison with when would depend on the machine's zone.
  const QDateTime when(QDate(2024, 3, 10), QTime(21, 15, 5), Qt::UTC);
  // A null QString is stored as an empty text. NULL takes an invalid QVariant, as the second
  // insert below passes for Name.
  QVERIFY(q.ExecSQL(QStringLiteral("insert into TBItem (Name, Amount, TDate, Done, Rate) values (?,?,?,?,?)"),
                    {QString(), Money::Parse(QStringLiteral("-12.3456")), when, true, 0.125}));
  const qint64 id = q.LastInsertId();
  // The fixture's four rows took the keys 1 to 4, so the next one is 5.
  QCOMPARE(id, qint64(5));
  QVERIFY(q.ExecSQL(QStringLiteral("insert into TBItem (Name, TDate) values (?,?)"), {QVariant(), QDate(2024, 3, 11)}));
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBItem where ID>=? order by ID"), {id}));
  QCOMPARE(q.RecordCount(), 2);
  QCOMPARE(q.FieldByName(QStringLiteral("Name")).AsString(), QString());
  QVERIFY(!q.FieldByName(QStringLiteral("Name")).IsNull());  // an empty text is not null
  // Money keeps four decimals: -12.3456 is stored as the integer -123456 and must come back
  // without rounding.
  QCOMPARE(q.FieldByName(QStringLiteral("Amount")).AsCurrency().ToString4(), QStringLiteral("-12.3456"));
  QCOMPARE(q.FieldByName(QStringLiteral("TDate")).AsString(), QStringLiteral("2024-03-10 21:15:05"));
  QCOMPARE(q.FieldByName(QStringLiteral("TDate")).AsDateTime(), when);
  QVERIFY(q.FieldByName(QStringLiteral("Done")).AsBoolean());
  QCOMPARE(q.FieldByName(QStringLiteral("Rate")).AsFloat(), 0.125);
  q.Next();
  QVERIFY(q.FieldByName(QStringLiteral("Name")).IsNull());
  QCOMPARE(q.FieldByName(QStringLiteral("TDate")).AsString(), QStringLiteral("2024-03-11"));
  QCOMPARE(q.FieldByName(QStringLiteral("TDate")).AsDate(), QDate(2024, 3, 11));
  // Amount was not given in the second insert, so it is NULL, which reads as zero money and not as
  // an error.
  QCOMPARE(q.FieldByName(QStringLiteral("Amount")).AsCurrency(), Money());
  QVERIFY(!q.FieldByName(QStringLiteral("Done")).AsBoolean());  // the column's default
  // A midnight date and time keeps the full form: one column holds one form.
  QVERIFY(q.ExecSQL(QStringLiteral("update TBItem set TDate=? where ID=?"), {QDateTime(QDate(2024, 3, 12), QTime(0, 0), Qt::UTC), id}));
  QCOMPARE(q.GetValue(QStringLiteral("select TDate from TBItem where ID=?"), QStringLiteral("TDate"), {id}), QStringLiteral("2024-03-12 00:00:00"));
  QCOMPARE(q.RowsAffected(), 0);  // GetValue ran a SELECT after the update
}

// TDate is a text column, so SQLite compares it character by character. That matches time order
// only while the values share one form. Were midnight written as "2024-03-12", it would sort
// before "2024-03-12 00:00:00" and drop out of a range that starts there.
void TestDbAccess::dateTimesCompareInTimeOrder()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  const QDate day(2024, 3, 12);
  QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem")));
  for (const QTime &t : {QTime(0, 0), QTime(0, 0, 1), QTime(23, 59, 59)})
    QVERIFY(q.ExecSQL(QStringLiteral("insert into TBItem (TDate) values (?)"), {QDateTime(day, t, Qt::UTC)}));
  // The first moment of the next day lies just outside the half-open range below, so the count
  // stays at 3 although the table has four rows.
  QVERIFY(q.ExecSQL(QStringLiteral("insert into TBItem (TDate) values (?)"), {QDateTime(day.addDays(1), QTime(0, 0), Qt::UTC)}));
  // The range of one whole day, given as date-times, finds its midnight row too.
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBItem where TDate>=? and TDate<?"), QStringLiteral("n"),
                      {QDateTime(day, QTime(0, 0), Qt::UTC), QDateTime(day.addDays(1), QTime(0, 0), Qt::UTC)}).toInt(), 3);
  QCOMPARE(q.GetValue(QStringLiteral("select max(TDate) as m from TBItem"), QStringLiteral("m")),
           QStringLiteral("2024-03-13 00:00:00"));
}

void TestDbAccess::datesTheColumnsCannotHoldFailTheStatement_data()
{
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<bool>("stored");
  QTest::newRow("first day") << QVariant(QDate(1, 1, 1)) << true;
  QTest::newRow("last day") << QVariant(QDate(9999, 12, 31)) << true;
  QTest::newRow("last second") << QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)) << true;
  // Qt's calendar has no year 0, so the day before 0001-01-01 is in year -1.
  QTest::newRow("before the first day") << QVariant(QDate(-1, 12, 31)) << false;
  // A five-digit year would break the text order of the columns: "10000-01-01" sorts before
  // "2024-01-01".
  QTest::newRow("after the last day") << QVariant(QDate(10000, 1, 1)) << false;
  QTest::newRow("date-time after the last day") << QVariant(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)) << false;
}

void TestDbAccess::datesTheColumnsCannotHoldFailTheStatement()
{
  QFETCH(QVariant, value);
  QFETCH(bool, stored);
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  const int before = q.GetValue(QStringLiteral("select count(*) as n from TBItem"), QStringLiteral("n")).toInt();
  // The whole statement has to fail. Storing NULL or a clipped date instead would lose the value
  // silently, so the row count is checked as well as the answer.
  QCOMPARE(q.ExecSQL(QStringLiteral("insert into TBItem (TDate) values (?)"), {value}), stored);
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBItem"), QStringLiteral("n")).toInt(), before + (stored ? 1 : 0));
  if (!stored) {
    // Called directly, the conversion throws; through ExecSQL above the same failure becomes a
    // false answer with the reason in the log.
    QVERIFY_THROWS_EXCEPTION(EConvertError, SqlValueOf(value));
    QVERIFY(KvTest::ReadLog().contains(QStringLiteral("outside 0001-01-01 to 9999-12-31")));
  }
}

// A bound a statement compares the date columns with is a date they can hold, whatever
// the date it comes from; a period up to the last such day still takes every time of it.
void TestDbAccess::dateBoundsStayWithinTheColumns_data()
{
  QTest::addColumn<QDate>("date");
  QTest::addColumn<bool>("lastDay");
  QTest::addColumn<QString>("text");
  QTest::newRow("a day") << QDate(2024, 2, 29) << false << "2024-02-29";
  // A missing date stands for an open end of a period. The flag says which end: false gives the
  // first day the columns can hold, true the last.
  QTest::newRow("no begin") << QDate() << false << "0001-01-01";
  QTest::newRow("no end") << QDate() << true << "9999-12-31";
  // addDays leads to 10000-01-01, which the columns cannot hold, so the bound is pulled back to
  // 9999-12-31.
  QTest::newRow("the day after the last") << QDate(9999, 12, 31).addDays(1) << true << "9999-12-31";
  QTest::newRow("before the first") << QDate(1, 1, 1).addDays(-1) << false << "0001-01-01";
}

void TestDbAccess::dateBoundsStayWithinTheColumns()
{
  QFETCH(QDate, date);
  QFETCH(bool, lastDay);
  QFETCH(QString, text);
  QCOMPARE(DateBoundText(date, lastDay), text);
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem")));
  // These are written as plain texts to have the last day both without a time and with its last
  // second, the two cases an upper bound can miss.
  for (const char *day : {"0001-01-01", "2024-02-29 08:30:00", "9999-12-31", "9999-12-31 23:59:59"})
    QVERIFY(q.ExecSQL(QStringLiteral("insert into TBItem (TDate) values (?)"), {QString::fromLatin1(day)}));
  // The macro supplies the comparison operator and pastes its text around the placeholder at
  // compile time. A plain "<=" with "9999-12-31" would miss "9999-12-31 23:59:59", since a longer
  // text sorts after its own beginning, and there is no later day to use as an exclusive bound.
  const QString all = QStringLiteral("select count(*) as n from TBItem where TDate>=? and TDate" KV_UP_TO_DAY("?"));
  // Both bounds come from empty dates, so the period is open at both ends and has to take in all
  // four rows.
  QCOMPARE(q.GetValue(all, QStringLiteral("n"), {DateBoundText(QDate()), DateBoundText(QDate(), true)}).toInt(), 4);
}

void TestDbAccess::storedDateTexts_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QDateTime>("expected");
  const QDate day(2024, 3, 10);
  QTest::newRow("date") << "2024-03-10" << QDateTime(day, QTime(0, 0), Qt::UTC);
  QTest::newRow("date and time") << "2024-03-10 21:15:05" << QDateTime(day, QTime(21, 15, 5), Qt::UTC);
  QTest::newRow("with T") << "2024-03-10T21:15:05" << QDateTime(day, QTime(21, 15, 5), Qt::UTC);
  QTest::newRow("milliseconds dropped") << "2024-03-10 21:15:05.250" << QDateTime(day, QTime(21, 15, 5), Qt::UTC);
  // A time without seconds is not read in part: it is dropped whole, and the date counts from
  // midnight.
  QTest::newRow("time cut short") << "2024-03-10 21:15" << QDateTime(day, QTime(0, 0), Qt::UTC);
  QTest::newRow("spaces around") << " 2024-03-10 " << QDateTime(day, QTime(0, 0), Qt::UTC);
  // the hour the spring change skips in Berlin
  QTest::newRow("early morning") << "2024-03-31 02:30:00" << QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC);
}

void TestDbAccess::storedDateTexts()
{
  QFETCH(QString, text);
  QFETCH(QDateTime, expected);
  // in a zone with a spring change, whose skipped local hour must not touch stored UTC texts
  const QByteArray zone = qgetenv("TZ");
  // Berlin's clocks jump from 02:00 to 03:00 on 2024-03-31, so 02:30 does not exist there as local
  // time. A reader that went through local time would shift that row by an hour.
  qputenv("TZ", "Europe/Berlin");
  // A failing QCOMPARE returns from the function at once, so the zone is restored by a guard;
  // otherwise later tests would run in Berlin time. A null array means TZ was not set before,
  // which differs from being set to an empty value.
  const auto restore = qScopeGuard([&zone] {
    if (zone.isNull())
      qunsetenv("TZ");
    else
      qputenv("TZ", zone);
  });
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  // The text is selected as a bound value, so it reaches the field exactly as the data row gives
  // it, with no column type involved.
  QVERIFY(q.OpenSQL(QStringLiteral("select ? as d"), {text}));
  QCOMPARE(q.FieldByName(QStringLiteral("d")).AsDateTime(), expected);
  QCOMPARE(q.FieldByName(QStringLiteral("d")).AsDate(), expected.date());
}

void TestDbAccess::conversionErrors()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  // One row with one column for each case: a word, an empty text, NULL, a number with spaces
  // around it, and a date with month 13.
  QVERIFY(q.OpenSQL(QStringLiteral("select 'abc' as t, '' as e, null as n, ' 42 ' as s, '2024-13-01' as d")));
  QVERIFY_THROWS_EXCEPTION(EConvertError, q.FieldByName(QStringLiteral("t")).AsInteger());
  QVERIFY_THROWS_EXCEPTION(EConvertError, q.FieldByName(QStringLiteral("t")).AsFloat());
  QVERIFY_THROWS_EXCEPTION(EConvertError, q.FieldByName(QStringLiteral("t")).AsCurrency());
  QVERIFY_THROWS_EXCEPTION(EConvertError, q.FieldByName(QStringLiteral("d")).AsDateTime());
  // Only text that is present but unreadable is an error. Empty text and NULL count as 0, and
  // spaces around a number are ignored.
  QCOMPARE(q.FieldByName(QStringLiteral("e")).AsInteger(), 0);
  QCOMPARE(q.FieldByName(QStringLiteral("n")).AsInteger(), 0);
  QCOMPARE(q.FieldByName(QStringLiteral("s")).AsInteger(), 42);
  // For dates NULL has no zero to fall back on, so the result is an invalid QDateTime, which
  // callers have to check for.
  QVERIFY(!q.FieldByName(QStringLiteral("n")).AsDateTime().isValid());
  // Amounts beyond Money's range are errors, never wrapped values.
  QVERIFY(q.OpenSQL(QStringLiteral("select 1e19 as r, '922337203685477.5808' as t, 9223372036854775807 as i")));
  QVERIFY_THROWS_EXCEPTION(EConvertError, q.FieldByName(QStringLiteral("r")).AsCurrency());
  // In ten-thousandths this text is 9223372036854775808, one more than a signed 64-bit integer can
  // hold.
  QVERIFY_THROWS_EXCEPTION(EConvertError, q.FieldByName(QStringLiteral("t")).AsCurrency());
  // An integer column is taken as ten-thousandths already and is not scaled again, so the largest
  // 64-bit value is exactly Money::Max().
  QCOMPARE(q.FieldByName(QStringLiteral("i")).AsCurrency(), Money::Max());
}

void TestDbAccess::navigation()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  QVERIFY(q.OpenSQL(QStringLiteral("select ID from TBItem order by ID")));
  QVERIFY(q.Bof());
  QVERIFY(!q.Eof());
  QCOMPARE(q.GetRecNo(), 1);
  // Moving back from the first row changes nothing: the position stays on ID 1 and Bof remains
  // true.
  q.Prior();
  QVERIFY(q.Bof());
  QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
  q.Last();
  // Last sets Eof although the position is still on a real row, whose fields can be read. A loop
  // that tests !Eof() after Last would therefore not run once.
  QVERIFY(q.Eof());
  QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
  q.Next();
  QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
  q.Prior();
  // Moving back clears Eof. The Next before it did not step past row 4, so Prior lands on row 3.
  QVERIFY(!q.Eof());
  QCOMPARE(q.GetRecNo(), 3);
  q.SetRecNo(2);
  QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
  QVERIFY(q.OpenSQL(QStringLiteral("select ID from TBItem where ID<0")));
  // An empty result is at its beginning and its end at once. Its fields exist but read as NULL, so
  // reading one without checking Eof does not throw.
  QVERIFY(q.Eof());
  QVERIFY(q.Bof());
  QCOMPARE(q.RecordCount(), 0);
  QVERIFY(q.FieldByName(QStringLiteral("ID")).IsNull());
}

void TestDbAccess::filterAndSort_data()
{
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("sort");
  QTest::addColumn<QList<int>>("ids");
  QTest::newRow("none") << "" << "" << QList<int>{1, 2, 3, 4};
  // The filter compares the stored integers, not the money they stand for. Rows 1 and 3 are
  // positive, row 2 is negative and row 4 is 0.
  QTest::newRow("number") << "Amount>0" << "" << QList<int>{1, 3};
  QTest::newRow("text ignores case") << "Name='BOOKS'" << "" << QList<int>{3};
  // A date stands between # signs. Row 4 holds "2024-02-01 08:30:00" and is still taken, so a time
  // on the same day counts as not earlier than the date.
  QTest::newRow("date") << "TDate>=#2024-02-01#" << "" << QList<int>{2, 4};
  // Done=1 takes rows 1 and 4, Amount<0 adds row 2, and the NOT removes Bonus, row 4. Without the
  // parentheses AND would bind first and let Bonus in.
  QTest::newRow("and/or/parens") << "(Done=1 OR Amount<0) AND NOT Name='Bonus'" << "" << QList<int>{1, 2};
  // The wildcard is * and not SQL's %, and letter case is ignored, so both "books" and "Bonus"
  // match.
  QTest::newRow("like") << "Name LIKE 'b*'" << "" << QList<int>{3, 4};
  // Unlike in SQL, where a comparison with NULL is never true, "= NULL" finds the empty values
  // here and "<> NULL" the others.
  QTest::newRow("null") << "Rate = NULL" << "" << QList<int>{2};
  QTest::newRow("not null") << "[Rate] <> NULL" << "" << QList<int>{1, 3, 4};
  QTest::newRow("sort desc") << "" << "Amount DESC" << QList<int>{3, 1, 4, 2};
  // Done=0 comes first with rows 2 (2024-02-01) and 3 (2023-12-31), then Done=1 with rows 4
  // (2024-02-01) and 1 (2024-01-05). DESC applies to TDate alone.
  QTest::newRow("sort two keys") << "" << "Done, TDate DESC" << QList<int>{2, 3, 4, 1};
  QTest::newRow("nulls first") << "" << "Rate" << QList<int>{2, 1, 4, 3};
  QTest::newRow("filter and sort") << "Amount>=0" << "Name" << QList<int>{4, 3, 1};
  // A filter that cannot be parsed is ignored instead of hiding all rows.
  QTest::newRow("bad filter shows all") << "Amount >" << "" << QList<int>{1, 2, 3, 4};
}

void TestDbAccess::filterAndSort()
{
  QFETCH(QString, filter);
  QFETCH(QString, sort);
  QFETCH(QList<int>, ids);
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBItem order by ID")));
  q.SetFilter(filter);
  q.SetFiltered(true);
  q.SetSort(sort);
  QCOMPARE(Ids(q), ids);
  // RecordCount counts the rows the filter lets through. Once filtering is switched off it is back
  // at 4 without running the statement again.
  QCOMPARE(q.RecordCount(), ids.size());
  q.SetFiltered(false);
  QCOMPARE(q.RecordCount(), 4);
}

void TestDbAccess::locate()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBItem order by ID")));
  QVERIFY(q.Locate(QStringLiteral("Name"), {QStringLiteral("工资")}));
  QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
  // Locate minds letter case unless told otherwise, even though the column is declared NOCASE and
  // a filter on the same name would match.
  QVERIFY(!q.Locate(QStringLiteral("Name"), {QStringLiteral("BOOKS")}));
  QVERIFY(q.Locate(QStringLiteral("Name"), {QStringLiteral("BOOKS")}, int(LocateOption::CaseInsensitive)));
  QCOMPARE(q.GetRecNo(), 3);
  // Field names are separated by semicolons and paired with the values by position. Done=1 fits
  // rows 1 and 4, and Amount=0 leaves row 4.
  QVERIFY(q.Locate(QStringLiteral("Done;Amount"), {1, 0}));
  QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
  // PartialKey accepts a value that only begins the field: "Bo" finds "Bonus". Case still counts,
  // so "books" is no match.
  QVERIFY(q.Locate(QStringLiteral("Name"), {QStringLiteral("Bo")}, int(LocateOption::PartialKey)));
}

void TestDbAccess::editAndAppendWriteBack()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  // The result starts at ID 2, so the first edit below changes 工资 and the second, cancelled one
  // would have changed books.
  QVERIFY(q.OpenSQL(QStringLiteral("select ID, Name, Amount from TBItem where ID>=2 order by ID")));
  q.Edit();
  q.FieldByName(QStringLiteral("Name")).SetValue(QStringLiteral("奖金"));
  q.FieldByName(QStringLiteral("Amount")).SetValue(Money::FromInt(5));
  QVERIFY(q.Post());
  q.Next();
  q.Edit();
  q.FieldByName(QStringLiteral("Name")).SetValue(QStringLiteral("discarded"));
  q.Cancel();
  QCOMPARE(q.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("books"));
  // Only Name is set, so the database gives the ID and leaves Amount NULL, which shows up as 0.00
  // in the list below.
  q.Append();
  q.FieldByName(QStringLiteral("Name")).SetValue(QStringLiteral("新"));
  QVERIFY(q.Post());
  QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 5);  // the new key is read back
  // Post ended the edit. A field can be set only between Edit or Append and the matching Post or
  // Cancel; outside that SetValue throws.
  QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.FieldByName(QStringLiteral("Name")).SetValue(QStringLiteral("x")));

  // A second query reads the table again, so the check sees what was written and not the rows q
  // holds in memory.
  TBaseQuery check(&book.Connection());
  QVERIFY(check.OpenSQL(QStringLiteral("select ID, Name, Amount from TBItem order by ID")));
  QStringList rows;
  for (; !check.Eof(); check.Next())
    rows << check.FieldByName(QStringLiteral("Name")).AsString() + u'/' + check.FieldByName(QStringLiteral("Amount")).AsCurrency().ToString();
  QCOMPARE(rows, QStringList({"现金/100.00", "奖金/5.00", "books/125.00", "Bonus/0.00", "新/0.00"}));

  // A computed column cannot be written back.
  QVERIFY(q.OpenSQL(QStringLiteral("select ID, Amount*2 as Twice from TBItem")));
  q.Edit();
  q.FieldByName(QStringLiteral("Twice")).SetValue(1);
  // SetValue accepts the value; the refusal comes only at Post, as a false answer, because Twice
  // belongs to no column of the table.
  QVERIFY(!q.Post());
}

// TbHistory has no key and two equal rows ('TCashRegisterFm', 3). An update that looked for its
// row by these values alone would change both; the result "7,3,0" shows that only the edited one
// changed.
void TestDbAccess::editWithoutKeyChangesOneRow()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  QVERIFY(q.OpenSQL(QStringLiteral("select ClassName, InnerNumber from TbHistory where ClassName=?"), {QStringLiteral("TCashRegisterFm")}));
  q.Edit();
  q.FieldByName(QStringLiteral("InnerNumber")).SetValue(7);
  QVERIFY(q.Post());
  QCOMPARE(q.GetValue(QStringLiteral("select group_concat(InnerNumber) as v from (select InnerNumber from TbHistory order by rowid)"),
                      QStringLiteral("v")),
           QStringLiteral("7,3,0"));
}

void TestDbAccess::tableAndFieldExistIgnoreCase()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  KvTest::ScratchBook shared(QStringLiteral("CREATE TABLE TBShared (ID INTEGER);"), QStringLiteral("link.db"));
  TDBConnect &c = book.Connection();
  QVERIFY(c.Attach(shared.Path(), QStringLiteral("link")));
  QStringList list;
  // The table does exist. Without a list to fill, the answer is false, and FieldExists behaves the
  // same way at the end of this test.
  QVERIFY(!c.TableExists(QStringLiteral("TBSystem"), nullptr));
  QVERIFY(c.TableExists(QStringLiteral("TbSystem"), &list));
  // The list keeps the names as they were declared, while the lookup ignores case.
  QVERIFY(list.contains(QStringLiteral("TBSystem")));
  // SQLite creates sqlite_sequence itself because TBItem uses AUTOINCREMENT; such internal tables
  // are left out.
  QVERIFY(!list.contains(QStringLiteral("sqlite_sequence")));
  QVERIFY(c.TableExists(QStringLiteral("tbshared"), &list));
  QVERIFY(!c.TableExists(QStringLiteral("TBNope"), &list));
  QVERIFY(c.FieldExists(QStringLiteral("tbitem"), QStringLiteral("TDATE"), &list));
  // The list still held table names from the calls before. A size of 6, the columns of TBItem,
  // shows that it is replaced and not added to.
  QCOMPARE(list.size(), 6);
  QVERIFY(!c.FieldExists(QStringLiteral("TBItem"), QStringLiteral("Nope"), &list));
  QVERIFY(!c.FieldExists(QStringLiteral("TBItem"), QStringLiteral("Name"), nullptr));
  TBaseQuery q(&c);
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBShared")));  // unqualified names reach attached tables
}

void TestDbAccess::addColumn_data()
{
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("type");
  QTest::addColumn<bool>("added");
  QTest::addColumn<QString>("declared");
  QTest::addColumn<QString>("defaultValue");
  QTest::newRow("string|20, other letter case") << "tbitem" << "string|20" << true << "TEXT" << "";
  QTest::newRow("String(100)") << "TBItem" << "String(100)" << true << "TEXT" << "";
  QTest::newRow("string, no table") << "TBNope" << "string|20" << false << "" << "";
  QTest::newRow("Integer") << "TBItem" << "Integer" << true << "INTEGER" << "";
  // Money is stored in ten-thousandths, so the default is scaled along with the type: 1.5 becomes
  // 15000. A Double keeps its default as written.
  QTest::newRow("Currency default") << "TBItem" << "Currency default 1.5" << true << "INTEGER" << "15000";
  QTest::newRow("Double default 0") << "TBItem" << "Double default 0" << true << "REAL" << "0";
  QTest::newRow("DateTime") << "TBItem" << "DateTime" << true << "TEXT" << "";
}

void TestDbAccess::addColumn()
{
  QFETCH(QString, table);
  QFETCH(QString, type);
  QFETCH(bool, added);
  QFETCH(QString, declared);
  QFETCH(QString, defaultValue);
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  // The answer is true even when the table does not exist and nothing was added, so only
  // FieldExists below tells whether the column is there.
  QVERIFY(q.AddColumn(table, QStringLiteral("NewCol"), type));
  QStringList list;
  QCOMPARE(book.Connection().FieldExists(table, QStringLiteral("NewCol"), &list), added);
  if (!added)
    return;
  QVERIFY(q.OpenSQL(QStringLiteral("select type, dflt_value from pragma_table_info(?) where name='NewCol'"), {table}));
  QVERIFY(q.FieldByName(QStringLiteral("type")).AsString().startsWith(declared));
  // A column without a default has NULL in dflt_value, which reads as an empty text and so matches
  // the empty entries of the data rows.
  QCOMPARE(q.FieldByName(QStringLiteral("dflt_value")).AsString(), defaultValue);
  QVERIFY(q.AlterColumn(table, QStringLiteral("NewCol"), QStringLiteral("Text(100)")));
  QVERIFY(!q.AlterColumn(table, QStringLiteral("Missing"), QStringLiteral("Text(100)")));
}

void TestDbAccess::compactKeepsDataAndConnection()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  KvTest::ScratchBook shared(QStringLiteral("CREATE TABLE TBShared (ID INTEGER);"), QStringLiteral("link.db"));
  TDBConnect &c = book.Connection();
  QVERIFY(c.Attach(shared.Path(), QStringLiteral("link")));
  TBaseQuery q(&c);
  {
    // One transaction around all the inserts saves a commit for each of the 2000 rows.
    TDbTransaction t(&c);
    for (int i = 0; i < 2000; ++i)
      QVERIFY(q.ExecSQL(QStringLiteral("insert into TBItem (Name, Amount) values (?, ?)"), {QString(200, u'x'), i}));
    QVERIFY(t.Commit());
  }
  // The four fixture rows and the first six inserted ones stay, which makes the 10 counted below.
  // Deleting leaves the freed pages inside the file, so its size drops only when the book is
  // compacted.
  QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID>?"), {10}));
  const qint64 before = QFileInfo(book.Path()).size();
  QVERIFY(c.CompactBook(45000));
  QVERIFY(c.Connected());
  QVERIFY(QFileInfo(book.Path()).size() < before);
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBItem"), QStringLiteral("n")), QStringLiteral("10"));
  // TBShared lives in the attached file. Finding it shows that the attachment is still in place
  // after compacting.
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBShared")));
  // Only the book is left in its folder.
  QCOMPARE(QDir(book.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"test.kv4"}));
  // A closed book is compacted too and stays closed.
  c.Close();
  QVERIFY(c.CompactBook());
  QVERIFY(!c.Connected());
  QCOMPARE(QDir(book.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"test.kv4"}));
  c.SetBookPath(book.Path());
  // A path to a file that does not exist is refused as soon as it is set, not later in Open.
  QVERIFY_THROWS_EXCEPTION(EKvError, c.SetBookPath(book.Folder() + QStringLiteral("/missing.kv4")));
}

// SQLite cannot rebuild a file with VACUUM while a transaction is open. The refusal has to be a
// plain false that leaves the connection open and no temporary file in the folder.
void TestDbAccess::compactRefusesInsideATransaction()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TDBConnect &c = book.Connection();
  TDbTransaction t(&c);
  QVERIFY(!c.CompactBook());
  QVERIFY(c.Connected());
  QCOMPARE(QDir(book.Folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
}

void TestDbAccess::copyIsAConsistentBook()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  const QString target = book.Folder() + QStringLiteral("/copy.kv4k");
  QString error;
  QVERIFY2(book.Connection().CopyBookTo(target, &error), qPrintable(error));
  // The copy is opened through a connection of its own, which proves that it is a complete book
  // and does not lean on the source.
  TDBConnect copy;
  copy.SetBookPath(target);
  copy.Open();
  TBaseQuery q(&copy);
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBItem"), QStringLiteral("n")), QStringLiteral("4"));
}

void TestDbAccess::transactionWritesAllOrNothing()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TDBConnect &c = book.Connection();
  TBaseQuery q(&c);
  bool ran = false;
  {
    TDbTransaction t(&c);
    QVERIFY(t.Begun());
    QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem")));
    // SQLite keeps a transaction open after an error like this one, so a bare COMMIT would still
    // write the delete. The scope has to remember the failure and refuse.
    QVERIFY(!q.ExecSQL(QStringLiteral("insert into TBNope values (1)")));
    TDbTransaction::AfterCommit(&c, [&] { ran = true; });
    QVERIFY(!t.Commit());  // a failed statement dooms the whole
  }
  // The action was registered in a scope that never committed, so it is dropped and not run later.
  QVERIFY(!ran);
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBItem"), QStringLiteral("n")), QStringLiteral("4"));
  {
    TDbTransaction t(&c);
    // The scope ends here without a Commit, and its destructor takes the delete back. An early
    // return from such a block therefore writes nothing.
    QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem")));
  }  // never committed
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBItem"), QStringLiteral("n")), QStringLiteral("4"));
  QCOMPARE(c.TransactionDepth(), 0);
}

void TestDbAccess::nestedScopesAndAfterCommit()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TDBConnect &c = book.Connection();
  TBaseQuery q(&c);
  QStringList ran;
  {
    TDbTransaction outer(&c);
    QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=1")));
    TDbTransaction::AfterCommit(&c, [&] { ran << QStringLiteral("outer"); });
    {
      TDbTransaction inner(&c);
      QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=2")));
      TDbTransaction::AfterCommit(&c, [&] { ran << QStringLiteral("inner"); });
      // Committing an inner scope only marks it as complete. Its rows reach the file, and its
      // action runs, when the outermost scope commits.
      QVERIFY(inner.Commit());
    }
    QVERIFY(ran.isEmpty());  // nothing runs before the outermost commit
    QVERIFY(outer.Commit());
  }
  // The actions run in the order they were registered, across scopes.
  QCOMPARE(ran, QStringList({"outer", "inner"}));
  QCOMPARE(q.GetValue(QStringLiteral("select group_concat(ID) as v from TBItem"), QStringLiteral("v")), QStringLiteral("3,4"));
  ran.clear();
  {
    TDbTransaction outer(&c);
    {
      TDbTransaction inner(&c);
      QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=3")));
      TDbTransaction::AfterCommit(&c, [&] { ran << QStringLiteral("inner"); });
      // Rolling back a plain inner scope also dooms the one around it, so outer's Commit below
      // answers false although outer itself met no error.
      inner.Rollback();
    }
    // The enclosing work is no longer complete and cannot commit.
    QVERIFY(!outer.Commit());
  }
  QVERIFY(ran.isEmpty());
  QCOMPARE(q.GetValue(QStringLiteral("select group_concat(ID) as v from TBItem"), QStringLiteral("v")), QStringLiteral("3,4"));
  {
    // A contained part that fails (a model save inside it refused) is left out; the
    // enclosing work still commits the rest.
    TDbTransaction outer(&c);
    QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=4")));
    {
      TDbTransaction part(&c, TDbTransaction::Contained);
      QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=3")));
      {
        // This plain scope dooms the scope around it, which is part. Because part is Contained,
        // the damage stops there: its Commit answers false and row 3 comes back, but outer still
        // commits the delete of row 4. From the rows 3 and 4, only 3 is left.
        TDbTransaction save(&c);
        save.Rollback();
      }
      QVERIFY(!part.Commit());
    }
    QVERIFY(outer.Commit());
  }
  QCOMPARE(q.GetValue(QStringLiteral("select group_concat(ID) as v from TBItem"), QStringLiteral("v")),
           QStringLiteral("3"));
  // Outside a transaction an action runs at once.
  TDbTransaction::AfterCommit(&c, [&] { ran << QStringLiteral("now"); });
  QCOMPARE(ran, QStringList({"now"}));
}

// The records of a bulk write commit together; one that fails dooms the whole work even
// without a savepoint of its own, while a contained part still undoes only its own writes.
void TestDbAccess::bulkWriteKeepsAllOrNothing()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TDBConnect &c = book.Connection();
  TBaseQuery q(&c);
  const auto ids = [&q] {
    return q.GetValue(QStringLiteral("select group_concat(ID) as v from TBItem"), QStringLiteral("v"));
  };
  bool ran = false;
  {
    TDbTransaction work(&c);
    // Bulk mode lasts as long as this object lives. It is declared after work and so ends before
    // it, and InBulkWrite() is false again after the block.
    const TBulkWrite bulk(&c);
    {
      TDbTransaction record(&c);
      QVERIFY(record.Begun());
      QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=1")));
      QVERIFY(record.Commit());
    }
    {
      TDbTransaction record(&c);
      QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=2")));
      TDbTransaction::AfterCommit(&c, [&] { ran = true; });
      // With no savepoint for the record, the delete of row 2 cannot be undone separately. The
      // whole work is marked as failed instead, which also brings back row 1 although its record
      // had committed.
      record.Rollback();
    }
    QVERIFY(!work.Commit());
  }
  QVERIFY(!ran);
  QCOMPARE(ids(), QStringLiteral("1,2,3,4"));
  QVERIFY(!c.InBulkWrite());
  {
    TDbTransaction work(&c);
    const TBulkWrite bulk(&c);
    {
      TDbTransaction record(&c);
      QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=1")));
      QVERIFY(record.Commit());
    }
    {
      TDbTransaction part(&c, TDbTransaction::Contained);
      QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=3")));
      part.Rollback();
    }
    // Read while the work is still open: the delete of row 1 stands, while row 3 is back because
    // the contained part was undone alone.
    QCOMPARE(ids(), QStringLiteral("2,3,4"));
    QVERIFY(work.Commit());
  }
  QCOMPARE(ids(), QStringLiteral("2,3,4"));
}

void TestDbAccess::busyBookFailsLoudly()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TDBConnect other;
  other.SetBookPath(book.Path());
  other.Open();
  // A second connection to the same file writes and keeps its transaction open, so the first
  // connection finds the book locked until Rollback.
  TDbTransaction hold(&other);
  TBaseQuery w(&other);
  QVERIFY(w.ExecSQL(QStringLiteral("update TBItem set Amount=1 where ID=1")));
  // A short wait makes the refusals below come quickly.
  book.Connection().SetBusyTimeout(50);
  TBaseQuery q(&book.Connection());
  QVERIFY(!q.ExecSQL(QStringLiteral("update TBItem set Amount=2 where ID=2")));
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("locked")));
  // SQLite's plain BEGIN takes no lock and would succeed here. That Begun() is false shows that a
  // scope claims the right to write at its start and not at its first write.
  TDbTransaction mine(&book.Connection());
  QVERIFY(!mine.Begun());
  hold.Rollback();
  // The lock is gone, and mine, which never began, does not get in the way although it is still in
  // scope.
  QVERIFY(q.ExecSQL(QStringLiteral("update TBItem set Amount=2 where ID=2")));
}

void TestDbAccess::openRejectsWhatIsNoBook()
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fake.kv4"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  // Closing the file first makes sure the bytes are on disk before SQLite reads them.
  f.close();
  TDBConnect c;
  c.SetBookPath(path);
  // SQLite reads the file header only on first use, so opening any file seems to work at first.
  // Open therefore has to read from it to notice that this is no database, and must leave the
  // connection closed.
  QVERIFY_THROWS_EXCEPTION(EDatabaseError, c.Open());
  QVERIFY(!c.Connected());
  TDBConnect missing;
  // No path was set at all, which is a different mistake from a damaged file and has its own
  // exception type.
  QVERIFY_THROWS_EXCEPTION(EKvError, missing.Open());
}

// Allocation counts are kept under one lock of the whole process, which the reading
// of a book would share with the check that runs beside it on a connection of its own.
void TestDbAccess::sqliteKeepsNoProcessWideAllocationCounts()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TBaseQuery q(&book.Connection());
  QVERIFY(q.HasRows(QStringLiteral("select * from TBItem where Amount>?"), {0}));
  // The query above made SQLite allocate memory, so a 0 here means that counting is switched off
  // and not that nothing happened. SQLite accepts this setting only before it is initialised, so
  // it has to be made before the first connection opens.
  QCOMPARE(sqlite3_memory_used(), 0);
  QCOMPARE(sqlite3_memory_highwater(0), 0);
}

namespace {
// Counts the statements SQLite still holds for the connection, whether they are running or only
// kept for reuse; a statement leaves this list when it is finalized.
int PreparedStatements(TDBConnect &c)
{
  int n = 0;
  for (sqlite3_stmt *st = sqlite3_next_stmt(c.Handle(), nullptr); st; st = sqlite3_next_stmt(c.Handle(), st))
    ++n;
  return n;
}
}

void TestDbAccess::schemaChangesDropKeptStatements_data()
{
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("drops");
  QTest::newRow("create table") << "create" << true;
  QTest::newRow("script") << "script" << true;
  QTest::newRow("AddColumn") << "addColumn" << true;
  QTest::newRow("attach") << "attach" << true;
  QTest::newRow("rolled-back savepoint that altered a table") << "savepoint" << true;
  QTest::newRow("a write keeps them") << "insert" << false;
}

void TestDbAccess::schemaChangesDropKeptStatements()
{
  QFETCH(QString, change);
  QFETCH(bool, drops);
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TDBConnect &c = book.Connection();
  TBaseQuery q(&c);
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBItem")));
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TbHistory")));
  // Both selects stay prepared after use. The check is "at least" because the connection may keep
  // statements of its own besides these two.
  QVERIFY(PreparedStatements(c) >= 2);
  if (change == u"create") {
    QVERIFY(q.ExecSQL(QStringLiteral("create table TBNew (ID INTEGER)")));
  } else if (change == u"script") {
    QVERIFY(c.ExecScript(QStringLiteral("create index IX_TBItem_Name on TBItem (Name);")));
  } else if (change == u"addColumn") {
    QVERIFY(q.AddColumn(QStringLiteral("TBItem"), QStringLiteral("Note"), QStringLiteral("Integer")));
  } else if (change == u"attach") {
    // SQLite treats a file of zero bytes as a valid empty database, so this is enough to attach.
    QFile empty(book.Folder() + QStringLiteral("/other.db"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(c.Attach(empty.fileName(), QStringLiteral("other")));
  } else if (change == u"savepoint") {
    // The inner scope ends without a Commit, so its ALTER is undone and the select on Note now
    // refers to a column that no longer exists. Keeping that statement would be wrong even though
    // the schema looks as it did before.
    TDbTransaction outer(&c);
    {
      TDbTransaction inner(&c);
      QVERIFY(q.ExecSQL(QStringLiteral("alter table TBItem add column Note TEXT")));
      // prepared against the altered table, then the change is rolled back
      QVERIFY(q.OpenSQL(QStringLiteral("select Note from TBItem")));
      QVERIFY(PreparedStatements(c) >= 1);
    }
    QVERIFY(!outer.Commit());
  } else {
    QVERIFY(q.ExecSQL(QStringLiteral("insert into TbHistory values ('x', 1)")));
  }
  // The comparison works both ways: a schema change must leave no statement behind, and a plain
  // insert must not cost the kept ones.
  QCOMPARE(PreparedStatements(c) == 0, drops);
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBItem")));
  // Still four rows in each case, since the insert goes to TbHistory and the savepoint's change
  // was undone.
  QCOMPARE(q.RecordCount(), 4);
}

void TestDbAccess::columnListFollowsTheSchema_data()
{
  // How the schema changes between two runs of one kept statement.
  QTest::addColumn<QString>("change");
  QTest::newRow("added column") << "add";
  QTest::newRow("table made again") << "recreate";
  QTest::newRow("script") << "script";
}

void TestDbAccess::columnListFollowsTheSchema()
{
  QFETCH(QString, change);
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TDBConnect &c = book.Connection();
  TBaseQuery q(&c);
  // The same text is run before and after the change, so the second run can meet the kept
  // statement. SQLite expands the * when it prepares a statement, so a remembered column list
  // would be out of date.
  const QString sql = QStringLiteral("select * from TBItem where ID=?");
  QVERIFY(q.OpenSQL(sql, {1}));
  QCOMPARE(q.FieldCount(), 6);
  if (change == u"add") {
    QVERIFY(q.AddColumn(QStringLiteral("TBItem"), QStringLiteral("Note"), QStringLiteral("String|20")));
    QVERIFY(q.ExecSQL(QStringLiteral("update TBItem set Note=? where ID=?"), {QStringLiteral("备注"), 1}));
  } else if (change == u"recreate") {
    QVERIFY(q.ExecSQL(QStringLiteral("drop table TBItem")));
    QVERIFY(q.ExecSQL(QStringLiteral("create table TBItem (ID INTEGER PRIMARY KEY, Note TEXT)")));
    QVERIFY(q.ExecSQL(QStringLiteral("insert into TBItem values (1, '备注')")));
  } else {
    // Behind the connection's back: a second connection changes the file.
    TDBConnect other;
    other.SetBookPath(book.Path());
    other.Open();
    QVERIFY(other.ExecScript(QStringLiteral("ALTER TABLE TBItem ADD COLUMN Note TEXT; UPDATE TBItem SET Note='备注';")));
  }
  QVERIFY(q.OpenSQL(sql, {1}));
  // The names and the count must come from the same state of the table. After the added column
  // both are 7, after the new table both are 2, and a remembered list would still have 6 names.
  QCOMPARE(q.FieldNames().size(), q.FieldCount());
  QCOMPARE(q.FieldByName(QStringLiteral("Note")).AsString(), QStringLiteral("备注"));
  QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
  // An edit of the new column goes back to its table.
  q.Edit();
  q.FieldByName(QStringLiteral("Note")).SetValue(QStringLiteral("新"));
  QVERIFY(q.Post());
  QCOMPARE(q.GetValue(QStringLiteral("select Note from TBItem where ID=1"), QStringLiteral("Note")), QStringLiteral("新"));
}

void TestDbAccess::cursorReadsForwardOneRowAtATime()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TDBConnect &c = book.Connection();
  const QString sql = QStringLiteral("select ID, Name, Amount from TBItem where Amount>=? order by ID");
  QStringList seen;
  {
    // A new cursor stands before the first row, and each Next() moves to the following one, so the
    // loop reads no row before its first Next().
    TRowCursor rows(&c, sql, {0});
    // Fields can be fetched before the first row. They follow the cursor, so one lookup serves the
    // whole loop.
    const TField id = rows.FieldByName(QStringLiteral("id"));
    const TField amount = rows.FieldByName(QStringLiteral("Amount"));
    while (rows.Next()) {
      seen << QStringLiteral("%1:%2").arg(id.AsInteger()).arg(amount.AsCurrency().ToString());
      // The connection runs other statements meanwhile, the same text too.
      QStringList inner;
      // The outer cursor is still in the middle of this very text. The inner run needs a prepared
      // statement of its own, since sharing one would restart or end the outer loop.
      QVERIFY(c.ForEachRow(sql, {0}, [&](const TRowCursor &r) { inner << r.FieldByName(QStringLiteral("ID")).AsString(); }));
      QCOMPARE(inner, QStringList({"1", "3", "4"}));
      TBaseQuery w(&c);
      // The update touches the table being read, but Rate is neither selected nor used to filter
      // or order, so the rows still to come stay the same.
      QVERIFY(w.ExecSQL(QStringLiteral("update TBItem set Rate=? where ID=?"), {9.5, id.AsInteger()}));
    }
    // Next() answers false at the end and also on an error; Failed() is what tells them apart.
    QVERIFY(!rows.Failed());
    QVERIFY(id.IsNull());  // no row after the end
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, rows.FieldByName(QStringLiteral("Rate")));
    // Cursor fields are for reading only.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, id.SetValue(1));
  }
  // Row 2 is missing because its Amount, -25000, is below the bound of 0.
  QCOMPARE(seen, QStringList({"1:100.00", "3:125.00", "4:0.00"}));
  TBaseQuery q(&c);
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBItem where Rate=9.5"), QStringLiteral("n")), QStringLiteral("3"));

  // Stopped early, the statement is given back and the connection carries on.
  {
    TRowCursor rows(&c, sql, {0});
    QVERIFY(rows.Next());
  }
  int n = 0;
  QVERIFY(q.ForEachRow(sql, {0}, [&](const TRowCursor &) { ++n; }));
  QCOMPARE(n, 3);
  // A write through the cursor reports what it changed.
  TRowCursor write(&c, QStringLiteral("update TBItem set Done=1 where Done=0"));
  // An update gives no rows, so the first Next() runs it to the end and answers false. The count
  // is 2 because only rows 2 and 3 had Done=0.
  QVERIFY(!write.Next());
  QVERIFY(!write.Failed());
  QCOMPARE(write.RowsAffected(), 2);
  QCOMPARE(KvTest::LogEntryCount(), 0);
}

void TestDbAccess::cursorFailuresAreLogged_data()
{
  QTest::addColumn<QString>("sql");
  QTest::addColumn<int>("values");
  QTest::addColumn<int>("rowsBefore");
  QTest::newRow("syntax") << "selec * from TBItem" << 0 << 0;
  // The statement itself is valid, but its placeholder gets no value. It must fail instead of
  // running with NULL and finding nothing.
  QTest::newRow("values missing") << "select * from TBItem where ID=?" << 0 << 0;
  // Only the fourth row overflows: the rows before it were given.
  QTest::newRow("fails on a later row") << "select ID, abs(ID-4-9223372036854775807-1) as v from TBItem order by ID" << 0 << 3;
}

void TestDbAccess::cursorFailuresAreLogged()
{
  QFETCH(QString, sql);
  QFETCH(int, values);
  QFETCH(int, rowsBefore);
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  QVariantList params;
  for (int i = 0; i < values; ++i)
    params << i;
  int rows = 0;
  // The answer is false although the callback may already have seen rows, so a caller that acts on
  // each row has to be ready to discard that work.
  QVERIFY(!book.Connection().ForEachRow(sql, params, [&](const TRowCursor &) { ++rows; }));
  // For ID 4 the sum is exactly the smallest 64-bit integer, whose abs has no 64-bit result, so
  // SQLite reports an overflow. For IDs 1 to 3 it falls below that range, turns into a
  // floating-point number and passes, which gives the 3 rows.
  QCOMPARE(rows, rowsBefore);
  QCOMPARE(KvTest::LogEntryCount(), 1);
  QVERIFY(KvTest::ReadLog().contains(sql));
  // The connection is usable afterwards.
  TBaseQuery q(&book.Connection());
  QVERIFY(q.HasRows(QStringLiteral("select * from TBItem")));
}

void TestDbAccess::transactionEndedByTheDatabase_data()
{
  QTest::addColumn<QString>("cause");
  QTest::addColumn<bool>("nested");
  QTest::newRow("trigger RAISE(ROLLBACK)") << "trigger" << false;
  QTest::newRow("trigger, in a nested scope") << "trigger" << true;
  QTest::newRow("disk full") << "full" << false;
  QTest::newRow("disk full, in a nested scope") << "full" << true;
}

void TestDbAccess::transactionEndedByTheDatabase()
{
  QFETCH(QString, cause);
  QFETCH(bool, nested);
  // RAISE(ROLLBACK) ends the whole transaction inside SQLite, not just the statement, while the
  // scope objects in C++ still exist. That gap is what this test is about.
  KvTest::ScratchBook book(QString::fromUtf8(kFixture) +
                           QStringLiteral("CREATE TABLE TBBlob (ID INTEGER PRIMARY KEY, Data BLOB);"
                                          "CREATE TRIGGER TBItemNoNegative BEFORE INSERT ON TBItem WHEN NEW.Amount<0 "
                                          "BEGIN SELECT RAISE(ROLLBACK, 'negative amount'); END;"));
  TDBConnect &c = book.Connection();
  TBaseQuery q(&c);
  if (cause == u"full") {
    // The file may grow by only two pages, far less than the blob of 1000000 bytes needs, so that
    // insert runs into "full". The small writes of the test still fit.
    const int pages = q.GetValue(QStringLiteral("pragma page_count"), QStringLiteral("page_count")).toInt();
    QVERIFY(q.OpenSQL(QStringLiteral("pragma max_page_count=%1").arg(pages + 2)));
  }
  // Clearing again after the setup makes the counts below start at zero.
  KvTest::ClearLog();
  bool ran = false;
  {
    TDbTransaction outer(&c);
    QVERIFY(outer.Begun());
    QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=1")));
    TDbTransaction::AfterCommit(&c, [&] { ran = true; });
    // The pointer lets the nested scope exist only in the rows that ask for it. It is declared
    // after outer, so it is destroyed first, as nested scopes must be.
    std::unique_ptr<TDbTransaction> inner;
    if (nested) {
      inner = std::make_unique<TDbTransaction>(&c);
      QVERIFY(inner->Begun());
    }
    if (cause == u"trigger")
      QVERIFY(!q.ExecSQL(QStringLiteral("insert into TBItem (Name, Amount) values ('x', -1)")));
    else
      QVERIFY(!q.ExecSQL(QStringLiteral("insert into TBBlob (Data) values (zeroblob(1000000))")));
    QVERIFY(c.TransactionLost());
    QCOMPARE(KvTest::LogEntryCount(), 1);
    // Later work of the scope is refused, not written on its own.
    QVERIFY(!q.ExecSQL(QStringLiteral("delete from TBItem where ID=2")));
    QVERIFY(!q.ExecSQL(QStringLiteral("delete from TBItem where ID=3")));
    QVERIFY(!q.OpenSQL(QStringLiteral("select * from TBItem")));
    QString error;
    QVERIFY(!c.ExecScript(QStringLiteral("delete from TBItem;"), &error));
    {
      TDbTransaction deeper(&c);
      QVERIFY(!deeper.Begun());
    }
    // One entry for the statement that ended the transaction and one for all the refusals after
    // it, so a long piece of work does not flood the log.
    QCOMPARE(KvTest::LogEntryCount(), 2);  // the refusals once
    if (inner)
      QVERIFY(!inner->Commit());
    QVERIFY(!outer.Commit());
    // The lost state ends with the outermost scope. From here on statements are accepted again.
    QVERIFY(!c.TransactionLost());
  }
  QVERIFY(!ran);
  QCOMPARE(c.TransactionDepth(), 0);
  const QString log = KvTest::ReadLog();
  QCOMPARE(KvTest::LogEntryCount(), 2);
  // SQLite answers a ROLLBACK without an open transaction with this message. Its absence shows
  // that the scopes did not try to undo what the database had already undone.
  QVERIFY(!log.contains(QStringLiteral("no transaction is active")));
  // Nothing of the scope was written; the connection works again.
  QCOMPARE(q.GetValue(QStringLiteral("select group_concat(ID) as v from TBItem"), QStringLiteral("v")), QStringLiteral("1,2,3,4"));
  // Outside any scope this write commits by itself. With row 3 deleted in the scope below, rows 1
  // and 4 remain.
  QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=2")));
  {
    TDbTransaction t(&c);
    QVERIFY(q.ExecSQL(QStringLiteral("delete from TBItem where ID=3")));
    QVERIFY(t.Commit());
  }
  QCOMPARE(q.GetValue(QStringLiteral("select group_concat(ID) as v from TBItem"), QStringLiteral("v")), QStringLiteral("1,4"));
}

void TestDbAccess::connectionServesOnlyItsOwnThread()
{
  KvTest::ScratchBook book(QString::fromUtf8(kFixture));
  TDBConnect &c = book.Connection();
  QVERIFY(c.OnOwnThread());
  bool refused = false, ownWorks = false, ownThread = false;
  // The thread only sets flags. The Qt Test checks return from the function they stand in, so they
  // are made in the test function itself, after join(), when the flags can be read without a race.
  std::thread worker([&] {
    TBaseQuery q(&c);
    refused = !q.OpenSQL(QStringLiteral("select * from TBItem")) && !c.OnOwnThread();
    // A scope made in the wrong thread must not begin and must not count either;
    // TransactionDepth() is checked for 0 after the join.
    TDbTransaction t(&c);
    refused = refused && !t.Begun();
    // A connection opened in the thread serves it.
    TDBConnect mine;
    mine.SetBookPath(book.Path());
    mine.Open();
    ownThread = mine.OnOwnThread();
    TBaseQuery m(&mine);
    ownWorks = m.GetValue(QStringLiteral("select count(*) as n from TBItem"), QStringLiteral("n")) == QStringLiteral("4");
  });
  worker.join();
  QVERIFY(refused);
  QCOMPARE(KvTest::LogEntryCount(), 0);  // the owner's log and state are not touched from there
  QVERIFY(ownThread);
  QVERIFY(ownWorks);
  QCOMPARE(c.TransactionDepth(), 0);
  TBaseQuery q(&c);
  QVERIFY(q.HasRows(QStringLiteral("select * from TBItem")));
}

// The test class is declared in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included below; without it the program would not link.
KV_TEST_MAIN(TestDbAccess)
#include "tst_dbaccess.moc"

// A whole book carried through the exchange file: exported with every section and read
// into a new book, it gives the same rows table by table (matched by names), the same
// balances and the same report totals; an export of one account over a period gives
// that account back with the balance of its transactions in the period.

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "Clock.h"
#include "Export.h"
#include "Import.h"
#include "KvTest.h"
#include "SettingUT.h"
#include "WholeBook.h"

#include <QTemporaryDir>

namespace {
// Exports the open book into file: every section, or the account of filter only, over
// begin to end, in the given mode.
void Export(const QString &file, int filter, const QDate &begin, const QDate &end, int mode = 1,
            bool keepBalances = true)
{
  TExport exporter;
  exporter.SelectAllSections();
  exporter.AccountFilter = filter;
  exporter.BeginDate = begin;
  exporter.EndDate = end;
  exporter.AddTransType = mode;
  exporter.KeepAcctOnlineBala = keepBalances;
  QCOMPARE(exporter.ExportToFile(file, nullptr), 0);
}

// Imports file into the open book; the records left out, or -1 when it failed.
int Import(const QString &file)
{
  TImport importer;
  importer.SelectAllSections();
  if (importer.ImportFromFile(file, nullptr) != TImport::Imported)
    return -1;
  return importer.SkippedRecords;
}

QString AccountBalance(const QString &name, const QDate &begin = QDate(), const QDate &end = QDate())
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select coalesce(sum(s.Amount), 0) as B from TBStatement s join TBStdAcct a on "
                           "a.ID=s.AcctID where a.Name=? and (?='' or substr(s.TransDate,1,10)>=?) and "
                           "(?='' or substr(s.TransDate,1,10)<=?)"),
            {name, begin.toString(Qt::ISODate), begin.toString(Qt::ISODate), end.toString(Qt::ISODate),
             end.toString(Qt::ISODate)});
  return q.FieldByName(QStringLiteral("B")).AsCurrency().ToString4();
}

// The lines one of two lists holds more often than the other, for the failure message.
QString Differences(const QStringList &before, const QStringList &after)
{
  QMap<QString, int> count;
  for (const QString &line : before)
    ++count[line];
  for (const QString &line : after)
    --count[line];
  QStringList out;
  for (auto it = count.cbegin(); it != count.cend(); ++it)
    if (it.value() != 0)
      out << QStringLiteral("  %1 %2").arg(it.value() > 0 ? QStringLiteral("lost:") : QStringLiteral("new: "),
                                           it.key());
  return out.join(u'\n');
}
}

class TestRoundTrip : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();
  void wholeBook();
  void oneAccountOverAPeriod_data();
  void oneAccountOverAPeriod();
  void oneAccountReadBackChangesNothing();

private:
  void NewBook();
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::TemplateBook> m_book;
  QTemporaryDir m_dir;
};

void TestRoundTrip::initTestCase()
{
  m_settings = std::make_unique<TSettings>();
  Clock::SetFixed(Clock::Wall(WholeBook::Later.addDays(10), QTime(10, 0)));
}

void TestRoundTrip::NewBook()
{
  m_book.reset();
  BookContext::FreeAll();
  m_book = std::make_unique<KvTest::TemplateBook>();
  BuildAcctObjBalance();
}

void TestRoundTrip::init()
{
  NewBook();
  WholeBook::Make();
  BuildAcctObjBalance();
}

void TestRoundTrip::cleanupTestCase()
{
  m_book.reset();
  BookContext::FreeAll();
}

void TestRoundTrip::wholeBook()
{
  const QStringList rows = WholeBook::Rows(), balances = WholeBook::Balances(), totals = WholeBook::ReportTotals();
  QVERIFY(!totals.isEmpty());
  const QString file = m_dir.filePath(QStringLiteral("whole.xml"));
  Export(file, 0, QDate(1900, 1, 1), QDate(2100, 1, 1));
  NewBook();
  QCOMPARE(Import(file), 0);
  const QStringList rowsAfter = WholeBook::Rows();
  if (rowsAfter != rows)
    qWarning("%s", qPrintable(Differences(rows, rowsAfter)));
  QVERIFY(rowsAfter == rows);
  QCOMPARE(WholeBook::Balances(), balances);
  QCOMPARE(WholeBook::ReportTotals(), totals);
}

// The account comes back with the balance of its own transactions in the period, also
// those whose other side is an account the file does not carry whole.
void TestRoundTrip::oneAccountOverAPeriod_data()
{
  QTest::addColumn<QString>("account");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  const QDate all(1900, 1, 1), never(2100, 1, 1);
  QTest::newRow("cash, its whole history") << "现金" << all << never;
  QTest::newRow("cash, the period before the later transactions")
      << "现金" << QDate(2024, 1, 1) << WholeBook::Later.addDays(-1);
  QTest::newRow("the salary card, whole") << "工资卡" << all << never;
  QTest::newRow("the household goods, whole") << "家庭物品" << all << never;
}

void TestRoundTrip::oneAccountOverAPeriod()
{
  QFETCH(QString, account);
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  const QString balance = AccountBalance(account, begin, end);
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select ID from TBStdAcct where Name=?"), {account}) && q.RecordCount() == 1);
  const QString file = m_dir.filePath(QStringLiteral("one.xml"));
  Export(file, q.FieldByName(QStringLiteral("ID")).AsInteger(), begin, end, 2);
  NewBook();
  QCOMPARE(Import(file), 0);
  QCOMPARE(AccountBalance(account), balance);
}

// An account's own export that replaces its period, read back into its book, replaces
// only that account's period: the other accounts' transactions all stay.
void TestRoundTrip::oneAccountReadBackChangesNothing()
{
  const QStringList rows = WholeBook::Rows(), balances = WholeBook::Balances();
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select ID from TBStdAcct where Name='工资卡'")) && q.RecordCount() == 1);
  const QString file = m_dir.filePath(QStringLiteral("back.xml"));
  Export(file, q.FieldByName(QStringLiteral("ID")).AsInteger(), QDate(2024, 1, 1), QDate(2024, 12, 31), 2, false);
  QCOMPARE(Import(file), 0);
  const QStringList rowsAfter = WholeBook::Rows();
  if (rowsAfter != rows)
    qWarning("%s", qPrintable(Differences(rows, rowsAfter)));
  QVERIFY(rowsAfter == rows);
  QCOMPARE(WholeBook::Balances(), balances);
}

KV_TEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"

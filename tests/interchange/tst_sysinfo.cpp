// The system information an online-banking plug-in is given: which lists it holds,
// what an account without bank or deposit details says, what a fixed deposit says, and
// that neither a password nor a control character reaches the plug-in.

#include "BookContext.h"
#include "Export.h"
#include "InOutValue.h"
#include "KvTest.h"
#include "SettingUT.h"
#include "XmlSafeReader.h"

using KvTest::Exec;

namespace {
// These are row IDs, not account types: the type is passed to Account() separately, so Deposit has
// ID 2 with type 3 and Card has ID 3 with type 2.
constexpr int Cash = 1, Deposit = 2, Card = 3;

// Takes the lowest currency ID the template book holds, so that currency must exist before the
// fixture is built; the cash row expects it to be 人民币.
void Account(int id, int kind, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType, Description) values (?, ?, ?, 0, "
                      "(select min(TransObjID) from TBCurrency), '')"),
       {id, name, kind});
}

// Creates no account group: groupsOnlyWhenThere() first relies on there being none and then adds
// its own.
void Fixture()
{
  // Cash gets no deposit, detail or state row, which is what its list of empty values in
  // accounts_data() tests.
  Account(Cash, 1, QStringLiteral("现金"));
  Account(Deposit, 3, QStringLiteral("三年定期"));
  // The name carries a control character, yet the tests look the card up as 工资卡, so the lookup
  // succeeds only when the export has dropped it.
  Account(Card, 2, QStringLiteral("工资\x01卡"));
  // Sums are stored in ten-thousandths: 500000000 here is expected as 50000 in the document.
  Exec(QStringLiteral("insert into TBDepositAcct (AcctID, Type, Term, InitSum, TaxDeduct, BeginDate) "
                      "values (?, 1, 36, 500000000, 1, '2023-05-20')"),
       {Deposit});
  // GroupID 0 with an AcctID makes this the account's own detail row; the group rows in the tests
  // set GroupID and leave AcctID out.
  Exec(QStringLiteral("insert into TBAcctDetail (AcctID, GroupID, BankID, AcctNo, CardNo, ClientNo, Rate, IsOnline, "
                      "Password, Note) values (?, 0, 3, '6222', '9558', 'C01', 0.35, 1, 'sealed-secret', '')"),
       {Card});
  Exec(QStringLiteral("insert into TBAcctState (AcctID, GroupID, LastDownloadDate) values (?, 0, '2024-07-01')"),
       {Card});
}
}  // namespace

class TestSysInfo : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  // Runs before each test and data row, so rows a test inserts never reach the next one. The old
  // book is reset first because a plain assignment would build the new one while the old still
  // exists.
  void init()
  {
    m_book.reset();
    BookContext::FreeAll();
    m_book = std::make_unique<KvTest::TemplateBook>();
    Fixture();
  }
  void accounts_data();
  void accounts();
  void groupsOnlyWhenThere();
  void nothingSecretNorControl();

private:
  // The document as the plug-in receives it, read back.
  const TXmlElement *Read()
  {
    TExport exporter;
    // The raw bytes are kept as well as the parsed tree, since some tests check line ends and
    // characters that parsing would hide.
    m_bytes = exporter.GetSysInfoXml();
    TXmlSafeReader reader;
    if (reader.Read(m_bytes, QStringLiteral("SysInfo"), m_doc) != TXmlSafeReader::Ok)
      return nullptr;
    // The element belongs to m_doc, which the next Read() fills again, so pointers must be fetched
    // anew after each call.
    return m_doc.Root();
  }
  // Exports afresh on each call and so also refreshes m_bytes. Null means an unreadable document,
  // no AcctList or no account of that name.
  const TXmlElement *AccountNamed(const QString &name)
  {
    const TXmlElement *root = Read();
    const TXmlElement *list = root ? root->Child(QStringLiteral("AcctList")) : nullptr;
    for (const TXmlElement *e : list ? list->Children(QStringLiteral("AcctInfo")) : QList<TXmlElement *>())
      if (e->Get(QStringLiteral("Name")) == name)
        return e;
    return nullptr;
  }

  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::TemplateBook> m_book;
  QByteArray m_bytes;
  TXmlDocument m_doc;
};

// Attributes not listed for a row go unchecked, so each row names just those that matter to its
// case.
void TestSysInfo::accounts_data()
{
  QTest::addColumn<QString>("account");
  QTest::addColumn<QStringList>("expected");  // attribute=value
  // Without detail rows, text, rates and dates come out empty, while InstID is 0 and the flags are
  // False.
  QTest::newRow("cash: no bank, no deposit")
      << QStringLiteral("现金")
      << QStringList{"Type=1",        "AcctNo=",         "CardNo=",   "ClientNo=", "InstID=0",    "IsOnline=False",
                     "Rate=",         "LastDown=",       "DepType=",  "DepTerm=",  "DepInitSum=", "DepTaxDeduct=False",
                     "DepBeginDate=", "CurrName=人民币", "CurrType=0"};
  QTest::newRow("fixed deposit") << QStringLiteral("三年定期")
                                 << QStringList{
                                        "Type=3",
                                        "DepType=1",
                                        "DepTerm=36",
                                        "DepInitSum=50000",
                                        "DepTaxDeduct=True",
                                        QStringLiteral("DepBeginDate=") + InOutValue::DayText(QDate(2023, 5, 20)),
                                        "IsOnline=False"};
  QTest::newRow("online card")
      << QStringLiteral("工资卡")
      << QStringList{"Type=2",      "AcctNo=6222",
                     "CardNo=9558", "ClientNo=C01",
                     "InstID=3",    "IsOnline=True",
                     "Rate=0.35",   QStringLiteral("LastDown=") + InOutValue::DayText(QDate(2024, 7, 1)),
                     "DepType=",    "DepTaxDeduct=False"};
}

void TestSysInfo::accounts()
{
  QFETCH(QString, account);
  QFETCH(QStringList, expected);
  const TXmlElement *e = AccountNamed(account);
  QVERIFY2(e, m_bytes.constData());
  for (const QString &pair : expected) {
    const QString name = pair.section(u'=', 0, 0);
    // Has() is asked first so that an entry such as "AcctNo=" means present and empty, not absent.
    QVERIFY2(e->Has(name), qPrintable(name));
    QCOMPARE(e->Get(name), pair.section(u'=', 1));
  }
}

void TestSysInfo::groupsOnlyWhenThere()
{
  const TXmlElement *root = Read();
  QVERIFY(root);
  QCOMPARE(root->Name(), QStringLiteral("SysInfo"));
  QCOMPARE(root->Get(QStringLiteral("InfoVer")), QStringLiteral("4.5"));
  QStringList sections;
  for (const TXmlElement *s : root->Children())
    sections << s->Name();
  // The comparison covers order as well as presence; AcctGroupList must be absent while the book
  // has no group.
  QCOMPARE(sections, (QStringList{"CurrList", "CATEGORYLIST", "AcctList"}));
  QVERIFY(m_bytes.contains("\r\n"));
  // Once the CRLF pairs are removed, a remaining line feed would be a bare one. This changes
  // m_bytes itself, which the next Read() fills again.
  QVERIFY(!m_bytes.replace("\r\n", "").contains('\n'));

  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (5, '招行')"));
  Exec(QStringLiteral("insert into TBAcctDetail (GroupID, BankID, AcctNo, CardNo, ClientNo, IsOnline, Password) "
                      "values (5, 7, '', '', 'G9', 1, 'group-secret')"));
  root = Read();
  const TXmlElement *group = root->Child(QStringLiteral("AcctGroupList"))->Child(QStringLiteral("AcctGroupInfo"));
  QVERIFY(group);
  QCOMPARE(group->Get(QStringLiteral("Name")), QStringLiteral("招行"));
  QCOMPARE(group->Get(QStringLiteral("ClientNo")), QStringLiteral("G9"));
  QCOMPARE(group->Get(QStringLiteral("InstID")), QStringLiteral("7"));
  QCOMPARE(group->Get(QStringLiteral("IsOnline")), QStringLiteral("True"));
}

void TestSysInfo::nothingSecretNorControl()
{
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (5, '招行')"));
  Exec(QStringLiteral(
      "insert into TBAcctDetail (GroupID, BankID, IsOnline, Password) values (5, 7, 1, 'group-secret')"));
  // Must come first, because this call fills m_bytes for the checks below.
  QVERIFY(AccountNamed(QStringLiteral("工资卡")));
  // Both fixture passwords, of the card and of the group, contain "secret", so one search covers
  // them.
  QVERIFY(!m_bytes.contains("secret"));
  QVERIFY(!m_bytes.contains("Pass"));
  // Where char is signed, bytes of multi-byte characters are negative; c < 0 lets them through
  // while control characters other than CR and LF fail.
  for (char c : m_bytes)
    QVERIFY(c >= 32 || c == '\r' || c == '\n' || c < 0);
}

KV_TEST_MAIN(TestSysInfo)
#include "tst_sysinfo.moc"

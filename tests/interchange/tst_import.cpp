// The importer on small books: documents it refuses (and the book left as it was), the
// question it asks, what each section writes or skips, the balances a statement sets,
// and a book exported and imported into a new book.

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "AcctKinds.h"
#include "CashTrans.h"
#include "GoodsTrans.h"
#include "Clock.h"
#include "Export.h"
#include "Import.h"
#include "LoanAcct.h"
#include "KvTest.h"
#include "Prompt.h"
#include "Schedule.h"
#include "TransObject.h"
#include "SettingUT.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

using KvTest::BookContent;
using KvTest::Count;
using KvTest::Exec;

namespace {
// The day the tests take for the present. The statements they import lie before it, and the plans
// they make begin after it.
const QDate Today(2024, 8, 1);

Money M(const char *text) { return Money::Parse(QString::fromLatin1(text)); }

// Wraps the sections in a root element. The default root gives only a version, so the importer
// works with its default modes; a test that needs another mode passes its own opening tag. It must
// open INOUTDATA, since the closing tag is fixed. The body goes in without any escaping.
QString Doc(const QString &body, const QString &root = QStringLiteral("<INOUTDATA VERSION=\"1.1\">"))
{
  return root + body + QStringLiteral("</INOUTDATA>");
}

// A closed element without children. Tests that give the account a statement period need a TRANS
// child and write the element out in full instead.
const QString CashAcct = QStringLiteral("<ACCOUNT NAME=\"现金\" TYPE=\"1\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/>");

// Makes a new importer for each call, so no mode or counter carries over from an earlier import.
// Without ask it puts no question, and such tests need no prompter. Tests that read the importer's
// fields afterwards create a TImport themselves.
int ImportText(const QString &text, quint16 sections = TInOut::AllSections, bool ask = false)
{
  TImport importer;
  importer.Sections = sections;
  importer.AskConfirm = ask;
  return importer.ImportXmlText(text, nullptr);
}

// Adds up the amounts of all objects on the account, which makes sense for accounts holding one
// currency; on a securities account it would mix money with units. An account that does not exist
// gives 0 as well, so a zero result does not prove that it is there.
Money BalanceOf(const QString &account)
{
  TKvQuery q;
  q.OpenSQL(
      QStringLiteral("select coalesce(sum(s.Amount), 0) as B from TBStatement s join TBStdAcct a on a.ID=s.AcctID "
                     "where a.Name=?"),
      {account});
  return q.FieldByName(QStringLiteral("B")).AsCurrency();
}

QString Value(const QString &sql, const QVariantList &params = {})
{
  TKvQuery q;
  if (!q.OpenSQL(sql, params) || q.RecordCount() == 0)
    return QStringLiteral("<none>");
  return q.Field(0).AsString();
}

int AccountIDOf(const QString &name)
{
  return Value(QStringLiteral("select ID from TBStdAcct where Name=?"), {name}).toInt();
}
}

// Each test function, and each row of its data, starts on a new template book because Qt Test
// calls init before it. Tests may therefore insert rows with fixed IDs and need not tidy up. The
// functions ending in _data supply a document body, often with a query and the text it should
// return, and the function of the same name runs the import.
class TestImport : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();
  void refusedDocuments_data();
  void refusedDocuments();
  void rootDefaultsAskNothing();
  void questionAndDecline();
  void secondImportAddsNothing();
  void referenceData_data();
  void referenceData();
  void leftOutRecordsCounted_data();
  void leftOutRecordsCounted();
  void groupUpdatedInPlace();
  void transactions_data();
  void transactions();
  void statementReplacesPeriod();
  void loanKeepsFileCounters();
  void keptTransfers();
  void keptTradeNamesItsCashAccount();
  void billCurrencyOnce_data();
  void billCurrencyOnce();
  void replaceModeReadTwice();
  void laterSaleCostAfterReplacement();
  void diaryAndPlans_data();
  void diaryAndPlans();
  void roundTrip();
  void sharedDatabaseBusy();

private:
  // Lives for the whole run, whereas the book below is replaced before every test. Being declared
  // first, it is also destroyed after the book.
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::TemplateBook> m_book;
};

void TestImport::initTestCase()
{
  m_settings = std::make_unique<TSettings>();
  // With the clock held at ten in the morning of Today, results do not depend on the day the tests
  // are run.
  Clock::SetFixed(Clock::Wall(Today, QTime(10, 0)));
}

void TestImport::init()
{
  // The old book is closed and the contexts are freed before the new one is made. Assigning the
  // new book directly would build it while the old one was still open. The balances are built
  // last, from the rows of the new book. roundTrip calls this function as well to change books
  // halfway.
  m_book.reset();
  BookContext::FreeAll();
  m_book = std::make_unique<KvTest::TemplateBook>();
  BuildAcctObjBalance();
}

void TestImport::cleanupTestCase()
{
  // Same order as in init: first the book, then what was kept for it.
  m_book.reset();
  BookContext::FreeAll();
}

// A refused document, or one that fails on the way, leaves every row as it was.
void TestImport::refusedDocuments_data()
{
  QTest::addColumn<QString>("text");
  QTest::newRow("not XML") << QStringLiteral("这不是交换文件");
  QTest::newRow("root without children") << QStringLiteral("<INOUTDATA VERSION=\"1.1\"></INOUTDATA>");
  QTest::newRow("another root") << QStringLiteral("<DATA><PERSONS/></DATA>");
  // Tom comes first in the document so that a row can already be written when the cycle is met;
  // the comparison then shows whether that row was taken back. Each of the two categories names
  // the other as its parent, so neither can be stored first.
  QTest::newRow("a cycle of parent categories, after rows were written") << Doc(
      QStringLiteral("<PERSONS><PERSON NAME=\"Tom\" TYPE=\"1\"/></PERSONS><CATEGORYLIST>"
                     "<CATEGORY NAME=\"甲\" CTYPE=\"2\" FNAME=\"乙\"/><CATEGORY NAME=\"乙\" CTYPE=\"2\" FNAME=\"甲\"/>"
                     "</CATEGORYLIST>"));
  // The same trap with accounts: each names the other as its linked cash account, so there is no
  // order in which both links can be set.
  QTest::newRow("a cycle of linked cash accounts, after rows were written")
      << Doc(QStringLiteral("<PERSONS><PERSON NAME=\"Tom\" TYPE=\"1\"/></PERSONS><ACCTLIST>"
                            "<ACCOUNT NAME=\"甲\" TYPE=\"10\" CURRNAME=\"人民币\" CURRTYPE=\"0\" CACCT=\"乙\"/>"
                            "<ACCOUNT NAME=\"乙\" TYPE=\"9\" CURRNAME=\"人民币\" CURRTYPE=\"0\" CACCT=\"甲\"/>"
                            "</ACCTLIST>"));
  // One cash adjustment with the type given as text, so that a case can also pass something that
  // is no number.
  const auto adjust = [](const char *day, const char *type) {
    return QStringLiteral("<TRANS TRANSDATE=\"%1\" TRANSTYPE=\"%2\"><CASHADJUST ACCTNAME=\"现金\" QUANTITY=\"50\" "
                          "INCDEC=\"1\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS>")
        .arg(QLatin1String(day), QLatin1String(type));
  };
  // Mode 2 replaces the June period of the account. The first record is good and the bad one
  // stands last, so a refusal has to hold for the whole statement: neither a cleared period nor
  // the record of the 5th may remain.
  QTest::newRow("a statement whose last record's type is not a number") << Doc(
      QStringLiteral("<ACCTLIST><ACCOUNT NAME=\"现金\" TYPE=\"1\" CURRNAME=\"人民币\" CURRTYPE=\"0\">"
                     "<TRANS BEGINDATE=\"2024-06-01\" ENDDATE=\"2024-06-30\"/></ACCOUNT></ACCTLIST><TRANSLIST>") +
          adjust("2024-06-05", "0") + adjust("2024-06-20", "abc") + QStringLiteral("</TRANSLIST>"),
      QStringLiteral("<INOUTDATA ADDTRANSTYPE=\"2\">"));
  // In this case and the two after it a required attribute is missing. An ordinary person stands
  // before the faulty element each time, so an import that stopped there without undoing its work
  // would leave Tom behind.
  QTest::newRow("a person without TYPE") << Doc(
      QStringLiteral("<PERSONS><PERSON NAME=\"Tom\" TYPE=\"1\"/><PERSON NAME=\"Jerry\"/></PERSONS>"));
  QTest::newRow("a currency without CASHORBILL")
      << Doc(QStringLiteral("<PERSONS><PERSON NAME=\"Tom\" TYPE=\"1\"/></PERSONS>"
                            "<CURRENCYS><CURRENCY CNNAME=\"泰铢\" ENABBR=\"THB\" RMBPRICE=\"0.2\"/></CURRENCYS>"));
  QTest::newRow("an account without TYPE")
      << Doc(QStringLiteral("<PERSONS><PERSON NAME=\"Tom\" TYPE=\"1\"/></PERSONS><ACCTLIST>"
                            "<ACCOUNT NAME=\"现金\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></ACCTLIST>"));
}

void TestImport::refusedDocuments()
{
  QFETCH(QString, text);
  // The content of the whole book is compared, not just the table a case is about, so anything
  // left over from a half-finished import is noticed.
  const QString before = BookContent();
  QCOMPARE(ImportText(text), int(TImport::Failed));
  QCOMPARE(BookContent(), before);
}

void TestImport::rootDefaultsAskNothing()
{
  ScriptedPrompter prompter;
  // Set up by hand because the test reads the modes off the importer after the import. The root
  // carries no attributes at all, so what is checked below are the defaults. The prompter is in
  // place to prove that no question came although asking is switched on.
  TImport importer;
  importer.SelectAllSections();
  importer.AskConfirm = true;
  QCOMPARE(importer.ImportXmlText(
               Doc(QStringLiteral("<ACCTLIST>%1</ACCTLIST>").arg(CashAcct), QStringLiteral("<INOUTDATA>")), nullptr),
           0);
  QVERIFY(prompter.requests.isEmpty());
  QVERIFY(importer.KeepAcctOnlineBala);
  QCOMPARE(importer.AddTransType, 1);
  QCOMPARE(importer.DelTransDateType, 1);
}

// The question names both changes in order; No writes nothing.
void TestImport::questionAndDecline()
{
  ScriptedPrompter prompter;
  // The answer must be waiting before the import starts. The root asks for two changes at once,
  // updating balances and deleting a period, and the test expects one question that mentions both,
  // not two questions.
  prompter.Queue(ID::NO);
  const QString before = BookContent();
  QCOMPARE(ImportText(Doc(QStringLiteral("<ACCTLIST>%1</ACCTLIST>").arg(CashAcct),
                          QStringLiteral("<INOUTDATA KEEPACCTONLINEBALA=\"False\" ADDTRANSTYPE=\"2\">")),
                      TInOut::AllSections, true),
           int(TImport::Declined));
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral(
                                 "您导入的数据将会更新账户余额并且删除指定时间段内的交易数据!\r您是否确定导入？")});
  QCOMPARE(BookContent(), before);
}

void TestImport::secondImportAddsNothing()
{
  // One element of each kind of reference data. On the second import every one of them must be
  // recognised by what the file says, since a file carries no IDs; a kind that was not recognised
  // would leave a second row.
  const QString text = Doc(QStringLiteral(
      "<PERSONS><PERSON NAME=\"Tom\" TYPE=\"1\"/></PERSONS>"
      "<CURRENCYS><CURRENCY CNNAME=\"泰铢\" ENABBR=\"THB\" CASHORBILL=\"0\" RMBPRICE=\"0.2\"/></CURRENCYS>"
      "<SECURITIES><SECURITY TYPE=\"0\" NAME=\"招商银行\" CODE=\"600036\"/></SECURITIES>"
      "<OPENFUNDS><OPENFUND FULLNAME=\"华夏成长混合\" SHORTNAME=\"华夏成长\" CURRNAME=\"人民币\" "
      "CURRTYPE=\"0\"/></OPENFUNDS>"
      "<DEBTOBJECTS><DEBTOBJECT NAME=\"24国债01\" PUBDATE=\"2024-03-01\" ENDDATE=\"2027-03-01\" RATE=\"0.0238\" "
      "PARVALUE=\"100\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></DEBTOBJECTS>"
      "<PRACS><PRAC NAME=\"电视机\" TYPE=\"家电\" CURRNAME=\"人民币\" CURRTYPE=\"0\" PRICE=\"3500\"/></PRACS>"
      "<CATEGORYLIST><CATEGORY NAME=\"午餐\" CTYPE=\"2\" FNAME=\"\"/></CATEGORYLIST>"));
  QCOMPARE(ImportText(text), 0);
  // Taken after the first import, so the comparison is between one import and two. It also catches
  // a second import that adds no row but alters a value.
  const QString once = BookContent();
  QCOMPARE(ImportText(text), 0);
  QCOMPARE(BookContent(), once);
}

// One element per case and what the book holds afterwards.
void TestImport::referenceData_data()
{
  // The body goes inside the root, and the query must return a single text. Amounts in the
  // expected texts are as stored, in ten-thousandths, so 30 reads 300000. Comparisons inside a
  // query give 1 when they hold. The rows that the budget and deposit cases rely on are inserted
  // by referenceData.
  QTest::addColumn<QString>("body");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("expected");
  // The child stands before its parent in the file. A count of 2 shows that the parent was not
  // stored a second time when its own element was reached.
  QTest::newRow("a category whose parent comes later: the parent first, each once")
      << "<CATEGORYLIST><CATEGORY NAME=\"午餐\" CTYPE=\"2\" FNAME=\"吃饭\"/><CATEGORY NAME=\"吃饭\" CTYPE=\"2\"/>"
         "</CATEGORYLIST>"
      << "select count(*)||'/'||(select c.CName from TBCategory c where c.ID=(select ID1 from TBCategory where "
         "CName='午餐')) from TBCategory where CName in ('午餐','吃饭')"
      << "2/吃饭";
  // The first 1 says that the initial value equals the price, the second that the item points to
  // the row of the new kind.
  QTest::newRow("an item without INITPRICE takes PRICE; its new kind keeps its own id")
      << "<PRACS><PRAC NAME=\"冰箱\" TYPE=\"新家电\" CURRNAME=\"人民币\" CURRTYPE=\"0\" PRICE=\"2000\"/></PRACS>"
      << "select (p.InitValue=p.Value)||'/'||(p.Type=t.ID) from TBPracObj p join TBPracType t on t.TypeName='新家电' "
         "where p.PracName='冰箱'"
      << "1/1";
  // Twelve months from 2024-01-01 end on 2025-01-01. The rate comes from the HBRate row that
  // referenceData inserts, 22500 for 2.25 percent; 10000 earns 225 with it, and 10225 is stored as
  // 102250000.
  QTest::newRow("a deposit without end, rate and amount gets them from its term")
      << "<ACCTLIST><ACCOUNT NAME=\"定期\" TYPE=\"5\" CURRNAME=\"人民币\" CURRTYPE=\"0\"><DEPOSITEACCT TYPE=\"0\" "
         "TERM=\"12\" INITSUM=\"10000\" BEGINDATE=\"2024-01-01\"/></ACCOUNT></ACCTLIST>"
      << "select EndDate||'/'||cast(Yrate as int)||'/'||EndAmount from TBDepositAcct"
      << "2025-01-01/2250000/102250000";
  QTest::newRow("a budget of a name the book has is changed, not added")
      << "<BUDGETS><BUDGET NAME=\"年度预算\" CURRNAME=\"人民币\" CURRTYPE=\"0\" WAY=\"1\" BEGINDATE=\"2024-01-01\" "
         "ENDDATE=\"2024-12-31\" DESCRIPTION=\"新说明\"/></BUDGETS>"
      << "select count(*)||'/'||max(Description) from TBBudget where Name='年度预算'"
      << "1/新说明";
  QTest::newRow("an account of type 14 is left out")
      << "<ACCTLIST><ACCOUNT NAME=\"怪账户\" TYPE=\"14\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></ACCTLIST>"
      << "select count(*) from TBStdAcct where Name='怪账户'"
      << "0";
  // The two kinds read are 1, which the element switches on, and 5, which it does not mention. A
  // missing attribute therefore counts as off and does not leave the kind as it was.
  QTest::newRow("reminder settings without BUDGET switch the budget reminder off")
      << "<REMINDSET ACCTBALA=\"True\"/>"
      << "select group_concat(IsRemind<>0) from (select IsRemind from TBRemindTypeSet where ID in (1, 5) order by ID)"
      << "1,0";
  // Both items are for the same account and kind. One row with 200 to 6000 remains, stored as
  // 2000000 and 60000000; had the items been added, the text would hold two ranges.
  QTest::newRow("a balance range is stored once, the later item changing it")
      << "<ACCTLIST>" + CashAcct +
             "</ACCTLIST><REMINDSET ACCTBALA=\"True\">"
             "<REMINDITEM ITEMNAME=\"现金\" REMINDTYPE=\"1\" MINVALUE=\"100\" MAXVALUE=\"5000\"/>"
             "<REMINDITEM ITEMNAME=\"现金\" REMINDTYPE=\"1\" MINVALUE=\"200\" MAXVALUE=\"6000\"/></REMINDSET>"
      << "select group_concat(RemindType||':'||(ObjectID=(select ID from TBStdAcct where Name='现金'))||':'||"
         "MinValue||'-'||MaxValue) from TBRemindSetting where RemindType=1"
      << "1:1:2000000-60000000";
  // ITEMNAME means something different for each kind: the code of a security for 3, the short name
  // of a fund for 4. The sorted subquery fixes the order in which the two ranges are joined.
  QTest::newRow("price bands of a security by its code and of a fund by its short name")
      << "<SECURITIES><SECURITY TYPE=\"0\" NAME=\"招商银行\" CODE=\"600036\"/></SECURITIES><OPENFUNDS>"
         "<OPENFUND FULLNAME=\"华夏成长混合\" SHORTNAME=\"华夏成长\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/>"
         "</OPENFUNDS><REMINDSET><REMINDITEM ITEMNAME=\"600036\" REMINDTYPE=\"3\" MINVALUE=\"30\" "
         "MAXVALUE=\"40\"/><REMINDITEM ITEMNAME=\"华夏成长\" REMINDTYPE=\"4\" MINVALUE=\"1.2\" "
         "MAXVALUE=\"1.5\"/></REMINDSET>"
      << "select group_concat(RemindType||':'||MinValue||'-'||MaxValue, ',') from (select * from TBRemindSetting "
         "where RemindType in (3, 4) order by RemindType)"
      << "3:300000-400000,4:12000-15000";
  // The first range has its minimum of 500 above its maximum of 100, the second names a code that
  // the book does not have. Both are dropped while the import itself still succeeds.
  QTest::newRow("a range the program refuses, or of an unknown object, is left out")
      << "<ACCTLIST>" + CashAcct +
             "</ACCTLIST><REMINDSET><REMINDITEM ITEMNAME=\"现金\" REMINDTYPE=\"1\" "
             "MINVALUE=\"500\" MAXVALUE=\"100\"/><REMINDITEM ITEMNAME=\"999999\" REMINDTYPE=\"3\" "
             "MINVALUE=\"1\" MAXVALUE=\"2\"/></REMINDSET>"
      << "select count(*) from TBRemindSetting where RemindType in (1, 3)"
      << "0";
  // The persons are compared by ID, so the names in the file must have been resolved to the row of
  // the PERSONS section. The last figure counts the plans tied to the policy, here the one that
  // INSUREREMIND makes.
  QTest::newRow("a policy keeps its persons, sum and years, and its premium reminder")
      << "<PERSONS><PERSON NAME=\"张三\" TYPE=\"0\"/></PERSONS><ACCTLIST>" + CashAcct +
             "<ACCOUNT NAME=\"寿险\" TYPE=\"13\" CURRNAME=\"人民币\" CURRTYPE=\"0\"><INSUREACCT OWNER=\"张三\" "
             "INSURER=\"张三\" AMOUNT=\"100000\" BEGINDATE=\"2024-01-01\" ENDDATE=\"2044-01-01\" YEARS=\"20\" "
             "TYPE=\"2\" "
             "ASSAVE=\"True\"><INSUREREMIND REMINDTYPE=\"1\" PLANFREQ=\"0\" PLANACCT=\"现金\" "
             "PLANAMOUNT=\"3000\"/></INSUREACCT></ACCOUNT></ACCTLIST>"
      << "select (i.Owner=p.ID)||'/'||(i.Insurer=p.ID)||'/'||i.Amount||'/'||i.Years||'/'||i.InsureType||'/'||"
         "(i.AsSave<>0)||'/'||(select count(*) from TBSchedule where AcctID=i.AcctID) from TBInsure i, TBPerson p "
         "where p.Name='张三'"
      << "1/1/1000000000/20/2/1/1";
  // Loan and house name each other, and the house comes later in the file, so the loan's link
  // refers to an account not read yet. Rates are stored in millionths: 0.05 is 50000 and 0.045 is
  // 45000.
  QTest::newRow("a loan keeps its rate rows and its asset, the asset its loan")
      << "<ACCTLIST><ACCOUNT NAME=\"房贷\" TYPE=\"6\" CURRNAME=\"人民币\" CURRTYPE=\"0\"><DEBTACCT "
         "BEGINDATE=\"2024-01-15\" ENDDATE=\"2025-01-15\" CORPUSSUM=\"-12000\" TIMES=\"12\" "
         "ANNUALRATE=\"0.05\" ASSETACCTNAME=\"住房\"><DEBTRATE RATEDATE=\"2024-01-15\" RATE=\"0.05\"/>"
         "<DEBTRATE RATEDATE=\"2024-06-01\" RATE=\"0.045\"/></DEBTACCT></ACCOUNT><ACCOUNT NAME=\"住房\" "
         "TYPE=\"7\" CURRNAME=\"人民币\" CURRTYPE=\"0\"><ASSETACCT NAME=\"住房\" VALUE=\"500000\" "
         "DEBTACCTNAME=\"房贷\"/></ACCOUNT></ACCTLIST>"
      << "select (select group_concat(substr(TDate,1,10)||'='||Rate) from (select * from TBDebtRate order by TDate))"
         "||'/'||(d.AssetAcctID=s.ID)||'/'||(a.DebtAcctID=l.ID) from TBStdAcct l join TBDebtAcct d on d.AcctID=l.ID, "
         "TBStdAcct s join TBAssetAcct a on a.AcctID=s.ID where l.Name='房贷' and s.Name='住房'"
      << "2024-01-15=50000,2024-06-01=45000/1/1";
  QTest::newRow("an online account keeps its download date and online balance")
      << "<ACCTLIST><ACCOUNT NAME=\"网银\" TYPE=\"2\" CURRNAME=\"人民币\" CURRTYPE=\"0\"><ACCTDETAIL "
         "ISONLINE=\"True\"/><ACCTSTAT LASTDOWNDATE=\"2024-07-31\" ONLINEBALA=\"1234.5\"/></ACCOUNT></ACCTLIST>"
      << "select substr(LastDownloadDate,1,10)||'/'||OnlineBalance from TBAcctState where AcctID=(select ID from "
         "TBStdAcct where Name='网银')"
      << "2024-07-31/12345000";
  // These rates and fees are stored as plain decimals and not scaled like amounts, hence
  // 0.0003/5.0.
  QTest::newRow("an account's trading-fee rates replace its own rows")
      << "<ACCTLIST><ACCOUNT NAME=\"股票\" TYPE=\"8\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></ACCTLIST><TRANSFEES>"
         "<ACCT NAME=\"股票\"><TRANSFEE TYPE=\"1\" YJFL=\"0.0003\" ZDYJ=\"5\"/></ACCT></TRANSFEES>"
      << "select YJFL||'/'||ZDYJ from TBAcctTransFee where Type=1 and AcctID=(select ID from TBStdAcct where "
         "Name='股票')"
      << "0.0003/5.0";
  // The account names 现金 as its cash account and that account is in the same file, so the 0 comes
  // from the missing TYPE and not from an unknown name.
  QTest::newRow("a stock account whose SECUACCT has no TYPE links no cash account")
      << "<ACCTLIST>" + CashAcct +
             "<ACCOUNT NAME=\"股票\" TYPE=\"8\" CURRNAME=\"人民币\" CURRTYPE=\"0\" CACCT=\"现金\">"
             "<SECUACCT CODE1=\"A1\"/></ACCOUNT></ACCTLIST>"
      << "select CAcct from TBStdAcct where Name='股票'"
      << "0";
  QTest::newRow("a password in a file is not stored")
      << "<ACCTLIST><ACCOUNT NAME=\"网银\" TYPE=\"2\" CURRNAME=\"人民币\" CURRTYPE=\"0\"><ACCTDETAIL ISONLINE=\"True\" "
         "PASSWORD=\"123456\"/></ACCOUNT></ACCTLIST>"
      << "select count(*) from TBAcctDetail where coalesce(Password, '')<>''"
      << "0";
}

// Records the book cannot take as the file gives them are left out and counted, the rest
// imported.
void TestImport::leftOutRecordsCounted_data()
{
  // Each body must contain exactly one record that is left out, because leftOutRecordsCounted
  // expects a count of 1 for every row. The good record beside it shows that the import went on.
  QTest::addColumn<QString>("body");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("expected");
  QTest::newRow("a bond without a currency, which cannot be priced")
      << "<DEBTOBJECTS><DEBTOBJECT NAME=\"24国债02\" PUBDATE=\"2024-03-01\" ENDDATE=\"2027-03-01\" RATE=\"2\" "
         "PARVALUE=\"100\"/><DEBTOBJECT NAME=\"24国债03\" PUBDATE=\"2024-03-01\" ENDDATE=\"2027-03-01\" "
         "RATE=\"2\" PARVALUE=\"100\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></DEBTOBJECTS>"
      << "select group_concat(DebtName) from TBDebtObject where DebtName like '24国债%'"
      << "24国债03";
  // The pattern also finds a shortened form of the long name, so the expected text holds only if
  // the person is absent altogether and was not stored with a cut name.
  QTest::newRow("a name of a million characters, not cut to what the book keeps")
      << "<PERSONS><PERSON NAME=\"" + QString(1000000, QChar(0x5F20)) +
             "\" TYPE=\"1\"/><PERSON NAME=\"Tom\" "
             "TYPE=\"1\"/></PERSONS>"
      << "select group_concat(Name) from TBPerson where Name like '张张%' or Name='Tom'"
      << "Tom";
}

void TestImport::leftOutRecordsCounted()
{
  QFETCH(QString, body);
  QFETCH(QString, query);
  QFETCH(QString, expected);
  // Used directly because the number of skipped records is read from the importer. Leaving a
  // record out is no failure: the result is 0 all the same.
  TImport importer;
  importer.SelectAllSections();
  QCOMPARE(importer.ImportXmlText(Doc(body), nullptr), 0);
  QCOMPARE(importer.SkippedRecords, 1);
  QCOMPARE(Value(query), expected);
}

// Accounts re-read (balances updated): a group the book has is updated in place.
void TestImport::groupUpdatedInPlace()
{
  // The group is in the book before the import and has no details. The file brings an account
  // number for a group of that name.
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (1, '招行')"));
  QCOMPARE(ImportText(Doc(QStringLiteral("<ACCTLIST><ACCTGROUP NAME=\"招行\"><ACCTDETAIL ISONLINE=\"False\" "
                                         "ACCTNO=\"6225\"/></ACCTGROUP></ACCTLIST>"),
                          QStringLiteral("<INOUTDATA KEEPACCTONLINEBALA=\"False\">"))),
           0);
  // The join gives one row per detail of the group, so the 1 excludes a second group as well as a
  // second detail row. If the detail had not been attached, the missing number would make the
  // whole text null.
  QCOMPARE(Value(QStringLiteral("select count(*)||'/'||max(d.AcctNo) from TBAcctGroup g left join TBAcctDetail d "
                                "on d.GroupID=g.ID where g.Name='招行'")),
           QStringLiteral("1/6225"));
}

void TestImport::referenceData()
{
  QFETCH(QString, body);
  QFETCH(QString, query);
  QFETCH(QString, expected);
  // The budget that the case of the same name changes. It is inserted for every row; the other
  // cases do not look at it.
  Exec(QStringLiteral("insert into TBBudget (ID, Name, Description, CurrTypeID, BeginDate, EndDate, BudgetWay) "
                      "values (1, '年度预算', '旧', 1, '2024-01-01', '2024-12-31', 1)"));
  // Any existing rates of this kind are removed first, so the deposit case can find only the one
  // inserted next and its result does not depend on the template.
  Exec(QStringLiteral("delete from HBRate where CurrType=1 and DepoType=40"));
  Exec(QStringLiteral("insert into HBRate (CurrType, DepoType, DepoTime, ARate) values (1, 40, 12, 22500)"));
  QCOMPARE(ImportText(Doc(body)), 0);
  QCOMPARE(Value(query), expected);
}

// Transactions of one type each: the balance of the account afterwards.
void TestImport::transactions_data()
{
  // Each row is one or two transactions, the account to look at, and its balance after the import.
  // The book starts without transactions, so the balance is what the document made of it.
  QTest::addColumn<QString>("trans");
  QTest::addColumn<QString>("account");
  QTest::addColumn<QString>("balance");
  // In this and the next three cases INCDEC alone gives the direction. Of the values tried, 1
  // raises the balance; -1, 0 and a missing attribute lower it. The sign of QUANTITY has no say,
  // as -50 with INCDEC 1 ends at 50.
  QTest::newRow("an adjustment with INCDEC -1 lowers the balance")
      << "<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"0\"><CASHADJUST ACCTNAME=\"现金\" QUANTITY=\"50\" INCDEC=\"-1\" "
         "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS>"
      << "现金"
      << "-50.0000";
  QTest::newRow("an adjustment with INCDEC 1 raises it whatever the sign")
      << "<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"0\"><CASHADJUST ACCTNAME=\"现金\" QUANTITY=\"-50\" INCDEC=\"1\" "
         "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS>"
      << "现金"
      << "50.0000";
  QTest::newRow("an adjustment without INCDEC lowers the balance")
      << "<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"0\"><CASHADJUST ACCTNAME=\"现金\" QUANTITY=\"50\" "
         "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS>"
      << "现金"
      << "-50.0000";
  QTest::newRow("an adjustment with INCDEC 0 lowers the balance")
      << "<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"0\"><CASHADJUST ACCTNAME=\"现金\" QUANTITY=\"50\" INCDEC=\"0\" "
         "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS>"
      << "现金"
      << "-50.0000";
  // An income of 30 comes first, so a reconciliation that added 500 to the balance would end at
  // 530. It has to set the balance and so book the difference of 470.
  QTest::newRow("a reconciliation with NEWBALA and no QUANTITY sets the balance")
      << "<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"1\"><INCEXP ACCTNAME=\"现金\" CATEGORY=\"工资\" "
         "AMOUNT=\"30\"/></TRANS><TRANS TRANSDATE=\"2024-07-02\" TRANSTYPE=\"7\"><RECONCILE ACCTNAME=\"现金\" "
         "NEWBALA=\"500\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS>"
      << "现金"
      << "500.0000";
  // The category 工资 is inserted as an income category. The type of the transaction decides, and
  // the 30 goes out.
  QTest::newRow("an expense whose category is an income category still takes the money")
      << "<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"2\"><INCEXP ACCTNAME=\"现金\" CATEGORY=\"工资\" AMOUNT=\"30\"/>"
         "</TRANS>"
      << "现金"
      << "-30.0000";
  QTest::newRow("a date that cannot be read is skipped, not stored on a default day")
      << "<TRANS TRANSDATE=\"2024-13-45\" TRANSTYPE=\"2\"><INCEXP ACCTNAME=\"现金\" CATEGORY=\"工资\" AMOUNT=\"30\"/>"
         "</TRANS>"
      << "现金"
      << "0.0000";
  // The two records have different dates and agree in the bank's number only, so 30 instead of 60
  // shows that the FIID was what matched them.
  QTest::newRow("a FIID the account holds is not entered again")
      << "<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"1\" FIID=\"B1\"><INCEXP ACCTNAME=\"现金\" CATEGORY=\"工资\" "
         "AMOUNT=\"30\"/></TRANS><TRANS TRANSDATE=\"2024-07-02\" TRANSTYPE=\"1\" FIID=\"B1\"><INCEXP ACCTNAME=\"现金\" "
         "CATEGORY=\"工资\" AMOUNT=\"30\"/></TRANS>"
      << "现金"
      << "30.0000";
  // The reconciliation comes first and would change nothing, and the income after it must still be
  // entered.
  QTest::newRow("a record the model refuses is left out, the rest imported")
      << "<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"7\"><RECONCILE ACCTNAME=\"现金\" QUANTITY=\"0\" "
         "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS><TRANS TRANSDATE=\"2024-07-02\" TRANSTYPE=\"1\"><INCEXP "
         "ACCTNAME=\"现金\" CATEGORY=\"工资\" AMOUNT=\"30\"/></TRANS>"
      << "现金"
      << "30.0000";
  QTest::newRow("a transfer to an account the book lacks brings it from the file")
      << "<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"4\"><CASHXFER OUTACCT=\"现金\" INACCT=\"零钱\" AMOUNT=\"20\" "
         "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS>"
      << "零钱"
      << "20.0000";
}

void TestImport::transactions()
{
  QFETCH(QString, trans);
  QFETCH(QString, account);
  QFETCH(QString, balance);
  // The document has no category list, so the category that the records name is put into the book
  // beforehand.
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (901, 0, '工资', 1, 1)"));
  const QString accounts =
      CashAcct + QStringLiteral("<ACCOUNT NAME=\"零钱\" TYPE=\"1\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/>");
  // The second argument switches on two sections, each being one bit at the position of its
  // number.
  QCOMPARE(ImportText(Doc(QStringLiteral("<ACCTLIST>") + accounts + QStringLiteral("</ACCTLIST><TRANSLIST>") + trans +
                          QStringLiteral("</TRANSLIST>")),
                      quint16((1u << TInOut::TransInfo) | (1u << TInOut::AcctInfo))),
           0);
  QCOMPARE(BalanceOf(account).ToString4(), balance);
}

// Mode 3: the opening balance is set by one adjustment on the first day, and the
// balance at the statement's end stays what it was for the later transactions.
void TestImport::statementReplacesPeriod()
{
  // Gives the book 800 from May and another 5 in July, so there is a balance before the
  // statement's period and a transaction after it that must not be disturbed.
  QCOMPARE(
      ImportText(Doc(QStringLiteral("<ACCTLIST>%1</ACCTLIST><TRANSLIST>"
                                    "<TRANS TRANSDATE=\"2024-05-01\" TRANSTYPE=\"0\"><CASHADJUST ACCTNAME=\"现金\" "
                                    "QUANTITY=\"800\" INCDEC=\"1\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS>"
                                    "<TRANS TRANSDATE=\"2024-07-20\" TRANSTYPE=\"0\"><CASHADJUST ACCTNAME=\"现金\" "
                                    "QUANTITY=\"5\" INCDEC=\"1\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS>"
                                    "</TRANSLIST>")
                         .arg(CashAcct))),
      0);
  // The statement claims 1000 at the start of June where the book has 800, and takes 100 out on
  // the 10th.
  const QString statement = QStringLiteral(
      "<ACCTLIST><ACCOUNT NAME=\"现金\" TYPE=\"1\" CURRNAME=\"人民币\" CURRTYPE=\"0\"><TRANS BEGINDATE=\"2024-06-01\" "
      "ENDDATE=\"2024-06-30\" BEGINBALA=\"1000\"/></ACCOUNT></ACCTLIST><TRANSLIST>"
      "<TRANS TRANSDATE=\"2024-06-10\" TRANSTYPE=\"0\"><CASHADJUST ACCTNAME=\"现金\" QUANTITY=\"100\" INCDEC=\"-1\" "
      "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS></TRANSLIST>");
  QCOMPARE(ImportText(Doc(statement, QStringLiteral("<INOUTDATA ADDTRANSTYPE=\"3\">"))), 0);
  // Adjustments made by the import carry the FIID BalaAdjust. The earliest must fall on the first
  // day of the period.
  QCOMPARE(Value(QStringLiteral("select Description||'/'||TDate from TBTransaction where FIID='BalaAdjust' "
                                "order by TDate limit 1")),
           QStringLiteral("联网余额调整/2024-06-01"));
  // The opening adjustment is the gap between the two balances: 1000 - 800 = 200, stored as
  // 2000000.
  QCOMPARE(Value(QStringLiteral("select sum(s.Amount) from TBStatement s join TBTransaction t on t.ID=s.TransID "
                                "where t.FIID='BalaAdjust' and t.TDate like '2024-06-01%'")),
           QStringLiteral("2000000"));
  // before: 800 on the 30th of June and 805 at the end; the statement's own balance
  // ends at 900, which the closing adjustment brings back to 800
  QCOMPARE(BalanceOf(QStringLiteral("现金")).ToString4(), QStringLiteral("805.0000"));
}

// An instalment counts a payment off the loan; the loan ends with the file's counters.
void TestImport::loanKeepsFileCounters()
{
  // The file says that six payments remain and also contains one instalment, type 37. Its 980 of
  // principal and 47 of interest make up the 1027 of PAYSUM.
  const QString body =
      QStringLiteral(
          "<ACCTLIST>%1<ACCOUNT NAME=\"房贷\" TYPE=\"6\" CURRNAME=\"人民币\" CURRTYPE=\"0\">"
          "<DEBTACCT BEGINDATE=\"2024-01-15\" ENDDATE=\"2025-01-15\" CORPUSSUM=\"-12000\" TIMES=\"12\" "
          "ANNUALRATE=\"0.05\" PAYFREQ=\"1\" PAYSUM=\"1027\" PAYMODE=\"0\" REMAINSUM=\"-6000\" "
          "REMAINTIMES=\"6\"/></ACCOUNT></ACCTLIST><TRANSLIST>"
          "<TRANS TRANSDATE=\"2024-07-15\" TRANSTYPE=\"37\"><DEBTWITHDRAW DEBTACCT=\"房贷\" FUNDACCT=\"现金\" "
          "CORPUS=\"980\" INTEREST=\"47\"/></TRANS></TRANSLIST>")
          .arg(CashAcct);
  QCOMPARE(ImportText(Doc(body)), 0);
  // Makes sure that the instalment was entered. Without this check the counter below would also be
  // right if the record had been left out.
  QCOMPARE(Value(QStringLiteral("select count(*) from TBTransaction where TransType=37")), QStringLiteral("1"));
  TDebtAcct loan;
  QVERIFY(loan.Load(AccountIDOf(QStringLiteral("房贷"))));
  // Counting the instalment off the file's six would give 5. The file's counters already describe
  // the loan with that payment made, so they have the last word.
  QCOMPARE(loan.RemainTimes, 6);
}

// Mode 2 deletes the period of the replaced account but keeps a transfer with an
// account the file leaves alone, and says so in its question.
void TestImport::keptTransfers()
{
  // Puts a transfer of 300 from 银行 to 现金 into the book. The statement that follows covers June for
  // 现金 only and lists the same transfer again.
  QCOMPARE(
      ImportText(Doc(
          QStringLiteral(
              "<ACCTLIST>%1<ACCOUNT NAME=\"银行\" TYPE=\"2\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></ACCTLIST><TRANSLIST>"
              "<TRANS TRANSDATE=\"2024-06-05\" TRANSTYPE=\"4\"><CASHXFER OUTACCT=\"银行\" INACCT=\"现金\" "
              "AMOUNT=\"300\" "
              "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS></TRANSLIST>")
              .arg(CashAcct))),
      0);
  const QString statement = QStringLiteral(
      "<ACCTLIST><ACCOUNT NAME=\"现金\" TYPE=\"1\" CURRNAME=\"人民币\" CURRTYPE=\"0\"><TRANS BEGINDATE=\"2024-06-01\" "
      "ENDDATE=\"2024-06-30\"/></ACCOUNT></ACCTLIST><TRANSLIST>"
      "<TRANS TRANSDATE=\"2024-06-05\" TRANSTYPE=\"4\"><CASHXFER OUTACCT=\"银行\" INACCT=\"现金\" AMOUNT=\"300\" "
      "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS></TRANSLIST>");
  ScriptedPrompter prompter;
  prompter.Queue(ID::YES);
  QCOMPARE(ImportText(Doc(statement, QStringLiteral("<INOUTDATA ADDTRANSTYPE=\"2\">")), TInOut::AllSections, true), 0);
  // The question must give both the number of kept transfers and the name of the other account.
  // value(0) yields an empty text if no question was asked, so the check then fails with a message
  // and does not read past the list.
  QVERIFY2(prompter.Texts().value(0).contains(QStringLiteral("1笔与其他账户之间的转账（银行）将保留")),
           qPrintable(prompter.Texts().value(0)));
  // The transfer was kept and the file's copy of it recognised: entering it again would give -600
  // and 600, and deleting it would have changed the balance of an account the file does not
  // replace.
  QCOMPARE(BalanceOf(QStringLiteral("银行")).ToString4(), QStringLiteral("-300.0000"));
  QCOMPARE(BalanceOf(QStringLiteral("现金")).ToString4(), QStringLiteral("300.0000"));
}

// A trade kept in a replaced period of the securities account is named by its cash
// account, the side the file leaves alone.
void TestImport::keptTradeNamesItsCashAccount()
{
  // A pattern for two documents. %1 takes the cash account or nothing, %2 the statement period of
  // the stock account or nothing.
  const QString accounts =
      QStringLiteral("<ACCTLIST>%1<ACCOUNT NAME=\"股票\" TYPE=\"8\" CURRNAME=\"人民币\" CURRTYPE=\"0\">%2</ACCOUNT>"
                     "</ACCTLIST><SECURITIES><SECURITY TYPE=\"0\" NAME=\"招商银行\" CODE=\"600036\"/></SECURITIES>");
  QCOMPARE(ImportText(Doc(accounts.arg(CashAcct, QString()) +
                          QStringLiteral("<TRANSLIST><TRANS TRANSDATE=\"2024-06-10\" TRANSTYPE=\"13\"><STOCKBUY "
                                         "INVESTACCTNAME=\"股票\" BONDNAME=\"600036\" PRICE=\"20\" QUANTITY=\"100\" "
                                         "CASHSUM=\"2000\" FUNDACCTNAME=\"现金\"/></TRANS></TRANSLIST>"))),
           0);
  ScriptedPrompter prompter;
  prompter.Queue(ID::YES);
  const QString june = QStringLiteral("<TRANS BEGINDATE=\"2024-06-01\" ENDDATE=\"2024-06-30\"/>");
  // This time the cash account is left out of the file and the stock account has June as its
  // period, without any transactions. The purchase of 100 shares at 20 would fall in the deleted
  // period, but its money came from 现金.
  QCOMPARE(ImportText(Doc(accounts.arg(QString(), june), QStringLiteral("<INOUTDATA ADDTRANSTYPE=\"2\">")),
                      TInOut::AllSections, true),
           0);
  QVERIFY2(prompter.Texts().value(0).contains(QStringLiteral("1笔与其他账户之间的转账（现金）将保留")),
           qPrintable(prompter.Texts().value(0)));
  QCOMPARE(BalanceOf(QStringLiteral("现金")).ToString4(), QStringLiteral("-2000.0000"));
}

// An exchange (bill) currency is found again whether the file names it as the book does
// ("澳元(汇)") or plainly: a second import adds no second currency.
void TestImport::billCurrencyOnce_data()
{
  QTest::addColumn<QString>("name");
  QTest::newRow("named plainly") << "澳元";
  QTest::newRow("named as the book names it") << "澳元(汇)";
}

void TestImport::billCurrencyOnce()
{
  QFETCH(QString, name);
  // %1 stands in two places, so the account refers to the currency by the same spelling the
  // currency element uses. Both spellings have to lead to one currency.
  const QString text = Doc(QStringLiteral("<CURRENCYS><CURRENCY CNNAME=\"%1\" ENABBR=\"AUD\" CASHORBILL=\"1\" "
                                          "RMBPRICE=\"4.7\"/></CURRENCYS><ACCTLIST><ACCOUNT NAME=\"澳元现金\" "
                                          "TYPE=\"1\" CURRNAME=\"%1\" CURRTYPE=\"1\"/></ACCTLIST>")
                               .arg(name));
  QCOMPARE(ImportText(text), 0);
  QCOMPARE(ImportText(text), 0);
  // Whichever name the file used, the stored one carries the mark. The count covers both imports.
  QCOMPARE(Value(QStringLiteral("select count(*)||'/'||max(ChineseName) from TBCurrency where EnglishAbbr='AUD' "
                                "and CashOrBill=1")),
           QStringLiteral("1/澳元(汇)"));
  // The account must hang on that same currency, which would not follow from the count alone.
  QCOMPARE(Value(QStringLiteral("select c.ChineseName from TBStdAcct a join TBCurrency c on c.TransObjID=a.CurrType "
                                "where a.Name='澳元现金'")),
           QStringLiteral("澳元(汇)"));
}

// The book's own "删除并覆盖" export read back into it, twice: a household item's sale
// keeps its money and category rows, and the adjustment of a deleted account (written on
// its placeholder account) is entered once, not once more each time.
void TestImport::replaceModeReadTwice()
{
  // QVERIFY returns from the function it stands in, here the lambda. A failed save marks the test
  // as failed, but the lines after the call still run; the same goes for trade below.
  const auto account = [](TStdAcct &acct, const QString &name) {
    acct.Name = name;
    acct.CurrType = 1;
    QVERIFY(acct.Save());
  };
  TCashAcct cash, old;
  TPracAcct goods;
  account(cash, QStringLiteral("现金"));
  account(goods, QStringLiteral("家庭物品"));
  account(old, QStringLiteral("旧钱包"));
  TPracType kind;
  kind.TypeName = QStringLiteral("家具");
  QVERIFY(kind.Save());
  TPracObject chair;
  chair.PracName = QStringLiteral("椅子");
  chair.SetPracType(kind.ID);
  chair.SetMeasureCurrency(1);
  chair.Value = chair.InitValue = M("5000");
  QVERIFY(chair.Save());
  // Serves the purchase and the sale, since the sale class derives from the purchase class. Both
  // are given positive money; the class decides which way it goes.
  const auto trade = [&](TPracAssetBuy &t, const QDate &day, const char *money) {
    t.SetTransDate(day);
    t.GoodsAcct = goods.ID;
    t.CashAcct = cash.ID;
    t.ItemObjectID = chair.ID;
    t.SetQuantity(M("1"));
    t.SetMoney(M(money));
    QVERIFY(t.Save());
  };
  TPracAssetBuy buy;
  TPracAssetSell sale;
  trade(buy, QDate(2024, 3, 1), "5000");
  trade(sale, QDate(2024, 6, 1), "3500");
  TCashAdjust adjust;
  adjust.SetTransDate(QDate(2024, 4, 1));
  adjust.SetAccount(old.ID);
  adjust.TransObjectID = 1;
  adjust.SetAmount(M("200"));
  QVERIFY(adjust.Save());
  // the account is gone; its adjustment stays on account 0, as older books keep it
  Exec(QStringLiteral("update TBStatement set AcctID=0 where AcctID=?"), {old.ID});
  // The transaction refers to the account as well as its statement rows do, so both references are
  // moved to 0 before the account itself is deleted.
  Exec(QStringLiteral("update TBTransaction set AcctNo1=0 where AcctNo1=?"), {old.ID});
  Exec(QStringLiteral("delete from TBStdAcct where ID=?"), {old.ID});
  // The statements above changed the tables directly and not through the model's saves, so the
  // balances are built again from the rows.
  BuildAcctObjBalance();

  // Lists the rows of the household item's sale with account, category and amount. The left join
  // keeps rows that belong to no account, the category rows among them, and shows a dash for the
  // name. The fixed order makes the text comparable between rounds.
  const QString saleRows =
      QStringLiteral("select group_concat(x) from (select coalesce(a.Name, '-')||'/'||s.CategoryID||'/'||s.Amount as x "
                     "from TBStatement s join TBTransaction t on t.ID=s.TransID left join TBStdAcct a on a.ID=s.AcctID "
                     "where t.TransType=40 order by s.AcctID, s.ID)");
  const QString before = Value(saleRows);
  // Guards the later comparison: the sale must really have a cash row and an amount of 3500,
  // stored as 35000000. Otherwise two empty results would count as equal.
  QVERIFY2(before.contains(QStringLiteral("现金/")) && before.contains(QStringLiteral("/35000000")),
           qPrintable(before));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("replace.xml"));
  TExport exporter;
  exporter.SelectAllSections();
  // Mode 2 is chosen on the export side; the importers below are given no mode of their own. The
  // period covers all three transactions, so each round has to replace every one of them.
  exporter.AddTransType = 2;
  exporter.BeginDate = QDate(2024, 1, 1);
  exporter.EndDate = QDate(2024, 12, 31);
  QCOMPARE(exporter.ExportToFile(file, nullptr), 0);
  // Counts the transactions on the account that stands in for deleted ones of type 1.
  const QString placeholder = QStringLiteral(
      "select count(*) from TBTransaction t join TBStdAcct a on a.ID=t.AcctNo1 where a.Name='已注销1类型'");
  // The first round meets the adjustment on account 0, the second finds it on the placeholder
  // account the first one used. One transaction there after each round means that neither added
  // another.
  for (int round = 1; round <= 2; ++round) {
    TImport importer;
    importer.SelectAllSections();
    QCOMPARE(importer.ImportFromFile(file, nullptr), 0);
    QCOMPARE(Value(saleRows), before);
    // 5000 paid for the chair and 3500 received for it leave -1500.
    QCOMPARE(BalanceOf(QStringLiteral("现金")).ToString4(), QStringLiteral("-1500.0000"));
    QCOMPARE(Value(placeholder), QStringLiteral("1"));
  }
}

// A replaced period that drops a purchase (paid from the account itself) changes the
// cost of a later sale, also where no purchase after it is entered again.
void TestImport::laterSaleCostAfterReplacement()
{
  const QString accounts =
      QStringLiteral("<ACCTLIST>%1<ACCOUNT NAME=\"股票\" TYPE=\"8\" CURRNAME=\"人民币\" CURRTYPE=\"0\">%2</ACCOUNT>"
                     "</ACCTLIST><SECURITIES><SECURITY TYPE=\"0\" NAME=\"招商银行\" CODE=\"600036\"/></SECURITIES>");
  // Names no FUNDACCTNAME, so the stock account pays for the shares itself. No other account is
  // involved, and nothing holds the June purchase back from deletion as in
  // keptTradeNamesItsCashAccount.
  const auto buy = [](const char *day, const char *price, const char *money) {
    return QStringLiteral("<TRANS TRANSDATE=\"%1\" TRANSTYPE=\"13\"><STOCKBUY INVESTACCTNAME=\"股票\" "
                          "BONDNAME=\"600036\" PRICE=\"%2\" QUANTITY=\"100\" CASHSUM=\"%3\"/>"
                          "</TRANS>")
        .arg(QLatin1String(day), QLatin1String(price), QLatin1String(money));
  };
  const QString sale = QStringLiteral(
      "<TRANS TRANSDATE=\"2024-07-10\" TRANSTYPE=\"14\"><STOCKSELL INVESTACCTNAME=\"股票\" BONDNAME=\"600036\" "
      "PRICE=\"30\" QUANTITY=\"50\" CASHSUM=\"1500\"/></TRANS>");
  QCOMPARE(ImportText(Doc(accounts.arg(CashAcct, QString()) + QStringLiteral("<TRANSLIST>") +
                          buy("2024-05-10", "20", "2000") + buy("2024-06-10", "10", "1000") + sale +
                          QStringLiteral("</TRANSLIST>"))),
           0);
  // Of the rows that the sale writes on the stock account, the one with a negative amount is the
  // shares going out. Its cost is negative too, hence the minus sign.
  const QString saleCost = QStringLiteral(
      "select -s.Cost from TBStatement s join TBTransaction t on t.ID=s.TransID where t.TransType=14 and s.Amount<0 "
      "and s.AcctID=(select ID from TBStdAcct where Name='股票')");
  // Average cost over both purchases: 3000 for 200 shares is 15 each, so the 50 sold cost 750,
  // stored as 7500000.
  QCOMPARE(Value(saleCost), QStringLiteral("7500000"));
  const QString june = QStringLiteral("<TRANS BEGINDATE=\"2024-06-01\" ENDDATE=\"2024-06-30\"/>");
  // June's statement has no purchase
  QCOMPARE(ImportText(Doc(accounts.arg(CashAcct, june), QStringLiteral("<INOUTDATA ADDTRANSTYPE=\"2\">"))), 0);
  // With the June purchase gone, the remaining 100 shares cost 20 each and the 50 sold cost 1000.
  // The sale in July lies outside the replaced period and is not in the file, so its cost has to
  // be worked out again without the sale being entered anew.
  QCOMPARE(Value(saleCost), QStringLiteral("10000000"));
}

void TestImport::diaryAndPlans_data()
{
  QTest::addColumn<QString>("body");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("expected");
  // The entry already in the book reads abc at 08:30. The file writes the hour with one digit,
  // which must be taken as the same time, and its ABC is no new content.
  QTest::newRow("a diary entry of the same content, letter case aside, changes nothing")
      << "<DIARYS><DIARY DATE=\"2024-06-01 8:30:00\" CONTENT=\"ABC\"/></DIARYS>"
      << "select group_concat(Content) from TBDiary"
      << "abc";
  // The text is added to the existing entry without a separator; a second entry for the date would
  // have shown as abc,def.
  QTest::newRow("another content of that date is appended")
      << "<DIARYS><DIARY DATE=\"2024-06-01 8:30:00\" CONTENT=\"def\"/></DIARYS>"
      << "select group_concat(Content) from TBDiary"
      << "abcdef";
  QTest::newRow("a one-off plan with no repetitions is stored with one")
      << "<PLANS><PLAN NAME=\"买书\" PlanType=\"3\" TransType=\"2\" ACCTNAME=\"现金\" CategoryName=\"餐饮\" "
         "Amount=\"-500\" BEGINDATE=\"2024-09-01\" Cyc=\"0\" REPEATTIMES=\"0\" AutoExecute=\"True\"/></PLANS>"
      << "select RepeatTimes||'/'||(AutoExecute<>0) from TBSchedule where Describe='买书'"
      << "1/1";
  // The file gives the expense with a minus. It must arrive on the cash account as -500, stored as
  // -5000000, and not be turned round a second time because the type is an expense.
  QTest::newRow("a planned expense of 500 stays an expense of 500")
      << "<PLANS><PLAN NAME=\"买书\" PlanType=\"3\" TransType=\"2\" ACCTNAME=\"现金\" CategoryName=\"餐饮\" "
         "Amount=\"-500\" BEGINDATE=\"2024-09-01\" Cyc=\"1\" REPEATTIMES=\"3\"/></PLANS>"
      << "select sum(s.Amount) from TBPlanStatement s join TBStdAcct a on a.ID=s.AcctID where a.Name='现金'"
      << "-5000000";
  // The body has an account list of its own, so this document contains two, and both 现金 and the
  // loan account are known when the plan is read. The plan is dropped because of the kind of
  // account, not for want of one.
  QTest::newRow("a plan on a loan account is not imported")
      << "<ACCTLIST><ACCOUNT NAME=\"房贷\" TYPE=\"6\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></ACCTLIST>"
         "<PLANS><PLAN NAME=\"还贷\" PlanType=\"3\" TransType=\"2\" ACCTNAME=\"房贷\" CategoryName=\"餐饮\" "
         "Amount=\"-500\" BEGINDATE=\"2024-09-01\" Cyc=\"1\" REPEATTIMES=\"3\"/></PLANS>"
      << "select count(*) from TBSchedule where Describe='还贷'"
      << "0";
}

void TestImport::diaryAndPlans()
{
  QFETCH(QString, body);
  QFETCH(QString, query);
  QFETCH(QString, expected);
  // The diary entry and the expense category that the cases build on; both are there for every
  // row.
  Exec(QStringLiteral("insert into TBDiary (Content, TheDate) values ('abc', '2024-06-01 08:30:00')"));
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (902, 0, '餐饮', 2, 1)"));
  QCOMPARE(ImportText(Doc(QStringLiteral("<ACCTLIST>%1</ACCTLIST>").arg(CashAcct) + body)), 0);
  QCOMPARE(Value(query), expected);
}

// A book exported and imported into a new book gives the same accounts, balances,
// categories, budgets, reminders and plans.
void TestImport::roundTrip()
{
  // Written directly with fixed IDs, so that the lines below can refer to accounts 1 and 2 and to
  // categories 901 to 903. The imported book may number them differently.
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (1, '现金', 1, 0, 1)"));
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (2, '工资卡', 2, 0, 1)"));
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (901, 0, '工资', 1, 3)"));
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (902, 0, '餐饮', 2, 2)"));
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (903, 902, '午餐', 2, 1)"));
  Exec(QStringLiteral("insert into TBBudget (ID, Name, Description, CurrTypeID, BeginDate, EndDate, BudgetWay) "
                      "values (1, '年度预算', '', 1, '2024-01-01', '2024-12-31', 1)"));
  Exec(QStringLiteral("insert into TBBudgetItem (BudgetID, CategoryID, Sum1, Sum2, Sum3, Sum4, Sum5, Sum6, Sum7, "
                      "Sum8, Sum9, Sum10, Sum11, Sum12) values (1, 902, 1000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
  Exec(QStringLiteral("update TBRemindTypeSet set IsRemind=0 where ID=5"));
  // Needed before the model saves anything, because the accounts were inserted behind its back.
  BuildAcctObjBalance();
  // The type is not used: what reaches the model is the category, 901 of type 1 or 903 of type 2.
  // The account and the amount come from the call.
  const auto incExp = [](int type, int acct, int category, const char *amount) {
    TIncExp t;
    t.SetTransDate(QDate(2024, 6, 30));
    t.SetAccount(acct);
    t.SetCategory(category);
    t.SetAmount(M(amount));
    QVERIFY(t.Save());
    Q_UNUSED(type);
  };
  incExp(TTT_Inc, 2, 901, "8000");
  incExp(TTT_Exp, 1, 903, "35");
  TPlanTrans plan;
  plan.Type = SchedulePlan;
  plan.Describe = QStringLiteral("午饭计划");
  plan.BeginDate = QDate(2024, 8, 5);
  plan.SetCyc(CycMonth);
  plan.Frequency = 1;
  plan.RepeatTimes = 12;
  plan.AutoExecute = true;
  auto *planned = dynamic_cast<TIncExp *>(plan.CreateTransaction(TTT_Exp));
  planned->SetTransDate(plan.BeginDate);
  planned->SetAccount(1);
  planned->SetCategory(902);
  planned->SetAmount(M("500"));
  QVERIFY(plan.Save());

  // Describes the open book by names and amounts, without IDs, so that it can be called on both
  // books. Categories below ID 100 are left out; those made here lie above. A query without rows
  // gives a text as well, so something lost in the import shows as a difference.
  const auto snapshot = [] {
    return QStringList{
        Value(QStringLiteral("select group_concat(x) from (select Name||AcctType||CurrType as x from TBStdAcct "
                             "order by Name)")),
        BalanceOf(QStringLiteral("现金")).ToString4(),
        BalanceOf(QStringLiteral("工资卡")).ToString4(),
        Value(
            QStringLiteral("select group_concat(x) from (select c.CName||c.CType||coalesce(p.CName, '') as x "
                           "from TBCategory c left join TBCategory p on p.ID=c.ID1 where c.ID>=100 order by c.CName)")),
        Value(QStringLiteral("select group_concat(x) from (select b.Name||i.Sum1 as x from TBBudget b join "
                             "TBBudgetItem i on i.BudgetID=b.ID order by b.Name)")),
        Value(
            QStringLiteral("select group_concat(IsRemind<>0) from (select IsRemind from TBRemindTypeSet order by ID)")),
        Value(QStringLiteral(
            "select group_concat(x) from (select s.Describe||s.AutoExecute||s.RepeatTimes||p.Amount as x "
            "from TBSchedule s join TBPlanStatement p on p.TransID=s.PlanTransId order by s.Describe)"))};
  };
  // Plain texts, so they stay valid when the book they were read from is closed further down.
  const QStringList before = snapshot();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("book.xml"));
  TExport exporter;
  exporter.SelectAllSections();
  // Wide enough to take in every transaction, whatever its date.
  exporter.BeginDate = QDate(1900, 1, 1);
  exporter.EndDate = QDate(2100, 1, 1);
  QCOMPARE(exporter.ExportToFile(file, nullptr), 0);

  // Closes the exported book and opens an empty one. The file lies in its own temporary directory
  // and is not touched by the change, so from here on it is the one source of the data.
  init();  // a new book
  TImport importer;
  importer.SelectAllSections();
  QCOMPARE(importer.ImportFromFile(file, nullptr), 0);
  QCOMPARE(snapshot(), before);
}

KV_TEST_MAIN(TestImport)
// While another program writes into the shared database (another import), an import does
// not start: after the wait of a write it fails with the reason, the book as it was; once
// the other program is done, the same import goes through.
void TestImport::sharedDatabaseBusy()
{
  // Asks SQLite for the file behind the attached database called link. The name can be null or
  // empty when no file belongs to it, and then there would be nothing for a second connection to
  // lock.
  TDBConnect *connect = CurrentConnection();
  const char *shared = sqlite3_db_filename(connect->Handle(), "link");
  QVERIFY(shared && *shared);
  sqlite3 *other = nullptr;
  QCOMPARE(sqlite3_open(shared, &other), SQLITE_OK);
  // Takes the write lock at once, before anything is written, and keeps it until the rollback.
  // That is how the file looks to the importer while another program is writing.
  QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const int wait = connect->BusyTimeout();
  // Shortens the wait to 300 milliseconds for this test. The old value is kept and put back at the
  // end.
  connect->SetBusyTimeout(300);
  const QString text =
      Doc(QStringLiteral(
              "<CURRENCYS><CURRENCY CNNAME=\"泰铢\" ENABBR=\"THB\" CASHORBILL=\"0\" RMBPRICE=\"0.2\"/></CURRENCYS>"
              "<ACCTLIST>%1</ACCTLIST>")
              .arg(CashAcct));
  const QString before = BookContent();
  TImport importer;
  importer.Sections = TInOut::AllSections;
  QElapsedTimer took;
  took.start();
  QCOMPARE(importer.ImportXmlText(text, nullptr), int(TImport::Failed));
  // The upper bound is far above the 300 milliseconds to allow for slow machines, yet low enough
  // to notice an import that waits over and over.
  QVERIFY2(took.elapsed() < 3000, qPrintable(QString::number(took.elapsed())));
  // The caller must learn that the shared database was busy, and not just that the import failed.
  QCOMPARE(importer.ErrorText(), TImport::SharedBusyText());
  QCOMPARE(BookContent(), before);
  // Releases the lock; the other connection has written nothing, so the shared data is as before.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The same importer is used again on purpose: a failed start must not leave it in a state that
  // spoils the next attempt.
  QCOMPARE(importer.ImportXmlText(text, nullptr), int(TImport::Imported));
  QVERIFY(AccountIDOf(QStringLiteral("现金")) > 0);
  connect->SetBusyTimeout(wait);
}

#include "tst_import.moc"

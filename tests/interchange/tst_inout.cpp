// The exchange document base: value forms written and read back through a whole
// document, the safe reader's refusals, section choices, finders and name lists.

#include "Gbk.h"
#include "InOut.h"
#include "NewsList.h"
#include "OnlineReply.h"
#include "Upgrade.h"
#include "InOutValue.h"
#include "KvMessages.h"
#include "KvTest.h"
#include "SettingUT.h"
#include "XmlSafeReader.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include "BookFixture.h"

namespace {
// A document with one record R carrying the attribute V, as bytes.
QByteArray OneValueDocument(const QString &value)
{
  // Passing true makes FindSection create the root and the section S when they are missing, so a
  // value x ends up as INOUTDATA/S/R with V="x". The tests that read the bytes back follow the
  // same path of names.
  TInOut io;
  io.FindSection(QStringLiteral("S"), true)->Append(QStringLiteral("R"))->Set(QStringLiteral("V"), value);
  return io.Document().ToBytes();
}

// levels elements named name, each inside the one before, made without recursion.
QByteArray Nested(const QByteArray &name, int levels)
{
  // Nested("A", 2) gives <A><A></A></A>: all opening tags first, then as many closing tags, with
  // nothing inside the innermost element. Callers wrap the result in a root of their own, so the
  // whole document is one level deeper.
  QByteArray open = "<" + name + ">", close = "</" + name + ">";
  return open.repeated(levels) + close.repeated(levels);
}

// Counts the progress messages it receives.
class ProgressCounter : public QObject {
public:
  // Number of ImportStep messages seen so far. It is never reset, so each test makes its own
  // counter.
  int steps = 0;
  // The value carried by the latest ImportTotal message; a later one overwrites it.
  qintptr total = 0;
  // The tests compare the counters right after the calls without running an event loop, so they
  // count on the messages being delivered synchronously. Messages that were merely queued would
  // leave both values at 0.
  bool event(QEvent *e) override
  {
    // The type check comes before the cast to TKvMessage below: only an event with the ImportTotal
    // number is taken to be of that class. Both progress messages are reported as handled, and
    // other events go to the base class.
    if (e->type() == QEvent::Type(KvMsg::ImportStep))
      ++steps;
    else if (e->type() == QEvent::Type(KvMsg::ImportTotal))
      total = static_cast<TKvMessage *>(e)->WParam;
    else
      return QObject::event(e);
    return true;
  }
};
}

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// supplies the rows for the slot it is named after. The tests build their own documents and share
// only m_settings, so a test that changes a setting must put it back for those after it.
class TestInOut : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void valueForms_data();
  void valueForms();
  void encodings_data();
  void encodings();
  void refusals_data();
  void refusals();
  void refusedBeforeAnyRecord();
  void otherRootsAndText();
  void rootParameters_data();
  void rootParameters();
  void descriptions();
  void optionsWithoutSection();
  void findSection();
  void finders();
  void nameLists();
  void progress();
  void readingProgress_data();
  void readingProgress();
  void fileRoundTrip();
  void passwordsNeverTravel();
  void limitFromSettings();
  void deepDocumentsAreRefused_data();
  void deepDocumentsAreRefused();
  void deepTreesAreFreedAndWalked();
  void textThatIsNotText_data();
  void textThatIsNotText();
  void byteOrderMarks_data();
  void byteOrderMarks();
  void manyAttributesAreRefused();
  void manyNamesAndRecordsInTime();

private:
  // Created once before the first test and kept to the end. Values written to its ini file
  // therefore outlive the test that wrote them.
  std::unique_ptr<TSettings> m_settings;
};

// value as the program holds it -> text in the file -> value read back.
void TestInOut::valueForms_data()
{
  QTest::addColumn<QString>("form");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<QString>("written");
  QTest::addColumn<QVariant>("back");

  // Raw money counts ten-thousandths: 1000000 is 100 and -1 is -0.0001. The raw value stays an
  // integer throughout, because a double cannot hold 12345678901234567 exactly (it lies above
  // 2^53).
  auto money = [](qint64 raw) { return QVariant::fromValue(Money::FromRaw(raw)); };
  QTest::newRow("money 100") << "money" << money(1000000) << "100" << money(1000000);
  QTest::newRow("money 12.3400") << "money" << money(123400) << "12.34" << money(123400);
  QTest::newRow("money -0.0001") << "money" << money(-1) << "-0.0001" << money(-1);
  QTest::newRow("money 0") << "money" << money(0) << "0" << money(0);
  QTest::newRow("money large") << "money" << money(12345678901234567) << "1234567890123.4567"
                               << money(12345678901234567);
  // A number is expected back as the value its text stands for, not always as the double that went
  // in, which is why the rows give value and back separately.
  QTest::newRow("number rate") << "number" << QVariant(0.0225) << "0.0225" << QVariant(0.0225);
  // In doubles 0.1 + 0.2 is 0.30000000000000004. The writer has to round that noise away, so the
  // value read back is 0.3 and differs in its last bits from the one written.
  QTest::newRow("number sum noise") << "number" << QVariant(0.1 + 0.2) << "0.3" << QVariant(0.3);
  QTest::newRow("number large, no exponent") << "number" << QVariant(1.5e20) << "150000000000000000000"
                                             << QVariant(1.5e20);
  QTest::newRow("number small, no exponent") << "number" << QVariant(-2.5e-7) << "-0.00000025" << QVariant(-2.5e-7);
  QTest::newRow("Boolean true") << "bool" << QVariant(true) << "True" << QVariant(true);
  QTest::newRow("Boolean false") << "bool" << QVariant(false) << "False" << QVariant(false);
  QTest::newRow("date") << "date" << QVariant(QDateTime(QDate(2024, 6, 5), QTime(0, 0), Qt::UTC)) << "2024-06-05"
                        << QVariant(QDateTime(QDate(2024, 6, 5), QTime(0, 0), Qt::UTC));
  // The hour is written without a leading zero while minutes and seconds keep theirs, so 09:05:07
  // becomes 9:05:07. A time of midnight is left out altogether, as the row above shows.
  QTest::newRow("date with time") << "date" << QVariant(QDateTime(QDate(2024, 6, 5), QTime(9, 5, 7), Qt::UTC))
                                  << "2024-06-05 9:05:07" << QVariant(QDateTime(QDate(2024, 6, 5), QTime(9, 5, 7), Qt::UTC));
  // A null date is written as an empty attribute, and the empty text must parse back to a null
  // date rather than to some first day of a calendar.
  QTest::newRow("zero date") << "date" << QVariant(QDateTime()) << "" << QVariant(QDateTime());
  // The test hands text values to the document unchanged, so the tab and the control characters
  // have to be dropped by the document itself on the way to its bytes. The ordinary space stays.
  QTest::newRow("text with tab and control") << "text" << QVariant(QStringLiteral("午\t饭\x01\x1f 费"))
                                             << "午饭 费" << QVariant(QStringLiteral("午饭 费"));
  // Line breaks must be written as character references: an XML parser turns a literal line break
  // inside an attribute value into a space, so the text would come back on one line.
  QTest::newRow("text with CR LF") << "text" << QVariant(QStringLiteral("一\r\n二\n")) << "一&#13;&#10;二&#10;"
                                   << QVariant(QStringLiteral("一\r\n二\n"));
  QTest::newRow("text with markup") << "text" << QVariant(QStringLiteral("A&B <\"x\">"))
                                    << "A&amp;B &lt;&quot;x&quot;&gt;" << QVariant(QStringLiteral("A&B <\"x\">"));
  QTest::newRow("text beyond GBK") << "text" << QVariant(QStringLiteral("𠀀€·")) << "𠀀€·"
                                   << QVariant(QStringLiteral("𠀀€·"));
}

void TestInOut::valueForms()
{
  QFETCH(QString, form);
  QFETCH(QVariant, value);
  QFETCH(QString, written);
  QFETCH(QVariant, back);

  QString text;
  if (form == u"money")
    text = InOutValue::MoneyText(value.value<Money>());
  else if (form == u"number")
    text = InOutValue::NumberText(value.toDouble());
  else if (form == u"bool")
    text = InOutValue::BoolText(value.toBool());
  else if (form == u"date")
    text = InOutValue::DateText(value.toDateTime());
  else
    text = value.toString();

  // Value functions alone are not enough here: the text goes through a full document, so escaping,
  // encoding and parsing are tested together with the form.
  const QByteArray bytes = OneValueDocument(text);
  const QString fileText = Gbk::Decode(bytes);
  // The blank before V and both quotes are part of the text searched for, so the whole attribute
  // value is pinned. An expected "100" does not match a file that holds "100.0000".
  QVERIFY2(fileText.contains(QStringLiteral(" V=\"%1\"").arg(written)), qPrintable(fileText));

  TXmlDocument doc;
  TXmlSafeReader reader;
  QCOMPARE(reader.Read(bytes, QStringLiteral("INOUTDATA"), doc), TXmlSafeReader::Ok);
  const QString read = doc.Root()->Child(QStringLiteral("S"))->Child(QStringLiteral("R"))->Get(QStringLiteral("V"));
  if (form == u"money") {
    Money m;
    QVERIFY(InOutValue::ParseMoney(read, m));
    // Raw values are compared so that a difference of one ten-thousandth counts.
    QCOMPARE(m.Raw(), back.value<Money>().Raw());
  } else if (form == u"number") {
    double d = 0;
    QVERIFY(InOutValue::ParseNumber(read, d));
    QCOMPARE(d, back.toDouble());
  } else if (form == u"bool") {
    // The default handed in is the opposite of the expected result. If the text were not
    // recognised and the default came back, the comparison would fail.
    QCOMPARE(InOutValue::ParseBool(read, !back.toBool()), back.toBool());
  } else if (form == u"date") {
    QCOMPARE(InOutValue::ParseDate(read), back.toDateTime());
  } else {
    QCOMPARE(read, back.toString());
  }
}

// The declaration names GB2312 while GBK holds every text, GB18030 once one needs it;
// a reader takes the three (and UTF-8) alike.
void TestInOut::encodings_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("declared");
  QTest::newRow("GBK text") << QStringLiteral("工资收入") << QStringLiteral("GB2312");
  QTest::newRow("GBK beyond GB2312") << QStringLiteral("镕基金") << QStringLiteral("GB2312");
  QTest::newRow("beyond GBK") << QStringLiteral("𠮷野家") << QStringLiteral("GB18030");
}

void TestInOut::encodings()
{
  QFETCH(QString, text);
  QFETCH(QString, declared);
  const QByteArray bytes = OneValueDocument(text);
  QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"" + declared.toLatin1() + "\"?>"), bytes.left(60));
  // The declaration alone could be right over wrong bytes, so the encoded text must also appear in
  // the document as it is.
  QVERIFY(bytes.contains(Gbk::Encode(text)));

  // Cuts the declaration off behind its "?>", so the same body bytes can be put under other
  // encoding names.
  const QByteArray body = bytes.mid(bytes.indexOf("?>") + 2);
  // The body keeps its bytes while the name changes, so 𠮷, which needs a four-byte GB18030
  // sequence, has to be read even under a declaration of GB2312 or GBK. The lower-case entry shows
  // that the case of the name does not matter.
  for (const char *name : {"GB2312", "GBK", "GB18030", "gb2312"}) {
    TXmlDocument doc;
    TXmlSafeReader reader;
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"" + QByteArray(name) + "\"?>" + body;
    QCOMPARE(reader.Read(file, QStringLiteral("INOUTDATA"), doc), TXmlSafeReader::Ok);
    QCOMPARE(doc.Root()->Child(QStringLiteral("S"))->Child(QStringLiteral("R"))->Get(QStringLiteral("V")), text);
  }
  TXmlDocument doc;
  TXmlSafeReader reader;
  const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><INOUTDATA><S><R V=\"" + text.toUtf8()
                          + "\"/></S></INOUTDATA>";
  QCOMPARE(reader.Read(utf8, QStringLiteral("INOUTDATA"), doc), TXmlSafeReader::Ok);
  QCOMPARE(doc.Root()->Child(QStringLiteral("S"))->Child(QStringLiteral("R"))->Get(QStringLiteral("V")), text);
}

void TestInOut::refusals_data()
{
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<qint64>("limit");
  QTest::addColumn<int>("result");
  // One MiB is far above the size of the samples, so a row that uses it can be refused only for
  // its content, not for its size.
  const qint64 big = 1 << 20;
  QTest::newRow("not well-formed") << QByteArray("<INOUTDATA><PERSONS><PERSON NAME=\"a\"></PERSONS></INOUTDATA>")
                                   << big << int(TXmlSafeReader::NotWellFormed);
  QTest::newRow("empty") << QByteArray() << big << int(TXmlSafeReader::NotWellFormed);
  QTest::newRow("text, no XML") << QByteArray("this is no document") << big << int(TXmlSafeReader::NotWellFormed);
  // Expanding b would give sixteen letters, harmless in itself. The expected result is HasDtd
  // because the document type declaration alone is ground for refusal, before any entity matters.
  QTest::newRow("entity expansion") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE INOUTDATA [<!ENTITY a \"aaaa\">"
                                                  "<!ENTITY b \"&a;&a;&a;&a;\">]><INOUTDATA X=\"&b;\"/>")
                                    << big << int(TXmlSafeReader::HasDtd);
  QTest::newRow("external DTD") << QByteArray("<!DOCTYPE INOUTDATA SYSTEM \"file:///etc/passwd\"><INOUTDATA/>")
                                << big << int(TXmlSafeReader::HasDtd);
  // With no DTD present an unknown entity is an ordinary syntax error, so the result differs from
  // that of the two rows above.
  QTest::newRow("undeclared entity") << QByteArray("<INOUTDATA X=\"&secret;\"/>") << big
                                     << int(TXmlSafeReader::NotWellFormed);
  // The document is 33 bytes long and the limit 20. It is otherwise well-formed with the right
  // root, so only the size can lead to the refusal.
  QTest::newRow("beyond the limit") << QByteArray("<INOUTDATA><PERSONS/></INOUTDATA>") << qint64(20)
                                    << int(TXmlSafeReader::TooLarge);
  QTest::newRow("wrong root") << QByteArray("<SYSINFO><PERSONS/></SYSINFO>") << big << int(TXmlSafeReader::WrongRoot);
  QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"Big5\"?><INOUTDATA/>") << big
                                    << int(TXmlSafeReader::BadEncoding);
  QTest::newRow("text after the root") << QByteArray("<INOUTDATA/>hello") << big
                                      << int(TXmlSafeReader::NotWellFormed);
}

void TestInOut::refusals()
{
  QFETCH(QByteArray, bytes);
  QFETCH(qint64, limit);
  QFETCH(int, result);
  TXmlDocument doc;
  TXmlSafeReader reader(limit);
  QCOMPARE(int(reader.Read(bytes, QStringLiteral("INOUTDATA"), doc)), result);
  // After any refusal the caller must find an empty document and a reason, never a part of what
  // was parsed up to the error.
  QVERIFY(doc.IsEmpty());
  QVERIFY(!reader.ErrorText().isEmpty());
}

// A document broken at its end hands no record to the reader before it is refused.
void TestInOut::refusedBeforeAnyRecord()
{
  // The list holds 2000 complete records and the unclosed element comes only after them. A reader
  // that handed records on while still parsing for the first time would have passed on all 2000
  // before meeting the error.
  QByteArray bytes = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<INOUTDATA><TRANSLIST>";
  for (int i = 0; i < 2000; ++i)
    bytes += "<TRANS TRANSTYPE=\"1\"/>";
  bytes += "</TRANSLIST><BROKEN></INOUTDATA>";
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TXmlDocument doc;
  TXmlSafeReader reader;
  int records = 0;
  // The section name selects the list whose records go to the callback one at a time. The count is
  // raised before it is compared, so the callback returns true for each record.
  QCOMPARE(reader.Read(buffer, QStringLiteral("INOUTDATA"), doc, QStringLiteral("TRANSLIST"),
                       [&records](const TXmlElement &) { return ++records > 0; }),
           TXmlSafeReader::NotWellFormed);
  QCOMPARE(records, 0);

  // The buffer works directly on bytes, so it is closed while the array changes. Opening it again
  // also puts the read position back to the start, where the first Read had moved it on.
  buffer.close();
  bytes.replace("<BROKEN>", "");
  buffer.open(QIODevice::ReadOnly);
  QCOMPARE(reader.Read(buffer, QStringLiteral("INOUTDATA"), doc, QStringLiteral("TRANSLIST"),
                       [&records](const TXmlElement &) { return ++records > 0; }),
           TXmlSafeReader::Ok);
  QCOMPARE(records, 2000);
  // Records handed to the callback are not kept in the tree as well: the list element is there but
  // has no children. This is what lets a long list be read without holding all of it.
  QCOMPARE(doc.Root()->Child(QStringLiteral("TRANSLIST"))->ChildCount(), 0);
}

// A reply of another document type is read under its own root, with its texts.
void TestInOut::otherRootsAndText()
{
  TXmlDocument doc;
  TXmlSafeReader reader;
  QCOMPARE(reader.Read(QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<RATES>\n  <RATE CODE=\"USD\">7.1</RATE>\n"
                                  "  <!-- comment --><RATE CODE=\"HKD\">0.91</RATE>\n</RATES>"),
                       QStringLiteral("RATES"), doc),
           TXmlSafeReader::Ok);
  const QList<TXmlElement *> rates = doc.Root()->Children(QStringLiteral("RATE"));
  QCOMPARE(rates.size(), 2);
  QCOMPARE(rates[1]->Get(QStringLiteral("CODE")), QStringLiteral("HKD"));
  QCOMPARE(rates[1]->Text(), QStringLiteral("0.91"));
  // The line breaks and blanks between the RATE elements must not count as text of the root.
  QVERIFY(doc.Root()->Text().isEmpty());
}

void TestInOut::rootParameters_data()
{
  QTest::addColumn<QByteArray>("root");
  QTest::addColumn<QString>("version");
  QTest::addColumn<bool>("keep");
  QTest::addColumn<int>("add");
  // Without attributes the result is version 0.9, balances kept and type 1, so these are the
  // defaults that ReadRootParameters applies.
  QTest::newRow("none") << QByteArray("<INOUTDATA><S/></INOUTDATA>") << "0.9" << true << 1;
  QTest::newRow("written") << QByteArray("<INOUTDATA VERSION=\"1.1\" KEEPACCTONLINEBALA=\"False\" ADDTRANSTYPE=\"2\"/>")
                           << "1.1" << false << 2;
  QTest::newRow("1 and 0") << QByteArray("<INOUTDATA KEEPACCTONLINEBALA=\"0\" ADDTRANSTYPE=\"3\"/>") << "0.9" << false
                           << 3;
}

void TestInOut::rootParameters()
{
  QFETCH(QByteArray, root);
  QFETCH(QString, version);
  QFETCH(bool, keep);
  QFETCH(int, add);
  TInOut io;
  // Both members start with values that differ from the row's expectation (no row expects 0). A
  // default that ReadRootParameters left unset would therefore show up instead of passing by
  // chance.
  io.KeepAcctOnlineBala = !keep;
  io.AddTransType = 0;
  TXmlSafeReader reader;
  QCOMPARE(reader.Read(root, QStringLiteral("INOUTDATA"), io.Document()), TXmlSafeReader::Ok);
  QVERIFY(io.ReadRootParameters());
  QCOMPARE(InOutValue::MoneyText(io.Version), version);
  QCOMPARE(io.KeepAcctOnlineBala, keep);
  QCOMPARE(io.AddTransType, add);

  // written as read
  TInOut out;
  out.KeepAcctOnlineBala = keep;
  out.AddTransType = add;
  out.WriteRootParameters();
  // The version written is 1.1 whatever the row read, while the other two parameters come from the
  // members. The root has no children here, which is why it closes itself.
  QVERIFY(out.Document().ToBytes().contains(
      QStringLiteral("<INOUTDATA VERSION=\"1.1\" KEEPACCTONLINEBALA=\"%1\" ADDTRANSTYPE=\"%2\"/>")
          .arg(keep ? u"True" : u"False")
          .arg(add)
          .toLatin1()));
}

void TestInOut::descriptions()
{
  // The two records spell the attribute differently, DESCRIPITON and DESCRIPTION, and
  // DescriptionOf must find the text under either. Dropping the first spelling would lose the
  // descriptions of files that carry it.
  const QByteArray bytes = "<INOUTDATA><CATEGORYLIST><CATEGORY NAME=\"餐饮\" DESCRIPITON=\"一日三餐\"/></CATEGORYLIST>"
                           "<PRACS><PRAC NAME=\"电视\" DESCRIPTION=\"客厅\"/></PRACS></INOUTDATA>";
  TInOut io;
  TXmlSafeReader reader;
  QCOMPARE(reader.Read(QString::fromUtf8(bytes).toUtf8(), QStringLiteral("INOUTDATA"), io.Document()),
           TXmlSafeReader::Ok);
  QCOMPARE(TInOut::DescriptionOf(*io.FindCategoryNode(QStringLiteral("餐饮"), false)), QStringLiteral("一日三餐"));
  QCOMPARE(TInOut::DescriptionOf(*io.FindPracNode(QStringLiteral("电视"), false)), QStringLiteral("客厅"));
}

void TestInOut::optionsWithoutSection()
{
  TInOut io;
  // This name must stay unused by other tests, as the check is about an ini section that does not
  // exist: nothing stored means that all sections are chosen.
  io.OptionSection = QStringLiteral("ExportOptionNeverWritten");
  io.LoadOptions();
  QCOMPARE(io.Sections, TInOut::AllSections);

  io.OptionSection = QStringLiteral("ExportOption");
  io.SetSection(TInOut::Budget, false);
  io.SetSection(TInOut::TransInfo, false);
  QVERIFY(io.SaveOptions());
  // A second object reads the options back, so the result can come only from the ini file and not
  // from members of the first.
  TInOut again;
  again.OptionSection = QStringLiteral("ExportOption");
  again.LoadOptions();
  // Each section is one bit of a 16-bit mask, and only the two switched off may be missing. The
  // cast is needed because the operators promote the operands to a wider integer, and QCOMPARE
  // wants both sides of one type.
  QCOMPARE(again.Sections, quint16(TInOut::AllSections & ~(1u << TInOut::Budget) & ~(1u << TInOut::TransInfo)));
  QCOMPARE(m_settings->IniFile().ReadString(QStringLiteral("ExportOption"), QStringLiteral("Budget"), {}),
           QStringLiteral("0"));
}

void TestInOut::findSection()
{
  TInOut io;
  // With false a search must change nothing. It may not even create the root, or a mere look-up
  // would turn an empty document into one with content.
  QVERIFY(!io.FindSection(QStringLiteral("PERSONS"), false));
  QVERIFY(io.Document().IsEmpty());
  QVERIFY(!io.FindPersonNode(QStringLiteral("张三"), false));
  QVERIFY(io.Document().IsEmpty());

  TXmlElement *persons = io.FindSection(QStringLiteral("PERSONS"), true);
  QVERIFY(persons);
  QCOMPARE(io.FindSection(QStringLiteral("PERSONS"), false), persons);
  // The exact bytes fix the layout of a file: CR LF line ends, two blanks of indentation per
  // level, childless elements closed in place, and a line break after the root.
  QCOMPARE(io.Document().ToBytes(),
           QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<INOUTDATA>\r\n  <PERSONS/>\r\n</INOUTDATA>\r\n"));
}

void TestInOut::finders()
{
  TInOut io;
  TXmlElement *acct = io.FindAccountNode(QStringLiteral("ICBC 工资卡"), true);
  // Accounts and account groups are matched without regard to case, persons further down only in
  // their exact case. Each kind of record has its own rule, which the look-ups in the book's name
  // lists share for accounts.
  QCOMPARE(io.FindAccountNode(QStringLiteral("icbc 工资卡"), false), acct);
  QCOMPARE(io.FindAccountNode(QStringLiteral("ICBC 工资卡"), true), acct);
  TXmlElement *group = io.FindAcctGroupNode(QStringLiteral("Family"), true);
  QCOMPARE(io.FindAcctGroupNode(QStringLiteral("FAMILY"), false), group);

  TXmlElement *person = io.FindPersonNode(QStringLiteral("Tom"), true);
  QVERIFY(!io.FindPersonNode(QStringLiteral("tom"), false));
  QCOMPARE(io.FindPersonNode(QStringLiteral("Tom"), false), person);
  QVERIFY(!io.FindOpenFundNode(QStringLiteral("华夏"), false));
  TXmlElement *fund = io.FindOpenFundNode(QStringLiteral("华夏成长"), true);
  // Asked again now that a fund whose name begins with 华夏 exists: a part of a short name must not
  // match.
  QVERIFY(!io.FindOpenFundNode(QStringLiteral("华夏"), false));
  // A fund created by the finder stores its name under SHORTNAME, whereas persons use NAME.
  QCOMPARE(fund->Get(QStringLiteral("SHORTNAME")), QStringLiteral("华夏成长"));

  // A currency is identified by its name together with the number passed, so 美元 with 0 and 美元 with
  // 1 are two records.
  TXmlElement *cash = io.FindCurrencyNode(QStringLiteral("美元"), 0, true);
  TXmlElement *bill = io.FindCurrencyNode(QStringLiteral("美元"), 1, true);
  QVERIFY(cash != bill);
  QCOMPARE(io.FindCurrencyNode(QStringLiteral("美元"), 1, false), bill);

  // The account and the group share one parent list. Its two children also show that the repeated
  // search with true found the account again and did not add a second one.
  QCOMPARE(TInOut::FindChildNode(io.Document().Root(), QStringLiteral("ACCTLIST"))->ChildCount(), 2);
  QVERIFY(!TInOut::FindChildNode(acct, QStringLiteral("TRANS")));
}

void TestInOut::nameLists()
{
  // LoadNameLists reads from an open book, so the book has to exist before the rows are inserted
  // and must outlive the look-ups. The currency 人民币 is not inserted here and comes from the
  // template.
  KvTest::TemplateBook book;
  KvTest::Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (501, 'ICBC卡', 2, 0, 1)"));
  KvTest::Exec(QStringLiteral("insert into TBPerson (Name, Type) values ('Tom', 1)"));
  // The longer name is inserted first and has the lower ID, so a search that accepted names merely
  // containing 华夏 would be likely to answer 9001 instead of 9002.
  KvTest::Exec(QStringLiteral("insert into TBOpenFund (TransObjID, ShortName) values (9001, '华夏成长')"));
  KvTest::Exec(QStringLiteral("insert into TBOpenFund (TransObjID, ShortName) values (9002, '华夏')"));
  TInOut io;
  QVERIFY(io.LoadNameLists());
  QCOMPARE(io.AccountIDOf(QStringLiteral("icbc卡")), 501);
  QVERIFY(io.PersonIDOf(QStringLiteral("Tom")) > 0);
  QCOMPARE(io.CurrencyIDOf(QStringLiteral("人民币"), 0), 1);
  // a fund by its exact short name, never one whose name merely contains the text
  QCOMPARE(io.FundIDOf(QStringLiteral("华夏")), 9002);
  QCOMPARE(io.FundIDOf(QStringLiteral("华夏成长")), 9001);
  // 0 means not found. A part of a name, an empty name and an unknown one all give it, so no real
  // record may have the ID 0.
  QCOMPARE(io.FundIDOf(QStringLiteral("成长")), 0);
  QCOMPARE(io.FundIDOf(QString()), 0);
  QCOMPARE(io.AccountIDOf(QStringLiteral("没有这个账户")), 0);
}

void TestInOut::progress()
{
  TInOut io;
  io.StepProgress();  // no window: nothing sent, nothing fails
  // This maximum is set before any window is attached and must not reach the counter afterwards.
  io.SetProgressMax(10);
  ProgressCounter counter;
  io.ProgressWnd = &counter;
  io.SetProgressMax(0);
  QCOMPARE(counter.total, qintptr(0));
  io.SetProgressMax(7);
  io.StepProgress();
  io.StepProgress();
  QCOMPARE(counter.total, qintptr(7));
  QCOMPARE(counter.steps, 2);
}

namespace {
// A list of records of a little over steps x StepBytes, broken at its end when asked.
QByteArray LongList(int steps, bool broken)
{
  QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<INOUTDATA><TRANSLIST>";
  // The loop goes on while the size is at or below the mark, so the list ends just past it, by
  // less than one record plus the closing tags. With steps 2 that is two full steps and a short
  // rest, which makes three.
  while (bytes.size() <= steps * TXmlSafeReader::StepBytes)
    bytes += "<TRANS TRANSTYPE=\"1\" DESCRIPTION=\"午餐\" AMOUNT=\"12.50\"/>\n";
  return bytes + (broken ? "</TRANSLIST><BROKEN></INOUTDATA>" : "</TRANSLIST></INOUTDATA>");
}
}

void TestInOut::readingProgress_data()
{
  QTest::addColumn<bool>("broken");
  QTest::addColumn<bool>("fromFile");
  QTest::newRow("records handed on") << false << false;
  QTest::newRow("the file of an exchange") << false << true;
  QTest::newRow("broken at its end") << true << false;
}

// A long document moves the progress during the check and again during the reading, in
// steps of its size; a document refused at its end never reaches the reading.
void TestInOut::readingProgress()
{
  QFETCH(bool, broken);
  QFETCH(bool, fromFile);
  // The document is read in two passes, a check and then the reading itself. Three steps in each
  // make the total of 6 expected below. The array must stay alive while the buffer reads from it.
  QByteArray bytes = LongList(2, broken);  // 3 steps a pass
  if (fromFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xml"));
    KvTest::WriteFile(path, bytes);
    TInOut io;
    ProgressCounter counter;
    io.ProgressWnd = &counter;
    QCOMPARE(io.LoadFromFile(path), int(TXmlSafeReader::Ok));
    QCOMPARE(counter.total, qintptr(6));
    QCOMPARE(counter.steps, 6);
    return;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TXmlDocument doc;
  TXmlSafeReader reader;
  int records = 0;
  QList<int> recordsAtStep;  // the records handed on when each step came
  // The callback notes how many records had been handed on when each step arrived, which tells the
  // two passes apart. done counts from 1, and a failed QCOMPARE in here leaves only the lambda,
  // though the test is still marked as failed.
  reader.SetProgress([&](int done, int total) {
    QCOMPARE(total, 6);
    QCOMPARE(done, int(recordsAtStep.size()) + 1);
    recordsAtStep.append(records);
  });
  const auto result = reader.Read(buffer, QStringLiteral("INOUTDATA"), doc, QStringLiteral("TRANSLIST"),
                                  [&records](const TXmlElement &) { return ++records > 0; });
  if (broken) {
    QCOMPARE(result, TXmlSafeReader::NotWellFormed);
    // Two of the three steps of the check arrive. The third would mark its end, which is never
    // reached because the error comes first, and no record is handed on. The total announced is 6
    // all the same, as the lambda checks.
    QCOMPARE(recordsAtStep, QList<int>({0, 0}));
    return;
  }
  QCOMPARE(result, TXmlSafeReader::Ok);
  QCOMPARE(recordsAtStep.size(), 6);
  // The first three steps belong to the check, during which no record may be handed on.
  QCOMPARE(recordsAtStep.mid(0, 3), QList<int>({0, 0, 0}));
  // In the second pass records arrive between the steps: some by step 4, more by step 5, but not
  // yet all. Handing them on in one go at the end would leave the earlier counts at 0.
  QVERIFY(recordsAtStep[3] > 0 && recordsAtStep[4] > recordsAtStep[3] && recordsAtStep[4] < records);
  QCOMPARE(recordsAtStep[5], records);
}

// A document saved and loaded again is the same; a save that cannot be made leaves the
// file that was there as it was.
void TestInOut::fileRoundTrip()
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("导出.xml"));
  // Old content is put there first, so the save has to replace an existing file and not merely
  // create a new one.
  KvTest::WriteFile(path, "old");
  TInOut io;
  io.WriteRootParameters();
  io.FindPersonNode(QStringLiteral("张三"), true)->Set(QStringLiteral("TYPE"), QStringLiteral("0"));
  QString error;
  QVERIFY2(io.SaveToFile(path, &error), qPrintable(error));
  TInOut back;
  QCOMPARE(back.LoadFromFile(path, &error), int(TXmlSafeReader::Ok));
  QCOMPARE(back.Document().ToBytes(), io.Document().ToBytes());

  // The folder does not exist, so the save fails and must give a reason.
  QVERIFY(!io.SaveToFile(dir.filePath(QStringLiteral("missing/x.xml")), &error));
  QVERIFY(!error.isEmpty());
  // Hidden files are counted too: after a good save and a failed one only the exported file may be
  // left, with no temporary file beside it.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

  TInOut refused;
  KvTest::WriteFile(path, "<!DOCTYPE INOUTDATA [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><INOUTDATA A=\"&x;\"/>");
  QCOMPARE(refused.LoadFromFile(path, &error), int(TXmlSafeReader::HasDtd));
  QVERIFY(refused.Document().IsEmpty());
}

// A password is neither written into a file nor taken from one.
void TestInOut::passwordsNeverTravel()
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bank.xml"));
  TInOut io;
  // Append returns a pointer and Set a reference to the same element, so both attributes land on
  // ACCTDETAIL. The password does sit in the tree; it is the saving that must leave it out.
  io.FindAccountNode(QStringLiteral("网银卡"), true)
      ->Append(QStringLiteral("ACCTDETAIL"))
      ->Set(QStringLiteral("CARDNO"), QStringLiteral("6222"))
      .Set(QStringLiteral("PASSWORD"), QStringLiteral("s3cret"));
  QVERIFY(io.SaveToFile(path));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The card number from the same element shows that ACCTDETAIL was written, so the missing
  // password is not due to a missing element.
  QVERIFY(bytes.contains("CARDNO=\"6222\""));
  QVERIFY(!bytes.contains("PASSWORD"));
  QVERIFY(!bytes.contains("s3cret"));

  // Details occur under account groups as well as under accounts, and the password has to be
  // dropped in both places while the card number stays.
  KvTest::WriteFile(path, "<INOUTDATA><ACCTLIST><ACCTGROUP NAME=\"g\"><ACCTDETAIL PASSWORD=\"p1\"/></ACCTGROUP>"
                          "<ACCOUNT NAME=\"a\"><ACCTDETAIL CARDNO=\"1\" PASSWORD=\"p2\"/></ACCOUNT></ACCTLIST></INOUTDATA>");
  TInOut in;
  QCOMPARE(in.LoadFromFile(path), int(TXmlSafeReader::Ok));
  QVERIFY(!in.Document().ToBytes().contains("PASSWORD"));
  QCOMPARE(in.FindAccountNode(QStringLiteral("a"), false)->Child(QStringLiteral("ACCTDETAIL"))->Get(QStringLiteral("CARDNO")),
           QStringLiteral("1"));
}

// The size limit is a setting: a document beyond it is refused before it is read.
void TestInOut::limitFromSettings()
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.xml"));
  KvTest::WriteFile(path, "<INOUTDATA><PERSONS><PERSON NAME=\"a\"/></PERSONS></INOUTDATA>");
  TKVIniFile &ini = m_settings->IniFile();
  // Holds only while the key is absent from the ini file, so no earlier test may leave it behind.
  QCOMPARE(TXmlSafeReader::SettingMaxBytes(), TXmlSafeReader::DefaultMaxBytes);
  // The file is 60 bytes long, so a limit of 40 refuses it. The limit is expected in the error
  // text as well.
  QVERIFY(ini.WriteString(QStringLiteral("InOut"), QStringLiteral("MaxXmlBytes"), QStringLiteral("40")));
  TInOut io;
  QString error;
  QCOMPARE(io.LoadFromFile(path, &error), int(TXmlSafeReader::TooLarge));
  QVERIFY(io.Document().IsEmpty());
  QVERIFY(error.contains(QStringLiteral("40")));
  // The settings object serves the later tests too: a limit of 40 bytes left in place would make
  // them fail with TooLarge. The same file then loads, which shows that only the setting stood in
  // its way.
  QVERIFY(ini.DeleteKey(QStringLiteral("InOut"), QStringLiteral("MaxXmlBytes")));
  QCOMPARE(io.LoadFromFile(path, &error), int(TXmlSafeReader::Ok));
}

// Every reader of outside XML refuses a document nested 100,000 deep (without running
// out of stack on the way) and says why.
void TestInOut::deepDocumentsAreRefused_data()
{
  QTest::addColumn<QString>("reader");
  for (const char *reader : {"exchange file", "reply records", "reply text", "news", "upgrade"})
    QTest::newRow(reader) << QString::fromLatin1(reader);
}

void TestInOut::deepDocumentsAreRefused()
{
  QFETCH(QString, reader);
  const int levels = 100000;
  QString why;
  if (reader == u"exchange file") {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.xml"));
    KvTest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<INOUTDATA>" + Nested("PERSONS", levels) +
                                "</INOUTDATA>");
    TInOut io;
    QCOMPARE(io.LoadFromFile(path, &why), int(TXmlSafeReader::TooDeep));
    QVERIFY(io.Document().IsEmpty());
  } else if (reader.startsWith(u"reply")) {
    // For "reply text" the brackets are escaped, so the outer document is shallow and the nested
    // one is merely the text of its root. The refusal must then come from parsing that text in
    // turn.
    QByteArray records = Nested("SPJ", levels);
    if (reader == u"reply text")
      records.replace("<", "&lt;").replace(">", "&gt;");
    TXmlDocument doc;
    // The limit of 2^24 bytes is well above the reply: a level takes 11 bytes, or 23 when escaped,
    // which makes about 1.1 or 2.3 million. Depth is thus the only reason to refuse it, as the
    // check of the reason at the end requires.
    QVERIFY(!OnlineReply::Read("<?xml version=\"1.0\" encoding=\"utf-8\"?><string>" + records + "</string>",
                               qint64(1) << 24, doc, why));
  } else if (reader == u"news") {
    TNewsList news;
    int minutes = 0;
    TAdPicture picture;
    QVERIFY(!news.ReadReply("<COMMENDLIST INTERVAL=\"5\">" + Nested("COMMEND", levels) + "</COMMENDLIST>",
                            qint64(1) << 24, minutes, picture));
    QCOMPARE(news.Count(), 0);
    return;  // the news reader tells only the log
  } else {
    Upgrade::TReply reply;
    QVERIFY(!Upgrade::ReadReply("<ROOT>" + Nested("PACKAGEURL", levels) + "</ROOT>", qint64(1) << 24, reply, why));
  }
  QVERIFY2(why.contains(QStringLiteral("嵌套太深")), qPrintable(why));
}

// A tree the program builds may be deeper than any it reads: it is still freed,
// searched and copied without a call per level.
void TestInOut::deepTreesAreFreedAndWalked()
{
  // Twice the depth that the readers refuse. Append has no such limit, so the destructor, Elements
  // and Clear must work with loops; a call per level could exhaust the stack.
  const int levels = 200000;
  auto doc = std::make_unique<TXmlDocument>();
  TXmlElement *e = doc->CreateRoot(QStringLiteral("string"));
  for (int i = 0; i < levels; ++i)
    e = e->Append(QStringLiteral("SPJ"));
  // The search is made in lower case for elements named in upper case, so Elements ignores case.
  // It must also reach every level and not only direct children.
  QCOMPARE(OnlineReply::Elements(*doc->Root(), QStringLiteral("spj")).size(), qsizetype(levels));
  doc.reset();
  TXmlElement chain(QStringLiteral("A"));
  e = &chain;
  for (int i = 0; i < levels; ++i)
    e = e->Append(QStringLiteral("B"));
  // Clear frees all descendants, so e points to a freed element from here on and must not be used
  // again.
  chain.Clear();
  QCOMPARE(chain.ChildCount(), 0);
}

// Bytes that are not text in the document's encoding are refused, naming their line.
void TestInOut::textThatIsNotText_data()
{
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("line");
  const QByteArray gbk = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<INOUTDATA>\r\n  <S>\r\n";
  // 0x81 opens a two-byte GBK character, but 0x20 cannot be its second byte.
  QTest::newRow("invalid GBK") << gbk + "    <R V=\"\x81\x20\"/>\r\n  </S>\r\n</INOUTDATA>" << 4;
  // 0xC3 announces a two-byte UTF-8 sequence and 0x28 is no continuation byte. The element stands
  // on the third line.
  QTest::newRow("invalid UTF-8") << QByteArray(
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<INOUTDATA>\n<S V=\"\xc3\x28\"/>\n"
                                        "</INOUTDATA>")
                                 << 3;
  const QString utf16 = QStringLiteral("<?xml version=\"1.0\"?>\n<INOUTDATA><S><R V=\"汤姆\"/></S></INOUTDATA>");
  QTest::newRow("UTF-16 without a mark") << QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
                                         << 1;
  // The zero byte is added as an array of length 1, because a string literal taken as a C string
  // would end at it and lose the rest.
  QTest::newRow("NUL inside a tag") << gbk + "    <PERS" + QByteArray(1, '\0') + "ONS/>\r\n  </S>\r\n</INOUTDATA>" << 4;
  QTest::newRow("control character in a value") << gbk + "  </S>\r\n  <T V=\"a\x01b\"/>\r\n</INOUTDATA>" << 5;
  QTest::newRow("cut at the end") << QByteArray("<INOUTDATA>\n<S/>\n</INOUTDATA>\n\xe6\x88") << 4;
}

void TestInOut::textThatIsNotText()
{
  QFETCH(QByteArray, bytes);
  QFETCH(int, line);
  TXmlDocument doc;
  TXmlSafeReader reader;
  QCOMPARE(reader.Read(bytes, QStringLiteral("INOUTDATA"), doc), TXmlSafeReader::BadEncoding);
  QVERIFY(doc.IsEmpty());
  QVERIFY2(reader.ErrorText().contains(QStringLiteral("第%1行").arg(line)), qPrintable(reader.ErrorText()));
}

// A byte-order mark names the encoding: UTF-16 of either order is read as it is; a
// declaration that says otherwise is refused.
void TestInOut::byteOrderMarks_data()
{
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("read");
  // Puts the mark first and then splits each code unit into two bytes: "<" (U+003C) becomes 3C 00
  // in little-endian order and 00 3C in big-endian order.
  const auto utf16 = [](const QString &text, bool little) {
    QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
      const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
      bytes.append(little ? low : high).append(little ? high : low);
    }
    return bytes;
  };
  const QString body = QStringLiteral("<INOUTDATA>\r\n  <S>\r\n    <R V=\"汤姆\"/>\r\n  </S>\r\n</INOUTDATA>\r\n");
  const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n");
  QTest::newRow("UTF-16LE") << utf16(declared + body, true) << true;
  QTest::newRow("UTF-16BE") << utf16(declared + body, false) << true;
  QTest::newRow("UTF-16LE, no declaration") << utf16(body, true) << true;
  QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + body.toUtf8() << true;
  // The bytes are valid UTF-16 and the mark says so. Only the contradiction with the declared name
  // leads to the refusal.
  QTest::newRow("UTF-16 declared GB2312")
      << utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n") + body, true) << false;
}

void TestInOut::byteOrderMarks()
{
  QFETCH(QByteArray, bytes);
  QFETCH(bool, read);
  TXmlDocument doc;
  TXmlSafeReader reader;
  QCOMPARE(reader.Read(bytes, QStringLiteral("INOUTDATA"), doc),
           read ? TXmlSafeReader::Ok : TXmlSafeReader::BadEncoding);
  if (read)
    QCOMPARE(doc.Root()->Child(QStringLiteral("S"))->Child(QStringLiteral("R"))->Get(QStringLiteral("V")),
             QStringLiteral("汤姆"));
}

// The parser compares each attribute's name with every earlier one of its element: an
// element with more than the limit is refused before it reaches the parser.
void TestInOut::manyAttributesAreRefused()
{
  const auto element = [](int attributes) {
    QByteArray bytes = "<INOUTDATA><PERSONS><PERSON";
    // Each value holds a ">" inside its quotes, which must not be taken for the end of the tag;
    // otherwise the attributes behind it would escape the count. The quoted text in the comment
    // after the list must do no harm either.
    for (int i = 0; i < attributes; ++i)
      bytes += " A" + QByteArray::number(i) + "=\"x>y\"";
    return bytes + "/></PERSONS><!-- a=\"1\" --></INOUTDATA>";
  };
  TXmlDocument doc;
  TXmlSafeReader reader;
  // The limit is inclusive: an element with exactly MaxAttributes is still read, and all its
  // attributes arrive.
  QCOMPARE(reader.Read(element(TXmlSafeReader::MaxAttributes), QStringLiteral("INOUTDATA"), doc), TXmlSafeReader::Ok);
  QCOMPARE(doc.Root()->Child(QStringLiteral("PERSONS"))->Child(QStringLiteral("PERSON"))->Attributes().size(),
           qsizetype(TXmlSafeReader::MaxAttributes));
  QCOMPARE(reader.Read(element(200000), QStringLiteral("INOUTDATA"), doc), TXmlSafeReader::TooManyAttributes);
  // doc still held the tree of the successful read above, so a refused read must also clear what
  // was there before.
  QVERIFY(doc.IsEmpty());
  QVERIFY2(reader.ErrorText().contains(QStringLiteral("第1行")), qPrintable(reader.ErrorText()));
}

// The name lists and the record finders answer in the same time however many names and
// records came before: 100,000 of each are written and looked up well within the
// budget (a look-up through every earlier entry needs many times that).
void TestInOut::manyNamesAndRecordsInTime()
{
  const int count = 100000;
  QElapsedTimer clock;
  clock.start();
  TInOut io;
  for (int i = 0; i < count; ++i) {
    // "Card i" gets the ID i + 1, so the first one has 1 and not 0, which stands for not found.
    io.AppendName(TInOut::AccountList, QStringLiteral("Card %1").arg(i), i + 1);
    io.FindPersonNode(QStringLiteral("P%1").arg(i), true);
  }
  // The same name in other case comes second with another ID. The loop below still expects 8 for
  // "CARD 7", so the first entry of a name wins and later ones must not replace it.
  io.AppendName(TInOut::AccountList, QStringLiteral("CARD 7"), -1);
  for (int i = 0; i < count; ++i) {
    QCOMPARE(io.AccountIDOf(QStringLiteral("CARD %1").arg(i)), i + 1);
    QCOMPARE(io.FindPersonNode(QStringLiteral("P%1").arg(i), false)->Get(QStringLiteral("NAME")),
             QStringLiteral("P%1").arg(i));
  }
  // A fast index must keep the rules of the plain finders: persons stay case-sensitive although
  // account names do not.
  QVERIFY(!io.FindPersonNode(QStringLiteral("p7"), false));
  // Exactly one element per name: no search in the first loop added a second record, and those in
  // the second loop added nothing.
  QCOMPARE(io.FindSection(QStringLiteral("PERSONS"), false)->ChildCount(), count);
  QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
}

KV_TEST_MAIN(TestInOut)
#include "tst_inout.moc"

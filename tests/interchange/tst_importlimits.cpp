// The importer against files it must refuse without waiting, crashing or writing (a
// named pipe, a folder, a document nested too deep, bytes that are no text), and
// against large documents, which it reads and imports in time that grows with them.

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "BookFixture.h"
#include "Clock.h"
#include "DicTableUT.h"
#include "Import.h"
#include "KvTest.h"
#include "SettingUT.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using KvTest::BookContent;
using KvTest::Count;

class TestImportLimits : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();
  void refusedFiles_data();
  void refusedFiles();
  void deepPluginReply();
  void manyPersonsInTime();

private:
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::TemplateBook> m_book;
  QTemporaryDir m_dir;
};

void TestImportLimits::initTestCase()
{
  m_settings = std::make_unique<TSettings>();
  Clock::SetFixed(Clock::Wall(QDate(2024, 8, 1), QTime(10, 0)));
}

void TestImportLimits::init()
{
  m_book.reset();
  BookContext::FreeAll();
  m_book = std::make_unique<KvTest::TemplateBook>();
  BuildAcctObjBalance();
  RecreateDicTableList();  // as the program has them: saves keep them up to date
}

void TestImportLimits::cleanupTestCase()
{
  FreeDicTableList();
  m_book.reset();
  BookContext::FreeAll();
}

// Each is refused with its reason and leaves every row of the book as it was; none
// keeps the importer waiting.
void TestImportLimits::refusedFiles_data()
{
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("reason");
  const QString pipe = m_dir.filePath(QStringLiteral("pipe.xml"));
  QVERIFY(QFile::exists(pipe) || mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
  QTest::newRow("named pipe") << pipe << "不是普通文件";
  QTest::newRow("folder") << m_dir.path() << "不是普通文件";
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<INOUTDATA VERSION=\"1.1\">\r\n";
  const QByteArray persons = "<PERSONS><PERSON NAME=\"Tom\" TYPE=\"1\"/></PERSONS>\r\n";
  const auto file = [this](const char *name, const QByteArray &bytes) {
    const QString path = m_dir.filePath(QString::fromLatin1(name));
    KvTest::WriteFile(path, bytes);
    return path;
  };
  QTest::newRow("100,000 levels") << file("deep.xml", head + persons + QByteArray("<CATEGORYLIST>").repeated(100000) +
                                                          QByteArray("</CATEGORYLIST>").repeated(100000) +
                                                          "</INOUTDATA>")
                                  << "嵌套太深";
  QTest::newRow("invalid GBK") << file("gbk.xml", head + persons +
                                                      "<CATEGORYLIST><CATEGORY NAME=\"\x81\x20\" CTYPE=\"2\"/>"
                                                      "</CATEGORYLIST></INOUTDATA>")
                               << "第4行";
}

void TestImportLimits::refusedFiles()
{
  QFETCH(QString, path);
  QFETCH(QString, reason);
  const QString before = BookContent();
  TImport importer;
  importer.SelectAllSections();
  QCOMPARE(importer.ImportFromFile(path, nullptr), int(TImport::Failed));
  QVERIFY2(importer.ErrorText().contains(reason), qPrintable(importer.ErrorText()));
  QCOMPARE(BookContent(), before);
}

// A plug-in's reply is read by the same reader: one nested 100,000 deep is refused.
void TestImportLimits::deepPluginReply()
{
  const QString before = BookContent();
  TImport importer;
  importer.SelectAllSections();
  const QString text = QStringLiteral("<INOUTDATA VERSION=\"1.1\">") + QStringLiteral("<PERSONS>").repeated(100000) +
                       QStringLiteral("</PERSONS>").repeated(100000) + QStringLiteral("</INOUTDATA>");
  QCOMPARE(importer.ImportXmlText(text, nullptr), int(TImport::Failed));
  QVERIFY2(importer.ErrorText().contains(QStringLiteral("嵌套太深")), qPrintable(importer.ErrorText()));
  QCOMPARE(BookContent(), before);
}

// A file of many persons imports in a time that grows with it: each person costs the
// same however many came before (a budget that a cost growing with the count of
// persons before, as the program once had, exceeds many times over).
void TestImportLimits::manyPersonsInTime()
{
  const int persons = 20000;
  QByteArray bytes = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<INOUTDATA VERSION=\"1.1\">\r\n<PERSONS>\r\n";
  for (int i = 0; i < persons; ++i)
    bytes += "<PERSON NAME=\"P" + QByteArray::number(i) + "\" TYPE=\"1\"/>\r\n";
  bytes += "</PERSONS>\r\n</INOUTDATA>\r\n";
  const QString path = m_dir.filePath(QStringLiteral("persons.xml"));
  KvTest::WriteFile(path, bytes);
  const int before = Count(QStringLiteral("select count(*) from TBPerson"));
  QElapsedTimer clock;
  clock.start();
  TImport importer;
  importer.SelectAllSections();
  QCOMPARE(importer.ImportFromFile(path, nullptr), int(TImport::Imported));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBPerson")), before + persons);
  QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
}

KV_TEST_MAIN(TestImportLimits)
#include "tst_importlimits.moc"

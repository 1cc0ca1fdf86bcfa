// The online-bank plug-ins found in a folder: only libraries whose signature checks
// out with the key are loaded and listed, a library lacking an identity export is not
// a plug-in, of two with one id the first is used, and an unknown id has no name. A
// plug-in run imports its reply into the book, or leaves the book as it was.

#include "BookContext.h"
#include "BookExchange.h"
#include "InOut.h"
#include "KvTest.h"
#include "PluginHost.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "SigningKey.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <sodium.h>

namespace {

QByteArray ReadFile(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QString Library(const QString &which)
{
  if (which == u"bank")
    return QStringLiteral(SAMPLE_BANK);
  if (which == u"twin")
    return QStringLiteral(SAMPLE_TWIN);
  return QStringLiteral(SAMPLE_PARTIAL);
}
}  // namespace

class TestPlugins : public QObject {
  Q_OBJECT
private slots:
  void initTestCase()
  {
    QVERIFY(sodium_init() >= 0);
    m_settings = std::make_unique<TSettings>();
  }
  void cleanup() { ResetBookExchange(); }
  void scan_data();
  void scan();
  void namesThroughTheList();
  void run_data();
  void run();
  void runRefused_data();
  void runRefused();

private:
  // Puts the sample library which into folder as file, signed as signing says: "key"
  // by the test's key, "other" by another key, "none" unsigned, "swapped" with the
  // signature of another library.
  void Place(const QString &folder, const QString &which, const QString &file, const QString &signing)
  {
    const QByteArray bytes = ReadFile(Library(which));
    QVERIFY(!bytes.isEmpty());
    const QString path = folder + u'/' + file;
    WriteFile(path, bytes);
    if (signing == u"key")
      WriteFile(path + QStringLiteral(".sig"), m_keys.Sign(bytes).toBase64());
    else if (signing == u"other")
      WriteFile(path + QStringLiteral(".sig"), KvTest::SigningKey().Sign(bytes).toBase64());
    else if (signing == u"swapped")
      WriteFile(path + QStringLiteral(".sig"), m_keys.Sign(ReadFile(Library(QStringLiteral("twin")))).toBase64());
  }

  // Runs the sample bank (id 3) from a signed copy in a new book, with reply as its answer.
  bool Run(const QString &reply, const std::function<void(QList<TPlugin> &)> &change = {})
  {
    QTemporaryDir dir;
    Place(dir.path(), QStringLiteral("bank"), QStringLiteral("bank.so"), QStringLiteral("key"));
    QList<TPlugin> plugins = PluginHost::Scan(dir.path(), m_keys.pk);
    if (change)
      change(plugins);
    qputenv("SAMPLE_REPLY", QStringEncoder("GB18030").encode(reply));
    return PluginHost::Execute(plugins, m_keys.pk, 3,
                               {QStringLiteral("C01"), QStringLiteral("6222"), QStringLiteral("工资卡")}, 4);
  }

  KvTest::SigningKey m_keys;
  std::unique_ptr<TSettings> m_settings;
};

void TestPlugins::scan_data()
{
  QTest::addColumn<QStringList>("files");  // library:file:signing
  QTest::addColumn<QStringList>("listed");
  QTest::newRow("signed") << QStringList{"bank:bank.so:key"} << QStringList{"Sample Bank"};
  QTest::newRow("unsigned") << QStringList{"bank:bank.so:none"} << QStringList{};
  QTest::newRow("signed by another key") << QStringList{"bank:bank.so:other"} << QStringList{};
  QTest::newRow("signature of other bytes") << QStringList{"bank:bank.so:swapped"} << QStringList{};
  QTest::newRow("three identity exports")
      << QStringList{"partial:partial.so:key", "bank:bank.so:key"} << QStringList{"Sample Bank"};
  QTest::newRow("one id twice: first file")
      << QStringList{"bank:a.so:key", "twin:b.so:key"} << QStringList{"Sample Bank"};
  QTest::newRow("one id twice: other order")
      << QStringList{"bank:b.so:key", "twin:a.so:key"} << QStringList{"Twin Bank"};
  QTest::newRow("not a library name") << QStringList{"bank:bank.dll:key"} << QStringList{};
}

void TestPlugins::scan()
{
  QFETCH(QStringList, files);
  QFETCH(QStringList, listed);
  QTemporaryDir dir;
  for (const QString &f : files)
    Place(dir.path(), f.section(u':', 0, 0), f.section(u':', 1, 1), f.section(u':', 2, 2));
  QStringList names;
  for (const TPlugin &p : PluginHost::Scan(dir.path(), m_keys.pk)) {
    names << p.Name;
    QVERIFY(p.File.startsWith(dir.path()));
    QCOMPARE(p.Version, QStringLiteral("1.5"));
  }
  QCOMPARE(names, listed);
}

void TestPlugins::namesThroughTheList()
{
  QTemporaryDir dir;
  Place(dir.path(), QStringLiteral("bank"), QStringLiteral("bank.so"), QStringLiteral("key"));
  BookExchange().ScanPlugins = [&] { return PluginHost::Scan(dir.path(), m_keys.pk); };
  const TPluginList plugins;
  QCOMPARE(plugins.Count(), 1);
  QCOMPARE(plugins.IndexOfID(3), 0);
  QCOMPARE(plugins.NameOfID(3), QStringLiteral("Sample Bank"));
  QCOMPARE(plugins.NameOfID(99), QStringLiteral("未知"));
  QVERIFY(!plugins.GetItem(1));
}

namespace {
int Accounts() { return KvTest::Count(QStringLiteral("select count(*) from TBStdAcct")); }
const QString NewAccount = QStringLiteral("<INOUTDATA VERSION=\"1.1\"><ACCTLIST><ACCOUNT NAME=\"网银卡\" TYPE=\"2\" "
                                          "CURRNAME=\"人民币\" CURRTYPE=\"0\"/></ACCTLIST></INOUTDATA>");
}  // namespace

// What the reply writes into the book.
void TestPlugins::run_data()
{
  QTest::addColumn<QString>("reply");
  QTest::addColumn<bool>("imported");
  QTest::addColumn<int>("accountsAdded");
  QTest::newRow("an account") << NewAccount << true << 1;
  QTest::newRow("empty") << QString() << false << 0;
  QTest::newRow("malformed") << NewAccount.left(60) << false << 0;
  QTest::newRow("another root") << QStringLiteral("<SysInfo/>") << false << 0;
}

void TestPlugins::run()
{
  QFETCH(QString, reply);
  QFETCH(bool, imported);
  QFETCH(int, accountsAdded);
  BookContext::FreeAll();
  KvTest::TemplateBook book;
  ScriptedPrompter prompter;
  const int before = Accounts();
  QCOMPARE(Run(reply), imported);
  QCOMPARE(Accounts(), before + accountsAdded);
  QVERIFY(prompter.requests.isEmpty());
}

// Runs that must not reach the plug-in: its reply would add an account.
void TestPlugins::runRefused_data()
{
  QTest::addColumn<QString>("why");
  QTest::addColumn<QString>("message");
  QTest::newRow("file gone") << "gone"
                             << "没有找到插件%1！";
  QTest::newRow("export running") << "running"
                                  << "";
  QTest::newRow("replaced after the scan") << "replaced"
                                           << "";
  QTest::newRow("unknown id") << "unknown"
                              << "";
}

void TestPlugins::runRefused()
{
  QFETCH(QString, why);
  QFETCH(QString, message);
  BookContext::FreeAll();
  KvTest::TemplateBook book;
  ScriptedPrompter prompter;
  const int before = Accounts();
  QString file;
  std::unique_ptr<TInOut::RunningScope> running;
  if (why == u"running")
    running = std::make_unique<TInOut::RunningScope>();
  QVERIFY(!Run(NewAccount, [&](QList<TPlugin> &plugins) {
    QCOMPARE(plugins.size(), 1);
    file = plugins[0].File;
    if (why == u"gone")
      QFile::remove(file);
    else if (why == u"replaced")
      WriteFile(file, ReadFile(Library(QStringLiteral("twin"))));
    else if (why == u"unknown")
      plugins[0].ID = 8;
  }));
  QCOMPARE(Accounts(), before);
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message.arg(file)});
}

KV_TEST_MAIN(TestPlugins)
#include "tst_plugins.moc"

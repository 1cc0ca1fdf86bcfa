// The online-bank plug-ins found in a folder: only libraries whose signature checks
// out with the key are loaded and listed, a library lacking an identity export is not
// a plug-in, of two with one id the first is used, and an unknown id has no name. A
// plug-in run imports its reply into the book, or leaves the book as it was.

#include "AcctKinds.h"
#include "BookContext.h"
#include "BookDialogHost.h"
#include "BookExchange.h"
#include "InOut.h"
#include "KvTest.h"
#include "PluginHost.h"
#include "SamplePlugins.h"
#include "ProgressForm.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "SigningKey.h"
#include "StdAcct.h"

#include <QApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <sodium.h>
#include <sys/stat.h>

using SamplePlugins::Library;
using SamplePlugins::ReadFile;
using SamplePlugins::WriteFile;

// The tests that run a plug-in build a new book each time, and signed libraries go into temporary
// folders, so neither rows nor plug-ins carry over. The settings and the key are shared by all
// tests.
class TestPlugins : public QObject {
  Q_OBJECT
private slots:
  void initTestCase()
  {
    // sodium_init() returns 1 when the library was already initialised, which is as good as 0.
    // Just a negative value is a failure.
    QVERIFY(sodium_init() >= 0);
    m_settings = std::make_unique<TSettings>();
  }
  void cleanup()
  {
    // Tests install callbacks that refer to their own locals. Resetting here, not at the end of
    // each test, also covers a test that a failed check leaves early.
    ResetBookExchange();
    ResetBookDialogHost();
  }
  void scan_data();
  void scan();
  void namesThroughTheList();
  void run_data();
  void run();
  void question_data();
  void question();
  void runRefused_data();
  void runRefused();

private:
  // Puts the sample library which into folder as file, signed as signing says: "key"
  // by the test's key, "other" by another key, "none" unsigned, "swapped" with the
  // signature of another library.
  void Place(const QString &folder, const QString &which, const QString &file, const QString &signing)
  {
    // For "other" a new key is made on the spot. Its signature is correct in itself, but does not
    // match m_keys.pk, which Scan() is given.
    if (signing == u"key" || signing == u"other")
      return SamplePlugins::PlaceSigned(folder, which, file, signing == u"key" ? m_keys : KvTest::SigningKey());
    const QByteArray bytes = ReadFile(Library(which));
    QVERIFY(!bytes.isEmpty());
    const QString path = folder + u'/' + file;
    WriteFile(path, bytes);
    // The right key signs here, but over the bytes of twin, so the row shows that a signature
    // counts for the bytes it was made from and no others.
    if (signing == u"swapped")
      WriteFile(path + QStringLiteral(".sig"), m_keys.Sign(ReadFile(Library(QStringLiteral("twin")))).toBase64());
    // An ordinary open of a pipe for reading waits for a writer, and none comes. A scan that
    // opened it so would hang instead of failing.
    if (signing == u"pipe")
      QCOMPARE(mkfifo(QFile::encodeName(path + QStringLiteral(".sig")).constData(), 0600), 0);
    // The link leads to a correct signature of these very bytes, so being a link is the one reason
    // left to turn the library down.
    if (signing == u"link") {
      WriteFile(path + QStringLiteral(".good"), m_keys.Sign(bytes).toBase64());
      QVERIFY(QFile::link(path + QStringLiteral(".good"), path + QStringLiteral(".sig")));
    }
  }

  // Runs the sample bank (id 3) from a signed copy, with reply as its answer, for the
  // account texts of who: "register" the account 工资卡, "login" the login C01, "new
  // page" no account (mode 1).
  bool Run(const QString &reply, const std::function<void(QList<TPlugin> &)> &change = {},
           const QString &who = QStringLiteral("register"))
  {
    // The folder and the library in it must last until Execute() has returned. They are deleted
    // when Run() ends, so each run starts from a new copy.
    QTemporaryDir dir;
    Place(dir.path(), QStringLiteral("bank"), QStringLiteral("bank.so"), QStringLiteral("key"));
    QList<TPlugin> plugins = PluginHost::Scan(dir.path(), m_keys.pk);
    // The gap between scan and run: change may alter the list or the file on disk here, which is
    // how runRefused() sets up its cases.
    if (change)
      change(plugins);
    // The sample library answers with what this variable holds, so it must be set before
    // Execute(). The text is encoded in GB18030, not UTF-8.
    qputenv("SAMPLE_REPLY", QStringEncoder("GB18030").encode(reply));
    // With the account number and name left blank, the run stands for every account of the login
    // C01, not for a single one.
    if (who == u"login")
      return PluginHost::Execute(plugins, m_keys.pk, 3, {QStringLiteral("C01"), QString(), QString()}, 4);
    if (who == u"new page")
      return PluginHost::Execute(plugins, m_keys.pk, 3, {}, 1);
    return PluginHost::Execute(plugins, m_keys.pk, 3,
                               {QStringLiteral("C01"), QStringLiteral("6222"), QStringLiteral("工资卡")}, 4);
  }

  // Signs the libraries in Place(), and its public half pk is what Scan() and Execute() check
  // against.
  KvTest::SigningKey m_keys;
  std::unique_ptr<TSettings> m_settings;
};

void TestPlugins::scan_data()
{
  // For example "twin:b.so:key" copies the library twin to b.so and signs it with the test's key.
  // The parts are split at colons, so none may contain one.
  QTest::addColumn<QStringList>("files");  // library:file:signing
  QTest::addColumn<QStringList>("listed");
  QTest::newRow("signed") << QStringList{"bank:bank.so:key"} << QStringList{"Sample Bank"};
  QTest::newRow("unsigned") << QStringList{"bank:bank.so:none"} << QStringList{};
  QTest::newRow("signed by another key") << QStringList{"bank:bank.so:other"} << QStringList{};
  QTest::newRow("signature of other bytes") << QStringList{"bank:bank.so:swapped"} << QStringList{};
  QTest::newRow("signature a named pipe") << QStringList{"bank:bank.so:pipe"} << QStringList{};
  QTest::newRow("signature through a link") << QStringList{"bank:bank.so:link"} << QStringList{};
  // The partial library is properly signed, so the missing export alone keeps it out, and the bank
  // beside it shows that the scan goes on after it.
  QTest::newRow("three identity exports")
      << QStringList{"partial:partial.so:key", "bank:bank.so:key"} << QStringList{"Sample Bank"};
  QTest::newRow("one id twice: first file")
      << QStringList{"bank:a.so:key", "twin:b.so:key"} << QStringList{"Sample Bank"};
  // The bank is placed first here but as b.so, and a.so wins: the order of file names decides, not
  // the order in which the files were made.
  QTest::newRow("one id twice: other order")
      << QStringList{"bank:b.so:key", "twin:a.so:key"} << QStringList{"Twin Bank"};
  QTest::newRow("a name of 10 KiB: cut as a name of the offer list")
      << QStringList{"long:long.so:key"} << QStringList{QString(511, u'长')};
  // Signed correctly, so the file name is all that can exclude it.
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
    // File is the full path, which runRefused() relies on when it deletes or overwrites the
    // library.
    QVERIFY(p.File.startsWith(dir.path()));
    QCOMPARE(p.Version, QStringLiteral("1.5"));
  }
  QCOMPARE(names, listed);
}

void TestPlugins::namesThroughTheList()
{
  QTemporaryDir dir;
  Place(dir.path(), QStringLiteral("bank"), QStringLiteral("bank.so"), QStringLiteral("key"));
  // Must be set before the list below is built, since the list gets its plug-ins through this
  // callback. It refers to the local dir, and cleanup() removes it.
  BookExchange().ScanPlugins = [&] { return PluginHost::Scan(dir.path(), m_keys.pk); };
  const TPluginList plugins;
  QCOMPARE(plugins.Count(), 1);
  // The result is a position in the list, not an id: bank 3 stands at index 0.
  QCOMPARE(plugins.IndexOfID(3), 0);
  QCOMPARE(plugins.NameOfID(3), QStringLiteral("Sample Bank"));
  QCOMPARE(plugins.NameOfID(99), QStringLiteral("未知"));
  // Index 1 is one past the end of a list of one, and gives null.
  QVERIFY(!plugins.GetItem(1));
}

namespace {
// Uses the category 工资 and the account 工资卡, both made by MakeBankBook(). Income() puts another
// account in by replacing text, so the account name must appear here just once.
const QString OwnIncome = QStringLiteral("<TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"1\"><INCEXP ACCTNAME=\"工资卡\" "
                                         "CATEGORY=\"工资\" AMOUNT=\"30\"/></TRANS>");

// The root is a parameter so that question() can add the attribute that makes the importer ask.
QString Reply(const QString &body, const QString &root = QStringLiteral("<INOUTDATA VERSION=\"1.1\">"))
{
  return root + body + QStringLiteral("</INOUTDATA>");
}

// Works on a copy, as replace() changes the string in place. The category 工资 is untouched because
// the search is for the longer 工资卡.
QString Income(const QString &account) { return QString(OwnIncome).replace(QStringLiteral("工资卡"), account); }

QString Account(const QString &name)
{
  // One row of run_data() turns TYPE="2" into TYPE="8" by replacing that exact text, so its
  // spelling here matters.
  return QStringLiteral("<ACCOUNT NAME=\"%1\" TYPE=\"2\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/>").arg(name);
}

void AddOnlineAccount(const QString &name, const QString &clientNo, const QString &acctNo)
{
  auto acct = TStdAcct::CreateByKind(akCurrent);
  acct->Name = name;
  acct->CurrType = 1;
  acct->Detail.IsOnline = true;
  // The id of the sample bank, the same one Run() asks Execute() for.
  acct->Detail.BankID = 3;
  acct->Detail.SetClientNo(clientNo);
  acct->Detail.SetAcctNo(acctNo);
  QVERIFY(acct->Save());
}

// The sample bank serves three online accounts, two of them of the login C01; the
// book also has a cash account, an account group and the income category 工资.
void MakeBankBook()
{
  // The three accounts set the limits that run_data() tries: a register run covers 工资卡 alone, a
  // login run for C01 also 公积金卡, and 房贷卡 under C02 lies outside both.
  AddOnlineAccount(QStringLiteral("工资卡"), QStringLiteral("C01"), QStringLiteral("6222"));
  AddOnlineAccount(QStringLiteral("公积金卡"), QStringLiteral("C01"), QStringLiteral("6223"));
  AddOnlineAccount(QStringLiteral("房贷卡"), QStringLiteral("C02"), QStringLiteral("6333"));
  TStdGroup group;
  group.Name = QStringLiteral("一卡通");
  QVERIFY(group.Save());
  auto cash = TStdAcct::CreateByKind(akCash);
  cash->Name = QStringLiteral("钱包");
  cash->CurrType = 1;
  QVERIFY(cash->Save());
  KvTest::Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (901, 0, '工资', 1, 1)"));
}

int TransactionsOf(const QString &account)
{
  // An account may stand on either side of a transaction, so both columns are matched. A transfer
  // thus counts once for each of its two accounts.
  return KvTest::Count(QStringLiteral("select count(*) from TBTransaction t join TBStdAcct a on a.ID in (t.AcctNo1, "
                                      "t.AcctNo2) where a.Name=?"),
                       {account});
}
}  // namespace

// What a reply writes into the book: only the accounts the run was for; any reply that
// reaches beyond them, or cannot be read, leaves every row as it was.
void TestPlugins::run_data()
{
  QTest::addColumn<QString>("who");
  QTest::addColumn<QString>("reply");
  QTest::addColumn<qint64>("limit");     // the largest document read; 0 the default
  QTest::addColumn<QString>("account");  // empty: the book unchanged
  QTest::addColumn<int>("transactions");
  QTest::newRow("its own account") << "register" << Reply("<TRANSLIST>" + OwnIncome + "</TRANSLIST>") << qint64(0)
                                   << "工资卡" << 1;
  QTest::newRow("another account of the bank")
      << "register" << Reply("<TRANSLIST>" + Income("公积金卡") + "</TRANSLIST>") << qint64(0) << "" << 0;
  // The first income alone would be accepted, as the first row shows. The second one makes the
  // whole reply fail, so no part of it may stay in the book.
  QTest::newRow("its own and another account")
      << "register" << Reply("<TRANSLIST>" + OwnIncome + Income("房贷卡") + "</TRANSLIST>") << qint64(0) << "" << 0;
  QTest::newRow("an update of another account")
      << "register" << Reply("<ACCTLIST>" + Account("房贷卡") + "</ACCTLIST><TRANSLIST>" + OwnIncome + "</TRANSLIST>")
      << qint64(0) << "" << 0;
  // The transfer starts from the run's own account, but its other end is the cash account, which
  // the run was not for.
  QTest::newRow("a transfer to the cash account")
      << "register"
      << Reply(
             "<TRANSLIST><TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"4\"><CASHXFER OUTACCT=\"工资卡\" INACCT=\"钱包\" "
             "AMOUNT=\"20\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/></TRANS></TRANSLIST>")
      << qint64(0) << "" << 0;
  QTest::newRow("its own account made another kind")
      << "register"
      << Reply("<ACCTLIST>" + Account("工资卡").replace("TYPE=\"2\"", "TYPE=\"8\"") + "</ACCTLIST><TRANSLIST>" +
               OwnIncome + "</TRANSLIST>")
      << qint64(0) << "" << 0;
  QTest::newRow("a group of the book") << "register"
                                       << Reply("<ACCTLIST><ACCTGROUP NAME=\"一卡通\"/></ACCTLIST><TRANSLIST>" +
                                                OwnIncome + "</TRANSLIST>")
                                       << qint64(0) << "" << 0;
  // The same new account is welcome in the last row, where the run comes from the new online-bank
  // page and names no account.
  QTest::newRow("an account the book lacks")
      << "register" << Reply("<ACCTLIST>" + Account("网银卡") + "</ACCTLIST><TRANSLIST>" + OwnIncome + "</TRANSLIST>")
      << qint64(0) << "" << 0;
  QTest::newRow("no account named") << "register"
                                    << Reply("<CATEGORYLIST><CATEGORY NAME=\"奖金\" CTYPE=\"1\"/></CATEGORYLIST>")
                                    << qint64(0) << "" << 0;
  QTest::newRow("empty") << "register" << QString() << qint64(0) << "" << 0;
  // The cut at 90 characters falls inside a tag: the root takes 25, the TRANSLIST tag 11, the
  // TRANS tag 44 and "<INCEXP " 8, which makes 88, so the text ends after the "AC" of ACCTNAME.
  QTest::newRow("malformed") << "register" << Reply("<TRANSLIST>" + OwnIncome).left(90) << qint64(0) << "" << 0;
  QTest::newRow("another root") << "register" << QStringLiteral("<SysInfo/>") << qint64(0) << "" << 0;
  // The reply of the first row again, which is longer than 100 bytes. The lowered limit is the one
  // difference between success and refusal.
  QTest::newRow("larger than a document the program reads")
      << "register" << Reply("<TRANSLIST>" + OwnIncome + "</TRANSLIST>") << qint64(100) << "" << 0;
  QTest::newRow("the login: another account of the login")
      << "login" << Reply("<TRANSLIST>" + Income("公积金卡") + "</TRANSLIST>") << qint64(0) << "公积金卡" << 1;
  QTest::newRow("the login: an account of another login")
      << "login" << Reply("<TRANSLIST>" + Income("房贷卡") + "</TRANSLIST>") << qint64(0) << "" << 0;
  QTest::newRow("the new online-bank page: a new account")
      << "new page"
      << Reply("<ACCTLIST>" + Account("网银卡") + "</ACCTLIST><TRANSLIST>" + Income("网银卡") + "</TRANSLIST>")
      << qint64(0) << "网银卡" << 1;
}

void TestPlugins::run()
{
  QFETCH(QString, who);
  QFETCH(QString, reply);
  QFETCH(qint64, limit);
  QFETCH(QString, account);
  QFETCH(int, transactions);
  BookContext::FreeAll();
  KvTest::TemplateBook book;
  MakeBankBook();
  ScriptedPrompter prompter;
  auto &ini = m_settings->IniFile();
  // The settings outlive the row, so the limit is deleted again right after the run, ahead of the
  // checks that could leave the function early.
  if (limit > 0)
    QVERIFY(ini.WriteString(QStringLiteral("InOut"), QStringLiteral("MaxXmlBytes"), QString::number(limit)));
  int rebuilt = 0;
  bool progressShown = false;  // while the reply was imported
  // The callback doubles as a probe: the account navigation is rebuilt while the import is still
  // under way, so it can see whether the progress window exists then. If it is never called,
  // progressShown stays false.
  BookDialogHost().RebuildAcctNav = [&] {
    ++rebuilt;
    progressShown = TProgressForm::Instance();
  };
  // Taken after MakeBankBook() and before the run, so that any difference later comes from the
  // reply.
  const QString before = KvTest::BookContent();
  const bool imported = Run(reply, {}, who);
  if (limit > 0)
    QVERIFY(ini.DeleteKey(QStringLiteral("InOut"), QStringLiteral("MaxXmlBytes")));
  // The account column carries the expected outcome too: a name means the import succeeds, an
  // empty text that it is refused.
  QCOMPARE(imported, !account.isEmpty());
  QCOMPARE(rebuilt, imported ? 1 : 0);
  QCOMPARE(progressShown, imported);
  // The window must be gone after a run, whether the reply was imported or refused.
  QVERIFY(!TProgressForm::Instance());
  if (account.isEmpty())
    QCOMPARE(KvTest::BookContent(), before);
  else
    QCOMPARE(TransactionsOf(account), transactions);
  // Refusals are silent here: not one of these rows puts up a message or a question.
  QVERIFY(prompter.requests.isEmpty());
}

// A reply that replaces a period of the account asks first; No leaves the book as it was.
void TestPlugins::question_data()
{
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("imported");
  QTest::newRow("yes") << int(ID::YES) << true;
  QTest::newRow("no") << int(ID::NO) << false;
}

void TestPlugins::question()
{
  QFETCH(int, answer);
  QFETCH(bool, imported);
  BookContext::FreeAll();
  KvTest::TemplateBook book;
  MakeBankBook();
  ScriptedPrompter prompter;
  // Queued before the run, because the question comes up inside Run().
  prompter.Queue(answer);
  const QString before = KvTest::BookContent();
  // The reply stays within the run's own account, so the answer alone decides the outcome. Run()
  // returns false for No, the same as for a refused reply.
  QCOMPARE(Run(Reply("<ACCTLIST>" + Account("工资卡") + "</ACCTLIST><TRANSLIST>" + OwnIncome + "</TRANSLIST>",
                     QStringLiteral("<INOUTDATA VERSION=\"1.1\" ADDTRANSTYPE=\"2\">"))),
           imported);
  QCOMPARE(prompter.Texts(),
           QStringList{QStringLiteral("您导入的数据将会删除指定时间段内的交易数据!\r您是否确定导入？")});
  if (imported)
    QCOMPARE(TransactionsOf(QStringLiteral("工资卡")), 1);
  else
    QCOMPARE(KvTest::BookContent(), before);
}

// Runs that must not reach the plug-in: its reply would add a transaction.
void TestPlugins::runRefused_data()
{
  QTest::addColumn<QString>("why");
  // %1 stands for the library's path, which is known only once the temporary folder exists. An
  // empty text means that nothing is shown.
  QTest::addColumn<QString>("message");
  QTest::newRow("file gone") << "gone"
                             << "错误编号：01103\r\r没有找到插件%1！";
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
  MakeBankBook();
  ScriptedPrompter prompter;
  const QString before = KvTest::BookContent();
  QString file;
  std::unique_ptr<TInOut::RunningScope> running;
  // Held until the test function ends, so it covers the whole run and is released before the next
  // row.
  if (why == u"running")
    running = std::make_unique<TInOut::RunningScope>();
  // The reply is one that run() imports, so a false result here comes from the state set up and
  // not from the reply.
  QVERIFY(!Run(Reply("<TRANSLIST>" + OwnIncome + "</TRANSLIST>"), [&](QList<TPlugin> &plugins) {
    QCOMPARE(plugins.size(), 1);
    file = plugins[0].File;
    // "replaced" puts the bytes of twin under the signature made for bank, so the check at the
    // scan no longer holds and Execute() has to notice. "unknown" renumbers the sole plug-in to 8,
    // while Run() still asks for 3.
    if (why == u"gone")
      QFile::remove(file);
    else if (why == u"replaced")
      WriteFile(file, ReadFile(Library(QStringLiteral("twin"))));
    else if (why == u"unknown")
      plugins[0].ID = 8;
  }));
  QCOMPARE(KvTest::BookContent(), before);
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message.arg(file)});
}

int main(int argc, char **argv) { return KvTest::RunTests<QApplication, TestPlugins>(argc, argv); }
#include "tst_plugins.moc"

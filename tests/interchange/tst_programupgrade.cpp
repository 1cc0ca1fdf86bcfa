/*
 * Runs an upgrade check against hooks held in lambdas, so no network, browser or second program is
 * needed. The tests set Fetch, OnPrepare, Start and OpenPage on a TUpgrade, queue the user's
 * answers in a ScriptedPrompter, then call CheckOnline or CheckPatchFile. They compare the texts
 * shown, the pages opened, the program arguments and, for online checks, the files left on disk.
 * The larger tests read their cases from tables, and signatures and the key in force come from the
 * same key pair, so a mismatch appears only where a row asks for one.
 */
#include "KvTest.h"
#include "Prompt.h"
#include "Signature.h"
#include "SigningKey.h"
#include "Upgrade.h"
#include "WebDownloader.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <sodium.h>

namespace {
// The fake Fetch recognises the service by this prefix, so a package address must not begin with
// it. The download page rows also rely on kPage having this host and scheme.
const char kService[] = "https://up.example.cn/upgrade";
const char kPackage[] = "https://up.example.cn/pkg/korvane-5.15.10.pkg";
const char kSecond[] = "https://up.example.cn/pkg/korvane-5.15.11.pkg";
// The fake Fetch signs different bytes for this address, so the signature is properly made but
// does not match the package.
const char kUnsigned[] = "https://up.example.cn/pkg/korvane-unsigned.pkg";
const char kOther[] = "https://up.example.cn/other.htm";
const char kPage[] = "https://up.example.cn/download.htm";

// What the fake server answers for a package's address.
QByteArray PackageBytes(const QString &address) { return "package at " + address.toUtf8(); }

// Values go in unescaped, so packages can carry whole elements and a version can hold a character
// reference such as &#10;. The single arg call fills the four places in one pass, so a % in a
// value is not replaced again.
QByteArray ReplyXml(const QString &latest, const QString &hint, const QString &force, const QString &packages)
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><ROOT><LATESTVERSION>%1</LATESTVERSION>"
                        "<HINT>%2</HINT><FORCEUPGRADE>%3</FORCEUPGRADE><PACKAGEURL>%4</PACKAGEURL></ROOT>")
      .arg(latest, hint, force, packages)
      .toUtf8();
}

// A patch file: some body, a zero byte and the trailer at its end.
QByteArray Patch(const QString &info, int bodyBytes = 400)
{
  // The zero is added as a char because the string literal "\0" would append nothing. The default
  // body keeps the file longer than the 255 bytes that one row expects to be refused.
  return QByteArray(bodyBytes, 'p') + '\0' + QStringLiteral("<PATCHINFO>%1</PATCHINFO>").arg(info).toUtf8();
}
}  // namespace

// Qt Test runs the private slots in order of declaration, and a slot ending in _data fills the
// table for the slot of the same name. The latter then runs once per row.
class TestProgramUpgrade : public QObject {
  Q_OBJECT
private slots:
  // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, so 1 has
  // to pass as well.
  void initTestCase() { QVERIFY(sodium_init() >= 0); }
  void versions_data();
  void versions();
  void online_data();
  void online();
  void patch_data();
  void patch();
  void noKeyFetchesNoPackage();
  void noServiceAsksNothing_data();
  void noServiceAsksNothing();

private:
  KvTest::SigningKey m_keys;
};

void TestProgramUpgrade::versions_data()
{
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<int>("sign");
  // Compared as text, 5.15.10 would sort before 5.15.9; compared as numbers, 10 beats 9.
  QTest::newRow("two-digit part is newer") << "5.15.10"
                                           << "5.15.9" << 1;
  QTest::newRow("equal") << "5.15.20240101"
                         << "5.15.20240101" << 0;
  QTest::newRow("missing part is zero") << "5.15"
                                        << "5.15.0" << 0;
  // The first parts, 4 and 5, decide, so the larger parts after them must not count.
  QTest::newRow("major wins") << "4.99.99"
                              << "5.0" << -1;
}

void TestProgramUpgrade::versions()
{
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(int, sign);
  // The result must be exactly 1, 0 or -1, not just have the right sign. The swapped call below
  // checks that the order is symmetric.
  QCOMPARE(Upgrade::CompareVersions(a, b), sign);
  QCOMPARE(Upgrade::CompareVersions(b, a), -sign);
}

// Each row gives the server's reply and the user's behaviour, then the expected outcome. An empty
// answers list means that no question is expected, though a notice may still be shown. An empty
// handedOver means that the upgrade program must not start.
void TestProgramUpgrade::online_data()
{
  QTest::addColumn<QByteArray>("reply");
  QTest::addColumn<bool>("silent");
  QTest::addColumn<QList<int>>("answers");
  QTest::addColumn<bool>("bookCloses");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QStringList>("handedOver");  // the versions of the package list
  QTest::addColumn<QString>("opened");          // the download page opened

  const auto detail = [](const QString &ver, const QString &address) {
    return QStringLiteral("<PACKAGEURLDETAIL VER=\"%1\">%2</PACKAGEURLDETAIL>").arg(ver, address);
  };
  const QString pkg = detail("5.15.10", kPackage);
  const QString second = detail("5.15.11", kSecond);
  const QString badlySigned = detail("5.15.10", kUnsigned);
  const QString page = detail("5.15.10", kPage);
  const QStringList none;
  const QString noInfo = QString::fromUtf8(Upgrade::NoInfoText);
  const QString unsigned_ = QString::fromUtf8(Upgrade::NotSignedText);
  // The replies hold the four characters \r\n spelled out with backslashes, and the prompt must
  // show them as one real newline.
  const QString yes = QStringLiteral("新版本\n可用");
  QTest::newRow("latest 0 shows the hint")
      << ReplyXml("0", "已是最新", "", pkg) << false << QList<int>() << true << QStringList{"已是最新"} << none << "";
  QTest::newRow("latest 0 silent shows nothing")
      << ReplyXml("0", "已是最新", "", pkg) << true << QList<int>() << true << none << none << "";
  QTest::newRow("no usable package") << ReplyXml("5.15.10", "", "", detail("", "x")) << false << QList<int>() << true
                                     << none << none << "";
  // The XML parser turns &#10; into a newline. The package list has one version=path per line, so
  // this version would add a second line pointing 5.15.12 at /tmp/evil.
  QTest::newRow("version that would break the list")
      << ReplyXml("5.15.10", "", "", detail("5.15.10&#10;5.15.12=/tmp/evil", kPackage)) << false << QList<int>() << true
      << none << none << "";
  // U+2028 is not '\n' but also counts as a line break in Unicode. The escape takes exactly four
  // hex digits, so the 5 after it belongs to the text.
  QTest::newRow("version with a line separator")
      << ReplyXml("5.15.10", "", "", detail(QStringLiteral("5.15.10\u20285.15.12"), kPackage)) << false << QList<int>()
      << true << none << none << "";
  QTest::newRow("version with a next-line character")
      << ReplyXml("5.15.10", "", "", detail(QStringLiteral("5.15.10\u00855.15.12"), kPackage)) << false << QList<int>()
      << true << none << none << "";
  // The scheme is right but there is no host. The refusal comes after the user has agreed, so both
  // texts are expected.
  QTest::newRow("package address without a host")
      << ReplyXml("5.15.10", "新版本\\r\\n可用", "", detail("5.15.10", "https:evil")) << false << QList<int>{ID::YES}
      << true << QStringList{yes, unsigned_} << none << "";
  // The latest version equals the CurrentVersion set in online(), so nothing is offered even
  // though the listed package is 5.15.10.
  QTest::newRow("not newer") << ReplyXml("5.15.9", "", "", pkg) << false << QList<int>() << true << none << none << "";
  QTest::newRow("agreed and signed") << ReplyXml("5.15.10", "新版本\\r\\n可用", "", pkg) << false << QList<int>{ID::YES}
                                     << true << QStringList{yes} << QStringList{"5.15.10"} << "";
  QTest::newRow("two signed packages") << ReplyXml("5.15.11", "新版本\\r\\n可用", "", pkg + second) << false
                                       << QList<int>{ID::YES} << true << QStringList{yes}
                                       << QStringList{"5.15.10", "5.15.11"} << "";
  // One bad signature stops the whole upgrade: the second package is properly signed, yet nothing
  // is handed over and no file may remain.
  QTest::newRow("two packages, one badly signed")
      << ReplyXml("5.15.11", "新版本\\r\\n可用", "", badlySigned + second) << false << QList<int>{ID::YES} << true
      << QStringList{yes, unsigned_} << none << "";
  QTest::newRow("book not closed starts nothing") << ReplyXml("5.15.10", "新版本\\r\\n可用", "", pkg) << false
                                                  << QList<int>{ID::YES} << false << QStringList{yes} << none << "";
  QTest::newRow("forced but declined keeps running")
      << ReplyXml("5.15.10", "必须升级", "true", pkg) << false << QList<int>{ID::NO} << true << QStringList{"必须升级"}
      << none << "";
  // With no hint there is no question to answer, and the signature notice is the only text.
  QTest::newRow("bad signature starts nothing")
      << ReplyXml("5.15.10", "", "TRUE", detail("5.15.10", kUnsigned)) << false << QList<int>() << true
      << QStringList{unsigned_} << none << "";
  // A latest version of -1 sends the user to a web page instead of a package. The entry for 5.15.9
  // is listed first, but the page for 5.15.10 is the one opened.
  QTest::newRow("download page agreed") << ReplyXml("-1", "请到网站下载", "", detail("5.15.9", kOther) + page) << false
                                        << QList<int>{ID::YES} << true << QStringList{"请到网站下载"} << none
                                        << QString::fromUtf8(kPage);
  // Silent hides notices in other rows, but this question is still asked.
  QTest::newRow("download page at start") << ReplyXml("-1", "请到网站下载", "TRUE", page) << true << QList<int>{ID::YES}
                                          << true << QStringList{"请到网站下载"} << none << QString::fromUtf8(kPage);
  QTest::newRow("download page declined") << ReplyXml("-1", "请到网站下载", "", page) << false << QList<int>{ID::NO}
                                          << true << QStringList{"请到网站下载"} << none << "";
  QTest::newRow("download page without a hint")
      << ReplyXml("-1", "", "", page) << false << QList<int>() << true << none << none << "";
  // The user agrees, but the page is not on the host of PostUrl, so a notice replaces the opening.
  // The next row keeps the host and changes only the scheme.
  QTest::newRow("download page on another host")
      << ReplyXml("-1", "请到网站下载", "", detail("5.15.10", "https://elsewhere.example.com/get.htm")) << false
      << QList<int>{ID::YES} << true << QStringList{"请到网站下载", noInfo} << none << "";
  QTest::newRow("download page over http")
      << ReplyXml("-1", "请到网站下载", "", detail("5.15.10", "http://up.example.cn/download.htm")) << false
      << QList<int>{ID::YES} << true << QStringList{"请到网站下载", noInfo} << none << "";
  QTest::newRow("malformed reply") << QByteArray("<ROOT><LATESTVERSION>5") << false << QList<int>() << true
                                   << QStringList{noInfo} << none << "";
  QTest::newRow("malformed reply silent")
      << QByteArray("<ROOT/>") << true << QList<int>() << true << none << none << "";
  // Expanded, the entity would give version 5.16, newer than 5.15.9. The reply must be refused
  // instead.
  QTest::newRow("reply with a DTD") << QByteArray("<!DOCTYPE ROOT [<!ENTITY x \"5.16\">]><ROOT><LATESTVERSION>&x;"
                                                  "</LATESTVERSION></ROOT>")
                                    << false << QList<int>() << true << QStringList{noInfo} << none << "";
}

void TestProgramUpgrade::online()
{
  QFETCH(QByteArray, reply);
  QFETCH(bool, silent);
  QFETCH(QList<int>, answers);
  QFETCH(bool, bookCloses);
  QFETCH(QStringList, shown);
  QFETCH(QStringList, handedOver);
  QFETCH(QString, opened);

  ScriptedPrompter prompter;
  for (int a : answers)
    prompter.Queue(a);
  // A folder per row keeps the files of one row out of the count made for another.
  const QString folder = KvTest::Home() + QStringLiteral("/upgrade-") + QString::fromUtf8(QTest::currentDataTag());
  TUpgrade up;
  up.CurrentVersion = QStringLiteral("5.15.9");
  up.PostUrl = QString::fromUtf8(kService);
  up.UpgradeProgram = QStringLiteral("/opt/korvane/korvane-upgrade");
  up.PackageFolder = folder;
  up.Silent = silent;
  // Locals are destroyed in reverse order, so this copy outlives the key scope declared after it.
  const QByteArray pk = m_keys.pk;
  const KvTest::ProgramKeyScope key(pk);
  up.Fetch = [&](const QString &url, QByteArray &body) {
    const bool signature = url.endsWith(QLatin1String(".sig"));
    // Drops the four characters of ".sig", so a package and its signature request lead to the same
    // address and thus the same bytes.
    const QString address = signature ? url.chopped(4) : url;
    if (url.startsWith(QString::fromUtf8(kService)))
      body = reply;
    else if (!signature)
      body = PackageBytes(address);
    else
      body = m_keys.Sign(address == QString::fromUtf8(kUnsigned) ? QByteArray("other") : PackageBytes(address));
    return true;
  };
  QStringList steps;
  // Shares the steps list with Start, so the test can see that the book was closed before the
  // program ran.
  up.OnPrepare = [&] {
    steps << QStringLiteral("prepare");
    return bookCloses;
  };
  QStringList args;
  up.Start = [&](const QString &program, const QStringList &a) {
    steps << program;
    args = a;
    return true;
  };
  QStringList pages;
  up.OpenPage = [&](const QString &url) {
    pages << url;
    return true;
  };

  const bool started = !handedOver.isEmpty();
  QCOMPARE(up.CheckOnline(), started);
  QCOMPARE(prompter.Texts(), shown);
  QCOMPARE(pages, opened.isEmpty() ? QStringList() : QStringList{opened});
  // Exactly one prepare, then one start. Otherwise prepare may have run, as when the book stays
  // open, so only the start is ruled out.
  if (started)
    QCOMPARE(steps, (QStringList{"prepare", "/opt/korvane/korvane-upgrade"}));
  else
    QVERIFY(!steps.contains("/opt/korvane/korvane-upgrade"));
  const QStringList written = QDir(folder).entryList(QDir::Files);
  if (!started) {
    QVERIFY2(written.isEmpty(), qPrintable(written.join(',')));
    return;
  }
  // The list names every package, each a file of the bytes that were checked.
  const QString list = folder + "/upgradetask.lst";
  QCOMPARE(args, (QStringList{"-UPGRADE", "1", "5.15.9", list}));
  QFile f(list);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Skipping empty parts drops the piece after a final newline, which would otherwise count as a
  // package.
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), handedOver.size());
  // The extra file is the list itself.
  QCOMPARE(written.size(), handedOver.size() + 1);
  for (int i = 0; i < lines.size(); ++i) {
    QCOMPARE(lines[i].section('=', 0, 0), handedOver[i]);
    // Takes everything after the first '=', so a path containing '=' stays whole.
    const QString file = lines[i].section('=', 1);
    QVERIFY2(file.startsWith(folder + '/'), qPrintable(file));
    QFile package(file);
    QVERIFY(package.open(QIODevice::ReadOnly));
    // Relies on the rows that start listing kPackage first and kSecond after it.
    QCOMPARE(package.readAll(), PackageBytes(i == 0 ? kPackage : kSecond));
  }
}

// The trailer fields are name, product, edition, lowest version that may be upgraded, and target
// version. They are judged against 5.15.20240101, set in patch(). An empty lowest version sets no
// limit, as the "not newer" and "not signed" rows get past that check.
void TestProgramUpgrade::patch_data()
{
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<bool>("signedFile");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("bookCloses");
  QTest::addColumn<bool>("started");

  const QString bad = QString::fromUtf8(Upgrade::BadPatchText);
  const QString wrong = QString::fromUtf8(Upgrade::WrongProductText);
  // This file and the next are properly signed, so the refusal can only come from their size or
  // content.
  QTest::newRow("255 bytes") << QByteArray(255, 'x') << true << bad << true << false;
  QTest::newRow("no trailer") << QByteArray(600, 'x') << true << bad << true << false;
  // In GBK, 0x20 cannot follow the lead byte 0x81. The other fields match the accepted row, so the
  // name alone causes the refusal.
  QTest::newRow("trailer of invalid GBK bytes")
      << QByteArray(QByteArray(400, 'p') + '\0' +
                    "<PATCHINFO>Korvane\x81\x20,1,0003,5.15.000001,5.15.20990101</PATCHINFO>")
      << true << bad << true << false;
  // Built by hand because Patch() writes UTF-8. The decoded name must appear in the question.
  QTest::newRow("trailer in GBK") << QByteArray(QByteArray(400, 'p') + '\0' + "<PATCHINFO>" +
                                                QStringEncoder("GB18030").encode(QStringLiteral("示例")) +
                                                ",1,0003,5.15.000001,5.15.20990101</PATCHINFO>")
                                  << true << QStringLiteral("你是否现在要升级为示例 5.15？") << true << true;
  // Expects the bad patch text, not the "no need" text, so the form of the target is judged before
  // it is compared with the current version.
  QTest::newRow("short target") << Patch("Korvane,1,0003,,5.15.1") << true << bad << true << false;
  QTest::newRow("product 2") << Patch("Korvane,2,0003,5.15.000001,5.15.20990101") << true << wrong << true << false;
  QTest::newRow("other edition") << Patch("Korvane,1,0004,5.15.000001,5.15.20990101") << true << wrong << true << false;
  // The current 5.15.20240101 is below the required 5.15.20980101.
  QTest::newRow("too old") << Patch("Korvane,1,0003,5.15.20980101,5.15.20990101") << true
                           << QString::fromUtf8(Upgrade::TooOldText) << true << false;
  QTest::newRow("not newer") << Patch("Korvane,1,0003,,5.15.20240101") << true << QString::fromUtf8(Upgrade::NoNeedText)
                             << true << false;
  QTest::newRow("not signed") << Patch("Korvane,1,0003,,5.15.20990101") << false
                              << QString::fromUtf8(Upgrade::NotSignedText) << true << false;
  // The question shows only the first two parts of the target: 5.15.20990101 becomes 5.15.
  QTest::newRow("accepted") << Patch("Korvane,1,0003,5.15.000001,5.15.20990101") << true
                            << QStringLiteral("你是否现在要升级为Korvane 5.15？") << true << true;
  QTest::newRow("accepted but the book stays open")
      << Patch("Korvane,1,0003,5.15.000001,5.15.20990101") << true << QStringLiteral("你是否现在要升级为Korvane 5.15？")
      << false << false;
}

void TestProgramUpgrade::patch()
{
  QFETCH(QByteArray, file);
  QFETCH(bool, signedFile);
  QFETCH(QString, shown);
  QFETCH(bool, bookCloses);
  QFETCH(bool, started);

  const QString path = KvTest::Home() + QStringLiteral("/patch-") + QString::fromUtf8(QTest::currentDataTag());
  QFile out(path);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(file);
  out.close();
  QFile sig(path + ".sig");
  QVERIFY(sig.open(QIODevice::WriteOnly));
  // The signature lies beside the patch as base64 text. For a row marked as not signed it is made
  // over other bytes, so the file exists but does not match.
  sig.write(m_keys.Sign(signedFile ? file : QByteArray("else")).toBase64());
  sig.close();

  ScriptedPrompter prompter;
  // Queued for refused rows too. They expect a single text, so a question before the refusal would
  // fail the comparison.
  prompter.Queue(ID::YES);
  TUpgrade up;
  up.CurrentVersion = QStringLiteral("5.15.20240101");
  up.UpgradeProgram = QStringLiteral("/opt/korvane/korvane-upgrade");
  const QByteArray pk = m_keys.pk;
  const KvTest::ProgramKeyScope key(pk);
  up.OnPrepare = [bookCloses] { return bookCloses; };
  QStringList args;
  up.Start = [&](const QString &, const QStringList &a) {
    args = a;
    return true;
  };
  QCOMPARE(up.CheckPatchFile(path), started);
  QCOMPARE(prompter.Texts(), QStringList{shown});
  QCOMPARE(args.isEmpty(), !started);
  if (started)
    QCOMPARE(args, (QStringList{"-UPGRADE", "1", "5.15.20240101", "@" + path}));
}

// Without a signing key (a build that sets none) no package is fetched or handed over,
// and the user is told why.
void TestProgramUpgrade::noKeyFetchesNoPackage()
{
  // No key scope is set here, so the test depends on what the build itself provides.
  if (Signature::HasProgramKey())
    QSKIP("this build has a signing key");
  ScriptedPrompter prompter;
  prompter.Queue(ID::YES);
  TUpgrade up;
  up.CurrentVersion = QStringLiteral("5.15.9");
  up.PostUrl = QString::fromUtf8(kService);
  up.PackageFolder = KvTest::Home() + QStringLiteral("/upgrade-nokey");
  QStringList fetched;
  up.Fetch = [&](const QString &url, QByteArray &body) {
    fetched << url;
    // Answers any address with the same reply; the count of addresses below shows whether a
    // package was requested.
    body = ReplyXml("5.15.10", "新版本", "",
                    QStringLiteral("<PACKAGEURLDETAIL VER=\"5.15.10\">%1</PACKAGEURLDETAIL>").arg(kPackage));
    return true;
  };
  bool started = false;
  up.OnPrepare = [] { return true; };
  up.Start = [&](const QString &, const QStringList &) { return started = true; };
  QVERIFY(!up.CheckOnline());
  QVERIFY(!started);
  // The one request is the one to the service; neither a package nor a signature may follow.
  QCOMPARE(fetched.size(), 1);
  QCOMPARE(prompter.Texts(),
           (QStringList{QStringLiteral("新版本"), QStringLiteral("升级失败：") +
                                                      QString::fromUtf8(Signature::NoKeyText) + QStringLiteral("！")}));
  QVERIFY(QDir(up.PackageFolder).entryList(QDir::Files).isEmpty());
}

// Without a service address nothing is asked; a check from the menu says so, the check
// at start says nothing.
void TestProgramUpgrade::noServiceAsksNothing_data()
{
  QTest::addColumn<bool>("silent");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("menu") << false << QStringList{QString::fromUtf8(TOnlineSettings::NoServiceText)};
  QTest::newRow("start") << true << QStringList();
}

// PostUrl stays unset, which is the condition under test. Fetch would report success, so only the
// check for an address can keep the count at zero.
void TestProgramUpgrade::noServiceAsksNothing()
{
  QFETCH(bool, silent);
  QFETCH(QStringList, shown);
  ScriptedPrompter prompter;
  TUpgrade up;
  up.Silent = silent;
  int fetched = 0;
  up.Fetch = [&fetched](const QString &, QByteArray &) { return ++fetched > 0; };
  QVERIFY(!up.CheckOnline());
  QCOMPARE(fetched, 0);
  QCOMPARE(prompter.Texts(), shown);
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
KV_TEST_MAIN(TestProgramUpgrade)
#include "tst_programupgrade.moc"

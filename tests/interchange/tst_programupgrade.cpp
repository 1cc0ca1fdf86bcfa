#include "KvTest.h"
#include "Prompt.h"
#include "Signature.h"
#include "SigningKey.h"
#include "Upgrade.h"

#include <QDir>
#include <QFile>
#include <sodium.h>

namespace {
const char kService[] = "https://up.example.cn/upgrade";
const char kPackage[] = "https://up.example.cn/pkg/korvane-5.15.10.pkg";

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
  return QByteArray(bodyBytes, 'p') + '\0' + QStringLiteral("<PATCHINFO>%1</PATCHINFO>").arg(info).toUtf8();
}
}  // namespace

class TestProgramUpgrade : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QVERIFY(sodium_init() >= 0); }
  void versions_data();
  void versions();
  void online_data();
  void online();
  void patch_data();
  void patch();

private:
  KvTest::SigningKey m_keys;
};

void TestProgramUpgrade::versions_data()
{
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<int>("sign");
  QTest::newRow("two-digit part is newer") << "5.15.10"
                                           << "5.15.9" << 1;
  QTest::newRow("equal") << "5.15.20240101"
                         << "5.15.20240101" << 0;
  QTest::newRow("missing part is zero") << "5.15"
                                        << "5.15.0" << 0;
  QTest::newRow("major wins") << "4.99.99"
                              << "5.0" << -1;
}

void TestProgramUpgrade::versions()
{
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(int, sign);
  QCOMPARE(Upgrade::CompareVersions(a, b), sign);
  QCOMPARE(Upgrade::CompareVersions(b, a), -sign);
}

void TestProgramUpgrade::online_data()
{
  QTest::addColumn<QByteArray>("reply");
  QTest::addColumn<bool>("silent");
  QTest::addColumn<QList<int>>("answers");
  QTest::addColumn<bool>("goodSignature");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<bool>("started");

  const QString pkg = QStringLiteral("<PACKAGEURLDETAIL VER=\"5.15.10\">%1</PACKAGEURLDETAIL>").arg(kPackage);
  const QStringList none;
  const QString noInfo = QString::fromUtf8(Upgrade::NoInfoText);
  const QString unsigned_ = QString::fromUtf8(Upgrade::NotSignedText);
  QTest::newRow("latest 0 shows the hint")
      << ReplyXml("0", "已是最新", "", pkg) << false << QList<int>() << true << QStringList{"已是最新"} << false;
  QTest::newRow("latest 0 silent shows nothing")
      << ReplyXml("0", "已是最新", "", pkg) << true << QList<int>() << true << none << false;
  QTest::newRow("no usable package") << ReplyXml("5.15.10", "", "", "<PACKAGEURLDETAIL VER=\"\">x</PACKAGEURLDETAIL>")
                                     << false << QList<int>() << true << none << false;
  QTest::newRow("not newer") << ReplyXml("5.15.9", "", "", pkg) << false << QList<int>() << true << none << false;
  QTest::newRow("agreed and signed") << ReplyXml("5.15.10", "新版本\\r\\n可用", "", pkg) << false << QList<int>{ID::YES}
                                     << true << QStringList{"新版本\n可用"} << true;
  QTest::newRow("forced but declined keeps running") << ReplyXml("5.15.10", "必须升级", "true", pkg) << false
                                                     << QList<int>{ID::NO} << true << QStringList{"必须升级"} << false;
  QTest::newRow("bad signature starts nothing")
      << ReplyXml("5.15.10", "", "TRUE", pkg) << false << QList<int>() << false << QStringList{unsigned_} << false;
  QTest::newRow("malformed reply") << QByteArray("<ROOT><LATESTVERSION>5") << false << QList<int>() << true
                                   << QStringList{noInfo} << false;
  QTest::newRow("malformed reply silent") << QByteArray("<ROOT/>") << true << QList<int>() << true << none << false;
  QTest::newRow("reply with a DTD") << QByteArray("<!DOCTYPE ROOT [<!ENTITY x \"5.16\">]><ROOT><LATESTVERSION>&x;"
                                                  "</LATESTVERSION></ROOT>")
                                    << false << QList<int>() << true << QStringList{noInfo} << false;
}

void TestProgramUpgrade::online()
{
  QFETCH(QByteArray, reply);
  QFETCH(bool, silent);
  QFETCH(QList<int>, answers);
  QFETCH(bool, goodSignature);
  QFETCH(QStringList, shown);
  QFETCH(bool, started);

  ScriptedPrompter prompter;
  for (int a : answers)
    prompter.Queue(a);
  const QByteArray package = "package bytes";
  const QString folder = KvTest::Home() + QStringLiteral("/upgrade-") + QString::fromUtf8(QTest::currentDataTag());
  TUpgrade up;
  up.CurrentVersion = QStringLiteral("5.15.9");
  up.PostUrl = QString::fromUtf8(kService);
  up.UpgradeProgram = QStringLiteral("/opt/korvane/korvane-upgrade");
  up.PackageFolder = folder;
  up.Silent = silent;
  const QByteArray pk = m_keys.pk;
  up.Verify = [pk](const QByteArray &d, const QByteArray &s) { return Signature::Verify(d, s, pk); };
  up.Fetch = [&](const QString &url, QByteArray &body) {
    if (url.startsWith(QString::fromUtf8(kService)))
      body = reply;
    else if (url == QString::fromUtf8(kPackage))
      body = package;
    else if (url == QString::fromUtf8(kPackage) + ".sig")
      body = m_keys.Sign(goodSignature ? package : QByteArray("other"));
    else
      return false;
    return true;
  };
  QStringList args;
  bool ran = false;
  up.Start = [&](const QString &program, const QStringList &a) {
    ran = program == QLatin1String("/opt/korvane/korvane-upgrade");
    args = a;
    return true;
  };

  QCOMPARE(up.CheckOnline(), started);
  QCOMPARE(prompter.Texts(), shown);
  QCOMPARE(ran, started);
  const QStringList written = QDir(folder).entryList(QDir::Files);
  if (started) {
    QCOMPARE(written, QStringList{"korvane-5.15.10.pkg"});
    QCOMPARE(args.last(), folder + "/korvane-5.15.10.pkg");
    QFile f(args.last());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), package);
  } else {
    QVERIFY2(written.isEmpty(), qPrintable(written.join(',')));
  }
}

void TestProgramUpgrade::patch_data()
{
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<bool>("signedFile");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("started");

  const QString bad = QString::fromUtf8(Upgrade::BadPatchText);
  const QString wrong = QString::fromUtf8(Upgrade::WrongProductText);
  QTest::newRow("255 bytes") << QByteArray(255, 'x') << true << bad << false;
  QTest::newRow("no trailer") << QByteArray(600, 'x') << true << bad << false;
  QTest::newRow("short target") << Patch("Korvane,1,0003,,5.15.1") << true << bad << false;
  QTest::newRow("product 2") << Patch("Korvane,2,0003,5.15.000001,5.15.20990101") << true << wrong << false;
  QTest::newRow("other edition") << Patch("Korvane,1,0004,5.15.000001,5.15.20990101") << true << wrong << false;
  QTest::newRow("too old") << Patch("Korvane,1,0003,5.15.20980101,5.15.20990101") << true
                           << QString::fromUtf8(Upgrade::TooOldText) << false;
  QTest::newRow("not newer") << Patch("Korvane,1,0003,,5.15.20240101") << true << QString::fromUtf8(Upgrade::NoNeedText)
                             << false;
  QTest::newRow("not signed") << Patch("Korvane,1,0003,,5.15.20990101") << false
                              << QString::fromUtf8(Upgrade::NotSignedText) << false;
  QTest::newRow("accepted") << Patch("Korvane,1,0003,5.15.000001,5.15.20990101") << true
                            << QStringLiteral("你是否现在要升级为Korvane 5.15？") << true;
}

void TestProgramUpgrade::patch()
{
  QFETCH(QByteArray, file);
  QFETCH(bool, signedFile);
  QFETCH(QString, shown);
  QFETCH(bool, started);

  const QString path = KvTest::Home() + QStringLiteral("/patch-") + QString::fromUtf8(QTest::currentDataTag());
  QFile out(path);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(file);
  out.close();
  QFile sig(path + ".sig");
  QVERIFY(sig.open(QIODevice::WriteOnly));
  sig.write(m_keys.Sign(signedFile ? file : QByteArray("else")).toBase64());
  sig.close();

  ScriptedPrompter prompter;
  prompter.Queue(ID::YES);
  TUpgrade up;
  up.CurrentVersion = QStringLiteral("5.15.20240101");
  up.UpgradeProgram = QStringLiteral("/opt/korvane/korvane-upgrade");
  const QByteArray pk = m_keys.pk;
  up.Verify = [pk](const QByteArray &d, const QByteArray &s) { return Signature::Verify(d, s, pk); };
  QStringList args;
  up.Start = [&](const QString &, const QStringList &a) {
    args = a;
    return true;
  };
  QCOMPARE(up.CheckPatchFile(path), started);
  QCOMPARE(prompter.Texts(), QStringList{shown});
  QCOMPARE(args.isEmpty(), !started);
  if (started)
    QCOMPARE(args.last(), path);
}

QTEST_GUILESS_MAIN(TestProgramUpgrade)
#include "tst_programupgrade.moc"

#include "BookExchange.h"
#include "Commands.h"
#include "FakeHttpsServer.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "Paths.h"
#include "ProgramUpgrade.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "Signature.h"
#include "SigningKey.h"
#include "Upgrade.h"
#include "WebDownloader.h"
#include "sdUtils.h"

#include <QApplication>
#include <QDir>

// The menu's upgrade commands and the check at start run the installed upgrade client
// against the upgrade service.
class TestProgramUpgradeFm : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { KvTest::FakeHttpsServer::Trust(); }
  void cleanup();
  void handOver_data();
  void handOver();

private:
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::FakeHttpsServer> m_server;
};

// OpenUrl captures a local list of handOver by reference, so the command services must be reset
// once that test is over, also when a check ended it early.
void TestProgramUpgradeFm::cleanup()
{
  ResetBookExchange();
  ResetCommandServices();
  m_server.reset();
  m_settings.reset();
}

void TestProgramUpgradeFm::handOver_data()
{
  QTest::addColumn<QByteArray>("reply");
  QTest::addColumn<bool>("silent");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QString>("opened");  // the page the system browser was asked for
  QTest::addColumn<QString>("missing");  // "key": no signing key; "service": no service address

  const QByteArray hint = "<ROOT><LATESTVERSION>0</LATESTVERSION><HINT>已是最新版本</HINT></ROOT>";
  // The server's address is not known while the rows are built, so {root} holds its place until
  // the reply is sent.
  const QByteArray offer = "<ROOT><LATESTVERSION>9.0</LATESTVERSION><HINT>有新版本</HINT><PACKAGEURL>"
                           "<PACKAGEURLDETAIL VER=\"9.0\">{root}/pkg/korvane-9.0.pkg</PACKAGEURLDETAIL>"
                           "</PACKAGEURL></ROOT>";
  // Version -1 with an address sends the user to a web page, where 9.0 above offers a package to
  // download.
  const QByteArray page = "<ROOT><LATESTVERSION>-1</LATESTVERSION><HINT>请到网站下载新版本</HINT><PACKAGEURL>"
                          "<PACKAGEURLDETAIL VER=\"9.0\">{root}/download.htm</PACKAGEURLDETAIL></PACKAGEURL></ROOT>";
  QTest::newRow("menu: hint") << hint << false << QStringList{"已是最新版本"} << ""
                              << "";
  QTest::newRow("start: hint is not shown") << hint << true << QStringList() << ""
                                            << "";
  // The root element is never closed, so the reply cannot be parsed.
  QTest::newRow("menu: bad reply") << QByteArray("<ROOT>") << false
                                   << QStringList{QString::fromUtf8(Upgrade::NoInfoText)} << ""
                                   << "";
  QTest::newRow("start: bad reply is only logged") << QByteArray("<ROOT>") << true << QStringList() << ""
                                                   << "";
  QTest::newRow("menu: unsigned package")
      << offer << false << QStringList{"有新版本", QString::fromUtf8(Upgrade::NotSignedText)} << ""
      << "";
  QTest::newRow("menu: no signing key") << offer << false
                                        << QStringList{"有新版本", QStringLiteral("升级失败：") +
                                                                       QString::fromUtf8(Signature::NoKeyText) + "！"}
                                        << ""
                                        << "key";
  // Unlike a plain hint, this one is shown even in the silent check at start, because the user has
  // to act on it.
  QTest::newRow("start: download page") << page << true << QStringList{"请到网站下载新版本"} << "{root}/download.htm"
                                        << "";
  QTest::newRow("menu: no service") << hint << false << QStringList{QString::fromUtf8(TOnlineSettings::NoServiceText)}
                                    << ""
                                    << "service";
  QTest::newRow("start: no service") << hint << true << QStringList() << ""
                                     << "service";
}

void TestProgramUpgradeFm::handOver()
{
  QFETCH(QByteArray, reply);
  QFETCH(bool, silent);
  QFETCH(QStringList, shown);
  QFETCH(QString, opened);
  QFETCH(QString, missing);
  const KvTest::SigningKey keys;
  const KvTest::ProgramKeyScope programKey(missing == u"key" ? QByteArray() : keys.pk);
  // The scope was given an empty key, so a key found now comes from the build itself and the row
  // cannot be tested.
  if (missing == u"key" && Signature::HasProgramKey())
    QSKIP("this build has a signing key");
  // With the ini key deleted the built-in address would be used, and the row needs there to be
  // none.
  if (missing == u"service" && !QString::fromLatin1(TOnlineSettings::DefaultServiceUrl).isEmpty())
    QSKIP("this build has a service address");

  m_settings = std::make_unique<TSettings>();
  // The lambda reads m_server through the member, which is set by the time a request arrives. It
  // fills {root} in a copy, so the row's reply stays unchanged.
  m_server = std::make_unique<KvTest::FakeHttpsServer>([&](const QByteArray &path) -> QByteArray {
    if (path.startsWith("/webservice/caculator/SDSoftwareUpgrade.aspx?ProductID=1&"))
      return KvTest::HttpReply(200, QByteArray(reply).replace("{root}", m_server->Root().toUtf8()));
    if (path == "/pkg/korvane-9.0.pkg")
      return KvTest::HttpReply(200, "package");
    // 64 bytes of x are valid base64 but no signature made with the test keys, so the package is
    // refused after its download.
    if (path == "/pkg/korvane-9.0.pkg.sig")
      return KvTest::HttpReply(200, QByteArray(64, 'x').toBase64());
    return KvTest::HttpReply(200, "");
  });
  if (missing != u"service")
    m_settings->IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"), m_server->Root());
  else
    m_settings->IniFile().DeleteKey(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"));

  // Proves that the hook comes from the install call and was not left by an earlier row.
  QVERIFY(!BookExchange().CheckOnlineUpgrade);
  InstallProgramUpgrade();
  QVERIFY(BookExchange().CheckOnlineUpgrade);
  QVERIFY(BookExchange().CheckPatchFile);

  QStringList pages;
  CommandServices().OpenUrl = [&pages](const QUrl &url) {
    pages << url.toString();
    return true;
  };
  ScriptedPrompter prompter;
  prompter.Queue(ID::YES);
  TCommandContext context;
  // No row ends with an accepted package, so the command answers false each time.
  QVERIFY(!Commands::CheckUpgrade(context, silent, QString()));
  QCOMPARE(prompter.Texts(), shown);
  for (const PromptRequest &request : std::as_const(prompter.requests))
    QCOMPARE(request.caption, DefaultCaption());
  QCOMPARE(pages, opened.isEmpty() ? QStringList() : QStringList{QString(opened).replace("{root}", m_server->Root())});
  // Compares two truths: the server sees no request exactly when the service address is missing.
  QCOMPARE(m_server->Paths().isEmpty(), missing == u"service");
  // The missing key is noticed before the download, although the user accepted the offer.
  if (missing == u"key")
    QCOMPARE(m_server->Paths().size(), 1);  // the service only, no package
  // A refused package must not stay on disk; a folder that was never created also lists as empty.
  QVERIFY(QDir(Paths::UserPath(QStringLiteral("Upgrade"))).entryList(QDir::Files).isEmpty());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestProgramUpgradeFm>(argc, argv);
}
#include "tst_programupgradefm.moc"

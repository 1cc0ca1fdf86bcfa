#include "FakeHttpServer.h"
#include "Guide.h"
#include "Help.h"
#include "KvTest.h"
#include "Paths.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

using namespace KvTest;

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray Page(const QByteArray &body)
{
  return "<html><head><meta charset=\"utf-8\"><title>t</title></head><body>" + body + "</body></html>";
}

// A help folder of its own: a map with duplicates, blanks and the bond purchase dialog,
// a few pages, a secret beside the folder and a link from inside to it.
struct HelpFolder {
  QTemporaryDir root;
  QString dir;
  HelpFolder(bool withMap = true)
  {
    dir = root.path() + QStringLiteral("/help");
    if (withMap)
      Write(dir + QStringLiteral("/HelpID.dll"),
            "TBudGetFm=WEB\\402.htm\n"
            "tbudgetfm=WEB\\101.htm\n"  // a second line of the same name does not count
            " TSpaced = WEB/101.htm \n"
            "TEmpty=\n"
            "no equals sign\n"
            "TNMarketBondBuyDlgFm=WEB\\101.htm\n"
            "TEscape=..\\secret.htm\n"
            "TKorvane4=WEB\\101.htm\n");
    for (const char *name : {"001", "101", "402", "d0917"})
      Write(dir + QStringLiteral("/WEB/%1.htm").arg(QLatin1String(name)),
            Page(QByteArray("<p>page ") + name + "</p><p><a href=\"101.htm\">to 101</a> "
                 "<a href=\"https://example.org/more\">web</a> <a href=\"../../secret.htm\">out</a></p>"));
    Write(root.path() + QStringLiteral("/secret.htm"), Page("secret"));
    QFile::link(root.path() + QStringLiteral("/secret.htm"), dir + QStringLiteral("/WEB/link.htm"));
  }
  QString Rel(const QString &file) const { return file.isEmpty() ? QString() : QDir(dir).relativeFilePath(file); }
};

// Clicks the text inside a browser with the mouse, as a person does.
void ClickText(QTextBrowser *browser, const QString &text)
{
  QTextCursor found = browser->document()->find(text);
  QVERIFY2(!found.isNull(), qPrintable(text));
  QTextCursor middle(browser->document());
  middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(middle).center());
}

} // namespace

class TestHelp : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void pageOfClassName_data();
  void pageOfClassName();
  void shownTopics_data();
  void shownTopics();
  void linksInTheHelpWindow();
  void namedTopics_data();
  void namedTopics();
  void helpOverAModalDialog();
  void shippedTopicsOfEachWindowFamily_data();
  void shippedTopicsOfEachWindowFamily();

  void guidePageFound();
  void knowledgeBaseHome_data();
  void knowledgeBaseHome();
  void knowledgeBasePages();
  void knowledgeBaseNotReached_data();
  void knowledgeBaseNotReached();
  void knowledgeBaseStop();
  void noTextSaysABuiltWindowIsMissing_data();
  void noTextSaysABuiltWindowIsMissing();

private:
  QList<QUrl> m_opened;
};

void TestHelp::init()
{
  m_opened.clear();
  SetSystemBrowserHook([this](const QUrl &url) {
    m_opened << url;
    return true;
  });
}

void TestHelp::cleanup()
{
  SetSystemBrowserHook(nullptr);
}

void TestHelp::pageOfClassName_data()
{
  QTest::addColumn<bool>("withMap");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("page");
  QTest::newRow("mapped") << true << "TBudGetFm" << "WEB\\402.htm";
  QTest::newRow("any case, first line counts") << true << "TBUDGETFM" << "WEB\\402.htm";
  QTest::newRow("blanks around name and page") << true << "TSpaced" << "WEB/101.htm";
  QTest::newRow("empty page: the default") << true << "TEmpty" << "WEB\\001.htm";
  QTest::newRow("unknown class: the default") << true << "TNoSuchFm" << "WEB\\001.htm";
  QTest::newRow("bond purchase whatever the map says") << true << "tnmarketbondbuydlgfm" << "WEB\\d0917.htm";
  QTest::newRow("no map file: the default") << false << "TBudGetFm" << "WEB\\001.htm";
  QTest::newRow("no map file, bond purchase") << false << "TNMarketBondBuyDlgFm" << "WEB\\d0917.htm";
}

void TestHelp::pageOfClassName()
{
  QFETCH(bool, withMap);
  QFETCH(QString, name);
  QFETCH(QString, page);
  HelpFolder folder(withMap);
  THelpCtr help(folder.dir, QStringLiteral("TKorvane4"));
  QCOMPARE(help.PageOf(name), page);
  QCOMPARE(help.OwnerPage(), withMap ? QStringLiteral("WEB\\101.htm") : QStringLiteral("WEB\\001.htm"));
  QCOMPARE(THelpCtr(folder.dir).OwnerPage(), QStringLiteral("WEB\\001.htm"));  // "TUnknown"
}

// A topic is shown in the help window, or reported as missing; nothing outside the
// help folder is ever shown.
void TestHelp::shownTopics_data()
{
  QTest::addColumn<QString>("topic");
  QTest::addColumn<QString>("shown");  // relative to the help folder; empty: E_01501
  QTest::newRow("class name") << "TBudGetFm" << "WEB/402.htm";
  QTest::newRow("unknown class name") << "TNoSuchFm" << "WEB/001.htm";
  QTest::newRow("page used unchanged") << "WEB\\d0917.htm" << "WEB/d0917.htm";
  QTest::newRow("page with an anchor") << "WEB/101.htm#top" << "WEB/101.htm";
  QTest::newRow("page in other letter case") << "web\\D0917.HTM" << "WEB/d0917.htm";
  QTest::newRow("missing page") << "WEB\\777.htm" << "";
  QTest::newRow("class mapped outside the folder") << "TEscape" << "";
  QTest::newRow("page outside the folder") << "WEB\\..\\..\\secret.htm" << "";
  QTest::newRow("absolute page") << "/etc/hostname.htm" << "";
  QTest::newRow("link inside pointing outside") << "WEB/link.htm" << "";
  QTest::newRow("a folder, not a page") << "WEB." << "";
}

void TestHelp::shownTopics()
{
  QFETCH(QString, topic);
  QFETCH(QString, shown);
  HelpFolder folder;
  ScriptedPrompter prompter;
  THelpCtr help(folder.dir);
  const bool ok = help.ShowHelpTopic(topic);
  QCOMPARE(ok, !shown.isEmpty());
  if (shown.isEmpty()) {
    QCOMPARE(prompter.requests.size(), 1);
    QVERIFY(prompter.requests[0].text.contains(QStringLiteral("01501")));
    QVERIFY(prompter.requests[0].text.contains(QString::fromUtf8(THelpCtr::MissingText)));
    QVERIFY(!help.Viewer() || help.Viewer()->Browser()->source().isEmpty());
    return;
  }
  QVERIFY(prompter.requests.isEmpty());
  QVERIFY(help.Viewer()->isVisible());
  QCOMPARE(folder.Rel(help.Viewer()->Browser()->source().toLocalFile()), shown);
  // A second request reuses the one help window.
  THelpWindow *first = help.Viewer();
  QVERIFY(help.ShowHelpTopic(QStringLiteral("WEB\\001.htm")));
  QCOMPARE(help.Viewer(), first);
  QCOMPARE(folder.Rel(first->Browser()->source().toLocalFile()), QStringLiteral("WEB/001.htm"));
}

// The topics the help has a page of its own for: the help buttons show only for them.
void TestHelp::namedTopics_data()
{
  QTest::addColumn<QString>("topic");
  QTest::addColumn<bool>("named");
  QTest::newRow("mapped class") << "tbudgetfm" << true;
  QTest::newRow("bond purchase") << "TNMarketBondBuyDlgFm" << true;
  QTest::newRow("unknown class") << "TNoSuchFm" << false;
  QTest::newRow("class mapped to nothing") << "TEmpty" << false;
  QTest::newRow("class mapped outside the folder") << "TEscape" << false;
  QTest::newRow("page that is there") << "web\\D0917.htm" << true;
  QTest::newRow("missing page") << "WEB\\777.htm" << false;
}

void TestHelp::namedTopics()
{
  QFETCH(QString, topic);
  QFETCH(bool, named);
  HelpFolder folder;
  QCOMPARE(THelpCtr(folder.dir).NamesTopic(topic), named);
}

void TestHelp::helpOverAModalDialog()
{
  // Asked from a modal dialog, the page shows in a window of that dialog, which the
  // dialog does not block; the window goes with the dialog.
  HelpFolder folder;
  THelpCtr help(folder.dir);
  QWidget *shownBy = nullptr;
  bool blocked = true;
  {
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
      QVERIFY(help.ShowHelpTopic(QStringLiteral("WEB\\101.htm")));
      shownBy = help.Viewer()->parentWidget();
      blocked = !help.Viewer()->isVisible() || !help.Viewer()->isEnabled()
                || QApplication::activeModalWidget() != &dialog;
      QCOMPARE(folder.Rel(help.Viewer()->Browser()->source().toLocalFile()), QStringLiteral("WEB/101.htm"));
      dialog.reject();
    });
    dialog.exec();
    QCOMPARE(shownBy, static_cast<QWidget *>(&dialog));
    QVERIFY(!blocked);
  }
  QVERIFY(!help.Viewer());
  // Without a modal dialog the program's one help window serves.
  QVERIFY(help.ShowHelpTopic(QStringLiteral("WEB\\101.htm")));
  QVERIFY(!help.Viewer()->parentWidget());
}

void TestHelp::linksInTheHelpWindow()
{
  HelpFolder folder;
  ScriptedPrompter prompter;
  THelpCtr help(folder.dir);
  QVERIFY(help.ShowHelpTopic(QStringLiteral("WEB\\402.htm")));
  QTextBrowser *browser = help.Viewer()->Browser();
  QVERIFY(QTest::qWaitForWindowExposed(help.Viewer()));
  // A page of the folder opens in the help window.
  ClickText(browser, QStringLiteral("to 101"));
  QTRY_COMPARE(folder.Rel(browser->source().toLocalFile()), QStringLiteral("WEB/101.htm"));
  // The web goes to the system browser; the help window stays where it is.
  ClickText(browser, QStringLiteral("web"));
  QTRY_COMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/more"))});
  QCOMPARE(folder.Rel(browser->source().toLocalFile()), QStringLiteral("WEB/101.htm"));
  // A link out of the help folder is not followed.
  ClickText(browser, QStringLiteral("out"));
  QCoreApplication::processEvents();
  QCOMPARE(folder.Rel(browser->source().toLocalFile()), QStringLiteral("WEB/101.htm"));
  QVERIFY(!help.Viewer()->FollowLink(QUrl(QStringLiteral("file:///etc/hostname"))));
  QVERIFY(!help.Viewer()->FollowLink(QUrl(QStringLiteral("javascript:alert(1)"))));
  QCOMPARE(m_opened.size(), 1);
  QVERIFY(prompter.requests.isEmpty());
}

// The shipped map and topics: one topic per window family, every mapped page present.
void TestHelp::shippedTopicsOfEachWindowFamily_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("page");
  QTest::newRow("main window") << "TKorvane4" << "WEB\\001.htm";
  QTest::newRow("center page") << "TReportsCenterFm" << "WEB\\001.htm";
  QTest::newRow("register") << "TSecurityRegisterFm" << "WEB\\101.htm";
  QTest::newRow("journal") << "TWasteBookFm" << "WEB\\101.htm";
  QTest::newRow("transaction dialog") << "TIncExpDlgFm" << "WEB\\201.htm";
  QTest::newRow("report") << "TRptIncExpFm" << "WEB\\301.htm";
  QTest::newRow("planning") << "TFinancialCalendarFm" << "WEB\\401.htm";
  QTest::newRow("budget") << "TBudgetFM" << "WEB\\402.htm";
  QTest::newRow("settings") << "TSettingFm" << "WEB\\501.htm";
  QTest::newRow("book files") << "TBackupBookFm" << "WEB\\601.htm";
  QTest::newRow("bond purchase") << "TNMarketBondBuyDlgFm" << "WEB\\d0917.htm";
  QTest::newRow("unknown window") << "TNoSuchFm" << "WEB\\001.htm";
}

void TestHelp::shippedTopicsOfEachWindowFamily()
{
  QFETCH(QString, className);
  QFETCH(QString, page);
  THelpCtr help(THelpCtr::DefaultHelpDir());
  QCOMPARE(help.PageOf(className), page);
  QVERIFY2(!help.PageFile(page).isEmpty(), qPrintable(page));
  // Every line of the map names a page that is there.
  QFile map(THelpCtr::DefaultHelpDir() + QStringLiteral("/HelpID.dll"));
  QVERIFY(map.open(QIODevice::ReadOnly | QIODevice::Text));
  int lines = 0;
  for (const QByteArray &line : map.readAll().split('\n')) {
    if (line.trimmed().isEmpty())
      continue;
    ++lines;
    const QString mapped = QString::fromUtf8(line).section(u'=', 1).trimmed();
    QVERIFY2(!help.PageFile(mapped).isEmpty(), line.constData());
  }
  QVERIFY(lines > 100);
  // The survey page that 用户调查 opens.
  QVERIFY(QFileInfo(THelpCtr::DefaultHelpDir() + QStringLiteral("/advice.htm")).isFile());
}

void TestHelp::guidePageFound()
{
  TFrmGuideMap guide;
  QCOMPARE(guide.GetTitle(), QStringLiteral("快乐理财游"));
  const QString file = TFrmGuideMap::GuideFile();
  QVERIFY(QFileInfo(file).isFile());
  QCOMPARE(guide.Browser()->source(), QUrl::fromLocalFile(file));
  QCOMPARE(guide.Browser()->documentTitle(), QStringLiteral("快乐理财游"));
  QVERIFY(guide.Browser()->toPlainText().contains(QStringLiteral("第六站")));
  QCOMPARE(guide.Browser()->contextMenuPolicy(), Qt::NoContextMenu);
  // The tour's own anchors are followed inside the page; nothing leaves the program.
  QVERIFY(guide.FollowLink(QUrl(QStringLiteral("#s3"))));
  QCOMPARE(guide.Browser()->source().fileName(), QStringLiteral("guide.htm"));
  QVERIFY(!guide.FollowLink(QUrl(QStringLiteral("../../sql/book.sql"))));
  QVERIFY(m_opened.isEmpty());
}

void TestHelp::knowledgeBaseHome_data()
{
  QTest::addColumn<QString>("setting");  // the ini value "KnowledgeBaseHost", "-" for none
  QTest::addColumn<QString>("home");     // empty: no host, nothing is requested
  const QString defaultHome;
  QTest::newRow("no host set") << "-" << defaultHome;
  QTest::newRow("host from the settings") << "https://kb.example.net"
                                          << "https://kb.example.net/Default.aspx?productid=1&ver=5.15&from=software";
  QTest::newRow("a script is no host") << "javascript:alert(1)" << defaultHome;
  QTest::newRow("a local file is no host") << "file:///etc" << defaultHome;
}

void TestHelp::knowledgeBaseHome()
{
  QFETCH(QString, setting);
  QFETCH(QString, home);
  QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")));
  TSettings settings;
  if (setting != u"-")
    QVERIFY(settings.IniFile().WriteString(QStringLiteral("Korvane"), QStringLiteral("KnowledgeBaseHost"), setting));
  TKnowLedgeBaseFm page;  // never shown: nothing is read
  QCOMPARE(page.GetTitle(), QStringLiteral("知识库"));
  QCOMPARE(page.Home(), QUrl(home));
  QVERIFY(page.Current().isEmpty());
  QVERIFY(m_opened.isEmpty());
  QVERIFY(!page.RefreshButton()->isEnabled());
  QCOMPARE(page.Browser()->contextMenuPolicy(), Qt::NoContextMenu);
  if (home.isEmpty()) {
    // Without a host "主页" says why it reads nothing, and the page stays where it was.
    page.GoHome();
    QCOMPARE(page.Browser()->toPlainText(), QString::fromUtf8(TKnowLedgeBaseFm::NoHostText));
    QVERIFY(page.Current().isEmpty());
    QVERIFY(!page.Loading());
  }
}

namespace {
// The knowledge base on a fake server: its pages carry the mark "ruvi".
QByteArray KnowledgeBasePage(const QByteArray &path)
{
  auto page = [](const QString &body) {
    return KvTest::HttpReply(200, QStringLiteral("<html><head><title>知识库</title></head><body>%1"
                                                 "<p style=\"display:none\">ruvi</p></body></html>")
                                      .arg(body)
                                      .toUtf8());
  };
  if (path.startsWith("/Default.aspx"))
    return page(QStringLiteral("<p>首页</p><a href=\"a.htm\">第二页</a> <a href=\"https://example.org/x\">别处</a>"
                               " <a href=\"$_NewAcct\">新建</a><script>alert(1)</script>"));
  if (path == "/a.htm")
    return page(QStringLiteral("<p>第二页内容</p>"));
  if (path == "/other")
    return KvTest::HttpReply(200, "<html><body>a proxy's page</body></html>");
  if (path == "/slow")
    return QByteArray();  // never answers
  return KvTest::HttpReply(404, "missing");
}

// Settings of a fresh program ini whose knowledge base is host.
struct THostSettings {
  explicit THostSettings(const QString &host)
      : removed(QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini"))))
  {
    settings.IniFile().WriteString(QStringLiteral("Korvane"), QStringLiteral("KnowledgeBaseHost"), host);
  }
  bool removed;
  TSettings settings;
};
}

void TestHelp::knowledgeBasePages()
{
  KvTest::FakeHttpServer server(KnowledgeBasePage);
  THostSettings settings(server.Url(QString()));
  TKnowLedgeBaseFm page;
  page.show();
  QTRY_VERIFY(page.Current().isValid());  // the home page is read once the page is shown
  QCOMPARE(page.Current(), page.Home());
  QVERIFY(page.Browser()->toPlainText().contains(QStringLiteral("首页")));
  QVERIFY(!page.Browser()->toPlainText().contains(QStringLiteral("alert")));  // no script shown or run
  QVERIFY(!page.BackButton()->isEnabled());
  QVERIFY(page.RefreshButton()->isEnabled());
  QVERIFY(!page.StopButton()->isEnabled());
  // A link of the knowledge base is followed inside, with its history.
  QVERIFY(page.FollowLink(QUrl(QStringLiteral("a.htm"))));
  QVERIFY(page.Browser()->toPlainText().contains(QStringLiteral("第二页内容")));
  QVERIFY(page.BackButton()->isEnabled());
  QTest::mouseClick(page.BackButton(), Qt::LeftButton);
  QVERIFY(page.Browser()->toPlainText().contains(QStringLiteral("首页")));
  QVERIFY(page.ForwardButton()->isEnabled());
  QTest::mouseClick(page.ForwardButton(), Qt::LeftButton);
  QCOMPARE(page.Current().path(), QStringLiteral("/a.htm"));
  // "刷新" reads the page again.
  const int before = server.Requests();
  QTest::mouseClick(page.RefreshButton(), Qt::LeftButton);
  QCOMPARE(server.Requests(), before + 1);
  QVERIFY(page.Browser()->toPlainText().contains(QStringLiteral("第二页内容")));
  // Other sites open in the system browser; a remote page runs no command.
  QVERIFY(page.FollowLink(QUrl(QStringLiteral("https://example.org/x"))));
  QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/x"))});
  QVERIFY(!page.FollowLink(QUrl(QStringLiteral("$_NewAcct"))));
  QVERIFY(!page.Navigate(QUrl(QStringLiteral("http://127.0.0.2:1/"))));
  QCOMPARE(server.Requests(), before + 1);
  QCOMPARE(page.Current().path(), QStringLiteral("/a.htm"));
  // "主页"
  QTest::mouseClick(page.HomeButton(), Qt::LeftButton);
  QCOMPARE(page.Current(), page.Home());
  QVERIFY(page.Browser()->toPlainText().contains(QStringLiteral("首页")));
}

void TestHelp::knowledgeBaseNotReached_data()
{
  QTest::addColumn<QString>("path");  // on the fake server; "-": a port where nobody listens
  QTest::newRow("nobody listens") << "-";
  QTest::newRow("not found") << "/gone.htm";
  QTest::newRow("another site's page") << "/other";
}

void TestHelp::knowledgeBaseNotReached()
{
  QFETCH(QString, path);
  KvTest::FakeHttpServer server(KnowledgeBasePage);
  QString host = server.Url(QString());
  if (path == u"-") {
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    host = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
  }  // closed now: the port refuses
  THostSettings settings(host);
  TKnowLedgeBaseFm page;
  const QUrl target = path == u"-" ? page.Home() : QUrl(host + path);
  QVERIFY(!page.Navigate(target));
  QCOMPARE(page.Browser()->documentTitle(), QString::fromUtf8(TKnowLedgeBaseFm::NotConnectedTitle));
  QVERIFY(page.Browser()->toPlainText().contains(QStringLiteral("未能连接到dare知识库，您可能需要检查网络连接状况。")));
  QCOMPARE(page.Current(), target);
  QVERIFY(page.RefreshButton()->isEnabled());  // and it can be tried again
  QVERIFY(m_opened.isEmpty());
}

void TestHelp::knowledgeBaseStop()
{
  KvTest::FakeHttpServer server(KnowledgeBasePage);
  THostSettings settings(server.Url(QString()));
  TKnowLedgeBaseFm page;
  page.show();
  QTRY_VERIFY(page.Current().isValid());
  bool stopEnabled = false, refreshEnabled = true;
  QTimer::singleShot(0, &page, [&] {
    stopEnabled = page.StopButton()->isEnabled();
    refreshEnabled = page.RefreshButton()->isEnabled();
    QTest::mouseClick(page.StopButton(), Qt::LeftButton);
  });
  QVERIFY(!page.Navigate(QUrl(server.Url(QStringLiteral("/slow")))));
  QVERIFY(stopEnabled);
  QVERIFY(!refreshEnabled);  // nothing else starts while a page is read
  // The page and the history stay as they were.
  QCOMPARE(page.Current(), page.Home());
  QVERIFY(page.Browser()->toPlainText().contains(QStringLiteral("首页")));
  QVERIFY(!page.StopButton()->isEnabled());
  QVERIFY(!page.BackButton()->isEnabled());
}

// The help pages and the other shipped pages describe the program as it is, and so do
// the comments of its sources: none says that a window is still missing. (The one thing
// the program does not do, switching input methods, is no window.)
void TestHelp::noTextSaysABuiltWindowIsMissing_data()
{
  QTest::addColumn<QString>("phrase");
  for (const char *phrase :
       {"本版本尚未提供", "尚未提供这一窗口", "本版本不提供", "显示为灰色，不能点击", "not built yet", "not yet built",
        "is not built", "are not built", "nothing shows the control"})
    QTest::newRow(phrase) << QString::fromUtf8(phrase);
}

void TestHelp::noTextSaysABuiltWindowIsMissing()
{
  QFETCH(QString, phrase);
  const QDir source(QStringLiteral(KV_SOURCE_DIR));
  QStringList files;
  const auto collect = [&files](const QString &folder, const QStringList &patterns) {
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      files << it.next();
  };
  collect(Paths::DataRoot(), {QStringLiteral("*.htm"), QStringLiteral("*.html")});
  for (const QString &folder : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (folder != u"tests" && folder != u"data" && !folder.startsWith(QLatin1String("build")))
      collect(source.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")});
  QVERIFY(files.size() > 100);
  QStringList found;
  for (const QString &path : files) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (lines[i].contains(phrase, Qt::CaseInsensitive))
        found << QStringLiteral("%1:%2").arg(source.relativeFilePath(path)).arg(i + 1);
  }
  QCOMPARE(found, QStringList());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestHelp>(argc, argv);
}
#include "tst_help.moc"

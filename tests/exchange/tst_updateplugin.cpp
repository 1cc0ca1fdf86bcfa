// The plug-in update dialog against a fake https plug-in page: which offers it lists for
// the installed plug-ins and the id asked for, how it refuses a list it cannot use
// without touching the plug-in folder, and how it downloads, verifies and installs the
// ticked plug-ins one at a time, also when the user stops it half-way.

#include "BookExchange.h"
#include "Clock.h"
#include "FakeHttpsServer.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "PluginHost.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "Signature.h"
#include "SigningKey.h"
#include "UpdatePluginDlg.h"
#include "WebDownloader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <sodium.h>

namespace {
// A file that cannot be opened reads as empty bytes, the same as an empty file, so a caller that
// needs the contents has to check for that, as downloads() does.
QByteArray ReadFile(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sample plug-in libraries the tests build, by their offer's name.
QByteArray Library(const QString &name)
{
  if (name == u"A")
    return ReadFile(QStringLiteral(SAMPLE_BANK));
  if (name == u"B")
    return ReadFile(QStringLiteral(SAMPLE_CARD));
  // Any name but A and B ends here; downloads() asks for it as "C".
  return ReadFile(QStringLiteral(SAMPLE_THIRD));
}

// The row texts in list order, so comparing them with a QStringList checks the order as well as
// the names. Ticks are not looked at.
QStringList ListedNames(const TUpdatePluginDlgFm &dlg)
{
  QStringList names;
  for (int i = 0; i < dlg.CheckListPlug->count(); ++i)
    names << dlg.CheckListPlug->item(i)->text();
  return names;
}

// The plug-in folder's entries.
QStringList PluginFiles() { return QDir(Settings()->PluginDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// Stands for a plug-in found by a scan, without a library on disk. offers() feeds these to the
// dialog to set the id, version and file it compares its offers with.
TPlugin Installed(int id, const QString &version, const QString &file)
{
  TPlugin p;
  p.Name = QStringLiteral("已装") + QString::number(id);
  p.ID = id;
  p.Version = version;
  p.File = file;
  return p;
}
}  // namespace

// Each test runs between init() and cleanup(), which give it fresh settings, an empty plug-in
// folder, its own https page and a prompter recording the boxes shown. A test sets m_list and
// m_files for the page's replies and, if it must act in the middle of a request, m_onRequest; then
// it drives the dialog through its buttons.
class TestUpdatePlugin : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void longOfferListReadInTime();
  void offers_data();
  void offers();
  void unusableLists_data();
  void unusableLists();
  void cancelWhileTheListIsAsked();
  void downloads_data();
  void downloads();
  void descriptionOfTheChosenOffer();
  void registryOpensTheDialog();
  void noServiceOrKey_data();
  void noServiceOrKey();

private:
  // An offer list section: [file] with name, id, ver (when given) and the address of
  // /p/<file> on the fake page.
  QString Section(const QString &file, const QString &name, int id, const QString &ver) const
  {
    // The section header keeps the file name exactly as given, path parts included, so that the
    // dialog has to reduce it itself. Only the download address below uses the plain name.
    QString s = QStringLiteral("[%1]\r\nname=%2\r\nid=%3\r\ntype=1\r\n").arg(file, name).arg(id);
    // An empty version leaves the ver= line out altogether, which is how the rows about an offer
    // without a version are made.
    if (!ver.isEmpty())
      s += QStringLiteral("ver=%1\r\n").arg(ver);
    // Backslashes become slashes and the last part is taken: "..\b.so" gives "b.so", so the
    // address ends in /p/b.so.
    const QString plain = QString(file).replace(u'\\', u'/').section(u'/', -1);
    return s + QStringLiteral("url=%1/p/%2\r\ndescription=%3的网银插件\r\npubdate=2024-05-06\r\n\r\n")
                   .arg(m_server->Root(), plain, name);
  }
  // A null array makes the page answer 404, while an array that is empty but not null would be
  // sent as a 200 reply.
  QByteArray m_list;                      // the page's reply to the list request
  // A path without an entry is answered 404. Signatures are entries of their own, under the
  // library's path with ".sig" added.
  QHash<QByteArray, QByteArray> m_files;  // path -> body of the downloads
  // Called with each path before its reply is chosen, so a test can press buttons while the dialog
  // is still waiting.
  std::function<void(const QByteArray &)> m_onRequest;
  // One key pair for the whole run. Its public half is what both the plug-in scan and the program
  // check against, its Sign() makes the signatures that must be accepted.
  KvTest::SigningKey m_keys;
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::FakeHttpsServer> m_server;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  std::unique_ptr<KvTest::ProgramKeyScope> m_programKey;
};

void TestUpdatePlugin::initTestCase()
{
  // sodium_init() returns 1 when the library was already initialised and only a negative value on
  // failure, hence the test for >= 0.
  QVERIFY(sodium_init() >= 0);
  KvTest::FakeHttpsServer::Trust();
}

void TestUpdatePlugin::init()
{
  m_settings = std::make_unique<TSettings>();
  // Removed and made anew, since the tests compare the whole folder listing and a file left by an
  // earlier test would show up in it.
  QDir(m_settings->PluginDir()).removeRecursively();
  QDir().mkpath(m_settings->PluginDir());
  m_prompter = std::make_unique<ScriptedPrompter>();
  // clear() leaves the array null, so until a test sets a list the page answers 404.
  m_list.clear();
  m_files.clear();
  // The hooks capture dialogs and lists local to their test by reference; one kept from an earlier
  // test would reach into objects that are gone.
  m_onRequest = nullptr;
  // The handler looks at the members at each request, so a test may fill them after init() has
  // started the server.
  m_server = std::make_unique<KvTest::FakeHttpsServer>([this](const QByteArray &path) {
    if (m_onRequest)
      m_onRequest(path);
    // The question mark is part of the match: a list request without a query falls through to the
    // downloads and gets 404.
    if (path.startsWith("/GetPluginInfo.aspx?"))
      return m_list.isNull() ? KvTest::HttpReply(404, "no") : KvTest::HttpReply(200, m_list);
    return m_files.contains(path) ? KvTest::HttpReply(200, m_files.value(path)) : KvTest::HttpReply(404, "no");
  });
  TKVIniFile &ini = m_settings->IniFile();
  ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"), m_server->Root());
  ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("TimeoutMs"), QStringLiteral("5000"));
  const QByteArray pk = m_keys.pk;
  // The real scan over the test's folder, checking with the test key. The lambda holds its own
  // copy of the key; offers() puts a fixed list in its place.
  BookExchange().ScanPlugins = [pk] { return PluginHost::Scan(Settings()->PluginDir(), pk); };
  m_programKey = std::make_unique<KvTest::ProgramKeyScope>(pk);
}

void TestUpdatePlugin::cleanup()
{
  // Taken down in the reverse order of init(). The exchange hooks go before the settings, because
  // the scan hook asks Settings() for the plug-in folder.
  m_programKey.reset();
  ResetBookExchange();
  m_server.reset();
  m_prompter.reset();
  m_settings.reset();
}

// ---- which offers are listed ----------------------------------------------------------

void TestUpdatePlugin::offers_data()
{
  QTest::addColumn<QStringList>("installed");  // id:version:file
  QTest::addColumn<int>("pluginId");
  QTest::addColumn<QStringList>("listed");  // name@target file
  QTest::addColumn<QString>("info");
  // The two hints the dialog can show after reading a list: choose an item when something is
  // listed, nothing to update when the list is empty.
  const QString choose = QStringLiteral("请选择某项插件查看具体信息");
  const QString none = QStringLiteral("当前没有可更新的插件");
  const QStringList all{"招商@bank.so", "信用卡@card.so", "第三@third.so"};
  QTest::newRow("nothing installed") << QStringList() << 0 << all << choose;
  QTest::newRow("opened for one id") << QStringList() << 5 << QStringList{"信用卡@card.so"} << choose;
  // The page offers the ids 3, 5 and 7, so asking for 9 leaves nothing.
  QTest::newRow("opened for an id nobody offers") << QStringList() << 9 << QStringList() << none;
  QTest::newRow("installed version equal: not listed")
      << QStringList{"5:1.5:card.so"} << 0 << QStringList{"招商@bank.so", "第三@third.so"} << choose;
  QTest::newRow("opened for an id installed in the offered version")
      << QStringList{"5:1.5:card.so"} << 5 << QStringList() << none;
  // Offer 2.0 is newer than the installed 1.5. The target is the installed plug-in's file
  // old-bank.so, not the offer's bank.so, so that the update does not leave two libraries with the
  // id 3.
  QTest::newRow("installed older: replaces the installed file")
      << QStringList{"3:1.5:old-bank.so"} << 3 << QStringList{"招商@old-bank.so"} << choose;
  QTest::newRow("installed newer: not listed")
      << QStringList{"3:2.5:bank.so"} << 0 << QStringList{"信用卡@card.so", "第三@third.so"} << choose;
  // The third offer has no ver= line. Counted as 4.0 it beats an installed 3.9 and is listed; in
  // the next row the installed 4 equals it and it is not.
  QTest::newRow("no version offered counts as 4.0, newer than 3.9")
      << QStringList{"7:3.9:third.so"} << 7 << QStringList{"第三@third.so"} << choose;
  QTest::newRow("no version offered counts as 4.0, not newer than 4")
      << QStringList{"7:4:third.so"} << 7 << QStringList() << none;
}

void TestUpdatePlugin::offers()
{
  QFETCH(QStringList, installed);
  QFETCH(int, pluginId);
  QFETCH(QStringList, listed);
  QFETCH(QString, info);
  QList<TPlugin> plugins;
  // "5:1.5:card.so" becomes id 5, version 1.5 and the file card.so in the plug-in folder. The
  // folder and the name are joined without a separator, so PluginDir() has to end in one.
  for (const QString &p : installed)
    plugins << Installed(p.section(u':', 0, 0).toInt(), p.section(u':', 1, 1),
                         Settings()->PluginDir() + p.section(u':', 2, 2));
  // Replaces the scan from init(), so the rows need no real libraries in the folder.
  BookExchange().ScanPlugins = [plugins] { return plugins; };
  m_list = (Section(QStringLiteral("bank.so"), QStringLiteral("招商"), 3, QStringLiteral("2.0")) +
            Section(QStringLiteral("card.so"), QStringLiteral("信用卡"), 5, QStringLiteral("1.5")) +
            Section(QStringLiteral("third.so"), QStringLiteral("第三"), 7, QString()))
               .toUtf8();
  TUpdatePluginDlgFm dlg(false, pluginId);
  QVERIFY(dlg.RequestList());
  QStringList shown;
  for (int i = 0; i < dlg.CheckListPlug->count(); ++i) {
    // Offers start ticked: pressing "确定" at once takes all that is listed.
    QCOMPARE(dlg.CheckListPlug->item(i)->checkState(), Qt::Checked);
    const RUpdatePlugInfo *offer = dlg.OfferOf(dlg.CheckListPlug->item(i));
    QVERIFY(offer);
    shown << offer->Name + u'@' + QFileInfo(offer->Target).fileName();
    // The target must lie directly in the plug-in folder. Because PluginDir() ends in a slash,
    // absolutePath() gives the folder itself and not its parent.
    QCOMPARE(QFileInfo(offer->Target).absolutePath(), QFileInfo(Settings()->PluginDir()).absolutePath());
  }
  QCOMPARE(shown, listed);
  QCOMPARE(dlg.lbInfo->text(), info);
  QVERIFY(m_prompter->requests.isEmpty());
  // The list request names the product and the program's version; only the start of the version is
  // checked, so a new build number does not break the test.
  QVERIFY(m_server->Paths().first().contains(QLatin1String("ProductID=0003&Version=5.15.")));
}

// An offer list of 40,000 empty sections under the size limit is read in a time that
// grows with it; each section is looked at once and left out.
void TestUpdatePlugin::longOfferListReadInTime()
{
  QByteArray reply;
  // Stops about 100 bytes short of the limit, which leaves room for the one good section added
  // after the loop; beyond the limit the whole list would be refused.
  for (int i = 0; reply.size() < PluginOffers::MaxListBytes - 100; ++i)
    reply += "[" + QByteArray::number(i) + ".so]\n";
  reply += "[bank.so]\nname=x\nid=3\nurl=https://127.0.0.1/p/bank.so\n";
  // A message handler is a plain function pointer, so the lambda cannot capture; a static can be
  // used without capturing. It keeps its value between calls and is therefore set to 0 first.
  static int leftOut = 0;
  leftOut = 0;
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
    leftOut += m.contains(QLatin1String("left out")) ? 1 : 0;
  });
  QElapsedTimer clock;
  clock.start();
  const QList<RUpdatePlugInfo> offers = PluginOffers::Read(reply, QDate(2024, 6, 1));
  const qint64 elapsed = clock.elapsed();
  // Put back before the checks, since a failing QCOMPARE returns from the function at once and
  // would leave the counting handler installed.
  qInstallMessageHandler(previous);
  QCOMPARE(offers.size(), qsizetype(1));
  QCOMPARE(offers[0].ID, 3);
  // Each section has one '[' and all but the good one must be reported as left out exactly once.
  QCOMPARE(leftOut, int(reply.count('[')) - 1);
  QVERIFY(leftOut > 20000);
  // A wide bound, meant to catch a reading time that explodes with the number of sections rather
  // than to measure speed.
  QVERIFY2(elapsed < 20000, qPrintable(QString::number(elapsed)));
}

// ---- lists that cannot be used ---------------------------------------------------------

void TestUpdatePlugin::unusableLists_data()
{
  QTest::addColumn<QByteArray>("reply");  // null: the page answers 404
  QTest::addColumn<bool>("silent");
  QTest::addColumn<bool>("box");    // the failure box is shown
  QTest::addColumn<bool>("stays");  // the dialog has something to show
  // A section that is usable by itself, so in the rows built on it only the size can be the reason
  // for the refusal.
  const QByteArray good = "[bank.so]\r\nname=x\r\nid=3\r\nurl=https://127.0.0.1/p/bank.so\r\n";
  QTest::newRow("page not found") << QByteArray() << false << true << false;
  QTest::newRow("page not found, silent") << QByteArray() << true << false << false;
  QTest::newRow("no url= in the reply") << QByteArray("[bank.so]\r\nname=x\r\nid=3\r\n") << false << true << false;
  QTest::newRow("an html page") << QByteArray("<html><body>维护中</body></html>") << false << true << false;
  // The padding alone is as long as the limit, so the good section in front takes the reply past
  // it. The whole list is refused, not cut off.
  QTest::newRow("beyond the size limit") << good + QByteArray(PluginOffers::MaxListBytes, ';') << false << true
                                         << false;
  QTest::newRow("beyond the size limit, silent")
      << good + QByteArray(PluginOffers::MaxListBytes, ';') << true << false << false;
  // Sections the dialog refuses one by one: nothing listed, nothing fetched.
  QTest::newRow("no usable section") << QByteArray("[bank.dll]\r\nid=3\r\nurl=https://127.0.0.1/p/bank.dll\r\n"
                                                   "[.hidden.so]\r\nid=4\r\nurl=https://127.0.0.1/p/h.so\r\n"
                                                   "[noid.so]\r\nid=0\r\nurl=https://127.0.0.1/p/noid.so\r\n"
                                                   "[plain.so]\r\nid=5\r\nurl=http://127.0.0.1/p/plain.so\r\n")
                                     << false << false << true;
  // The id is not a number and the address is not https. With nothing left to list, the silent
  // dialog closes instead of showing an empty list.
  QTest::newRow("no usable section, silent")
      << QByteArray("[a.so]\r\nid=x\r\nurl=ftp://h/a.so\r\n") << true << false << false;
}

void TestUpdatePlugin::unusableLists()
{
  QFETCH(QByteArray, reply);
  QFETCH(bool, silent);
  QFETCH(bool, box);
  QFETCH(bool, stays);
  m_list = reply;
  // A file that was there before, to show that a refused list neither removes, replaces nor adds
  // anything in the folder.
  QFile kept(Settings()->PluginDir() + QStringLiteral("kept.so"));
  QVERIFY(kept.open(QIODevice::WriteOnly));
  kept.write("old library");
  kept.close();
  TUpdatePluginDlgFm dlg(silent, 0);
  // Shown first, so that isVisible() afterwards tells whether RequestList() closed the dialog.
  dlg.show();
  QCOMPARE(dlg.RequestList(), stays);
  QCOMPARE(dlg.isVisible(), stays);
  if (stays) {
    QCOMPARE(dlg.CheckListPlug->count(), 0);
    QCOMPARE(dlg.lbInfo->text(), QStringLiteral("当前没有可更新的插件"));
  } else {
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
  }
  const QStringList texts = m_prompter->Texts();
  QCOMPARE(texts, box ? QStringList{QStringLiteral(
                            "错误编号：01601\r\r获取插件更新信息失败！\r\r请检查您的网络连接或者稍后再试！")}
                      : QStringList());
  QCOMPARE(PluginFiles(), QStringList{QStringLiteral("kept.so")});
  QCOMPARE(ReadFile(kept.fileName()), QByteArray("old library"));
  // One request in all: a failed list is not asked for again, and no refused section leads to a
  // download.
  QCOMPARE(m_server->Requests(), 1);
}

// While the list is asked "确定" takes nothing, and "取消" ends the request: the dialog
// closes without a word.
void TestUpdatePlugin::cancelWhileTheListIsAsked()
{
  m_list = Section(QStringLiteral("bank.so"), QStringLiteral("招商"), 3, QStringLiteral("2.0")).toUtf8();
  TUpdatePluginDlgFm dlg(false, 0);
  // Runs inside RequestList(), while the dialog waits for the page, so both clicks arrive before
  // there is a reply.
  m_onRequest = [&dlg](const QByteArray &) {
    dlg.BtnOk->click();  // nothing to take yet
    QVERIFY(dlg.isVisible());
    dlg.BtnCancel->click();
  };
  dlg.show();
  QVERIFY(!dlg.RequestList());
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  // The page still answers with a usable list; after the cancel it must not be filled in.
  QCOMPARE(dlg.CheckListPlug->count(), 0);
  QVERIFY(m_prompter->requests.isEmpty());
}

// ---- downloads -----------------------------------------------------------------------

void TestUpdatePlugin::downloads_data()
{
  QTest::addColumn<QStringList>("sections");   // of the offers A, B and C
  QTest::addColumn<QStringList>("signing");    // key, other (key), none (no .sig), 404 (no library)
  QTest::addColumn<int>("stopDuring");         // "取消" while this download (1-based) runs; 0 never
  QTest::addColumn<QStringList>("requested");  // the libraries fetched
  QTest::addColumn<QStringList>("files");      // the plug-in folder afterwards
  QTest::addColumn<bool>("closedWithOk");
  QTest::addColumn<QStringList>("listedAfter");
  QTest::addColumn<QString>("info");
  const QStringList names{"a.so", "b.so", "c.so"};
  const QStringList good{"key", "key", "key"};
  const QStringList all{"a.so", "a.so.sig", "b.so", "b.so.sig", "c.so", "c.so.sig"};
  QTest::newRow("three signed") << names << good << 0 << QStringList{"a", "b", "c"} << all << true << QStringList()
                                << "正在下载插件[C].......成功！";
  // "取消" comes while B is fetched. B is still completed with its signature, C is never asked for
  // and stays listed, and the dialog stays open.
  QTest::newRow("stopped during the second: it finishes, no third")
      << names << good << 2 << QStringList{"a", "b"} << QStringList{"a.so", "a.so.sig", "b.so", "b.so.sig"} << false
      << QStringList{"C"} << "正在下载插件[B].......成功！";
  // The last download, C, succeeds, yet the text names B: once something has failed, the failures
  // are what remains to be read at the end.
  QTest::newRow("second signed by another key: installs nothing, the queue goes on")
      << names << QStringList{"key", "other", "key"} << 0 << QStringList{"a", "b", "c"}
      << QStringList{"a.so", "a.so.sig", "c.so", "c.so.sig"} << false << QStringList{"B"}
      << "正在下载插件[B].......失败！";
  // A has a library but no signature, C has neither. Both failures are kept on lines of their own,
  // and the success of B between them is not mentioned.
  QTest::newRow("first unsigned, third missing")
      << names << QStringList{"none", "key", "404"} << 0 << QStringList{"a", "b", "c"}
      << QStringList{"b.so", "b.so.sig"} << false << QStringList{"A", "C"}
      << "正在下载插件[A].......失败！\n正在下载插件[C].......失败！";
  // The files land as a.so, b.so and c.so in the plug-in folder, whatever path the section header
  // gave.
  QTest::newRow("names reduced to plain names in the plug-in folder")
      << QStringList{"../../a.so", "..\\b.so", "/etc/c.so"} << good << 0 << QStringList{"a", "b", "c"} << all << true
      << QStringList() << "正在下载插件[C].......成功！";
}

void TestUpdatePlugin::downloads()
{
  QFETCH(QStringList, sections);
  QFETCH(QStringList, signing);
  QFETCH(int, stopDuring);
  QFETCH(QStringList, requested);
  QFETCH(QStringList, files);
  QFETCH(bool, closedWithOk);
  QFETCH(QStringList, listedAfter);
  QFETCH(QString, info);
  const QStringList names{"A", "B", "C"};
  const QList<int> ids{3, 5, 6};
  QString list;
  for (int i = 0; i < 3; ++i) {
    list += Section(sections[i], names[i], ids[i], QStringLiteral("1.5"));
    // The path follows the position: i = 1 gives "/p/b.so", the address Section() writes for the
    // second offer.
    const QByteArray path = "/p/" + QByteArray(1, char('a' + i)) + ".so";
    const QByteArray bytes = Library(names[i]);
    // ReadFile() turns a missing sample into empty bytes, which could be signed and served all the
    // same; this stops the test there.
    QVERIFY(!bytes.isEmpty());
    if (signing[i] != u"404")
      m_files.insert(path, bytes);
    // The signature covers the library's bytes and is served as base64. For "other" a key pair
    // made on the spot signs, which the program does not know; "none" and "404" store no
    // signature.
    if (signing[i] == u"key")
      m_files.insert(path + ".sig", m_keys.Sign(bytes).toBase64());
    else if (signing[i] == u"other")
      m_files.insert(path + ".sig", KvTest::SigningKey().Sign(bytes).toBase64());
  }
  m_list = list.toUtf8();
  TUpdatePluginDlgFm dlg(false, 0);
  QStringList fetched;
  m_onRequest = [&](const QByteArray &path) {
    // Only libraries count, so stopDuring is the number of the plug-in and not of the request; a
    // signature is a request of its own.
    if (!path.startsWith("/p/") || path.endsWith(".sig"))
      return;
    fetched << QString::fromLatin1(path.mid(3, 1));
    // The name was added just before, so the size is at least 1 here and a stopDuring of 0 never
    // matches.
    if (fetched.size() == stopDuring) {
      QVERIFY(dlg.Busy());
      dlg.BtnCancel->click();
    }
  };
  dlg.show();
  QVERIFY(dlg.RequestList());
  QCOMPARE(ListedNames(dlg), names);
  dlg.BtnOk->click();
  // The click returns while the downloads are still running, which is why the locked controls can
  // be checked here and the end has to be waited for below.
  QVERIFY(!dlg.CheckListPlug->isEnabled());
  QVERIFY(!dlg.BtnOk->isEnabled());
  dlg.reject();  // closing is refused while busy
  QVERIFY(dlg.isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy() && !dlg.Downloading(), 20000);
  QCOMPARE(fetched, requested);
  QCOMPARE(PluginFiles(), files);
  // "确定" closes the dialog only when every ticked plug-in was installed; after a stop or a failure
  // it stays open with the rest.
  QCOMPARE(dlg.result() == QDialog::Accepted, closedWithOk);
  QCOMPARE(dlg.isVisible(), !closedWithOk);
  QCOMPARE(dlg.lbInfo->text(), info);
  QVERIFY(dlg.CheckListPlug->isEnabled());
  QVERIFY(dlg.BtnOk->isEnabled());
  if (!closedWithOk)
    QCOMPARE(ListedNames(dlg), listedAfter);
  // What was installed is a plug-in the program lists.
  const TPluginList plugins;
  // Each installed plug-in is two files, the library and its .sig, so four files mean two
  // plug-ins. The scan from init() is still in place here and checks them with the test key.
  QCOMPARE(plugins.Count(), int(files.size() / 2));
  QVERIFY(m_prompter->requests.isEmpty());
}

void TestUpdatePlugin::descriptionOfTheChosenOffer()
{
  m_list = Section(QStringLiteral("bank.so"), QStringLiteral("招商"), 3, QStringLiteral("2.0")).toUtf8() +
           "[card.so]\r\nname=信用卡\r\nid=5\r\nurl=https://127.0.0.1/p/card.so\r\n";
  // Fixed only while the list is read and released before a row is chosen. The second offer still
  // shows 2 January 2025, so its date was taken with the list and not when it was displayed.
  Clock::SetFixed(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
  TUpdatePluginDlgFm dlg(false, 0);
  QVERIFY(dlg.RequestList());
  Clock::SetFixed(QDateTime());
  dlg.CheckListPlug->setCurrentRow(0);
  // The page's 2024-05-06 is shown without leading zeros.
  QCOMPARE(dlg.lbPlugInfo->toPlainText(), QStringLiteral("招商的网银插件\n发布日期：2024年5月6日"));
  dlg.CheckListPlug->setCurrentRow(1);  // no date offered: the day of the list
  // This offer has no description either, so the text starts with the line break before the date.
  QCOMPARE(dlg.lbPlugInfo->toPlainText(), QStringLiteral("\n发布日期：2025年1月2日"));
}

// The program's entry opens the dialog, which asks for the list once it is shown.
void TestUpdatePlugin::registryOpensTheDialog()
{
  m_list = (Section(QStringLiteral("bank.so"), QStringLiteral("招商"), 3, QStringLiteral("2.0")) +
            Section(QStringLiteral("card.so"), QStringLiteral("信用卡"), 5, QStringLiteral("1.5")))
               .toUtf8();
  // Puts the dialog's entry into BookExchange(); cleanup() takes it out again.
  InstallPluginUpdate();
  QStringList seen;
  QTimer poll;
  // ShowPluginUpdateDlg() does not return until the dialog closes, so the timer has to look at the
  // dialog and cancel it from within its event loop.
  connect(&poll, &QTimer::timeout, this, [&] {
    auto *dlg = qobject_cast<TUpdatePluginDlgFm *>(QApplication::activeModalWidget());
    // The dialog is up before its list has arrived; the poll goes on until there is a row to read.
    if (!dlg || dlg->CheckListPlug->count() == 0)
      return;
    seen = ListedNames(*dlg);
    seen << dlg->windowTitle();
    dlg->BtnCancel->click();
  });
  poll.start(50);
  // Two offers are on the page, but only id 5 was asked for. The call gives false because the
  // dialog was cancelled.
  QVERIFY(!BookExchange().ShowPluginUpdateDlg(false, 5));
  QCOMPARE(seen, (QStringList{"信用卡", "插件联网更新"}));
  // Silently, with nothing newer, it closes without a word and is never shown.
  m_list = Section(QStringLiteral("card.so"), QStringLiteral("信用卡"), 9, QStringLiteral("1.5")).toUtf8();
  // The poll is still running: if the silent call showed a dialog with offers, it would fill this
  // again.
  seen.clear();
  QVERIFY(!BookExchange().ShowPluginUpdateDlg(true, 5));
  QVERIFY(seen.isEmpty());
  QVERIFY(m_prompter->requests.isEmpty());
  // One list request for each of the two calls, the silent one included.
  QCOMPARE(m_server->Requests(), 2);
}

// Without a service address the dialog is not opened and nothing is asked (the menu's
// command says why); without a signing key "确定" downloads nothing and says why.
void TestUpdatePlugin::noServiceOrKey_data()
{
  QTest::addColumn<QString>("missing");
  QTest::addColumn<bool>("silent");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("no service: the menu") << "service" << false
                                        << QStringList{QString::fromUtf8(TOnlineSettings::NoServiceText)};
  QTest::newRow("no service: the check at start") << "service" << true << QStringList();
  QTest::newRow("service over http") << "https" << false
                                     << QStringList{QString::fromUtf8(TOnlineSettings::NotHttpsText)};
  // No box is expected here: the reason appears in the dialog's own label.
  QTest::newRow("no key") << "key" << false << QStringList();
}

void TestUpdatePlugin::noServiceOrKey()
{
  QFETCH(QString, missing);
  QFETCH(bool, silent);
  QFETCH(QStringList, shown);
  m_list = Section(QStringLiteral("bank.so"), QStringLiteral("招商"), 3, QStringLiteral("2.0")).toUtf8();
  m_files.insert("/p/bank.so", Library(QStringLiteral("A")));
  TKVIniFile &ini = m_settings->IniFile();
  // init() always writes the address, so the key must be there to delete.
  if (missing == u"service")
    QVERIFY(ini.DeleteKey(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL")));
  else if (missing == u"https")
    ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"),
                    m_server->Root().replace(QLatin1String("https"), QLatin1String("http")));
  if (missing != u"key") {
    // With the setting gone a built-in address would take over, and the case could not be tested.
    if (missing == u"service" && !QString::fromLatin1(TOnlineSettings::DefaultServiceUrl).isEmpty())
      QSKIP("this build has a service address");
    InstallPluginUpdate();
    QVERIFY(!BookExchange().ShowPluginUpdateDlg(silent, 0));
  } else {
    // Drops the key set for the run. If the program still has one afterwards it is built in, and
    // the case is skipped.
    Signature::SetRunTimeKey(QByteArray());
    if (Signature::HasProgramKey())
      QSKIP("this build has a signing key");
    TUpdatePluginDlgFm dlg(false, 0);
    dlg.show();
    // Reading and showing the list needs no key; only the download does.
    QVERIFY(dlg.RequestList());
    dlg.BtnOk->click();
    QVERIFY(!dlg.Busy());
    QCOMPARE(dlg.lbInfo->text(), QString::fromUtf8(Signature::NoKeyText));
    QCOMPARE(m_server->Requests(), 1);  // the list only
  }
  QCOMPARE(m_prompter->Texts(), shown);
  if (missing != u"key")
    QCOMPARE(m_server->Requests(), 0);
  // Holds for every row, although in the key case the page had a usable offer and its library
  // ready.
  QVERIFY(PluginFiles().isEmpty());
}

// A QApplication is needed, not a QCoreApplication, because the tests create and show widgets.
int main(int argc, char **argv) { return KvTest::RunTests<QApplication, TestUpdatePlugin>(argc, argv); }
#include "tst_updateplugin.moc"

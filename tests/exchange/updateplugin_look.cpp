// Pictures of the plug-in update dialog (not a test): run under a display with a window
// manager. A plug-in page on 127.0.0.1 offers two plug-ins; the dialog lists them with the
// first one's description (<folder>/updateplugin-offers.png), then downloads both (the
// sample plug-in the tests build), the second without its signature, and stays open
// naming it with what is still to be had (updateplugin-failed.png). With "hold" it then
// stays up to be driven by hand.
//
//   KORVANE_HOME=$(mktemp -d) updateplugin_look <folder> [hold]
#include "FakeHttpsServer.h"
#include "BookExchange.h"
#include "KVIniFile.h"
#include "LookStart.h"
#include "PluginHost.h"
#include "Signature.h"
#include "SigningKey.h"
#include "UpdatePluginDlg.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {
void SaveLookScreen(const QString &file) { QGuiApplication::primaryScreen()->grabWindow(0).save(file); }
}  // namespace

int main(int argc, char **argv)
{
  KvLook::THome home;
  QApplication app(argc, argv);
  TSettings settings;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QDir().mkpath(folder);
  KvTest::FakeHttpsServer::Trust();
  const KvTest::SigningKey keys;
  QFile sample(QStringLiteral(SAMPLE_BANK));
  if (!sample.open(QIODevice::ReadOnly))
    qFatal("no sample plug-in");
  const QByteArray library = sample.readAll();
  BookExchange().ScanPlugins = [&] { return PluginHost::Scan(settings.PluginDir(), keys.pk); };
  KvTest::FakeHttpsServer server([&](const QByteArray &path) {
    if (path.startsWith("/GetPluginInfo.aspx"))
      return KvTest::HttpReply(
          200, QStringLiteral("[cmb.so]\r\nname=招商银行网银插件\r\nid=3\r\ntype=1\r\nver=1.5\r\n"
                              "url=https://127.0.0.1:%1/p/cmb.so\r\n"
                              "description=支持招商银行一卡通和信用卡账户的交易明细下载，可按月份自动导入。\r\n"
                              "pubdate=2024-05-06\r\n\r\n"
                              "[icbc.so]\r\nname=工商银行网银插件\r\nid=5\r\ntype=1\r\nver=1.8\r\n"
                              "url=https://127.0.0.1:%1/p/icbc.so\r\n"
                              "description=支持工商银行牡丹卡和活期账户。\r\npubdate=2024-04-18\r\n")
                   .arg(QUrl(server.Root()).port())
                   .toUtf8());
    if (path == "/p/cmb.so" || path == "/p/icbc.so")
      return KvTest::HttpReply(200, library);
    if (path == "/p/cmb.so.sig")
      return KvTest::HttpReply(200, keys.Sign(library).toBase64());
    return KvTest::HttpReply(404, "no");
  });
  settings.IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"), server.Root());

  TUpdatePluginDlgFm dlg(false, 0);
  const KvTest::ProgramKeyScope programKey(keys.pk);
  dlg.show();
  dlg.RequestList();
  dlg.CheckListPlug->setCurrentRow(0);
  QTest::qWait(900);
  SaveLookScreen(folder + QStringLiteral("/updateplugin-offers.png"));
  dlg.BtnOk->click();
  if (!QTest::qWaitFor([&dlg] { return !dlg.Busy() && !dlg.Downloading(); }, 20000))
    qFatal("the downloads did not end");
  QTest::qWait(900);
  SaveLookScreen(folder + QStringLiteral("/updateplugin-failed.png"));
  if (argc > 2 && qstrcmp(argv[2], "hold") == 0 && dlg.isVisible())
    dlg.exec();
  return 0;
}

// Pictures of the new online-bank page over a book of a few months of household data,
// with two signed sample bank plug-ins installed (not a test): run under a display with
// a window manager. The page is saved as <folder>/online-bank-page.png and the screen
// with it as online-bank-screen.png; with "stay" it then stays up for a look by hand.
//
//   KORVANE_HOME=$(mktemp -d) plugins_look <folder> [stay]
#include "HouseholdDays.h"
#include "KvTest.h"
#include "NewOnlineBankAcct.h"
#include "PluginHost.h"
#include "QtChinese.h"
#include "SamplePlugins.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  QtChinese::Install();
  TSettings settings;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QDir().mkpath(folder);
  KvTest::TemplateBook book(QStringLiteral("我的家.kv4"));
  AddHouseholdDays(120);
  const KvTest::SigningKey maker;
  QDir().mkpath(settings.PluginDir());
  SamplePlugins::PlaceSigned(settings.PluginDir(), QStringLiteral("chinese"), QStringLiteral("a-chinese.so"), maker);
  SamplePlugins::PlaceSigned(settings.PluginDir(), QStringLiteral("bank"), QStringLiteral("b-bank.so"), maker);
  PluginHost::Install(maker.pk);
  TNewOnlineBankAcct page;
  page.PrepareGuide(6);
  page.show();
  QTest::qWait(1200);
  page.grab().save(folder + QStringLiteral("/online-bank-page.png"));
  QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/online-bank-screen.png"));
  if (argc > 2 && QByteArray(argv[2]) == "stay")
    return app.exec();
  return 0;
}

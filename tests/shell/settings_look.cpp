// Saves pictures of the settings dialog (its four pages) and of the tool bar's
// customisation dialog over the main window's tool bar into the folder given (the
// current one by default), for a look (not a test). Writes its settings under a
// temporary KORVANE_HOME.

#include "Book.h"
#include "MainForm.h"
#include "SettingUT.h"
#include "SettingFm.h"
#include "CustomizeToolbarFm.h"
#include "LookShot.h"

#include <QApplication>
#include <QListWidget>
#include <QToolBar>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

using KvLook::Save;

int main(int argc, char **argv)
{
  QTemporaryDir home;
  qputenv("KORVANE_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  TSettings settings;
  SettingFmHooks().RunFirstSetup = [] { return 0; };
  SettingFmHooks().InputMethods = [] { return QStringList{"智能 ABC"}; };

  TSettingFm form(TSettingFm::PageSounds);
  for (int page = 0; page < form.Pages->count(); ++page) {
    form.Pages->setCurrentIndex(page);
    if (page == 1)
      form.lbSounds->setCurrentRow(2);
    Save(&form, folder, QStringLiteral("settings-page%1.png").arg(page));
  }

  TBook book(&settings.Connection());
  TMainForm main(book);
  main.setWindowState(Qt::WindowNoState);
  main.resize(900, 300);
  main.EnableBookUI();
  Save(&main, folder, QStringLiteral("settings-mainwindow.png"));
  auto *bar = main.findChild<QToolBar *>(QStringLiteral("RzToolbar"));
  TCustomizeToolbarFm custom(bar, [&main] { main.ArrangeToolBar(); }, &main);
  Save(&custom, folder, QStringLiteral("settings-toolbar.png"));
  return 0;
}

// Pictures of the main window in a household theme (not a test): the pane in the page
// style, the pane minimised, and the start-up splash; written as nav.png, nav_min.png and
// splash.png into the folder given.
//   KORVANE_HOME=<scratch> KORVANE_DATA=<data> nav_look <folder> [theme]

#include "Book.h"
#include "BookFixture.h"
#include "BookServices.h"
#include "KvTest.h"
#include "MainForm.h"
#include "NavPane.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "SplashForm.h"
#include "Themes.h"
#include "LookShot.h"

#include <QApplication>

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  const QString theme = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("温馨的家");
  ScriptedPrompter prompter;
  TSettings settings;
  settings.SetNavBarStyle(1);
  TDBConnect connect;
  TBook book(&connect);
  RegisterBookServices();
  TFakeClasses classes;
  Themes::SwitchTheme(theme);
  Themes::ShowSplash();
  Themes::SplashForm()->grab().save(out + QStringLiteral("/splash.png"));
  Themes::CloseSplash();
  {
    TMainForm form(book);
    form.resize(1000, 640);
    if (!form.OpenBook(KvTest::NewBook(QStringLiteral("看看.kv4"))))
      return 1;
    form.show();
    KvLook::RunLoop(300);
    form.grab().save(out + QStringLiteral("/nav.png"));
    form.NavPane()->TogglePane();
    KvLook::RunLoop(300);
    form.grab().save(out + QStringLiteral("/nav_min.png"));
    form.CloseBook();
  }
  Themes::Free();
  return 0;
}

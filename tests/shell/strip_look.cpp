// Pictures of the status strip with a reminder announced, the help window and the tour
// page (not a test): writes strip.png, help.png and guide.png into the folder given.
//   KORVANE_HOME=<scratch> KORVANE_DATA=<data> strip_look <folder>

#include "Book.h"
#include "BookFixture.h"
#include "BookServices.h"
#include "BusinessUT.h"
#include "DBAccess.h"
#include "Guide.h"
#include "Help.h"
#include "KvTest.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "StatusStrip.h"
#include "LookShot.h"

#include <QApplication>
#include <QTextBrowser>

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  ScriptedPrompter prompter;
  TSettings settings;
  TDBConnect connect;
  TBook book(&connect);
  RegisterBookServices();
  TFakeClasses classes;
  classes.Add(QStringLiteral("TCashRegisterFm")).title = QStringLiteral("现金账户");
  {
    TMainForm form(book);
    form.resize(1000, 640);
    if (!form.OpenBook(KvTest::NewBook(QStringLiteral("看看.kv4"))))
      return 1;
    form.show();
    form.Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 1);
    KvTest::Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (90, '钱包', 1, 0, 1)"));
    KvTest::Exec(QStringLiteral("insert into TBRemindSetting (RemindType, ObjectID, MinValue, MaxValue) values (1, 90, 1000000, 0)"));
    IncDataVersion();
    KvLook::RunLoop(750);  // the idle check, then a blink tick or so
    form.StatusStrip()->Blink();
    form.grab().save(out + QStringLiteral("/strip.png"));

    THelpCtr help(THelpCtr::DefaultHelpDir());
    help.ShowHelpTopic(QStringLiteral("TBudGetFm"));
    KvLook::RunLoop(100);
    help.Viewer()->grab().save(out + QStringLiteral("/help.png"));

    TFrmGuideMap guide;
    guide.resize(800, 600);
    guide.show();
    KvLook::RunLoop(100);
    guide.grab().save(out + QStringLiteral("/guide.png"));
    form.CloseBook();
  }
  return 0;
}

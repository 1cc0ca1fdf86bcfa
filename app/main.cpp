// Korvane: starts the program. The start-up makes the settings, then the main window,
// which opens the last book (the default book "我的家.kv4" on the first run) shortly
// after it shows; the event loop runs until the main window closes.

#include "AboutForm.h"
#include "AcctWizards.h"
#include "Book.h"
#include "CenterForms.h"
#include "CurrencyForms.h"
#include "BookContext.h"
#include "BookDialogHost.h"
#include "PluginHost.h"
#include "BookExchange.h"
#include "BookServices.h"
#include "ChildForm.h"
#include "Commands.h"
#include "DialogForm.h"
#include "ExternalExceptionFm.h"
#include "ErrProcess.h"
#include "FinanceCenterFm.h"
#include "FirstSetupDlg.h"
#include "Guide.h"
#include "KvMessages.h"
#include "MainCtrl.h"
#include "MainForm.h"
#include "MessageBoxPrompter.h"
#include "NavPane.h"
#include "NewItems.h"
#include "NewEntryDlg.h"
#include "News.h"
#include "NewsService.h"
#include "OnlineUpdateFm.h"
#include "ProgramUpgrade.h"
#include "PlanningForms.h"
#include "PracForms.h"
#include "QtChinese.h"
#include "RegisterForms.h"
#include "RemindListFm.h"
#include "ReportForms.h"
#include "RefDataForms.h"
#include "sdUtils.h"
#include "SecurityForms.h"
#include "SettingUT.h"
#include "SplashForm.h"
#include "SettingFm.h"
#include "Sound.h"
#include "StartUp.h"
#include "ThemeManagerFm.h"
#include "ThemePackage.h"
#include "CustomizeToolbarFm.h"
#include "Themes.h"
#include "TransDlgFm.h"
#include "UpdatePluginDlg.h"

#include <QApplication>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

namespace {

// An exception that leaves an event handler does not end the program; the program goes
// on with the next event. A fault of the program's own code opens the error report,
// any other error is shown in a warning box.
class TKvApplication : public QApplication {
public:
  using QApplication::QApplication;
  std::function<QString()> ActiveWindow;  // the current child window for the error report

  bool notify(QObject *receiver, QEvent *event) override
  {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
      TErrProcess::LogException(e, QString());
      if (IsProgramFault(e))
        ShowExternalException(activeWindow(), &e, ActiveWindowText());
      else
        ShowMsg(QString::fromUtf8(e.what()), QString(), MB::ICONWARNING);
    } catch (...) {
      TErrProcess::LogException(QString());
      ShowExternalException(activeWindow(), nullptr, ActiveWindowText());
    }
    return false;
  }

private:
  QString ActiveWindowText() const
  {
    try {
      return ActiveWindow ? ActiveWindow() : QString();
    } catch (...) {
      return QString();
    }
  }
};

} // namespace

int main(int argc, char *argv[])
{
  TKvApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));
  QtChinese::Install();  // Qt's buttons, file dialogs and editor menus in Chinese
  MessageBoxPrompter prompter;
  Prompt::Install(&prompter);
  RegisterBookServices();
  SecurityForms::Register();  // before the small entry dialogs, which fill only what is left
  RegisterPracForms();
  NewEntrySpecs::Install();
  InstallAddDictionaryItem();
  RegisterGuidePages();
  TransDlg::RegisterTransDialogs();
  RegisterRegisterForms();
  RegisterCenters();
  RegisterReportForms();
  InstallAcctWizards();
  RegisterCurrencyForms();
  RegisterRefDataForms();
  RegisterPlanningForms();
  // The centers' reminder panel comes from the planning windows.
  TFinanceCenterFm::RemindListFactory() = [] { return NewRemindListPanel(); };

  // The book object and the main window live between the window's creation and the
  // end of the run, inside the settings' lifetime.
  std::unique_ptr<TBook> book;
  std::unique_ptr<TMainForm> mainForm;
  TStartUp *running = nullptr;  // the start-up object while it runs

  TStartUp::Hooks hooks;
  // A package named on the command line or handed over by a second start is installed
  // only when the user agrees.
  hooks.InstallThemePackage = [](const QString &package) { Themes::InstallOfferedPackage(package); };
  hooks.ShowSplash = [] {
    Themes::LoadStartTheme();
    Themes::ShowSplash();
  };
  hooks.ShowSplashAgain = [] { Themes::ShowSplash(); };
  hooks.CreateMainWindow = [&] {
    FirstSetup::KeepCategoriesInTemplate();
    book = std::make_unique<TBook>(&Settings()->Connection());
    TMainFormHooks formHooks;
    formHooks.PlayEventSound = PlayEventSound;
    formHooks.Leaving = [&] {
      if (running)
        running->AnswerEnding();
    };
    mainForm = std::make_unique<TMainForm>(*book, formHooks);
    app.ActiveWindow = [&] {
      return mainForm ? ::ActiveWindowText(mainForm->Ctrl().Current) : QString();
    };
    InstallDialogHost(&mainForm->Ctrl());
    SetRegisterController(&mainForm->Ctrl());
    SetReportController(&mainForm->Ctrl());
    SecurityForms::SetController(&mainForm->Ctrl());
    SetRefDataController(&mainForm->Ctrl());
    SetPlanningController(&mainForm->Ctrl());
    TCenterFm::SetCommandContext(&mainForm->CommandContext());
    SetPlanningCommandContext(&mainForm->CommandContext());
    CommandServices().ShowAbout = [&] { ShowAbout(mainForm.get()); };
    CommandServices().ShowThemeManager = [&] { ShowThemeManager(mainForm.get()); };
    mainForm->Hooks().FirstSetup = [&] {
      Themes::CloseSplash();  // the wizard is the first thing the user sees
      return FirstSetup::FirstRunAtStartUp(mainForm.get());
    };
    InstallNewAccountCommands(&mainForm->Ctrl());
    CommandServices().ShowSettings = [&](int page) { ShowOptionsDialog(page, mainForm.get()); };
    CommandServices().CustomizeToolbar = CustomizeToolbar;
    SettingFmHooks().ApplyNavigationStyle = [&] { mainForm->NavPane()->ApplyNavigationStyle(); };
    SettingFmHooks().RunFirstSetup = [&] { return FirstSetup::RunFirstSetup(false, mainForm.get()); };
    InstallBookFileDialogs(*mainForm);
    PluginHost::Install();
    InstallPluginUpdate();
    InstallOnlineUpdate();
    InstallProgramUpgrade();
    InstallNewsService();
    // The news are fetched only once the user has turned them on.
    if (Settings()->ShowNews)
      mainForm->News()->TmrGetNews().start();
  };
  // The silent upgrade check at start, when the setting AutoUpgrade is on.
  hooks.CheckUpgrade = [&] {
    if (mainForm)
      mainForm->CheckUpgrade(true, QString());
  };
  // The silent plug-in check at start, when the setting AutoCheckPluginUpdateInfo is on:
  // once the main window is up, so that the start does not wait for the plug-in page.
  hooks.CheckPluginUpdate = [] { QTimer::singleShot(0, [] { BookExchange().ShowPluginUpdateDlg(true, 0); }); };
  hooks.Run = [&] {
    int code = 0;
    if (mainForm) {
      mainForm->show();
      PlayEventSound(EventSound::Start);
      code = QApplication::exec();
    }
    app.ActiveWindow = nullptr;
    InstallDialogHost(nullptr);
    SetRegisterController(nullptr);
    SetReportController(nullptr);
    SecurityForms::SetController(nullptr);
    SetRefDataController(nullptr);
    SetPlanningController(nullptr);
    TCenterFm::SetCommandContext(nullptr);
    SetPlanningCommandContext(nullptr);
    ResetCommandServices();
    ResetBookDialogHost();
    ResetBookExchange();
    SettingFmHooks() = TSettingFmHooks();
    mainForm.reset();
    book.reset();
    return code;
  };
  hooks.Restore = [&] { PostKvMessage(mainForm.get(), KvMsg::Restore); };
  hooks.OpenBook = [&](const QString &path) {
    if (mainForm)
      mainForm->OpenBook(path);
  };
  hooks.OpenBookPath = [&] { return mainForm ? mainForm->OpenBookPath() : QString(); };
  hooks.RefreshNavBar = [&] { PostKvMessage(mainForm.get(), KvMsg::RebuildAcctNav); };

  TStartUp::Options options;
  options.Arguments = QApplication::arguments().mid(1);
  int code = 0;
  {
    TStartUp startUp(hooks);
    running = &startUp;
    code = startUp.Run(options);
    running = nullptr;
  }
  BookContext::FreeAll();
  Themes::CloseSplash();
  Themes::Free();
  return code;
}

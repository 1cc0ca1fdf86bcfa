// Korvane: starts the program. The start-up makes the settings, then the main window,
// which opens the last book (the default book "我的家.kv4" on the first run) shortly
// after it shows; the event loop runs until the main window closes.

#include "Book.h"
#include "BookContext.h"
#include "BookServices.h"
#include "ErrProcess.h"
#include "Guide.h"
#include "KvMessages.h"
#include "MainForm.h"
#include "MessageBoxPrompter.h"
#include "SettingUT.h"
#include "StartUp.h"
#include "sdUtils.h"

#include <QApplication>
#include <exception>
#include <memory>

namespace {

// An exception that leaves an event handler is shown in a warning box instead of
// ending the program; the program goes on with the next event.
class TKvApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject *receiver, QEvent *event) override
  {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
      TErrProcess::LogException(e, QString());
      ShowMsg(QString::fromUtf8(e.what()), QString(), MB::ICONWARNING);
    }
    return false;
  }
};

} // namespace

int main(int argc, char *argv[])
{
  TKvApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));
  MessageBoxPrompter prompter;
  Prompt::Install(&prompter);
  RegisterBookServices();
  RegisterGuidePages();

  // The book object and the main window live between the window's creation and the
  // end of the run, inside the settings' lifetime.
  std::unique_ptr<TBook> book;
  std::unique_ptr<TMainForm> mainForm;

  TStartUp::Hooks hooks;
  hooks.CreateMainWindow = [&] {
    book = std::make_unique<TBook>(&Settings()->Connection());
    mainForm = std::make_unique<TMainForm>(*book);
  };
  hooks.Run = [&] {
    int code = 0;
    if (mainForm) {
      mainForm->show();
      code = QApplication::exec();
    }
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
    code = startUp.Run(options);
  }
  BookContext::FreeAll();
  return code;
}

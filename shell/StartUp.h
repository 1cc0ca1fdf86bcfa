#pragma once
// The program's start, in this order:
//   1. the start-up values: the build date and its date code, the relay through which
//      the model asks for the account navigation page to be rebuilt;
//   2. the locale check: a system locale that is not Simplified Chinese gets the error
//      message and the program ends;
//   3. the program's own date settings ("yyyy-MM-dd", '-', two-digit-year window 70);
//      the user's system settings are never changed;
//   4. the instance test: a second start hands itself over to the running instance and
//      ends (see SingleInstance.h);
//   5. the settings object, then the command-line book (it becomes the book to open)
//      or theme package;
//   6. the splash, the application title, the main window, the silent upgrade and
//      plug-in update checks when their settings are on, the planning-pages window,
//      the splash once more, and the run itself.
// The windows belong to higher layers: the application fills the hooks. A hook left
// empty (as tests do) skips its step, and a planning registry without the
// planning-pages window answers none.

#include "SingleInstance.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class TSettings;

// The start-up values of the run.
namespace StartUpUnit {
inline constexpr char BuildDate[] = "2006-06-05";
// Key "DATECODE" of section "Upgrade" of versionIni; when the file or the value is
// missing, the build date as "yyyyMMddhh" (hour 00).
QString GetBuildDateCode(const QString &versionIni);
// The date code read at start-up; empty outside a run.
QString BuildDateCode();
// The shipped "Version.ini".
QString VersionIniPath();
}

// The relay of "rebuild the account navigation page" (0x1413): model code dispatches to
// it, and it posts the request to the main window's handler, returning at once.
class TRefreshNavBar : public QObject {
  Q_OBJECT
public:
  explicit TRefreshNavBar(std::function<void()> target, QObject *parent = nullptr)
      : QObject(parent), m_target(std::move(target)) {}
  void Dispatch();

private:
  std::function<void()> m_target;
};

// Whether the program may run under locale: Simplified Chinese. The C locale means that
// the user has chosen none, which counts as Chinese (the check's default).
bool IsSimplifiedChineseLocale(const QLocale &locale);
QString WrongLocaleMessage();
// Key "OnlyOneInstance" of section "Korvane" of the user's "Korvane.ini": "1" true, "0"
// false, else true. Read before the settings object exists.
bool ReadOnlyOneInstance();

class TStartUp {
public:
  struct Hooks {
    // Start-up steps the application fills; an empty one is skipped.
    std::function<void(const QString &package)> InstallThemePackage;  // also for a second start
    std::function<void()> ShowSplash;        // colour scheme, theme pictures, splash
    std::function<void()> CreateMainWindow;  // main window, knowledge-base and guide pages
    std::function<void()> CheckUpgrade;      // silent, when AutoUpgrade is on
    std::function<void()> CheckPluginUpdate; // silent, when AutoCheckPluginUpdateInfo is on
    std::function<void()> ShowSplashAgain;
    std::function<int()> Run;                // the run itself; its answer is the exit code
    // What a second start asks of this one.
    std::function<void()> Restore;
    std::function<void(const QString &book)> OpenBook;
    std::function<QString()> OpenBookPath;   // the book open here, empty for none
    // The main window's rebuild of the account navigation page.
    std::function<void()> RefreshNavBar;
  };
  struct Options {
    QLocale Locale = QLocale::system();
    QStringList Arguments;  // without the program's name; only the first counts
    QString Channel;        // the instance channel; DefaultInstanceChannel() when empty
  };
  enum ExitCode { ExitOk = 0, ExitWrongLocale = 1, ExitNoAnswer = 3 };
  // A temporary file of the user's folder nobody has written for this long is a
  // leftover of a write cut short, removed at start.
  static constexpr qint64 LeftoverTempAgeSecs = 3600;

  explicit TStartUp(Hooks hooks);
  ~TStartUp();
  TStartUp(const TStartUp &) = delete;
  TStartUp &operator=(const TStartUp &) = delete;

  int Run(const Options &options);

  // After the instance test: what it found (Independent before it).
  TSingleInstance::Outcome InstanceOutcome() const { return m_outcome; }
  // The planning-pages window, kept for the run.
  QWidget *NavigateFm() const { return m_navigateFm; }
  // The program is ending (its window gone): a second start is answered "ending" from
  // now on and waits for this run to end instead of finding no answer.
  void AnswerEnding();

private:
  void StartUnit();
  void FinishUnit();
  void TakeArgument(const QString &argument);
  static void SweepLeftoverTemps(const TSettings &settings);

  Hooks m_hooks;
  TSingleInstance::Outcome m_outcome = TSingleInstance::Outcome::Independent;
  std::unique_ptr<TRefreshNavBar> m_refreshNavBar;
  std::unique_ptr<TInstanceServer> m_server;
  std::unique_ptr<TSingleInstance> m_instance;
  std::unique_ptr<TSettings> m_settings;
  QPointer<QWidget> m_navigateFm;
};

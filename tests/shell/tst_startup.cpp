/*
 * Drives a program start through TStartUp and checks what it does, in what order and what it
 * leaves behind. A test fills TStartUp::Hooks with lambdas that record into locals, calls Run with
 * Options, and then compares the records, the exit code and process-wide state such as Settings(),
 * ProgramDate and PlanningServices. What exists only during a run is sampled inside the hooks,
 * since it is gone by the time Run's result is examined. Smaller tests call the helpers for
 * locale, dates and ini values directly with table rows. The same executable also plays a second
 * instance when it is started with "--second".
 */
#include "DateSettings.h"
#include "ErrProcess.h"
#include "KvTest.h"
#include "Paths.h"
#include "PlanningServices.h"
#include "Prompt.h"
#include "AcctNotify.h"
#include "SettingUT.h"
#include "StartUp.h"
#include "sdUtils.h"

#include <QApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <cstdio>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// Creates missing parent folders first, so callers can name files in folders that do not exist
// yet. A failed open or a short write ends the whole test program through qFatal, because later
// checks would otherwise fail for a misleading reason.
void WriteText(const QString &path, const QByteArray &text)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
    qFatal("cannot write %s", qPrintable(path));
}

// This file lies under the user path and not in m_dir, so it outlives a test unless init() removes
// it.
QString IniPath() { return Paths::UserPath(QStringLiteral("Program/Korvane.ini")); }

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot named with _data first to
// fill the table for its namesake. init() and cleanup() surround each table row, not just each
// function, so no row sees the files or settings of the one before.
class TestStartUp : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void localeCheck_data();
  void localeCheck();
  void wrongLocaleEndsBeforeAnything();
  void expandYear_data();
  void expandYear();
  void parseDate_data();
  void parseDate();
  void startAppliesOwnDateSettingsOnly();
  void buildDateCode_data();
  void buildDateCode();
  void onlyOneInstance_data();
  void onlyOneInstance();
  void startOrder();
  void bookArgument_data();
  void bookArgument();
  void secondStartIsHandedOver();
  void navBarRelayPosts();
  void planningServicesAbsent();
  void leftoverTempFilesGoAtStart();

private:
  // Options for a start that gets past the locale check. The channel lies in the test's own
  // temporary folder, so instances of other tests or of a parallel run do not meet on it; two
  // starts within one test share it, which the hand-over test relies on.
  TStartUp::Options Options(const QStringList &args = {}) const
  {
    TStartUp::Options o;
    o.Locale = QLocale(QStringLiteral("zh_CN"));
    o.Arguments = args;
    o.Channel = m_dir->path() + QStringLiteral("/chan");
    return o;
  }
  // Replaced by init() for each row; the old folder and its contents are deleted with the old
  // object.
  std::unique_ptr<QTemporaryDir> m_dir;
  // Holds the message requests made during a test, which are read back through its requests list.
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

// Brings the state shared by the tests back to a known start. The ini file must go because several
// tests write it and others expect the defaults of a missing file. The log is emptied because
// bookArgument() counts its entries, and the date settings are process-wide, so one test's format
// would leak into the next.
void TestStartUp::init()
{
  m_dir = std::make_unique<QTemporaryDir>();
  m_prompter = std::make_unique<ScriptedPrompter>();
  QFile::remove(IniPath());
  KvTest::ClearLog();
  ProgramDate::Apply(TDateSettings::ProgramDefaults());
}

// Runs after the test function has returned. Hooks registered with PlanningServices may capture
// that function's locals by reference, as in startOrder(), so they have to be dropped before
// anything calls them again.
void TestStartUp::cleanup()
{
  m_prompter.reset();
  PlanningServices::Clear();
}

// The script decides, not the language alone: zh_HK is refused, while zh_Hans_HK, which names the
// simplified script, is accepted. The "C" locale passes as no choice at all.
void TestStartUp::localeCheck_data()
{
  QTest::addColumn<QString>("locale");
  QTest::addColumn<bool>("runs");
  QTest::newRow("China") << "zh_CN" << true;
  QTest::newRow("Singapore") << "zh_SG" << true;
  QTest::newRow("simplified script in Hong Kong") << "zh_Hans_HK" << true;
  QTest::newRow("Taiwan") << "zh_TW" << false;
  QTest::newRow("Hong Kong") << "zh_HK" << false;
  QTest::newRow("English") << "en_US" << false;
  QTest::newRow("Japanese") << "ja_JP" << false;
  QTest::newRow("none chosen") << "C" << true;
}

void TestStartUp::localeCheck()
{
  QFETCH(QString, locale);
  QFETCH(bool, runs);
  QCOMPARE(IsSimplifiedChineseLocale(QLocale(locale)), runs);
}

// A wrong locale: the message, and the end before the settings, a window or a book.
void TestStartUp::wrongLocaleEndsBeforeAnything()
{
  bool anythingElse = false;
  TStartUp::Hooks hooks;
  hooks.CreateMainWindow = [&] { anythingElse = true; };
  hooks.Run = [&] { anythingElse = true; return 0; };
  TStartUp startUp(hooks);
  // Starts from options that would run and changes the locale only, so the refusal can have no
  // other cause.
  TStartUp::Options options = Options();
  options.Locale = QLocale(QStringLiteral("en_US"));
  QCOMPARE(startUp.Run(options), int(TStartUp::ExitWrongLocale));
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests[0].text, WrongLocaleMessage());
  QCOMPARE(m_prompter->requests[0].caption, QStringLiteral("澜衡dare"));
  // Compares just the bits under 0xF0 with the icon constant; other flag bits do not affect the
  // check.
  QCOMPARE(m_prompter->requests[0].flags & 0xF0, int(MB::ICONERROR));
  QCOMPARE(WrongLocaleMessage().count(u'\r'), 2);
  // "中文(中国)" is kept on one line by word joiners; the text is the same without them.
  QVERIFY(WrongLocaleMessage().contains(QStringLiteral("\"中\u2060文\u2060(\u2060中\u2060国\u2060)\"")));
  // Works on a copy, since QString::remove changes the string it is called on.
  QVERIFY(QString(WrongLocaleMessage()).remove(QChar(0x2060)).contains(QStringLiteral("区域设置是否为\"中文(中国)\"，")));
  QVERIFY(!anythingElse);
  // init() removed the ini file, so its presence here would mean that the refused start had
  // written it. The absent channel likewise shows that the instance test was not reached.
  QVERIFY(!QFileInfo::exists(IniPath()));
  QVERIFY(!QFileInfo::exists(options.Channel));
  QCOMPARE(Settings(), nullptr);
}

// With a window of 70 the hundred-year span starts 70 years before the current year. For 2026 it
// is 1956 to 2055, so 56 becomes 1956 and 55 becomes 2055; for 2000 it starts at 1930, so 30
// becomes 1930 and 29 becomes 2029. Years from 100 up are taken as written.
void TestStartUp::expandYear_data()
{
  QTest::addColumn<int>("year");
  QTest::addColumn<int>("currentYear");
  QTest::addColumn<int>("full");
  QTest::newRow("first of the span") << 56 << 2026 << 1956;
  QTest::newRow("last of the span") << 55 << 2026 << 2055;
  QTest::newRow("this year") << 26 << 2026 << 2026;
  QTest::newRow("99") << 99 << 2026 << 1999;
  QTest::newRow("0") << 0 << 2026 << 2000;
  QTest::newRow("span across a century") << 30 << 2000 << 1930;
  QTest::newRow("just below") << 29 << 2000 << 2029;
  QTest::newRow("full year kept") << 1999 << 2026 << 1999;
  QTest::newRow("three digits kept") << 100 << 2026 << 100;
}

void TestStartUp::expandYear()
{
  QFETCH(int, year);
  QFETCH(int, currentYear);
  QFETCH(int, full);
  QCOMPARE(ProgramDate::ExpandYear(year, currentYear, 70), full);
}

// The rows assume the reference day 2026-12-14 given in parseDate() and the default window applied
// by init(). The number of digits matters: "26" goes through the window and gives 2026, but "0026"
// is the literal year 26. Two parts are read as month and day of the reference year. Unusable text
// gives an invalid QDate.
void TestStartUp::parseDate_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QDate>("date");
  QTest::newRow("full") << "2006-06-05" << QDate(2006, 6, 5);
  QTest::newRow("short parts") << "2006-6-5" << QDate(2006, 6, 5);
  QTest::newRow("two-digit year, this century") << "26-1-31" << QDate(2026, 1, 31);
  QTest::newRow("two-digit year, last century") << "56-12-01" << QDate(1956, 12, 1);
  QTest::newRow("two-digit year, next century") << "55-12-01" << QDate(2055, 12, 1);
  QTest::newRow("one-digit year") << "7-3-4" << QDate(2007, 3, 4);
  QTest::newRow("four digits written as two") << "0026-1-1" << QDate(26, 1, 1);
  QTest::newRow("month and day only") << "3-4" << QDate(2026, 3, 4);
  QTest::newRow("blanks") << " 2006 - 06 - 05 " << QDate(2006, 6, 5);
  QTest::newRow("no such day") << "2006-02-30" << QDate();
  QTest::newRow("other separator") << "2006/06/05" << QDate();
  QTest::newRow("letters") << "2006-0x-05" << QDate();
  QTest::newRow("sign") << "-2006-06-05" << QDate();
  QTest::newRow("five-digit year") << "20060-06-05" << QDate();
  QTest::newRow("empty") << "" << QDate();
}

void TestStartUp::parseDate()
{
  QFETCH(QString, text);
  QFETCH(QDate, date);
  QCOMPARE(ProgramDate::Parse(text, QDate(2026, 12, 14)), date);
  // A valid date must survive formatting and parsing again. The invalid rows and the year 26 row
  // are left out of this round trip.
  if (date.isValid() && date.year() > 999)
    QCOMPARE(ProgramDate::Parse(ProgramDate::Format(date), QDate(2026, 12, 14)), date);
}

// Start-up sets the program's own date settings and leaves the user's system settings
// (the system locale, the environment) as they were.
void TestStartUp::startAppliesOwnDateSettingsOnly()
{
  // Sets values that differ from the defaults in all three fields, so the checks below can pass
  // only if the start itself applied its settings.
  ProgramDate::Apply({QStringLiteral("dd/MM/yy"), u'/', 0});
  const QString systemLocale = QLocale::system().name();
  const QString defaultLocale = QLocale().name();
  const QByteArrayList environment = {qgetenv("LANG"), qgetenv("LC_ALL"), qgetenv("LC_TIME")};
  TDateSettings seen;
  TStartUp::Hooks hooks;
  // Takes the settings while the program runs, after the start-up steps and before Run returns.
  hooks.Run = [&] { seen = ProgramDate::Current(); return 0; };
  TStartUp startUp(hooks);
  QCOMPARE(startUp.Run(Options()), 0);
  QCOMPARE(seen.ShortDateFormat, QStringLiteral("yyyy-MM-dd"));
  QCOMPARE(seen.DateSeparator, QChar(u'-'));
  QCOMPARE(seen.TwoDigitYearWindow, 70);
  QCOMPARE(ProgramDate::Format(QDate(2006, 6, 5)), QStringLiteral("2006-06-05"));
  QCOMPARE(QLocale::system().name(), systemLocale);
  QCOMPARE(QLocale().name(), defaultLocale);
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  QCOMPARE((QByteArrayList{qgetenv("LANG"), qgetenv("LC_ALL"), qgetenv("LC_TIME")}), environment);
}

// A missing file, a missing key and an empty value lead to the same built-in code, and section and
// key names match in any case.
void TestStartUp::buildDateCode_data()
{
  QTest::addColumn<QByteArray>("ini");  // "<none>": no file
  QTest::addColumn<QString>("code");
  QTest::newRow("no file") << QByteArray("<none>") << "2006060500";
  QTest::newRow("no key") << QByteArray("[Upgrade]\r\nOther=1\r\n") << "2006060500";
  QTest::newRow("empty value") << QByteArray("[Upgrade]\r\nDATECODE=\r\n") << "2006060500";
  QTest::newRow("value") << QByteArray("[Upgrade]\r\nDATECODE=2007010112\r\n") << "2007010112";
  QTest::newRow("names in other case") << QByteArray("[upgrade]\r\ndatecode=2007010112\r\n") << "2007010112";
}

void TestStartUp::buildDateCode()
{
  QFETCH(QByteArray, ini);
  QFETCH(QString, code);
  const QString file = m_dir->path() + QStringLiteral("/Version.ini");
  if (ini != "<none>")
    WriteText(file, ini);
  QCOMPARE(StartUpUnit::GetBuildDateCode(file), code);
}

// The setting is on unless the file clearly turns it off: "0" does so, while a value that is no
// boolean, such as "no", falls back to on.
void TestStartUp::onlyOneInstance_data()
{
  QTest::addColumn<QByteArray>("ini");
  QTest::addColumn<bool>("only");
  QTest::newRow("no file") << QByteArray("<none>") << true;
  QTest::newRow("no key") << QByteArray("[Korvane]\r\nExitKind=1\r\n") << true;
  QTest::newRow("on") << QByteArray("[Korvane]\r\nOnlyOneInstance=1\r\n") << true;
  QTest::newRow("off") << QByteArray("[Korvane]\r\nOnlyOneInstance=0\r\n") << false;
  QTest::newRow("off, other case") << QByteArray("[KORVANE]\r\nonlyoneinstance=0\r\n") << false;
  QTest::newRow("no boolean") << QByteArray("[Korvane]\r\nOnlyOneInstance=no\r\n") << true;
}

void TestStartUp::onlyOneInstance()
{
  QFETCH(QByteArray, ini);
  QFETCH(bool, only);
  if (ini != "<none>")
    WriteText(IniPath(), ini);
  QCOMPARE(ReadOnlyOneInstance(), only);
  // Reading the setting must not create the ini file as a side effect.
  if (ini == "<none>")
    QVERIFY(!QFileInfo::exists(IniPath()));
}

// The steps of a normal start run in their order, the planning-pages window is made
// once and kept for the run, and what start-up made is gone after it.
void TestStartUp::startOrder()
{
  QStringList steps;
  // A QPointer turns null when its widget is destroyed, which lets the test see the window's end
  // without touching a dead object.
  QPointer<QWidget> navigate;
  TPlanningServices planning;
  planning.CreateNavigateFm = [&] {
    steps << QStringLiteral("navigate");
    navigate = new QWidget;
    return navigate.data();
  };
  PlanningServices::Register(planning);
  TStartUp::Hooks hooks;
  // The suffix records whether the settings object already existed at the first splash, so the
  // expected "splash+settings" checks that order too.
  hooks.ShowSplash = [&] { steps << QStringLiteral("splash") + (Settings() ? "+settings" : ""); };
  hooks.CreateMainWindow = [&] { steps << QStringLiteral("main window"); };
  hooks.CheckUpgrade = [&] { steps << QStringLiteral("upgrade"); };
  hooks.CheckPluginUpdate = [&] { steps << QStringLiteral("plug-ins"); };
  hooks.ShowSplashAgain = [&] { steps << QStringLiteral("splash again"); };
  // The hooks are handed to the constructor before the TStartUp object exists, so the Run hook
  // reaches it through this pointer, set just before Run is called.
  TStartUp *self = nullptr;
  bool keptWindow = false, primary = false;
  QString title, dateCode;
  hooks.Run = [&] {
    steps << QStringLiteral("run");
    keptWindow = self->NavigateFm() == navigate.data() && !navigate.isNull();
    primary = self->InstanceOutcome() == TSingleInstance::Outcome::Primary;
    title = ApplicationTitle();
    dateCode = StartUpUnit::BuildDateCode();
    return 7;
  };
  {
    // The inner block destroys startUp before the checks that follow, so they see the state after
    // both the run and the object have ended.
    TStartUp startUp(hooks);
    self = &startUp;
    QCOMPARE(startUp.Run(Options()), 7);
  }
  QVERIFY(keptWindow);
  QVERIFY(primary);
  QCOMPARE(title, QStringLiteral("澜衡dare"));
  QCOMPARE(dateCode, QStringLiteral("2006060500"));
  QCOMPARE(steps, (QStringList{"splash+settings", "main window", "upgrade", "plug-ins", "navigate", "splash again", "run"}));
  QVERIFY(navigate.isNull());
  QCOMPARE(Settings(), nullptr);
  QCOMPARE(StartUpUnit::BuildDateCode(), QString());

  // The silent checks follow their settings.
  WriteText(IniPath(), "[Korvane]\r\nAutoUpgrade=0\r\nAutoCheckPluginUpdateInfo=0\r\nThemeName=\r\n");
  steps.clear();
  TStartUp again(hooks);
  // Must be set again before the second run: the Run hook dereferences self, and the first object
  // has been destroyed.
  self = &again;
  QCOMPARE(again.Run(Options()), 7);
  QVERIFY(!steps.contains(QStringLiteral("upgrade")));
  QVERIFY(!steps.contains(QStringLiteral("plug-ins")));
}

// Extensions match in any case, and a book must exist as a file: a missing path or a directory
// with the right ending is not made the default.
void TestStartUp::bookArgument_data()
{
  QTest::addColumn<QString>("argument");  // in the fixture folder
  QTest::addColumn<bool>("becomesDefault");
  QTest::addColumn<bool>("themeInstalled");
  QTest::newRow("book") << "家.kv4" << true << false;
  QTest::newRow("book, upper case") << "B.KV4" << true << false;
  QTest::newRow("missing book") << "none.kv4" << false << false;
  QTest::newRow("directory named as a book") << "dir.kv4" << false << false;
  QTest::newRow("theme package") << "t.kf4" << false << true;
  QTest::newRow("other file") << "a.txt" << false << false;
}

void TestStartUp::bookArgument()
{
  QFETCH(QString, argument);
  QFETCH(bool, becomesDefault);
  QFETCH(bool, themeInstalled);
  for (const char *name : {"家.kv4", "B.KV4", "t.kf4", "a.txt"})
    WriteText(m_dir->path() + u'/' + QString::fromUtf8(name), "x");
  QDir().mkpath(m_dir->path() + QStringLiteral("/dir.kv4"));
  const QString path = m_dir->path() + u'/' + argument;
  QString defaultDB, theme;
  TStartUp::Hooks hooks;
  hooks.InstallThemePackage = [&](const QString &p) { theme = p; };
  // The default book is read in the splash hook because the settings object exists then and is
  // gone after the run. No Run hook is set here, and the start is still expected to return 0.
  hooks.ShowSplash = [&] { defaultDB = Settings()->GetDefaultDB(); };
  TStartUp startUp(hooks);
  QCOMPARE(startUp.Run(Options({path})), 0);
  QCOMPARE(defaultDB == path, becomesDefault);
  QCOMPARE(theme == path, themeInstalled);
  // A refused book leaves one log entry. The test for ".kv4" is case-sensitive, so "B.KV4" does
  // not match it, which does no harm as that row expects acceptance. The other file types are not
  // logged.
  const bool refused = argument.contains(QLatin1String(".kv4")) && !becomesDefault;
  QCOMPARE(KvTest::LogEntryCount(), refused ? 1 : 0);
}

// While an instance runs, a second start (a process of its own) is handed over: it ends
// at once with success, makes no settings object and runs no step.
void TestStartUp::secondStartIsHandedOver()
{
  const QString book = m_dir->path() + QStringLiteral("/家.kv4");
  WriteText(book, "x");
  QStringList received;
  TStartUp::Hooks first;
  first.Restore = [&] { received << QStringLiteral("restore"); };
  first.OpenBook = [&](const QString &p) { received << p; };
  QByteArray secondSaid;
  int secondCode = -1;
  // The second process is started from inside the run, while the first instance holds the channel.
  first.Run = [&] {
    QProcess second;
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second"), Options().Channel, book});
    QDeadlineTimer deadline(30000);
    // Processes events instead of blocking until the child ends, so that this instance can take in
    // the hand-over meanwhile. The deadline keeps a stuck child from hanging the test.
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    second.waitForFinished(1000);
    secondSaid = second.readAllStandardOutput().trimmed();
    secondCode = second.exitCode();
    // The child may end before its messages have been delivered here, so the loop waits further
    // until both the restore and the book have arrived.
    QDeadlineTimer late(10000);
    while (received.size() < 2 && !late.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return 0;
  };
  TStartUp startUp(first);
  QCOMPARE(startUp.Run(Options()), 0);
  QCOMPARE(secondCode, 0);
  // The exit code alone proves little, as a second start that ran through would also return 0; the
  // printed text tells the two cases apart.
  QCOMPARE(secondSaid, QByteArray("handed over"));
  QCOMPARE(received, (QStringList{"restore", book}));
}

// The model's request to rebuild the account navigation page reaches the main window's
// handler later, from the event loop, not inside the model's call.
void TestStartUp::navBarRelayPosts()
{
  int rebuilt = 0;
  TStartUp::Hooks hooks;
  hooks.RefreshNavBar = [&] { ++rebuilt; };
  hooks.Run = [&] {
    NotifyAcctNavRefresh();
    NotifyAcctNavRefresh();
    const int atOnce = rebuilt;
    QCoreApplication::processEvents();
    // Packs both counts into the exit code. Posted delivery gives 0 * 10 + 2 = 2; delivery inside
    // the calls would give 2 * 10 + 2 = 22. It also shows that two requests are not merged into
    // one.
    return atOnce * 10 + rebuilt;
  };
  TStartUp startUp(hooks);
  QCOMPARE(startUp.Run(Options()), 2);
  NotifyAcctNavRefresh();  // after the run: no relay, nothing happens
  QCoreApplication::processEvents();
  QCOMPARE(rebuilt, 2);
}

// With nothing registered the calls must return neutral values (null, -1, false) or simply come
// back. Page titles need no registration: ids 0 to 5 have one, and the ids on either side give an
// empty string.
void TestStartUp::planningServicesAbsent()
{
  QCOMPARE(PlanningServices::CreateNavigateFm(), nullptr);
  QCOMPARE(PlanningServices::NewPlan(), -1);
  QCOMPARE(PlanningServices::ShowRemindSetDialog(2), false);
  QCOMPARE(PlanningServices::EditDiaryOfDate(QDate(2006, 6, 5)), false);
  PlanningServices::ShowGoalSetDialog();
  PlanningServices::ShowLoanCalculator(nullptr);
  PlanningServices::LoadHtmlIntoBrowser(nullptr, QStringLiteral("<p/>"), QStringLiteral("t"));
  QStringList titles;
  for (int id = -1; id <= 6; ++id)
    titles << PlanningServices::NavigatePageTitle(id);
  QCOMPARE(titles, (QStringList{"", "理财宝典", "车辆保险规划", "人寿保险规划", "外汇投资规划", "房地产投资规划",
                                "快乐理财游", ""}));
  // A filled entry answers for itself; a browser that is missing gets nothing.
  TPlanningServices filled;
  int loads = 0;
  filled.NewPlan = [] { return 12; };
  filled.LoadHtmlIntoBrowser = [&](QWidget *, const QString &, const QString &) { ++loads; };
  PlanningServices::Register(filled);
  QCOMPARE(PlanningServices::NewPlan(), 12);
  // An entry left unfilled in a registered table answers just as if no table were registered.
  QCOMPARE(PlanningServices::ShowRemindSetDialog(1), false);
  // The null browser is stopped before the registered function, so of the two calls only the one
  // with a real widget is counted.
  PlanningServices::LoadHtmlIntoBrowser(nullptr, QString(), QString());
  QWidget browser;
  PlanningServices::LoadHtmlIntoBrowser(&browser, QString(), QString());
  QCOMPARE(loads, 1);
}

// Child role "--second <channel> <argument>": a start of the program that says whether any
// step after the instance test ran.
int SecondStart(int argc, char **argv)
{
  QApplication app(argc, argv);
  bool ran = false;
  TStartUp::Hooks hooks;
  hooks.ShowSplash = [&] { ran = true; };
  hooks.Run = [&] { ran = true; return 0; };
  TStartUp startUp(hooks);
  TStartUp::Options options;
  options.Locale = QLocale(QStringLiteral("zh_CN"));
  options.Channel = QString::fromLocal8Bit(argv[2]);
  options.Arguments = {QString::fromLocal8Bit(argv[3])};
  const int code = startUp.Run(options);
  // An existing settings object counts as started even if no hook ran. The parent trims the line
  // break that puts adds and compares the text exactly, so nothing else may go to standard output.
  std::puts(ran || Settings() ? "started" : "handed over");
  return code;
}

// A write of the news picture or an upgrade package killed halfway leaves its hidden
// temporary file; the next start removes it, as a book's opening removes the book's.
// A temporary file written just now may be another instance's write under way, and the
// books' folders are their openings' to sweep.
void TestStartUp::leftoverTempFilesGoAtStart()
{
  // Twice the age limit puts the files clearly past it, whatever time the test itself takes.
  const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * TStartUp::LeftoverTempAgeSecs);
  const QStringList gone{Paths::UserPath(QStringLiteral("picture/.DownAd.gif.0123456789ab.tmp")),
                         Paths::UserPath(QStringLiteral("Upgrade/.Korvane_5.16.kvu.0123456789ab.tmp")),
                         Paths::UserPath(QStringLiteral("Program/.Korvane.ini.0123456789ab.tmp")),
                         Paths::UserPath(QStringLiteral(".registry.ini.0123456789ab.tmp"))};
  // Each entry differs from the removable ones in one respect: a fresh time, a book folder, a name
  // that is not hidden, or a hidden .tmp name without the twelve-digit part.
  const QStringList kept{Paths::UserPath(QStringLiteral("picture/.DownAd.gif.abcdef012345.tmp")),  // written now
                         Paths::UserPath(QStringLiteral("Data/.家.kv4.0123456789ab.tmp")),         // the book's
                         Paths::UserPath(QStringLiteral("Backup/.家_2026-12-01.kv4k.0123456789ab.tmp")),
                         Paths::UserPath(QStringLiteral("picture/DownAd.gif")),
                         Paths::UserPath(QStringLiteral("Upgrade/.notes.tmp"))};
  for (const QString &f : gone + kept) {
    WriteText(f, "x");
    QFile file(f);
    // QFile::setFileTime works only on an open file. The time is set after the text is written,
    // since writing would renew it.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Only the first kept name contains "abcdef" and gets the present time; the others end in "ab"
    // or have no such part. The remaining kept files are therefore old as well, and survive
    // because of their place or name, not their age.
    QVERIFY(file.setFileTime(f.contains(QLatin1String("abcdef")) ? QDateTime::currentDateTime() : old,
                             QFileDevice::FileModificationTime));
  }
  TStartUp::Hooks hooks;
  hooks.Run = [] { return 0; };
  TStartUp startUp(hooks);
  QCOMPARE(startUp.Run(Options()), 0);
  for (const QString &f : gone)
    QVERIFY2(!QFileInfo::exists(f), qPrintable(f));
  for (const QString &f : kept) {
    QVERIFY2(QFileInfo::exists(f), qPrintable(f));
    // These files lie under the user path, outside m_dir, so the test has to remove them itself.
    QFile::remove(f);
  }
}

// The child role is chosen before the test runner starts, because the runner would take the
// arguments as its own and a process may hold only one QApplication, which SecondStart() creates
// itself. The count of 4 covers the program name, "--second", the channel and the book, so
// SecondStart() can read argv[2] and argv[3] without a check.
int main(int argc, char **argv)
{
  if (argc == 4 && qstrcmp(argv[1], "--second") == 0)
    return SecondStart(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestStartUp>(argc, argv);
}

#include "tst_startup.moc"

/*
 * Tests how the status strip announces due reminders with a sound and a blinking panel, how its
 * panels look and which windows they open. init() gives each run a new book over a fixed clock and
 * a known data version, and OpenForm() builds a main window whose sound hook writes to m_sounds.
 * Findings go straight into the tables by SQL and the data version is moved separately, so a test
 * can change the data without causing a check. idleChecks() calls the check by hand;
 * idleMomentRunsTheCheck() leaves it to the event loop.
 */
#include "Book.h"
#include "BookContext.h"
#include "BookFixture.h"
#include "BookServices.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "MainForm.h"
#include "Prompt.h"
#include "Remind.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "StatusStrip.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QToolButton>
#include <QtTest>

using namespace KvTest;

namespace {
// Base of the test account IDs: AddFinding(1) makes account 51 and AddFinding(2) account 52, so
// numbering from 1 keeps them distinct.
const int Acct = 50;

// A balance limit the empty account falls short of: one finding of the reminders.
void AddFinding(int n)
{
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (?, ?, 1, 0, 1)"),
       {Acct + n, QStringLiteral("钱包%1").arg(n)});
  // ObjectID repeats the ID of the account just inserted; that ties the minimum of 100 to an
  // account without entries.
  Exec(QStringLiteral("insert into TBRemindSetting (RemindType, ObjectID, MinValue, MaxValue) values (1, ?, ?, 0)"),
       {Acct + n, Money::FromInt(100)});
}
// Runs the event loop as the program does, waiting for events, for ms milliseconds.
void RunLoop(int ms)
{
  // exec() sleeps between events, which a plain processEvents() call does not do. The quit timer
  // has to be set first, because exec() returns only once the loop is told to quit.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
} // namespace

class TestStatusStrip : public QObject, public BookFixture {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void idleChecks_data();
  void idleChecks();
  void idleMomentRunsTheCheck();
  void blinkAndEqualPanels();
  void panelsOpenTheirWindows();

private:
  std::unique_ptr<TMainForm> OpenForm();

  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<TFakeClasses> m_classes;
  // Event numbers in the order they were sounded. The hook made in OpenForm() writes here through
  // this, so a form must not outlive the test object.
  QList<int> m_sounds;
};

void TestStatusStrip::init()
{
  // init() runs before every data row as well as every plain test, so each row starts from this
  // same moment.
  Clock::SetFixed(Clock::Wall(QDate(2024, 6, 15), QTime(9, 30)));
  StartBook();
  // The book made by StartBook() is dropped here and a new one is made below on the same
  // connection, after the ini file is removed and the settings are created afresh.
  m_book.reset();
  QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")));
  m_settings = std::make_unique<TSettings>();
  m_settings->SetExitKind(1);
  m_book = std::make_unique<TBook>(m_connect.get());
  RegisterBookServices();
  m_classes = std::make_unique<TFakeClasses>();
  // These names must match the ones passed to ShowChild() and compared with Current->ClassName in
  // the tests.
  m_classes->Add(QStringLiteral("TCashRegisterFm"));
  m_classes->Add(QStringLiteral("TRecentRemindsFm")).title = QStringLiteral("近期提醒");
  m_classes->Add(QStringLiteral("TFinancialCalendarFm")).title = QStringLiteral("财务日历");
  m_sounds.clear();
  // The version is shared state outside this object, so it is put back to a known number; the
  // first V step then takes it from 1 to 2.
  SetDataVersion(1);
}

void TestStatusStrip::cleanup()
{
  // Taken down in the reverse order of making: the book goes before the settings, and before
  // FinishBook() ends what StartBook() set up.
  m_classes.reset();
  m_book.reset();
  m_settings.reset();
  FinishBook();
  Clock::SetFixed(QDateTime());
}

// Gives null when the new book cannot be opened, so each caller checks the result before using it.
std::unique_ptr<TMainForm> TestStatusStrip::OpenForm()
{
  TMainFormHooks hooks;
  hooks.PlayEventSound = [this](int event) { m_sounds << event; };
  auto form = std::make_unique<TMainForm>(*m_book, hooks);
  form->resize(900, 600);
  if (!form->OpenBook(NewBook(QStringLiteral("提醒.kv4"))))
    return nullptr;
  return form;
}

// Steps, each a few letters done in order and then one idle check:
//   c  the cash register is the current window    w  the recent-reminders window is
//   +  a finding is added (the version stays)     -  every finding is removed (same)
//   V  the data version moves                     o  balance reminders are switched off
//   z  reminders are snoozed for today
// After each check: "sounds,blinking,stamp" (stamp 1 when the reminder object's stamp
// is the data version).
void TestStatusStrip::idleChecks_data()
{
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("a due reminder is announced once")
      << QStringList{"c+V", "c", "cV"} << QStringList{"1,1,1", "1,1,1", "1,1,1"};
  // The "c-" step deletes the finding without moving the version, so the blink goes on; the
  // following V makes the check look again and the blink stops, with the sound count still 1.
  QTest::newRow("no check while the data version stands")
      << QStringList{"c+V", "c-", "cV"} << QStringList{"1,1,1", "1,1,1", "1,0,1"};
  QTest::newRow("nothing due: no sound, no blink") << QStringList{"cV"} << QStringList{"0,0,1"};
  // No V is needed in the second step: switching the kind off is enough for the next check to stop
  // the blink.
  QTest::newRow("the reminder turned off stops the blink")
      << QStringList{"c+V", "co"} << QStringList{"1,1,1", "1,0,1"};
  QTest::newRow("snoozed: silent and still, the stamp moves") << QStringList{"cz+V"} << QStringList{"0,0,1"};
  // The first check is skipped, so the stamp stays behind the version. The second step moves
  // nothing, yet the check catches up with the earlier move once a window is open.
  QTest::newRow("no child window: no check") << QStringList{"+V", "c"} << QStringList{"0,0,0", "1,1,1"};
  // Looking at the reminders window ends the blink without a sound. The second finding, account
  // 52, then raises the running count from 1 to 2.
  QTest::newRow("the reminders window stops the blink; a new finding sounds again")
      << QStringList{"c+V", "w", "c+V"} << QStringList{"1,1,1", "1,0,1", "2,1,1"};
}

void TestStatusStrip::idleChecks()
{
  QFETCH(QStringList, steps);
  QFETCH(QStringList, expected);
  // Made before the form, so that a question asked while the book opens is recorded too; the test
  // ends by requiring that there was none.
  ScriptedPrompter prompter;
  auto form = OpenForm();
  QVERIFY(form);
  TReminder *reminder = Reminder();
  QVERIFY(reminder);
  TKVIniFile ini(Home() + QStringLiteral("/snooze.ini"));
  reminder->SetIniFile(&ini);
  // Clears any snooze held in the file, so that only a z step can silence a row.
  reminder->SetSnoozeToday(false);
  TStatusStrip *strip = form->StatusStrip();
  int findings = 0;
  QStringList got;
  for (const QString &step : steps) {
    for (QChar c : step) {
      switch (c.toLatin1()) {
      case 'c': QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 0)); break;
      case 'w': QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TRecentRemindsFm"), 0)); break;
      case '+': AddFinding(++findings); break;
      case '-': Exec(QStringLiteral("delete from TBRemindSetting")); break;
      case 'V': IncDataVersion(); break;
      case 'o': QVERIFY(reminder->SetKindEnabled(rcBalance, false)); break;
      case 'z': QVERIFY(reminder->SetSnoozeToday(true)); break;
      default: QFAIL("unknown step");
      }
    }
    strip->IdleCheck();
    // The sound count runs over the whole row and is not reset between steps, so an unchanged
    // number means the step was silent.
    got << QStringLiteral("%1,%2,%3")
               .arg(m_sounds.size())
               .arg(int(strip->RemindTimer().isActive()))
               .arg(int(reminder->Stamp() == DataVersion()));
  }
  QCOMPARE(got, expected);
  // Equal counts mean that no other event was sounded.
  QVERIFY(m_sounds.count(TStatusStrip::ReminderSoundEvent) == m_sounds.size());
  QVERIFY(strip->IdleCheckOn());
  QVERIFY(prompter.requests.isEmpty());
  // Closed while ini still exists, since the reminder was given its address.
  form->CloseBook();
}

// The check runs by itself when the program waits for events, and not without a book.
void TestStatusStrip::idleMomentRunsTheCheck()
{
  ScriptedPrompter prompter;
  auto form = OpenForm();
  QVERIFY(form);
  form->show();
  QVERIFY(form->Ctrl().ShowChild(QStringLiteral("TCashRegisterFm"), 0));
  AddFinding(1);
  IncDataVersion();
  // IdleCheck() is not called here: the blink and the sound checked next must come from the
  // waiting loop itself.
  RunLoop(100);
  QVERIFY(form->StatusStrip()->RemindTimer().isActive());
  QCOMPARE(m_sounds, QList<int>{TStatusStrip::ReminderSoundEvent});
  // The recent-reminders window, opened from the strip, stops the blink.
  QTest::mouseClick(form->StatusStrip()->RemindPanel(), Qt::LeftButton);
  QCOMPARE(form->Ctrl().Current->ClassName, QStringLiteral("TRecentRemindsFm"));
  // The version has not moved since the last check, so the blink stops because the reminders
  // window is now current.
  RunLoop(100);
  QVERIFY(!form->StatusStrip()->RemindTimer().isActive());
  QVERIFY(Reminder()->Seen());
  QCOMPARE(form->StatusStrip()->RemindImage(), int(TStatusStrip::ImageQuiet));

  // Without a book nothing is checked, even when the version moves.
  form->CloseBook();
  IncDataVersion();
  // Tried both by a direct call and by a waiting loop; the sound count must stay at the 1 reached
  // earlier.
  form->StatusStrip()->IdleCheck();
  RunLoop(50);
  QVERIFY(!form->StatusStrip()->RemindTimer().isActive());
  QCOMPARE(m_sounds.size(), 1);
}

void TestStatusStrip::blinkAndEqualPanels()
{
  // Works with empty hooks and no form or book; Blink() is called by hand, so the result does not
  // depend on timer intervals.
  TStatusStrip strip{TStatusStripHooks{}};
  const QColor quiet = strip.RemindPanel()->palette().color(QPalette::ButtonText);
  QCOMPARE(strip.RemindImage(), int(TStatusStrip::ImageQuiet));
  QStringList looks;
  for (int tick = 0; tick < 3; ++tick) {
    strip.Blink();
    const QColor c = strip.RemindPanel()->palette().color(QPalette::ButtonText);
    looks << QStringLiteral("%1:%2").arg(strip.RemindImage()).arg(c == QColor(Qt::red) ? "red" : c == QColor(Qt::gray) ? "grey" : "other");
  }
  // The third tick equals the first, which shows that the look alternates rather than changing
  // once.
  QCOMPARE(looks, (QStringList{"11:grey", "10:red", "11:grey"}));
  QVERIFY(quiet != QColor(Qt::gray));

  for (int width : {300, 901, 1600}) {
    strip.resize(width, 24);
    strip.show();
    // Lets the pending resize and layout events run before the widths are read.
    QCoreApplication::processEvents();
    const int w = strip.DiaryPanel()->width();
    QCOMPARE(strip.RemindPanel()->width(), w);
    QCOMPARE(strip.CalendarPanel()->width(), w);
    // The allowance of 8 pixels leaves room for margins and spacing. With whole-number division a
    // strip of 901 accepts panels of 292 to 300, and one of 1600 accepts 525 to 533.
    QVERIFY2(w <= width / 3 && w >= width / 3 - 8, qPrintable(QString::number(w)));
  }
}

void TestStatusStrip::panelsOpenTheirWindows()
{
  ScriptedPrompter prompter;
  auto form = OpenForm();
  QVERIFY(form);
  form->show();
  QTest::mouseClick(form->StatusStrip()->CalendarPanel(), Qt::LeftButton);
  // Current is checked first because the next line reads through it.
  QVERIFY(form->Ctrl().Current);
  QCOMPARE(form->Ctrl().Current->ClassName, QStringLiteral("TFinancialCalendarFm"));
  QCOMPARE(form->StatusStrip()->DiaryPanel()->text(), QStringLiteral("日记"));
  QCOMPARE(form->StatusStrip()->RemindPanel()->text(), QStringLiteral("近期提醒"));
  QCOMPARE(form->StatusStrip()->CalendarPanel()->text(), QStringLiteral("财务日历"));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestStatusStrip>(argc, argv);
}
#include "tst_statusstrip.moc"

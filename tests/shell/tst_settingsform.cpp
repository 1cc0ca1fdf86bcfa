/*
 * Tests the settings dialog and the event sounds against files under the test's home folder.
 * Options are changed through the widgets, "确定" is pressed, and StoredText then reads the files
 * separately from TSettings. The dialog is given just a page number, yet its "确定" changes
 * m_settings, so that object has to exist when a dialog is opened. init removes both files and
 * sets up new settings, a recording sound output and empty hooks, so rows do not affect one
 * another; cleanup takes the output and the hooks away again.
 */
#include "BusinessUT.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "SettingFm.h"
#include "Sound.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace KvTest;

namespace {

// Records what would be played instead of playing it.
class TFakeOutput : public ISoundOutput {
public:
  // Set to false to act as a machine without a sound device. Play does not look at it, so a sound
  // started regardless would still be recorded.
  bool Device = true;
  QStringList Played;  // file names, "+wait" when waited for
  bool HasDevice() override { return Device; }
  void Play(const QString &file, bool wait) override
  {
    // The folder is dropped, so expected lists hold bare names: a waited-for sound reads
    // "Normal_Reminder.wav+wait".
    Played << QFileInfo(file).fileName() + (wait ? QStringLiteral("+wait") : QString());
  }
};

QString IniPath() { return Home() + QStringLiteral("/Program/Korvane.ini"); }

// A file that cannot be opened gives the same empty array as an empty one, so a caller comparing
// two results has to rule that out, as cancelWritesNothing does for the ini file.
QByteArray FileBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The registry is a file in ini form here, and this key name is the section in it that holds the
// user's values.
QString UserKey() { return TKVRegistry::KeyName(TKVRegistry::HKEY_CURRENT_USER); }

// The stored text of a setting: "ini:Key" in section "Korvane", "reg:Name" in the
// user's key.
QString StoredText(const QString &where)
{
  // Both prefixes are four characters long, so "reg:BackupPath" gives "BackupPath". A text without
  // "ini:" in front is looked up in the registry file.
  const QString name = where.mid(4);
  if (where.startsWith(u"ini:"))
    return TKVIniFile(IniPath()).ReadValue(QStringLiteral("Korvane"), name);
  return TKVIniFile(TKVRegistry::FilePath()).ReadValue(UserKey(), name);
}

QString Hex(const TSoundItems &items) { return QString::fromLatin1(EventSound::Encode(items).toHex().toUpper()); }

} // namespace

class TestSettingsForm : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void optionRoundTrip_data();
  void optionRoundTrip();
  void cancelWritesNothing_data();
  void cancelWritesNothing();
  void fullDiskKeepsDialogOpen();
  void gridEditRaisesVersionOnlyWhenChanged_data();
  void gridEditRaisesVersionOnlyWhenChanged();
  void eventSounds_data();
  void eventSounds();
  void soundRowsEditedAndSaved();
  void missingSoundValueShowsDefaults();
  void realPlayerIsSilentWithoutDevice();
  void wizardSwitchesTheme();

private:
  // A dialog on a page, shown.
  std::unique_ptr<TSettingFm> Open(int page = 0);
  // The settings read again from the files.
  void Reload();

  // Held by pointer so that Reload can destroy and rebuild it in the middle of a test.
  std::unique_ptr<TSettings> m_settings;
  // EventSound is pointed at this member from init to cleanup, so init gives it a new value in
  // place instead of making another object.
  TFakeOutput m_output;
};

void TestSettingsForm::init()
{
  // Both files must be gone before TSettings is built, or values stored by the previous row would
  // be read again.
  QFile::remove(IniPath());
  QFile::remove(TKVRegistry::FilePath());
  m_settings = std::make_unique<TSettings>();
  m_output = TFakeOutput();
  EventSound::SetOutput(&m_output);
  SettingFmHooks() = TSettingFmHooks();
  // The starting point for gridEditRaisesVersionOnlyWhenChanged, which looks for a version above
  // 1.
  SetDataVersion(1);
}

void TestSettingsForm::cleanup()
{
  EventSound::SetOutput(nullptr);
  // The hooks set in wizardSwitchesTheme capture a local list by reference, so they must not stay
  // in place once that test has returned.
  SettingFmHooks() = TSettingFmHooks();
  m_settings.reset();
}

std::unique_ptr<TSettingFm> TestSettingsForm::Open(int page)
{
  auto form = std::make_unique<TSettingFm>(page);
  form->show();
  // Clicks and geometry need a window that is really on the screen. A timeout gives just a warning
  // and the test goes on.
  if (!QTest::qWaitForWindowExposed(form.get()))
    qWarning("the settings dialog was not shown");
  return form;
}

void TestSettingsForm::Reload()
{
  // The old object is destroyed first. The assignment alone would build the new one while the old
  // one still existed.
  m_settings.reset();
  m_settings = std::make_unique<TSettings>();
}

// A row's value must differ from what the dialog shows at first, or optionRoundTrip rejects the
// row. HOME in the folder row is replaced there by the real home folder, in both value and stored.
void TestSettingsForm::optionRoundTrip_data()
{
  QTest::addColumn<QString>("control");  // object name of the control
  QTest::addColumn<QVariant>("value");   // combo index, check state, spin value or text
  QTest::addColumn<QString>("where");    // "ini:Key" or "reg:Name"
  QTest::addColumn<QString>("stored");

  QTest::newRow("exit: back up without asking") << "cbExitKind" << QVariant(0) << "ini:ExitKind" << "0";
  QTest::newRow("exit: neither back up nor ask") << "cbExitKind" << QVariant(1) << "ini:ExitKind" << "1";
  QTest::newRow("backup folder") << "edBackupPath" << QVariant(QStringLiteral("HOME/备份")) << "reg:BackupPath"
                                 << "HOME/备份";
  QTest::newRow("keep three backups") << "seReserveNum" << QVariant(3) << "ini:ReserveBakFileNum" << "3";
  // No limit shares the key with the number of backups and is stored as -1.
  QTest::newRow("no backup limit") << "rbNoLimit" << QVariant(true) << "ini:ReserveBakFileNum" << "-1";
  QTest::newRow("reopen windows off") << "chkKeepOpenWindows" << QVariant(false) << "ini:KeepOpenWindows" << "0";
  QTest::newRow("upgrade check off") << "chkAutoUpgrade" << QVariant(false) << "ini:AutoUpgrade" << "0";
  QTest::newRow("news on") << "chkShowNews" << QVariant(true) << "ini:ShowNews"
                           << "1";
  QTest::newRow("several instances") << "chkOnlyOneInstance" << QVariant(false) << "ini:OnlyOneInstance" << "0";
  QTest::newRow("plug-in check off") << "chkAutoCheckPlugin" << QVariant(false) << "ini:AutoCheckPluginUpdateInfo"
                                     << "0";
  QTest::newRow("minimise lock on") << "chkPasswordProtect" << QVariant(true) << "ini:PasswordProtect" << "1";
  QTest::newRow("delete without asking") << "chkDelConf" << QVariant(false) << "ini:DelConf" << "0";
  QTest::newRow("grid entry on") << "chkAllowGridEdit" << QVariant(true) << "ini:AllowGridEdit" << "1";
  // Index 2 is "智能 ABC", since index 0 means no input method. The blank is stored as "&nbsp;",
  // while the dialog must show the same entry again after reading it back.
  QTest::newRow("an input method with a blank") << "cbIME" << QVariant(2) << "ini:IMEName" << "智能&nbsp;ABC";
  QTest::newRow("no input method") << "cbIME" << QVariant(0) << "ini:IMEName" << "";
}

// Each option is shown, changed by the keyboard or the mouse, written by "确定" where it
// belongs, and shown again by the next dialog after the settings were read again.
void TestSettingsForm::optionRoundTrip()
{
  QFETCH(QString, control);
  QFETCH(QVariant, value);
  QFETCH(QString, where);
  QFETCH(QString, stored);
  // A folder that exists: a lost one is not kept.
  if (value.typeId() == QMetaType::QString) {
    value = value.toString().replace(QStringLiteral("HOME"), Home());
    stored.replace(QStringLiteral("HOME"), Home());
    QVERIFY(QDir().mkpath(value.toString()));
  }
  SettingFmHooks().InputMethods = [] { return QStringList{"搜狗拼音", "智能 ABC", "搜狗拼音"}; };
  // Starts from a chosen input method, so that index 0 and index 2 are both real changes.
  m_settings->SetIMEName(QStringLiteral("搜狗拼音"));

  // Sets the control as a person would; answers its value as the table gives it.
  const auto drive = [&](TSettingFm &form, bool set) -> QVariant {
    QWidget *w = form.findChild<QWidget *>(control);
    // Before a control is set, the page that holds it is brought to the front, as a person would
    // have to do. Reading works on a hidden page, so the loop is skipped then.
    for (int page = 0; set && page < form.Pages->count(); ++page)
      if (form.Pages->widget(page)->isAncestorOf(w))
        form.Pages->setCurrentIndex(page);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
      if (set)
        combo->setCurrentIndex(value.toInt());
      return combo->currentIndex();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
      // A click toggles the button, so it is made only when the state differs from the wanted one.
      if (set && button->isChecked() != value.toBool())
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));  // on the box
      return button->isChecked();
    }
    if (auto *spin = qobject_cast<QSpinBox *>(w)) {
      if (set) {
        // With the old number selected, the typed digits replace it instead of being added to it.
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value.toInt()));
      }
      return spin->value();
    }
    auto *edit = qobject_cast<QLineEdit *>(w);
    if (edit && set) {
      edit->selectAll();
      edit->insert(value.toString());  // typed text beyond ASCII
    }
    // A control of another kind gives an invalid QVariant. That does not equal a value from the
    // table, so the comparison after setting fails instead of passing unnoticed.
    return edit ? QVariant(edit->text()) : QVariant();
  };

  auto form = Open();
  QVERIFY(form->findChild<QWidget *>(control));
  // If the default already equalled the row's value, the test could pass without the dialog having
  // stored anything.
  QVERIFY2(drive(*form, false) != value, "the case must change the option");
  drive(*form, true);
  QCOMPARE(drive(*form, false), value);
  QTest::mouseClick(form->btnOK, Qt::LeftButton);
  QCOMPARE(form->result(), int(QDialog::Accepted));
  QCOMPARE(StoredText(where), stored);

  // The settings are rebuilt from the files before the second dialog opens, so the value it shows
  // cannot come from the first object's memory.
  Reload();
  auto again = Open();
  QCOMPARE(drive(*again, false), value);
}

void TestSettingsForm::cancelWritesNothing_data()
{
  QTest::addColumn<bool>("byEscape");
  QTest::newRow("取消") << false;
  QTest::newRow("Esc") << true;
}

void TestSettingsForm::cancelWritesNothing()
{
  QFETCH(bool, byEscape);
  // Whole files are compared rather than single values, so a change to a key that no control shows
  // would be noticed too.
  const QByteArray ini = FileBytes(IniPath());
  const QByteArray registry = FileBytes(TKVRegistry::FilePath());
  QVERIFY(!ini.isEmpty());
  const int version = DataVersion();
  auto form = Open();
  form->cbExitKind->setCurrentIndex(0);
  form->edBackupPath->setText(QStringLiteral("/elsewhere"));
  form->rbNoLimit->setChecked(true);
  for (QCheckBox *c : form->findChildren<QCheckBox *>())
    c->toggle();
  // The sounds and the backup folder belong in the registry file and the other options in the ini
  // file, so both comparisons below have a pending change behind them.
  form->lbSounds->item(0)->setCheckState(Qt::Unchecked);
  if (byEscape)
    QTest::keyClick(form.get(), Qt::Key_Escape);
  else
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  QCOMPARE(form->result(), int(QDialog::Rejected));
  QCOMPARE(FileBytes(IniPath()), ini);
  QCOMPARE(FileBytes(TKVRegistry::FilePath()), registry);
  // The loop above also toggled chkAllowGridEdit, a change that would raise the version if it were
  // confirmed.
  QCOMPARE(DataVersion(), version);
}

// A write that fails is told once and the dialog stays open: "确定" does not close as if
// the options were kept.
void TestSettingsForm::fullDiskKeepsDialogOpen()
{
  // Has to exist before the write fails, so that the message ends up in requests.
  ScriptedPrompter prompter;
  auto form = Open();
  form->cbExitKind->setCurrentIndex(0);
  form->chkDelConf->setChecked(false);
  {
    // Lasts to the end of this block: the first press meets a full disk and the later one does
    // not.
    FullDisk full;
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
  }
  QVERIFY(form->isVisible());
  QCOMPARE(prompter.requests.size(), 1);
  QVERIFY(prompter.requests.first().text.contains(QStringLiteral("设置无法保存")));
  // The values in memory must keep their old state as well: ExitKind is still 2 although the
  // dialog shows the choice 0.
  QCOMPARE(m_settings->ExitKind, 2);
  QVERIFY(m_settings->DelConf);
  // With room again the same press keeps them.
  QTest::mouseClick(form->btnOK, Qt::LeftButton);
  QCOMPARE(form->result(), int(QDialog::Accepted));
  QCOMPARE(m_settings->ExitKind, 0);
  QVERIFY(!m_settings->DelConf);
}

void TestSettingsForm::gridEditRaisesVersionOnlyWhenChanged_data()
{
  QTest::addColumn<int>("clicks");
  QTest::addColumn<bool>("raised");
  QTest::newRow("untouched") << 0 << false;
  QTest::newRow("switched on") << 1 << true;
  // What counts is the state at "确定" against the stored one, not that the box was touched. Two
  // clicks end where they began, so the version stays at 1.
  QTest::newRow("on and off again") << 2 << false;
}

void TestSettingsForm::gridEditRaisesVersionOnlyWhenChanged()
{
  QFETCH(int, clicks);
  QFETCH(bool, raised);
  auto form = Open();
  for (int i = 0; i < clicks; ++i)
    QTest::mouseClick(form->chkAllowGridEdit, Qt::LeftButton, {}, QPoint(6, form->chkAllowGridEdit->height() / 2));
  QTest::mouseClick(form->btnOK, Qt::LeftButton);
  QCOMPARE(DataVersion() > 1, raised);
  // The option starts switched off, so an odd number of clicks leaves it on: 1 gives true, 0 and 2
  // give false.
  QCOMPARE(m_settings->AllowGridEdit, clicks % 2 == 1);
}

void TestSettingsForm::eventSounds_data()
{
  QTest::addColumn<QString>("stored");  // null: no value
  QTest::addColumn<bool>("device");
  QTest::addColumn<int>("event");
  QTest::addColumn<QString>("played");  // empty: silence
  QTest::addColumn<QString>("after");   // the value afterwards; null: none

  const QString defaults = Hex(EventSound::Defaults());
  TSoundItems custom = EventSound::Defaults();
  // A pair holds the enabled mark and then the sound number, so {0, 1} is sound 1 switched off.
  custom[1] = {1, 9};   // exit: 钢琴
  custom[2] = {0, 1};   // recording: off
  custom[3] = {1, 12};  // reminder: no such sound
  const QString mine = Hex(custom);

  // The null text means that no value is stored beforehand. Playing the first event then stores
  // the defaults as a side effect.
  QTest::newRow("first start writes the defaults") << QString() << true << int(EventSound::Start)
                                                   << "Normal_Startup.wav" << defaults;
  QTest::newRow("reminder by default") << QString() << true << int(EventSound::Reminder) << "Cool_Reminder.wav"
                                       << defaults;
  QTest::newRow("chosen exit sound") << mine << true << int(EventSound::Exit) << "Cool_ShutDown.wav" << mine;
  QTest::newRow("disabled event") << mine << true << int(EventSound::Recorded) << "" << mine;
  // An unknown sound number gives silence but leaves the value as it is, unlike the damaged values
  // further down, which are replaced.
  QTest::newRow("sound number 12") << mine << true << int(EventSound::Reminder) << "" << mine;
  // Event numbers are not indexes into the items: custom[3] belongs to the reminder, while event 3
  // names no event and plays nothing.
  QTest::newRow("no such event") << mine << true << 3 << "" << mine;
  // A value that cannot be read as a full set is overwritten with the defaults, and the event's
  // default sound plays in the same call. "01zz" fails on its letters, the next row on its length
  // of 62 characters.
  QTest::newRow("damaged value is replaced") << "01zz" << true << int(EventSound::Recorded) << "Normal_CashReg.wav"
                                             << defaults;
  QTest::newRow("short value is replaced") << defaults.left(62) << true << int(EventSound::Exit)
                                           << "Normal_ShutDown.wav" << defaults;
  // Without a device nothing is stored either, so the value is still missing afterwards.
  QTest::newRow("no sound device") << QString() << false << int(EventSound::Start) << "" << QString();
}

void TestSettingsForm::eventSounds()
{
  QFETCH(QString, stored);
  QFETCH(bool, device);
  QFETCH(int, event);
  QFETCH(QString, played);
  QFETCH(QString, after);
  // isNull rather than isEmpty: a null text stands for a missing value, which is not the same as a
  // stored empty one.
  if (!stored.isNull())
    QVERIFY(m_settings->Registry().WriteString(QString::fromLatin1(EventSound::ValueName), stored));
  m_output.Device = device;
  ScriptedPrompter prompter;
  PlayEventSound(event);
  // The expected names carry no "+wait", so an event sound must be started without waiting for its
  // end.
  QCOMPARE(m_output.Played, played.isEmpty() ? QStringList() : QStringList{played});
  QCOMPARE(StoredText(QStringLiteral("reg:SoundItem")), after.isNull() ? QString() : after);
  QVERIFY(prompter.requests.isEmpty());
}

// A row takes the combo and the play button; the chosen sound and the check marks are
// what "确定" stores.
void TestSettingsForm::soundRowsEditedAndSaved()
{
  auto form = Open(TSettingFm::PageSounds);
  QCOMPARE(form->Pages->currentIndex(), 1);
  QListWidget *list = form->lbSounds;
  QCOMPARE(list->item(2)->text(), QStringLiteral("记录收支    自动提款机"));
  const QRect row2 = list->visualItemRect(list->item(2));
  // Clicks 4 pixels from the right end of the row, away from the check mark, so the row is entered
  // for editing without switching its sound off.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row2.right() - 4, row2.center().y()));
  QCOMPARE(form->EditedRow(), 2);
  QVERIFY(form->cbSound->isVisible());
  // The combo is moved onto the row being edited, so their upper edges must meet.
  QCOMPARE(form->cbSound->geometry().top(), row2.top());
  // The combo index is the sound number itself: 1 here, and 2 after one press of Down, which is
  // what expected[2].Number holds at the end.
  QCOMPARE(form->cbSound->currentIndex(), 1);
  form->cbSound->setFocus();
  QTest::keyClick(form->cbSound, Qt::Key_Down);  // 波浪
  QCOMPARE(list->item(2)->text(), QStringLiteral("记录收支    波浪"));
  QTest::mouseClick(form->btnPlay, Qt::LeftButton);
  // The play button waits for the sound to end, and it plays the new choice before anything has
  // been stored.
  QCOMPARE(m_output.Played, QStringList{"Normal_Reminder.wav+wait"});
  list->item(0)->setCheckState(Qt::Unchecked);
  QTest::mouseClick(form->btnOK, Qt::LeftButton);

  // Nothing was stored before this test, so the defaults with the two edits must be the whole
  // result; a change to another row would fail the comparison.
  TSoundItems expected = EventSound::Defaults();
  expected[0].Enabled = 0;
  expected[2].Number = 2;
  QCOMPARE(EventSound::Read(), std::optional<TSoundItems>(expected));
  auto again = Open(TSettingFm::PageSystem);
  QCOMPARE(again->Pages->currentIndex(), 2);
  QCOMPARE(again->lbSounds->item(0)->checkState(), Qt::Unchecked);
  QCOMPARE(again->lbSounds->item(2)->text(), QStringLiteral("记录收支    波浪"));
}

// Without a stored value the rows show the sounds that play without one; "确定" on
// another page keeps them rather than switching every sound off.
void TestSettingsForm::missingSoundValueShowsDefaults()
{
  // Confirms the starting state: init removed the registry file, and building the settings must
  // not have written a sound value.
  QVERIFY(!EventSound::Stored());
  auto form = Open();
  for (int row = 0; row < EventSound::RowCount; ++row)
    QCOMPARE(form->lbSounds->item(row)->checkState(), Qt::Checked);
  QCOMPARE(form->lbSounds->item(3)->text(), QStringLiteral("事务提醒    啊喔!"));
  QTest::mouseClick(form->btnOK, Qt::LeftButton);
  QCOMPARE(EventSound::Read(), std::optional<TSoundItems>(EventSound::Defaults()));
}

// The libcanberra player on this machine: whatever it finds (no device, no sound
// server, a missing file) it returns soon, tells nothing and logs nothing.
void TestSettingsForm::realPlayerIsSilentWithoutDevice()
{
  // Takes away the recording output that init put in, so that PlayEventSound below does not go to
  // it.
  EventSound::SetOutput(nullptr);
  ScriptedPrompter prompter;
  const int logged = LogEntryCount();
  QElapsedTimer timer;
  timer.start();
  ISoundOutput &player = EventSound::CanberraOutput();
  // Run only where there is no device. In that case the call must not store the defaults, which
  // the last check confirms.
  if (!player.HasDevice())
    PlayEventSound(EventSound::Start);
  player.Play(EventSound::Folder() + QStringLiteral("Normal_CashReg.wav"), false);
  player.Play(EventSound::Folder() + QStringLiteral("Normal_CashReg.wav"), true);
  player.Play(EventSound::Folder() + QStringLiteral("NoSuch.wav"), true);
  // The limit is in milliseconds and covers the two calls that wait as well as the one that does
  // not.
  QVERIFY(timer.elapsed() < 12000);
  QVERIFY(prompter.requests.isEmpty());
  QCOMPARE(LogEntryCount(), logged);
  if (!player.HasDevice())
    QVERIFY(!EventSound::Stored());
}

void TestSettingsForm::wizardSwitchesTheme()
{
  auto plain = Open();
  // init left the hooks empty, and without RunFirstSetup the wizard button is disabled.
  QVERIFY(!plain->btnWizard->isEnabled());
  plain.reset();

  QStringList calls;
  SettingFmHooks().RunFirstSetup = [&] {
    calls << QStringLiteral("wizard");
    // The call was added to the list just before, so size 1 means the first run. It answers 2, and
    // later runs answer 3.
    return int(calls.size() == 1 ? 2 : 3);  // cancelled the first time
  };
  SettingFmHooks().ApplyNavigationStyle = [&] { calls << QStringLiteral("navigation"); };
  auto form = Open();
  QTest::mouseClick(form->btnWizard, Qt::LeftButton);
  QCOMPARE(calls, QStringList{"wizard"});
  QTest::mouseClick(form->btnWizard, Qt::LeftButton);
  // The navigation style is applied after the answer 3 but not after 2, so two runs of the wizard
  // lead to one "navigation", and it comes last.
  QCOMPARE(calls, (QStringList{"wizard", "wizard", "navigation"}));
  // Running the wizard must not close the settings dialog, whichever way it ended.
  QVERIFY(form->isVisible());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestSettingsForm>(argc, argv);
}

#include "tst_settingsform.moc"
